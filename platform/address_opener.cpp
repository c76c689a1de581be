/*
 * Checks an address, hands it to xdg-open as a child process and reports the outcome as an
 * "openUrl" event. The ids of started children are kept in children_ until Reap finds them ended.
 * Reap runs before each launch and at destruction, and does not wait for children still running.
 */
#include "platform/address_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "engine/engine.h"
#include "platform/http_client.h"

extern char** environ;

namespace vt::platform {

namespace {
void Emit(const std::string& address, const std::string& result) {
    if (Engine::HasCurrent())
        engine().events().Emit("openUrl",
                               {{"address", address}, {"result", result}, {"opened", result != "refused" && result != "failed"}});
}
}  // namespace

SystemAddressOpener::~SystemAddressOpener() { Reap(); }

bool SystemAddressOpener::Open(const std::string& address) {
    if (!IsWebAddress(address)) {
        if (Engine::HasCurrent())
            engine().events().Log("refused to open \"" + address + "\": only http and https addresses are opened");
        Emit(address, "refused");
        return false;
    }
    if (!launch_) {
        Emit(address, "recorded");
        return true;
    }
    Reap();
    std::string program = "xdg-open";
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc, not errno, goes to strerror.
    if (rc != 0) {
        if (Engine::HasCurrent())
            engine().events().Log("could not start xdg-open for \"" + address + "\": " + std::strerror(rc));
        Emit(address, "failed");
        return false;
    }
    children_.push_back(pid);
    Emit(address, "opened");
    return true;
}

void SystemAddressOpener::Reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and keeps the entry; a pid or -1 drops it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace vt::platform

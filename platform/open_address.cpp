/*
 * Checks an address, records the request as an event, and starts the desktop's opener when there
 * is a window.
 */
#include "platform/open_address.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/engine.h"

// POSIX leaves this declaration to the program; the opener inherits our environment through it.
extern char** environ;

namespace platform {

bool IsWebAddress(const std::string& address) {
    auto startsWith = [&](const char* p) { return address.rfind(p, 0) == 0; };
    size_t schemeEnd = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (schemeEnd == 0 || address.size() <= schemeEnd) return false;
    for (unsigned char c : address)
        if (std::iscntrl(c) || std::isspace(c)) return false;
    return true;
}

bool OpenAddress(const std::string& address) {
    bool ok = IsWebAddress(address);
    vt::Engine& e = vt::engine();
    e.events().Emit("openAddress", {{"address", address}, {"opened", ok}});
    if (!ok) {
        e.events().Log("refused to open '" + address + "': only http and https addresses are opened");
        return false;
    }
    if (e.onRender) {  // a window exists: hand the address to the desktop's opener
        std::string program = "xdg-open";
        char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
        pid_t pid = 0;
        // Success means the opener was started, not that a page appeared.
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    }
    return true;
}

}  // namespace platform

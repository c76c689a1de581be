#pragma once
// Opening a web or store address in the system browser. Only http and https
// addresses are opened, through xdg-open started without a shell (an argument
// vector to posix_spawn); anything else is refused with a log line. Headless
// runs only record the address as an "openUrl" event.

#include <string>
#include <vector>

#include <sys/types.h>

namespace vt::platform {

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    // False when refused or the browser could not be started.
    virtual bool Open(const std::string& address) = 0;
};

class SystemAddressOpener : public AddressOpener {
public:
    // `launch`: start xdg-open; false: only record (headless).
    explicit SystemAddressOpener(bool launch) : launch_(launch) {}
    ~SystemAddressOpener() override;
    bool Open(const std::string& address) override;
    // Collects the browser launchers that have ended.
    void Reap();

private:
    bool launch_;
    std::vector<pid_t> children_;
};

}  // namespace vt::platform

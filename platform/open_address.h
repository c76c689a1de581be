#pragma once
// Opens a web address in the user's browser. Only http and https addresses
// are opened, and the browser is started directly, never through a shell.
// Every request is written to the event log ("openAddress").

#include <string>

namespace platform {

// True when `address` is an http(s) address without control characters or blanks.
bool IsWebAddress(const std::string& address);

// Opens the address (headless runs only log it). False when it was refused.
bool OpenAddress(const std::string& address);

}  // namespace platform

#pragma once
// libcurl, opened the first time a request is made rather than linked: most
// runs set no service address, and the library with the thirty libraries it
// needs (TLS, Kerberos, LDAP, ...) was a large part of a headless start-up.

#include <curl/curl.h>

#include <string>

namespace vt::platform {

struct CurlLibrary {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    void (*easyCleanup)(CURL*);
    const char* (*easyStrerror)(CURLcode);

    // The library, opened and initialised once for the process (any thread);
    // null when it cannot be, with the reason in `error`.
    static const CurlLibrary* Get(std::string& error);
};

// The shared library opened: the soname of the libcurl4 package.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

}  // namespace vt::platform

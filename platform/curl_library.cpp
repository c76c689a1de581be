/*
 * Loads libcurl at run time and looks up the functions the HTTP client calls. Open does the work
 * once, and Get hands out either the finished table or the stored reason for failure.
 */
#include "platform/curl_library.h"

#include <dlfcn.h>

namespace vt::platform {

namespace {

struct Opened {
    CurlLibrary library{};
    std::string error;  // empty when the library is usable
};

// Stores the named symbol in the function pointer, whose type picks the cast. A missing symbol
// leaves its name in the error.
template <typename F>
bool Resolve(void* handle, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function) error = std::string(kCurlLibraryFile) + " has no " + name;
    return function != nullptr;
}

Opened Open() {
    Opened o;
    // kept open for the process: requests may run until it ends
    void* handle = dlopen(kCurlLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        o.error = why ? why : std::string("cannot open ") + kCurlLibraryFile;
        return o;
    }
    CurlLibrary& l = o.library;
    CURLcode (*globalInit)(long) = nullptr;
    // The chain stops at the first missing symbol, so the error names that one. The partly filled
    // table is not handed out, because Get checks the error first.
    if (!Resolve(handle, "curl_global_init", globalInit, o.error) ||
        !Resolve(handle, "curl_easy_init", l.easyInit, o.error) ||
        !Resolve(handle, "curl_easy_setopt", l.easySetopt, o.error) ||
        !Resolve(handle, "curl_easy_perform", l.easyPerform, o.error) ||
        !Resolve(handle, "curl_easy_getinfo", l.easyGetinfo, o.error) ||
        !Resolve(handle, "curl_easy_cleanup", l.easyCleanup, o.error) ||
        !Resolve(handle, "curl_easy_strerror", l.easyStrerror, o.error))
        return o;
    if (CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        o.error = std::string("libcurl could not start: ") + l.easyStrerror(code);
    return o;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    // Initialisation of a local static runs once even when several threads arrive together. A
    // failure is kept as well, so later calls repeat the reason without trying again.
    static const Opened opened = Open();
    if (!opened.error.empty()) {
        error = opened.error;
        return nullptr;
    }
    return &opened.library;
}

}  // namespace vt::platform

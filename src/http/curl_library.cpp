/*
 * Loads libcurl at run time with dlopen and fills a static table of its entry points, then runs
 * curl_global_init once. curlLibrary caches the outcome in a function-local static, which the
 * language initialises once even when threads race, so every caller gets the same table or the
 * same null.
 */
#include "http/curl_library.h"

#include <dlfcn.h>

namespace {

// The OpenSSL build, the one the headers come from: the transport hands
// libcurl's TLS context to OpenSSL.
constexpr char kLibcurlName[] = "libcurl.so.4";

// Casts the dlsym result to the member's own function-pointer type; a missing symbol leaves it
// null and returns false.
template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const CurlLibrary* openLibcurl() {
    // RTLD_NOW resolves the library's own symbols at load, so an unresolvable dependency fails
    // here rather than in the middle of a request. RTLD_LOCAL keeps libcurl's symbols out of later
    // global look-ups.
    void* handle = dlopen(kLibcurlName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    // Filled only on this single run; a table with a missing entry is never returned.
    static CurlLibrary library;
    // curl_global_init is needed only here, so it is kept out of the table.
    decltype(&curl_global_init) globalInit = nullptr;
    const bool complete = resolve(handle, "curl_global_init", globalInit) &&
                          resolve(handle, "curl_easy_init", library.easyInit) &&
                          resolve(handle, "curl_easy_setopt", library.easySetopt) &&
                          resolve(handle, "curl_easy_perform", library.easyPerform) &&
                          resolve(handle, "curl_easy_getinfo", library.easyGetinfo) &&
                          resolve(handle, "curl_easy_cleanup", library.easyCleanup) &&
                          resolve(handle, "curl_slist_append", library.slistAppend) &&
                          resolve(handle, "curl_slist_free_all", library.slistFreeAll) &&
                          resolve(handle, "curl_share_init", library.shareInit) &&
                          resolve(handle, "curl_share_setopt", library.shareSetopt) &&
                          resolve(handle, "curl_url", library.url) &&
                          resolve(handle, "curl_url_set", library.urlSet) &&
                          resolve(handle, "curl_url_get", library.urlGet) &&
                          resolve(handle, "curl_url_cleanup", library.urlCleanup) &&
                          resolve(handle, "curl_free", library.free);
    // Any missing entry point closes the library again and gives null, which curlLibrary then
    // keeps for the process.
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &library;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    static const CurlLibrary* const library = openLibcurl();
    return library;
}

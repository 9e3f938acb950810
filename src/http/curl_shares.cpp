#include "http/curl_shares.h"

#include <array>
#include <mutex>

namespace {

// libcurl calls the lock functions from any thread that runs a transfer
// with the share attached, one data kind at a time.
struct Share {
    CURLSH* handle = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<Share*>(user)->locks[data].lock();
}

void unlockShare(CURL*, curl_lock_data data, void* user) {
    static_cast<Share*>(user)->locks[data].unlock();
}

// Sets up `share` to keep connections, TLS sessions and name look-ups, and
// with `cookies` the cookies too. A libcurl without one of these (connections
// came in 7.57) only keeps less.
void setUpShare(const CurlLibrary& curl, Share& share, bool cookies) {
    share.handle = curl.shareInit();
    if (!share.handle) return;
    curl.shareSetopt(share.handle, CURLSHOPT_LOCKFUNC, lockShare);
    curl.shareSetopt(share.handle, CURLSHOPT_UNLOCKFUNC, unlockShare);
    curl.shareSetopt(share.handle, CURLSHOPT_USERDATA, &share);
    for (curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
        curl.shareSetopt(share.handle, CURLSHOPT_SHARE, data);
    }
    if (cookies) curl.shareSetopt(share.handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

// A handle attached to a share that holds cookies sends and stores that
// share's cookies whatever else it is told, so the process cookie store
// (CookieHandling::ProcessStore) keeps its connections in a share of its
// own, and every other request in the second one.
struct Shares {
    Share withCookieStore;
    Share withoutCookies;
};

// Set up on the first request, not at start-up, and kept for the whole
// process.
Shares& shares(const CurlLibrary& curl) {
    static Shares* instance = [&curl] {
        auto* created = new Shares;
        setUpShare(curl, created->withCookieStore, true);
        setUpShare(curl, created->withoutCookies, false);
        return created;
    }();
    return *instance;
}

}  // namespace

void attachShare(const CurlLibrary& curl, CURL* handle, CookieHandling cookies) {
    Shares& kept = shares(curl);
    Share& share =
        cookies == CookieHandling::ProcessStore ? kept.withCookieStore : kept.withoutCookies;
    if (share.handle) curl.easySetopt(handle, CURLOPT_SHARE, share.handle);
    if (cookies != CookieHandling::None) curl.easySetopt(handle, CURLOPT_COOKIEFILE, "");
}

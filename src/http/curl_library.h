// libcurl is opened on the first request instead of being linked. It brings
// some thirty libraries (two TLS stacks, Kerberos, LDAP, SSH, RTMP) whose
// loading and relocation at start-up took a sixth of the time to the
// program's first frame; the window needs none of them to appear.
#pragma once

#include <curl/curl.h>

// The libcurl entry points the transport calls.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_share_init) shareInit;
    decltype(&curl_share_setopt) shareSetopt;
    decltype(&curl_url) url;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_get) urlGet;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_free) free;
};

// Returns libcurl, opened and globally initialised by the first call from
// any thread and kept for the process; null when it cannot be opened, lacks
// an entry point or fails to initialise.
const CurlLibrary* curlLibrary();

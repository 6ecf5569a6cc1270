#pragma once

#include <string>

#include <curl/curl.h>

namespace engine {

/// libcurl's functions, from the library loaded on first use rather than with the game: it and the TLS,
/// Kerberos, LDAP and SSH libraries it pulls in cost milliseconds at every start, and only an upload
/// needs them.
struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_mime_init) mime_init;
    decltype(&curl_mime_free) mime_free;
    decltype(&curl_mime_addpart) mime_addpart;
    decltype(&curl_mime_name) mime_name;
    decltype(&curl_mime_filedata) mime_filedata;
    decltype(&curl_mime_type) mime_type;
    decltype(&curl_mime_data) mime_data;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;

    /// The library, loaded and initialised once (from any thread) and kept; nullptr when it cannot be,
    /// with the reason in `error`.
    static const CurlLibrary* Get(std::string& error);
};

}  // namespace engine

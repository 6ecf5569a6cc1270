/*
 * Opens libcurl at run time and fills a table with the functions the poster calls. The first Get
 * builds a single static Loaded, whose constructor opens the library, looks up the functions and
 * initialises libcurl, stopping at the first step that fails. Later calls read that stored
 * outcome, so a failure is kept too and not tried again.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include "platform/system/LibrarySymbol.h"

namespace engine {

namespace {

// The name the build linked against before it loaded the library itself; the same for years.
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary curl{};
    bool ok = false;
    std::string error;

    Loaded() {
        // Kept loaded for the rest of the process, with its symbols to itself.
        void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            // dlerror may return null, from which a std::string must not be built.
            const char* reason = dlerror();
            error =
                std::string("the network library could not be loaded: ") + (reason != nullptr ? reason : "");
            return;
        }
        // The chain stops at the first name not found and leaves the later pointers null. Get then
        // hands out no table, so no caller meets them.
        ok = FindLibrarySymbol(library, "curl_global_init", curl.global_init) &&
             FindLibrarySymbol(library, "curl_easy_init", curl.easy_init) &&
             FindLibrarySymbol(library, "curl_easy_cleanup", curl.easy_cleanup) &&
             FindLibrarySymbol(library, "curl_easy_setopt", curl.easy_setopt) &&
             FindLibrarySymbol(library, "curl_easy_perform", curl.easy_perform) &&
             FindLibrarySymbol(library, "curl_easy_strerror", curl.easy_strerror) &&
             FindLibrarySymbol(library, "curl_easy_getinfo", curl.easy_getinfo) &&
             FindLibrarySymbol(library, "curl_mime_init", curl.mime_init) &&
             FindLibrarySymbol(library, "curl_mime_free", curl.mime_free) &&
             FindLibrarySymbol(library, "curl_mime_addpart", curl.mime_addpart) &&
             FindLibrarySymbol(library, "curl_mime_name", curl.mime_name) &&
             FindLibrarySymbol(library, "curl_mime_filedata", curl.mime_filedata) &&
             FindLibrarySymbol(library, "curl_mime_type", curl.mime_type) &&
             FindLibrarySymbol(library, "curl_mime_data", curl.mime_data) &&
             FindLibrarySymbol(library, "curl_slist_append", curl.slist_append) &&
             FindLibrarySymbol(library, "curl_slist_free_all", curl.slist_free_all) &&
             FindLibrarySymbol(library, "curl_multi_init", curl.multi_init) &&
             FindLibrarySymbol(library, "curl_multi_add_handle", curl.multi_add_handle) &&
             FindLibrarySymbol(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
             FindLibrarySymbol(library, "curl_multi_cleanup", curl.multi_cleanup) &&
             FindLibrarySymbol(library, "curl_multi_perform", curl.multi_perform) &&
             FindLibrarySymbol(library, "curl_multi_info_read", curl.multi_info_read);
        if (!ok) {
            error = "the network library lacks a function it should have";
            return;
        }
        // Has to come before any handle is made, so it belongs to loading and not to the single
        // post.
        ok = curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok) {
            error = "the network library could not start";
        }
    }
};

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    // C++ lets one thread construct this while others wait, so global_init runs once and the
    // finished table can be read without a lock.
    static const Loaded loaded;
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    // Points into the static, so callers may keep it and must not free it.
    return &loaded.curl;
}

}  // namespace engine

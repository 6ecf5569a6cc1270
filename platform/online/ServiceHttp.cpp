#include "platform/online/ServiceHttp.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include "platform/net/CurlLibrary.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// The page has no libcurl and no worker threads of this kind: it plays with the local records.
ServiceAnswer CallService(const std::string&, const std::string&, const std::string&, const std::string&,
                          const std::string&, long, const std::atomic<bool>*) {
    ServiceAnswer answer;
    answer.error = "the page does not reach the server yet";
    return answer;
}

#else

namespace {

constexpr std::size_t kMaxAnswerBytes = 1 << 20;

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* answer = static_cast<ServiceAnswer*>(user);
    const std::size_t bytes = size * count;
    if (answer->body.size() + bytes > kMaxAnswerBytes) {
        return 0;
    }
    answer->body.append(data, bytes);
    return bytes;
}

std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* answer = static_cast<ServiceAnswer*>(user);
    const std::size_t bytes = size * count;
    constexpr char kName[] = "retry-after:";
    if (bytes > sizeof(kName) - 1 && strncasecmp(data, kName, sizeof(kName) - 1) == 0) {
        answer->retryAfter = std::strtol(
            std::string(data + sizeof(kName) - 1, bytes - sizeof(kName) + 1).c_str(), nullptr, 10);
    }
    return bytes;
}

int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel != nullptr && cancel->load() ? 1 : 0;
}

}  // namespace

ServiceAnswer CallService(const std::string& method, const std::string& url, const std::string& token,
                          const std::string& contentType, const std::string& body, long timeoutMs,
                          const std::atomic<bool>* cancel) {
    ServiceAnswer answer;
    const CurlLibrary* api = CurlLibrary::Get(answer.error);
    if (api == nullptr) {
        return answer;
    }
    CURL* curl = api->easy_init();
    if (curl == nullptr) {
        answer.error = "the network library could not start";
        return answer;
    }
    curl_slist* headers = api->slist_append(nullptr, "Expect:");
    if (!token.empty()) {
        headers = api->slist_append(headers, ("Authorization: Bearer " + token).c_str());
    }
    if (!body.empty()) {
        headers = api->slist_append(headers, ("Content-Type: " + contentType).c_str());
    }
    api->easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    api->easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    const CURLcode code = api->easy_perform(curl);
    if (code == CURLE_OK) {
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    } else {
        answer.error = api->easy_strerror(code);
        answer.body.clear();
    }
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    return answer;
}

#endif

}  // namespace engine

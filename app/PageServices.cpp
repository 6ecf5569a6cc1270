#include "app/PageServices.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(char*, BlockhopPageOrigin, (), {
    return stringToNewUTF8(location.origin || "");
});

// -1 while asking, 0 no, 1 yes. A HEAD of the page itself: a server without the services (a plain file
// server) answers it like any file, and the service worker lets it through to the network. A page kept
// without storage never goes online: a new player would be registered at every visit.
EM_JS(int, BlockhopServicesHere, (), {
    if (Module["blockhopStorage"] === "none") {
        return 0;
    }
    if (Module["blockhopServicesHere"] === undefined) {
        Module["blockhopServicesHere"] = -1;
        var ask = function() {
            fetch(location.href.split("#")[0], {method: "HEAD", cache: "no-store", credentials: "omit",
                                                redirect: "error"}).then(function(response) {
                Module["blockhopServicesHere"] = response.ok && response.headers.get("Blockhop-Services") === "v1" ? 1 : 0;
            }).catch(function() {
                setTimeout(ask, 30000);
            });
        };
        ask();
    }
    return Module["blockhopServicesHere"];
});
// clang-format on

}  // namespace

std::string PageOrigin() {
    char* origin = BlockhopPageOrigin();
    std::string text = origin != nullptr ? origin : "";
    free(origin);
    return text;
}

std::optional<bool> PageHostsServices() {
    const int here = BlockhopServicesHere();
    return here < 0 ? std::nullopt : std::optional<bool>(here == 1);
}

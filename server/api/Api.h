#pragma once

#include <memory>
#include <string>

#include "server/api/ApiSettings.h"
#include "server/api/Metrics.h"
#include "server/api/RunVerifier.h"
#include "server/http/HttpTypes.h"
#include "server/store/Storage.h"

namespace server {

class StaticSite;

/// The versioned JSON API (docs/api.md), health and metrics, and the page's files for every other GET.
class Api : public HttpHandler {
public:
    /// `site` may be null (no page served).
    Api(ApiSettings settings, Storage& storage, RunVerifier& verifier, const StaticSite* site);
    ~Api() override;

    void Handle(HttpRequest request, HttpResponder respond) override;

    /// Loads today's, this week's and the all-time boards ahead of the first request.
    void WarmBoards();

private:
    struct Call;
    enum Route : size_t;

    int64_t Now() const;
    void Dispatch(Call& call);
    bool Limited(Call& call, const std::string& key, double perSecond, double burst);
    std::optional<PlayerId> Authorized(Call& call);

    void CreatePlayer(Call& call);
    void RenamePlayer(Call& call, std::string_view id);
    void CreateSession(Call& call);
    void SubmitRun(std::shared_ptr<Call> call);
    void FinishRun(Call& call, const RunJob& job, const RunVerdict& verdict);
    void GetRun(Call& call, std::string_view id);
    void GetBoard(Call& call, std::string_view board, std::string_view player, bool around);
    void GetAchievements(Call& call, std::string_view id);
    void GetDaily(Call& call);
    void GetHealth(Call& call);

    ApiSettings settings_;
    Storage& storage_;
    RunVerifier& verifier_;
    const StaticSite* site_;
    Metrics metrics_;
};

}  // namespace server

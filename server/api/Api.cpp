/*
 * Answers the HTTP API for players, sessions, runs and leaderboards, and serves the site's pages
 * beside it. Handle wraps each request in a Call; POST /v1/runs goes to SubmitRun and the rest to
 * Dispatch, which picks a handler from the path's segments. Handlers work on the storage and
 * answer through the Call. A run may be answered later: SubmitRun queues it and the verifier's
 * callback leads to FinishRun, so the Call is held by shared pointer. Limited and Authorized send
 * the refusal themselves, and their callers then just return.
 */
#include "server/api/Api.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>

#include "server/api/DailyCourse.h"
#include "server/api/Periods.h"
#include "server/api/PlayerName.h"
#include "server/api/RunCommit.h"
#include "server/auth/Secrets.h"
#include "server/json/Json.h"
#include "server/web/StaticSite.h"

namespace server {

namespace {
constexpr const char* kScoreBoard = "leaderboard_score";
constexpr const char* kDailyBoard = "daily";
// Largest `limit` GetBoard takes. A larger one is refused, not clamped: limit=101 gets a 400.
constexpr int64_t kMaxLimit = 100;
// Largest `radius` for the around form of a board, refused in the same way when exceeded.
constexpr int64_t kMaxRadius = 50;
}  // namespace

// Route labels of the metrics; the order is the Route enumeration's.
enum Api::Route : size_t {
    kPlayers,
    kPlayer,
    kSessions,
    kRuns,
    kRun,
    kBoard,
    kBoardAround,
    kBoardPlayer,
    kAchievements,
    kDaily,
    kHealth,
    kMetrics,
    kPage,
    kNotFound,
};

// Indexed directly by a Route value, without a range check, so a new route needs its label at the
// same position here. kPage, for example, is 12 and picks "page".
static std::vector<std::string> RouteNames() {
    return {"/v1/players",
            "/v1/players/{player}",
            "/v1/sessions",
            "/v1/runs",
            "/v1/runs/{id}",
            "/v1/leaderboards/{board}",
            "/v1/leaderboards/{board}/around/{player}",
            "/v1/leaderboards/{board}/players/{player}",
            "/v1/players/{player}/achievements",
            "/v1/daily",
            "/healthz",
            "/metrics",
            "page",
            "unknown"};
}

// One request on its way to its answer, which it gives exactly once.
struct Api::Call {
    HttpRequest request;
    HttpResponder respond;
    // Answer dereferences this without a test, so it has to be set before anything can answer;
    // Handle does so before it dispatches.
    Metrics* metrics = nullptr;
    bool log = false;
    // Read when the answer is given, not before, so a handler's route must be set ahead of its
    // first possible answer. Until then the request counts as "unknown".
    Route route = kNotFound;
    bool answered = false;

    // The one way out for a response; Json and Error both end here. The first answer wins and
    // later ones are dropped, so a catch block may report an error without knowing whether an
    // answer has already gone out.
    void Answer(HttpResponse response) {
        if (answered) {
            return;
        }
        answered = true;
        // Measured from the moment the request was received, so for a queued run it includes the
        // wait and the re-simulation.
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - request.received).count();
        metrics->CountRequest(route, response.status, seconds);
        if (log) {
            // Route labels only: paths carry ids, bodies and headers carry secrets.
            std::fprintf(stderr, "blockhop-server: %s %s %d %.1fms\n", request.method.c_str(),
                         RouteNames()[route].c_str(), response.status, seconds * 1000);
        }
        // The page's files carry their own caching headers; the API's answers are never kept.
        if (route != kPage) {
            response.headers.emplace_back("Cache-Control", "no-store");
        }
        // HEAD runs the same handler as GET and differs only here: the body is still built, then
        // flagged to be left out.
        response.omitBody = request.method == "HEAD";
        respond(std::move(response));
    }

    void Json(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
        HttpResponse response;
        response.status = status;
        response.contentType = "application/json";
        response.body = std::move(body);
        response.headers = std::move(headers);
        Answer(std::move(response));
    }

    // Every error has the shape {"error": message}. Extra headers, such as Retry-After or Allow,
    // are passed through to the answer.
    void Error(int status, std::string_view message,
               std::vector<std::pair<std::string, std::string>> headers = {}) {
        Json(status, JsonWriter().BeginObject().Key("error").String(message).EndObject().Take(),
             std::move(headers));
    }
};

namespace {

// Splits a path at its slashes, skipping the first character, which is taken to be the leading
// slash. "/v1/runs/7" gives "v1", "runs", "7". The parts are views into `path`, so the request
// must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 1;
    // With <= a trailing slash yields a last, empty part: "/v1/runs/" has three parts, not two,
    // and so does not match the two-part route. "/" gives one empty part.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// The query's parameters; false on a malformed query, a repeated name or a name not in `allowed`.
bool ParseQuery(std::string_view query, std::initializer_list<std::string_view> allowed,
                std::map<std::string, std::string, std::less<>>& out, std::string& reason) {
    size_t start = 0;
    while (start < query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string_view::npos) {
            amp = query.size();
        }
        std::string_view pair = query.substr(start, amp - start);
        start = amp + 1;
        if (pair.empty()) {
            // Stray separators are harmless: "span=day&&limit=5" reads as two parameters.
            continue;
        }
        size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        // A name without "=" counts as present with an empty value. In "a=b=c" the value is "b=c",
        // which the character check below then refuses.
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            reason = "unknown query parameter " + JsonQuote(name);
            return false;
        }
        // Every accepted value is a word or a number: no escapes are needed or taken.
        for (char c : value) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
                reason = "bad value of query parameter " + JsonQuote(name);
                return false;
            }
        }
        // emplace leaves an existing name untouched and reports it, which is how a repeat is
        // noticed. On any failure `out` may already hold the parameters read before it.
        if (!out.emplace(std::string(name), std::string(value)).second) {
            reason = "repeated query parameter " + JsonQuote(name);
            return false;
        }
    }
    return true;
}

// Reads an optional whole number within low..high, both included. A missing parameter is a success
// that leaves `value` as it was, so callers put the default there first.
bool QueryInt(const std::map<std::string, std::string, std::less<>>& query, std::string_view name,
              int64_t low, int64_t high, int64_t& value, std::string& reason) {
    auto it = query.find(name);
    if (it == query.end()) {
        return true;
    }
    int64_t parsed = 0;
    auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), parsed);
    // The end check demands that the whole text was used: "12abc" parses as 12 but stops early and
    // is refused. An empty value fails through `ec`.
    if (ec != std::errc() || end != it->second.data() + it->second.size() || parsed < low || parsed > high) {
        reason = std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    value = parsed;
    return true;
}

// Turns a board name and a span word into the storage key for the period that holds `now`. An
// empty span takes the board's default, which is the day for the daily board and all time for the
// score board. On failure `reason` holds the message, and GetBoard also picks the status from it.
std::optional<BoardKey> BoardFor(std::string_view board, std::string_view span, int64_t now,
                                 std::string& reason) {
    if (board == kDailyBoard) {
        if (!span.empty() && span != "day") {
            reason = "the daily board has only the span day";
            return std::nullopt;
        }
        return BoardKey{kDailyBoard, Span::Day, DayPeriod(now)};
    }
    if (board != kScoreBoard) {
        reason = "no such board";
        return std::nullopt;
    }
    if (span.empty() || span == "all") {
        return BoardKey{kScoreBoard, Span::All, "all"};
    }
    if (span == "day") {
        return BoardKey{kScoreBoard, Span::Day, DayPeriod(now)};
    }
    if (span == "week") {
        return BoardKey{kScoreBoard, Span::Week, WeekPeriod(now)};
    }
    reason = "span must be day, week or all";
    return std::nullopt;
}

// Gives back the same words BoardFor accepts, so a client can send the span it read in an answer.
const char* SpanText(Span span) {
    return span == Span::Day ? "day" : span == Span::Week ? "week" : "all";
}

// An entry's JSON is about 100 bytes; a page's text is sized for its entries before it is written.
constexpr size_t kEntryBytes = 128;

void WriteEntry(JsonWriter& json, const BoardEntry& entry) {
    // The id digits are fixed arrays of 16 characters with no terminator, so they are passed with
    // an explicit length, and they must stay alive until the writer has taken them.
    std::array<char, 16> player = IdDigits(entry.player), run = IdDigits(entry.run);
    json.BeginObject()
        .Key("rank")
        .Int(entry.rank)
        .Key("player")
        .String({player.data(), player.size()})
        .Key("name")
        .String(entry.name)
        .Key("score")
        .Int(entry.score)
        .Key("run")
        .String({run.data(), run.size()})
        .EndObject();
}

// A replay code or link as sent: printable ASCII without spaces, trailing line breaks dropped.
std::optional<std::string> ReplayText(std::string_view body) {
    // Spaces at the end are dropped along with line breaks; a space anywhere else makes the text
    // invalid. A body of nothing but these ends up empty and is refused.
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) {
        body.remove_suffix(1);
    }
    if (body.empty()) {
        return std::nullopt;
    }
    for (char c : body) {
        // Bytes above 127 fail whichever way the platform treats char: as signed they are negative
        // and fall below the space, as unsigned they lie above '~'.
        if (c <= ' ' || c > '~') {
            return std::nullopt;
        }
    }
    return std::string(body);
}

}  // namespace

Api::Api(ApiSettings settings, Storage& storage, RunVerifier& verifier, const StaticSite* site)
    : settings_(settings), storage_(storage), verifier_(verifier), site_(site), metrics_(RouteNames()) {}

Api::~Api() = default;

// Unix time in seconds, shifted by the configured offset. Board periods, session expiry and
// submission times all come from here, so the offset moves them together. With an offset of 86400
// the API behaves as if it were tomorrow.
int64_t Api::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           settings_.clockOffsetSeconds;
}

// Loads the boards of the current day and week, the all-time board and today's daily board, one
// thread each, and returns when all are done. Boards of a later period have other keys and are not
// covered.
void Api::WarmBoards() {
    int64_t now = Now();
    std::string ignored;
    std::vector<BoardKey> boards;
    for (const char* span : {"day", "week", "all"}) {
        // BoardFor's result is dereferenced unchecked, which holds because these names and spans
        // are ones it accepts. Changing the words there means changing them here.
        boards.push_back(*BoardFor(kScoreBoard, span, now, ignored));
    }
    boards.push_back(*BoardFor(kDailyBoard, "day", now, ignored));
    std::vector<std::thread> loaders;
    for (const BoardKey& board : boards) {
        // The board is captured by value because the loop variable refers to a different element
        // on each round, while the thread may still be running.
        loaders.emplace_back([this, board] { storage_.Warm(board); });
    }
    for (auto& loader : loaders) {
        loader.join();
    }
}

void Api::Handle(HttpRequest request, HttpResponder respond) {
    auto call = std::make_shared<Call>();
    call->request = std::move(request);
    call->respond = std::move(respond);
    call->metrics = &metrics_;
    call->log = settings_.logRequests;
    try {
        const std::string& path = call->request.path;
        // Runs are taken out before Dispatch because their answer may come after this function has
        // returned, so SubmitRun needs the shared pointer and not just a reference.
        if (path == "/v1/runs" && call->request.method == "POST") {
            call->route = kRuns;
            SubmitRun(call);
            return;
        }
        Dispatch(*call);
    } catch (const StorageError& e) {
        std::cerr << "blockhop-server: " << e.what() << "\n";
        call->Error(503, "storage unavailable", {{"Retry-After", "5"}});
    }
}

// Takes one request from the bucket named `key`. True means the caller must stop, as the 429 has
// been sent. A rate of zero or less switches the limit off without touching the storage.
bool Api::Limited(Call& call, const std::string& key, double perSecond, double burst) {
    if (perSecond <= 0) {
        return false;
    }
    // Wall time, not this process's steady clock: servers on other machines share the buckets.
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    RateDecision decision = storage_.TakeRate(key, perSecond, burst, now);
    if (decision.allowed) {
        return false;
    }
    metrics_.CountRejected("rate_limited");
    call.Error(429, "too many requests", {{"Retry-After", std::to_string(decision.retryAfterSeconds)}});
    return true;
}

// Finds the player behind the bearer token, or sends a 401 and returns nothing. The storage is
// asked by the token's hash, the same form CreateSession stores. A missing header, another scheme,
// a token that can't be hashed and an unknown session all get the same answer.
std::optional<PlayerId> Api::Authorized(Call& call) {
    std::string_view header = call.request.Header("authorization");
    constexpr std::string_view kBearer = "Bearer ";
    std::optional<PlayerId> player;
    if (header.substr(0, kBearer.size()) == kBearer) {
        if (auto hash = HashSecret(header.substr(kBearer.size()))) {
            player = storage_.FindSession(*hash, Now());
        }
    }
    if (!player) {
        call.Error(401, "sign in first: no valid token", {{"WWW-Authenticate", "Bearer"}});
    }
    return player;
}

void Api::Dispatch(Call& call) {
    const HttpRequest& request = call.request;
    const std::string& method = request.method;
    auto parts = Segments(request.path);
    // Checks the method and sends the 405 itself when it does not fit, so a handler runs only on
    // true. HEAD passes wherever GET is allowed.
    auto only = [&](const char* allowed) {
        if (method == allowed || (std::string_view(allowed) == "GET" && method == "HEAD")) {
            return true;
        }
        call.Error(405, "method not allowed", {{"Allow", allowed}});
        return false;
    };
    bool api = !parts.empty() && parts[0] == "v1";
    if (api) {
        // Counted before the route is known, so unknown /v1 paths use up the address's allowance
        // too. /healthz, /metrics and the pages are not limited here.
        if (Limited(call, "address:" + request.remoteAddress, settings_.addressPerSecond,
                    settings_.addressBurst)) {
            return;
        }
    }
    size_t n = parts.size();
    if (api && n == 2 && parts[1] == "players") {
        call.route = kPlayers;
        if (only("POST"))
            CreatePlayer(call);
    } else if (api && n == 3 && parts[1] == "players") {
        call.route = kPlayer;
        if (only("PATCH"))
            RenamePlayer(call, parts[2]);
    } else if (api && n == 4 && parts[1] == "players" && parts[3] == "achievements") {
        call.route = kAchievements;
        if (only("GET"))
            GetAchievements(call, parts[2]);
    } else if (api && n == 2 && parts[1] == "sessions") {
        call.route = kSessions;
        if (only("POST"))
            CreateSession(call);
    } else if (api && n == 2 && parts[1] == "runs") {
        call.route = kRuns;
        // A POST to this path has already gone to SubmitRun from Handle, so what is left to do
        // here is to send other methods their 405.
        only("POST");
    } else if (api && n == 3 && parts[1] == "runs") {
        call.route = kRun;
        if (only("GET"))
            GetRun(call, parts[2]);
    } else if (api && n == 3 && parts[1] == "leaderboards") {
        call.route = kBoard;
        if (only("GET"))
            GetBoard(call, parts[2], {}, false);
    } else if (api && n == 5 && parts[1] == "leaderboards" && parts[3] == "around") {
        call.route = kBoardAround;
        if (only("GET"))
            GetBoard(call, parts[2], parts[4], true);
    } else if (api && n == 5 && parts[1] == "leaderboards" && parts[3] == "players") {
        call.route = kBoardPlayer;
        if (only("GET"))
            GetBoard(call, parts[2], parts[4], false);
    } else if (api && n == 2 && parts[1] == "daily") {
        call.route = kDaily;
        if (only("GET"))
            GetDaily(call);
    } else if (request.path == "/healthz") {
        call.route = kHealth;
        if (only("GET"))
            GetHealth(call);
    } else if (request.path == "/metrics") {
        call.route = kMetrics;
        if (only("GET")) {
            HttpResponse response;
            response.contentType = "text/plain; version=0.0.4; charset=utf-8";
            response.body = metrics_.Text(verifier_.QueueDepth(), verifier_.Workers(), verifier_.Restarts());
            call.Answer(std::move(response));
        }
    } else if (!api && site_ && (method == "GET" || method == "HEAD")) {
        call.route = kPage;
        if (auto response = site_->Serve(request)) {
            call.Answer(std::move(*response));
        } else {
            // Set back before answering, so that the miss is counted as "unknown" and gets the
            // no-store header, which Answer leaves off for kPage.
            call.route = kNotFound;
            call.Error(404, "not found");
        }
    } else {
        call.Error(404, "not found");
    }
}

void Api::CreatePlayer(Call& call) {
    if (call.request.body.size() > settings_.maxJsonBytes) {
        call.Error(413, "request body too large");
        return;
    }
    std::string reason;
    auto body = ParseJson(call.request.body, reason);
    // This check has to precede the Find below, whose result is dereferenced without a null test.
    if (!body || !CheckJsonObject(*body, {{"name", JsonValue::Type::String}}, reason)) {
        call.Error(400, reason);
        return;
    }
    const std::string& name = body->Find("name")->stringValue;
    if (!ValidPlayerName(name, reason)) {
        call.Error(400, reason);
        return;
    }
    // The plain secret goes out in this answer, while the player record gets only its hash. The
    // client has to keep it, as CreateSession asks for it again.
    std::string secret = NewSecret();
    PlayerInfo player{NewId(), name, *HashSecret(secret)};
    // False is taken to mean that the id is in use, so a new one is drawn until the player is
    // stored. Name and secret stay the same.
    while (!storage_.AddPlayer(player, Now())) {
        player.id = NewId();
    }
    call.Json(201, JsonWriter()
                       .BeginObject()
                       .Key("player")
                       .String(IdText(player.id))
                       .Key("secret")
                       .String(secret)
                       .EndObject()
                       .Take());
}

void Api::RenamePlayer(Call& call, std::string_view id) {
    auto player = Authorized(call);
    if (!player) {
        return;
    }
    // An id that can't be parsed is an empty optional and never equals the signed-in player, so it
    // gets this 403 as well.
    if (ParseIdText(id) != player) {
        call.Error(403, "a player can rename only itself");
        return;
    }
    std::string reason;
    auto body = ParseJson(call.request.body, reason);
    if (call.request.body.size() > settings_.maxJsonBytes) {
        call.Error(413, "request body too large");
        return;
    }
    if (!body || !CheckJsonObject(*body, {{"name", JsonValue::Type::String}}, reason)) {
        call.Error(400, reason);
        return;
    }
    const std::string& name = body->Find("name")->stringValue;
    if (!ValidPlayerName(name, reason)) {
        call.Error(400, reason);
        return;
    }
    storage_.RenamePlayer(*player, name);
    call.Json(200, JsonWriter()
                       .BeginObject()
                       .Key("player")
                       .String(IdText(*player))
                       .Key("name")
                       .String(name)
                       .EndObject()
                       .Take());
}

// Trades a player's id and secret for a token that Authorized will accept.
void Api::CreateSession(Call& call) {
    if (call.request.body.size() > settings_.maxJsonBytes) {
        call.Error(413, "request body too large");
        return;
    }
    std::string reason;
    auto body = ParseJson(call.request.body, reason);
    if (!body ||
        !CheckJsonObject(*body, {{"player", JsonValue::Type::String}, {"secret", JsonValue::Type::String}},
                         reason)) {
        call.Error(400, reason);
        return;
    }
    auto id = ParseIdText(body->Find("player")->stringValue);
    auto hash = HashSecret(body->Find("secret")->stringValue);
    std::optional<PlayerInfo> player = id ? storage_.FindPlayer(*id) : std::nullopt;
    // A malformed id, an unknown player and a wrong secret share one answer, so the reply does not
    // tell which part was wrong.
    if (!player || !hash || !SameHash(player->secretHash, *hash)) {
        metrics_.CountRejected("bad_credential");
        call.Error(401, "unknown player or wrong secret");
        return;
    }
    std::string token = NewSecret();
    // An absolute time in Unix seconds, sent to the client as well: at time 1000 with 3600 session
    // seconds it is 4600.
    int64_t expires = Now() + settings_.sessionSeconds;
    storage_.AddSession(*HashSecret(token), player->id, expires);
    call.Json(
        200,
        JsonWriter().BeginObject().Key("token").String(token).Key("expires").Int(expires).EndObject().Take());
}

void Api::GetRun(Call& call, std::string_view idText) {
    auto id = ParseIdText(idText);
    std::optional<RunRecord> run = id ? storage_.FindRun(*id) : std::nullopt;
    // A record without a replay code is treated as if it did not exist, since the replay is part
    // of the answer.
    if (!run || run->code.empty()) {
        call.Error(404, "no such run");
        return;
    }
    auto player = storage_.FindPlayer(run->player);
    call.Json(200, JsonWriter()
                       .BeginObject()
                       .Key("run")
                       .String(IdText(run->id))
                       .Key("player")
                       .String(IdText(run->player))
                       .Key("name")
                       .String(player ? player->name : std::string())
                       .Key("replay")
                       .String(run->code)
                       .Key("seed")
                       .String(std::to_string(run->seed))
                       .Key("score")
                       .Int(run->score)
                       .Key("coins")
                       .Int(run->coins)
                       .Key("ticks")
                       .Int(run->ticks)
                       .Key("hash")
                       .String(run->hash)
                       .Key("submitted")
                       .Int(run->submitted)
                       .EndObject()
                       .Take());
}

// Serves three forms of a board. An empty `playerText` asks for a page from the top, `around` for
// the neighbours of a player, and otherwise the answer is that player's single entry, without the
// board's wrapping object.
void Api::GetBoard(Call& call, std::string_view board, std::string_view playerText, bool around) {
    std::map<std::string, std::string, std::less<>> query;
    std::string reason;
    bool page = playerText.empty();
    // Each form allows only its own parameters, so `radius` on a plain page is an error and not
    // silently ignored. The names a form does not allow can't be in `query`, and QueryInt then
    // keeps their defaults.
    bool parsed = page     ? ParseQuery(call.request.query, {"span", "offset", "limit"}, query, reason)
                  : around ? ParseQuery(call.request.query, {"span", "radius"}, query, reason)
                           : ParseQuery(call.request.query, {"span"}, query, reason);
    int64_t offset = 0, limit = 10, radius = 5;
    if (!parsed || !QueryInt(query, "offset", 0, 1'000'000'000, offset, reason) ||
        !QueryInt(query, "limit", 1, kMaxLimit, limit, reason) ||
        !QueryInt(query, "radius", 0, kMaxRadius, radius, reason)) {
        call.Error(400, reason);
        return;
    }
    auto spanIt = query.find("span");
    auto key = BoardFor(board, spanIt == query.end() ? std::string_view() : std::string_view(spanIt->second),
                        Now(), reason);
    if (!key) {
        // The status hangs on the exact text BoardFor writes. Rewording "no such board" there
        // without changing it here would turn the 404 into a 400.
        call.Error(reason == "no such board" ? 404 : 400, reason);
        return;
    }
    std::optional<PlayerId> player;
    if (!page) {
        player = ParseIdText(playerText);
        if (!player) {
            call.Error(404, "no such player");
            return;
        }
    }
    if (!page && !around) {
        auto entry = storage_.Record(*key, *player);
        if (!entry) {
            call.Error(404, "the player has no record on this board");
            return;
        }
        JsonWriter json(kEntryBytes);
        WriteEntry(json, *entry);
        call.Json(200, json.Take());
        return;
    }
    BoardPage result = page ? storage_.Top(*key, offset, limit) : storage_.Around(*key, *player, radius);
    // No neighbours means the player is not on the board, which is a 404. A plain page past the
    // end is a normal answer with an empty list.
    if (around && result.entries.empty()) {
        call.Error(404, "the player has no record on this board");
        return;
    }
    // The extra entry's worth of space is for the fields around the list: 10 entries ask for 11 *
    // 128 = 1408 bytes.
    JsonWriter json(kEntryBytes * (result.entries.size() + 1));
    json.BeginObject()
        .Key("board")
        .String(key->board)
        .Key("span")
        .String(SpanText(key->span))
        .Key("period")
        .String(key->period)
        .Key("total")
        .Int(result.total)
        .Key("entries")
        .BeginArray();
    for (const BoardEntry& entry : result.entries) {
        WriteEntry(json, entry);
    }
    json.EndArray().EndObject();
    call.Json(200, json.Take());
}

void Api::GetAchievements(Call& call, std::string_view idText) {
    auto id = ParseIdText(idText);
    if (!id || !storage_.FindPlayer(*id)) {
        call.Error(404, "no such player");
        return;
    }
    JsonWriter json;
    json.BeginObject().Key("player").String(IdText(*id)).Key("achievements").BeginArray();
    for (const Achievement& a : storage_.Achievements(*id)) {
        json.BeginObject()
            .Key("name")
            .String(a.name)
            .Key("run")
            .String(IdText(a.run))
            .Key("granted")
            .Int(a.granted)
            .EndObject();
    }
    json.EndArray().EndObject();
    call.Json(200, json.Take());
}

void Api::GetDaily(Call& call) {
    // Read once, so that the day, its seed and its end belong together even if midnight passes
    // while the answer is built.
    int64_t now = Now();
    std::string day = DayPeriod(now);
    call.Json(200, JsonWriter()
                       .BeginObject()
                       .Key("day")
                       .String(day)
                       .Key("seed")
                       .Int(int64_t(DailySeed(day)))
                       .Key("board")
                       .String(kDailyBoard)
                       .Key("ends")
                       .Int(DayEnd(now))
                       .EndObject()
                       .Take());
}

void Api::GetHealth(Call& call) {
    storage_.FindPlayer(0);  // the store answers (or this throws, and the answer is 503)
    call.Json(200, JsonWriter()
                       .BeginObject()
                       .Key("status")
                       .String("ok")
                       .Key("queue")
                       .Int(int64_t(verifier_.QueueDepth()))
                       .Key("workers")
                       .Int(verifier_.Workers())
                       .EndObject()
                       .Take());
}

// Goes through the cheap refusals first and reaches the verifier only with a signed-in sender, an
// allowed rate and a plausible text. The address limit is repeated here because this path bypasses
// Dispatch.
void Api::SubmitRun(std::shared_ptr<Call> call) {
    HttpRequest& request = call->request;
    if (Limited(*call, "address:" + request.remoteAddress, settings_.addressPerSecond,
                settings_.addressBurst)) {
        return;
    }
    auto player = Authorized(*call);
    if (!player) {
        metrics_.CountRejected("unauthorized");
        return;
    }
    // A second bucket per player, counted after sign-in because the key needs the player's id. It
    // holds whichever address the player sends from.
    if (Limited(*call, "runs:" + IdText(*player), settings_.playerRunsPerSecond, settings_.playerRunBurst)) {
        return;
    }
    if (request.body.size() > settings_.maxReplayBytes) {
        metrics_.CountRejected("too_large");
        call->Error(413, "replay too large");
        return;
    }
    std::string_view type = request.Header("content-type");
    // A missing type is accepted. Only the first 10 characters are compared, so "text/plain;
    // charset=utf-8" passes.
    if (!type.empty() && type.substr(0, 10) != "text/plain") {
        call->Error(415, "send the replay code as text/plain");
        return;
    }
    auto code = ReplayText(request.body);
    if (!code) {
        metrics_.CountRejected("does_not_verify");
        call->Json(422, JsonWriter()
                            .BeginObject()
                            .Key("error")
                            .String("replay does not verify")
                            .Key("reason")
                            .String("not a replay code")
                            .EndObject()
                            .Take());
        return;
    }
    // Keeps the time of submission, so a run that waits in the queue past midnight is still ranked
    // on the boards of the day it was sent.
    RunJob job{*code, *player, Now()};
    // A replay already stored is answered from the store, without another re-simulation.
    if (auto stored = storage_.FindRun(ContentId(*code)); stored && stored->code == *code) {
        RunVerdict verdict;
        verdict.outcome.kind = VerifyOutcome::Kind::Valid;
        verdict.outcome.seed = stored->seed;
        verdict.committed.run = *stored;
        FinishRun(*call, job, verdict);
        return;
    }
    // The callback's copy of `call` keeps the request and its responder alive after Handle
    // returns. `this` is a plain pointer, so the Api has to outlive every queued job.
    bool queued = verifier_.Submit(job, [this, call, job](RunVerdict verdict) {
        try {
            FinishRun(*call, job, verdict);
        } catch (const StorageError& e) {
            std::cerr << "blockhop-server: " << e.what() << "\n";
            call->Error(503, "storage unavailable", {{"Retry-After", "5"}});
        }
    });
    if (!queued) {
        metrics_.CountRejected("queue_full");
        call->Error(503, "verification queue full", {{"Retry-After", "2"}});
    }
}

// Turns a verdict into the answer, both for verified runs and for SubmitRun's shortcut. Failed
// means the check itself did not complete, so the client is told to retry with a 503; Invalid is
// final for this replay and gets a 422.
void Api::FinishRun(Call& call, const RunJob& job, const RunVerdict& verdict) {
    const VerifyOutcome& outcome = verdict.outcome;
    if (outcome.kind == VerifyOutcome::Kind::Failed) {
        metrics_.CountRejected("verification_failed");
        call.Error(503, outcome.reason, {{"Retry-After", "5"}});
        return;
    }
    if (outcome.kind == VerifyOutcome::Kind::Invalid) {
        metrics_.CountRejected("does_not_verify");
        call.Json(422, JsonWriter()
                           .BeginObject()
                           .Key("error")
                           .String("replay does not verify")
                           .Key("reason")
                           .String(outcome.reason)
                           .EndObject()
                           .Take());
        return;
    }
    if (outcome.verifySeconds > 0) {
        metrics_.ObserveVerify(outcome.verifySeconds);
    }
    const SubmitOutcome& result = verdict.committed;
    metrics_.CountAccepted(result.stored);
    PlayerId player = job.player;
    std::vector<BoardKey> boards = RunBoards(job.now, outcome.seed);
    // The code below relies on the order day, week, all, with the daily board as an optional
    // fourth. Four boards therefore mean that the run counts for the daily course, and boards[3]
    // is that board.
    bool daily = boards.size() > 3;

    // Ranks are the sender's own records: a copy of someone else's replay leaves them as they were.
    auto rank = [&](const BoardKey& board, JsonWriter& json) {
        auto entry = storage_.Record(board, player);
        if (entry) {
            json.Int(entry->rank);
        } else {
            json.Null();
        }
    };
    JsonWriter json;
    json.BeginObject().Key("run").String(IdText(result.run.id)).Key("score").Int(result.run.score);
    json.Key("ranks").BeginObject();
    json.Key("day");
    rank(boards[0], json);
    json.Key("week");
    rank(boards[1], json);
    json.Key("all");
    rank(boards[2], json);
    if (daily) {
        json.Key("daily");
        rank(boards[3], json);
    }
    json.EndObject().Key("achievements").BeginArray();
    for (const std::string& name : result.granted) {
        json.String(name);
    }
    json.EndArray().EndObject();
    // 201 when this submission stored the run, 200 when it did not add one.
    call.Json(result.stored ? 201 : 200, json.Take());
}

}  // namespace server

/*
 * Turns a finished verification into one line of JSON and back, and builds the key of the list
 * such lines travel through. VerdictText and ParseVerdictText must agree on every key, type and
 * kind word, because the parser refuses a line that differs. Job, seed and run travel as strings,
 * so 64-bit values do not depend on the range of a JSON number.
 */
#include "server/queue/VerifyStream.h"

#include <charconv>

#include "server/json/Json.h"

namespace server {

namespace {

const char* KindText(VerifyOutcome::Kind kind) {
    return kind == VerifyOutcome::Kind::Valid     ? "valid"
           : kind == VerifyOutcome::Kind::Invalid ? "invalid"
                                                  : "failed";
}

// Strict reading of a decimal string: a missing value, an empty string, a sign, trailing
// characters as in "12x" or a number past 64 bits all give nothing rather than a partial result.
std::optional<uint64_t> Unsigned(const JsonValue* value) {
    if (!value || value->type != JsonValue::Type::String) {
        return std::nullopt;
    }
    const std::string& text = value->stringValue;
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

// StreamVerifier calls this with an empty name to get the bare prefix, and accepts a job only if
// its reply key starts with it and goes on.
std::string VerdictListKey(std::string_view server) {
    return "bh:verdicts:" + std::string(server);
}

// The time is sent as whole microseconds, cut off below that: 0.25 s goes out as 250000 and
// ParseVerdictText divides it back.
std::string VerdictText(uint64_t job, const RunVerdict& verdict) {
    const VerifyOutcome& outcome = verdict.outcome;
    const SubmitOutcome& committed = verdict.committed;
    JsonWriter json;
    json.BeginObject()
        .Key("job")
        .String(std::to_string(job))
        .Key("kind")
        .String(KindText(outcome.kind))
        .Key("reason")
        .String(outcome.reason)
        .Key("seed")
        .String(std::to_string(outcome.seed))
        .Key("micros")
        .Int(int64_t(outcome.verifySeconds * 1e6))
        .Key("stored")
        .Bool(committed.stored)
        .Key("run")
        .String(IdText(committed.run.id))
        .Key("score")
        .Int(committed.run.score)
        .Key("granted")
        .BeginArray();
    for (const std::string& name : committed.granted) {
        json.String(name);
    }
    json.EndArray().EndObject();
    return json.Take();
}

std::optional<std::pair<uint64_t, RunVerdict>> ParseVerdictText(std::string_view text) {
    std::string reason;
    auto value = ParseJson(text, reason);
    // The shape is checked before anything is read, since the Find results below are dereferenced
    // without a null check.
    if (!value || !CheckJsonObject(*value,
                                   {{"job", JsonValue::Type::String},
                                    {"kind", JsonValue::Type::String},
                                    {"reason", JsonValue::Type::String},
                                    {"seed", JsonValue::Type::String},
                                    {"micros", JsonValue::Type::Int},
                                    {"stored", JsonValue::Type::Bool},
                                    {"run", JsonValue::Type::String},
                                    {"score", JsonValue::Type::Int},
                                    {"granted", JsonValue::Type::Array}},
                                   reason)) {
        return std::nullopt;
    }
    auto job = Unsigned(value->Find("job"));
    auto seed = Unsigned(value->Find("seed"));
    auto run = ParseIdText(value->Find("run")->stringValue);
    const std::string& kind = value->Find("kind")->stringValue;
    // An unknown kind has to be refused here, because the mapping below would turn it into Failed.
    if (!job || !seed || !run || (kind != "valid" && kind != "invalid" && kind != "failed")) {
        return std::nullopt;
    }
    RunVerdict verdict;
    verdict.outcome.kind = kind == "valid"     ? VerifyOutcome::Kind::Valid
                           : kind == "invalid" ? VerifyOutcome::Kind::Invalid
                                               : VerifyOutcome::Kind::Failed;
    verdict.outcome.reason = value->Find("reason")->stringValue;
    verdict.outcome.seed = *seed;
    verdict.outcome.verifySeconds = double(value->Find("micros")->intValue) / 1e6;
    verdict.committed.stored = value->Find("stored")->boolValue;
    // Of the run only the id and score travel; its other fields keep their defaults on the
    // receiving side.
    verdict.committed.run.id = *run;
    verdict.committed.run.score = int(value->Find("score")->intValue);
    for (const JsonValue& name : value->Find("granted")->items) {
        // One name that is not a string rejects the whole line, not just that name.
        if (name.type != JsonValue::Type::String) {
            return std::nullopt;
        }
        verdict.committed.granted.push_back(name.stringValue);
    }
    return std::make_pair(*job, std::move(verdict));
}

}  // namespace server

/*
 * Reads the replays named by the single argument, judges them one after another and folds their
 * verdicts into the exit code. Unreadable or empty input ends with 1 before anything is verified.
 */
#include "app/VerifyCommand.h"

#include <istream>
#include <ostream>

#include "app/ReplayInput.h"
#include "game/replay/ReplayVerifier.h"

int RunVerifyCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    if (args.size() != 1) {
        err << "blockhop: verify needs one CODE, FILE or - (replays on standard input, one a line)\n";
        return 2;
    }
    std::vector<std::string> codes;
    std::string error;
    if (!ReadReplayArgument(args[0], in, codes, error)) {
        err << "blockhop: " << error << '\n';
        return 1;
    }
    if (codes.empty()) {
        err << "blockhop: no replay to verify\n";
        return 1;
    }
    bool allValid = true;
    for (const std::string& code : codes) {
        const ReplayVerdict verdict = VerifyReplayCode(code);
        // An invalid replay doesn't stop the loop; the later ones still get their line, flushed as
        // soon as it is ready.
        allValid = allValid && verdict.valid;
        out << ReplayVerdictJson(verdict) << '\n' << std::flush;
    }
    return allValid ? 0 : 1;
}

#pragma once

namespace server {

/// The verify worker's loop (`blockhop-server verify-worker`): reads one replay code (or link) per line
/// on standard input and answers each with one line of JSON on standard output, until its input ends:
///   {"valid":true,"seed":…,"score":…,"coins":…,"ticks":…,"hash":"…","code":"…","scores":[…]}
///   {"valid":false,"reason":"…"}
/// the verifier's own line, with the replay's code as re-encoded (one text per run) and every score
/// the run passed through, in order, added to a valid one. Lines longer than `maxLineBytes` are
/// refused unread. Anything else the game's code prints goes to standard error. Returns the exit code.
int RunVerifyWorker(int maxLineBytes);

}  // namespace server

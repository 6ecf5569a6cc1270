#pragma once

namespace server {

/// `blockhop-server`'s command line: serve (the default), `verify-worker` or `seed`; the exit code.
int ServerMain(int argc, char** argv);

}  // namespace server

/*
 * Hands the arguments to ServerMain and returns its exit code.
 */
#include "server/app/ServerMain.h"

int main(int argc, char** argv) {
    return server::ServerMain(argc, argv);
}

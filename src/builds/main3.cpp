/*
 * Runs the server under the third build's rules, selected before server_main starts.
 */
#include "builds/rules.h"
#include "core/comm.h"

int main(int argc, char **argv) {
    select_build(3);
    return server_main(argc, argv);
}

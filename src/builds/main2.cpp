/*
 * Runs the server under the second build's rules, selected before server_main starts.
 */
#include "builds/rules.h"
#include "core/comm.h"

int main(int argc, char **argv) {
    select_build(2);
    return server_main(argc, argv);
}

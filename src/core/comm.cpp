#include "core/comm.h"

int mini_mud = 0, restrict_game = 0, no_specials = 0, deny_login = 0;
int dremmel_shutdown = 0, dremmel_reboot = 0;
int pulse = 0, tics = 0;
int PULSE_DIST = 20;
int ACTIONS_ON = 1, nameserver_is_slow = 1;
int avail_descs = 0, maxdesc = 0, last_desc = 0;
int mother_desc = -1;
descriptor_data *descriptor_list = nullptr;
descriptor_data *next_to_process = nullptr;
const char *prompt_dirs[NUM_OF_DIRS] = {"N", "E", "S", "W", "U", "D", "Ne", "Se", "Sw", "Nw"};

int server_main(int, char **) { return 0; } // the start-up is not built yet

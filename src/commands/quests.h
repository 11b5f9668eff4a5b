// Room quests: a key object worn in a quest room completes the room's quest.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world/structs.h"

struct quest_data {
    sh_int number = 0;        // vnum of the quest room
    sh_int object_number = 0; // vnum of the key object
    std::string msg_comp;     // act formats
    std::string msg_fail;
    int32_t exp_gain = 0; // credits to each receiver
    sh_int max_level = 0;
    sh_int min_level = 0;
};

// Every quest of every quest file, in file order (the vector's order is the list's).
extern std::vector<quest_data> quest_table;

// Reads one quest file; the quests of later files follow those of earlier ones.
void load_quest(FILE *fl, const char *filename);
void do_complete(char_data *ch, const char *argument, int cmd, int subcmd);

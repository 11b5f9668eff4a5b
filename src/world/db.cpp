#include "world/db.h"

std::vector<room_data> world;
int top_of_world = -1;
std::vector<char_data> mob_proto;
std::vector<index_data> mob_index;
int top_of_mobt = -1;
std::vector<obj_data> obj_proto;
std::vector<index_data> obj_index;
int top_of_objt = -1;
std::vector<zone_data> zone_table;
int top_of_zone_table = -1;

char_data *character_list = nullptr;
obj_data *object_list = nullptr;

time_info_data time_info;

// The world tables built at boot and the global lists.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

extern std::vector<room_data> world;
extern int top_of_world; // highest room rnum
extern std::vector<char_data> mob_proto;
extern std::vector<index_data> mob_index;
extern int top_of_mobt;
extern std::vector<obj_data> obj_proto;
extern std::vector<index_data> obj_index;
extern int top_of_objt;
extern std::vector<zone_data> zone_table;
extern int top_of_zone_table;

extern char_data *character_list;
extern obj_data *object_list;

extern time_info_data time_info;

void boot_db();
int real_room(int vnum);
int real_mobile(int vnum);
int real_object(int vnum);
char_data *read_mobile(int nr, int type);
obj_data *read_object(int nr, int type);
constexpr int REAL = 0, VIRTUAL = 1;

// Record life cycle.
void clear_char(char_data *ch);
void reset_char(char_data *ch);
void init_char(char_data *ch);
void clear_object(obj_data *obj);
void free_char(char_data *ch);
void free_obj(obj_data *obj);

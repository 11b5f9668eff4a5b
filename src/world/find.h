// Finding characters and objects by keyword, and the sight tests every
// part of the server uses to decide what a character can see.
#pragma once

#include <string>

#include "world/structs.h"

// Sight tests.
bool room_is_dark(int room);
bool is_visible_char(const char_data *viewer, const char_data *target);
bool is_visible_obj(const char_data *viewer, const obj_data *obj);

// Word functions.
const char *fname(const char *namelist);
int isname(const char *str, const char *namelist);
int is_fullname(const char *str, const char *namelist);
int get_number(std::string &name);
int find_all_dots(std::string &arg);

// Lookups without regard to sight.
obj_data *get_obj_in_list(const char *name, obj_data *list);
obj_data *get_obj(const char *name);
obj_data *get_obj_in_list_num(int num, obj_data *list);
obj_data *get_obj_num(int nr);
obj_data *get_obj_in_contains(obj_data *obj, int num);
obj_data *get_obj_on_player(char_data *ch, int vnum);
char_data *get_char_room(const char *name, int room);
char_data *get_char(const char *name);
char_data *get_char_num(int nr);

// Lookups through ch's eyes.
char_data *get_char_room_vis(char_data *ch, const char *name);
char_data *get_char_vis(char_data *ch, const char *name);
char_data *get_player_vis(char_data *ch, const char *name);
char_data *get_char_tell(char_data *ch, const char *name);
obj_data *get_obj_in_list_vis(char_data *ch, const char *name, obj_data *list);
obj_data *get_obj_vis(char_data *ch, const char *name);
obj_data *get_object_in_equip_vis(char_data *ch, const char *arg, obj_data *equipment[], int *j);

constexpr int SEEK_CHAR_ROOM = 1;
constexpr int SEEK_CHAR_WORLD = 2;
constexpr int SEEK_OBJ_INV = 4;
constexpr int SEEK_OBJ_ROOM = 8;
constexpr int SEEK_OBJ_WORLD = 16;
constexpr int SEEK_OBJ_EQUIP = 32;

int generic_find(const char *arg, int bitvector, char_data *ch, char_data **tar_ch,
                 obj_data **tar_obj);

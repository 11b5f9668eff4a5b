// King Welmar's castle: its own binder, the routines its household shares, and the
// procedures of the king, his guards and his staff.
#pragma once

#include <string>

#include "world/structs.h"

// Binds the castle procedures; called by the mobile binder before its own table.
void assign_kings_castle();

bool member_of_staff(const char_data *ch);
bool member_of_royal_guard(const char_data *ch);
char_data *find_npc_by_name(char_data *ch, const char *name, int length);
char_data *find_guard(char_data *ch);
char_data *get_victim(char_data *ch);
bool banzaii(char_data *ch);
bool block_way(char_data *ch, int cmd, const char *arg, int room_vnum, int dir);
bool is_trash(const obj_data *obj);
void fry_victim(char_data *ch);

int king_welmar(char_data *ch, int cmd, const char *arg);
int training_master(char_data *ch, int cmd, const char *arg);
int tom(char_data *ch, int cmd, const char *arg);
int tim(char_data *ch, int cmd, const char *arg);
int James(char_data *ch, int cmd, const char *arg);
int cleaning(char_data *ch, int cmd, const char *arg);
int CastleGuard(char_data *ch, int cmd, const char *arg);
int DicknDavid(char_data *ch, int cmd, const char *arg);
int peter(char_data *ch, int cmd, const char *arg);
int jerry(char_data *ch, int cmd, const char *arg);

// The king's walk, one for the whole process.
struct king_walk_state {
    bool move = false;
    std::string path;
    size_t index = 0;
};
extern king_walk_state king_walk;

// A king leaving the world takes his walk with him.
void castle_char_extracted(const char_data *ch);

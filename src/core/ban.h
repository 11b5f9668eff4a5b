// Site bans (misc/badsites, the ban and unban commands) and the words no new
// character name may contain (misc/xnames).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "world/structs.h"

constexpr int BANNED_SITE_LENGTH = 50;
constexpr int BAN_NAME_LENGTH = 15;
constexpr int INVALID_WORD_LENGTH = 14;

// Ban kinds, indexes into ban_types.
constexpr int BAN_NOT = 0, BAN_NEW = 1, BAN_SELECT = 2, BAN_ALL = 3;

struct ban_list_element {
    char site[BANNED_SITE_LENGTH + 1] = {};
    int32_t type = 0;
    int32_t date = 0;
    char name[BAN_NAME_LENGTH + 1] = {};
    ban_list_element *next = nullptr;
};

extern ban_list_element *ban_list;
extern std::vector<std::string> invalid_list; // one slot per word, at most 14 characters
extern int num_invalid;

void load_banned();
// Highest ban kind whose site occurs in the host; lower-cases the host in place.
int isbanned(char *hostname);
void write_ban_list();
// Writes every ban behind `node`, then `node` itself: the file holds the list tail first.
void _write_one_node(FILE *fp, const ban_list_element *node);
// Empties the list (boot reload and tests).
void free_ban_list();

void do_ban(char_data *ch, const char *argument, int cmd, int subcmd);
void do_unban(char_data *ch, const char *argument, int cmd, int subcmd);

int Valid_Name(const char *newname);
void Read_Invalid_List();

// The login: every line of a connection that is not playing, from the name
// prompt through character creation and the main menu into the game.
#pragma once

#include <string>

#include "world/structs.h"

extern const char *const MENU;
extern const char *const WELC_MESSG;

// Contact address named to a player whose character a god has deleted.
extern std::string admin_contact;

constexpr int MAX_NAME_LENGTH = 15;
constexpr int MAX_PWD_LENGTH = 10;
constexpr int MIN_PWD_LENGTH = 3;
constexpr int NEWBIE_ROOM_BELOW = 4; // levels below this start in the newbie room

void nanny(descriptor_data *d, const char *arg);

// Skips leading blanks and copies the name: 0 when it is non-empty and only
// letters, 1 when it is empty, holds anything else or reaches a 17th character.
int _parse_name(const char *arg, std::string &name);

// The whole name test of the login (letters, 2 to 15 of them, no fill word, not
// "all", "self" or "room"); the invalid-word list is tested separately.
bool legal_name(const std::string &name);

// The room a character enters the game in, by level and flags; an immortal with
// INVST also gets its invisibility level set.
int entry_room(char_data *ch);

// Combat messages: the weapon texts graded by damage and the message sets of every
// other attack type, read from misc/messages at boot.
#pragma once

#include <string>

#include "world/structs.h"

struct msg_type {
    std::string attacker_msg;
    std::string victim_msg;
    std::string room_msg;
};

struct message_type {
    msg_type die_msg;
    msg_type miss_msg;
    msg_type hit_msg;
    msg_type sanctuary_msg; // never filled
    msg_type god_msg;
    message_type *next = nullptr;
};

struct message_list {
    int a_type = 0; // 0: free row
    int number_of_attacks = 0;
    message_type *msg = nullptr; // sets in reverse file order
};

constexpr int MAX_MESSAGES = 84;
extern message_list fight_messages[MAX_MESSAGES];

struct attack_hit_type {
    const char *singular;
    const char *plural;
};
constexpr int TYPE_HIT = 100;
constexpr int TYPE_POUND = 101;
constexpr int TYPE_PIERCE = 102;
constexpr int TYPE_SLASH = 103;
constexpr int TYPE_BLAST = 104;
constexpr int TYPE_WHIP = 105;
constexpr int TYPE_STAB = 106;
constexpr int TYPE_CLAW = 107;
constexpr int TYPE_BITE = 108;
constexpr int TYPE_STING = 109;
constexpr int TYPE_CRUSH = 110;
extern const attack_hit_type attack_hit_text[11]; // attack types 100-110

// Reads misc/messages (relative to the data directory); a missing file ends the boot.
void load_messages();
// Reads the records from an open file; `filename` names it in error lines.
void load_messages_from(FILE *fl, const char *filename);
// Frees every row (tests and reboots).
void free_messages();
// The message set number n (1-based) of a row, or null.
const message_type *message_set(const message_list &row, int n);

std::string replace_string(const char *str, const char *weapon_singular, const char *weapon_plural,
                           const char *location);
void dam_message(int dam, char_data *ch, char_data *victim, int w_type, int location);

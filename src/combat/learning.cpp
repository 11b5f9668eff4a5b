/*
 * Raises a player's skill percentage by chance after a failed use, reads skill percentages for
 * other code, and works out how many more mobile followers a character may take. The sphere bit
 * picks both the ability that sets the gain and the learn_percent column that caps it.
 */
#include "combat/learning.h"

#include "core/comm.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "world/constants.h"

// Columns: defensive, offensive, healing, transport, utility, warrior, thief, wild
// magic, five unused, remort, quest, unused.
const int learn_percent[6][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 97, 97, 0},
    {85, 85, 85, 85, 85, 85, 85, 85, 0, 0, 0, 0, 0, 97, 97, 0},
    {78, 93, 70, 85, 85, 97, 85, 85, 0, 0, 0, 0, 0, 97, 97, 0},
    {93, 78, 97, 85, 85, 70, 85, 85, 0, 0, 0, 0, 0, 97, 97, 0},
    {85, 85, 85, 78, 93, 85, 70, 97, 0, 0, 0, 0, 0, 97, 97, 0},
    {85, 85, 85, 93, 78, 85, 97, 70, 0, 0, 0, 0, 0, 97, 97, 0},
};

void learn_from_mistake(char_data *ch, int skillnum, int sphere) {
    if (IS_NPC(ch) || skillnum < 0 || skillnum >= int(ch->skills.size())) return;
    // A skill still at 0 cannot be gained this way; a known one goes on only when the roll is 30
    // or less.
    if (ch->skills[skillnum] <= 0 || number(1, 100) > 30) return;
    int gain;
    switch (sphere) {
    case SPHERE_DEFMAGIC:
    case SPHERE_OFFMAGIC:
    case SPHERE_WILD_MAGIC:
        gain = ch->tmpabilities.intel;
        break;
    case SPHERE_HEALING:
    case SPHERE_UTILITY:
        gain = ch->tmpabilities.wis;
        break;
    case SPHERE_TRANSPORT:
        gain = ch->tmpabilities.con;
        break;
    case SPHERE_WARRIOR:
        gain = ch->tmpabilities.str;
        break;
    case SPHERE_THIEF:
        gain = ch->tmpabilities.dex;
        break;
    default:
        return;
    }
    const int race = ch->player.race;
    const int col = bit_to_index(sphere);
    if (race < 0 || race >= 6 || col < 0 || col >= 16) return;
    const int cap = learn_percent[race][col];
    // The cap limits the gain but never lowers a skill already at or above it. With a cap of 85, a
    // skill of 80 and a gain of 18, the sum 98 is cut to 85.
    if (ch->skills[skillnum] < cap) {
        send_to_char("You learn from your mistake.\n\r", ch);
        ch->skills[skillnum] = ubyte(MIN(cap, ch->skills[skillnum] + gain));
    }
}

int max_follow(char_data *ch) {
    // A mobile with nr of 0 or more starts from 29, anyone else from 3. A player with four counted
    // followers comes to 3 - 4 = -1, which is returned as 0.
    int room = (IS_NPC(ch) && ch->nr >= 0) ? 29 : 3;
    for (follow_type *f = ch->followers; f; f = f->next)
        if (IS_NPC(f->follower) && f->follower->nr >= 0) --room;
    return MAX(room, 0);
}

int skill_of(const char_data *ch, int skill) {
    if (IS_NPC(ch) || skill < 0 || skill >= int(ch->skills.size())) return 0;
    return ch->skills[size_t(skill)];
}

int skill_use_percent(const char_data *ch, int skill) {
    return ch->skills.empty() ? 80 : learned(ch, skill);
}

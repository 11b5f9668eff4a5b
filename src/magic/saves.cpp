// Saving throws and the affect countdown of the tick.
#include "magic/saves.h"

#include "builds/rules.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/db.h"
#include "world/handler.h"

// Base saves of players by save type and level 0-30; above 30 a player always saves.
// clang-format off
const sbyte saving_throws[5][31] = {
    {16, 14, 14, 14, 14, 14, 13, 13, 13, 13, 13, 11, 11, 11, 11, 11, 10, 10, 10, 10, 10, 8, 8, 8, 8, 8, 6, 6, 6, 6, 6},
    {13, 11, 11, 11, 11, 11, 9, 9, 9, 9, 9, 7, 7, 7, 7, 7, 5, 5, 5, 5, 5, 3, 3, 3, 3, 3, 1, 1, 1, 1, 1},
    {15, 13, 13, 13, 13, 13, 11, 11, 11, 11, 11, 9, 9, 9, 9, 9, 7, 7, 7, 7, 7, 5, 5, 5, 5, 5, 3, 3, 3, 3, 3},
    {17, 15, 15, 15, 15, 15, 13, 13, 13, 13, 13, 11, 11, 11, 11, 11, 9, 9, 9, 9, 9, 7, 7, 7, 7, 7, 5, 5, 5, 5, 5},
    {14, 12, 12, 12, 12, 12, 10, 10, 10, 10, 10, 8, 8, 8, 8, 8, 6, 6, 6, 6, 6, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2},
};

// What a character is told when an affect of that number runs out; "" says nothing.
const char *const spell_wear_off_msg[NUM_WEAR_OFF_MSGS] = {
    "", // 0
    "You feel less protected.", // 1
    "You feel time and space stabilize around you.", // 2
    "You feel less righteous.", // 3
    "You feel a cloak of blindness disolve.", // 4
    "!Burning Hands!", // 5
    "!Call Lightning", // 6
    "You feel more self-confident.", // 7
    "The chill in your bones seems to fade.", // 8
    "!Clone!", // 9
    "!Color Spray!", // 10
    "!Control Weather!", // 11
    "!Create Food!", // 12
    "!Create Water!", // 13
    "!Cure Blind!", // 14
    "!Cure Critic!", // 15
    "!Cure Light!", // 16
    "You feel better.", // 17
    "You sense the red in your vision disappear.", // 18
    "The detect invisible wears off.", // 19
    "The detect magic wears off.", // 20
    "The detect poison wears off.", // 21
    "!Dispel Evil!", // 22
    "!Earthquake!", // 23
    "!Enchant Weapon!", // 24
    "!Energy Drain!", // 25
    "!Fireball!", // 26
    "!Harm!", // 27
    "!Heal!", // 28
    "You feel yourself exposed.", // 29
    "!Lightning Bolt!", // 30
    "!Locate object!", // 31
    "!Magic Missile!", // 32
    "You feel less sick.", // 33
    "You feel less protected.", // 34
    "!Remove Curse!", // 35
    "The white aura around your body fades.", // 36
    "!Shocking Grasp!", // 37
    "You feel less tired.", // 38
    "You feel weaker.", // 39
    "!Summon!", // 40
    "!Ventriloquate!", // 41
    "!Word of Recall!", // 42
    "!Remove Poison!", // 43
    "You feel less aware of your suroundings.", // 44
    "", // 45
    "!Hide!", // 46
    "!Steal!", // 47
    "!Backstab!", // 48
    "!Pick Lock!", // 49
    "!Kick!", // 50
    "!Bash!", // 51
    "!Rescue!", // 52
    "!Identify!", // 53
    "You no longer sense heat trails in your vision.", // 54
    "!Fear!", // 55
    "!Fire Breath!", // 56
    "!Gas Breath!", // 57
    "!Frost Breath!", // 58
    "!Acid Breath!", // 59
    "!Lightning Breath!", // 60
    "You feel less aided.", // 61
    "You feel less inspired.", // 62
    "!Succor!", // 63
    "!Dispel Sanctuary!", // 64
    "You are now moving less rapidly.", // 65
    "You begin moving at normal speed!", // 66
    "!Pword Kill!", // 67
    "!Pword Stun!", // 68
    "!Pword Blind!", // 69
    "!Flamestrike!", // 70
    "!Holy Word!", // 71
    "!Unholy Word!", // 72
    "!Meteor Swarm!", // 73
    "!Incendiary Cloud!", // 74
    "You feel exposed.", // 75
    "You feel less protected.", // 76
    "You feel less righteous.", // 77
    "!Prismatic Spray!", // 78
    "!Dispel Magic!", // 79
    "You slowly float back down to the ground.", // 80
    "", // 81
    "!Calm!", // 82
    "The images around you fade and disappear.", // 83
    "!Continual Darkness!", // 84
    "!Continual Light!", // 85
    "Your image coalesces.", // 86
    "!Animate Dead!", // 87
    "The glowing red aura around your body fades.", // 88
    "!Disjunction!", // 89
    "You don't seem to be healing quite as rapidly now.", // 90
    "The forces of light don't seem to be protecting you now.", // 91
    "The forces of darkness don't seem to be protecting you now.", // 92
    "", // 93
    "!Skill Meditate!", // 94
    "Your magical shield fades and disappears.", // 95
    "You don't feel so weak anymore!", // 96
    "You are no longer able to breathe water...", // 97
    "You feel that you can move again!", // 98
    "The highlighting aura around your body fades.", // 99
    "", // 100
    "", // 101
    "", // 102
    "", // 103
    "", // 104
    "", // 105
    "", // 106
    "", // 107
    "", // 108
    "", // 109
    "", // 110
    "!Mana!", // 111
    "!Second Wind!", // 112
    "!Remove Paralysis!", // 113
    "You slowly float back down to the ground.", // 114
    "!Know Alignment!", // 115
    "!Faerie Fog!", // 116
    "!Chain Lightning!", // 117
    "!Commune!", // 118
    "!Circle!", // 119
    "!Punch!", // 120
    "!Pummel!", // 121
    "!Grapple!", // 122
    "!Hurl!", // 123
    "!Stun Touch!", // 124
    "!Eagle Claw!", // 125
    "!Iron Fist!", // 126
    "!Block!", // 127
    "!Berserk!", // 128
    "!Pain Touch!", // 129
    "!Quick Draw!", // 130
    "", // 131
    "!Scry!", // 132
    "!Farsee!", // 133
    "You are no longer a HE-Person!", // 134
    "!Read Magic!", // 135
    "!Wands!", // 136
    "You become one again.", // 137
    "!Restoration!", // 138
    "You no longer shimmer.", // 139
    "You return to normal.", // 140
    "You can speak again!", // 141
    "Your spell shield goes away.", // 142
    "You're aware of your surroundings again.", // 143
    "!Conjure!", // 144
    "", // 145
    "", // 146
    "Your wild shield goes away", // 147
    "", // 148
    "You no longer feel wildly inspired", // 149
    "", // 150
    "The sparkles drop from around your body and disappear", // 151
    "", // 152
    "", // 153
    "", // 154
    "", // 155
    "", // 156
    "", // 157
    "", // 158
    "", // 159
    "", // 160
    "", // 161
    "", // 162
    "", // 163
    "", // 164
    "", // 165
    "", // 166
    "", // 167
    "", // 168
    "", // 169
    "", // 170
    "", // 171
    "", // 172
    "", // 173
    "", // 174
    "", // 175
    "", // 176
    "", // 177
    "", // 178
    "", // 179
    "", // 180
    "", // 181
    "", // 182
    "", // 183
    "", // 184
    "", // 185
    "", // 186
    "", // 187
    "", // 188
    "", // 189
    "", // 190
    "", // 191
    "", // 192
    "", // 193
    "", // 194
    "", // 195
    "You revert to your normal form!", // 196
    "The forces of darkness don't seem to be protecting you now.", // 197
    "You feel your unnatural power dissipate.", // 198
    "", // 199
    "", // 200
    "", // 201
    "The glowing blue aura around your body fades.", // 202
    "The glowing brown aura around your body fades.", // 203
    "The glowing translucent aura around your body fades.", // 204
    "The glowing yellow aura around your body fades.", // 205
    "The glowing green aura around your body fades.", // 206
    "Your ability to sense good fades away.", // 207
    "", // 208
    "", // 209
    "The chromium bands of light surrounding you flicker and fade away.", // 210
    "", // 211
    "", // 212
    "", // 213
    "The affects of the channelling have worn off.", // 214
    "The time distortion around you fades and you return to normal time.", // 215
    "", // 216
    "The poisonous red dust surrounding you blows away.", // 217
    "Your clarity of vision fades.", // 218
    "", // 219
    "", // 220
    "You feel the forces of magic that were protecting you depart.", // 221
    "", // 222
    "You feel your resistance to cold from your surroundings disappate.", // 223
    "You feel your resistance to pressure from your surroundings disappate.", // 224
    "You feel your resistance to acid from your surroundings disappate.", // 225
    "You feel your resistance to heat from your surroundings disappate.", // 226
    "", // 227
    "", // 228
    "Your magical haven wavers and disappears.", // 229
    "You feel less dextrous.", // 230
    "You lose your youthfulness.", // 231
    "Your mind is once again stressed out about killing those damn mobs!", // 232
    "", // 233
    "You are no longer as powerful magically.", // 234
    "You are no longer regenerating mana at an accelerated rate.", // 235
};
// clang-format on

int saves_spell(const char_data *ch, int save_type) {
    // A missing character or a save type outside the five rows counts as a failed save. The test
    // also keeps save_type from indexing outside apply_saving_throw and saving_throws.
    if (!ch || save_type < 0 || save_type > 4) return 0;
    // The target number starts from the character's own modifier. The roll below has to beat it,
    // so a lower number is better and a negative modifier helps. A mobile gets no base from the
    // table: its modifier is the whole target number.
    int s = ch->specials2.apply_saving_throw[save_type];
    if (!IS_NPC(ch)) {
        const int level = GET_LEVEL(ch);
        // This return has to come before the lookup: the table's columns stop at level 30, so
        // level 31 would read past the row.
        if (level > 30) return 1;
        // Negative levels use column 0. Example: a level 10 player saving with type 4 gets 10 from
        // the table, and a modifier of -3 brings the target number to 7.
        s += saving_throws[save_type][MAX(0, level)];
    }
    // The roll runs from 1 to 20 and must be strictly greater. A target number of 7 is beaten by 8
    // to 20, thirteen chances in twenty. Because of the floor of 1, a roll of 1 fails however good
    // the modifier is, and a target number of 20 or more cannot be beaten.
    return number(1, 20) > MAX(1, s);
}

// Tries three sources in turn: the range limits, the build's patch list, then the shared table.
// affect_update dereferences the result at once, so a patch has to carry a real string, an empty
// one if it is to say nothing.
const char *wear_off_text(int type) {
    // Number 0 and numbers past the build's own top are silent even when a patch names them,
    // because this test runs before the patch list is read.
    if (type <= 0 || type >= NUM_WEAR_OFF_MSGS || type > rules().wear_off_top) return "";
    // The list may be null and ends at the entry whose number is 0. The first matching patch wins.
    for (const wear_off_patch *p = rules().wear_off_patches; p && p->number; ++p)
        if (p->number == type) return p->text;
    // The range test above keeps this index inside the table.
    return spell_wear_off_msg[type];
}

// Runs one tick over the affects of the characters in the list. A duration above 0 drops by one,
// -1 stays for good, and 0 or another negative value ends the affect. Countdown and removal happen
// on different calls: a duration of 2 goes to 1, then to 0, and the affect is removed on the third
// call.
void affect_update() {
    for (char_data *i = character_list, *next_ch; i; i = next_ch) {
        next_ch = i->next;
        // An extracted character can still be on the list. Its affects neither count down nor
        // print anything.
        if (i->extracted) continue;
        for (affected_type *af = i->affected, *next_af; af; af = next_af) {
            // The link is saved first because affect_remove below takes af out of this list, and
            // af must not be read after that.
            next_af = af->next;
            if (af->duration > 0) {
                // A record that reaches 0 here stays in force until the next call.
                af->duration--;
                continue;
            }
            // Without this test a permanent affect would fall through to the removal below, since
            // -1 is not above 0.
            if (af->duration == -1) continue;
            // One text for a run of records of the same spell, when its last one goes.
            if (*wear_off_text(af->type) &&
                (!next_af || next_af->type != af->type || next_af->duration > 0)) {
                // Only the next record is compared, so a run means neighbours in the list. With
                // two neighbours of one spell both at 0, the first stays silent and the second
                // prints. If the neighbour still has time left, the text is printed now, for this
                // record.
                send_to_char(wear_off_text(af->type), i);
                send_to_char("\n\r", i);
            }
            // Removal comes after the message because the message needs af->type.
            affect_remove(i, af);
        }
    }
}

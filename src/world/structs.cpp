// Life cycle of the character and object records.
#include <cstring>
#include <ctime>
#include <new>

#include "mobiles/mobact.h"
#include "core/alias.h"
#include "core/comm.h"
#include "core/nanny.h"
#include "mobiles/mobact.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"

namespace {
constexpr sbyte POS_STANDING_VALUE = 8;

// True when the string object itself lies within the size bytes of the record, the end excluded.
// It compares integer addresses because ordering pointers into unrelated objects is unspecified.
// Strings held in a vector live elsewhere on the heap and are not found this way.
bool inside(const std::string *p, const void *rec, size_t size) {
    auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(rec);
    return a >= b && a < b + size;
}

// Compares addresses, not text: two descriptions with equal wording are still different targets.
bool in_ex_descs(const std::string *p, const std::vector<extra_descr_data> &ex) {
    for (const extra_descr_data &e : ex)
        if (p == &e.keyword || p == &e.description) return true;
    return false;
}

// A connection still writing into a record that is about to go stops writing,
// the way the editor itself finishes, so its target never dangles.
template <class Pred> void stop_editing_into(Pred points_into) {
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        if (!d->str || !points_into(d->str)) continue;
        d->str = nullptr;
        d->max_str = 0;
        d->str_one_line = false;
        // The description editor runs outside the game, so its user gets the menu back instead of
        // staying in a state with nothing to write to.
        if (d->connected == CON_EXDSCR) {
            write_to_q(MENU, d->output);
            d->connected = CON_SLCT;
        }
        char_data *w = d->character;
        // This tests the state as it stands after the branch above, so PLR_WRITING is taken only
        // from players in the game.
        if (d->connected == CON_PLAYING && w && !IS_NPC(w)) REMOVE_BIT(w->specials2.act, PLR_WRITING);
    }
}
} // namespace

// Overwrites the whole record with defaults and frees nothing, so whatever its pointers own must
// be released beforehand.
void clear_char(char_data *ch) {
    *ch = char_data();
    ch->in_room = NOWHERE;
    ch->specials.was_in_room = NOWHERE;
    ch->specials.position = POS_STANDING_VALUE;
    ch->specials.default_pos = POS_STANDING_VALUE;
    ch->points.ac_body = ch->points.ac_head = ch->points.ac_arms = ch->points.ac_legs = 100;
    if (ch->points.max_mana < 100) ch->points.max_mana = 100;
    ch->specials.ignore_idnum = -1;
    // The record was just zeroed and the copy stops one byte short, so the last byte stays as the
    // terminator.
    strncpy(ch->specials2.poofIn, "appears with an ear splitting bang.",
            sizeof(ch->specials2.poofIn) - 1);
    strncpy(ch->specials2.poofOut, "vanishes with an ear splitting bang.",
            sizeof(ch->specials2.poofOut) - 1);
}

// Drops the links without unlinking or freeing anything, so it suits only a record that nothing in
// the world points to yet. Name, abilities, skills and affects are kept.
void reset_char(char_data *ch) {
    for (obj_data *&eq : ch->equipment)
        eq = nullptr;
    ch->followers = nullptr;
    ch->master = nullptr;
    ch->carrying = nullptr;
    ch->next = nullptr;
    ch->next_in_room = nullptr;
    ch->specials.fighting = nullptr;
    ch->specials.position = POS_STANDING_VALUE;
    ch->specials.default_pos = POS_STANDING_VALUE;
    ch->specials.carry_weight = 0;
    ch->specials.carry_items = 0;
    // Points of zero or less become 1, so a character saved at -3 hit points starts again with 1;
    // positive values stay.
    if (ch->points.hit <= 0) ch->points.hit = 1;
    if (ch->points.move <= 0) ch->points.move = 1;
    if (ch->points.mana <= 0) ch->points.mana = 1;
}

// Expects the level and max_hit to be set already, since the skill table and the hit points are
// derived from them.
void init_char(char_data *ch) {
    set_title(ch);
    ch->player.short_descr.clear();
    ch->player.long_descr.clear();
    ch->player.description.clear();

    int32_t now = int32_t(time(nullptr));
    ch->player.time.birth = now;
    ch->player.time.logon = now;
    ch->player.time.played = 0;

    ch->tmpabilities.str = 9;
    ch->tmpabilities.intel = 9;
    ch->tmpabilities.wis = 9;
    ch->tmpabilities.dex = 9;
    ch->tmpabilities.con = 9;

    ch->points.max_mana = 0;
    ch->points.mana = 0;
    ch->points.hit = ch->points.max_hit;
    ch->points.max_move = 50;
    ch->points.move = 50;
    ch->points.ac_body = ch->points.ac_head = ch->points.ac_arms = ch->points.ac_legs = 100;

    ch->specials2.idnum = next_idnum();

    // A table that is already there keeps its size, and the loop below overwrites its entries
    // either way.
    if (ch->skills.empty()) {
        try {
            ch->skills.assign(MAX_SKILLS, 0);
        } catch (const std::bad_alloc &) {
            malloc_failure();
        }
    }
    // Level 36 and up starts with every skill at 100; level 35 and below starts at 0.
    ubyte learned = GET_LEVEL(ch) > 35 ? 100 : 0;
    for (ubyte &s : ch->skills)
        s = learned;

    for (int32_t &w : ch->specials.aff_bits)
        w = 0;
    for (sh_int &s : ch->specials2.apply_saving_throw)
        s = 0;
}

void clear_object(obj_data *obj) {
    *obj = obj_data();
    obj->item_number = NOTHING;
    obj->in_room = NOWHERE;
}

// Texts are the record's own copies, so only the lists hanging off it need work.
void free_char(char_data *ch) {
    if (!ch) return;
    stop_editing_into([ch](const std::string *p) { return inside(p, ch, sizeof *ch); });
    if (!ch->skills.empty()) {
        if (IS_NPC(ch)) log("SYSERR: Mob had skills array allocated!");
        ch->skills.clear();
    }
    // Takes the head each time, so the loop ends only because affect_remove unlinks what it is
    // given.
    while (ch->affected)
        affect_remove(ch, ch->affected);
    if (IS_NPC(ch)) clearMemory(ch);
    // Objects never outlive the record that holds them: a player sent back to the
    // menu with belongings would otherwise leave them on object_list pointing here.
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) extract_obj(unequip_char(ch, i));
    while (ch->carrying)
        extract_obj(ch->carrying);
    Free_Aliases(ch);
    Free_Actions(ch);
    delete ch;
}

void stop_editing_extra_descs(const std::vector<extra_descr_data> &ex) {
    stop_editing_into([&ex](const std::string *p) { return in_ex_descs(p, ex); });
}

// Ends edits into the object's own strings and its extra descriptions, then deletes it. It unlinks
// nothing, so the object must already be off every list and its contents dealt with.
void free_obj(obj_data *obj) {
    if (!obj) return;
    stop_editing_into([obj](const std::string *p) {
        return inside(p, obj, sizeof *obj) || in_ex_descs(p, obj->ex_description);
    });
    delete obj;
}

/*
 * Loads the quests from a file and rewards a player who wears the right key object in the right
 * room. load_quest appends one row per record to quest_table, and do_complete only reads that
 * table, so loading has to come first. Completion checks the room, the level and the key in that
 * order, then pays, destroys the key and clears the quest flags in the room.
 */
#include "commands/quests.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"

std::vector<quest_data> quest_table;

void load_quest(FILE *fl, const char *filename) {
    for (;;) {
        int c;
        do
            c = getc(fl);
        while (c != EOF && isspace(c));
        if (c != '#') boot_format_error(sformat("quest file %s: expected '#' line", filename));
        // The upper bound is wide because the closing record has a number of its own. Whether it
        // fits a room vnum is tested only after the "$" check.
        long room =
            fread_number(fl, sformat("quest file %s", filename), "room", SHRT_MIN, LONG_MAX);
        fread_to_eol(fl);
        std::string label = sformat("room #%ld", room);
        const std::string &key = fread_string(fl, label.c_str());
        if (!key.empty() && key[0] == '$') return;
        if (room > SHRT_MAX) boot_format_error(label + ": room vnum does not fit");
        log(sformat("Loading quest room: %ld", room));
        quest_data q;
        q.number = sh_int(room);
        // Text that is not a number becomes 0, and do_complete treats a row with object 0 as no
        // quest.
        long key_vnum = std::strtol(key.c_str(), nullptr, 10);
        if (key_vnum < SHRT_MIN || key_vnum > SHRT_MAX)
            boot_format_error(label + ": key object vnum does not fit");
        q.object_number = sh_int(key_vnum);
        q.msg_comp = fread_string(fl, label.c_str());
        q.msg_fail = fread_string(fl, label.c_str());
        q.exp_gain = int32_t(fread_number(fl, label, "credits", INT32_MIN, INT32_MAX));
        q.min_level = sh_int(fread_number(fl, label, "minimum level", SHRT_MIN, SHRT_MAX));
        q.max_level = sh_int(fread_number(fl, label, "maximum level", SHRT_MIN, SHRT_MAX));
        // This number and the text after it are read only to keep the position in the file;
        // neither is stored.
        fread_number(fl, label, "unused number", LONG_MIN, LONG_MAX);
        fread_to_eol(fl);
        fread_string(fl, label.c_str());
        quest_table.push_back(std::move(q));
    }
}

namespace {

void pay(char_data *to, int credits) {
    gain_exp(to, credits, FALSE);
    send_to_char(sformat("You receive %d credits for completing the quest!\n\r", credits), to);
}

} // namespace

void do_complete(char_data *ch, const char *, int, int) {
    if (ch->in_room == NOWHERE) return;
    const int here = world[ch->in_room].number;
    // Points into quest_table, so the table must not grow while q is in use. If two rows name the
    // same room, the first one counts.
    const quest_data *q = nullptr;
    for (const quest_data &row : quest_table)
        if (row.number == here) {
            q = &row;
            break;
        }
    if (q) {
        if (GET_LEVEL(ch) > q->max_level) {
            send_to_char("I'm sorry, you're too high a rank to complete this quest.\n\r", ch);
            return;
        }
        if (GET_LEVEL(ch) < q->min_level) {
            send_to_char("I'm sorry, you're too low a rank to complete this quest.\n\r", ch);
            return;
        }
    }
    if (!q || q->object_number == 0) {
        send_to_char("Quest? Why do you think you finished a quest?!?\n\r", ch);
        return;
    }
    // If the key object does not exist, the search is skipped and the failure text is sent.
    // Otherwise a worn object with a negative item_number could pass for the key. Only worn
    // objects count, not carried ones.
    const int key_rnum = real_object(q->object_number);
    int slot = -1;
    for (int i = 0; i < MAX_WEAR && slot < 0 && key_rnum >= 0; ++i)
        if (ch->equipment[i] && ch->equipment[i]->item_number == key_rnum) slot = i;
    if (slot < 0) {
        act(q->msg_fail.c_str(), 0, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // One key completes the quest once: a second copy worn stays with its wearer.
    obj_data *key = ch->equipment[slot];
    mudlog(sformat("QPROC: Found Quest key item in (%s's) equipment list.", GET_NAME(ch)), CMP,
           LVL_COIMPL, 1);
    act(q->msg_comp.c_str(), 0, ch, key, nullptr, TO_ROOM);
    act(q->msg_comp.c_str(), 0, ch, key, nullptr, TO_CHAR);
    char_data *receiver = ch;
    // A grouped follower's reward goes by way of the leader. The leader and each grouped follower
    // receive the full sum, not a share: with 500 credits and two followers, three payments of 500
    // are made.
    if (IS_AFFECTED(ch, AFF_GROUP) && ch->master) receiver = ch->master;
    if (q->exp_gain > 0) {
        pay(receiver, q->exp_gain);
        for (char_data *f : followers_of(receiver))
            if (!f->extracted && f->master == receiver && IS_AFFECTED(f, AFF_GROUP))
                pay(f, q->exp_gain);
    }
    act("$n watches as $p shimmers and disappears...", 0, ch, key, nullptr, TO_ROOM);
    act("$p shimmers briefly and disappears!", 0, ch, key, nullptr, TO_CHAR);
    // The key is destroyed only after the last message that names it, and is taken out of its slot
    // first so that the slot does not keep a dead pointer.
    extract_obj(unequip_char(ch, slot));
    const int room = ch->in_room;
    for (obj_data *o = world[room].contents; o; o = o->next_content) {
        if (!IS_SET(o->obj_flags.extra_flags, ITEM_QUEST)) continue;
        // Objects on the floor lose the quest flag here, and the loop below calls unflag_all_quest
        // for every character in the room, mobiles included.
        REMOVE_BIT(o->obj_flags.extra_flags, ITEM_QUEST);
        act("$p flashes briefly.\n\r$p looks a little more stable now...", 0, ch, o, nullptr,
            TO_ROOM);
        act("$p flashes briefly.\n\r$p looks a little more stable now...", 0, ch, o, nullptr,
            TO_CHAR);
    }
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && i->in_room == room) unflag_all_quest(i);
}

// Titles, groups and reports.
#include "commands/act.other.h"
#include "combat/fight.h"
#include "combat/learning.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "mobiles/shop.h"
#include "world/boards.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

// Mortals and immortals stay apart, except mobiles and the highest immortals.
bool may_group(const char_data *leader, const char_data *f) {
    // The last two tests look at f alone, so the order of the arguments matters: a player above
    // LVL_GOD may join a mortal's group, yet as leader cannot take in a mortal player.
    bool both_mortal = GET_LEVEL(leader) <= LVL_MAX_MORTAL && GET_LEVEL(f) <= LVL_MAX_MORTAL;
    bool both_immortal = GET_LEVEL(leader) > LVL_MAX_MORTAL && GET_LEVEL(f) > LVL_MAX_MORTAL;
    return both_mortal || both_immortal || IS_NPC(f) || GET_LEVEL(f) > LVL_GOD;
}

// Asked again for each entry of a followers_of loop, because an entry may have been extracted or
// have lost this master by the time its turn comes.
bool still_follows(const char_data *f, const char_data *leader) {
    return !f->extracted && f->master == leader;
}

// The new member f is the actor here, so $n is f and $N is the leader ch. Callers check may_group
// first; the leader's own AFF_GROUP is not touched.
void join_group(char_data *ch, char_data *f) {
    act("$n is now a member of $N's group.", 0, f, nullptr, ch, TO_ROOM);
    act("You are now a member of $N's group.", 0, f, nullptr, ch, TO_CHAR);
    SET_AFFECT(f, AFF_GROUP);
}

// Race is used as an index into race_abbrevs, so mobiles and out-of-range races keep "--". The
// fixed widths line the rows up: 20 of 50 hit points print as " 20/ 50H". No line break is added,
// so that do_group can append its own ending.
std::string group_line(const char_data *k) {
    const char *abbrev = "--";
    if (!IS_NPC(k) && k->player.race >= 0 && k->player.race < NUM_PC_RACES)
        abbrev = race_abbrevs[k->player.race];
    return sformat("     [%3d/%3dH %3d/%3dM %3d/%3dV] [%2d %s] %s", k->points.hit,
                   k->points.max_hit, k->points.mana, k->points.max_mana, k->points.move,
                   k->points.max_move, GET_LEVEL(k), abbrev, GET_NAME(k));
}

} // namespace

void do_title(char_data *ch, const char *argument, int, int) {
    const char *arg = skip_spaces(argument);
    if (IS_NPC(ch)) {
        send_to_char("Your title is fine... go away.\n\r", ch);
        return;
    }
    // Tested before the empty argument, so a player with PLR_NOTITLE cannot go back to the default
    // title either.
    if (PLR_FLAGGED(ch, PLR_NOTITLE)) {
        send_to_char("You can't title yourself -- you shouldn't have abused it!\n\r", ch);
        return;
    }
    if (!*arg) {
        set_title(ch);
        send_to_char("Ok, default title set.\n\r", ch);
        return;
    }
    if (std::strchr(arg, '<') || std::strchr(arg, '>')) {
        send_to_char("Titles can't contain the < or > characters.\n\r", ch);
        return;
    }
    // Counted in bytes after the leading spaces are skipped; exactly 80 still passes.
    if (std::strlen(arg) > 80) {
        send_to_char("Sorry, titles can't be longer than 80 characters.\n\r", ch);
        return;
    }
    ch->player.title = arg;
    send_to_char(sformat("OK, you're now %s %s.\n\r", GET_NAME(ch), ch->player.title.c_str()), ch);
}

// Without a word it lists the group. With one, a character that follows nobody can enrol every
// follower through "all", or name one character, which joins if outside the group and is put out
// if already in it.
void do_group(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        if (!IS_AFFECTED(ch, AFF_GROUP)) {
            send_to_char("But you are not the member of a group!\n\r", ch);
            return;
        }
        std::string buf = "Your group consists of:\n\r";
        // Followers hang on the leader, so the list starts from ch's master, or from ch when it
        // has none. Only direct followers are walked.
        char_data *k = ch->master ? ch->master : ch;
        if (IS_AFFECTED(k, AFF_GROUP)) buf += group_line(k) + " (Head of group)\n\r";
        for (follow_type *f = k->followers; f; f = f->next)
            if (IS_AFFECTED(f->follower, AFF_GROUP)) buf += group_line(f->follower) + "\n\r";
        send_to_char(buf, ch);
        return;
    }
    if (ch->master) {
        act("You can not enroll group members without being head of a group.", 0, ch, nullptr,
            nullptr, TO_CHAR);
        return;
    }
    if (!str_cmp(word.c_str(), "all")) {
        // The leader's flag is set even if no follower ends up joining.
        SET_AFFECT(ch, AFF_GROUP);
        for (char_data *f : followers_of(ch)) {
            // Members are skipped here, so "all" neither announces them twice nor puts them out as
            // naming them would.
            if (!still_follows(f, ch) || IS_AFFECTED(f, AFF_GROUP)) continue;
            // The refusal is sent only for a follower ch can see, so the message does not give
            // away an unseen one.
            if (may_group(ch, f))
                join_group(ch, f);
            else if (is_visible_char(ch, f))
                send_to_char("Group with immortals and mortals?  You wish!\n\r", ch);
        }
        return;
    }
    char_data *vict = get_char_room_vis(ch, word.c_str());
    if (!vict) {
        send_to_char("No one here by that name.\n\r", ch);
        return;
    }
    // Naming oneself is allowed and toggles the leader's own flag.
    if (vict != ch && vict->master != ch) {
        act("$N must follow you to enter your group.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (IS_AFFECTED(vict, AFF_GROUP)) {
        act("$n has been kicked out of $N's group!", 0, vict, nullptr, ch, TO_ROOM);
        act("You are no longer a member of $N's group!", 0, vict, nullptr, ch, TO_CHAR);
        // Only the flag goes; vict keeps following ch, unlike in do_ungroup, which also calls
        // stop_follower.
        REMOVE_AFFECT(vict, AFF_GROUP);
        return;
    }
    if (may_group(ch, vict)) {
        join_group(ch, vict);
        return;
    }
    send_to_char("Immortals can't be grouped...\n\r", ch);
    if (vict != ch)
        send_to_char(sformat("%s just tried to group you.  Dream on!\n\r", GET_NAME(ch)), vict);
}

// With a name it dismisses one follower, without one it breaks up the whole group. Both ways also
// end the following.
void do_ungroup(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (!word.empty()) {
        char_data *vict = get_char_room_vis(ch, word.c_str());
        if (!vict) {
            send_to_char("There is no such person!\n\r", ch);
            return;
        }
        if (vict->master != ch) {
            send_to_char("That person does not follow you!\n\r", ch);
            return;
        }
        REMOVE_AFFECT(vict, AFF_GROUP);
        act("You remove $N from the group.", 0, ch, nullptr, vict, TO_CHAR);
        act("$n removes $N from the group!", 0, ch, nullptr, vict, TO_ROOM);
        stop_follower(vict);
        return;
    }
    if (ch->master || !IS_AFFECTED(ch, AFF_GROUP)) {
        send_to_char("But you lead no group!\n\r", ch);
        return;
    }
    REMOVE_AFFECT(ch, AFF_GROUP);
    // Followers without AFF_GROUP are passed over and go on following. The flag and the message
    // come before stop_follower, while f is still tied to ch.
    for (char_data *f : followers_of(ch)) {
        if (!still_follows(f, ch) || !IS_AFFECTED(f, AFF_GROUP)) continue;
        REMOVE_AFFECT(f, AFF_GROUP);
        send_to_char(sformat("%s has disbanded the group.\n\r", GET_NAME(ch)), f);
        stop_follower(f);
    }
    send_to_char("You have disbanded the group.\n\r", ch);
}

void do_report(char_data *ch, const char *, int, int) {
    if (!IS_AFFECTED(ch, AFF_GROUP)) {
        send_to_char("But you are not a member of any group!\n\r", ch);
        return;
    }
    std::string line = sformat("%s reports: %4d/%4dH  %4d/%4dM  %4d/%4dMv\n\r", GET_NAME(ch),
                               ch->points.hit, ch->points.max_hit, ch->points.mana,
                               ch->points.max_mana, ch->points.move, ch->points.max_move);
    // The same walk as in do_group. The leader is not in its own follower list, so it gets the
    // line separately below, and ch gets only the confirmation.
    char_data *k = ch->master ? ch->master : ch;
    for (follow_type *f = k->followers; f; f = f->next)
        if (IS_AFFECTED(f->follower, AFF_GROUP) && f->follower != ch)
            send_to_char(line, f->follower);
    if (k != ch) send_to_char(line, k);
    send_to_char("You report to the group.\n\r", ch);
}

// Followers: who follows whom, with the messages of joining and leaving.
#include <cstdlib>
#include <new>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {
constexpr int SPELL_CHARM = 7;
}

// Climbs from victim through each master in turn and answers 1 when it meets ch, which includes
// victim being ch itself. If A follows B and B follows C, then circle_follow(C, A) visits A, B and
// C and returns 1: C following A would close a loop.
int circle_follow(char_data *ch, char_data *victim) {
    for (char_data *k = victim; k; k = k->master)
        if (k == ch) return 1;
    return 0;
}

void add_follower(char_data *ch, char_data *leader) {
    // A character sits in one follower list at a time, so the old master must be left through
    // stop_follower first.
    if (ch->master) abort();
    if (refuse_extracted("add_follower", ch->extracted || leader->extracted)) return;
    ch->master = leader;
    follow_type *k = new (std::nothrow) follow_type;
    if (!k) malloc_failure();
    k->follower = ch;
    k->next = leader->followers;
    leader->followers = k;

    act("You now follow $N.", 1, ch, nullptr, leader, TO_CHAR);
    if (GET_LEVEL(leader) >= ch->specials.invis_level)
        act("$n starts following you.", 1, ch, nullptr, leader, TO_VICT);
    if (!ch->specials.invis_level) act("$n now follows $N.", 1, ch, nullptr, leader, TO_NOTVICT);
}

void stop_follower(char_data *ch) {
    char_data *master = ch->master;
    if (!master) abort();

    if (IS_AFFECTED(ch, AFF_CHARM)) {
        act("You realize that $N is a jerk!", 0, ch, nullptr, master, TO_CHAR);
        act("$n realizes that $N is a jerk!", 0, ch, nullptr, master, TO_NOTVICT);
        act("$n hates your guts!", 0, ch, nullptr, master, TO_VICT);
        // The charm bit can be set without the spell, so the spell is tested here and the bit
        // itself is cleared at the end in either case.
        if (affected_by_spell(ch, SPELL_CHARM)) affect_from_char(ch, SPELL_CHARM);
    } else {
        act("You stop following $N.", 0, ch, nullptr, master, TO_CHAR);
        if (!ch->specials.invis_level)
            act("$n stops following $N.", 0, ch, nullptr, master, TO_NOTVICT);
        if (GET_LEVEL(master) >= ch->specials.invis_level)
            act("$n stops following you.", 0, ch, nullptr, master, TO_VICT);
    }

    // pp points at the link that leads to the node, so the head of the list and a later node are
    // cut out the same way.
    for (follow_type **pp = &master->followers; *pp; pp = &(*pp)->next)
        if ((*pp)->follower == ch) {
            follow_type *k = *pp;
            *pp = k->next;
            release_follow_node(k); // keeps its `next` for a walk that holds it
            break;
        }
    ch->master = nullptr;
    REMOVE_AFFECT(ch, AFF_GROUP);
    REMOVE_AFFECT(ch, AFF_CHARM);
}

void die_follower(char_data *ch) {
    if (ch->master) stop_follower(ch);
    // stop_follower takes nodes off the list, so the loop walks a snapshot. The master test skips
    // anyone an earlier step has already released, for whom stop_follower would abort.
    for (char_data *f : followers_of(ch))
        if (f->master == ch) stop_follower(f);
}

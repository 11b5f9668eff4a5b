/*
 * Finds a procedure's mobile by walking the room's linked list of people, and moves a fight from a
 * victim to the rescuer by resetting the combat pointers.
 */
#include "mobiles/spec_procs.h"

#include "combat/fight.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/db.h"

char_data *find_mobile_here_with_spec_proc(special_proc proc, int room) {
    if (room < 0 || room > top_of_world) return nullptr;
    for (char_data *i = world[room].people; i; i = i->next_in_room)
        if (IS_NPC(i) && i->nr >= 0 && i->nr < int(mob_index.size()) &&
            mob_index[i->nr].func == proc)
            return i;
    return nullptr;
}

bool do_npc_rescue(char_data *ch_hero, char_data *ch_victim) {
    if (!ch_hero || !ch_victim || ch_hero->in_room < 0) return false;
    char_data *tmp_ch = world[ch_hero->in_room].people;
    while (tmp_ch && tmp_ch->specials.fighting != ch_victim)
        tmp_ch = tmp_ch->next_in_room;
    // The search stops at the first person fighting the victim; no rescue follows when that is the
    // hero.
    if (!tmp_ch || tmp_ch == ch_hero) return false;
    act("You bravely rescue $N.", FALSE, ch_hero, nullptr, ch_victim, TO_CHAR);
    act("You are rescued by $N, your loyal friend!", FALSE, ch_victim, nullptr, ch_hero, TO_CHAR);
    act("$n heroically rescues $N.", FALSE, ch_hero, nullptr, ch_victim, TO_NOTVICT);
    // Both old fights end before the new pair is set; the victim's own target stays as it was.
    if (ch_hero->specials.fighting) stop_fighting(ch_hero);
    if (tmp_ch->specials.fighting) stop_fighting(tmp_ch);
    set_fighting(ch_hero, tmp_ch);
    set_fighting(tmp_ch, ch_hero);
    return true;
}

// Transport spells: word of recall.
#include "magic/transport.h"
#include "combat/fight.h"

#include "commands/act.info.h"
#include "core/comm.h"
#include "core/unbuilt.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"

void spell_word_of_recall(sbyte, char_data *, char_data *victim, obj_data *) {
    if (!victim || IS_NPC(victim)) return;
    const int from = victim->in_room;
    if (from < 0 || from > top_of_world || from >= int(world.size())) return;

    if (IS_SET(world[from].room_flags, ROOM_CRIMEOK | ROOM_GODROOM)) {
        send_to_char("You cannot recall from this room!\n\r", victim);
        return;
    }
    const int to = real_room(RECALL_ROOM_VNUM);
    if (to < 0) {
        send_to_char("You are completely lost.\n\r", victim);
        return;
    }

    if (IS_SET(world[from].room_flags, ROOM_QUEST))
        mudlog(sformat("%s recalled from a Quest zone.", GET_NAME(victim)), CMP, LVL_DEMIGOD, 1);
    delete_all_quest(victim);

    if (char_data *opponent = victim->specials.fighting) {
        send_to_char("The gods hear your plea for mercy...but extract a penalty!\n\r", victim);
        const int level = GET_LEVEL(victim);
        int penalty = (level >= 0 && level < NUM_LEVELS) ? titles[level].exp / 16 : 0;
        if (GET_LEVEL(opponent) > level) penalty /= GET_LEVEL(opponent) - level;
        gain_exp(victim, -penalty, 1);
        // A permanent death inside gain_exp has already ended the fight.
        if (victim->specials.fighting) stop_fighting(victim);
    }

    act("$n prays for transportation.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    act("...$n disappears suddenly!", TRUE, victim, nullptr, nullptr, TO_ROOM);
    char_from_room(victim);
    char_to_room(victim, to);
    act("$n appears in the middle of the room.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    do_look(victim, "", 0, 0);
}

void spell_haste(sbyte level, char_data *ch, char_data *victim, obj_data *) {
    if (!victim || affected_by_spell(victim, SPELL_HASTE)) return;
    affected_type af;
    af.type = SPELL_HASTE;
    af.duration = sh_int(MAX(0, SmallBonus(ch, SPELL_HASTE) + level / 5));
    af.bitvector = AFF_HASTE;
    affect_to_char(victim, &af);
    send_to_char("You feel yourself moving much faster!\n\r", victim);
}

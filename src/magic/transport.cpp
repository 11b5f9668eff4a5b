// Transport spells: recall, haste and fly, teleport, succor and summon, and the two
// spells that raise followers.
#include "magic/transport.h"
#include "builds/rules.h"
#include "combat/fight.h"

#include "commands/act.info.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/limits.h"
#include "combat/learning.h"

namespace {

// Guards the spells that index world by ch->in_room. A null ch counts as not in the world, so
// callers need no separate null test, and the room is held to both top_of_world and the table's
// real size, whichever is smaller.
bool in_world_room(const char_data *ch) {
    return ch && ch->in_room >= 0 && ch->in_room <= top_of_world && ch->in_room < int(world.size());
}

// A body moved away ends its fights: its own and those aimed at it.
void leave_fights(char_data *ch) {
    if (ch->specials.fighting) stop_fighting(ch);
    // The next link is read before stop_fighting runs, since ending k's fight may take k off
    // combat_list and leave its own link useless.
    for (char_data *k = combat_list, *next; k; k = next) {
        next = k->next_fighting;
        if (k->specials.fighting == ch) stop_fighting(k);
    }
}

// The move shared by teleport, succor and summon. Fights end while ch still stands in the old
// room. The room must be a valid table index: callers pass one from random_teleport_room or from a
// character that passed in_world_room.
void move_to(char_data *ch, int room) {
    leave_fights(ch);
    char_from_room(ch);
    char_to_room(ch, room);
}

// Recognises the mobile by its prototype's virtual number. The index is checked against mob_index
// before use, and players stop at the IS_NPC test.
bool is_zombie_master(const char_data *ch) {
    return IS_NPC(ch) && ch->nr >= 0 && size_t(ch->nr) < mob_index.size() &&
           mob_index[size_t(ch->nr)].virtual_nr == ZOMBIE_MASTER_VNUM;
}

// A made follower: charmed for good, worth nothing, carrying nothing, sexless.
void bind_follower(char_data *mob, char_data *ch) {
    mob->player.sex = SEX_NEUTRAL;
    SET_AFFECT(mob, AFF_CHARM);
    mob->points.exp = 0;
    mob->specials.carry_weight = 0;
    mob->specials.carry_items = 0;
    add_follower(mob, ch);
}

} // namespace

// Acts on players only and ignores the caster. The refusals come before the quest and experience
// steps, so a refused recall costs the victim nothing.
void spell_word_of_recall(sbyte, char_data *, char_data *victim, obj_data *) {
    if (!victim || IS_NPC(victim)) return;
    const int from = victim->in_room;
    if (from < 0 || from > top_of_world || from >= int(world.size())) return;

    // Either flag alone is enough to refuse.
    if (IS_SET(world[from].room_flags, ROOM_CRIMEOK | ROOM_GODROOM)) {
        send_to_char("You cannot recall from this room!\n\r", victim);
        return;
    }
    // real_room turns the virtual number into a table index; a negative result means the room is
    // not loaded.
    const int to = real_room(RECALL_ROOM_VNUM);
    if (to < 0) {
        send_to_char("You are completely lost.\n\r", victim);
        return;
    }

    // A quest room is only logged here, not refused.
    if (IS_SET(world[from].room_flags, ROOM_QUEST))
        mudlog(sformat("%s recalled from a Quest zone.", GET_NAME(victim)), CMP, LVL_DEMIGOD, 1);
    // Teleport, succor and summon make the same call for whoever is moved, also before the move.
    delete_all_quest(victim);

    if (char_data *opponent = victim->specials.fighting) {
        send_to_char("The gods hear your plea for mercy...but extract a penalty!\n\r", victim);
        const int level = GET_LEVEL(victim);
        // A level outside the titles table gives no penalty instead of reading past its end.
        int penalty = (level >= 0 && level < NUM_LEVELS) ? titles[level].exp / 16 : 0;
        // A stronger opponent softens the loss by the level gap. With titles exp 25600 the base is
        // 1600; at level 10 against level 14 it becomes 1600 / 4 = 400. The test keeps the divisor
        // at 1 or more, so an equal or weaker opponent leaves the full 1600.
        if (GET_LEVEL(opponent) > level) penalty /= GET_LEVEL(opponent) - level;
        gain_exp(victim, -penalty, 1);
        // A permanent death inside gain_exp has already ended the fight.
        if (victim->specials.fighting) stop_fighting(victim);
    }

    // Both departure lines go to the room the victim stands in, so they must precede
    // char_from_room; the arrival line must follow char_to_room for the same reason.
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
    // Integer division: level 27 with a bonus of 2 gives 5 + 2 = 7. MAX stops a negative bonus
    // from producing a negative duration.
    af.duration = sh_int(MAX(0, SmallBonus(ch, SPELL_HASTE) + level / 5));
    af.bitvector = AFF_HASTE;
    affect_to_char(victim, &af);
    send_to_char("You feel yourself moving much faster!\n\r", victim);
}

// Walks the room in order and charges ch 40 mana for each member hastened, so those listed first
// are served first when mana is short.
void spell_group_haste(int level, char_data *ch, char_data *, obj_data *) {
    if (!in_world_room(ch)) return;
    // Kept in a local so that members are compared with the room where the spell began.
    const int room = ch->in_room;
    for (char_data *p : people_of(room)) {
        if (!char_still_in(p, room)) continue;
        // Tests the affect flag rather than the spell record, so a member hasted by other means is
        // passed over and costs no mana.
        if (!in_group(ch, p) || IS_AFFECTED(p, AFF_HASTE)) continue;
        // Mana only falls during the walk, so the first shortfall ends it. With 100 mana two
        // members are hastened, leaving 60 and then 20.
        if (ch->points.mana <= 39) break;
        send_to_char("You feel yourself moving much faster!\n\r", p);
        ch->points.mana = sh_int(ch->points.mana - 40);
        // The bonus is looked up under the group spell, but the affect is recorded as SPELL_HASTE,
        // the type spell_haste checks before adding its own.
        add_affect(p, SPELL_HASTE, level / 5 + SmallBonus(ch, SPELL_GROUP_HASTE), AFF_HASTE);
    }
}

namespace {

// Shared by the single and group spells. The type only selects the bonus; the affect goes in as
// SPELL_FLY either way. At level 20 with a bonus of 2 the duration is 20 + 6 + 3 = 29.
void fly_one(int level, char_data *ch, char_data *victim, int type) {
    if (victim == ch) {
        send_to_char("Your feet rise up off the ground.\n\r", ch);
    } else {
        act("You feel lighter than air!", TRUE, ch, nullptr, victim, TO_VICT);
        act("$N's feet rise off the ground.", TRUE, ch, nullptr, victim, TO_CHAR);
    }
    // Reaches the onlookers, who got neither of the lines above.
    act("$N's feet rise off the ground.", TRUE, ch, nullptr, victim, TO_NOTVICT);
    add_affect(victim, SPELL_FLY, level + 3 * SmallBonus(ch, type) + 3, AFF_FLY);
}

} // namespace

void spell_fly(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    fly_one(level, ch, victim, SPELL_FLY);
}

// Unlike group haste, this takes no mana per member and does not skip those already flying.
void spell_group_fly(int level, char_data *ch, char_data *, obj_data *) {
    if (!in_world_room(ch)) return;
    const int room = ch->in_room;
    for (char_data *p : people_of(room))
        if (char_still_in(p, room) && in_group(ch, p)) fly_one(level, ch, p, SPELL_GROUP_FLY);
}

// ---------------------------------------------------------------------------
// Teleport, succor and summon

bool teleport_may_land(int room) {
    // The argument is an index into world, not a virtual number.
    if (room < 0 || room >= int(world.size())) return false;
    const room_data &r = world[size_t(room)];
    // One of the three flags is enough to bar a room. The barred range, both ends included, is
    // compared with the room's own number field, not with the index.
    return !IS_SET(r.room_flags, ROOM_PRIVATE | ROOM_GODROOM | ROOM_QUEST) &&
           !(r.number >= 1200 && r.number <= 1299);
}

int random_teleport_room() {
    // The highest index valid under both limits; an empty table gives -1 and ends the search at
    // once.
    const int top = MIN(top_of_world, int(world.size()) - 1);
    if (top < 0) return -1;
    for (int tries = 0; tries < 1000; ++tries) {
        const int r = number(0, top);
        if (teleport_may_land(r)) return r;
    }
    // If 1000 draws all miss, one walk from a random start wraps round the table. With top 4 and
    // start 3 it tries 3, 4, 0, 1, 2. Every room is tested once, so a result of -1 means that none
    // qualifies.
    const int start = number(0, top);
    for (int i = 0; i <= top; ++i) {
        const int r = (start + i) % (top + 1);
        if (teleport_may_land(r)) return r;
    }
    return -1;
}

// One of the three conditions suffices. Callers deal with mobiles first, as these are questions
// about players. Succor does not use this: it looks at the summon preference alone.
bool consents_to_move(const char_data *victim) {
    return pk_allowed || PRF_FLAGGED(victim, PRF_SUMMONABLE) || PLR_FLAGGED(victim, PLR_KILLER);
}

void spell_teleport(int level, char_data *ch, char_data *victim, obj_data *) {
    (void)level;
    if (!ch) return;
    char_data *t = victim ? victim : ch;
    if (!in_world_room(t)) return;
    // This spell leaves the same affect on its target further down, so a second teleport is
    // refused until it goes. Succor and summon honour it too.
    if (IS_AFFECTED(t, AFF_NO_TELEPORT)) {
        send_to_char("The stress in the Space/Time Continuum is too great to cast that!\n", ch);
        return;
    }
    // Consent matters only for another player; the caster and mobiles go straight on.
    if (t != ch && !IS_NPC(t)) {
        // Unconditional and silent here, whereas succor and summon skip frozen players only under
        // a rule.
        if (PLR_FLAGGED(t, PLR_FROZEN)) return;
        if (!consents_to_move(t)) {
            send_to_char(
                sformat("You failed because %s has summon protection on.\n\r", GET_NAME(t)), ch);
            send_to_char(sformat("%s just tried to teleport you away.\n\rType NOSUMMON to allow "
                                 "other players to move you.\n\r",
                                 GET_NAME(ch)),
                         t);
            return;
        }
    }
    // Drawn first: a world with nowhere to land leaves the target as it was.
    const int to = random_teleport_room();
    if (to < 0) {
        send_to_char("The magic finds nowhere to take you, and fades.\n\r", ch);
        return;
    }
    // The duration depends on the caster's bonus alone; the spell's level plays no part.
    add_affect(t, SPELL_TELEPORT, SmallBonus(ch, SPELL_TELEPORT) + 10, AFF_NO_TELEPORT);
    delete_all_quest(t);
    act("$n slowly fades out of existence.", FALSE, t, nullptr, nullptr, TO_ROOM);
    move_to(t, to);
    act("$n slowly fades into existence.", FALSE, t, nullptr, nullptr, TO_ROOM);
    do_look(t, "", CMD_LOOK_FULL, 0);
    // The death trap is the mortal players' own; a mobile just stands there.
    if (IS_SET(world[size_t(to)].room_flags, ROOM_DEATH) && !IS_NPC(t) &&
        GET_LEVEL(t) <= LVL_MAX_MORTAL) {
        // Reachable because teleport_may_land does not exclude death rooms.
        HandleDeathTrap(t);
        do_look(t, "", CMD_LOOK_FULL, 0);
    }
}

namespace {

// The refusals succor and summon share; true when the spell may go on.
bool continuum_allows(char_data *ch, char_data *victim) {
    // Both pointers must be non-null, which the callers ensure through in_world_room. The caster's
    // own state is tested first, and both refusals are told to ch, not to the target.
    if (IS_AFFECTED(ch, AFF_NO_TELEPORT)) {
        send_to_char(
            "The Space/Time Continuum around you is warped too badly to cast that right now!\n",
            ch);
        return false;
    }
    if (IS_AFFECTED(victim, AFF_NO_TELEPORT)) {
        send_to_char("The Space/Time Continuum around your target is warped too badly to cast "
                     "that!\n",
                     ch);
        return false;
    }
    return true;
}

} // namespace

void spell_succor(int, char_data *ch, char_data *victim, obj_data *) {
    if (!in_world_room(ch) || !in_world_room(victim)) return;
    if (!continuum_allows(ch, victim)) return;
    if (rules().transport_skips_frozen && PLR_FLAGGED(victim, PLR_FROZEN)) return;
    if (IS_NPC(victim)) {
        send_to_char("You cannot teleport to a mob.\n\r", ch);
        return;
    }
    if (GET_LEVEL(victim) > GET_LEVEL(ch)) {
        send_to_char("You can only teleport to someone your level or lower.\n\r", ch);
        return;
    }
    // Only the preference counts here; neither player killing nor a killer flag overrides it as in
    // consents_to_move.
    if (!PRF_FLAGGED(victim, PRF_SUMMONABLE)) {
        send_to_char("You failed due to the fact your victim has summon protection turned on.\n\r",
                     ch);
        send_to_char(sformat("%s just tried to Teleport to you but failed because\n\rYou have "
                             "summon protection turned on.\n\r",
                             GET_NAME(ch)),
                     victim);
        return;
    }
    if (IS_SET(world[size_t(victim->in_room)].room_flags, ROOM_GODROOM)) {
        send_to_char("You cannot succor to that room.\n\r", ch);
        return;
    }
    act("$n conjures a magical portal and steps through!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    delete_all_quest(ch);
    // ch is the one who moves, so it is ch whose fights end; the victim's fights with others go
    // on.
    move_to(ch, victim->in_room);
    act("$n steps out of a magical portal!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    act("$n has teleported $mself to you!", FALSE, ch, nullptr, victim, TO_VICT);
    do_look(ch, "", CMD_LOOK_FULL, 0);
}

void spell_summon(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!in_world_room(ch) || !in_world_room(victim)) return;
    if (!continuum_allows(ch, victim)) return;
    if (rules().transport_skips_frozen && PLR_FLAGGED(victim, PLR_FROZEN)) return;
    // Uses the spell's level, not the caster's: level 20 reaches victims up to 23, and nobody
    // above LVL_MAX_MORTAL can be summoned. It precedes the mobile test, so a mobile of too high a
    // level gets this vaguer message.
    if (GET_LEVEL(victim) > MIN(LVL_MAX_MORTAL, level + 3)) {
        send_to_char("You failed.\n\r", ch);
        return;
    }
    if (IS_NPC(victim)) {
        send_to_char("You can not summon mobs, sorry.\n\r", ch);
        return;
    }
    const char *here = world[size_t(ch->in_room)].name.c_str();
    // Built once for the two refusals below that may log it.
    const std::string failed =
        sformat("%s failed summoning %s to %s.", GET_NAME(ch), GET_NAME(victim), here);
    if (!consents_to_move(victim)) {
        send_to_char(sformat("%s just tried to summon you to: %s.\n\r%s failed because you have "
                             "summon protection on.\n\rType NOSUMMON to allow other players to "
                             "summon you.\n\r",
                             GET_NAME(ch), here, ch->player.sex == SEX_MALE ? "He" : "She"),
                     victim);
        send_to_char(
            sformat("You failed because %s has summon protection on.\n\r", GET_NAME(victim)), ch);
        mudlog(failed, BRF, LVL_IMMORT, TRUE);
        return;
    }
    // A god room at either end stops the spell; the rule decides only whether the attempt is
    // logged.
    if (IS_SET(world[size_t(ch->in_room)].room_flags, ROOM_GODROOM) ||
        IS_SET(world[size_t(victim->in_room)].room_flags, ROOM_GODROOM)) {
        send_to_char("You failed.\n\r", ch);
        if (rules().summon_godroom_log) mudlog(failed, BRF, LVL_IMMORT, TRUE);
        return;
    }
    delete_all_quest(victim);
    act("$n disappears suddenly.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    move_to(victim, ch->in_room);
    act("$n arrives suddenly.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    act("$n has summoned you!", FALSE, ch, nullptr, victim, TO_VICT);
    do_look(victim, "", CMD_LOOK_FULL, 0);
}

// ---------------------------------------------------------------------------
// Followers made by magic

void spell_animate_dead(int level, char_data *ch, char_data *, obj_data *corpse) {
    if (!in_world_room(ch)) return;
    // In a container a nonzero value[3] is what marks a corpse; a null object fails the first
    // test.
    const bool is_corpse =
        corpse && corpse->obj_flags.type_flag == ITEM_CONTAINER && corpse->obj_flags.value[3];
    // The builds make the same two tests in opposite orders.
    if (rules().animate_corpse_first && !is_corpse) {
        send_to_char("The magic fails abruptly!\n\r", ch);
        return;
    }
    // With the rule off this comes before the corpse test, so a caster with neither room for
    // followers nor a corpse hears about the followers.
    if (max_follow(ch) == 0) {
        send_to_char("You cannot have any more followers!\n\r", ch);
        return;
    }
    // Only reached with a bad object when the rule is off.
    if (!is_corpse) {
        send_to_char("The magic fails abruptly!\n\r", ch);
        return;
    }
    const int proto = real_mobile(ANIMATED_CORPSE_VNUM);
    char_data *mob = proto < 0 ? nullptr : read_mobile(proto, REAL);
    // Nothing has been done to the corpse yet, so it survives this failure.
    if (!mob) {
        send_to_char("The corpse stirs, but nothing rises from it.\n\r", ch);
        return;
    }
    char_to_room(mob, ch->in_room);
    // A copy, so the capital letter leaves the corpse's own description alone.
    std::string remains = corpse->short_description;
    // The cast matters because toupper is undefined for negative char values.
    if (!remains.empty()) remains[0] = char(toupper(static_cast<unsigned char>(remains[0])));
    if (is_zombie_master(ch)) {
        act("With mystical power, $n animates a corpse.", TRUE, ch, nullptr, mob, TO_ROOM);
        act("$N slowly rises from the ground.", FALSE, ch, nullptr, mob, TO_ROOM);
        // The inner roll gives 20 to 40 dice of eight sides, so the total is 20 to 320 and the hit
        // points 100 to 1600.
        mob->points.max_hit = sh_int(5 * dice(dice(20, 2), 8));
        mob->points.hitroll = 20;
        mob->points.damroll = 25;
        mob->specials.damnodice = sbyte(dice(1, 8));
        mob->specials.damsizedice = sbyte(dice(1, 4) + 1);
        mob->player.long_descr =
            sformat("%s is here, awaiting its masters command.\n\r", remains.c_str());
    } else {
        act("With mystic power, $n animates a corpse.", TRUE, ch, nullptr, mob, TO_ROOM);
        act("$N slowly rises from the ground.", FALSE, ch, nullptr, mob, TO_ROOM);
        // At least five dice: below level 12 the range is 5 to 40, while level 30 rolls 15 dice
        // for 15 to 120.
        mob->points.max_hit = sh_int(dice(MAX(level / 2, 5), 8));
        mob->player.long_descr = sformat("%s is here, slowly animating\n\r", remains.c_str());
    }
    // The corpse rises at half strength, rounded down: 15 gives 7.
    mob->points.hit = sh_int(mob->points.max_hit / 2);
    // Must come before the loop, because bind_follower zeroes the carried weight and item count
    // and would wipe out the load taken from the corpse.
    bind_follower(mob, ch);
    // The head is read afresh on each pass, since obj_from_obj has just unlinked the previous one.
    while (obj_data *o = corpse->contains) {
        obj_from_obj(o);
        obj_to_char(o, mob);
    }
    // Last, once the contents have a new carrier.
    extract_obj(corpse);
}

// The spell's level is ignored; the pet's strength comes from the caster's own level.
void spell_monsumi(int, char_data *ch, char_data *, obj_data *) {
    if (!in_world_room(ch)) return;
    if (max_follow(ch) == 0) {
        send_to_char("You cannot have any more followers!\n\r", ch);
        return;
    }
    const int proto = real_mobile(MONSUMI_PET_VNUM);
    char_data *mob = proto < 0 ? nullptr : read_mobile(proto, REAL);
    if (!mob) {
        send_to_char("Nothing answers your call.\n\r", ch);
        return;
    }
    char_to_room(mob, ch->in_room);
    act("With mystic power, $n conjures a $N.", TRUE, ch, nullptr, mob, TO_ROOM);
    act("$N appears suddenly at $n's command.", FALSE, ch, nullptr, mob, TO_ROOM);
    // Renamed only after the messages above, which should show the plain name. A caster Bob and a
    // mobile "wolf" give "Bob's pet wolf", and the long description is built from that new name.
    mob->player.short_descr = sformat("%s's pet %s", GET_NAME(ch), mob->player.short_descr.c_str());
    mob->player.long_descr = sformat("%s is here.\n\r", mob->player.short_descr.c_str());
    // Level 30 rolls 300 two-sided dice, 300 to 600. The cap is the largest sh_int, so a huge roll
    // cannot wrap to a negative value. The pet starts at full hit points, unlike an animated
    // corpse.
    mob->points.max_hit = mob->points.hit = sh_int(MIN(32767, dice(10 * GET_LEVEL(ch), 2)));
    bind_follower(mob, ch);
}

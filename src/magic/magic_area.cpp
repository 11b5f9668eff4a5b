// Area offensive spells. Every walk goes over a snapshot of the room and asks
// the still-here test before it touches an occupant, and stops once the caster
// itself is gone: any blow may kill the one struck, the caster (a shield throws
// it back) or, through a death, the next occupant in the list.
#include "magic/magic_area.h"

#include "builds/rules.h"
#include "combat/act.offensive.h"
#include "combat/fight.h"
#include "combat/skills.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/magic_hostile.h"
#include "magic/magic_offmagic.h"
#include "magic/saves.h"
#include "magic/spell_parser.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

// The occupants of ch's room and a look at the caster; `each` returns false to end the walk.
template <typename F> void walk_room(char_data *ch, F each) {
    // Covers the routines that test only ch for null: a caster who is nowhere makes the walk end
    // before it begins.
    if (!ch || ch->in_room == NOWHERE) return;
    // Held for the whole walk, so occupants are compared with the room the spell began in.
    const int room = ch->in_room;
    const victim_seen caster = see_victim(ch);
    for (char_data *k : people_of(room)) {
        // Asked before each callback because the callbacks go on using ch. The walk does not leave
        // out the caster's own entry; a callback that must do so tests for it, as spell_confusion
        // does.
        if (!still_here(caster)) return;
        if (!char_still_in(k, room)) continue;
        if (!each(k)) return;
    }
}

// The shield comes first, and the immunity is applied to what xshield returns, not to the full
// roll.
int elemental(char_data *victim, int element, int dam) {
    dam = xshield(victim, element, dam);
    return apply_imm(victim, element, dam);
}

// Area wrappers call their routine once whatever the kind, for the kinds they serve.
bool serves(int kind, std::initializer_list<int> kinds, const char *log_text) {
    for (int k : kinds)
        if (k == kind) return true;
    // A kind not in the list is reported with the wrapper's own text, and the false result keeps
    // the spell from being cast.
    screw_up(log_text);
    return false;
}

} // namespace

bool area_victim(char_data *ch, char_data *k) {
    // Mobiles qualify only when a player casts; players qualify only above level 30 and without
    // PRF_NOHASSLE, whoever casts. A level 20 player is therefore passed over. The crime check
    // stands last so that it is asked only about those who qualify, since its refusal may be told
    // to the caster.
    const bool eligible = (IS_NPC(k) && !IS_NPC(ch)) ||
                          (!IS_NPC(k) && GET_LEVEL(k) > 30 && !PRF_FLAGGED(k, PRF_NOHASSLE));
    return eligible && !crimecheck(ch, k);
}

void generic_area_effect(int level, char_data *ch, int type) {
    if (!ch || ch->in_room < 1) return;
    // A type that does not strike a room gets no row, so its damage stays 0, but the walk and the
    // call of damage still take place.
    const offensive_row *row = strikes_a_room(type) ? offensive_row_of(type) : nullptr;
    // For these two spells a player with PLR_ASSASIN keeps damage 0 and is not skipped: the
    // remaining checks and damage still run.
    const bool spares_assasins = type == SPELL_METEOR_SWARM || type == SPELL_TEMPEST;
    walk_room(ch, [&](char_data *k) {
        int dam = 0;
        if (row && !(spares_assasins && !IS_NPC(k) && PLR_FLAGGED(k, PLR_ASSASIN)))
            dam = elemental(k, row->element, roll_damage(*row, level));
        if (!area_victim(ch, k)) return true;
        // A counterspell ends the spell for the rest of the room; those struck earlier in the walk
        // stay struck.
        if (checkcounterspell(ch, k)) return false;
        // The fraction is dropped: 25 becomes 37.
        if (rules().spell_enh_off_damage && IS_AFFECTED(ch, AFF_ENH_OFF)) dam = int(dam * 1.5);
        damage(ch, k, dam, type, 1);
        return true;
    });
}

void spell_incendiary_cloud(int level, char_data *ch) {
    if (!ch) return;
    walk_room(ch, [&](char_data *k) {
        if (!area_victim(ch, k)) return true;
        // At level 10 this is 30 dice of 5, from 30 to 150 before shield and immunity. The save
        // further down halves what is left, rounding down, so 75 becomes 37.
        int dam = elemental(k, APPLY_IMM_FIRE, dice(3 * level, 5));
        if (checkcounterspell(ch, k)) return false;
        if (saves_spell(k, SAVING_PARA)) dam /= 2;
        damage(ch, k, dam, SPELL_INCENDIARY_CLOUD, 1);
        return true;
    });
}

void spell_nerve_gas(int level, char_data *ch) {
    if (!ch) return;
    walk_room(ch, [&](char_data *k) {
        // Stands before area_victim, so these players are passed over without a crime check. Lower
        // players need no mention here, because area_victim turns them away.
        if (!IS_NPC(k) && GET_LEVEL(k) > 30 && PLR_FLAGGED(k, PLR_ASSASIN)) return true;
        if (!area_victim(ch, k)) return true;
        // Only a counterspell the gas would reach can stop it.
        if (checkcounterspell(ch, k)) return false;
        int dam = dice(2 * level, 10);
        // Rolls of 86 to 100 succeed, 15 in 100. Paralysis and blindness are rolled apart, so one
        // victim may get both, and neither allows a save. Both are laid on before the damage,
        // while k is certain to exist; the flag tests keep a victim already affected from getting
        // a second dose.
        if (number(1, 100) > 85 && !IS_AFFECTED(k, AFF_PARALYSIS)) {
            affected_type af;
            af.type = SPELL_PARALYZE;
            af.duration = 1;
            af.bitvector = AFF_PARALYSIS;
            affect_join(k, &af, false, false);
            send_to_char("The nerve gas causes your limbs freeze in place", k);
            act("$n is paralyzed by the nerve gas!", TRUE, k, nullptr, nullptr, TO_ROOM);
        }
        if (number(1, 100) > 85 && !IS_AFFECTED(k, AFF_BLIND)) {
            affected_type af;
            af.type = SPELL_BLINDNESS;
            af.duration = 1;
            af.modifier = -8;
            af.location = APPLY_HITROLL;
            af.bitvector = AFF_BLIND;
            affect_to_char(k, &af);
            act("$n is blinded by the nerve gas!", TRUE, k, nullptr, nullptr, TO_ROOM);
            send_to_char("You have been blinded by the nerve gas!\n\r", k);
        }
        // Thrown once and kept, because it both halves the damage and picks the message; a second
        // throw could contradict the first.
        const bool saved = saves_spell(k, SAVING_PARA);
        dam = elemental(k, APPLY_IMM_CORRUPTION, dam);
        if (saved) dam /= 2;
        // Must be taken before the blow, since afterwards k may no longer be usable. A victim who
        // is gone gets no message, and the walk goes on to the next one.
        const victim_seen seen = see_victim(k);
        damage(ch, k, dam, SPELL_NERVE_GAS, 1);
        if (!still_here(seen)) return true;
        if (!saved) {
            act("$n chokes in a cloud of nerve gas!", TRUE, k, nullptr, nullptr, TO_ROOM);
            send_to_char("You have been engulfed in a cloud of nerve gas!\n\r", k);
        } else {
            act("$n writes in extreme nausea!", TRUE, k, nullptr, nullptr, TO_ROOM);
            send_to_char("You write in extreme nausea from nerve gas!\n\r", k);
        }
        return true;
    });
}

void spell_chain_lightning(int level, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    // Like every attack, the first bolt answers to the crime check.
    if (crimecheck(ch, victim)) return;
    const int dam = elemental(victim, APPLY_IMM_ENERGY, dice(level, 6));
    if (checkcounterspell(ch, victim)) return;
    // The first bolt falls outside walk_room, so the caster needs a test of its own here before ch
    // is used again.
    const victim_seen caster = see_victim(ch);
    damage(ch, victim, dam, SPELL_LIGHTNING_BOLT, 1);
    if (!still_here(caster)) return;
    // The bolt weakens by one die per target struck, while occupants passed over cost nothing. At
    // level 20 the victim takes 20 dice of 6, the next target 19 and the one after 18.
    int k_dice = level - 1;
    walk_room(ch, [&](char_data *k) {
        // victim may have died from the first bolt, so its pointer is only compared and never
        // followed. The others struck are mobiles below level 31 outside the caster's group.
        if (k == victim || in_group(ch, k) || GET_LEVEL(k) >= 31 || !IS_NPC(k)) return true;
        const int d = elemental(k, APPLY_IMM_ENERGY, dice(k_dice, 6));
        if (checkcounterspell(ch, k)) return false;
        damage(ch, k, d, SPELL_LIGHTNING_BOLT, 1);
        --k_dice;
        return true;
    });
}

void spell_holy_word(int level, char_data *ch) {
    if (!ch) return;
    // The sign of the level chooses the spell: cast_unholy_word passes it negated, and the true
    // level is restored on the next line. A level of 0 counts as unholy.
    const bool holy = level > 0;
    if (!holy) level = -level;
    const int type = holy ? SPELL_HOLY_WORD : SPELL_UNHOLY_WORD;
    walk_room(ch, [&](char_data *k) {
        if (checkcounterspell(ch, k)) return false;
        if (GET_LEVEL(k) >= 31) return true;
        // Between two players the word works only where ROOM_CRIMEOK is set; elsewhere the other
        // player is passed over and the walk goes on.
        if (!IS_NPC(ch) && !IS_NPC(k) && !IS_SET(world[k->in_room].room_flags, ROOM_CRIMEOK))
            return true;
        const int align = k->specials2.alignment;
        // The first occupant above -350 ends the walk, and those after it are not reached. An
        // alignment of exactly -350 is still struck.
        if (holy && align > -350) {
            send_to_char("Try again with an EVIL mob!\r\n", ch);
            return false;
        }
        // Unlike the holy word, this has a band that is merely passed over: 299 is skipped, 320
        // ends the walk with the message, and 350 is struck.
        if (!holy) {
            if (align < 300) return true;
            if (align < 350) {
                send_to_char("Try again with a GOOD mob!\r\n", ch);
                return false;
            }
        }
        // Read before any blow, because k may be gone by the time a later branch would need it.
        const int lvl = GET_LEVEL(k);
        const victim_seen seen = see_victim(k), caster = see_victim(ch);
        // The level picks the effect: below 5 a blow of twenty times the maximum hit points, 5 to
        // 8 paralysis, 9 to 12 blindness, 13 to 16 stunning, and 17 to 30 nothing. A level 10
        // mobile thus takes 1 point and is then blinded.
        if (lvl < 5) {
            damage(ch, k, 20 * k->points.max_hit, type, 1);
        } else if (lvl <= 12) {
            damage(ch, k, 1, type, 1);
            // The spells that follow use both characters, so both must have outlived the blow. The
            // stunning branch touches k alone and asks only about k.
            if (!still_here(seen) || !still_here(caster)) return true;
            if (lvl <= 8)
                spell_paralyze(level, ch, k, nullptr);
            else
                spell_blindness(level, ch, k, nullptr);
        } else if (lvl <= 16) {
            damage(ch, k, holy ? 0 : 1, type, 1);
            if (still_here(seen)) k->specials.position = POS_STUNNED;
        }
        return true;
    });
}

namespace {

void confused_attack(char_data *k, int room) {
    // Takes the first other mobile in the room's list with a non-negative nr; without one, nothing
    // happens. It must return straight after hit, because the blow may remove t and with it the
    // link to the next occupant.
    for (char_data *t = world[room].people; t; t = t->next_in_room)
        if (IS_NPC(t) && t->nr >= 0 && t != k) {
            hit(k, t, -1);
            return;
        }
}

// The caller makes the saving throw and passes the result in, since the two confusion tables throw
// at different moments.
void confused_berserk(char_data *k, bool saved) {
    if (saved)
        send_to_char("You begin to feel enraged, but calm down before you go berserk.\n\r", k);
    else
        do_berserk(k, "", 0, 0);
}

void confused_flee(char_data *k, bool saved) {
    if (saved) {
        send_to_char("You feel afraid, but the effect fades.\n\r", k);
    } else {
        send_to_char("ARGGH!! Help!  Runaway!\n\r", k);
        do_flee(k, "", 0, 0);
    }
}

// The second build's table; only its first three outcomes allow a save.
void confuse_second(char_data *ch, char_data *k, int room) {
    // Tested from the top down: 83 to 100 nothing, 32 to 82 an attack on the caster, 16 to 31
    // flight, 6 to 15 rage, 1 to 5 an attack on a neighbour. The save is thrown inside the
    // branches that use it, so the first two outcomes use up no throw.
    const int r = number(1, 100);
    if (r >= 83) {
        send_to_char("Nothing happens.\n\r", ch);
    } else if (r >= 32) {
        hit(k, ch, -1);
    } else if (r >= 16) {
        confused_flee(k, saves_spell(k, SAVING_SPELL));
    } else if (r >= 6) {
        confused_berserk(k, saves_spell(k, SAVING_SPELL));
    } else if (saves_spell(k, SAVING_SPELL)) {
        send_to_char("You begin to attack your neighbor, but change your mind.\n\r", k);
    } else {
        confused_attack(k, room);
    }
}

} // namespace

void spell_confusion(int, char_data *ch) {
    if (!ch) return;
    // confused_attack uses this as an index into world, but only from inside the walk, which does
    // not start for a caster who is nowhere.
    const int room = ch->in_room;
    walk_room(ch, [&](char_data *k) {
        if (k == ch || !area_victim(ch, k)) return true;
        if (rules().confusion_turns_on_caster) {
            confuse_second(ch, k, room);
            return true;
        }
        const int r = number(1, 100);
        // Thrown before the outcome is chosen, as here all three can be resisted: 45 to 100
        // flight, 20 to 44 rage, 1 to 19 an attack on a neighbour.
        const bool saved = saves_spell(k, SAVING_SPELL);
        if (r >= 45)
            confused_flee(k, saved);
        else if (r >= 20)
            confused_berserk(k, saved);
        else if (saved)
            send_to_char("You begin to attack your neighbor, but change your mind.\n\r", k);
        else
            confused_attack(k, room);
        return true;
    });
}

void spell_pwordblind(int, char_data *ch) {
    // Needed although no walk_room is used: the scan below compares room numbers, and NOWHERE
    // would gather everyone else who is nowhere.
    if (!ch || ch->in_room == NOWHERE) return;
    const int room = ch->in_room;
    char_data *leader = ch->master ? ch->master : ch;
    // Filled before anyone is blinded, so the scan of character_list is over by the time the spell
    // can change who is there. Each entry is tested again before use.
    std::vector<char_data *> here;
    for (char_data *k = character_list; k; k = k->next)
        if (!k->extracted && k->in_room == room && k != ch) here.push_back(k);
    const victim_seen caster = see_victim(ch);
    for (char_data *k : here) {
        if (!still_here(caster)) return;
        if (!char_still_in(k, room)) continue;
        // Spares those who follow the same leader, and also anyone with AFF_GROUP, whichever group
        // that is.
        if (k->master == leader || IS_AFFECTED(k, AFF_GROUP)) continue;
        // The crime check's refusal is told once, by the blindness itself.
        if (!silent_crimecheck(ch, k) && checkcounterspell(ch, k)) return;
        // Uses the caster's own level; the level given to the spell is ignored.
        spell_blindness(GET_LEVEL(ch), ch, k, nullptr);
    }
}

void spell_mass_calm(int level, char_data *ch) {
    if (!ch) return;
    // With level and bonus adding up to 10 the bound is 30, so rolls of 1 to 29 succeed. From a
    // sum of 34 the bound is 102 and the spell cannot fail.
    if (number(1, 100) >= 3 * (level + SmallBonus(ch, SPELL_CALM))) {
        act("Your calm seems to have no effect.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n's attempt to calm everyone seems to have no effect.", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        return;
    }
    bool worse = false;
    const victim_seen caster = see_victim(ch);
    walk_room(ch, [&](char_data *k) {
        if (!k->specials.fighting) return true;
        // Such a mobile attacks the caster instead, unless the caster is above level 30. The walk
        // still goes on to calm the others, but worse holds back the closing messages.
        if (IS_NPC(k) && MOB_FLAGGED(k, MOB_NOCALM) && GET_LEVEL(ch) <= 30) {
            send_to_char("Your calm seems to make things worse.\n\r", ch);
            worse = true;
            hit(k, ch, -1);
            return true;
        }
        stop_fighting(k);
        // Only mobiles found fighting lose the flag, and nothing in this spell sets it again
        // later.
        if (IS_NPC(k) && k->nr >= 0) REMOVE_BIT(k->specials2.act, MOB_AGGR);
        return true;
    });
    // walk_room does not report why it stopped, so the caster is checked once more before the
    // messages use ch.
    if (worse || !still_here(caster)) return;
    act("$n gestures and everything seems more peaceful here now.", FALSE, ch, nullptr, nullptr,
        TO_ROOM);
    act("You gesture and everything seems peaceful here now.", FALSE, ch, nullptr, nullptr,
        TO_CHAR);
}

// ---------------------------------------------------------------------------
// Wrappers

#define AREA_ONCE(wrapper, type, text, ...)                                                        \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {    \
        if (serves(kind, {__VA_ARGS__}, text)) generic_area_effect(level, ch, type);               \
    }
// The arguments after the log text are the kinds the wrapper serves; any other kind is logged and
// casts nothing. Of these nine, only the meteor swarm accepts a wand, and brambles, dust cloud and
// tempest are limited to SPELL_TYPE_SPELL.
AREA_ONCE(cast_earthquake, SPELL_EARTHQUAKE, "SYSERR: Serious screw-up in earthquake!",
          SPELL_TYPE_SPELL, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_meteor_swarm, SPELL_METEOR_SWARM, "SYSERR: Serious screw up in meteor swarm!",
          SPELL_TYPE_SPELL, SPELL_TYPE_WAND, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_hailstorm, SPELL_HAILSTORM, "SYSERR: Serious screw-up in hailstorm!",
          SPELL_TYPE_SPELL, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_stone_rain, SPELL_STONE_RAIN, "SYSERR: Serious screw-up in stone rain!",
          SPELL_TYPE_SPELL, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_tornado, SPELL_TORNADO, "SYSERR: Serious screw-up in TORNADO!", SPELL_TYPE_SPELL,
          SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_cyclone, SPELL_CYCLONE, "SYSERR: Serious screw-up in cyclone!", SPELL_TYPE_SPELL,
          SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL)
AREA_ONCE(cast_brambles, SPELL_BRAMBLES, "SYSERR: Serious screw-up in brambles!", SPELL_TYPE_SPELL)
AREA_ONCE(cast_dust_cloud, SPELL_DUST_CLOUD, "SYSERR: Serious screw-up in dust cloud!",
          SPELL_TYPE_SPELL)
AREA_ONCE(cast_tempest, SPELL_TEMPEST, "SYSERR: Serious screw-up in tempest!", SPELL_TYPE_SPELL)
#undef AREA_ONCE

void cast_incendiary_cloud(sbyte level, char_data *ch, const char *, int kind, char_data *,
                           obj_data *) {
    // Has a routine of its own because its victims may save for half, which generic_area_effect
    // does not offer.
    if (serves(kind, {SPELL_TYPE_SPELL, SPELL_TYPE_WAND, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL},
               "SYSERR: Serious screw up in incendiary cloud!"))
        spell_incendiary_cloud(level, ch);
}

void cast_nerve_gas(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL}, "SYSERR: Serious screw-up in nerve gas!"))
        spell_nerve_gas(level, ch);
}

// Unlike the other wrappers here it passes the victim on, as the first bolt needs a target; with
// none the spell does nothing.
void cast_chain_lightning(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                          obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL}, "SYSERR: Serious screw up in chain lightning!"))
        spell_chain_lightning(level, ch, victim);
}

void cast_holy_word(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL, SPELL_TYPE_WAND}, "SYSERR: Serious screw up in holy word!"))
        spell_holy_word(level, ch);
}

void cast_unholy_word(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL, SPELL_TYPE_WAND},
               "SYSERR: Serious screw up in unholy word!"))
        spell_holy_word(-level, ch);
}

void cast_calm(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL, SPELL_TYPE_WAND}, "SYSERR: Serious screw-up in calm!"))
        spell_mass_calm(level, ch);
}

void cast_pwordblind(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL}, "SYSERR: Serious screw up in pwordblind!"))
        spell_pwordblind(level, ch);
}

// The level is handed over only to fit the call; spell_confusion does not use it.
void cast_confusion(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {
    if (serves(kind, {SPELL_TYPE_SPELL}, "SYSERR: Serious screw-up in confusion!"))
        spell_confusion(level, ch);
}

// Offensive spells: one routine rolls, scales, saves and hands the blow to damage().
#include "magic/magic_offmagic.h"
#include "combat/fight.h"

#include "core/comm.h"
#include "core/unbuilt.h"
#include "core/utils.h"
#include "magic/saves.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/handler.h"

int xshield(char_data *victim, int spell_type, int dam) {
    struct shield_text {
        int32_t bit;
        const char *text;
    };
    static const shield_text shields[] = {
        {AFF_FIRESHIELD, "Your fire shield protects you!\n\r"},
        {AFF_ICESHIELD, "Your ice shield protects you!\n\r"},
        {AFF_STONESHIELD, "Your stone shield protects you!\n\r"},
        {AFF_WINDSHIELD, "Your wind shield protects you!\n\r"},
        {AFF_ENERGYSHIELD, "Your energy shield protects you!\n\r"},
        {AFF_ACIDSHIELD, "Your acid shield protects you!\n\r"},
    };
    if (!victim) return dam;
    if (spell_type < APPLY_IMM_FIRE || spell_type > APPLY_IMM_CORRUPTION) {
        send_to_char("If you got this, something is rotten in denmark!\n\r", victim);
        return dam;
    }
    const shield_text &s = shields[spell_type - APPLY_IMM_FIRE];
    if (IS_AFFECTED(victim, s.bit)) send_to_char(s.text, victim);
    if (IS_AFFECTED(victim, AFF_RITUALSHIELD))
        send_to_char("The forces of magic rise up to protect you!\n\r", victim);
    return dam;
}

int checkcounterspell(char_data *ch, char_data *victim) {
    if (!victim || !IS_AFFECTED(victim, AFF_COUNTERSPELL)) return 0;
    if (number(1, 100) <= 25) return 0;
    affected_type *af = victim->affected;
    while (af && af->type != SPELL_COUNTERSPELL)
        af = af->next;
    if (!af) return 0;
    if (--af->modifier <= 0) affect_from_char(victim, SPELL_COUNTERSPELL);
    act("$n's spell is absorbed by a band of chromium light protecting $N!", FALSE, ch, nullptr,
        victim, TO_NOTVICT);
    act("A band of chromium light surrouding you fades out, absorbing $n's spell!", FALSE, ch,
        nullptr, victim, TO_VICT);
    act("A band of chromium light surrounding $N fades out, absorbing your spell!", FALSE, ch,
        nullptr, victim, TO_CHAR);
    return 1;
}

namespace {

int elemental(char_data *victim, int element, int dam) {
    dam = xshield(victim, element, dam);
    return apply_imm(victim, element, dam);
}

void join_affect(char_data *victim, int type, int duration, int modifier, int location,
                 int32_t bits, bool avg_dur) {
    affected_type af;
    af.type = type;
    af.duration = sh_int(MIN(duration, 32767));
    af.modifier = modifier;
    af.location = location;
    af.bitvector = bits;
    affect_join(victim, &af, avg_dur, false);
}

// Swamp gas and poison gas: a poison that adds to one already there.
void poison_side(int level, char_data *ch, char_data *victim, int type) {
    if (saves_spell(victim, SAVING_PARA)) return;
    const bool swamp = type == SPELL_SWAMP_GAS;
    join_affect(victim, SPELL_POISON, swamp ? 3 * level : level, swamp ? -3 : -1, APPLY_STR,
                AFF_POISON, false);
    act("$n poisons $N!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You poison $N!", FALSE, ch, nullptr, victim, TO_CHAR);
    send_to_char("You feel very sick.\n\r", victim);
}

int dice_row(int type, int L) {
    switch (type) {
    case SPELL_INSECT_SWARM:
        return dice(L / 3, 5);
    case SPELL_WIND_FIST:
        return dice(L / 3, 5);
    case SPELL_DISINTEGRATE:
        return dice(4 * L, 8);
    case SPELL_STONE_SPEAR:
        return dice(2 * L, 6);
    case SPELL_FLAME_STRIKE:
        return dice(2 * L, 6);
    case SPELL_ICE_CONE:
        return dice(L / 2, 6);
    case SPELL_RAZOR_WIND:
        return dice(2 * L, 6);
    case SPELL_ACID_SPRAY:
        return dice(L / 2, 6);
    case SPELL_HEAT_BLAST:
        return dice(L / 2, 6);
    case SPELL_ICE_LANCE:
        return dice(2 * L, 6);
    case SPELL_ACID_ARROWS:
        return dice(2 * L, 6);
    case SPELL_FROSTBITE:
        return dice(4 * L, 8);
    case SPELL_ZOT:
        return dice(L / 3, 5);
    case SPELL_ACID_BLAST:
        return dice(4 * L, 8);
    case SPELL_DEHYDRATION:
        return dice(17 * L, 2);
    default:
        return -1;
    }
}

int element_of(int type) {
    switch (type) {
    case SPELL_BURNING_HANDS:
    case SPELL_FIREBALL:
    case SPELL_POWERWORD_KILL:
    case SPELL_FLAME_STRIKE:
    case SPELL_HEAT_BLAST:
        return APPLY_IMM_FIRE;
    case SPELL_CHILL_TOUCH:
    case SPELL_ICE_CONE:
    case SPELL_ICE_LANCE:
    case SPELL_FROSTBITE:
    case SPELL_DEHYDRATION:
        return APPLY_IMM_WATER;
    case SPELL_INSECT_SWARM:
    case SPELL_STONE_SPEAR:
    case SPELL_PETRIFICATION:
        return APPLY_IMM_EARTH;
    case SPELL_WIND_FIST:
    case SPELL_RAZOR_WIND:
        return APPLY_IMM_AIR;
    case SPELL_COLOR_SPRAY:
    case SPELL_LIGHTNING_BOLT:
    case SPELL_MAGIC_MISSILE:
    case SPELL_SHOCKING_GRASP:
    case SPELL_DISINTEGRATE:
    case SPELL_ZOT:
        return APPLY_IMM_ENERGY;
    default:
        return APPLY_IMM_CORRUPTION;
    }
}

} // namespace

offensive_blow offensive_roll(int level, char_data *ch, char_data *victim, int type) {
    offensive_blow none{false, victim, 0};

    const int L = level;
    int dam = 0;
    switch (type) {
    case SPELL_BURNING_HANDS:
        dam = elemental(victim, APPLY_IMM_FIRE, number(10, 40));
        break;
    case SPELL_COLOR_SPRAY:
        dam = elemental(victim, APPLY_IMM_ENERGY, number(40, 160));
        break;
    case SPELL_FIREBALL:
        dam = elemental(victim, APPLY_IMM_FIRE, number(70, 280));
        break;
    case SPELL_LIGHTNING_BOLT:
        dam = elemental(victim, APPLY_IMM_ENERGY, number(30, 120));
        break;
    case SPELL_SHOCKING_GRASP:
        dam = elemental(victim, APPLY_IMM_ENERGY, number(20, 80));
        break;
    case SPELL_MAGIC_MISSILE: {
        const int missiles = MIN(5, (L + 1) / 2);
        for (int i = 0; i < missiles; ++i)
            dam += number(1, 5) + 1;
        dam = elemental(victim, APPLY_IMM_ENERGY, dam);
        break;
    }
    case SPELL_HARM:
        send_to_char("A festering wound forms at your touch!\n\r", ch);
        dam = apply_imm(victim, APPLY_IMM_HEALING, number(1, 100));
        break;
    case SPELL_CHILL_TOUCH:
        dam = number(10, 20);
        if (checkcounterspell(ch, victim)) return none;
        if (!saves_spell(victim, SAVING_SPELL))
            join_affect(victim, SPELL_CHILL_TOUCH, 6, -2, APPLY_STR, 0, true);
        dam = elemental(victim, APPLY_IMM_WATER, dam);
        break;
    case SPELL_SWAMP_GAS:
    case SPELL_POISON_GAS:
        dam = type == SPELL_SWAMP_GAS ? dice(L, 5) : dice(L / 5, 5);
        if (checkcounterspell(ch, victim)) return none;
        poison_side(L, ch, victim, type);
        dam = elemental(victim, APPLY_IMM_CORRUPTION, dam);
        break;
    case SPELL_PETRIFICATION:
        if (PLR_FLAGGED(victim, PLR_ASSASIN)) break; // spared everything but the fight
        dam = elemental(victim, APPLY_IMM_EARTH, dice(12 * L, 2));
        if (checkcounterspell(ch, victim)) return none;
        if (number(1, 100) > 90) {
            if (!IS_AFFECTED(victim, AFF_PARALYSIS)) {
                join_affect(victim, SPELL_PARALYZE, 1, 0, APPLY_NONE, AFF_PARALYSIS, false);
                send_to_char("Your limbs freeze in place", victim);
                act("$n is paralyzed!", TRUE, victim, nullptr, nullptr, TO_ROOM);
            }
        } else if (number(1, 100) > 90 && !IS_AFFECTED(victim, AFF_SLOW)) {
            affected_type af;
            af.type = SPELL_SLOW;
            af.duration = 1;
            af.bitvector = AFF_SLOW;
            affect_to_char(victim, &af);
            send_to_char("You feel as if you are moving a bit slower now.\n\r", victim);
            act("$n seems to be moving a bit slower now.", FALSE, victim, nullptr, nullptr,
                TO_ROOM);
        }
        break;
    case SPELL_POWERWORD_KILL:
        dam = elemental(victim, APPLY_IMM_FIRE, dice(17 * L, 2));
        if (PLR_FLAGGED(victim, PLR_ASSASIN) && PLR_FLAGGED(ch, PLR_ASSASIN)) dam /= 15;
        if (GET_LEVEL(victim) <= 30 || IS_NPC(victim)) SET_AFFECT(victim, AFF_NOHIT);
        break;
    case SPELL_DISPEL_EVIL:
    case SPELL_DISPEL_GOOD: {
        const bool evil = type == SPELL_DISPEL_EVIL;
        const int align = ch->specials2.alignment;
        if (evil ? align <= -350 : align >= 350) victim = ch;
        dam = GET_LEVEL(ch) > GET_LEVEL(victim) ? 100 : 10;
        const int v = victim->specials2.alignment;
        if (evil ? v > -350 : v <= 349) {
            act(evil ? "$N is not evil, the spell does nothing."
                     : "$N is not good, the spell does nothing.",
                FALSE, ch, nullptr, victim, TO_CHAR);
            dam = 0;
        }
        break;
    }
    default: {
        const int rolled = dice_row(type, L);
        if (rolled < 0) {
            log("Unknown spell call to generic offensive!");
            return none;
        }
        dam = elemental(victim, element_of(type), rolled);
        break;
    }
    }

    if (saves_spell(victim, SAVING_SPELL)) dam >>= 1;
    if (checkcounterspell(ch, victim)) return {false, victim, 0};
    if (IS_AFFECTED(ch, AFF_ENH_OFF)) dam = int(dam * 1.5);
    return {true, victim, dam};
}

void generic_offensive(int level, char_data *ch, char_data *victim, int type) {
    if (!ch || !victim) return;
    if (crimecheck(ch, victim)) return;
    const offensive_blow blow = offensive_roll(level, ch, victim, type);
    if (blow.lands) damage(ch, blow.victim, blow.dam, type, 1);
}

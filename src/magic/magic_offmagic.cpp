// Offensive spells: one routine rolls, scales, saves and hands the blow to damage().
#include "magic/magic_offmagic.h"
#include "builds/rules.h"
#include "combat/fight.h"

#include "core/comm.h"
#include "core/utils.h"
#include "magic/saves.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/handler.h"

// Turns a spell number into a blow and deals it. generic_offensive screens the pair, asks
// offensive_roll for the blow and calls damage() if it lands. offensive_roll looks up the spell's
// row in a constant table, rolls it, passes most rolls through xshield and apply_imm, and applies
// side effects before the final save, counterspell and enhanced offense. Affects and counterspell
// charges live on the characters, so a side effect stays even when a later counterspell absorbs
// the damage.
int xshield(char_data *victim, int spell_type, int dam) {
    struct shield_text {
        int32_t bit;
        const char *text;
    };
    // Indexed by element minus APPLY_IMM_FIRE, so the rows must keep the order of the APPLY_IMM_
    // constants. Element 44 in the header's 42-47 range picks index 2, the stone shield.
    static const shield_text shields[] = {
        {AFF_FIRESHIELD, "Your fire shield protects you!\n\r"},
        {AFF_ICESHIELD, "Your ice shield protects you!\n\r"},
        {AFF_STONESHIELD, "Your stone shield protects you!\n\r"},
        {AFF_WINDSHIELD, "Your wind shield protects you!\n\r"},
        {AFF_ENERGYSHIELD, "Your energy shield protects you!\n\r"},
        {AFF_ACIDSHIELD, "Your acid shield protects you!\n\r"},
    };
    if (!victim) return dam;
    // Keeps the index below within the six rows; an element outside them gets this message and its
    // damage back unchanged.
    if (spell_type < APPLY_IMM_FIRE || spell_type > APPLY_IMM_CORRUPTION) {
        send_to_char("If you got this, something is rotten in denmark!\n\r", victim);
        return dam;
    }
    const shield_text &s = shields[spell_type - APPLY_IMM_FIRE];
    if (IS_AFFECTED(victim, s.bit)) send_to_char(s.text, victim);
    // Tested apart from the elemental shield, so a victim with both affects sees both messages.
    // Neither one changes dam.
    if (IS_AFFECTED(victim, AFF_RITUALSHIELD))
        send_to_char("The forces of magic rise up to protect you!\n\r", victim);
    return dam;
}

int checkcounterspell(char_data *ch, char_data *victim) {
    if (!victim || !IS_AFFECTED(victim, AFF_COUNTERSPELL)) return 0;
    // A roll of 1 to 25 lets the spell through and spends nothing, so an active counterspell
    // absorbs three spells in four. Each call rolls afresh.
    if (number(1, 100) <= 25) return 0;
    affected_type *af = victim->affected;
    while (af && af->type != SPELL_COUNTERSPELL)
        af = af->next;
    // The charges are kept in the affect, not in the flag, so a flag without a matching affect
    // absorbs nothing.
    if (!af) return 0;
    // The modifier is the number of charges left: 3 drops to 2 and the affect stays, 1 drops to 0
    // and it is removed. Nothing below may read af, which the removal can leave dangling.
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

// The element must be one of the six that xshield knows. Since xshield only reports, a change in
// the damage can come only from apply_imm.
int elemental(char_data *victim, int element, int dam) {
    dam = xshield(victim, element, dam);
    return apply_imm(victim, element, dam);
}

void join_affect(char_data *victim, int type, int duration, int modifier, int location,
                 int32_t bits, bool avg_dur) {
    affected_type af;
    af.type = type;
    // The cap keeps a long duration from wrapping when it is narrowed to sh_int.
    af.duration = sh_int(MIN(duration, 32767));
    af.modifier = modifier;
    af.location = location;
    af.bitvector = bits;
    affect_join(victim, &af, avg_dur, false);
}

// Swamp gas and poison gas: a poison that adds to one already there.
void poison_side(int level, char_data *ch, char_data *victim, int type) {
    // This save decides only the poison; the blow itself faces a separate save in offensive_roll.
    if (saves_spell(victim, SAVING_PARA)) return;
    const bool swamp = type == SPELL_SWAMP_GAS;
    // At level 20 swamp gas gives duration 60 and -3 strength, poison gas duration 20 and -1.
    join_affect(victim, SPELL_POISON, swamp ? 3 * level : level, swamp ? -3 : -1, APPLY_STR,
                AFF_POISON, false);
    act("$n poisons $N!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You poison $N!", FALSE, ch, nullptr, victim, TO_CHAR);
    send_to_char("You feel very sick.\n\r", victim);
}

int roll_of(const damage_roll &r, int L) {
    switch (r.kind) {
    case damage_roll::RANGE:
        return number(r.a, r.b);
    case damage_roll::DICE:
        // Multiplies before dividing, and the division truncates: level 20 at 1/3 gives 6 dice,
        // level 2 gives none. The divisor must not be zero.
        return dice(L * r.a / r.b, r.sides);
    case damage_roll::MISSILES: {
        int dam = 0;
        // One missile at level 1 and another at every odd level up to five at level 9. Each does 2
        // to 6, so the full volley does 10 to 30.
        for (int i = 0, n = MIN(5, (L + 1) / 2); i < n; ++i)
            dam += number(1, 5) + 1;
        return dam;
    }
    case damage_roll::DICE_PLUS_LEVEL:
        return dice(r.a, r.sides) + L;
    // The dispels need both characters' levels and alignments, which are not passed in here, so
    // the result is 0 and offensive_roll sets the amount.
    case damage_roll::ALIGNMENT:
        break;
    }
    return 0;
}

// Petrification's side effects: paralysis, or else perhaps slowness.
void petrify_side(char_data *victim) {
    // Paralysis has a 10 in 100 chance. If that roll succeeds on a victim already paralysed,
    // nothing happens, because slowness is tried only when the first roll fails, which makes it
    // about 9 in 100 overall.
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
        act("$n seems to be moving a bit slower now.", FALSE, victim, nullptr, nullptr, TO_ROOM);
    }
}

constexpr damage_roll range(int lo, int hi) {
    // The values follow the member order of damage_roll: kind, a, b, sides. RANGE does not read
    // sides.
    return {damage_roll::RANGE, lo, hi, 0};
}
// dice(L x mul / div, sides)
constexpr damage_roll level_dice(int mul, int div, int sides) {
    return {damage_roll::DICE, mul, div, sides};
}
constexpr damage_roll missiles{damage_roll::MISSILES, 0, 0, 0};
constexpr damage_roll by_alignment{damage_roll::ALIGNMENT, 0, 0, 0};

// Row order does not matter, but a spell listed twice would use its first row. A row whose spell
// reaches elemental() needs one of the six shield elements; harm and the dispels bypass it. As an
// example, power word kill at level 50 rolls 850 two-sided dice.
const offensive_row offensive_table[] = {
    {SPELL_BURNING_HANDS, range(10, 40), APPLY_IMM_FIRE},
    {SPELL_CHILL_TOUCH, range(10, 20), APPLY_IMM_WATER},
    {SPELL_COLOR_SPRAY, range(40, 160), APPLY_IMM_ENERGY},
    {SPELL_DISPEL_EVIL, by_alignment, APPLY_NONE},
    {SPELL_FIREBALL, range(70, 280), APPLY_IMM_FIRE},
    {SPELL_HARM, range(1, 100), APPLY_IMM_HEALING},
    {SPELL_LIGHTNING_BOLT, range(30, 120), APPLY_IMM_ENERGY},
    {SPELL_MAGIC_MISSILE, missiles, APPLY_IMM_ENERGY},
    {SPELL_SHOCKING_GRASP, range(20, 80), APPLY_IMM_ENERGY},
    {SPELL_POWERWORD_KILL, level_dice(17, 1, 2), APPLY_IMM_FIRE},
    {SPELL_INSECT_SWARM, level_dice(1, 3, 5), APPLY_IMM_EARTH},
    {SPELL_WIND_FIST, level_dice(1, 3, 5), APPLY_IMM_AIR},
    {SPELL_DISINTEGRATE, level_dice(4, 1, 8), APPLY_IMM_ENERGY},
    {SPELL_STONE_SPEAR, level_dice(2, 1, 6), APPLY_IMM_EARTH},
    {SPELL_FLAME_STRIKE, level_dice(2, 1, 6), APPLY_IMM_FIRE},
    {SPELL_ICE_CONE, level_dice(1, 2, 6), APPLY_IMM_WATER},
    {SPELL_RAZOR_WIND, level_dice(2, 1, 6), APPLY_IMM_AIR},
    {SPELL_ACID_SPRAY, level_dice(1, 2, 6), APPLY_IMM_CORRUPTION},
    {SPELL_SWAMP_GAS, level_dice(1, 1, 5), APPLY_IMM_CORRUPTION},
    {SPELL_HEAT_BLAST, level_dice(1, 2, 6), APPLY_IMM_FIRE},
    {SPELL_ICE_LANCE, level_dice(2, 1, 6), APPLY_IMM_WATER},
    {SPELL_POISON_GAS, level_dice(1, 5, 5), APPLY_IMM_CORRUPTION},
    {SPELL_ACID_ARROWS, level_dice(2, 1, 6), APPLY_IMM_CORRUPTION},
    {SPELL_FROSTBITE, level_dice(4, 1, 8), APPLY_IMM_WATER},
    {SPELL_ZOT, level_dice(1, 3, 5), APPLY_IMM_ENERGY},
    {SPELL_ACID_BLAST, level_dice(4, 1, 8), APPLY_IMM_CORRUPTION},
    {SPELL_DEHYDRATION, level_dice(17, 1, 2), APPLY_IMM_WATER},
    {SPELL_PETRIFICATION, level_dice(12, 1, 2), APPLY_IMM_EARTH},
    {SPELL_DISPEL_GOOD, by_alignment, APPLY_NONE},
    // The wild bolts: the base roll before their bands multiply it.
    {SPELL_WILD_FIRE, range(80, 120), APPLY_IMM_FIRE},
    {SPELL_WILD_LIGHTNING, range(175, 250), APPLY_IMM_ENERGY},
    {SPELL_WILD_ICE, range(150, 200), APPLY_IMM_WATER},
    // The area spells.
    {SPELL_EARTHQUAKE, {damage_roll::DICE_PLUS_LEVEL, 2, 0, 8}, APPLY_IMM_EARTH},
    {SPELL_METEOR_SWARM, level_dice(2, 1, 10), APPLY_IMM_FIRE},
    {SPELL_HAILSTORM, level_dice(1, 2, 4), APPLY_IMM_WATER},
    {SPELL_STONE_RAIN, level_dice(1, 2, 4), APPLY_IMM_EARTH},
    {SPELL_TORNADO, level_dice(1, 2, 4), APPLY_IMM_AIR},
    {SPELL_CYCLONE, level_dice(1, 4, 4), APPLY_IMM_AIR},
    {SPELL_BRAMBLES, level_dice(3, 1, 5), APPLY_IMM_EARTH},
    {SPELL_DUST_CLOUD, level_dice(3, 1, 5), APPLY_IMM_AIR},
    {SPELL_TEMPEST, level_dice(2, 1, 10), APPLY_IMM_AIR},
    {SPELL_INCENDIARY_CLOUD, level_dice(3, 1, 5), APPLY_IMM_FIRE},
    {SPELL_NERVE_GAS, level_dice(2, 1, 10), APPLY_IMM_CORRUPTION},
};

} // namespace

std::span<const offensive_row> offensive_rows() {
    // The view points at static storage, so it stays valid for the whole run.
    return offensive_table;
}

// The rows of the area spells are rolled per occupant by their own routines.
bool strikes_a_room(int spell) {
    // A new area row must be added here too, or offensive_roll would accept it as a single-target
    // spell.
    switch (spell) {
    case SPELL_EARTHQUAKE:
    case SPELL_METEOR_SWARM:
    case SPELL_HAILSTORM:
    case SPELL_STONE_RAIN:
    case SPELL_TORNADO:
    case SPELL_CYCLONE:
    case SPELL_BRAMBLES:
    case SPELL_DUST_CLOUD:
    case SPELL_TEMPEST:
    case SPELL_INCENDIARY_CLOUD:
    case SPELL_NERVE_GAS:
        return true;
    default:
        return false;
    }
}

int roll_damage(const offensive_row &row, int level) {
    return roll_of(row.roll, level);
}

// The pointer refers to the static table and is never owned by the caller. An unlisted spell gives
// null, which must be checked.
const offensive_row *offensive_row_of(int spell) {
    for (const offensive_row &r : offensive_table)
        if (r.spell == spell) return &r;
    return nullptr;
}

// Both characters must be non-null, since they are used here without a test. The returned victim,
// not the argument, is the one to strike.
offensive_blow offensive_roll(int level, char_data *ch, char_data *victim, int type) {
    offensive_blow none{false, victim, 0};

    const offensive_row *row = offensive_row_of(type);
    if (!row || strikes_a_room(type)) {
        log("Unknown spell call to generic offensive!");
        return none;
    }
    const int L = level;
    int dam = 0;
    switch (type) {
    case SPELL_HARM: // healing immunity, and no shield answers it
        send_to_char("A festering wound forms at your touch!\n\r", ch);
        dam = apply_imm(victim, row->element, roll_of(row->roll, L));
        break;
    case SPELL_CHILL_TOUCH:
    case SPELL_SWAMP_GAS:
    case SPELL_POISON_GAS:
        // The side effect faces its own counterspell, before the shields answer.
        dam = roll_of(row->roll, L);
        // Absorption here stops the side effect and the blow together. A spell that gets through
        // is checked again after the save, so against a lasting counterspell the damage lands
        // about once in sixteen.
        if (checkcounterspell(ch, victim)) return none;
        // Chill touch averages its duration with one already present, while the poisons do not. A
        // save here avoids only the strength loss.
        if (type != SPELL_CHILL_TOUCH)
            poison_side(L, ch, victim, type);
        else if (!saves_spell(victim, SAVING_SPELL))
            join_affect(victim, SPELL_CHILL_TOUCH, 6, -2, APPLY_STR, 0, true);
        dam = elemental(victim, row->element, dam);
        break;
    case SPELL_PETRIFICATION:
        // dam stays 0 but the blow can still land, so damage() is called with 0.
        if (PLR_FLAGGED(victim, PLR_ASSASIN)) break; // spared everything but the fight
        dam = elemental(victim, row->element, roll_of(row->roll, L));
        // Comes after elemental(), so the victim may see a shield message even when the spell is
        // then absorbed.
        if (checkcounterspell(ch, victim)) return none;
        petrify_side(victim);
        break;
    case SPELL_DISPEL_EVIL:
    case SPELL_DISPEL_GOOD: {
        const bool evil = type == SPELL_DISPEL_EVIL;
        const int align = ch->specials2.alignment;
        // A caster at -350 or below who dispels evil becomes the victim, as does one at 350 or
        // above who dispels good. The level test then compares the caster with itself and gives
        // 10, and the later save and counterspell are the caster's own.
        if (evil ? align <= -350 : align >= 350) victim = ch;
        dam = GET_LEVEL(ch) > GET_LEVEL(victim) ? 100 : 10;
        const int v = victim->specials2.alignment;
        // The limits are inclusive: -350 counts as evil and 350 as good, while -349 and 349 are
        // spared. A spared victim's blow may still land, with 0 damage.
        if (evil ? v > -350 : v <= 349) {
            act(evil ? "$N is not evil, the spell does nothing."
                     : "$N is not good, the spell does nothing.",
                FALSE, ch, nullptr, victim, TO_CHAR);
            dam = 0;
        }
        break;
    }
    default:
        dam = elemental(victim, row->element, roll_of(row->roll, L));
        if (type == SPELL_POWERWORD_KILL) {
            // Applies only when both carry the flag; 900 becomes 60.
            if (PLR_FLAGGED(victim, PLR_ASSASIN) && PLR_FLAGGED(ch, PLR_ASSASIN)) dam /= 15;
            // Player victims above level 30 do not get the flag; NPCs get it at any level.
            if (GET_LEVEL(victim) <= 30 || IS_NPC(victim)) SET_AFFECT(victim, AFF_NOHIT);
        }
        break;
    }

    // Halves what is left after immunity and rounds down, so 41 becomes 20.
    if (saves_spell(victim, SAVING_SPELL)) dam >>= 1;
    if (checkcounterspell(ch, victim)) return {false, victim, 0};
    // Follows the halving, so a saved 41 becomes 20 and then 30; fractions are dropped.
    if (rules().spell_enh_off_damage && IS_AFFECTED(ch, AFF_ENH_OFF)) dam = int(dam * 1.5);
    return {true, victim, dam};
}

void generic_offensive(int level, char_data *ch, char_data *victim, int type) {
    if (!ch || !victim) return;
    // Must precede the roll, because offensive_roll already applies affects and spends charges.
    if (crimecheck(ch, victim)) return;
    const offensive_blow blow = offensive_roll(level, ch, victim, type);
    // Uses blow.victim because a dispel may have turned on the caster.
    if (blow.lands) damage(ch, blow.victim, blow.dam, type, 1);
}

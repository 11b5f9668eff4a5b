// The ritual spells. Points come from the channelee records the channel command
// leaves (combat/rituals); each record pays on its own, never summed.
#include "magic/magic_rituals.h"

#include "combat/fight.h"
#include "combat/rituals.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/magic_defmagic.h"
#include "magic/magic_healing.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "magic/transport.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// A line for the target: act does not send a TO_VICT line to its own actor.
void to_target(const char *text, char_data *ch, char_data *victim) {
    act(text, FALSE, ch, nullptr, victim, victim == ch ? TO_CHAR : TO_VICT);
}

// The three lines of a ritual on another, or on the caster itself its own line
// and the room's.
void tell_three(char_data *ch, char_data *victim, const char *to_vict, const char *to_room,
                const char *to_ch) {
    // With two people involved, TO_NOTVICT keeps the room's line from reaching the target, who has
    // a line of its own.
    if (victim != ch) {
        act(to_vict, FALSE, ch, nullptr, victim, TO_VICT);
        act(to_room, FALSE, ch, nullptr, victim, TO_NOTVICT);
        act(to_ch, FALSE, ch, nullptr, victim, TO_CHAR);
    } else {
        // When ch is the target, to_ch is not used. The target's line goes to ch as the actor,
        // since TO_VICT would not reach it.
        act(to_vict, FALSE, ch, nullptr, victim, TO_CHAR);
        act(to_room, FALSE, ch, nullptr, victim, TO_ROOM);
    }
}

} // namespace

// Both a test and a payment: on success the points are already gone. Callers put it after the
// refusals that should be free and don't call it twice for one cast.
int ritual_mana(char_data *ch, int cost) {
    if (GET_LEVEL(ch) > LVL_GOD) return 1;
    for (affected_type *af = ch->affected; af; af = af->next)
        if (is_ritual_mana_store(af) && af->modifier >= cost) {
            af->modifier -= cost;
            return 1;
        }
    send_to_char("You do not have enough ritual mana to cast this!\n\r", ch);
    return 0;
}

// Cuts the victim's current hit points by a share, marks it so the ritual can't be repeated at
// once, then deals a plain blow that goes through damage.
void spell_ritual_slaying(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Comes before the payment, so this refusal costs nothing.
    if (affected_by_spell(victim, SPELL_RITUAL_OF_SLAYING)) {
        send_to_char("The universe takes pity on your victim and prevents you from using that "
                     "ritual on them again.\n\r",
                     ch);
        return;
    }
    if (!ritual_mana(ch, 4)) return;
    if (crimecheck(ch, victim)) return;
    // A reference, so the cuts below change the victim directly. They bypass damage, which is
    // called only for the final blow.
    sh_int &hit = victim->points.hit;
    // The higher the victim's level, the likelier the larger cut: at level 10, 80 rolls in 100
    // take an eighth, and from level 50 on it is always a quarter. Dividing first rounds down, so
    // 803 becomes 100 * 7 = 700, and anything under 8 becomes 0.
    if (number(1, 100) > 2 * GET_LEVEL(victim))
        hit = sh_int((hit / 8) * 7);
    else
        hit = sh_int((hit / 4) * 3);
    const int first = number(1, 100);
    // The second roll is made only if the first was 100, so this happens once in 10,000 casts. It
    // works on the total already cut: 700 becomes 233 * 2 = 466.
    if (first == 100 && number(1, 100) == 100) hit = sh_int((hit / 3) * 2);
    // Changes no score and sets no flag. It exists so that the check at the top finds it and
    // refuses the ritual while it lasts.
    add_affect(victim, SPELL_RITUAL_OF_SLAYING, 12, 0, APPLY_NONE, 0);
    act("$n calls down the wrath of the gods on you", FALSE, ch, nullptr, victim, TO_VICT);
    act("$n calls down the wrath of the gods on $N.", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("Your ritual calls down the wrath of the gods on $N.", FALSE, ch, nullptr, victim, TO_CHAR);
    // Last on purpose: the blow may kill the victim, so the record and the messages must be done
    // before it.
    damage(ch, victim, 40, SPELL_RITUAL_OF_SLAYING, 1);
}

// Unlike the slaying ritual, this takes its payment before it looks for an existing protection.
void spell_ritual_defense(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (!ritual_mana(ch, 4)) return;
    if (has_elemental_protection(victim)) {
        send_to_char("You already have a elemental aura of protection!\n\r", ch);
        return;
    }
    act("$n is surrounded by protective forces of magic.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    act("The forces of magic gather around you protectively.", FALSE, victim, nullptr, nullptr,
        TO_CHAR);
    // Above level 30 the length is the level itself. At 30 or below it is the bonus plus 4, so a
    // bonus of 3 gives 7. It is worked out once, so that all six records run out together.
    const int d = level > 30 ? level : SmallBonus(ch, SPELL_RITUAL_OF_DEFENSE) + 4;
    // One record for each element, since a record holds a single location. All six carry the same
    // AFF_RITUALSHIELD flag and a modifier of 50.
    for (int loc : {APPLY_IMM_FIRE, APPLY_IMM_WATER, APPLY_IMM_EARTH, APPLY_IMM_AIR,
                    APPLY_IMM_ENERGY, APPLY_IMM_CORRUPTION})
        add_affect(victim, SPELL_RITUAL_OF_DEFENSE, d, 50, loc, AFF_RITUALSHIELD);
}

void spell_ritual_vision(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (!ritual_mana(ch, 1)) return;
    // Five records of equal length under one spell type, each with its own flag. None changes a
    // score.
    for (int32_t bit :
         {AFF_INFRARED, AFF_DETECT_INVISIBLE, AFF_DETECT_EVIL, AFF_DETECT_GOOD, AFF_SENSE_LIFE})
        add_affect(victim, SPELL_RITUAL_OF_VISION, 250, 0, APPLY_NONE, bit);
    to_target("You have gained a superb clarity of vision.", ch, victim);
    act("$N seems to have been taken by a vision.", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("Your ritual has blessed $N with a superb clarity of vision.", FALSE, ch, nullptr, victim,
        TO_CHAR);
}

// Cures come first and the points after. Besides what the remort restoration does, it lifts
// paralysis and refills mana and movement.
void spell_ritual_restoration(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    if (!ritual_mana(ch, 3)) return;
    spell_cure_blind(level, ch, victim, nullptr);
    spell_remove_curse(level, ch, victim, nullptr);
    spell_remove_poison(level, ch, victim, nullptr);
    spell_remove_paralysis(level, ch, victim, nullptr);
    // All three totals are set straight to their maximum, so what the victim had before makes no
    // difference.
    victim->points.hit = victim->points.max_hit;
    victim->points.mana = victim->points.max_mana;
    victim->points.move = victim->points.max_move;
    // Must follow the change in hit points, from which the position is worked out.
    update_pos(victim);
    act("$N has been restored to full health.", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act("You restore $N to full health.", FALSE, ch, nullptr, victim, TO_CHAR);
    send_to_char("You have been restored to full health.\n\r", victim);
}

void spell_time_distortion(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Stops without a word and before the payment when the victim already has the flag.
    if (IS_AFFECTED(victim, AFF_METAHIT)) return;
    if (!ritual_mana(ch, 4)) return;
    const char *to_vict =
        "Everything slows to a crawl as the affects of the time distortion take hold.";
    const char *to_others =
        "$N wavers in and out of existance as the time distortion takes hold of them.";
    // Casters above LVL_GOD give a fixed length of 30 with no loss of movement. Everyone else goes
    // on to the record below, which lowers movement while it lasts.
    if (GET_LEVEL(ch) > LVL_GOD) {
        add_affect(victim, SPELL_RITUAL_OF_TIME_DISTORTION, 30, 0, APPLY_NONE, AFF_METAHIT);
        to_target(to_vict, ch, victim);
        act(to_others, FALSE, ch, nullptr, victim, TO_NOTVICT);
        act(to_others, FALSE, ch, nullptr, victim, TO_CHAR);
        spell_haste(sbyte(level), ch, victim, nullptr);
        return;
    }
    // The length is the bonus plus 5, so a bonus of 3 gives 8. The same record holds both the flag
    // and the 50 points off movement, so they end together.
    add_affect(victim, SPELL_RITUAL_OF_TIME_DISTORTION,
               SmallBonus(ch, SPELL_RITUAL_OF_TIME_DISTORTION) + 5, -50, APPLY_MOVE, AFF_METAHIT);
    spell_haste(sbyte(level), ch, victim, nullptr);
    tell_three(ch, victim, to_vict, to_others, to_others);
}

namespace {

// One band of the wild ritual's table: where it ends, the flag it gives and the three lines that
// tell_three sends.
struct power_outcome {
    int upto; // the highest roll of the band
    int32_t bit;
    const char *to_vict, *to_room, *to_ch;
};

// Bands must stay in rising order, as the search takes the first whose limit is not below the
// roll. The last limit is far above any roll plus bonus, so the search can't run off the end.
constexpr power_outcome power_outcomes[] = {
    {5, AFF_SILENCE, "As the last words of the ritual are uttered, you find yourself speechless.",
     "As the last words of the ritual are spoken $N seems to have been struck speechless.",
     "$N seems to have been struck speechless by the awe inspiring power of your spell."},
    {15, AFF_SLOW, "Wow! What a long ritual, you feel so sleepy.",
     "$N seems to have nodded off during the ritual.",
     "Your part of the ritual seems to have put $N to sleep."},
    {30, AFF_HASTE, "Your are invigorated by the words of power.",
     "Apparently $N has had too much sugar today.",
     "The ritual has given $N a tremendous amount of energy."},
    {72, 0, "You suddenly feel beside yourself.",
     "$N seems to have aquired multiple existance disorder.",
     "$N seems to have aquired multiple existance disorder."},
    {87, AFF_ENHANCEDMG, "You have the sudden urge to kill something.",
     "$N excitedly says, 'KillKillKill'",
     "The ritual has turned $N into a lean, mean, killing machine."},
    {98, AFF_SPELL_IMM, "You feel an anti-magic field spring up around you.",
     "Suddenly $N has become a magical pariah.",
     "The ritual magic re-polarizes and forms an anti-magic field around $N."},
    {1 << 30, AFF_SUPER_SANC, "You have been granted the protection of the gods.",
     "$N seems to have been touched by the gods *eewww*.",
     "Your ritual calls down the protection of the gods for $N."},
};

} // namespace

void spell_wild_ritual_power(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // The record looked for is the one each outcome leaves, so any earlier result blocks a new
    // try, good or bad. It costs nothing to be refused here.
    if (affected_by_spell(victim, SPELL_WILD_RITUAL_OF_POWER)) {
        send_to_char("That person has already has the benefit of this ritual.", ch);
        return;
    }
    if (!ritual_mana(ch, 5)) return;
    const int bonus = SmallBonus(ch, SPELL_WILD_RITUAL_OF_POWER);
    // The bonus pushes the sum up the table, away from silence and slowness. With a bonus of 0,
    // the bands take 5, 10, 15, 42, 15, 11 and 2 rolls in 100.
    const int s = number(1, 100) + bonus;
    // The length grows by two for each point of bonus: 3 gives 12.
    const int d = 2 * bonus + 6;
    const power_outcome *o = power_outcomes;
    // A sum of 16 passes the limits 5 and 15 and stops at 30, which is haste.
    while (s > o->upto)
        ++o;
    // The band is known by its limit, so a change to 72 in the table must be made here too. Images
    // need a count in the modifier and their own spell type, so they get a separate record, and
    // the table's flag for this band is 0.
    if (o->upto == 72) add_affect(victim, SPELL_MIRROR_IMAGE, d, d, APPLY_NONE, AFF_MIRROR);
    // Added for every outcome, the image band included, because this record is what refuses a
    // second ritual.
    add_affect(victim, SPELL_WILD_RITUAL_OF_POWER, d, 0, APPLY_NONE, o->bit);
    tell_three(ch, victim, o->to_vict, o->to_room, o->to_ch);
}

// ---------------------------------------------------------------------------
// Wrappers: each is cast only, on T.

ON_T(cast_time_distortion, spell_time_distortion, "SYSERR: Serious screw up in time distortion!")
ON_T(cast_wild_ritual_power, spell_wild_ritual_power,
     "SYSERR: Serious screw up in wild ritual of power!")
ON_T(cast_ritual_vision, spell_ritual_vision, "SYSERR: Serious screw up in ritual of vision!")
ON_T(cast_ritual_restoration, spell_ritual_restoration,
     "SYSERR: Serious screw up in ritual of restoration!")
ON_T(cast_ritual_slaying, spell_ritual_slaying, "SYSERR: Serious screw up in ritual of slaying!")
ON_T(cast_ritual_defense, spell_ritual_defense, "SYSERR: Serious screw up in ritual of defense!")

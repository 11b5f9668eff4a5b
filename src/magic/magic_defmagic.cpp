// Defensive spells. Durations are ticks of the countdown; a spell that adds two
// records adds them one after the other, so they run out together.
#include "magic/magic_defmagic.h"
#include "combat/fight.h"

#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// Grants protections by writing timed affect records onto a target: a routine checks whether the
// protection is already there, then announces it and calls add_affect with duration, modifier,
// stat and affect bit. Sanctuary and haven share one test, and the six elemental shields share
// another through elemental_shield, so members of a family shut each other out. The caster's
// SmallBonus, not the target's, sets or lengthens the duration. Aid departs from the pattern by
// lengthening its running records, and invisibility on an object sets a flag on the object
// instead. The group spells walk the caster's room and apply the single effect to each member.
bool has_sanctuary_kin(const char_data *ch) {
    return IS_AFFECTED(ch, AFF_SANCTUARY) || IS_AFFECTED(ch, AFF_SUPER_SANC) ||
           IS_AFFECTED(ch, AFF_HAVEN);
}

// What sets one elemental shield apart from the next: the spell number its record is filed under,
// the immunity it raises, its affect bit, and the texts for the room and for the wearer.
struct shield_kind {
    int number;
    int location;
    int32_t bit;
    const char *to_room;
    const char *to_vict;
};

void elemental_shield(int level, char_data *ch, char_data *victim, const shield_kind &k) {
    if (!ch || !victim) return;
    // The test covers the whole family and the ritual of defense, so a wearer of the fire shield
    // is refused an ice shield just as a second fire shield.
    if (has_elemental_protection(victim)) {
        send_to_char(k.number == SPELL_FIRESHIELD
                         ? "You already have a elemental aura of protection!\n\r"
                         : "You already have an elemental aura of protection!\n\r",
                     ch);
        return;
    }
    act(k.to_room, TRUE, victim, nullptr, nullptr, TO_ROOM);
    act(k.to_vict, FALSE, victim, nullptr, nullptr, TO_CHAR);
    // Above level 30 the level itself is the duration, so 40 gives 40 ticks. At 30 or below the
    // level drops out and a bonus of 2 gives 6. The immunity rises by 50 either way.
    add_affect(victim, k.number, level > 30 ? level : SmallBonus(ch, k.number) + 4, 50, k.location,
               k.bit);
}

// Makes no test for an existing record, so both callers check for SPELL_INVISIBILITY first. ch
// supplies the skill bonus and p takes the effect; in the group spell they are often different
// people.
void vanish(int level, char_data *ch, char_data *p) {
    (void)level;
    // Both texts go out before the record sets AFF_INVISIBLE.
    act("$n slowly fades out of existence.", TRUE, p, nullptr, nullptr, TO_ROOM);
    send_to_char("You vanish.\n\r", p);
    // A bonus of 3 gives 5 * 3 + 24 = 39 ticks. Lower armor is better here, so the -10 is a
    // benefit on top of the invisibility.
    add_affect(p, SPELL_INVISIBILITY, 5 * SmallBonus(ch, SPELL_INVISIBILITY) + 24, -10, APPLY_ARMOR,
               AFF_INVISIBLE);
}

} // namespace

// Looks for the spell records first and then for the affect bits, so a bit that was set without
// one of these records still counts as protection.
bool has_elemental_protection(const char_data *ch) {
    static const int numbers[] = {SPELL_FIRESHIELD,       SPELL_ICESHIELD,    SPELL_STONESHIELD,
                                  SPELL_WINDSHIELD,       SPELL_ENERGYSHIELD, SPELL_ACIDSHIELD,
                                  SPELL_RITUAL_OF_DEFENSE};
    static const int32_t bits[] = {AFF_FIRESHIELD,  AFF_ICESHIELD,    AFF_STONESHIELD,
                                   AFF_WINDSHIELD,  AFF_ENERGYSHIELD, AFF_ACIDSHIELD,
                                   AFF_RITUALSHIELD};
    for (int n : numbers)
        if (affected_by_spell(ch, n)) return true;
    for (int32_t b : bits)
        if (IS_AFFECTED(ch, b)) return true;
    return false;
}

// The level is ignored: the gain is a fixed -5 armor and only the duration grows, from 24 ticks at
// bonus 0 to 39 at bonus 3. A repeat neither stacks nor refreshes.
void spell_armor(int, char_data *ch, char_data *victim, obj_data *) {
    if (!victim || affected_by_spell(victim, SPELL_ARMOR)) return;
    add_affect(victim, SPELL_ARMOR, 5 * SmallBonus(ch, SPELL_ARMOR) + 24, -5, APPLY_ARMOR, 0);
    send_to_char("You feel someone protecting you.\n\r", victim);
}

void spell_bless(int, char_data *ch, char_data *victim, obj_data *obj) {
    // Nothing is said when the spell is refused, which happens for a victim in the fighting
    // position, for one already blessed, and whenever an object is passed.
    if (!victim || obj || GET_POS(victim) == POS_FIGHTING || affected_by_spell(victim, SPELL_BLESS))
        return;
    send_to_char("You feel righteous.\n\r", victim);
    const int d = SmallBonus(ch, SPELL_BLESS) + 6;
    add_affect(victim, SPELL_BLESS, d, 1, APPLY_HITROLL, 0);
    // On a saving throw -1 is the helpful direction; spell_curse uses +1 as a harm.
    add_affect(victim, SPELL_BLESS, d, -1, APPLY_SAVING_SPELL, 0);
}

void spell_invisibility(int level, char_data *ch, char_data *victim, obj_data *obj) {
    // An object takes precedence: once one is given, the victim is not looked at and no affect
    // record is made.
    if (obj) {
        if (!ch) return;
        // One of these four flags on the object is enough to turn the spell back on the caster.
        if (IS_SET(obj->obj_flags.extra_flags,
                   ITEM_HUM | ITEM_REGEN_NEG_HIT | ITEM_NORENT | ITEM_NOPURGE)) {
            act("The $p hits you with an incredible bolt of energy!!!!!!!", FALSE, ch, obj, nullptr,
                TO_CHAR);
            act("$n just tried to turn a $p invisible.  Bet that hurt...", FALSE, ch, obj, nullptr,
                TO_ROOM);
            mudlog(sformat("%s just tried to cast invisibility on a %s.", ch->player.name.c_str(),
                           obj->name.c_str()),
                   CMP, 32, TRUE);
            // The backlash sets both values to 1 whatever they were before, so it cripples the
            // caster but does not kill. The object stays as it was.
            ch->points.hit = 1;
            ch->points.move = 1;
            return;
        }
        if (IS_SET(obj->obj_flags.extra_flags, ITEM_INVISIBLE)) return;
        act("$p turns invisible.", FALSE, ch, obj, nullptr, TO_CHAR);
        act("$p turns invisible.", TRUE, ch, obj, nullptr, TO_ROOM);
        // Set after the two messages, so they name the object while it is still visible.
        SET_BIT(obj->obj_flags.extra_flags, ITEM_INVISIBLE);
        return;
    }
    if (!victim || affected_by_spell(victim, SPELL_INVISIBILITY)) return;
    vanish(level, ch, victim);
}

// The record has no modifier and no affect bit. Its presence under this spell number is the whole
// effect, so whatever honours the protection has to look for the record.
void spell_protection_from_evil(int, char_data *ch, char_data *victim, obj_data *) {
    if (!victim || affected_by_spell(victim, SPELL_PROTECTION_FROM_EVIL)) return;
    add_affect(victim, SPELL_PROTECTION_FROM_EVIL,
               5 * SmallBonus(ch, SPELL_PROTECTION_FROM_EVIL) + 24, 0, APPLY_NONE, 0);
    send_to_char("You have a righteous feeling!\n\r", victim);
}

void spell_protection_from_good(int, char_data *ch, char_data *victim, obj_data *) {
    // Only its own record is tested, so this protection can stand beside the one from evil.
    if (!victim || affected_by_spell(victim, SPELL_PROTECTION_FROM_GOOD)) return;
    add_affect(victim, SPELL_PROTECTION_FROM_GOOD,
               5 * SmallBonus(ch, SPELL_PROTECTION_FROM_GOOD) + 24, 0, APPLY_NONE, 0);
    send_to_char("You have a wicked feeling!\n\r", victim);
}

void spell_sanctuary(int level, char_data *ch, char_data *victim, obj_data *) {
    // The test reads affect bits, not records, so sanctuary, super sanctuary or haven from any
    // source blocks the spell.
    if (!ch || !victim || has_sanctuary_kin(victim)) return;
    act("$n is surrounded by a white aura.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    act("You start glowing.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    // The threshold is sharp: level 31 lasts 31 ticks, while level 30 with a bonus of 2 lasts 6.
    add_affect(victim, SPELL_SANCTUARY, level > 30 ? level : SmallBonus(ch, SPELL_SANCTUARY) + 4, 0,
               APPLY_NONE, AFF_SANCTUARY);
}

// Shares its test with sanctuary, so neither can be laid over the other. Up to level 30 it
// outlasts sanctuary by four ticks (+8 against +4); above that both last as many ticks as the
// level.
void spell_haven(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim || has_sanctuary_kin(victim)) return;
    act("$n is encircled in a beautiful sphere.", TRUE, victim, nullptr, nullptr, TO_ROOM);
    act("You conjure a magical haven.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    // Haven reads the learned percent of sanctuary.
    add_affect(victim, SPELL_HAVEN, level > 30 ? level : SmallBonus(ch, SPELL_SANCTUARY) + 8, 0,
               APPLY_NONE, AFF_HAVEN);
}

void spell_fireshield(int level, char_data *ch, char_data *victim, obj_data *) {
    // The braces fill shield_kind by position: spell number, immunity, bit, room text, wearer
    // text. Reordering the struct's fields would silently mix up the two texts in all six shields.
    elemental_shield(level, ch, victim,
                     {SPELL_FIRESHIELD, APPLY_IMM_FIRE, AFF_FIRESHIELD,
                      "$n is surrounded by a glowing red aura.", "You start glowing red."});
}
void spell_iceshield(int level, char_data *ch, char_data *victim, obj_data *) {
    // Ice raises the immunity to water.
    elemental_shield(level, ch, victim,
                     {SPELL_ICESHIELD, APPLY_IMM_WATER, AFF_ICESHIELD,
                      "$n is surrounded by a glowing blue aura.", "You start glowing blue."});
}
void spell_stoneshield(int level, char_data *ch, char_data *victim, obj_data *) {
    elemental_shield(level, ch, victim,
                     {SPELL_STONESHIELD, APPLY_IMM_EARTH, AFF_STONESHIELD,
                      "$n is surrounded by a glowing brown aura.", "You start glowing brown."});
}
void spell_windshield(int level, char_data *ch, char_data *victim, obj_data *) {
    elemental_shield(level, ch, victim,
                     {SPELL_WINDSHIELD, APPLY_IMM_AIR, AFF_WINDSHIELD,
                      "$n is surrounded by a glowing translucent aura.",
                      "You start glowing translucently."});
}
void spell_energyshield(int level, char_data *ch, char_data *victim, obj_data *) {
    elemental_shield(level, ch, victim,
                     {SPELL_ENERGYSHIELD, APPLY_IMM_ENERGY, AFF_ENERGYSHIELD,
                      "$n is surrounded by a glowing yellow aura.", "You start glowing yellow."});
}
void spell_acidshield(int level, char_data *ch, char_data *victim, obj_data *) {
    // Acid raises the immunity to corruption.
    elemental_shield(level, ch, victim,
                     {SPELL_ACIDSHIELD, APPLY_IMM_CORRUPTION, AFF_ACIDSHIELD,
                      "$n is surrounded by a glowing green aura.", "You start glowing green."});
}

void spell_infravision(int level, char_data *ch, char_data *victim, obj_data *) {
    // Tested by bit, so infrared sight from any other source also stops the spell.
    if (!ch || !victim || IS_AFFECTED(victim, AFF_INFRARED)) return;
    send_to_char("Your eyes glow red.\n\r", victim);
    act("$n's eyes glow red.", FALSE, victim, nullptr, nullptr, TO_ROOM);
    // Here the level multiplies: level 20 with a bonus of 2 gives 20 * 6 = 120 ticks.
    add_affect(victim, SPELL_INFRAVISION, long(level) * (SmallBonus(ch, SPELL_INFRAVISION) + 4), 0,
               APPLY_NONE, AFF_INFRARED);
}

void spell_shield(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim || affected_by_spell(victim, SPELL_SHIELD)) return;
    act("$N is surrounded by a strong force shield.", TRUE, ch, nullptr, victim, TO_NOTVICT);
    // Without this branch a caster who shields himself would be told of it twice, once as the
    // caster and once as the target.
    if (ch == victim) {
        act("You are surrounded by a strong force shield.", FALSE, ch, nullptr, nullptr, TO_CHAR);
    } else {
        act("$N is surrounded by a strong force shield.", FALSE, ch, nullptr, victim, TO_CHAR);
        act("You are surrounded by a strong force shield.", FALSE, ch, nullptr, victim, TO_VICT);
    }
    // Level 20 with a bonus of 2 gives 20 + 6 + 8 = 34 ticks.
    add_affect(victim, SPELL_SHIELD, level + 3 * SmallBonus(ch, SPELL_SHIELD) + 8, -2, APPLY_ARMOR,
               0);
}

void spell_inspire(int, char_data *ch, char_data *victim, obj_data *) {
    if (!victim || affected_by_spell(victim, SPELL_INSPIRE)) return;
    // Shared by both records; a bonus of 2 gives 34 ticks of +3 to hit and +3 to damage.
    const int d = 5 * SmallBonus(ch, SPELL_INSPIRE) + 24;
    add_affect(victim, SPELL_INSPIRE, d, 3, APPLY_HITROLL, 0);
    add_affect(victim, SPELL_INSPIRE, d, 3, APPLY_DAMROLL, 0);
    send_to_char("You feel inspired!\n\r", victim);
}

void spell_aid(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!victim) return;
    const int b = SmallBonus(ch, SPELL_AID);
    // A repeat is not refused: it lengthens the running records and leaves the +1 damage and +20
    // hit points unstacked.
    if (affected_by_spell(victim, SPELL_AID)) {
        // Level 30 with a bonus of 2 adds (10 + 4) / 2 + 6 = 13 ticks to what is left, where a
        // first cast gives 10 + 6 + 4 = 20.
        const long more = (level / 3 + 4) / 2 + 3 * b;
        // The walk goes on past the first match because aid has two records, and both must grow
        // alike to end together. A duration of -1 is a special value and is left alone.
        for (affected_type *af = victim->affected; af; af = af->next)
            if (af->type == SPELL_AID && af->duration != -1)
                af->duration = affect_ticks(af->duration + more);
        return;
    }
    const long d = level / 3 + 3 * b + 4;
    add_affect(victim, SPELL_AID, d, 1, APPLY_DAMROLL, 0);
    add_affect(victim, SPELL_AID, d, 20, APPLY_HIT, 0);
    send_to_char("You feel more powerful!\n\r", victim);
}

void spell_group_invis(int level, char_data *ch, char_data *, obj_data *) {
    if (!ch || ch->in_room == NOWHERE) return;
    // Kept apart from ch so that every later check is made against the room where the spell began.
    const int room = ch->in_room;
    for (char_data *p : people_of(room)) {
        // Passes over anyone who is no longer in the room by the time the walk reaches them.
        if (!char_still_in(p, room)) continue;
        if ((p == ch || in_group(ch, p)) && !affected_by_spell(p, SPELL_INVISIBILITY))
            vanish(level, ch, p);
    }
}

void spell_group_sanctuary(int level, char_data *ch, char_data *, obj_data *) {
    if (!ch || ch->in_room == NOWHERE) return;
    const int room = ch->in_room;
    for (char_data *p : people_of(room)) {
        if (!char_still_in(p, room)) continue;
        // Those outside the group or already protected are skipped before the mana test, so they
        // cost nothing.
        if (!(p == ch || in_group(ch, p)) || has_sanctuary_kin(p)) continue;
        // Each new sanctuary costs 45 mana and the walk stops when the caster cannot pay. With 100
        // mana two people are covered (100, 55, 10) and a third is not; room order decides who,
        // with no priority for the caster.
        if (ch->points.mana <= 44) break;
        send_to_char("You start glowing.\n\r", p);
        ch->points.mana = sh_int(ch->points.mana - 45);
        // The bonus is that of the group spell, but the record is filed as plain sanctuary, so
        // spell_dispel_sanctuary removes it like any other.
        add_affect(p, SPELL_SANCTUARY,
                   level > 30 ? level : SmallBonus(ch, SPELL_GROUP_SANCTUARY) + 4, 0, APPLY_NONE,
                   AFF_SANCTUARY);
    }
}

void spell_cannibalize(int, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    // The two exchanges shut each other out, so their gains and costs are never stacked or played
    // against each other.
    if (affected_by_spell(ch, SPELL_CANNIBALIZE) || affected_by_spell(ch, SPELL_SPIRITUALIZE)) {
        send_to_char("Nothing seems to happen.\n\r", ch);
        return;
    }
    act("$n concentrates and suddenly seems a more potent warrior!", FALSE, ch, nullptr, nullptr,
        TO_ROOM);
    act("You concentrate and you feel your ability to sustain damage increase!", FALSE, ch, nullptr,
        nullptr, TO_CHAR);
    const int d = 2 * SmallBonus(ch, SPELL_CANNIBALIZE) + 10;
    add_affect(ch, SPELL_CANNIBALIZE, d, 75, APPLY_HIT, 0);
    add_affect(ch, SPELL_CANNIBALIZE, d, -100, APPLY_MANA, 0);
    // The 75 points are usable at once. The sum is capped while still an int, because 32750 + 75
    // would not fit the short it is stored in.
    ch->points.hit = sh_int(MIN(32767, ch->points.hit + 75));
}

void spell_spiritualize(int, char_data *ch, char_data *, obj_data *) {
    if (!ch) return;
    if (affected_by_spell(ch, SPELL_CANNIBALIZE) || affected_by_spell(ch, SPELL_SPIRITUALIZE)) {
        send_to_char("Nothing seems to happen.\n\r", ch);
        return;
    }
    act("$n concentrates and suddenly seems a more potent spellcaster!", FALSE, ch, nullptr,
        nullptr, TO_ROOM);
    act("You concentrate and you feel your ability to cast spells increase!", FALSE, ch, nullptr,
        nullptr, TO_CHAR);
    const int d = 2 * SmallBonus(ch, SPELL_SPIRITUALIZE) + 10;
    add_affect(ch, SPELL_SPIRITUALIZE, d, 75, APPLY_MANA, 0);
    add_affect(ch, SPELL_SPIRITUALIZE, d, -100, APPLY_HIT, 0);
    // The cost falls due at once: a caster with 80 hit points drops to -20, which the last line of
    // this routine then deals with. The floor keeps the result within a short.
    ch->points.hit = sh_int(MAX(-32768, ch->points.hit - 100));
    ch->points.mana = sh_int(MIN(32767, ch->points.mana + 75));
    // A caster the cost leaves at or below zero goes down, or dies, as any victim does.
    if (ch->points.hit <= 0) damage(ch, ch, 0, SPELL_SPIRITUALIZE, 1);
}

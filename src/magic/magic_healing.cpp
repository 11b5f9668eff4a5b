// Healing spells.
#include "magic/magic_healing.h"
#include "combat/fight.h"

#include "builds/rules.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// Restores hit points and lifts harmful affects. generic_heal finds the spell's row in heal_rows,
// works out the amount, adjusts it for the healing immunity, tells the room, and raises the hit
// points up to the maximum. The removers take off one spell's records with affect_from_char, and
// those for curse and poison turn to an object when no victim is given. Rejuvenation and relief
// instead add a timed record through the local add_affect.
struct heal_row {
    int number;
    int d8; // dice of 1d8 added to the level; -1: a fixed amount
    // Used only when d8 is -1, and then the caster's level plays no part.
    int fixed;
    const char *to_caster;
    const char *to_room;
    const char *to_vict;
    // Shown to the room when the caster heals himself, so it leaves out the gesture.
    const char *self_room;
};

// Rows are found by number, so their order is free. A new healing spell needs a row here, or
// generic_heal returns without doing anything.
const heal_row heal_rows[] = {
    {SPELL_CURE_LIGHT, 1, 0, "You gesture and $N looks slightly better!",
     "$n gestures and $N looks slightly better!", "You feel slightly better!",
     "$N looks slightly better!"},
    {SPELL_CURE_MINOR, 2, 0, "You gesture and $N looks a bit better!",
     "$n gestures and $N looks a bit better!", "You feel a bit better!", "$N looks a bit better!"},
    {SPELL_CURE_SERIOUS, 3, 0, "You gesture and $N definitely looks better!",
     "$n gestures and $N definitely looks better!", "You definitely feel better!",
     "$N definitely looks better!"},
    {SPELL_CURE_MAJOR, 4, 0, "You gesture and $N definitely looks much better!",
     "$n gestures and $N definitely looks much better!", "You definitely feel much better!",
     "$N definitely looks much better!"},
    {SPELL_CURE_CRITIC, 5, 0, "You gesture and $N no longer looks quite so beaten up!",
     "$n gestures and $N no longer looks quite so beaten up!",
     "You no longer feel quite so beaten up!", "$N no longer looks quite so beaten up!"},
    {SPELL_MINOR_HEAL, -1, 100, "You gesture and $N's wounds begin to close before your eyes!",
     "$n gestures and $N's wounds begin to close before your eyes!",
     "You feel a slight tingling sensation as your wounds close.",
     "$N's wounds begin to close before your eyes!"},
    {SPELL_HEAL, -1, 150, "You gesture and $N is healed!", "$n gestures and $N is healed!",
     "A warm feeling fills your body.", "$N is healed!"},
    {SPELL_MAJOR_HEAL, -1, 250, "You gesture and $N's body glows with healing energy!",
     "$n gestures and $N's body glows with healing energy!",
     "Your body literally glows with energy as your wounds disappear.",
     "$N's body glows with healing energy!"},
};

// Sets no modifier or stat, so the bit and the record itself are the whole effect. A negative
// duration becomes 0, which keeps a computed -1 from being stored as the special value spell_aid
// leaves alone.
void add_affect(char_data *ch, int type, int duration, int32_t bits) {
    affected_type af;
    af.type = type;
    af.duration = sh_int(MAX(0, duration));
    af.bitvector = bits;
    affect_to_char(ch, &af);
}

} // namespace

void generic_heal(int level, char_data *ch, char_data *victim, int type) {
    if (!ch || !victim) return;
    const heal_row *row = nullptr;
    for (const heal_row &r : heal_rows)
        if (r.number == type) row = &r;
    if (!row) return;
    // Cure serious at level 20 gives 20 + 3d8, from 23 to 44, while heal gives 150 at any level
    // before the immunity is applied.
    int a = row->d8 < 0 ? row->fixed : level + dice(row->d8, 8);
    a = apply_imm(victim, APPLY_IMM_HEALING, a);
    // An immunity above full would turn the cure into a wound; it heals nothing instead.
    if (a < 0) a = 0;
    if (ch == victim) {
        act(row->to_vict, FALSE, ch, nullptr, nullptr, TO_CHAR);
        // ch is passed as actor and as target, so $N in the text names the healer himself.
        act(row->self_room, FALSE, ch, nullptr, ch, TO_ROOM);
    } else {
        act(row->to_vict, FALSE, ch, nullptr, victim, TO_VICT);
        act(row->to_caster, FALSE, ch, nullptr, victim, TO_CHAR);
        act(row->to_room, FALSE, ch, nullptr, victim, TO_NOTVICT);
    }
    // Added as an int and cut to the maximum before it is narrowed: 180 of 200 healed by 100 ends
    // at 200.
    const int hit = victim->points.hit + a;
    victim->points.hit = sh_int(hit > victim->points.max_hit ? victim->points.max_hit : hit);
    // Must follow the change, since the position is worked out from the new hit points; without it
    // a revived victim would stay down.
    update_pos(victim);
}

void spell_cure_blind(int, char_data *, char_data *victim, obj_data *) {
    // Goes by the spell's record, so blindness that comes from a bit alone is not cured.
    if (!victim || !affected_by_spell(victim, SPELL_BLINDNESS)) return;
    affect_from_char(victim, SPELL_BLINDNESS);
    send_to_char("Your vision returns!\n\r", victim);
    act("$n has been healed...$e can see again!", FALSE, victim, nullptr, nullptr, TO_ROOM);
}

void spell_remove_curse(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch) return;
    // A victim takes precedence over an object here, while spell_curse looks at the object first.
    if (victim) {
        if (!affected_by_spell(victim, SPELL_CURSE)) return;
        affect_from_char(victim, SPELL_CURSE);
        act("$n briefly glows red, then blue.", FALSE, victim, nullptr, nullptr, TO_ROOM);
        act("You feel better.", FALSE, victim, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (obj && IS_SET(obj->obj_flags.extra_flags, ITEM_NODROP)) {
        // Lifts only the no-drop flag; the point spell_curse takes from a weapon's value[2] is not
        // given back.
        REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_NODROP);
        act("$p briefly glows blue.", FALSE, ch, obj, nullptr, TO_CHAR);
    }
}

namespace {
// Common ending for the cures of poison and paralysis.
void feels_better(char_data *ch, char_data *victim) {
    act("A warm feeling runs through your body.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    act("$N looks better.", FALSE, ch, nullptr, victim, TO_ROOM);
}
} // namespace

void spell_remove_poison(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch) return;
    if (victim) {
        if (!affected_by_spell(victim, SPELL_POISON)) return;
        affect_from_char(victim, SPELL_POISON);
        feels_better(ch, victim);
        return;
    }
    if (!obj) return;
    const int t = obj->obj_flags.type_flag;
    if (t == ITEM_DRINKCON || t == ITEM_FOOD || t == ITEM_FOUNTAIN) {
        // Clears the mark that spell_poison sets to 1 on the same three kinds of item. The steam
        // is shown whether or not the mark was set.
        obj->obj_flags.value[3] = 0;
        act("The $p steams briefly.", FALSE, ch, obj, nullptr, TO_CHAR);
    }
}

void spell_remove_paralysis(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Cleared before the record test, so paralysis held as a bare bit is lifted too, though
    // without a message.
    REMOVE_AFFECT(victim, AFF_PARALYSIS);
    if (!affected_by_spell(victim, SPELL_PARALYZE)) return;
    affect_from_char(victim, SPELL_PARALYZE);
    feels_better(ch, victim);
}

void spell_removeweakness(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Unlike the cures above, this one tells the caster when there is nothing to remove.
    if (!affected_by_spell(victim, SPELL_WEAKNESS)) {
        send_to_char("Nothing seems to happen.\n\r", ch);
        return;
    }
    affect_from_char(victim, SPELL_WEAKNESS);
    act("$n dispels the affects of the weakness.  Your strength returns.", FALSE, ch, nullptr,
        victim, TO_VICT);
    act("You dispel the weakness.  $N's strength returns.", FALSE, ch, nullptr, victim, TO_CHAR);
    act("$n dispels the weakness spell affecting $N.  $S strength returns.", FALSE, ch, nullptr,
        victim, TO_NOTVICT);
}

void spell_removefaerie(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // Goes by the record, since faerie fire sets no affect bit that could be tested.
    if (!affected_by_spell(victim, SPELL_FAERIE_FIRE)) {
        send_to_char("Nothing seems to happen!", ch);
        return;
    }
    affect_from_char(victim, SPELL_FAERIE_FIRE);
    act("The pink outline surrounding you fades.", FALSE, ch, nullptr, victim, TO_VICT);
    act("You dispel the pink outline surrounding $N.", FALSE, ch, nullptr, victim, TO_CHAR);
    act("$n dispels the pink outline surrounding $N.", FALSE, ch, nullptr, victim, TO_NOTVICT);
}

void spell_rejuvenation(int, char_data *ch, char_data *victim, obj_data *) {
    if (!victim || affected_by_spell(victim, SPELL_REJUVENATION)) return;
    // The base length is a setting read from rules(), with the skill bonus added on top.
    add_affect(victim, SPELL_REJUVENATION, SmallBonus(ch, SPELL_REJUVENATION) + rules().peace_ticks,
               AFF_REJUVENATION);
    send_to_char("You feel young again!\r\n", victim);
}

void spell_relief(int, char_data *ch, char_data *victim, obj_data *) {
    // A running relief is neither renewed nor lengthened.
    if (!victim || affected_by_spell(victim, SPELL_RELIEF)) return;
    add_affect(victim, SPELL_RELIEF, SmallBonus(ch, SPELL_RELIEF) + rules().peace_ticks,
               AFF_RELIEF);
    send_to_char("You put your mind at ease!\r\n", victim);
}

// Wild magic. Every band is a range of the one roll r of wild_roll; the damage
// rows (roll and element) are the offensive table's.
#include "magic/magic_wild.h"

#include "builds/rules.h"
#include "combat/fight.h"
#include "core/comm.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/magic_offmagic.h"
#include "magic/saves.h"
#include "magic/spell_parser.h"
#include "magic/wrapper_kit.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

// Hit points rise to the maximum, never past it, and a body above it keeps what it has.
void gain_hit(char_data *ch, int n) {
    // The test comes before MIN because MIN alone would drag a body at 120 of 100 down to 100.
    // With 90 of 100 and a gain of 20, the sum 110 is cut to 100. The sum is made as an int and
    // narrowed to sh_int only after the cap.
    if (ch->points.hit < ch->points.max_hit)
        ch->points.hit = sh_int(MIN(int(ch->points.max_hit), ch->points.hit + n));
}

// A loss that always leaves at least 1 hit point.
void lose_hit(char_data *ch, int n) {
    // A body already at 1 or below is skipped, since MAX would otherwise lift one at -3 up to 1
    // and turn the loss into a gain. From 60, a loss of 100 gives -40, which MAX turns into 1.
    if (ch->points.hit > 1) ch->points.hit = sh_int(MAX(1, ch->points.hit - n));
}

// Each call draws a new number between the row's two bounds, so a caller that needs one figure for
// several uses must keep it. A spell with no row yields 0.
int roll_row(int spell) {
    const offensive_row *row = offensive_row_of(spell);
    return row ? number(row->roll.a, row->roll.b) : 0;
}

// A spell with no row gets APPLY_NONE, which the callers then pass to xshield and apply_imm like
// any other element.
int element_of(int spell) {
    const offensive_row *row = offensive_row_of(spell);
    return row ? row->element : APPLY_NONE;
}

// Both the room index and the zone index are checked before use, and a failure of either gives an
// empty string. Otherwise the pointer is into the zone table's own string: the caller must not
// free it, and it lasts only while that entry is unchanged.
const char *zone_name_of(const char_data *ch) {
    if (ch->in_room < 0 || ch->in_room >= int(world.size())) return "";
    const int z = world[ch->in_room].zone;
    return z >= 0 && z < int(zone_table.size()) ? zone_table[z].name.c_str() : "";
}

// The healing bands wild lightning and wild ice share.
void storm_heal(char_data *ch, char_data *victim, int n, const char *felt) {
    // The gain goes through gain_hit, so the amount is an upper limit. The three messages are sent
    // even to a body already at its maximum.
    gain_hit(victim, n);
    act("$n seems to have healed $N!", FALSE, ch, nullptr, victim, TO_NOTVICT);
    act(felt, FALSE, ch, nullptr, victim, TO_VICT);
    act("You seem to have healed $N!", FALSE, ch, nullptr, victim, TO_CHAR);
}

} // namespace

// The bonus shifts the whole range by 5 a point: with a bonus of 1 the result runs from 6 to 105,
// with -1 from -4 to 95. Callers therefore cannot count on 1 to 100, and their lowest and highest
// bands have to be open-ended or clamped.
int wild_roll(const char_data *ch, int spell) {
    return number(1, 100) + 5 * SmallBonus(ch, spell);
}

// A low roll does not end the spell. On a 2 the victim gains up to 120 in two steps, and the
// damage below still follows if crimecheck lets it.
void spell_wildfire(int, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    const int r = wild_roll(ch, SPELL_WILD_FIRE);
    // The bands add up: a roll of 2 heals twice and then burns.
    if (r <= 2) {
        gain_hit(victim, 100);
        act("$n seems to have healed!", FALSE, victim, nullptr, nullptr, TO_ROOM);
        act("You feel very much better.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    }
    if (r <= 9) {
        gain_hit(victim, 20);
        act("$n seems to have healed!", FALSE, victim, nullptr, nullptr, TO_ROOM);
        act("You feel very much better.", FALSE, victim, nullptr, nullptr, TO_CHAR);
    }
    // This gate stands after the healing, so a refused attack still leaves the healing of a roll
    // of 9 or less in place. A roll above 99 ends here without crimecheck being asked.
    if (r > 99 || crimecheck(ch, victim)) return;
    int dam = roll_row(SPELL_WILD_FIRE);
    // The two factors multiply. A roll of 96 to 99 passes both tests and deals 8 times the row's
    // damage, while 81 to 95 passes only the second and deals double.
    if (r > 95) dam *= 4;
    if (r > 80) dam *= 2;
    // The save halves the multiplied figure and drops any odd point: a row roll of 15 at a roll of
    // 90 becomes 30, then 15.
    if (saves_spell(victim, SAVING_SPELL)) dam >>= 1;
    const int element = element_of(SPELL_WILD_FIRE);
    // The shield works on the damage first, and the immunity then works on what the shield let
    // through.
    dam = apply_imm(victim, element, xshield(victim, element, dam));
    damage(ch, victim, dam, SPELL_WILD_FIRE, 1);
}

// Good and bad inspiration take the same path and differ only in the band picked. The level
// argument is ignored; the duration comes from the caster's own level.
void spell_wildinspire(int, char_data *ch, char_data *victim) {
    if (!ch || !victim || affected_by_spell(victim, SPELL_INSPIRE)) return;
    struct band {
        int top, mod;
        const char *target, *caster;
    };
    // Rows must stay in rising order of top, because the search takes the first one that reaches
    // the roll. The last top is set far above the normal rolls, since the loop has no other end.
    static const band bands[] = {
        {2, -3, "You feel very un-inspired!\n\r", "Oops, you're very un-inspiring.\n\r"},
        {9, -1, "You feel un-inspired!\n\r", "Oops, you're un-inspiring.\n\r"},
        {89, 4, "You feel inspired!\n\r", "You've inspired them!\n\r"},
        {98, 5, "You feel very inspired!\n\r", "You've really inspired them!\n\r"},
        {1000, 6, "You feel ultra inspired!\n\r", "You've really really inspired them!\n\r"},
    };
    const int r = wild_roll(ch, SPELL_WILD_INSPIRE);
    const band *b = bands;
    // A roll of 90 passes the tops 2, 9 and 89 and stops at 98, for a modifier of 5. A negative
    // roll stops at the first row.
    while (r > b->top)
        ++b;
    send_to_char(b->target, victim);
    if (ch != victim) send_to_char(b->caster, ch);
    // One record holds one location, so hitroll and damroll each get their own, with the same
    // modifier and duration.
    add_affect(victim, SPELL_WILD_INSPIRE, GET_LEVEL(ch), b->mod, APPLY_HITROLL, 0);
    add_affect(victim, SPELL_WILD_INSPIRE, GET_LEVEL(ch), b->mod, APPLY_DAMROLL, 0);
}

// A field already in place blocks a new one, so neither the modifier nor the duration can stack or
// be renewed through this routine. The stronger the field, the more negative its armour modifier;
// the black field of a roll of 4 or less has a positive one.
void spell_wildshield(int level, char_data *ch, char_data *victim) {
    if (!ch || !victim || affected_by_spell(victim, SPELL_WILD_SHIELD)) return;
    const int r = wild_roll(ch, SPELL_WILD_SHIELD);
    int mod;
    const char *seen, *felt;
    if (r <= 4) {
        mod = 5;
        seen = "$N is surrounded by a black force field.";
        felt = "You are surrounded by a black force field.";
    } else if (r <= 89) {
        mod = -8;
        seen = "$N is surrounded by a strong force field.";
        felt = "You are surrounded by a strong force field.";
    } else {
        mod = -12;
        seen = "$N is surrounded by a VERY strong force field.";
        felt = "You are surrounded by a VERY strong force field.";
    }
    // At level 20 the field's duration is 28. The level is widened to long before the addition.
    add_affect(victim, SPELL_WILD_SHIELD, long(level) + 8, mod, APPLY_ARMOR, 0);
    act(seen, TRUE, ch, nullptr, victim, TO_NOTVICT);
    // A caster who is also the target gets only the felt line. Otherwise the caster reads what the
    // onlookers read and the target gets the felt line.
    if (ch == victim) {
        act(felt, TRUE, ch, nullptr, nullptr, TO_CHAR);
    } else {
        act(seen, TRUE, ch, nullptr, victim, TO_CHAR);
        act(felt, TRUE, ch, nullptr, victim, TO_VICT);
    }
}

void spell_wildheal(int, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    // The floor of 1 matters for a negative bonus: without it a roll of 0 or less would miss the
    // black band and land in the grey one, losing 50 instead of 100.
    const int r = MAX(1, wild_roll(ch, SPELL_WILD_HEAL));
    const char *colour;
    if (r == 1) {
        colour = "black";
        // Through lose_hit neither harmful haze can kill: a victim with 30 hit points is left with
        // 1.
        lose_hit(victim, 100);
    } else if (r <= 6) {
        colour = "grey";
        lose_hit(victim, 50);
    } else if (r <= 89) {
        colour = "blue";
        gain_hit(victim, 150);
    } else if (r <= 98) {
        colour = "yellow";
        gain_hit(victim, 175);
    } else {
        colour = "white";
        gain_hit(victim, 200);
    }
    // The formatted string is a temporary that lives until the end of this statement, long enough
    // for act to read it. Do not store its c_str pointer for later use.
    act(sformat("A %s haze descends on $N.", colour).c_str(), FALSE, ch, nullptr, victim,
        r >= 99 ? TO_NOTVICT : TO_ROOM);
    send_to_char(sformat("A %s haze descends on you.\n\r", colour), victim);
    if (ch != victim) send_to_char(sformat("A %s haze descends on them.\n\r", colour), ch);
    // The hit points were changed directly, not through damage, so the position has to be worked
    // out again from the new total.
    update_pos(victim);
}

// The record has modifier 0 and location APPLY_NONE, so it exists only to carry the AFF_WILDAURA
// flag. The caster is not used, which is why that parameter has no name.
void spell_wildaura(int level, char_data *, char_data *victim) {
    if (!victim || affected_by_spell(victim, SPELL_WILD_AURA)) return;
    act("$n is suddenly covered by a multi-colored sparkles.", TRUE, victim, nullptr, nullptr,
        TO_ROOM);
    act("You are suddenly covered by multi-colored sparkles.", TRUE, victim, nullptr, nullptr,
        TO_CHAR);
    // The duration jumps at level 31: level 30 gives 3, level 31 gives 31.
    add_affect(victim, SPELL_WILD_AURA, level < 31 ? 3 : level, 0, APPLY_NONE, AFF_WILDAURA);
}

// Targets split in two. Players and mobiles with a negative nr get one fixed curse, if the rules
// allow it, whatever the roll; other mobiles get the band their roll picks, which may strengthen
// them. A target that already carries the curse is turned away before either path.
void spell_wildcurse(int, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    const int r = MAX(0, wild_roll(ch, SPELL_WILD_CURSE));
    if (affected_by_spell(victim, SPELL_WILD_CURSE)) {
        act("Your target is already affected by wild curse!", FALSE, ch, nullptr, victim, TO_CHAR);
        act("$N chortles as $n tries to wild curse $M again!", TRUE, ch, nullptr, victim,
            TO_NOTVICT);
        return;
    }
    // From here on a mobile with a negative nr is treated as a player, except that the crime and
    // killer tests below are asked for real players only.
    const bool unrolled = !IS_NPC(victim) || victim->nr < 0;
    if (unrolled && !rules().wild_curse_players) {
        send_to_char("Its not polite to wild curse other mortals...\r\n", ch);
        return;
    }
    // While pk_allowed is off, a caster flagged PLR_KILLER is refused even when crimecheck raises
    // no objection. The fixed curse lasts half the caster's level, so 12 at level 25.
    if (unrolled) {
        // A curse on a player is an attack like any other.
        if (!IS_NPC(victim) && (crimecheck(ch, victim) || (!pk_allowed && PLR_FLAGGED(ch, PLR_KILLER))))
            return;
        const int duration = GET_LEVEL(ch) / 2;
        add_affect(victim, SPELL_WILD_CURSE, duration, 5, APPLY_SAVING_ALL, 0);
        add_affect(victim, SPELL_WILD_CURSE, duration, -5, APPLY_HITNDAM, 0);
        act("$N just got declawed!", FALSE, ch, nullptr, victim, TO_CHAR);
        act("$N looks like $E was just declawed!", FALSE, ch, nullptr, victim, TO_NOTVICT);
        act("$n just caused you to feel MUCH less ready to fight!", FALSE, ch, nullptr, victim,
            TO_VICT);
        return;
    }
    // The clamp above turned every negative roll into 0, so this one test covers them all. With a
    // bonus of -1, rolls of 1 to 5 end here without effect.
    if (r == 0) return;
    struct band {
        int top, divisor, save, hit, location;
        const char *caster, *room, *target;
    };
    // The first two rows help the victim, with a lower save modifier and a positive hit modifier;
    // the other four do the reverse. The divisor makes help last longer than harm: at caster level
    // 40, 20 against 10. Only the row topped by 30 touches hitroll alone. Keep the tops rising and
    // the last one out of reach of a roll.
    static const band bands[] = {
        {5, 2, -4, 4, APPLY_HITNDAM, "$N thanks you and now looks even more intimidating!",
         "$N thanks $n heartily and looks much more intimidating!",
         "$n just gave you a bit of extra power!"},
        {10, 2, -2, 2, APPLY_HITNDAM, "$N thanks you and now looks a bit tougher!",
         "$N thanks $n for the power boost!", "$n just gave you a little extra power!"},
        {30, 4, 1, -1, APPLY_HITROLL, "$N looks slightly less intimidating now.",
         "$N looks slightly less intimidating now.",
         "$n just caused you to feel slightly less ready to fight."},
        {60, 4, 1, -1, APPLY_HITNDAM, "$N looks a little less intimidating now.",
         "$N looks a little less intimidating now.",
         "$n just caused you to feel less ready to fight."},
        {95, 4, 2, -2, APPLY_HITNDAM, "$N looks less intimidating now.",
         "$N looks less intimidating now.", "$n just caused you to feel much less ready to fight!"},
        {1000, 4, 4, -4, APPLY_HITNDAM, "$N just got declawed!",
         "$N looks like $E was just declawed!",
         "$n just caused you to feel MUCH less ready to fight!"},
    };
    const band *b = bands;
    // A roll of 45 passes 5, 10 and 30 and stops at 60, giving 1 to the saves and -1 to hit and
    // damage.
    while (r > b->top)
        ++b;
    const int duration = GET_LEVEL(ch) / b->divisor;
    // Both records carry the same spell number and duration, so the check at the top finds the
    // curse through either of them.
    add_affect(victim, SPELL_WILD_CURSE, duration, b->save, APPLY_SAVING_ALL, 0);
    add_affect(victim, SPELL_WILD_CURSE, duration, b->hit, b->location, 0);
    act(b->caster, FALSE, ch, nullptr, victim, TO_CHAR);
    act(b->room, FALSE, ch, nullptr, victim, TO_NOTVICT);
    act(b->target, FALSE, ch, nullptr, victim, TO_VICT);
}

// Unlike wildfire, each healing band returns, so a roll heals or strikes but never both. The storm
// can remove the caster or the target partway through, which shapes everything after the bolts are
// counted.
void spell_wildlightning(int, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    const int r = wild_roll(ch, SPELL_WILD_LIGHTNING);
    if (r <= 2) {
        storm_heal(ch, victim, 100, "You feel a lot better.");
        return;
    }
    if (r <= 9) {
        storm_heal(ch, victim, 20, "You feel better.");
        return;
    }
    // A roll of 10, or one past 100, raises nothing.
    if (r == 10 || r > 100 || crimecheck(ch, victim)) return;
    int dam = roll_row(SPELL_WILD_LIGHTNING);
    const int element = element_of(SPELL_WILD_LIGHTNING);
    // A forked bolt allows no saving throw. With a row roll of 20, a roll of 70 gives 40 and one
    // of 85 gives 80, while below 66 a save cuts 20 to 10.
    if (r >= 66) {
        const int bolts = r >= 81 ? 4 : 2;
        dam *= bolts;
        act(sformat(
                "The multi-colored lightning thrown by $n splits into %d bolts all striking $N!",
                bolts)
                .c_str(),
            FALSE, ch, nullptr, victim, TO_NOTVICT);
        act(sformat("Your wild lightning forks into %d bolts all hitting $N!", bolts).c_str(),
            FALSE, ch, nullptr, victim, TO_CHAR);
        act(sformat("Lightning bolts from $n fork into %d bolts that strike you!", bolts).c_str(),
            FALSE, ch, nullptr, victim, TO_VICT);
    } else if (saves_spell(victim, SAVING_SPELL)) {
        dam >>= 1;
    }
    // Both records are taken while the two pointers are known to be good. After any damage call,
    // still_here is asked through them before ch or victim is used again.
    const victim_seen caster = see_victim(ch);
    const victim_seen target = see_victim(victim);
    // Under 97 the target's shield is applied here. In a storm dam stays the common figure, so
    // each body's shield in the loop starts from the full amount and not from what the last one
    // let through.
    if (r < 97) {
        dam = xshield(victim, element, dam);
    } else {
        act("Wow!  That lightning bolt went out of control!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n completely loses control of his lightning bolt!", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        // The room and zone name are read before the first strike, because the loop may move or
        // remove the caster. Reading ch->in_room afterwards could give another room.
        const int room = ch->in_room;
        const char *zone = zone_name_of(ch);
        // This rule does two things: it decides whether the caster is among those struck, and
        // whether the loop asks crimecheck or silent_crimecheck.
        const bool self = rules().storms_strike_caster;
        // An earlier strike may have removed the next body on the list, so char_still_in is asked
        // before k is used further. A crime check that objects skips only that body, and the storm
        // goes on.
        for (char_data *k : people_of(room)) {
            if (!still_here(caster)) return;
            if ((k == ch && !self) || !char_still_in(k, room)) continue;
            if (self ? crimecheck(ch, k) : silent_crimecheck(ch, k)) continue;
            damage(ch, k, apply_imm(k, element, xshield(k, element, dam)), SPELL_WILD_LIGHTNING, 1);
            // A storm that fells its own caster ends with it.
            if (!still_here(caster)) return;
        }
        // The announcement comes after the loop, so a storm that ended with its caster is not
        // announced.
        send_to_all(
            sformat("A freak lightning storm appears over %s but quickly passes.\n\r", zone));
    }
    // The storm may have felled the target too, so the direct bolt needs both of them still
    // present.
    if (!still_here(caster) || !still_here(target)) return;
    damage(ch, victim, apply_imm(victim, element, dam), SPELL_WILD_LIGHTNING, 1);
}

// The two lowest bands help the target and return before crimecheck is asked. From 11 to 99 the
// ice strikes, and from 96 up a blizzard changes the speed of those in the room before the strike
// lands.
void spell_wildice(int level, char_data *ch, char_data *victim) {
    if (!ch || !victim) return;
    const int r = wild_roll(ch, SPELL_WILD_ICE);
    if (r <= 2) {
        // A target already hasted ends the spell here: no second record, no message and no damage.
        if (affected_by_spell(victim, SPELL_HASTE)) return;
        add_affect(victim, SPELL_HASTE, level / 6, 0, APPLY_NONE, AFF_HASTE);
        send_to_char("You are warmed up and ready to ruuuumble!\n\r", victim);
        act("Whoops!  $N is warmed up and ready to go now!", TRUE, ch, nullptr, victim, TO_NOTVICT);
        if (ch != victim)
            act("Whoops!  $N is warmed up and ready to go now!", TRUE, ch, nullptr, victim,
                TO_CHAR);
        return;
    }
    if (r <= 9) {
        storm_heal(ch, victim, 20, "You feel better.");
        return;
    }
    // The upper edge differs from wild lightning's: a roll of exactly 100 does nothing here, but
    // raises a storm there.
    if (r == 10 || r >= 100 || crimecheck(ch, victim)) return;
    int dam = roll_row(SPELL_WILD_ICE);
    // As with lightning, only the lowest damaging band allows a save. With a row roll of 20, 50
    // gives 20, or 10 on a save, 61 gives 40 and 81 gives 80.
    if (r >= 81) {
        dam *= 4;
        act("Huge hailstones accompany the icebolt, quadrupling the damage!", FALSE, ch, nullptr,
            victim, TO_NOTVICT);
    } else if (r >= 61) {
        dam *= 2;
        act("Large hailstones accompany the icebolt, doubling the damage!", FALSE, ch, nullptr,
            victim, TO_NOTVICT);
    } else if (saves_spell(victim, SAVING_SPELL)) {
        dam >>= 1;
    }
    if (r >= 96) {
        act("Wow!  You've created a blizzard!!", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n has created a snowstorm!", FALSE, ch, nullptr, nullptr, TO_ROOM);
        const int room = ch->in_room;
        const bool self = rules().storms_strike_caster;
        // The blizzard deals no damage to the bystanders, so this loop has no still_here test on
        // the caster. The target is treated like anyone else in the room and is struck by the ice
        // afterwards.
        for (char_data *k : people_of(room)) {
            if ((k == ch && !self) || !char_still_in(k, room)) continue;
            if (self ? crimecheck(ch, k) : silent_crimecheck(ch, k)) continue;
            // A body without the haste spell can only be slowed, and only if it is a mobile with
            // neither the haste nor the slow flag; players are left alone. Slow lasts level / 6,
            // so 5 at level 30.
            if (!affected_by_spell(k, SPELL_HASTE)) {
                if (IS_AFFECTED(k, AFF_HASTE) || !IS_NPC(k) || IS_AFFECTED(k, AFF_SLOW)) continue;
                add_affect(k, SPELL_SLOW, level / 6, 0, APPLY_NONE, AFF_SLOW);
                act("You are moving more slowly now due to the cold!", FALSE, k, nullptr, nullptr,
                    TO_CHAR);
                act("$N is freezing!  They are now moving more slowly.", TRUE, ch, nullptr, k,
                    TO_NOTVICT);
                continue;
            }
            // The next pointer is saved first because affect_remove takes af off the list. The
            // walk goes on to the end so that every haste record goes, not just the first. A body
            // that loses haste here is not slowed in the same blizzard.
            for (affected_type *af = k->affected, *next; af; af = next) {
                next = af->next;
                if (af->type != SPELL_HASTE) continue;
                affect_remove(k, af);
                act("Your haste is destroyed by the cold!", FALSE, k, nullptr, nullptr, TO_CHAR);
                act("$N is shivering and moving more slowly!", FALSE, ch, nullptr, k, TO_NOTVICT);
            }
        }
        send_to_all(
            sformat("A freak blizzard appears over %s but quickly passes.\n\r", zone_name_of(ch)));
    }
    // This strike ends a blizzard roll as well, with the quadrupled damage, since 96 and up also
    // passes the test for 81.
    const int element = element_of(SPELL_WILD_ICE);
    damage(ch, victim, apply_imm(victim, element, xshield(victim, element, dam)), SPELL_WILD_ICE,
           1);
}

// Four modifiers are rolled, each with its own random location, and stored as four records. Any
// existing AFF_POLYMORPH flag blocks the spell, whichever spell set it.
void spell_wild_poly(int, char_data *ch, char_data *victim) {
    if (!ch || !victim || IS_AFFECTED(victim, AFF_POLYMORPH)) return;
    const int sb = SmallBonus(ch, SPELL_WILD_POLYMORPH);
    // Without a bonus this runs from -60 to 40. A bonus of 2 adds 10 here but only 2 to the
    // ability and immunity rolls.
    const int points = number(0, 100) - 60 + 5 * sb;
    // Drawing a location as a number relies on the APPLY_ constants between the two bounds being
    // consecutive. The same holds for the three draws below, and the message tables depend on it
    // too.
    const int points_at = number(APPLY_MANA, APPLY_MOVE);
    // The combat modifier runs from -2 to 2 and takes no bonus.
    const int combat = number(0, 4) - 2;
    const int combat_at = number(APPLY_HITROLL, APPLY_DAMROLL);
    const int ability = number(1, 10) - 6 + sb;
    const int ability_at = number(APPLY_STR, APPLY_CON);
    const int immunity = number(1, 10) - 6 + sb;
    const int immunity_at = number(APPLY_IMM_HEALING, APPLY_IMM_HEALING + 9);

    // At caster level 20 the four records last 50. They share the duration, and each carries the
    // AFF_POLYMORPH flag.
    const long duration = 2L * GET_LEVEL(ch) + 10;
    add_affect(victim, SPELL_WILD_POLYMORPH, duration, combat, combat_at, AFF_POLYMORPH);
    add_affect(victim, SPELL_WILD_POLYMORPH, duration, points, points_at, AFF_POLYMORPH);
    add_affect(victim, SPELL_WILD_POLYMORPH, duration, ability, ability_at, AFF_POLYMORPH);
    add_affect(victim, SPELL_WILD_POLYMORPH, duration, immunity, immunity_at, AFF_POLYMORPH);

    // Rows follow the order of the locations from APPLY_MANA to APPLY_MOVE; columns stand for
    // below 0, 0 to 24, and 25 or more. Reordering the constants would pair a line with the wrong
    // modifier.
    static const char *const points_lines[3][3] = {
        {"You feel about as magical as an ordinary alley cat.",
         "You gain the mystical powers of the ogre magi.",
         "You are a powerful mage of the mind flayers."},
        {"You feel like a cockroach, waiting to be stepped on.",
         "You gain the hardiness of a bear.",
         "You are infused with the constitution of a hill giant."},
        {"You feel slothful.", "You gain the stride of a tiger.",
         "You feel the urge to gallop for miles and miles."},
    };
    // The columns are below 0, 0 or 1, and 2, the highest roll.
    static const char *const combat_lines[2][3] = {
        {"You're like a orc in the daylight.", "You feel as lucky as a leprechaun.",
         "You strike like a viper."},
        {"Images of faerie dust dance through your head.", "You sting like a hive of angry bees.",
         "You stampede like an angry buffalo."},
    };
    // There is no neutral column: a modifier of 0 changes nothing but still gets the left-hand
    // line, and the right-hand one starts at 1.
    static const char *const ability_lines[5][2] = {
        {"You feel the fear of a frightend goblin.",
         "You feel the strength of a lion race thru your viens."},
        {"You suddenly feel as clusmy as a bull in a china shop.",
         "You aquire the agility of the mongoose."},
        {"You become dumb as kobold.", "Your IQ rivals that of a dragon."},
        {"You've the common sense of a common barbarian.",
         "You gain the experience of the long lived elves."},
        {"You run in your little hamster wheel.", "The power of a stone giant infuses your body."},
    };
    // Ten rows match the ten locations that can be drawn from APPLY_IMM_HEALING on. The healing
    // row is turned round: its pleasant line stands on the left, so a positive modifier there
    // reads as rotting flesh.
    static const char *const immunity_lines[10][2] = {
        {"The regenerative power of a troll is yours.", "You flesh begins rotting like a zombie."},
        {"Your skin becomes as icy as a snowman.", "Your skin becomes as strong as a fire drake."},
        {"Your as vulnerable as a beached whale.", "You swim like a dolphin."},
        {"You feel like a turtle on its back.", "You burrow through the ground like a vole."},
        {"Your like a pigeon in a hurricane.", "The wings of a eagle are yours."},
        {"You feel like a ghost of your formal self.",
         "You feel like you've been chosen as an avatar."},
        {"You feel the life force being sucked from you as a vampire sucks blood.",
         "You feel like a vampire ready to suck some blood."},
        {"You feel as fragile as a glass golem.",
         "The sturdiness of a stone golem hardens your skin."},
        {"You feel like a turkey at thanksgiving.", "Your skin feels as rough as rhino hide."},
        {"Your flesh is as tender as a slug.", "An armadillo has nothing on you."},
    };
    act("$n seems different now.", FALSE, victim, nullptr, nullptr, TO_ROOM);
    auto tell = [victim](const char *line) { act(line, FALSE, victim, nullptr, nullptr, TO_CHAR); };
    // Subtracting the first location of the range gives the row. A modifier of -5 on APPLY_MANA
    // picks row 0, column 0; one of 30 on APPLY_MOVE picks row 2, column 2. A wider draw range
    // needs more rows, or this reads past the table.
    tell(points_lines[points_at - APPLY_MANA][points < 0 ? 0 : points < 25 ? 1 : 2]);
    tell(combat_lines[combat_at - APPLY_HITROLL][combat < 0 ? 0 : combat < 2 ? 1 : 2]);
    tell(ability_lines[ability_at - APPLY_STR][ability < 1 ? 0 : 1]);
    tell(immunity_lines[immunity_at - APPLY_IMM_HEALING][immunity < 1 ? 0 : 1]);
}

// ---------------------------------------------------------------------------
// Wrappers: every wild spell is cast, never drunk, zapped or read.

#define WILD_0(wrapper, routine, text)                                                             \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *) {                                                                     \
        if (kind != SPELL_TYPE_SPELL)                                                              \
            screw_up(text);                                                                        \
        else                                                                                       \
            routine(level, ch, victim);                                                            \
    }
// Each line expands to a whole function, hence no semicolon. A kind other than SPELL_TYPE_SPELL
// only reports the text and casts nothing. The wrappers pass a null victim on, because each of
// these six routines tests for it.
WILD_0(cast_wildfire, spell_wildfire, "SYSERR: Serious screw-up in wildfire!")
WILD_0(cast_wildcurse, spell_wildcurse, "SYSERR: Serious screw-up in wildcurse!")
WILD_0(cast_wildlightning, spell_wildlightning, "SYSERR: Serious screw-up in wildlightning!")
WILD_0(cast_wildice, spell_wildice, "SYSERR: Serious screw-up in wildice!")
WILD_0(cast_wildheal, spell_wildheal, "SYSERR: Serious screw up in wildheal!")
WILD_0(cast_wildshield, spell_wildshield, "SYSERR: Serious screw up in wildshield!")
#undef WILD_0

void cast_wildinspire(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                      obj_data *) {
    // The kind goes to inspirable along with the caster and victim, so this wrapper has no
    // SPELL_TYPE_SPELL test of its own.
    if (!inspirable(ch, kind, victim)) return;
    spell_wildinspire(level, ch, victim);
}

// The routine refuses a second aura silently, so the same test is made here first to give the
// caster a message.
void cast_wildaura(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                   obj_data *) {
    if (kind != SPELL_TYPE_SPELL) {
        screw_up("SYSERR: Serious screw-up in wildaura!");
        return;
    }
    if (!victim) return;
    if (affected_by_spell(victim, SPELL_WILD_AURA)) {
        act("$N is already covered with stupid sparkles!", FALSE, ch, nullptr, victim, TO_CHAR);
        return;
    }
    spell_wildaura(level, ch, victim);
}

void cast_wild_poly(sbyte level, char_data *ch, const char *, int kind, char_data *victim,
                    obj_data *) {
    if (kind != SPELL_TYPE_SPELL) {
        screw_up("SYSERR: Serious screw-up in wild_poly!");
        return;
    }
    // The null test has to come before affected_by_spell is asked about the victim.
    if (!victim) return;
    // This test looks for the wild polymorph spell itself. The routine's own test is on the
    // AFF_POLYMORPH flag, so it also stops, without a message, on a flag that came from elsewhere.
    if (affected_by_spell(victim, SPELL_WILD_POLYMORPH)) {
        act("You are already polymorphed!", FALSE, ch, nullptr, victim, TO_CHAR);
        return;
    }
    spell_wild_poly(level, ch, victim);
}

// Utility spells: identify, the detections and protections, enchanting and
// locating objects, and spying at a distance.
#include "magic/magic_utility.h"

#include <algorithm>
#include <utility>

#include "builds/rules.h"
#include "combat/fight.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/modify.h"
#include "core/utils.h"
#include "magic/affect_record.h"
#include "magic/saves.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

const char *spell_name_or_nothing(int n) {
    // The range tests stand before the lookup and keep the index inside the table. A number in
    // range with no entry also reads as NOTHING.
    if (n < 1 || n > rules().identify_top_spell || n >= MAX_SKILLS || !spell_info[n]) return "NOTHING";
    return spell_info[n]->name.c_str();
}

// Builds the whole report in one string and sends it once. The scratch string s is emptied before
// each flag or type name is written to it.
void identify_object(char_data *ch, const obj_data *obj) {
    // The flag hides everything about the object from level 34 and below. Higher levels read it as
    // usual.
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_NO_ID) && GET_LEVEL(ch) <= 34) {
        send_to_char("You just can't quite figure out what it is.\n\r", ch);
        return;
    }
    std::string out = "You feel informed:\n\r";
    std::string s;
    // The object's keywords are shown from level 36 up; others start at the item type.
    if (GET_LEVEL(ch) > 35)
        out += sformat("Object '%s', Item type: ", obj->name.c_str());
    else
        out += "Item type: ";
    sprinttype(obj->obj_flags.type_flag, item_types, s);
    out += s + "\n\r";
    if (obj->obj_flags.bitvector) {
        s.clear();
        sprintbit(obj->obj_flags.bitvector, affected_bits, s);
        out += "Item will give you following abilities:  " + s + "\n\r";
    }
    s.clear();
    sprintbit(obj->obj_flags.extra_flags, extra_bits, s);
    out += "Item is: " + s + "\n\r";
    out += sformat("Weight: %d, Value: %d\n\r", obj->obj_flags.weight, obj->obj_flags.cost);
    // What each of these slots means depends on the item type, so they are read only inside the
    // matching case below.
    const int32_t *v = obj->obj_flags.value;
    switch (obj->obj_flags.type_flag) {
    case ITEM_SCROLL:
    case ITEM_POTION:
        out += sformat("Level %d spells of:\n\r", v[0]);
        // Slot 0 is the level and slots 1 to 3 are spells. Empty ones are left out.
        for (int i = 1; i <= 3; ++i)
            if (v[i] > 0) out += std::string(spell_name_or_nothing(v[i])) + "\n\r";
        break;
    case ITEM_WAND:
    case ITEM_STAFF:
        // Slot 1 is the full load and slot 2 what remains. The level is in slot 0 and the single
        // spell in slot 3.
        out += sformat("Has %d charges, with %d charges left.\n\r", v[1], v[2]);
        out += sformat("Level %d spell of:\n\r", v[0]);
        if (v[3] > 0) out += std::string(spell_name_or_nothing(v[3])) + "\n\r";
        break;
    case ITEM_WEAPON:
        // Slot 1 is the number of dice and slot 2 their sides, the same two that
        // spell_enchant_weapon changes.
        out += sformat("Damage Dice is '%dD%d'\n\r", v[1], v[2]);
        out += sformat("Average Damage is '%d'\n\r", int(average_damage_weapon(obj)));
        break;
    case ITEM_ARMOR:
        out += sformat("AC-apply is %d\n\r", v[0]);
        break;
    case ITEM_CONTAINER:
        if (rules().identify_container_line) out += sformat("Max Contains: %d\n\r", v[0]);
        break;
    default:
        break;
    }
    bool first = true;
    for (const obj_affected_type &a : obj->affected) {
        // An entry counts only with both a location and an amount. The heading is printed with the
        // first one that does, so an object with no effects shows no empty heading.
        if (!a.location || !a.modifier) continue;
        if (first) out += "Can affect you as :\n\r";
        first = false;
        s.clear();
        sprinttype(a.location, apply_types, s);
        out += sformat("    Affects : %s By %d\n\r", s.c_str(), a.modifier);
    }
    send_to_char(out, ch);
}

} // namespace

void spell_identify(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch || (!victim && !obj)) return;
    // An object wins over a character when both are given.
    if (obj) {
        identify_object(ch, obj);
        return;
    }
    if (IS_NPC(victim)) {
        send_to_char("You learn nothing new.\n\r", ch);
        return;
    }
    const time_info_data a = age(victim);
    const char_ability_data &t = victim->tmpabilities;
    send_to_char(sformat("%d Years,  %d Months,  %d Days,  %d Hours old.\n\r", a.year, a.month,
                         a.day, a.hours),
                 ch);
    send_to_char(sformat("Str %d/%d,  Int %d,  Wis %d,  Dex %d,  Con %d\n\r", t.str, t.str_add,
                         t.intel, t.wis, t.dex, t.con),
                 ch);
}

// ---------------------------------------------------------------------------
// Detections, senses and protections

namespace {

// The eye spells: refused when the target already has one, else L x (SB + 5) ticks.
void eyes(int level, char_data *ch, char_data *victim, int type, int32_t bit) {
    // The test is on the spell type, not the flag, so it also works for detect magic, which has no
    // flag. The refusal is silent.
    if (!ch || !victim || affected_by_spell(victim, type)) return;
    // At level 20 with a bonus of 3 this is 20 * 8 = 160. The product is made in long before it
    // reaches the record.
    add_affect(victim, type, long(level) * (SmallBonus(ch, type) + 5), bit);
    send_to_char("Your eyes tingle.\n\r", victim);
}

// What the protections below differ in. protect_from holds the part they share.
struct surroundings {
    int type;
    int32_t bit;
    const char *to_target;
    // Seen by the caster as well as by the rest of the room, so it must speak of the target as $N
    // and not as "you".
    const char *to_others;
};

void protect_from(int level, char_data *ch, char_data *victim, const surroundings &s) {
    if (!ch || !victim) return;
    // The bonus counts five times: level 20 with a bonus of 3 gives 20 + 15 + 3 = 38. There is no
    // check for an earlier record, so a repeat cast is not refused.
    add_affect(victim, s.type, level + 5 * SmallBonus(ch, s.type) + 3, s.bit);
    if (victim != ch) {
        act(s.to_target, TRUE, ch, nullptr, victim, TO_VICT);
        act(s.to_others, TRUE, ch, nullptr, victim, TO_CHAR);
    }
    act(s.to_others, TRUE, ch, nullptr, victim, TO_NOTVICT);
}

} // namespace

void spell_detect_evil(int level, char_data *ch, char_data *victim, obj_data *) {
    eyes(level, ch, victim, SPELL_DETECT_EVIL, AFF_DETECT_EVIL);
}

void spell_detect_good(int level, char_data *ch, char_data *victim, obj_data *) {
    eyes(level, ch, victim, SPELL_DETECT_GOOD, AFF_DETECT_GOOD);
}

// Sets no flag, so the record itself is the only sign that the spell is active.
void spell_detect_magic(int level, char_data *ch, char_data *victim, obj_data *) {
    eyes(level, ch, victim, SPELL_DETECT_MAGIC, 0);
}

// A repeat is not refused as with the other eye spells. affect_join merges it with the record
// already there, while the length is worked out in the same way.
void spell_detect_invisibility(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    affected_type af = make_affect(SPELL_DETECT_INVISIBILITY,
                                   long(level) * (SmallBonus(ch, SPELL_DETECT_INVISIBILITY) + 5), 0,
                                   APPLY_NONE, AFF_DETECT_INVISIBLE);
    affect_join(victim, &af, true, false);
    send_to_char("Your eyes tingle.\n\r", victim);
}

// Follows the refusal and length of the eye spells but stands apart because its text is different.
void spell_sense_life(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim || affected_by_spell(victim, SPELL_SENSE_LIFE)) return;
    send_to_char("Your feel your awareness improve.\n\r", ch);
    add_affect(victim, SPELL_SENSE_LIFE, long(level) * (SmallBonus(ch, SPELL_SENSE_LIFE) + 5),
               AFF_SENSE_LIFE);
}

void spell_water_breathe(int level, char_data *ch, char_data *victim, obj_data *) {
    // The struct is built just for this call and lives until it returns. The same holds for the
    // four spells below.
    protect_from(
        level, ch, victim,
        {SPELL_WATER_BREATHE, AFF_WATERBR, "You feel fishy!", "$N makes a face like a fish."});
}

void spell_resist_heat(int level, char_data *ch, char_data *victim, obj_data *) {
    protect_from(level, ch, victim,
                 {SPELL_RESIST_HEAT, AFF_RESIST_HEAT, "You feel resistant to the effects of heat!",
                  "$N puts on $S asbestos underwear."});
}

void spell_resist_cold(int level, char_data *ch, char_data *victim, obj_data *) {
    protect_from(level, ch, victim,
                 {SPELL_RESIST_COLD, AFF_RESIST_COLD, "You feel resistant to the effects of cold!",
                  "$N puts on $S fur parka."});
}

void spell_resist_pressure(int level, char_data *ch, char_data *victim, obj_data *) {
    protect_from(level, ch, victim,
                 {SPELL_RESIST_PRESSURE, AFF_RESIST_PRESSURE,
                  "You feel your internal pressure stabilize!",
                  "$N reaches into $S back pocket and gets out a spacesuit."});
}

void spell_antacid(int level, char_data *ch, char_data *victim, obj_data *) {
    protect_from(level, ch, victim,
                 {SPELL_ANTACID, AFF_ANTACID,
                  "You feel resistant to the effects of acidic surroundings!",
                  "$N takes a small pill."});
}

// A character is examined first, and the object is looked at only when there is none.
void spell_detect_poison(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch) return;
    if (victim) {
        const bool poisoned = IS_AFFECTED(victim, AFF_POISON);
        if (victim == ch)
            send_to_char(
                poisoned ? "You can sense poison in your blood.\n\r" : "You feel healthy.\n\r", ch);
        else
            act(poisoned ? "You sense that $E is poisoned." : "You sense that $E is healthy.",
                FALSE, ch, nullptr, victim, TO_CHAR);
        return;
    }
    if (!obj) return;
    const int type = obj->obj_flags.type_flag;
    // Slot 3 marks poison only for these three types. In a wand or staff the same slot holds a
    // spell number, so other types are left without an answer.
    if (type != ITEM_DRINKCON && type != ITEM_FOUNTAIN && type != ITEM_FOOD) return;
    if (obj->obj_flags.value[3])
        act("Poisonous fumes are revealed.", FALSE, ch, nullptr, nullptr, TO_CHAR);
    else
        send_to_char("It looks very delicious.\n\r", ch);
}

// ---------------------------------------------------------------------------
// Strength, dexterity, mana and movement

void spell_strength(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    // The ceiling is 18/100. Someone at 18/50 can still gain, because either part being short is
    // enough.
    if (victim->tmpabilities.str < 18 || victim->tmpabilities.str_add != 100) {
        act("You feel stronger.", FALSE, victim, nullptr, nullptr, TO_CHAR);
        // Level 18 gives one point and level 19 two. With a bonus of 3, level 20 lasts 20 + 6 =
        // 26.
        affected_type af = make_affect(SPELL_STRENGTH, level + 2 * SmallBonus(ch, SPELL_STRENGTH),
                                       level < 19 ? 1 : 2, APPLY_STR, 0);
        // The last argument is false, so the modifiers are added and repeated casts build up until
        // the check above stops them.
        affect_join(victim, &af, true, false);
        return;
    }
    // Said only when someone else is the target, so a caster working on itself reads one line and
    // not two.
    if (victim != ch) act("$N looks as strong as possible.", FALSE, ch, nullptr, victim, TO_CHAR);
    act("You are already as strong as possible.", FALSE, victim, nullptr, nullptr, TO_CHAR);
}

void spell_quickfoot(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    const bool stacks = rules().quickfoot_stacks;
    // With stacking off, a second cast ends here silently, even if the dexterity is still under
    // 18.
    if (!stacks && affected_by_spell(victim, SPELL_QUICKFOOT)) return;
    if (victim->tmpabilities.dex < 18) {
        act("You feel more dextrous.", FALSE, victim, nullptr, nullptr, TO_CHAR);
        affected_type af = make_affect(SPELL_QUICKFOOT, level + 2 * SmallBonus(ch, SPELL_QUICKFOOT),
                                       level < 19 ? 1 : 2, APPLY_DEX, 0);
        // Stacking adds the modifiers; otherwise only a first cast gets here.
        affect_join(victim, &af, true, !stacks);
        return;
    }
    if (victim != ch) act("$N looks as dextrous as possible.", FALSE, ch, nullptr, victim, TO_CHAR);
    act("You are already as dextrous as possible.", FALSE, victim, nullptr, nullptr, TO_CHAR);
}

void spell_mana(int level, char_data *ch, char_data *, obj_data *) {
    // Only levels 1 to 36 are accepted; anything outside that ends without a message or a cost.
    if (!ch || level <= 0 || level >= 37) return;
    // Halved after multiplying, so the fraction is dropped once: a bonus of 3 gives 15 / 2 + 75 =
    // 82 movement points.
    const int cost = (SmallBonus(ch, SPELL_MANA) * 5) / 2 + 75;
    // From level 31 the spell is free, and being tired is no obstacle.
    const bool pays = GET_LEVEL(ch) < 31;
    if (pays && ch->points.move < cost) {
        send_to_char("You are too tired!\n\r", ch);
        return;
    }
    act("$n concentrates and draws mana in from the surrounding area.", FALSE, ch, nullptr, nullptr,
        TO_ROOM);
    act("You concentrate and draw mana from the surrounding area.", FALSE, ch, nullptr, nullptr,
        TO_CHAR);
    // Charged even when mana is already full. The test above has made sure that this can't go
    // below zero.
    if (pays) ch->points.move = sh_int(ch->points.move - cost);
    // Gives four points per level, 80 at level 20, up to the maximum. A total above the maximum is
    // not pulled down.
    if (ch->points.mana < ch->points.max_mana)
        ch->points.mana = sh_int(MIN(int(ch->points.max_mana), ch->points.mana + 4 * level));
}

void spell_second_wind(int level, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim || level <= 0 || level >= 37) return;
    if (victim == ch) {
        act("$n concentrates $s energies and refreshes $mself.", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        act("You concentrate your energies and refresh yourself.", FALSE, ch, nullptr, nullptr,
            TO_CHAR);
    } else {
        act("$n concentrates and refreshes $N.", FALSE, ch, nullptr, victim, TO_ROOM);
        act("You concentrate and $N seems refreshed.", FALSE, ch, nullptr, victim, TO_CHAR);
    }
    // Restores one movement point per level, so level 20 turns 90 of 100 into 100. Someone at or
    // above the maximum keeps what they have.
    if (victim->points.move < victim->points.max_move)
        victim->points.move =
            sh_int(MIN(int(victim->points.max_move), victim->points.move + level));
    send_to_char("You feel less tired.\n\r", victim);
}

// ---------------------------------------------------------------------------
// Objects

void spell_enchant_weapon(int level, char_data *ch, char_data *, obj_data *obj) {
    if (!ch || !obj || obj->obj_flags.type_flag != ITEM_WEAPON ||
        IS_SET(obj->obj_flags.extra_flags, ITEM_MAGIC))
        return;
    // The first two slots are about to be overwritten, so a weapon with an effect in any slot is
    // left alone.
    for (const obj_affected_type &a : obj->affected)
        if (a.location) return;
    // Uses the same average that identify prints. Exactly 15 is still allowed.
    if (average_damage_weapon(obj) > 15.0) {
        send_to_char("That weapon is already too powerful to enchant!\n\r", ch);
        return;
    }
    // This is also what makes a second enchantment fail, through the check at the top.
    SET_BIT(obj->obj_flags.extra_flags, ITEM_MAGIC);
    // Hit and damage have different thresholds: level 17 gives 2 and 2, level 18 gives 3 and 2,
    // and level 20 gives 3 and 3.
    obj->affected[0] = {APPLY_HITROLL, level >= 18 ? 3 : 2};
    obj->affected[1] = {APPLY_DAMROLL, level >= 20 ? 3 : 2};

    const int sb = SmallBonus(ch, SPELL_ENCHANT_WEAPON);
    // Each call rolls anew, so the three improvements are independent. With a bonus of 3, rolls of
    // 1 to 8 succeed.
    auto lucky = [sb] { return number(1, 100) - sb <= 5; };
    if (lucky()) {
        ++obj->affected[0].modifier;
        act("You seem to have greatly improved the balance on $o!", FALSE, ch, obj, nullptr,
            TO_CHAR);
        act("$n seems to have greatly improved the balance on $o!", FALSE, ch, obj, nullptr,
            TO_ROOM);
    }
    if (lucky()) {
        ++obj->affected[1].modifier;
        act("You seem to have greatly improved the damage potential of $o!", FALSE, ch, obj,
            nullptr, TO_CHAR);
        act("$n seems to have greatly improved the damage potential of $o!", FALSE, ch, obj,
            nullptr, TO_ROOM);
    }
    // Needs at least two sides, so that taking one away leaves a die that can still be rolled. Two
    // more dice outweigh the lost side: 2D6 becomes 4D5, and the average goes from 7 to 12.
    if (lucky() && obj->obj_flags.value[2] > 1) {
        obj->obj_flags.value[1] += 2;
        --obj->obj_flags.value[2];
        act("You seem to have changed the overall quality of $o!", FALSE, ch, obj, nullptr,
            TO_CHAR);
        act("$n seems to have changed the overall quality of $o!", FALSE, ch, obj, nullptr,
            TO_ROOM);
    }

    // The caster's alignment marks the weapon against the opposite side. At 350 and above it turns
    // from evil, at -350 and below from good, and in between no flag is added.
    const int align = ch->specials2.alignment;
    if (align >= 350) {
        SET_BIT(obj->obj_flags.extra_flags, ITEM_ANTI_EVIL);
        act("$p glows blue.", FALSE, ch, obj, nullptr, TO_CHAR);
    } else if (align <= -350) {
        SET_BIT(obj->obj_flags.extra_flags, ITEM_ANTI_GOOD);
        act("$p glows red.", FALSE, ch, obj, nullptr, TO_CHAR);
    } else {
        act("$p glows yellow.", FALSE, ch, obj, nullptr, TO_CHAR);
    }
}

void spell_dispel_magic(int level, char_data *, char_data *, obj_data *obj) {
    if (!obj) return;
    REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_INVISIBLE | ITEM_MAGIC);
    // Up to level 35 only the two flags are lost. The bonuses stay in their slots, and
    // spell_enchant_weapon still refuses such a weapon because of them.
    if (level <= 35) return;
    // Every slot is reset to empty, which removes the bonuses along with the flags cleared below.
    for (obj_affected_type &a : obj->affected)
        a = {};
    REMOVE_BIT(obj->obj_flags.extra_flags,
               ITEM_GLOW | ITEM_HUM | ITEM_ANTI_GOOD | ITEM_ANTI_EVIL | ITEM_ANTI_NEUTRAL);
}

void spell_locate_object(int level, char_data *ch, char_data *, obj_data *obj) {
    if (!ch || !obj) return;
    // Searches by the first keyword of the object given, so that object serves as a sample and its
    // other keywords are not used.
    const std::string name = fname(obj->name.c_str());
    // Half of the level plus four times the bonus: level 20 with a bonus of 3 gives 32 / 2 = 16.
    // The start is kept so that the end can tell whether the count moved.
    const int start = (level + 4 * SmallBonus(ch, SPELL_LOCATE_OBJECT)) >> 1;
    int count = start;
    std::string out;
    for (obj_data *i = object_list; i && count > 0; i = i->next) {
        // Objects already taken out of play may still be on the list and are passed over.
        if (i->extracted || !isname(name.c_str(), i->name.c_str())) continue;
        if (IS_SET(i->obj_flags.extra_flags, ITEM_QUEST | ITEM_NOLOCATE)) continue;
        if (i->carried_by) {
            const char_data *c = i->carried_by;
            // A carrier the caster can't see is not named. The caster is always named, even when
            // unable to see itself.
            const char *who = c == ch || is_visible_char(ch, c) ? GET_NAME(c) : "someone";
            out += sformat("%s carried by %s.\n\r", i->short_description.c_str(), who);
        } else if (i->in_obj) {
            out += sformat("%s in %s.\n\r", i->short_description.c_str(),
                           i->in_obj->short_description.c_str());
        } else {
            // An object neither carried, contained nor lying in a room has no place to name, and
            // the world table must not be indexed with NOWHERE.
            const char *where = i->in_room != NOWHERE ? world[size_t(i->in_room)].name.c_str()
                                                      : "Used but uncertain.";
            out += sformat("%s in %s.\n\r", i->short_description.c_str(), where);
            --count;
        }
    }
    if (!out.empty()) send_to_char(out, ch);
    if (count <= 0 && count != start) send_to_char("You are very confused.\n\r", ch);
    if (count == start) send_to_char("No such object.\n\r", ch);
}

// ---------------------------------------------------------------------------
// Reading and revealing others

void spell_know_alignment(int, char_data *ch, char_data *victim, obj_data *) {
    if (!ch || !victim) return;
    const int a = victim->specials2.alignment;
    const char *line;
    // The tests run from good to evil, so each needs only its lower end. A value of exactly 25
    // falls in the undecided band, while -25 already falls in the one below it.
    if (a > 700)
        line = "%s has an aura as white as the driven snow.\n\r";
    else if (a > 350)
        line = "%s is of excellent moral character.\n\r";
    else if (a > 100)
        line = "%s is often kind and thoughtful.\n\r";
    else if (a > 25)
        line = "%s isn't a bad sort...\n\r";
    else if (a > -25)
        line = "%s doesn't seem to have a firm moral commitment\n\r";
    else if (a > -100)
        line = "%s isn't the worst you've come across\n\r";
    else if (a > -350)
        line = "%s could be a little nicer, but who couldn't?\n\r";
    else if (a > -700)
        line = "%s would like you to sign this little contract in blood...\n\r";
    else
        line = "I'd rather just not say anything at all about %s\n\r";
    // The chosen line is itself the format, so each must hold exactly one %s.
    send_to_char(sformat(line, GET_NAME(victim)), ch);
}

void spell_faerie_fog(int, char_data *ch, char_data *, obj_data *) {
    if (!ch || ch->in_room == NOWHERE) return;
    act("$n snaps $s fingers, and a cloud of purple smoke billows forth", TRUE, ch, nullptr,
        nullptr, TO_ROOM);
    act("You snap your fingers, and a cloud of purple smoke billows forth", TRUE, ch, nullptr,
        nullptr, TO_CHAR);
    const int room = ch->in_room;
    for (char_data *k : people_of(room)) {
        // The caster is passed over before the level test, so a high-level caster doesn't scatter
        // its own smoke.
        if (k == ch || !char_still_in(k, room)) continue;
        // An immortal in the smoke scatters it for everyone after it.
        if (GET_LEVEL(k) > 30) return;
        // Group members keep their cover. This comes after the level test, so an immortal in the
        // group ends the spell too.
        if (in_group(ch, k)) continue;
        // Hiding and invisibility are handled apart, each with its own saving throw. Someone with
        // both can lose one and keep the other.
        for (int32_t bit : {AFF_HIDE, AFF_INVISIBLE}) {
            if (!IS_AFFECTED(k, bit)) continue;
            if (!saves_spell(k, SAVING_SPELL)) {
                REMOVE_AFFECT(k, bit);
                act("$n is revealed!", FALSE, k, nullptr, nullptr, TO_ROOM);
                act("You are revealed!", FALSE, k, nullptr, nullptr, TO_CHAR);
            } else {
                act("$n is briefly revealed, but disappears again.", FALSE, k, nullptr, nullptr,
                    TO_ROOM);
                act("You are briefly revealed, but disappear again.", FALSE, k, nullptr, nullptr,
                    TO_CHAR);
            }
        }
    }
}

void spell_commune(int, char_data *ch, char_data *, obj_data *) {
    if (!ch || ch->in_room == NOWHERE) return;
    const int zone = world[size_t(ch->in_room)].zone;
    // Zone 0 gives no answer and no message.
    if (zone == 0) return;
    std::string text;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || i->in_room == NOWHERE) continue;
        // A successful save keeps a character off the list, so two casts in the same zone can give
        // different lists.
        if (world[size_t(i->in_room)].zone != zone || saves_spell(i, SAVING_SPELL)) continue;
        const std::string line =
            sformat("%s is in %s\n\r", GET_NAME(i), world[size_t(i->in_room)].name.c_str()) + "\r";
        // The list stays within 8190 characters. A line that would pass that is dropped whole, and
        // so is everything after it.
        if (text.size() + line.size() > 8190) break;
        text += line;
    }
    // Only a caster with a connection can page through the text; for others it is simply dropped.
    if (ch->desc) page_string(ch->desc, text, 1);
}

// ---------------------------------------------------------------------------
// Spying at a distance

void (*scry_view)(char_data *ch) = [](char_data *ch) { do_look(ch, "", CMD_LOOK_FULL, 0); };

namespace {

// True only for a caster below LVL_IMMORT looking into another room that is private or a god room.
// Sharing the room lifts the bar.
bool closed_to(const char_data *ch, const char_data *target) {
    return GET_LEVEL(ch) < LVL_IMMORT && target->in_room != ch->in_room &&
           IS_SET(world[size_t(target->in_room)].room_flags, ROOM_PRIVATE | ROOM_GODROOM);
}

// Each side stops only if it is fighting the other, so a fight either has with a third person goes
// on.
void part(char_data *a, char_data *b) {
    if (a->specials.fighting == b) stop_fighting(a);
    if (b->specials.fighting == a) stop_fighting(b);
}

// A spied-on mobile steps into the spy's room, strikes once and goes home, unless
// the blow killed it.
void strike_back(char_data *mob, char_data *ch) {
    const int home = mob->in_room;
    if (mob->in_room != ch->in_room) {
        char_from_room(mob);
        char_to_room(mob, ch->in_room);
    }
    hit(mob, ch, -1);
    // Nothing to undo if the mobile is dead, in no room, or at home. The last also covers a mobile
    // that shared the room from the start, whose fight then goes on.
    if (mob->extracted || mob->in_room == home || mob->in_room == NOWHERE) return;
    // The fight is ended before the mobile leaves, or the two would stay opponents in different
    // rooms.
    part(mob, ch);
    char_from_room(mob);
    char_to_room(mob, home);
}

// Runs `show` with ch standing in `room`, then brings ch home. A caster that died
// meanwhile stays where death put it; one moved elsewhere still comes home.
template <typename F> void view_from(char_data *ch, int room, F show) {
    const int home = ch->in_room;
    // A target in the same room needs no move, so the view runs in place.
    if (room == home) {
        show();
        return;
    }
    char_from_room(ch);
    char_to_room(ch, room);
    // Noted before the view runs and compared after it. A changed value means that the caster died
    // in between, even if the same record is back in play.
    const uint32_t life = ch->life;
    show();
    if (ch->extracted || ch->life != life || ch->in_room == home) return;
    // Something in the view may have left ch in no room, and then there is none to take it from.
    if (ch->in_room != NOWHERE) char_from_room(ch);
    char_to_room(ch, home);
}

// The far-sight spells' first refusals: a caster in a room, a target in one, not itself.
bool sight_target(char_data *ch, char_data *victim) {
    if (!ch || ch->in_room == NOWHERE) return false;
    if (!victim || victim->in_room == NOWHERE) {
        send_to_char("You can't seem to find any trace of them.\n\r", ch);
        return false;
    }
    if (victim == ch) {
        send_to_char("A bit silly to do this to yourself isn't it?\n\r", ch);
        return false;
    }
    return true;
}

} // namespace

void spell_scry(int, char_data *ch, char_data *victim, obj_data *) {
    if (!sight_target(ch, victim)) return;
    const obj_data *held = ch->equipment[HOLD];
    if (!held) {
        send_to_char("You must hold the correct item to be able to scry!\n\r", ch);
        return;
    }
    // An item number is a position in obj_index, so it is checked at both ends before use. Only
    // then is the virtual number compared with the required one.
    if (held->item_number < 0 || size_t(held->item_number) >= obj_index.size() ||
        obj_index[size_t(held->item_number)].virtual_nr != SCRY_FOCUS_VNUM) {
        send_to_char("You are not holding the correct object to scry with.\n\r", ch);
        return;
    }
    // A player may be scried only by another player, and only if both carry PLR_ASSASIN.
    if (!IS_NPC(victim) &&
        (IS_NPC(ch) || !PLR_FLAGGED(ch, PLR_ASSASIN) || !PLR_FLAGGED(victim, PLR_ASSASIN))) {
        send_to_char("Not against PC's, that's really annoying, ya know?\n\r", ch);
        return;
    }
    // Uses the same words as for a target that can't be found, so a private room doesn't give its
    // guest away.
    if (closed_to(ch, victim)) {
        send_to_char("You can't seem to find any trace of them.\n\r", ch);
        return;
    }
    // Taken before the mobile can strike, because that blow may kill the caster and the view must
    // then not start.
    const victim_seen caster = see_victim(ch);
    // A save doesn't block the view. It warns the victim, and a mobile of level 34 or more also
    // strikes back first.
    if (saves_spell(victim, SAVING_SPELL)) {
        act("You sense that $n just viewed your location!", FALSE, ch, nullptr, victim, TO_VICT);
        if (IS_NPC(victim) && GET_LEVEL(victim) > 33) {
            strike_back(victim, ch);
            // The view needs both of them: a living caster to move, and a victim whose room is
            // still a valid place to look at.
            if (!still_here(caster) || victim->extracted || victim->in_room == NOWHERE) return;
        }
    }
    // Called through the pointer while the caster stands in the victim's room, so the look shows
    // that room.
    view_from(ch, victim->in_room, [ch] { scry_view(ch); });
}

void spell_farsee(int, char_data *ch, char_data *victim, obj_data *) {
    if (!sight_target(ch, victim)) return;
    // Players are refused outright here; scry's exception for two assassins does not apply.
    if (!IS_NPC(victim)) {
        send_to_char("Not against PC's, that's really annoying.\n\r", ch);
        return;
    }
    if (closed_to(ch, victim)) {
        send_to_char("You can't seem to find any trace of them.\n\r", ch);
        return;
    }
    // Shields block the sight only on a mobile with this toggle set. On others they are ignored.
    if (victim->specials.hunt_kill_toggle) {
        static const std::pair<int32_t, const char *> curtains[] = {
            {AFF_FIRESHIELD, "The curtain of flames surrounding them blocks your sight!\n\r"},
            {AFF_ICESHIELD, "The curtain of ice surrounding them blocks your sight!\n\r"},
            {AFF_STONESHIELD, "The curtain of stone surrounding them blocks your sight!\n\r"},
            {AFF_WINDSHIELD, "The curtain of wind surrounding them blocks your sight!\n\r"},
            {AFF_ENERGYSHIELD, "The curtain of energy surrounding them blocks your sight!\n\r"},
            {AFF_ACIDSHIELD, "The curtain of acid surrounding them blocks your sight!\n\r"},
        };
        // The first shield found in table order gives the message and ends the spell, so a mobile
        // with several shows only one.
        for (const auto &[bit, text] : curtains)
            if (IS_AFFECTED(victim, bit)) {
                send_to_char(text, ch);
                return;
            }
    }
    // The other way round from scry: a failed save gives the view, and a successful one denies it
    // altogether.
    if (!saves_spell(victim, SAVING_SPELL)) {
        // The visibility test runs inside the view, when the caster already stands in the victim's
        // room, so it is judged from there.
        view_from(ch, victim->in_room, [ch, victim] {
            if (is_visible_char(ch, victim))
                show_char_to_char(victim, ch, 1);
            else
                send_to_char("You can't quite see anything.\n\r", ch);
        });
        return;
    }
    act("You sense that $n just tried to farsee you!", FALSE, ch, nullptr, victim, TO_VICT);
    // The same threshold as in scry, written the other way. No check on the caster follows,
    // because nothing uses either character after the blow.
    if (GET_LEVEL(victim) >= 34)
        strike_back(victim, ch);
    else
        send_to_char("Your vision is clouded.\n\r", ch);
}

// Utility spells and their wrappers: detections, protections, strength and
// dexterity, mana and movement, enchanting and locating, and spying at a distance.
#include <gtest/gtest.h>

#include <string>

#include "magic/magic_utility.h"
#include "magic/saves.h"
#include "magic/wrappers_utility.h"
#include "build_scope.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

using wrapper_fn = void (*)(sbyte, char_data *, const char *, int, char_data *, obj_data *);

// Substring test for texts where other lines may come before or after the expected one.
bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// Takes a plain function pointer, so a lambda passed here can't capture. Tests that need their
// caster inside it copy the pointer into a static variable first.
std::string stderr_of(void (*f)()) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// Fixture with three named rooms and two players, both in room 1. Mira casts and Tobin serves as
// target or bystander. Their pending text is drained, so the tests read what the spells sent.
class Utility : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        vrell_test::make_rooms(3, 3000);
        // The names appear in the output of locate object, commune and scry, where the tests
        // compare them.
        for (int r = 0; r < 3; ++r)
            world[size_t(r)].name = "Room " + std::to_string(r);
        me = caster("Mira", 20, 80, 1); // learned 80: SmallBonus 0
        tobin = caster("Tobin", 10, 80, 1);
        me->player.sex = SEX_FEMALE;
        out(me);
        out(tobin);
    }
    // Gives Mira a fresh, unenchanted sword. Value 1 is the number of dice and value 2 their size,
    // so weapon(2, 14) averages (2 x 14 + 2) / 2 = 15. Use a new one for each enchantment, since
    // an enchanted weapon no longer starts from a clean state.
    obj_data *weapon(int dice, int size) {
        obj_data *w = carried(me, "sword", ITEM_WEAPON);
        w->obj_flags.value[1] = dice;
        w->obj_flags.value[2] = size;
        return w;
    }
    char_data *me = nullptr, *tobin = nullptr;
};

// ---------------------------------------------------------------------------
// Detections and protections

TEST_F(Utility, DetectionPatternRefusesTheAlreadyAffected) {
    // Duration is 20 x (0 + 5) = 100. A second cast neither adds a record nor renews the first; it
    // just tells the target that nothing happened.
    cast_detect_evil(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "Your eyes tingle.\n\r");
    EXPECT_EQ(find_affect(tobin, SPELL_DETECT_EVIL)->duration, 100); // L x (SB + 5)
    EXPECT_TRUE(IS_AFFECTED(tobin, AFF_DETECT_EVIL));
    cast_detect_evil(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "Nothing seems to happen.\n\r");
    EXPECT_EQ(count_affects(tobin, SPELL_DETECT_EVIL), 1);

    // A staff passes over whoever has the spell already, and its user.
    char_data *wren = caster("Wren", 10, 80, 1);
    // Wren casts it on herself, so she already has the affect when the staff is used.
    cast_detect_magic(20, wren, "", SPELL_TYPE_SPELL, wren, nullptr);
    out(wren);
    cast_detect_magic(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_EQ(out(tobin), "Your eyes tingle.\n\r");
    // The staff passes over her in silence, while a direct cast on an affected target gives the
    // "Nothing seems to happen" line.
    EXPECT_EQ(out(wren), "");
    EXPECT_EQ(count_affects(wren, SPELL_DETECT_MAGIC), 1);
    EXPECT_FALSE(find_affect(me, SPELL_DETECT_MAGIC));
    // A potion is given no target here and works on its drinker.
    cast_detect_good(20, me, "", SPELL_TYPE_POTION, nullptr, nullptr);
    EXPECT_TRUE(IS_AFFECTED(me, AFF_DETECT_GOOD));

    // Static, so that the captureless lambda below can reach it.
    static char_data *user;
    user = me;
    EXPECT_TRUE(has(
        stderr_of([] { cast_detect_invisibility(20, user, "", SPELL_TYPE_WAND, user, nullptr); }),
        "SYSERR: Serious screw-up in detect invisibility!"));
    EXPECT_FALSE(find_affect(me, SPELL_DETECT_INVISIBILITY));
}

// Unlike the other detections, this one accepts a second cast and joins it to the first. The
// durations are averaged: level 20 gives 100, level 10 gives 50, and the one remaining record
// holds 75.
TEST_F(Utility, DetectInvisibilityJoinsAndSenseLifeTellsTheCaster) {
    spell_detect_invisibility(20, me, tobin, nullptr);
    spell_detect_invisibility(10, me, tobin, nullptr);
    EXPECT_EQ(count_affects(tobin, SPELL_DETECT_INVISIBILITY), 1);
    EXPECT_EQ(find_affect(tobin, SPELL_DETECT_INVISIBILITY)->duration, (100 + 50) / 2);

    cast_sense_life(20, me, "", SPELL_TYPE_WAND, tobin, nullptr); // always on its user
    EXPECT_EQ(out(me), "Your feel your awareness improve.\n\r");
    EXPECT_TRUE(IS_AFFECTED(me, AFF_SENSE_LIFE));
    // Tobin was passed as the target, but the wand works on Mira, so he must be left unaffected.
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_SENSE_LIFE));
}

// The five protections share one pattern, so a single table drives them: wrapper, affect type, bit
// and the two texts. The caster reads the same line as the room.
TEST_F(Utility, ProtectionsTellTargetCasterAndRoom) {
    char_data *wren = caster("Wren", 10, 80, 1);
    out(wren);
    struct {
        wrapper_fn fn;
        int type;
        int32_t bit;
        const char *target, *others;
    } cases[] = {
        {cast_water_breathe, SPELL_WATER_BREATHE, AFF_WATERBR, "You feel fishy!\n\r",
         "Tobin makes a face like a fish.\n\r"},
        {cast_resist_heat, SPELL_RESIST_HEAT, AFF_RESIST_HEAT,
         "You feel resistant to the effects of heat!\n\r",
         "Tobin puts on his asbestos underwear.\n\r"},
        {cast_resist_cold, SPELL_RESIST_COLD, AFF_RESIST_COLD,
         "You feel resistant to the effects of cold!\n\r", "Tobin puts on his fur parka.\n\r"},
        {cast_resist_pressure, SPELL_RESIST_PRESSURE, AFF_RESIST_PRESSURE,
         "You feel your internal pressure stabilize!\n\r",
         "Tobin reaches into his back pocket and gets out a spacesuit.\n\r"},
        {cast_antacid, SPELL_ANTACID, AFF_ANTACID,
         "You feel resistant to the effects of acidic surroundings!\n\r",
         "Tobin takes a small pill.\n\r"},
    };
    // The expected texts use "his", which depends on the target's sex.
    tobin->player.sex = SEX_MALE;
    for (const auto &c : cases) {
        c.fn(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(out(tobin), c.target);
        EXPECT_EQ(out(me), c.others);
        EXPECT_EQ(out(wren), c.others);
        EXPECT_TRUE(IS_AFFECTED(tobin, c.bit));
        // At level 20 with no bonus this is 20 + 0 + 3 = 23.
        EXPECT_EQ(find_affect(tobin, c.type)->duration, 23); // L + 5 x SB + 3
        // No earlier affect is checked: a second cast adds a second record.
        c.fn(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(count_affects(tobin, c.type), 2);
        // Drains all three readers, so that the self-cast below is judged by its own text alone.
        out(tobin), out(me), out(wren);
        // On oneself the caster hears nothing; the room sees the second line.
        c.fn(20, wren, "", SPELL_TYPE_SPELL, wren, nullptr);
        EXPECT_EQ(out(wren), "");
        // Mira and Tobin are both bystanders now and must read the same line. Each has a separate
        // queue, so the order of the two calls doesn't matter.
        EXPECT_EQ(out(me), out(tobin));
    }
}

TEST_F(Utility, ALowProtectionNeverTurnsPermanent) {
    // L + 5 x SB + 3 at level 6 with SB -2 is -1, the mark of a permanent affect.
    char_data *novice = caster("Nell", 6, 50, 1);
    // 6 + 5 x (-2) + 3 gives -1, which is raised to 0. The affect is still added; it just gets the
    // shortest duration.
    spell_water_breathe(6, novice, novice, nullptr);
    ASSERT_TRUE(find_affect(novice, SPELL_WATER_BREATHE));
    EXPECT_EQ(find_affect(novice, SPELL_WATER_BREATHE)->duration, 0);
}

// Covers the three cases: the caster herself, another character and an object. Cast on another
// character, it tells the caster what is found, with a pronoun taken from the target's sex.
TEST_F(Utility, DetectPoisonOnCharactersAndFood) {
    spell_detect_poison(20, me, me, nullptr);
    EXPECT_EQ(out(me), "You feel healthy.\n\r");
    SET_AFFECT(tobin, AFF_POISON);
    tobin->player.sex = SEX_MALE;
    spell_detect_poison(20, me, tobin, nullptr);
    EXPECT_EQ(out(me), "You sense that he is poisoned.\n\r");
    obj_data *stew = carried(me, "stew", ITEM_FOOD);
    cast_detect_poison(20, me, "", SPELL_TYPE_SCROLL, nullptr, stew);
    EXPECT_EQ(out(me), "It looks very delicious.\n\r");
    // The fourth value marks the food as poisoned. The same stew gave the harmless text a moment
    // earlier.
    stew->obj_flags.value[3] = 1;
    spell_detect_poison(20, me, nullptr, stew);
    EXPECT_EQ(out(me), "Poisonous fumes are revealed.\n\r");
    // An object that can't be eaten or drunk gives no answer at all.
    spell_detect_poison(20, me, nullptr, carried(me, "rock", ITEM_OTHER));
    EXPECT_EQ(out(me), "");
}

// ---------------------------------------------------------------------------
// Strength, dexterity, mana and movement

TEST_F(Utility, StrengthJoinsItsModifiers) {
    // Level 19 is the lowest that gives +2. The two casts become one record with modifier 2 + 2 =
    // 4, which takes Tobin from 12 to 16.
    cast_strength(19, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel stronger.\n\r");
    cast_strength(19, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    ASSERT_EQ(count_affects(tobin, SPELL_STRENGTH), 1);
    const affected_type *af = find_affect(tobin, SPELL_STRENGTH);
    EXPECT_EQ(af->modifier, 4);
    EXPECT_EQ(af->duration, 19); // (19 + 19) / 2
    EXPECT_EQ(tobin->tmpabilities.str, 16);

    // The potion is given no target and strengthens Mira, who drinks it.
    cast_strength(18, me, "", SPELL_TYPE_POTION, nullptr, nullptr); // below 19: +1
    EXPECT_EQ(find_affect(me, SPELL_STRENGTH)->modifier, 1);

    // Joined casts stop at 18/100 for a mortal.
    for (int i = 0; i < 20; ++i)
        cast_strength(19, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    out(me), out(tobin);
    EXPECT_EQ(tobin->tmpabilities.str, 18);
    EXPECT_EQ(tobin->tmpabilities.str_add, 100);
    // Keeps the modifier reached at the limit. The ability itself can't show further growth once
    // it is capped, so the stored modifier is what has to be compared.
    const int top = find_affect(tobin, SPELL_STRENGTH)->modifier;
    tobin->player.sex = SEX_MALE;
    // At the top a cast is refused with a text for each side, and the modifier stays. If it went
    // on growing, the record would no longer agree with the strength it gives.
    cast_strength(19, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Tobin looks as strong as possible.\n\r");
    EXPECT_EQ(out(tobin), "You are already as strong as possible.\n\r");
    EXPECT_EQ(find_affect(tobin, SPELL_STRENGTH)->modifier, top);
}

// Shows the plain rule: one cast gives +2, and a repeat is ignored without a word to anyone.
TEST_F(Utility, QuickfootOnceAndCappedAtEighteen) {
    cast_quickfoot(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel more dextrous.\n\r");
    EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->modifier, 2);
    cast_quickfoot(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr); // affected: left alone
    EXPECT_EQ(out(tobin) + out(me), "");
    EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->modifier, 2);

    me->abilities.dex = 18;
    // Changing the base value is not enough. affect_total works out the current dexterity again
    // from it.
    affect_total(me);
    cast_quickfoot(20, me, "", SPELL_TYPE_POTION, nullptr, nullptr);
    EXPECT_EQ(out(me), "You are already as dextrous as possible.\n\r");
    // At 18 the drinker is told so, and no record is added that would have no effect.
    EXPECT_FALSE(find_affect(me, SPELL_QUICKFOOT));
}

TEST_F(Utility, ManaCostsMovementBelowThirtyOne) {
    me->points.mana = 0;
    // One short of the price: a cast costs 75 movement points, so 74 is refused and the mana stays
    // at 0.
    me->points.move = 74;
    cast_mana(20, me, "", SPELL_TYPE_SPELL, me, nullptr);
    EXPECT_EQ(out(me), "You are too tired!\n\r");
    EXPECT_EQ(me->points.mana, 0);
    me->points.move = 80;
    cast_mana(20, me, "", SPELL_TYPE_SPELL, me, nullptr);
    EXPECT_EQ(out(me), "You concentrate and draw mana from the surrounding area.\n\r");
    EXPECT_EQ(out(tobin), "Mira concentrates and draws mana in from the surrounding area.\n\r");
    // 80 - 75 = 5.
    EXPECT_EQ(me->points.move, 5);
    EXPECT_EQ(me->points.mana, 80);

    // Level 35 is above the limit for paying, so the spell works with no movement left. From 450
    // the mana stops at the maximum of 500.
    char_data *god = caster("Zed", 35, 80, 1);
    god->points.mana = 450;
    god->points.move = 0;
    spell_mana(35, god, god, nullptr); // free, and held at the maximum
    EXPECT_EQ(god->points.mana, 500);
    EXPECT_EQ(god->points.move, 0);
    god->points.mana = 0;
    spell_mana(37, god, god, nullptr); // outside 0 < L < 37: nothing
    EXPECT_EQ(god->points.mana, 0);
}

TEST_F(Utility, SecondWindRefreshesTheTarget) {
    // Tobin's maximum is set low, so the refresh reaches it and has to stop at 25.
    tobin->points.move = 10;
    tobin->points.max_move = 25;
    cast_second_wind(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(tobin->points.move, 25);
    EXPECT_EQ(out(me), "You concentrate and Tobin seems refreshed.\n\r");
    // Tobin reads the line meant for the room as well as his own, and the room line names him like
    // any other character.
    EXPECT_EQ(out(tobin), "Mira concentrates and refreshes Tobin.\n\rYou feel less tired.\n\r");
}

// ---------------------------------------------------------------------------
// Objects

TEST_F(Utility, EnchantWeaponTakesAverageFifteenAndNoMore) {
    // An average of exactly 15 is still accepted. The sword below averages (1 x 30 + 1) / 2 = 15.5
    // and is refused. The half has to be kept in the comparison, because whole-number division
    // would turn 31 / 2 into 15 and let it through.
    obj_data *fifteen = weapon(2, 14);     // (2 x 14 + 2) / 2 = 15.0
    // The seed fixes the bonus roll, so the plain +3 and +3 of level 20 can be checked exactly.
    set_random_seed(seed_for(1, 100, 50)); // no bonus
    cast_enchant_weapon(20, me, "", SPELL_TYPE_SPELL, nullptr, fifteen);
    EXPECT_TRUE(IS_SET(fifteen->obj_flags.extra_flags, ITEM_MAGIC));
    EXPECT_EQ(fifteen->affected[0].location, APPLY_HITROLL);
    EXPECT_EQ(fifteen->affected[0].modifier, 3);
    EXPECT_EQ(fifteen->affected[1].location, APPLY_DAMROLL);
    EXPECT_EQ(fifteen->affected[1].modifier, 3);
    EXPECT_EQ(out(me), "A sword glows yellow.\n\r");

    obj_data *big = weapon(1, 30); // 15.5
    spell_enchant_weapon(20, me, nullptr, big);
    EXPECT_EQ(out(me), "That weapon is already too powerful to enchant!\n\r");
    EXPECT_FALSE(IS_SET(big->obj_flags.extra_flags, ITEM_MAGIC));

    obj_data *modded = weapon(1, 4);
    // The fourth slot names an attribute but changes it by 0. The location alone makes the weapon
    // count as already modified, and it is left as it was without a message.
    modded->affected[3] = {APPLY_STR, 0}; // a location without a modifier still counts
    spell_enchant_weapon(20, me, nullptr, modded);
    EXPECT_EQ(out(me), "");
    EXPECT_FALSE(IS_SET(modded->obj_flags.extra_flags, ITEM_MAGIC));

    obj_data *low = weapon(1, 4);
    // An evil caster makes the glow red and bars the weapon to the good. Level 17 gives +2 on each
    // modifier, where level 20 gave +3.
    me->specials2.alignment = -500;
    spell_enchant_weapon(17, me, nullptr, low);
    EXPECT_EQ(low->affected[0].modifier, 2);
    EXPECT_EQ(low->affected[1].modifier, 2);
    EXPECT_TRUE(IS_SET(low->obj_flags.extra_flags, ITEM_ANTI_GOOD));
    EXPECT_EQ(out(me), "A sword glows red.\n\r");
}

TEST_F(Utility, EnchantWeaponBonusRolls) {
    // A seed whose next three rolls are all 5 or less: every bonus succeeds, but
    // the third changes the dice only for a die size above 1.
    unsigned lucky = 1;
    // Tries seeds in turn, starting the generator again for each, until three rolls in a row are
    // at most 5. Searching keeps the test independent of the order in which the generator yields
    // its numbers.
    for (;; ++lucky) {
        set_random_seed(lucky);
        if (number(1, 100) <= 5 && number(1, 100) <= 5 && number(1, 100) <= 5) break;
    }
    // Size 6 lets the third bonus work and size 1 blocks it. Both weapons receive the same rolls,
    // so the die size is the only difference between the passes.
    for (int size : {6, 1}) {
        obj_data *w = weapon(2, size);
        // The search has already used up the lucky rolls, so the generator must be set back before
        // each enchantment.
        set_random_seed(lucky);
        spell_enchant_weapon(20, me, nullptr, w);
        // The plain +3 of level 20 plus 1 from the bonus.
        EXPECT_EQ(w->affected[0].modifier, 4);
        EXPECT_EQ(w->affected[1].modifier, 4);
        const std::string told = out(me);
        EXPECT_TRUE(has(told, "You seem to have greatly improved the balance on sword!\n\r"));
        EXPECT_TRUE(
            has(told, "You seem to have greatly improved the damage potential of sword!\n\r"));
        EXPECT_EQ(has(told, "You seem to have changed the overall quality of sword!"), size > 1);
        // With size 6 the dice go from 2d6 to 4d5. With size 1 a smaller die would have size 0, so
        // 2d1 is left alone.
        EXPECT_EQ(w->obj_flags.value[1], size > 1 ? 4 : 2);
        EXPECT_EQ(w->obj_flags.value[2], size > 1 ? size - 1 : 1);
        EXPECT_TRUE(has(out(tobin), "Mira seems to have greatly improved the balance on sword!"));
    }
}

TEST_F(Utility, DispelMagicStripsMoreAboveThirtyFive) {
    obj_data *o = carried(me, "ring", ITEM_OTHER);
    const int32_t flags = ITEM_INVISIBLE | ITEM_MAGIC | ITEM_GLOW | ITEM_HUM | ITEM_ANTI_GOOD |
                          ITEM_ANTI_EVIL | ITEM_ANTI_NEUTRAL | ITEM_NODROP;
    o->obj_flags.extra_flags = flags;
    // Slot 2 is filled to show whether the spell clears modifiers as well as flags.
    o->affected[2] = {APPLY_HITROLL, 2};
    // Both a character and an object are passed, and the flags of the object change. At level 35
    // it loses invisibility and magic, and the modifier stays.
    cast_dispel_magic(35, me, "", SPELL_TYPE_SPELL, tobin, o);
    EXPECT_EQ(o->obj_flags.extra_flags, flags & ~(ITEM_INVISIBLE | ITEM_MAGIC));
    EXPECT_EQ(o->affected[2].modifier, 2);
    cast_dispel_magic(36, me, "", SPELL_TYPE_SPELL, nullptr, o);
    // One level higher, the glow, hum and alignment bars go too and the modifier slot is emptied.
    // ITEM_NODROP is the one flag that remains.
    EXPECT_EQ(o->obj_flags.extra_flags, ITEM_NODROP);
    EXPECT_EQ(o->affected[2].location, 0);
    EXPECT_EQ(o->affected[2].modifier, 0);
    EXPECT_EQ(out(me), "");
}

// Builds a list whose order is known and compares the whole answer. Read from its head, the list
// gives the worn gem, the two hidden ones, Tobin's, the one in the bag and then the twelve on the
// floor.
TEST_F(Utility, LocateObjectCountsOnlyWhatLiesInRooms) {
    // The object list is walked from its head, and new objects go to the head.
    for (int i = 0; i < 12; ++i)
        obj_to_room(new_object("gem"), 2);
    // The bag lies in the same room but has another name, so it is not listed; the gem inside it
    // is.
    obj_data *bag = new_object("bag");
    obj_to_room(bag, 2);
    obj_to_obj(new_object("gem"), bag);
    obj_to_char(new_object("gem"), tobin);
    obj_data *quest = new_object("gem");
    // ITEM_QUEST here and ITEM_NOLOCATE below both keep a gem out of the answer.
    quest->obj_flags.extra_flags = ITEM_QUEST;
    obj_to_room(quest, 0);
    obj_data *hidden = new_object("gem");
    hidden->obj_flags.extra_flags = ITEM_NOLOCATE;
    obj_to_room(hidden, 0);
    obj_data *worn = new_object("gem");
    obj_to_char(worn, me);
    // Takes the gem off the carried list before it is worn, as a worn object is held in an
    // equipment slot instead.
    obj_from_char(worn);
    equip_char(me, worn, WEAR_NECK_1);

    // The quest gem is passed as the object that tells what to look for. It is not listed itself
    // because of its flag.
    cast_locate_object(20, me, "", SPELL_TYPE_SPELL, nullptr, quest);
    const std::string told = out(me);
    std::string want =
        "a gem in Used but uncertain..\n\ra gem carried by Tobin.\n\ra gem in a bag.\n\r";
    // Nine of the twelve gems on the floor fit before the limit at level 20 ends the list. The
    // confused line then marks that the list was cut.
    for (int i = 0; i < 9; ++i)
        want += "a gem in Room 2.\n\r";
    want += "You are very confused.\n\r";
    EXPECT_EQ(told, want);

    // Carried and contained ones do not lower the count: "No such object." follows them.
    for (obj_data *o = object_list; o; o = o->next)
        if (o->in_room == 2 && o != bag) o->obj_flags.extra_flags = ITEM_NOLOCATE;
    // Takes the gem out of its slot before it is destroyed, so Mira's equipment doesn't keep a
    // pointer to it.
    unequip_char(me, WEAR_NECK_1);
    extract_obj(worn);
    // Tobin is now hidden from a level 20 viewer, so his gem is still found but its carrier is not
    // named.
    tobin->specials.invis_level = 30;
    cast_locate_object(20, me, "", SPELL_TYPE_SPELL, nullptr, quest);
    EXPECT_EQ(out(me), "a gem carried by someone.\n\ra gem in a bag.\n\rNo such object.\n\r");
    // A level too low to count anything finds nothing, and is not confused by it.
    cast_locate_object(1, me, "", SPELL_TYPE_SPELL, nullptr, quest);
    EXPECT_EQ(out(me), "No such object.\n\r");

    static char_data *user;
    user = me;
    EXPECT_TRUE(has(
        stderr_of([] { cast_locate_object(20, user, "", SPELL_TYPE_SCROLL, nullptr, nullptr); }),
        "SYSERR: Serious screw-up in locate object!"));
}

// ---------------------------------------------------------------------------
// Reading and revealing others

TEST_F(Utility, KnowAlignmentByBand) {
    // The values stand at the edges of the bands. An edge belongs to the lower band: 701 is
    // "driven snow" but 700 is not, 25 is already neutral, and -25 and -700 each start the next
    // worse answer.
    struct {
        int alignment;
        const char *line;
    } cases[] = {
        {701, "Tobin has an aura as white as the driven snow.\n\r"},
        {700, "Tobin is of excellent moral character.\n\r"},
        {351, "Tobin is of excellent moral character.\n\r"},
        {350, "Tobin is often kind and thoughtful.\n\r"},
        {100, "Tobin isn't a bad sort...\n\r"},
        {26, "Tobin isn't a bad sort...\n\r"},
        {25, "Tobin doesn't seem to have a firm moral commitment\n\r"},
        {-24, "Tobin doesn't seem to have a firm moral commitment\n\r"},
        {-25, "Tobin isn't the worst you've come across\n\r"},
        {-100, "Tobin could be a little nicer, but who couldn't?\n\r"},
        {-350, "Tobin would like you to sign this little contract in blood...\n\r"},
        {-699, "Tobin would like you to sign this little contract in blood...\n\r"},
        {-700, "I'd rather just not say anything at all about Tobin\n\r"},
    };
    for (const auto &c : cases) {
        tobin->specials2.alignment = c.alignment;
        // The same target is used throughout and only his alignment changes, so a wrong line
        // points to a band edge.
        cast_know_alignment(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(out(me), c.line) << c.alignment;
    }
}

TEST_F(Utility, FaerieFogRevealsUntilAnImmortalStands) {
    char_data *thief = caster("Sly", 10, 80, 1);
    char_data *friend_ = caster("Pal", 10, 80, 1);
    // Following Mira puts Pal in her group.
    add_follower(friend_, me);
    // Pal is hidden, invisible and unable to save, just like the others, so nothing but the group
    // can explain why he stays hidden.
    for (char_data *k : {thief, friend_, tobin}) {
        SET_AFFECT(k, AFF_HIDE);
        SET_AFFECT(k, AFF_INVISIBLE);
        k->specials2.apply_saving_throw[SAVING_SPELL] = 20; // never saves
    }
    out(thief), out(friend_);
    // Room order, head first: Pal, Sly, Tobin, Mira.
    cast_faerie_fog(20, me, "", SPELL_TYPE_WAND, nullptr, nullptr);
    EXPECT_FALSE(IS_AFFECTED(thief, AFF_HIDE));
    EXPECT_FALSE(IS_AFFECTED(thief, AFF_INVISIBLE));
    const std::string seen = out(thief);
    // Two lines of "You are revealed!" because the two bits are removed one after the other, each
    // with its own message.
    EXPECT_TRUE(has(seen, "Mira snaps her fingers, and a cloud of purple smoke billows forth\n\r"
                          "You are revealed!\n\rYou are revealed!\n\r"));
    EXPECT_TRUE(IS_AFFECTED(friend_, AFF_HIDE)); // the caster's group is passed over
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_INVISIBLE));

    // An immortal standing first in the room: nobody is revealed.
    SET_AFFECT(thief, AFF_HIDE);
    // Zed enters last and so stands at the head of the room's list. The walk ends at him before it
    // reaches Sly, and the caster still sees her own smoke.
    char_data *god = caster("Zed", 31, 80, 1);
    out(me);
    spell_faerie_fog(20, me, nullptr, nullptr);
    EXPECT_TRUE(IS_AFFECTED(thief, AFF_HIDE));
    EXPECT_EQ(out(me), "You snap your fingers, and a cloud of purple smoke billows forth\n\r");

    // A saving occupant shows for a moment and keeps its bit.
    char_from_room(god);
    char_to_room(god, 0);
    // Now he saves. The invisible bit is removed so that one hidden state, and one message, is
    // left to check.
    thief->specials2.apply_saving_throw[SAVING_SPELL] = -20;
    REMOVE_AFFECT(thief, AFF_INVISIBLE);
    // The seed fixes a roll of 20, which makes the save certain together with the modifier.
    set_random_seed(seed_for(1, 20, 20));
    spell_faerie_fog(20, me, nullptr, nullptr);
    EXPECT_TRUE(IS_AFFECTED(thief, AFF_HIDE));
    EXPECT_TRUE(has(out(thief), "You are briefly revealed, but disappear again.\n\r"));
}

TEST_F(Utility, CommuneListsTheZoneBelowItsLimit) {
    // The list goes to the connection's pager, not to the text that out() returns, so Mira needs a
    // descriptor.
    log_in(me);
    spell_commune(20, me, nullptr, nullptr); // zone 0: nothing
    EXPECT_EQ(me->desc->showstr_head, "");

    // Mira's room 1 and the rats' room 0 share a zone, and the owl's room 2 belongs to another.
    world[0].zone = world[1].zone = 4;
    world[2].zone = 5;
    // 300 rats give far more text than the limit holds, which forces the list to be cut.
    for (int i = 0; i < 300; ++i) {
        char_data *m = place(new_mobile("rat", "a very ordinary grey rat"), 0);
        m->specials2.apply_saving_throw[SAVING_SPELL] = 20; // never saves
    }
    char_data *owl = place(new_mobile("owl", "an owl"), 2);
    owl->specials2.apply_saving_throw[SAVING_SPELL] = 20;
    spell_commune(20, me, nullptr, nullptr);
    const std::string &text = me->desc->showstr_head;
    const std::string line = "a very ordinary grey rat is in Room 0\n\r\r";
    // A line has 40 characters, so 8190 / 40 gives 204 whole lines and 8160 characters. The
    // division and the multiplication together say that the list stops between lines, never within
    // one.
    EXPECT_EQ(text.size(), (8190 / line.size()) * line.size());
    EXPECT_EQ(text.substr(0, line.size()), line);
    // The owl can't save either, so it is missing because of its zone.
    EXPECT_FALSE(has(text, "owl"));
}

// Gives each wrapper a kind it doesn't support. The kind must be logged, and nothing may be said
// to the user or added to her.
TEST_F(Utility, UnsupportedKindsAreLoggedAndDoNothing) {
    struct {
        wrapper_fn fn;
        int kind;
        const char *text;
    } cases[] = {
        {cast_detect_evil, SPELL_TYPE_SCROLL, "SYSERR: Serious screw-up in detect evil!"},
        {cast_detect_good, SPELL_TYPE_WAND, "SYSERR: Serious screw-up in detect good!"},
        {cast_detect_magic, SPELL_TYPE_SCROLL, "SYSERR: Serious screw-up in detect magic!"},
        {cast_detect_poison, SPELL_TYPE_STAFF, "SYSERR: Serious screw-up in detect poison!"},
        {cast_sense_life, SPELL_TYPE_SCROLL, "SYSERR: Serious screw-up in sense life!"},
        {cast_water_breathe, SPELL_TYPE_POTION, "SYSERR: Serious screw up in water_breathe!"},
        {cast_resist_heat, SPELL_TYPE_POTION, "SYSERR: Serious screw up in resist_heat!"},
        {cast_resist_cold, SPELL_TYPE_STAFF, "SYSERR: Serious screw up in resist_cold!"},
        {cast_resist_pressure, SPELL_TYPE_WAND, "SYSERR: Serious screw up in resist_pressure!"},
        {cast_antacid, SPELL_TYPE_SCROLL, "SYSERR: Serious screw up in antacid!"},
        {cast_strength, SPELL_TYPE_WAND, "SYSERR: Serious screw-up in strength!"},
        {cast_quickfoot, SPELL_TYPE_STAFF, "SYSERR: Serious screw-up in quickfoot!"},
        {cast_mana, SPELL_TYPE_POTION, "SYSERR: Serious screw up in mana!"},
        {cast_second_wind, SPELL_TYPE_POTION, "SYSERR: Serious screw up in second wind!"},
        {cast_enchant_weapon, SPELL_TYPE_WAND, "SYSERR: Serious screw-up in enchant weapon!"},
        {cast_dispel_magic, SPELL_TYPE_SCROLL, "SYSERR: Serious screw up in dispel magic!"},
        {cast_locate_object, SPELL_TYPE_POTION, "SYSERR: Serious screw-up in locate object!"},
        {cast_know_alignment, SPELL_TYPE_WAND, "SYSERR: Serious screw up in know_alignment!"},
        {cast_faerie_fog, SPELL_TYPE_STAFF, "SYSERR: Serious screw up in faerie fog!"},
        {cast_commune, SPELL_TYPE_SCROLL, "SYSERR: Serious screw up in commune!"},
        {cast_scry, SPELL_TYPE_POTION, "SYSERR: Serious screw up in scry!"},
        {cast_farsee, SPELL_TYPE_WAND, "SYSERR: Serious screw up in farsee!"},
        {cast_detect_invisibility, 5, "SYSERR: Serious screw-up in detect invisibility!"},
    };
    obj_data *stew = carried(me, "stew", ITEM_FOOD);
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        // Both a character and an object are passed, so a missing target can't be the reason for
        // the refusal.
        c.fn(20, me, "", c.kind, me, stew);
        EXPECT_TRUE(has(testing::internal::GetCapturedStderr(), c.text)) << c.text;
        EXPECT_EQ(out(me), "") << c.text;
        EXPECT_EQ(me->affected, nullptr) << c.text;
    }
}

TEST_F(Utility, ScrollsAndStavesAimAsTheirRulesSay) {
    obj_data *stew = carried(me, "stew", ITEM_FOOD);
    // A scroll of strength aimed at an object does nothing; at nobody, it is the reader's.
    cast_strength(20, me, "", SPELL_TYPE_SCROLL, nullptr, stew);
    // An object given as target must not make the scroll fall back on its reader.
    EXPECT_FALSE(find_affect(me, SPELL_STRENGTH));
    cast_strength(20, me, "", SPELL_TYPE_SCROLL, nullptr, nullptr);
    EXPECT_TRUE(find_affect(me, SPELL_STRENGTH));
    cast_strength(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_TRUE(find_affect(tobin, SPELL_STRENGTH));
    // Still the +2 of the scroll. Had the staff included its user, the join would have made it 4.
    EXPECT_EQ(find_affect(me, SPELL_STRENGTH)->modifier, 2); // the user is passed over
    // A scroll of enchant weapon read at nobody does nothing.
    out(me);
    cast_enchant_weapon(20, me, "", SPELL_TYPE_SCROLL, nullptr, nullptr);
    EXPECT_EQ(out(me), "");
    // A staff gives sense life to the others and passes over its user, the opposite of the wand,
    // which works on its user.
    cast_sense_life(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_TRUE(IS_AFFECTED(tobin, AFF_SENSE_LIFE));
    EXPECT_FALSE(IS_AFFECTED(me, AFF_SENSE_LIFE));
}

// ---------------------------------------------------------------------------
// Spying at a distance

class Spying : public Utility {
  protected:
    // Adds a descriptor for Mira and a target in room 2, away from her room 1. The owl can't save
    // by default; tests that need it to save change the modifier and set a seed.
    void SetUp() override {
        Utility::SetUp();
        log_in(me);
        owl = mobile("owl", "a grey owl", 2);
        owl->player.level = 10;
        owl->specials2.apply_saving_throw[SAVING_SPELL] = 20; // never saves
        out(owl);
    }
    // scry_view is shared by the whole program. A test that replaced it must not leave its
    // function behind for the next one.
    void TearDown() override {
        scry_view = default_view;
        Utility::TearDown();
    }
    // Puts an object with the given vnum in the holding slot. The vnum is found through
    // item_number, an index into obj_index, so a new row is added there and the orb points at it.
    // The slot has to be empty first.
    void hold_focus(char_data *ch, int vnum = SCRY_FOCUS_VNUM) {
        obj_index.emplace_back();
        obj_index.back().virtual_nr = vnum;
        obj_data *orb = new_object("orb");
        orb->item_number = sh_int(obj_index.size() - 1);
        equip_char(ch, orb, HOLD);
    }
    char_data *owl = nullptr;
    // Read when the fixture is built, before a test body can replace the function, so it holds the
    // real one for TearDown.
    void (*const default_view)(char_data *) = scry_view;
};

// Removes one reason for refusal after another: no target, oneself, an empty hand, the wrong
// object and finally a player as target. The caster must still be in her own room at the end.
TEST_F(Spying, ScryRefusals) {
    spell_scry(31, me, nullptr, nullptr);
    EXPECT_EQ(out(me), "You can't seem to find any trace of them.\n\r");
    spell_scry(31, me, me, nullptr);
    EXPECT_EQ(out(me), "A bit silly to do this to yourself isn't it?\n\r");
    spell_scry(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "You must hold the correct item to be able to scry!\n\r");
    hold_focus(me, 1234);
    spell_scry(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "You are not holding the correct object to scry with.\n\r");
    // The wrong orb has to leave the slot before the right one can be held.
    obj_data *wrong = unequip_char(me, HOLD);
    extract_obj(wrong);
    hold_focus(me);
    // Mira alone gets the flag and Tobin doesn't, so the exception for two assassins does not
    // apply.
    SET_BIT(me->specials2.act, PLR_ASSASIN);
    spell_scry(31, me, tobin, nullptr); // both must be assassins
    EXPECT_EQ(out(me), "Not against PC's, that's really annoying, ya know?\n\r");
    EXPECT_EQ(me->in_room, 1);
}

TEST_F(Spying, ScryShowsTheRoomAndComesHome) {
    hold_focus(me);
    world[2].description = "Feathers everywhere.\n\r";
    cast_scry(31, me, "", SPELL_TYPE_SPELL, owl, nullptr);
    const std::string seen = out(me);
    // The caster is really moved to the far room to look at it, so she reads its name and
    // description as if she stood there.
    EXPECT_TRUE(has(seen, "Room 2\n\rFeathers everywhere.\n\r")) << seen;
    EXPECT_EQ(me->in_room, 1);
    // The owl reads nothing, neither her arrival nor her leaving.
    EXPECT_EQ(out(owl), "");

    // A mortal never looks into a private room; an immortal does.
    world[2].room_flags = ROOM_PRIVATE;
    spell_scry(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "You can't seem to find any trace of them.\n\r");
    world[2].room_flags = ROOM_GODROOM;
    // Raising her to level 31 makes her an immortal, which opens rooms that were closed to her at
    // 20.
    me->player.level = 31;
    spell_scry(31, me, owl, nullptr);
    EXPECT_TRUE(has(out(me), "Feathers everywhere."));
    EXPECT_EQ(me->in_room, 1);
}

TEST_F(Spying, ScryOfAStrongMobileThatSavesStrikesBackAndStillShows) {
    hold_focus(me);
    // A level 34 owl with a neutral modifier and a seeded roll of 20 saves, which is what leads it
    // to strike back.
    owl->player.level = 34;
    owl->specials2.apply_saving_throw[SAVING_SPELL] = 0;
    set_random_seed(seed_for(1, 20, 20));
    spell_scry(31, me, owl, nullptr);
    EXPECT_TRUE(has(out(owl), "You sense that Mira just viewed your location!\n\r"));
    // The strike doesn't cancel the spell: a caster who survives it is still shown the room.
    EXPECT_TRUE(has(out(me), "Room 2\n\r"));
    EXPECT_EQ(owl->in_room, 2); // struck and went home
    EXPECT_EQ(me->in_room, 1);
    // The blow must not leave a fight behind, because the two are in different rooms again.
    EXPECT_NE(owl->specials.fighting, me);
    EXPECT_NE(me->specials.fighting, owl);
}

// The strike-back is one blow, and it may end either side: a caster it kills is not
// shown the far room, and an owl killed by the fire it struck is neither walked home
// nor looked through.
TEST_F(Spying, AStrikeBackThatKillsEndsTheScry) {
    hold_focus(me);
    owl->player.level = 34;
    owl->specials2.apply_saving_throw[SAVING_SPELL] = 0;
    // Such a high hitroll makes a hit likely, and the damroll of 100 below makes a hit deadly for
    // someone with 1 hit point.
    owl->points.hitroll = 100;
    // Static, so that the captureless function put into scry_view can set it.
    static bool viewed;
    scry_view = [](char_data *) { viewed = true; };

    owl->points.damroll = 100;
    bool died = false;
    // Whether the owl saves and hits depends on the rolls, so seeds are tried until a strike
    // kills. Position, hit points and room are set again each time, so that each try starts alike.
    for (unsigned s = 1; s < 200 && !died; ++s) {
        if (me->in_room != 1) {
            char_from_room(me);
            char_to_room(me, 1);
        }
        me->points.hit = 1;
        me->specials.position = POS_STANDING;
        // A dead player stays in the game and is not extracted, so in_room or extracted can't show
        // the death. The change of this value does.
        const uint32_t life = me->life;
        viewed = false;
        set_random_seed(s);
        spell_scry(31, me, owl, nullptr);
        died = me->life != life;
        // A try in which she survives could leave a fight open and disturb the next one.
        for (char_data *k : {me, owl})
            if (k->specials.fighting) stop_fighting(k);
    }
    ASSERT_TRUE(died);
    // The view must not run once the caster has died from the strike.
    EXPECT_FALSE(viewed);
    EXPECT_EQ(me->in_room, 0); // where death put her
    EXPECT_EQ(owl->in_room, 2);

    // Mira's fire shield throws the owl's blow back at it, through its weak spot.
    char_from_room(me);
    char_to_room(me, 1);
    me->player.level = 31;
    // Now the danger is turned round: the shield hurts whoever strikes her.
    SET_AFFECT(me, AFF_FIRESHIELD);
    obj_data *blade = new_object("blade", ITEM_WEAPON);
    blade->obj_flags.value[3] = 3; // slashing
    equip_char(me, blade, WIELD);
    owl->points.damroll = 20; // a tenth of it, thrown back, is less than the owl has
    // A negative value is a weakness. It matches the slashing blade she wields, and it has to
    // bring enough extra harm to kill an owl with 6 hit points.
    owl->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -20;
    for (unsigned s = 1; s < 200 && !owl->extracted; ++s) {
        // Restored for each try, so that the owl dies from one blow and not from harm added up
        // over several.
        owl->points.hit = 6;
        owl->specials.position = POS_STANDING;
        viewed = false;
        set_random_seed(s);
        // Moving a body that has already left the game would be logged by char_from_room or
        // char_to_room, so the log is where a mistaken walk home would show.
        testing::internal::CaptureStderr();
        spell_scry(31, me, owl, nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        // The owl survived this seed; the log is checked for the try that killed it.
        if (!owl->extracted) continue;
        EXPECT_FALSE(has(log, "char_from_room") || has(log, "char_to_room")) << log;
    }
    ASSERT_TRUE(owl->extracted);
    EXPECT_FALSE(viewed);
    // The body has left the world, but its record can still be read until release_extracted is
    // called.
    EXPECT_EQ(owl->in_room, NOWHERE);
    EXPECT_EQ(me->in_room, 1);
    release_extracted();
}

TEST_F(Spying, ScryCasterKilledOrMovedWhileAway) {
    hold_focus(me);
    // Killed while looking: the caster stays where death put it (the start room,
    // 0), neither in the far room nor carried back into its own.
    scry_view = [](char_data *ch) { die(ch); };
    spell_scry(31, me, owl, nullptr);
    EXPECT_EQ(me->in_room, 0);
    EXPECT_FALSE(me->extracted);

    // Moved while looking: it still comes home.
    char_from_room(me);
    char_to_room(me, 1);
    // This leaves her in room 0 as well, just as death did. The room alone therefore can't tell
    // the two cases apart, and the spell has to check for death itself.
    scry_view = [](char_data *ch) {
        char_from_room(ch);
        char_to_room(ch, 0);
    };
    spell_scry(31, me, owl, nullptr);
    EXPECT_EQ(me->in_room, 1);

    // A mobile caster killed while away is extracted and never touched again.
    char_data *seer = mobile("seer", "a seer", 1);
    hold_focus(seer);
    scry_view = [](char_data *ch) { die(ch); };
    testing::internal::CaptureStderr();
    spell_scry(31, seer, owl, nullptr);
    EXPECT_FALSE(has(testing::internal::GetCapturedStderr(), "SYSERR"));
    EXPECT_TRUE(seer->extracted);
    release_extracted();
}

TEST_F(Spying, FarseeShowsTheTargetUnlessSavedOrCurtained) {
    cast_farsee(31, me, "", SPELL_TYPE_SPELL, owl, nullptr);
    // The exact text is left open; it only has to be there and not be the failure line.
    std::string seen = out(me);
    EXPECT_FALSE(seen.empty());
    EXPECT_FALSE(has(seen, "You can't quite see anything."));
    EXPECT_EQ(me->in_room, 1);

    // Mira can't see an invisible owl, so she gets the failure text and is still brought home.
    SET_AFFECT(owl, AFF_INVISIBLE);
    spell_farsee(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "You can't quite see anything.\n\r");
    EXPECT_EQ(me->in_room, 1);
    REMOVE_AFFECT(owl, AFF_INVISIBLE);

    // The curtains block only a mobile hunting to kill; the first shield in order speaks.
    SET_AFFECT(owl, AFF_ACIDSHIELD);
    SET_AFFECT(owl, AFF_ICESHIELD);
    spell_farsee(31, me, owl, nullptr);
    EXPECT_FALSE(has(out(me), "curtain"));
    owl->specials.hunt_kill_toggle = 1;
    spell_farsee(31, me, owl, nullptr);
    // Ice answers although acid was set first, so the order of the checks decides and not the
    // order in which the bits were set.
    EXPECT_EQ(out(me), "The curtain of ice surrounding them blocks your sight!\n\r");
    // Switched off again, or the curtain would block the next cast before the save is tried.
    owl->specials.hunt_kill_toggle = 0;

    owl->specials2.apply_saving_throw[SAVING_SPELL] = 0;
    set_random_seed(seed_for(1, 20, 20));
    spell_farsee(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "Your vision is clouded.\n\r");
    // A saving target learns who tried, while the caster just reads that her vision is clouded.
    EXPECT_EQ(out(owl), "You sense that Mira just tried to farsee you!\n\r");

    spell_farsee(31, me, tobin, nullptr);
    EXPECT_EQ(out(me), "Not against PC's, that's really annoying.\n\r");
    // Mira is level 20 here, so a private room stays closed to her as it does for scry.
    world[2].room_flags = ROOM_PRIVATE;
    spell_farsee(31, me, owl, nullptr);
    EXPECT_EQ(out(me), "You can't seem to find any trace of them.\n\r");
    EXPECT_EQ(me->in_room, 1);
    static char_data *user;
    user = me;
    EXPECT_TRUE(has(stderr_of([] { cast_farsee(31, user, "", SPELL_TYPE_WAND, user, nullptr); }),
                    "SYSERR: Serious screw up in farsee!"));
}

} // namespace

namespace {

// The third build joins a further quickfoot onto the first, modifiers added, until DEX 18.
TEST_F(Utility, QuickfootStacksByBuild) {
    // Each row gives a build, the modifier after the second cast, and whether the third is
    // refused. The last flag also tells that the second cast was accepted, so it chooses the
    // expected texts for both.
    const struct {
        int build;
        int second_mod; // after the second cast
        bool third_refused;
    } rows[] = {{1, 2, false}, {2, 2, false}, {3, 4, true}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        // Clears the previous row's affect first. Dexterity then starts from 15 again, and
        // affect_total brings the current value in line with it.
        affect_remove_all(tobin);
        tobin->abilities.dex = 15;
        affect_total(tobin);
        cast_quickfoot(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(out(tobin), "You feel more dextrous.\n\r") << r.build;
        ASSERT_TRUE(find_affect(tobin, SPELL_QUICKFOOT));
        EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->modifier, 2);
        // 15 + 2 = 17, still one below the limit, so build 3 has room to accept a second cast.
        EXPECT_EQ(tobin->tmpabilities.dex, 17);
        cast_quickfoot(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(out(tobin), r.third_refused ? "You feel more dextrous.\n\r" : "") << r.build;
        EXPECT_EQ(count_affects(tobin, SPELL_QUICKFOOT), 1);
        // In build 3 the modifiers are added, 2 + 2 = 4, and dexterity reaches 18. In the other
        // builds the second cast changes nothing.
        EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->modifier, r.second_mod) << r.build;
        // The same in each build: left alone it stays 20, and joined it is averaged to (20 + 20) /
        // 2 = 20.
        EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->duration, 20);
        out(me);
        // Build 3 now refuses with a text for each side. Builds 1 and 2 ignore the cast in
        // silence, as they did the second one.
        cast_quickfoot(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_EQ(out(me), r.third_refused ? "Tobin looks as dextrous as possible.\n\r" : "");
        EXPECT_EQ(out(tobin),
                  r.third_refused ? "You are already as dextrous as possible.\n\r" : "");
        EXPECT_EQ(find_affect(tobin, SPELL_QUICKFOOT)->modifier, r.second_mod) << r.build;
    }
}

} // namespace

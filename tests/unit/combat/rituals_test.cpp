/*
 * Runs the channelling, ritual, meditate and focus commands on hand-built players in one room and
 * compares the reply text, affects and points they leave behind. The ritual mana store is an
 * affect whose modifier is the amount: do_channel fills it through a held focus, while give_points
 * plants it directly for tests that only spend it. The rituals then draw on that store, and points
 * reads it back. Reading a player's output also empties it, so tests read once before a command to
 * compare exactly its reply.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/fight.h"
#include "combat/rituals.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world_fixture.h"

namespace {

class RitualTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        // The fixed seed makes the skill rolls and blows repeat from run to run.
        set_random_seed(5);
        vrell_test::make_rooms(1, 3000);
        // Row 0 is the ritual focus and row 1 some other object. Addressing them as 0 and 1 counts
        // on obj_index being empty when SetUp starts.
        obj_index.emplace_back();
        obj_index[0].virtual_nr = RITUAL_FOCUS_VNUM;
        obj_index.emplace_back();
        obj_index[1].virtual_nr = 1234;
    }
    // Gives the three ritual skills 100 and leaves all others at 0, so a test of another skill,
    // such as meditate, has to set it itself.
    char_data *adept(const char *name, int level = 20) {
        char_data *ch = player(name, level);
        ch->skills.assign(MAX_SKILLS, 0);
        for (int n : {SKILL_CHANNEL, SKILL_RITUAL_OF_CLEANSING, SKILL_RITUAL_OF_THE_BITTER_ROSE})
            ch->skills[size_t(n)] = 100;
        ch->points.hit = ch->points.max_hit = 100;
        return ch;
    }
    // Equips a crystal whose item_number is the obj_index row: 0 makes it the focus, 1 an object
    // that do_channel turns down.
    obj_data *hold(char_data *ch, int rnum) {
        obj_data *o = new_object("crystal");
        o->item_number = sh_int(rnum);
        equip_char(ch, o, WEAR_HOLD);
        return o;
    }
    // Returns -1 when there is no store, which keeps that case apart from a store spent down to 0.
    static int points(char_data *ch) {
        const affected_type *s = ritual_mana_store(ch);
        return s ? s->modifier : -1;
    }
    // Builds the same kind of affect that channelling leaves, so its holder also counts as someone
    // who has had energy channelled to them; ChannelRefusals relies on that.
    static void give_points(char_data *ch, int n) {
        affected_type af;
        af.type = SKILL_CHANNEL;
        af.duration = 12;
        af.modifier = n;
        af.bitvector = AFF_CHANNELEE;
        affect_to_char(ch, &af);
    }
};

TEST_F(RitualTest, ChannellingFillsTheStoreOncePerChanneller) {
    char_data *a = adept("Ana"), *b = adept("Bo"), *c = adept("Cy");
    hold(a, 0);
    hold(b, 0);
    out(a);
    do_channel(a, "cy", 0, 0);
    EXPECT_EQ(points(c), 1);
    EXPECT_TRUE(IS_AFFECTED(a, AFF_CHANNELER));
    EXPECT_EQ(out(a), "Your hands glow. As you place them on Cy, you feel power transfering into it.\n\r");
    // The limit sits on the channeller, not on the target: Ana is refused the second time, yet Bo
    // can still raise Cy's store from 1 to 2.
    do_channel(a, "cy", 0, 0);
    EXPECT_EQ(out(a), "You may only channel once until you have had a chance to recover!\n\r");
    do_channel(b, "cy", 0, 0);
    EXPECT_EQ(points(c), 2);
    do_channel(c, "ana", 0, 0);
    // Cy's output was not read before, so it may also hold texts from the earlier channellings;
    // hence a search and not an exact match.
    EXPECT_NE(out(c).find("You must be holding a ritual focus to channel."), std::string::npos);

    char_data *god = adept("Zed", 34); // immortals need no focus and give their level
    char_data *d = adept("Di");
    do_channel(god, "di", 0, 0);
    EXPECT_EQ(points(d), 34);
}

// Each step removes the cause of the previous refusal, so the next check in do_channel is reached:
// empty hand, wrong object, no name, oneself, and then energy already received.
TEST_F(RitualTest, ChannelRefusals) {
    char_data *a = adept("Ana"), *c = adept("Cy");
    out(a);
    do_channel(a, "cy", 0, 0);
    EXPECT_EQ(out(a), "You must be holding a ritual focus to channel.\n\r");
    obj_data *o = hold(a, 1);
    do_channel(a, "cy", 0, 0);
    EXPECT_EQ(out(a), "You need a ritual focus to channel your mana.\n\r");
    // Pointing the crystal already in her hand at row 0 turns it into the focus without equipping
    // another.
    o->item_number = 0;
    do_channel(a, "", 0, 0);
    EXPECT_EQ(out(a), "Whom did you wish to channel into?\n\r");
    do_channel(a, "ana", 0, 0);
    EXPECT_EQ(out(a), "You can not channel into yourself!\n\r");
    give_points(a, 1);
    do_channel(a, "cy", 0, 0);
    EXPECT_EQ(out(a), "You may not channel energy if you have had energy channeled to you!\n\r");
    // Cy holds nothing either, so getting this reply shows that the skill is checked before the
    // focus.
    c->skills[SKILL_CHANNEL] = 0;
    do_channel(c, "ana", 0, 0);
    EXPECT_EQ(out(c), "You don't know how to channel your energy into another!\n\r");
}

TEST_F(RitualTest, CleansingRemovesEveryAffectStoreIncluded) {
    char_data *a = adept("Ana");
    out(a);
    do_ritual_cleansing(a, "", 0, 0);
    EXPECT_EQ(out(a), "You do not have enough ritual mana to cast this!\n\r");
    give_points(a, 3);
    // An ordinary spell affect beside the store shows that the ritual clears more than its own
    // kind.
    affected_type other;
    other.type = SPELL_ARMOR;
    other.duration = 5;
    affect_to_char(a, &other);
    do_ritual_cleansing(a, "", 0, 0);
    EXPECT_EQ(out(a), "There is a brief flash of light!\n\rYou feel slightly different.\n\r");
    // affected is the head of a linked list, so null means that not one affect is left, the store
    // among them.
    EXPECT_EQ(a->affected, nullptr);
}

// The dust's blow of five may kill either side: a caster killed by the reflection
// of its own blow, or a target killed by it, spends no ritual mana and poisons no one.
TEST_F(RitualTest, BitterRoseIsKeptWhenItsBlowKillsEitherSide) {
    for (const bool caster_dies : {true, false}) {
        char_data *a = adept("Ana"), *c = adept("Cy");
        world[0].room_flags |= ROOM_CRIMEOK;
        give_points(a, 4);
        if (caster_dies) {
            // A fifth reflected, through a slashing weapon and a great weakness to it.
            SET_AFFECT(c, AFF_RITUALSHIELD);
            obj_data *blade = new_object("blade", ITEM_WEAPON);
            blade->obj_flags.value[3] = 3;
            equip_char(c, blade, WIELD);
            // A fifth of the five-point blow is 1, which 2 hit points would survive, so the
            // slashing weakness has to enlarge it for the caster to die.
            a->points.hit = 2;
            a->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -20;
        } else {
            c->points.hit = -6; // mortally wounded: five more and a doubling kill
            c->specials.position = POS_MORTALLYW;
        }
        char_data *dead = caster_dies ? a : c;
        const uint32_t life = dead->life;
        do_ritual_bitter_rose(a, "cy", 0, 0);
        // The character record outlives the death and life counts up by one. The assertion stops
        // the test if nobody died, since the checks below would then say nothing about a deadly
        // blow.
        ASSERT_EQ(dead->life, life + 1) << caster_dies;
        // In the round where the caster dies, this also needs the store to survive the death.
        EXPECT_EQ(points(a), 4) << caster_dies;
        EXPECT_FALSE(affected_by_spell(c, SKILL_RITUAL_OF_THE_BITTER_ROSE)) << caster_dies;
        EXPECT_EQ(out(c).find("reddish dust"), std::string::npos) << caster_dies;
        // Fights are ended before the pair leaves the room. The next round reuses the names Ana
        // and Cy, so the old pair must not be there to be found.
        for (char_data *k : {a, c})
            if (k->specials.fighting) stop_fighting(k);
        for (char_data *k : {a, c}) { // out of the next round's way
            char_from_room(k);
            k->in_room = NOWHERE;
        }
    }
}

TEST_F(RitualTest, BitterRoseNeedsFourPointsAndPoisonsOnce) {
    char_data *a = adept("Ana"), *c = adept("Cy");
    world[0].room_flags |= ROOM_CRIMEOK;
    give_points(a, 3);
    out(a);
    do_ritual_bitter_rose(a, "cy", 0, 0);
    EXPECT_EQ(out(a), "You do not have enough ritual mana to cast this!\n\r");
    EXPECT_EQ(points(a), 3);
    EXPECT_FALSE(affected_by_spell(c, SKILL_RITUAL_OF_THE_BITTER_ROSE));

    // ritual_mana_store returns a pointer to the live affect, so writing through it refills the
    // store. The refusal above left that store in place with its 3 points.
    ritual_mana_store(a)->modifier = 4;
    do_ritual_bitter_rose(a, "cy", 0, 0);
    // 0 and not -1: a spent store stays on the caster, which is why it can be refilled through the
    // pointer below.
    EXPECT_EQ(points(a), 0);
    EXPECT_TRUE(affected_by_spell(c, SKILL_RITUAL_OF_THE_BITTER_ROSE));
    EXPECT_TRUE(IS_AFFECTED(c, AFF_NO_TELEPORT));
    EXPECT_EQ(out(a), "After the ritual preparation, the bitter rose dust is ready, you blow it at Cy!\n\r");
    EXPECT_NE(out(c).find("A cloud of reddish dust settles around you."), std::string::npos);

    ritual_mana_store(a)->modifier = 4; // a second dose is not given
    do_ritual_bitter_rose(a, "cy", 0, 0);
    EXPECT_EQ(points(a), 4);
    stop_fighting(a); // the dust's blow started a fight
    out(a);
    do_ritual_bitter_rose(a, "", 0, 0);
    EXPECT_EQ(out(a), "Whom did you wish to use the bitter rose dust on?\n\r");
}

TEST_F(RitualTest, MeditateAndFocusOnlyWhileResting) {
    char_data *a = adept("Ana");
    a->skills[SKILL_MEDITATE] = 100;
    a->skills[SKILL_FOCUS] = 100;
    // 9 is one short of the 10 moves that the focus attempt further down takes.
    a->points.move = 9;
    out(a);
    do_meditate(a, "", 0, 0);
    EXPECT_EQ(out(a), "You can only meditate while resting.\n\r");
    do_focus(a, "", 0, 0);
    EXPECT_EQ(out(a), "You can only focus your energy while resting.\n\r");
    a->specials.position = POS_RESTING;
    do_focus(a, "", 0, 0);
    EXPECT_EQ(out(a), "You are too boggled to focus.\n\r");
    do_meditate(a, "", 0, 0);
    EXPECT_EQ(out(a), "You begin meditating.\n\r");
    EXPECT_TRUE(IS_AFFECTED(a, AFF_MEDITATE));
    a->points.move = 50;
    a->skills[SKILL_FOCUS] = 1; // no roll is below 1
    do_focus(a, "", 0, 0);
    EXPECT_EQ(out(a), "You fail to fall in the correct state of mind.\n\r");
    // A failed attempt is paid for too: 50 - 10 = 40.
    EXPECT_EQ(a->points.move, 40);
    EXPECT_FALSE(IS_AFFECTED(a, AFF_FOCUS));
}

} // namespace

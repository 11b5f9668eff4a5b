/*
 * Runs do_build, find_ovr and do_gateway in a four-room world and checks the object made, the
 * caster's points and the exact text sent. SetUp fixes the random seed and empties the tables, so
 * each test registers its own prototypes through proto and its caster through maker before giving
 * a command. Text collects on the caster's connection until out takes it, so a stale message would
 * spoil the next exact comparison. A result is read from the head of the caster's carrying list or
 * of the room's contents, so the loops extract each object before making the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/conjure.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world_fixture.h"

namespace {

class ConjureTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(3);
        vrell_test::make_rooms(4, 3000);
    }
    // A prototype at the end of the table; returns its real number.
    static int proto(int vnum, const char *name, int type, int32_t wear = ITEM_WEAR_TAKE) {
        // Unlike add_prototype this leaves item_number and top_of_objt alone. The two tables must
        // still grow together, since one real number indexes both.
        obj_data o;
        o.name = name;
        o.short_description = std::string("a ") + name;
        o.description = std::string("A ") + name + " lies here.";
        o.obj_flags.type_flag = type;
        o.obj_flags.wear_flags = wear;
        // Marks for conjuring to replace: no armour case expects 7 in value[0], and the weapon
        // test expects the bitvector to come back as 0.
        o.obj_flags.value[0] = 7;
        o.obj_flags.bitvector = AFF_FLY;
        obj_proto.push_back(o);
        obj_index.emplace_back();
        obj_index.back().virtual_nr = vnum;
        return int(obj_proto.size()) - 1;
    }
    char_data *maker(const char *name, int level) {
        char_data *ch = player(name, level);
        // The table must have its full size before single skills are written into it.
        ch->skills.assign(MAX_SKILLS, 0);
        ch->skills[SKILL_CONJURE] = 102; // no roll of 1-101 is above it
        ch->skills[SKILL_GATEWAY] = 100;
        ch->specials2.idnum = 42;
        ch->points.mana = 300;
        ch->points.move = 100;
        ch->points.hit = 200;
        return ch;
    }
};

TEST_F(ConjureTest, MortalWeaponIsScaledTimedAndBound) {
    proto(40001, "blade power", ITEM_WEAPON, ITEM_WEAR_TAKE | ITEM_WEAR_WIELD);
    // Two affects show both treatments: the hitroll of 9 stays but comes back as 3, and the saving
    // throw is removed altogether.
    obj_proto.back().affected[0] = {APPLY_HITROLL, 9};
    obj_proto.back().affected[1] = {APPLY_SAVING_PARA, 4};
    char_data *ch = maker("Mage", 20);
    out(ch);
    do_build(ch, "blade", 0, 0);
    EXPECT_EQ(out(ch), "You feel very weak...\n\r"
                       "You skillfully conjure Mage's a blade power out of thin air!\n\r");
    obj_data *o = ch->carrying;
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->obj_flags.value[1], 6);
    EXPECT_EQ(o->obj_flags.value[2], 3);
    EXPECT_EQ(o->obj_flags.value[3], 3);
    EXPECT_EQ(o->obj_flags.timer, 25);
    EXPECT_EQ(o->affected[0].modifier, 3);
    EXPECT_EQ(o->affected[1].location, 0); // other locations are removed
    EXPECT_EQ(o->affected[1].modifier, 0);
    EXPECT_EQ(o->owned, 42);
    EXPECT_EQ(o->obj_flags.bitvector, 0);
    EXPECT_EQ(o->damage, 100);
    EXPECT_TRUE(IS_SET(o->obj_flags.extra_flags, ITEM_CONJURED));
    EXPECT_FALSE(IS_SET(o->obj_flags.extra_flags, ITEM_NOMORT));
    // The owner's name is put before the whole prototype text, so the capital A stays in the
    // middle of the sentence.
    EXPECT_EQ(o->description, "Mage's A blade power lies here.");
    EXPECT_EQ(ch->points.hit, 1);
    EXPECT_EQ(ch->points.mana, 1);
    EXPECT_EQ(ch->points.move, 1);

    // The first conjuring left hit, mana and move at 1 each, so a second straight after it is
    // refused.
    do_build(ch, "blade", 0, 0);
    EXPECT_EQ(out(ch), "You feel that you cannot successfully conjure anything at this time...\n\r");
}

TEST_F(ConjureTest, ImmortalArmourByWearFlags) {
    // The finger appears twice because the other flags count too: FINGER alone gives 3, while TAKE
    // with FINGER gives 12.
    struct {
        int32_t wear;
        int value0;
    } cases[] = {
        {ITEM_WEAR_WRIST, 2},  {ITEM_WEAR_FINGER, 3}, {ITEM_WEAR_TAKE | ITEM_WEAR_FINGER, 12},
        {ITEM_WEAR_BODY, 10},  {ITEM_WEAR_HEAD, 9},   {ITEM_WEAR_FEET, 4},
        {ITEM_WEAR_HANDS, 6},  {ITEM_WEAR_SHIELD, 18}, {ITEM_WEAR_WAIST, 5},
    };
    char_data *god = maker("Zed", 36);
    for (const auto &c : cases) {
        // Emptying both tables makes this case's bracer the only match for the name, at real
        // number 0.
        obj_proto.clear();
        obj_index.clear();
        proto(40010, "bracer", ITEM_ARMOR, c.wear);
        obj_proto.back().affected[0] = {APPLY_CON, 1};
        // Each conjuring costs the immortal 50, so mana is refilled to make every case end at 250.
        god->points.mana = 300;
        do_build(god, "bracer", 0, 0);
        obj_data *o = god->carrying;
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->obj_flags.value[0], c.value0) << c.wear;
        EXPECT_EQ(o->affected[0].modifier, 2);
        EXPECT_EQ(o->obj_flags.timer, 10);
        EXPECT_TRUE(IS_SET(o->obj_flags.extra_flags, ITEM_NOMORT));
        EXPECT_EQ(god->points.mana, 250);
        // Taken off the god first, so that the next case finds its own object at the head of the
        // carrying list.
        obj_from_char(o);
        extract_obj(o);
    }
}

TEST_F(ConjureTest, FindOverTheRangePicksTheLastAndListsInPages) {
    char_data *ch = maker("Mage", 20);
    out(ch);
    do_build(ch, "", 0, 0);
    EXPECT_EQ(out(ch), ""); // nothing conjurable: nothing at all
    // One number below the range searched, so it may be neither found by name nor listed.
    proto(39999, "ring gold", ITEM_ARMOR);
    const int first = proto(40002, "ring silver", ITEM_ARMOR);
    const int last = proto(40003, "ring iron", ITEM_ARMOR);
    // Both 40002 and 40003 carry the keyword, and the later one in the table wins.
    EXPECT_EQ(find_ovr(40000, 40999, "ring"), last);
    EXPECT_EQ(find_ovr(40000, 40999, "silver"), first);
    EXPECT_EQ(find_ovr(40000, 40999, "gold"), -1);
    do_build(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You can conjure any of the following:\n\ra ring silver\n\ra ring iron\n\r"
                       "\n\rType conjure <name> to make the object.  For example, to make a\n\r"
                       "Power-blade type conjure blade\n\r");
    do_build(ch, "gold", 0, 0);
    EXPECT_EQ(out(ch), "You don't know how to conjure anything like that!\n\r");
    ch->skills[SKILL_CONJURE] = 0;
    do_build(ch, "ring", 0, 0);
    EXPECT_EQ(out(ch), "You don't know how to conjure anything.\n\r");
    // With a skill of 1 only a roll of 1 would succeed; the fixed seed keeps the failure
    // repeatable.
    ch->skills[SKILL_CONJURE] = 1;
    do_build(ch, "ring", 0, 0);
    EXPECT_EQ(out(ch), "You fail to conjure anything.\n\r");
    EXPECT_EQ(ch->points.mana, 300); // a failed roll costs nothing
}

TEST_F(ConjureTest, BondingNeverNamesAnotherPlayer) {
    proto(40004, "orb", ITEM_OTHER);
    // The largest id kept is 65534; 65535 and above are stored as 0, meaning no owner's number.
    // Cut to 16 bits, 70000 would read 4464, which could be another player's id.
    struct {
        int32_t idnum;
        int owned;
    } cases[] = {{42, 42}, {65534, 65534}, {65535, 0}, {70000, 0}};
    char_data *ch = maker("Mage", 20);
    for (const auto &c : cases) {
        // A mortal's conjuring leaves all three at 1, so they are refilled or the next case would
        // be refused.
        ch->points.mana = 300;
        ch->points.move = 100;
        ch->points.hit = 200;
        ch->specials2.idnum = c.idnum;
        do_build(ch, "orb", 0, 0);
        ASSERT_NE(ch->carrying, nullptr);
        EXPECT_EQ(ch->carrying->owned, c.owned) << c.idnum;
        obj_data *o = ch->carrying;
        obj_from_char(o);
        extract_obj(o);
    }
}

TEST_F(ConjureTest, GatewayRoomFilters) {
    proto(PORTAL_VNUM, "gateway portal", ITEM_OTHER, 0);
    world[1].room_flags = ROOM_PRIVATE;
    world[2].room_flags = ROOM_DEATH;
    world[3].room_flags = ROOM_QUEST;
    char_data *ch = maker("Gater", 34);
    out(ch);
    // Repeated draws make it unlikely that a filter which lets a flagged room through goes
    // unnoticed.
    for (int i = 0; i < 20; ++i) {
        do_gateway(ch, "", 0, 0);
        obj_data *p = world[0].contents;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->obj_flags.value[1], 0); // the only open room
        EXPECT_EQ(p->obj_flags.timer, 34);
        EXPECT_TRUE(IS_SET(p->obj_flags.extra_flags, ITEM_CONJURED));
        extract_obj(p);
    }
    EXPECT_NE(out(ch).find("a gateway has opened!\n\r"), std::string::npos);

    // Room 1 is the private one: level 34 is refused a gateway there by number, and level 35 gets
    // it. The portal then holds the room's index, 1, not its number, 3001.
    do_gateway(ch, "3001", 0, 0);
    EXPECT_EQ(out(ch), "You aren't high enough level to make a gateway to there!\n\r");
    EXPECT_EQ(world[0].contents, nullptr);
    ch->player.level = 35;
    do_gateway(ch, "3001", 0, 0);
    ASSERT_NE(world[0].contents, nullptr);
    EXPECT_EQ(world[0].contents->obj_flags.value[1], 1);
    extract_obj(world[0].contents);
    out(ch);

    world[0].room_flags = ROOM_GODROOM; // nowhere is open: refused, never an endless draw
    do_gateway(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "There is nowhere for a gateway to open to.\n\r");
    EXPECT_EQ(world[0].contents, nullptr);
    // Room 0 is still closed, yet the answer is about skill, so the skill is checked before a room
    // is looked for.
    ch->skills[SKILL_GATEWAY] = 0;
    do_gateway(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You have no clue how to open a portal!\n\r");
}

} // namespace

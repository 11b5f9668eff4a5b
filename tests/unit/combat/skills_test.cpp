/*
 * Drives the martial moves, berserk, pain touch, protect and quickdraw through their functions, on
 * players and mobiles in a single room. fighter builds a player whose fighting skills cannot fail
 * and engage puts one character into a fight with another, so a test sets the skill and the fight
 * state itself and then calls the command. Results are read from the output text, the affect bits,
 * the move points and the wait on the connection. A wait left by one command can make the next one
 * refuse, so tests that issue several clear desc->wait in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/fight.h"
#include "combat/skills.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world_fixture.h"

namespace {

class SkillTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(9);
        vrell_test::make_rooms(1, 3000);
    }
    char_data *fighter(const char *name, int level = 20, int pct = 102) {
        char_data *ch = player(name, level);
        ch->skills.assign(MAX_SKILLS, 0);
        for (int n = SKILL_CIRCLE; n <= SKILL_PROTECT; ++n)
            ch->skills[size_t(n)] = ubyte(pct); // 102: no roll fails
        ch->abilities.str = ch->abilities.dex = 15;
        // Both sets start equal, but the tests that vary strength or dexterity change
        // tmpabilities, the set that the roll change follows.
        ch->tmpabilities = ch->abilities;
        ch->points.move = ch->points.max_move = 100;
        return ch;
    }
    // Sets one side of a fight by writing the fields directly, without set_fighting. A fight that
    // goes both ways takes two calls with the arguments swapped.
    static void engage(char_data *a, char_data *b) {
        a->specials.fighting = b;
        a->specials.position = POS_FIGHTING;
    }
};

// The change is added to the skill roll, so a larger one makes the move harder. For pound,
// dropping both abilities from 18 to 3 takes away 30 points and moves the change from -4 to 26. A
// level 20 attacker facing level 25 gets 18 on grapple, against 13 with the levels swapped.
TEST_F(SkillTest, MartialRollChanges) {
    char_data *ch = fighter("Ann"), *t = fighter("Bob");
    struct {
        int subcmd, str, dex, ac, ch_level, t_level, change;
    } cases[] = {
        {SCMD_POUND, 18, 18, 0, 20, 20, -4},   {SCMD_POUND, 3, 3, 0, 20, 20, 26},
        {SCMD_PUMMEL, 10, 10, 0, 20, 20, 15},  {SCMD_HURL, 3, 10, -100, 20, 20, 27},
        {SCMD_STUN, 10, 17, 55, 20, 20, 5},    {SCMD_EAGLECLAW, 10, 18, 0, 20, 20, 10},
        {SCMD_IRONFIST, 18, 10, 0, 20, 20, 10}, {SCMD_GRAPPLE, 18, 18, 0, 20, 25, 18},
        {SCMD_GRAPPLE, 18, 18, 0, 25, 20, 13}, {SCMD_BLOCK, 18, 18, 0, 20, 25, 7},
        {SCMD_BLOCK, 18, 18, 0, 25, 20, 5},
    };
    // Each row sets all the inputs it lists, so no row depends on what the one before left on the
    // two players.
    for (const auto &c : cases) {
        ch->tmpabilities.str = sbyte(c.str);
        ch->tmpabilities.dex = sbyte(c.dex);
        t->points.ac_body = sh_int(c.ac);
        ch->player.level = sbyte(c.ch_level);
        t->player.level = sbyte(c.t_level);
        EXPECT_EQ(gen_off_roll_change(c.subcmd, ch, t), c.change) << c.subcmd << " " << c.str;
    }
}

TEST_F(SkillTest, GrappleAndBlockSetTheirBitsAndWaits) {
    char_data *ch = fighter("Ann"), *t = fighter("Bob");
    // Without this flag a move against another player is refused before it starts, as
    // MartialRefusals shows.
    world[0].room_flags |= ROOM_CRIMEOK;
    out(ch);
    do_gen_off(ch, "bob", 0, SCMD_GRAPPLE);
    EXPECT_EQ(out(ch), "You are not even fighting them!\n\r");
    do_gen_off(ch, "bob", 0, SCMD_BLOCK);
    EXPECT_EQ(out(ch), "They aren't even attacking you!\n\r");
    // Neither refusal costs any wait.
    EXPECT_EQ(ch->desc->wait, 0);

    engage(ch, t);
    engage(t, ch);
    do_gen_off(ch, "", 0, SCMD_GRAPPLE);
    EXPECT_EQ(out(ch), "You grapple Bob!\n\r");
    EXPECT_EQ(out(t), "Ann grapples you!\n\r");
    for (char_data *k : {ch, t}) {
        EXPECT_TRUE(IS_AFFECTED(k, AFF_GRAPPLE));
        EXPECT_TRUE(IS_AFFECTED(k, AFF_NOHIT));
    }
    EXPECT_EQ(ch->desc->wait, 48);
    // A wait of 2 is already enough for grapple to be refused.
    ch->desc->wait = 2;
    do_gen_off(ch, "", 0, SCMD_GRAPPLE);
    EXPECT_EQ(out(ch), "You cannot grapple right now!\n\r");

    ch->desc->wait = 0;
    // The successful grapple left this bit on Ann. It is cleared so that the check below can show
    // a failed grapple putting it back on the grappler.
    REMOVE_AFFECT(ch, AFF_NOHIT);
    ch->skills[SKILL_GRAPPLE] = 1;
    ch->tmpabilities.str = ch->tmpabilities.dex = 3; // the roll is raised past 1
    do_gen_off(ch, "", 0, SCMD_GRAPPLE);
    EXPECT_EQ(out(ch), "You fail the grapple!\n\r");
    EXPECT_EQ(out(t), "Ann fails to grapple you!\n\r");
    EXPECT_TRUE(IS_AFFECTED(ch, AFF_NOHIT));
    EXPECT_EQ(ch->desc->wait, 24);

    ch->desc->wait = 0;
    // Only the grapple skill was lowered to 1; block still has 102 and lands in spite of abilities
    // of 3.
    do_gen_off(ch, "", 0, SCMD_BLOCK);
    EXPECT_EQ(out(ch), "You block Bob!\n\r");
    EXPECT_EQ(out(t), "Ann blocks your attack!\n\r");
    EXPECT_TRUE(IS_AFFECTED(ch, AFF_BLOCK));
    EXPECT_EQ(ch->desc->wait, 36);
}

TEST_F(SkillTest, MartialRefusals) {
    char_data *ch = fighter("Ann");
    fighter("Bob");
    out(ch);
    // Subcommand 9 matches no move and gets the bare reply. The last row gets two lines because
    // the room does not allow crime and the target is a player.
    struct {
        const char *arg;
        int subcmd;
        const char *reply;
    } cases[] = {
        {"", SCMD_POUND, "Whom do you wish to pound?\n\r"},
        {"", SCMD_STUN, "Whom do you wish to stun touch?\n\r"},
        {"ann", SCMD_HURL, "Aren't we funny today...\n\r"},
        {"bob", 9, "Huh?!?\n\r"},
        {"bob", SCMD_POUND,
         "You cannot perform acts of violence here!\n\r"
         "You cannot perform acts of violence to other players here!\n\r"},
    };
    for (const auto &c : cases) {
        do_gen_off(ch, c.arg, 0, c.subcmd);
        EXPECT_EQ(out(ch), c.reply) << c.arg << " " << c.subcmd;
    }
    // The room still forbids violence, but only the skill reply comes back, so the skill is
    // checked before the room.
    ch->skills[SKILL_POUND] = 0;
    do_gen_off(ch, "bob", 0, SCMD_POUND);
    EXPECT_EQ(out(ch), "You don't know this skill!\n\r");
}

TEST_F(SkillTest, BerserkRefusalsAndTheBit) {
    char_data *ch = fighter("Ann"), *m = place(new_mobile("orc", "an orc"), 0);
    out(ch);
    do_berserk(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You must be fighting to BERSERK!\n\r");
    engage(ch, m);
    // One short of the 20 moves that the successful berserk below takes from 50.
    ch->points.move = 19;
    do_berserk(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You are too exhausted!\n\r");
    ch->points.move = 50;
    ch->desc->wait = 2;
    do_berserk(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You cannot berserk right now!!\n\r");
    ch->desc->wait = 0;
    // The orc has to live through the opening blow.
    m->points.hit = m->points.max_hit = 1000;
    do_berserk(ch, "", 0, 0);
    EXPECT_EQ(out(ch).rfind("Aaarrrgh...You go BERSERK!!\n\r", 0), 0u); // then the blow
    EXPECT_TRUE(IS_AFFECTED(ch, AFF_BERSERK));
    EXPECT_EQ(ch->points.move, 30);
    EXPECT_EQ(ch->desc->wait, 36);
    // A wait of 36 is still pending, yet no refusal is printed: the berserk bit is looked at
    // before the wait.
    do_berserk(ch, "", 0, 0); // already berserk: nothing
    EXPECT_EQ(out(ch), "");
    EXPECT_EQ(ch->points.move, 30);
}

TEST_F(SkillTest, PainTouchSparesImmortalsButCostsTheWait) {
    char_data *ch = fighter("Ann");
    char_data *god = fighter("Zed", 34);
    char_data *m = place(new_mobile("orc", "an orc"), 0);
    m->points.hit = m->points.max_hit = 1000;
    // Zed is a player, so the room must allow the attempt for his immortality to be what spares
    // him.
    world[0].room_flags |= ROOM_CRIMEOK;
    out(ch);
    do_pain_touch(ch, "zed", 0, 0);
    EXPECT_EQ(ch->desc->wait, 36);
    EXPECT_FALSE(affected_by_spell(god, SKILL_PAINTOUCH));
    ch->desc->wait = 0;
    do_pain_touch(ch, "orc", 0, 0);
    // Asserted and not just expected, because the lines below read through m->affected, which
    // would be null without the affect.
    ASSERT_TRUE(affected_by_spell(m, SKILL_PAINTOUCH));
    EXPECT_EQ(m->affected->modifier, -1);
    EXPECT_EQ(m->affected->location, APPLY_HITROLL);
    EXPECT_EQ(m->affected->duration, 1);
    ch->desc->wait = 0;
    stop_fighting(ch); // the touch started a fight
    out(ch);
    // With the fight ended and no name given there is no target left, so the command asks for one.
    do_pain_touch(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Whom did you wish to inflict with agony?\n\r");
}

TEST_F(SkillTest, ProtectSetsAndClears) {
    char_data *ch = fighter("Ann"), *b = fighter("Bob");
    place(new_mobile("orc", "an orc"), 0);
    out(ch);
    do_protect(ch, "orc", 0, 0);
    EXPECT_EQ(out(ch), "Sorry, you can't protect mobs!\n\r");
    // A name that matches nobody gets the question about whom to protect.
    do_protect(ch, "nobody", 0, 0);
    EXPECT_EQ(out(ch), "Whom did you wish to protect?\n\r");
    do_protect(ch, "bob", 0, 0);
    EXPECT_EQ(out(ch), "You now are protecting Bob.\n\r");
    EXPECT_EQ(out(b), "Ann is now protecting you from aggressive mobs!\n\r");
    EXPECT_EQ(ch->specials.protecting, b);
    // An empty argument is how protection is given up.
    do_protect(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Ok, now you are not protecting anyone.\n\r");
    EXPECT_EQ(ch->specials.protecting, nullptr);
    ch->skills[SKILL_PROTECT] = 0;
    do_protect(ch, "bob", 0, 0);
    EXPECT_EQ(out(ch), "Impossible, you don't know that skill.\n\r");
}

TEST_F(SkillTest, QuickdrawWieldsTheBestLightWeapon) {
    char_data *ch = fighter("Ann");
    char_data *m = place(new_mobile("orc", "an orc"), 0);
    // Resting is refused before weapons come into it, as Ann carries none yet.
    ch->specials.position = POS_RESTING;
    out(ch);
    quickdraw(ch, m);
    EXPECT_EQ(out(ch), "An orc catches you by surprise, you were too relaxed to react!\n\r");
    ch->specials.position = POS_STANDING;
    // Puts a wieldable weapon into Ann's inventory and not into her hand; n and s fill the two
    // value slots in which the axe (3 and 8) beats the club (1 and 4).
    auto weapon = [&](const char *name, int n, int s, int weight) {
        obj_data *o = new_object(name, ITEM_WEAPON);
        o->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_WIELD;
        o->obj_flags.value[1] = n;
        o->obj_flags.value[2] = s;
        o->obj_flags.weight = weight;
        obj_to_char(o, ch);
        return o;
    };
    weapon("club", 1, 4, 5);
    // The axe is also the heavier of the two, so choosing it cannot come from preferring the
    // lighter weapon.
    obj_data *axe = weapon("axe", 3, 8, 10);
    quickdraw(ch, m);
    EXPECT_EQ(ch->equipment[WEAR_WIELD], axe);
    EXPECT_NE(out(ch).find("You quickly wield a weapon and attack an orc!\n\r"), std::string::npos);
}

} // namespace

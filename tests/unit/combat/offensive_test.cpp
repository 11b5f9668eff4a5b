/*
 * Exercises the fighting commands with the argument text a player would type, and checks their
 * results: the replies, who is fighting whom, and the wait left on the descriptor. A fight is a
 * pair of specials.fighting pointers, one on either side, so tests that need one call
 * set_fighting() in both directions. Room flags decide which attacks are refused. out() hands over
 * the text gathered since it was last read, so the order of commands and reads matters.
 */
#include "combat_fixture.h"

#include "build_scope.h"
#include "combat/act.offensive.h"
#include "core/interpreter.h"
#include "world/handler.h"

namespace {

TEST_F(Combat, HitAndMurderRefusals) {
    char_data *ann = fighter("Ann", 10);
    // Bob is told that Ann hits "herself", which needs her sex to be set.
    ann->player.sex = SEX_FEMALE;
    char_data *bob = fighter("Bob", 10);
    struct row {
        const char *arg;
        int subcmd;
        const char *reply;
    };
    const row rows[] = {
        {"", SCMD_HIT, "Hit who?\n\r"},
        {"nobody", SCMD_HIT, "They aren't here.\n\r"},
        {"ann", SCMD_HIT, "You hit yourself...OUCH!.\n\r"},
        {"bob", SCMD_HIT,
         "You cannot perform acts of violence here!\n\rTo avoid accidental flagging, you have to "
         "use the MURDER command to\n\rhit another player.\n\r"},
        {"bob", SCMD_MURDER, "You cannot perform acts of violence here!\n\r"},
    };
    for (const row &r : rows) {
        do_hit(ann, r.arg, 0, r.subcmd);
        EXPECT_EQ(out(ann), r.reply) << r.arg;
    }
    // Bob's output gathers over the whole loop, so this match also shows that the refused hit and
    // murder sent him nothing.
    EXPECT_EQ(out(bob), "Ann hits herself, and says OUCH!\n\r" + std::string());
    SET_BIT(ann->specials2.act, PLR_ASSASIN);
    // The same murder met the room's refusal in the loop; now the PLR_ASSASIN flag is noticed
    // first and gives its own reply.
    do_hit(ann, "bob", 0, SCMD_MURDER);
    EXPECT_EQ(out(ann), "You are too honorable to murder someone!\n\r");
    EXPECT_EQ(bob->specials.fighting, nullptr);
    SET_BIT(world[0].room_flags, ROOM_ASSASIN_SAFE);
    // The replies show the order of the checks. An empty argument is asked about first, then comes
    // the room flag, so "nobody" is refused by the room and not as a name that isn't here. Both
    // replies are read together below.
    do_hit(ann, "", 0, SCMD_HIT);
    do_hit(ann, "nobody", 0, SCMD_HIT);
    EXPECT_EQ(out(ann), "Hit who?\n\rThis room is protected by the immortals, no violence "
                        "allowed!\r\n");
}

// The third build's refusal in a protected room ends without a line break, for hit and
// murder alike.
TEST_F(Combat, ProtectedRoomRefusalByBuild) {
    char_data *ann = fighter("Ann", 10);
    char_data *bob = fighter("Bob", 10);
    SET_BIT(world[0].room_flags, ROOM_ASSASIN_SAFE);
    const std::string text = "This room is protected by the immortals, no violence allowed!";
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        // Declared inside the loop, so the chosen build holds for one pass and ends before the
        // next one is set.
        vrell_test::BuildScope build(b);
        for (int subcmd : {SCMD_HIT, SCMD_MURDER}) {
            do_hit(ann, "bob", 0, subcmd);
            EXPECT_EQ(out(ann), b == 3 ? text : text + "\r\n");
        }
        EXPECT_EQ(bob->specials.fighting, nullptr);
    }
}

TEST_F(Combat, HitStartsTheFightWithAWait) {
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    do_hit(ann, "orc", 0, SCMD_HIT);
    EXPECT_EQ(ann->specials.fighting, orc);
    EXPECT_EQ(orc->specials.fighting, ann);
    EXPECT_EQ(ann->desc->wait, 14);
    // A second hit on the same opponent gets a fixed line. has() is used because the text of the
    // first blow is still in the same output.
    do_hit(ann, "orc", 0, SCMD_HIT);
    EXPECT_TRUE(has(out(ann), "You do the best you can!\n\r"));
    // A player who just acted cannot flee until the wait runs down.
    do_flee(ann, "", 0, 0);
    EXPECT_TRUE(has(out(ann), "PANIC!  You couldn't escape!\n\r"));
}

TEST_F(Combat, CharmedFollowersSpareFriends) {
    char_data *ann = fighter("Ann", 10);
    char_data *pet = mob("pet", 5);
    char_data *bob = fighter("Bob", 10);
    add_follower(pet, ann);
    SET_AFFECT(pet, AFF_CHARM);
    // The pet's replies are read with out() below, so it is connected as a player would be.
    connect(pet);
    do_hit(pet, "ann", 0, SCMD_HIT);
    EXPECT_EQ(ann->specials.fighting, nullptr);
    // assist follows the same rules: no pet joins against a player.
    char_data *orc = mob("orc", 5);
    set_fighting(bob, orc);
    set_fighting(orc, bob);
    // ROOM_CRIMEOK stands only while Ann and Bob are set on one another. It is off again before
    // the assist, so the refusal tested is that of an ordinary room.
    SET_BIT(world[0].room_flags, ROOM_CRIMEOK);
    stop_fighting(bob);
    set_fighting(ann, bob);
    set_fighting(bob, ann);
    REMOVE_BIT(world[0].room_flags, ROOM_CRIMEOK);
    out(pet);
    // Ann's opponent is Bob, so assisting her would mean that the pet attacks a player.
    do_assist(pet, "ann", 0, 0);
    EXPECT_EQ(pet->specials.fighting, nullptr);
    EXPECT_EQ(out(pet), "You cannot perform acts of violence here!\n\r");
}

TEST_F(Combat, AssistJoinsAgainstTheFirstOpponent) {
    char_data *ann = fighter("Ann", 10);
    char_data *bob = fighter("Bob", 10);
    char_data *orc = mob("orc", 5);
    do_assist(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "You cannot assist someone who's not fighting!\n\r");
    set_fighting(bob, orc);
    set_fighting(orc, bob);
    ann->points.hitroll = 100;
    do_assist(ann, "bob", 0, 0);
    EXPECT_TRUE(has(out(ann), "You join the fight!\n\r"));
    EXPECT_TRUE(has(out(bob), "Ann assists you!\n\r"));
    EXPECT_EQ(ann->specials.fighting, orc);
    // Joining a fight leaves no wait, unlike do_hit(), which sets 14 when it starts one.
    EXPECT_EQ(ann->desc->wait, 0);
    do_assist(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "You're already fighting!  How can you assist someone else?\n\r");
}

TEST_F(Combat, ImmortalsSlay) {
    char_data *god = fighter("Zeus", 34);
    char_data *imp = fighter("Odin", 36);
    char_data *proto_orc = mob("orc", 40);
    // With nr 0 the orc belongs to row 0 of mob_index, so that row is added with a number of 1
    // before the orc is killed.
    proto_orc->nr = 0;
    mob_index.emplace_back();
    mob_index[0].number = 1;
    do_kill(god, "odin", 0, 0);
    EXPECT_EQ(out(god), "You really really really don't think that would be a good idea.\n\r");
    do_kill(god, "zeus", 0, 0);
    EXPECT_EQ(out(god), "Your mother would be so sad.. :(\n\r");
    // Noted before the kill, to show that slaying a mobile earns the immortal no experience.
    const int exp = god->points.exp;
    do_kill(god, "orc", 0, 0);
    EXPECT_TRUE(proto_orc->extracted);
    EXPECT_TRUE(has(out(god), "You chop it to pieces!  Ah!  The blood!\n\r"));
    EXPECT_EQ(god->points.exp, exp);
    EXPECT_TRUE(has(out(imp), "Zeus brutally slays orc!\n\r"));
}

TEST_F(Combat, FleeCostsByTheOpponentsLevel) {
    struct row {
        int foe_level;
        int loss;
    };
    // Ann is level 20 with 9500000 experience. Fleeing from the stronger foe costs 9500000 / 32 /
    // 5 = 59375 and leaves 9440625. Fleeing from the weaker one costs the full 9500000 / 32 =
    // 296875 and leaves 9203125, five times the loss.
    const row rows[] = {{25, 9500000 / 32 / 5}, {15, 9500000 / 32}};
    for (const row &r : rows) {
        char_data *ann = fighter("Ann", 20);
        ann->points.exp = 9500000;
        ann->points.move = ann->points.max_move = 100;
        char_data *orc = mob("orc", r.foe_level);
        set_fighting(ann, orc);
        set_fighting(orc, ann);
        do_flee(ann, "", 0, 0);
        EXPECT_TRUE(has(out(ann), "You flee head over heels.\n\r"));
        EXPECT_EQ(ann->points.exp, 9500000 - r.loss);
        EXPECT_EQ(ann->specials.fighting, nullptr);
        EXPECT_EQ(orc->specials.fighting, nullptr);
        EXPECT_EQ(ann->in_room, 1);
        // Both fighters are removed so that the next row starts without a second orc or Ann. Her
        // descriptor is detached before she is extracted.
        extract_char(orc);
        ann->desc = nullptr;
        extract_char(ann);
    }
}

TEST_F(Combat, BackstabOnASleeperAlwaysHitsAndIsRemembered) {
    char_data *ann = fighter("Ann", 14);
    ann->skills.assign(MAX_SKILLS, 0);
    // The refusals come in this order: no such target, no weapon, a weapon that does not pierce,
    // no skill. One cause is removed between calls, so the next check comes to light.
    do_backstab(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "Backstab who?\n\r");
    char_data *orc = mob("orc", 5);
    orc->nr = 0;
    mob_index.emplace_back();
    mob_index[0].number = 1;
    do_backstab(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "You need to wield a weapon to make it a success.\n\r");
    wield(ann, 3, 1, 1);
    do_backstab(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "Only piercing weapons can be used for backstabbing.\n\r");
    // unequip_char() returns the weapon, which is destroyed here; this empties the wield position
    // for the piercing one.
    extract_obj(unequip_char(ann, WIELD));
    wield(ann, 11, 1, 1);
    do_backstab(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "Better go train that before using it!\n\r");
    ann->skills[SKILL_BACKSTAB] = 1; // a roll of 1 alone would succeed
    orc->specials.position = POS_SLEEPING;
    for (unsigned long seed = 1; seed < 20; ++seed) {
        set_random_seed(seed);
        if (number(1, 101) > 1) break;
    }
    do_backstab(ann, "orc", 0, 0);
    // The base of 1 is multiplied by 2 and by 4, so the orc drops from 1000 to 992.
    EXPECT_EQ(1000 - orc->points.hit, 1 * 2 * 4);
    EXPECT_TRUE(MOB_FLAGGED(orc, MOB_MEMORY));
    EXPECT_EQ(ann->desc->wait, 36);
}

TEST_F(Combat, BashAndKick) {
    char_data *ann = fighter("Ann", 10);
    ann->skills.assign(MAX_SKILLS, 0);
    char_data *bob = fighter("Bob", 10);
    char_data *orc = mob("orc", 5);
    do_bash(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "Bash who?\n\r");
    do_bash(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "You need to wield a weapon, to make it a success.\n\r");
    wield(ann, 7, 1, 1);
    ann->skills[SKILL_BASH] = 101;
    SET_BIT(world[0].room_flags, ROOM_CRIMEOK);
    // The bash on a player is made with both the room flag and pk_allowed set. pk_allowed is put
    // back right after the blow and the room flag a little later, before the kicks.
    pk_allowed = 1;
    do_bash(ann, "bob", 0, 0);
    pk_allowed = 0;
    EXPECT_EQ(bob->desc->wait, 24); // a player victim is delayed
    EXPECT_EQ(ann->desc->wait, 24);
    EXPECT_EQ(1000 - bob->points.hit, 1);
    // Ann is taken out of her fight with Bob, because the kicks below are aimed at the orc.
    end_fights();
    REMOVE_BIT(world[0].room_flags, ROOM_CRIMEOK);

    // Kick: the roll grows with the target's body armour.
    ann->skills[SKILL_KICK] = 0;
    do_kick(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "Might want to try learning some martial arts first.\n\r");
    ann->skills[SKILL_KICK] = 60;
    ann->player.race = RACE_UNDEFINED; // no learning: the skill stays at 60
    struct row {
        int ac;
        int bonus;
    };
    // The bonus follows (100 - ac) / 5, so lower armour values are harder to kick. With a draw of
    // 30, armour -100 makes 70, which is above the skill of 60 and misses; armour 0 makes 50, and
    // the kick lands for 5.
    const row rows[] = {{-100, 40}, {100, 0}, {0, 20}};
    for (const row &r : rows) {
        for (unsigned long seed = 1; seed < 300; ++seed) {
            // The kick before this one left a fight and perhaps a wound. Both are cleared, so the
            // damage measured below belongs to one kick.
            end_fights();
            orc->points.hit = 1000;
            orc->points.ac_body = sh_int(r.ac);
            set_random_seed(seed);
            const int roll = number(1, 101) + r.bonus;
            // The draw has been looked at, so the generator is seeded again and do_kick() makes
            // the same one.
            set_random_seed(seed);
            do_kick(ann, "orc", 0, 0);
            EXPECT_EQ(1000 - orc->points.hit, roll > 60 ? 0 : 5) << r.ac << " " << seed;
        }
    }
}

TEST_F(Combat, ABashWhoseVictimDies) {
    char_data *ann = fighter("Ann", 10);
    ann->skills.assign(MAX_SKILLS, 0);
    ann->skills[SKILL_BASH] = 101;
    wield(ann, 7, 1, 1);
    char_data *orc = mob("orc", 5);
    // The doubled blow takes the orc from -10 to -12, which is enough to kill it.
    orc->points.hit = -10;
    orc->specials.position = POS_MORTALLYW;
    do_bash(ann, "orc", 0, 0); // 1, doubled below Sleeping: dead
    EXPECT_TRUE(orc->extracted);
    EXPECT_EQ(ann->specials.fighting, nullptr);
    // The attacker's wait is the same 24 as after the bash on Bob, who survived; the victim's
    // death does not cancel it.
    EXPECT_EQ(ann->desc->wait, 24);
    ASSERT_NE(world[0].contents, nullptr);
    EXPECT_EQ(world[0].contents->short_description, "the corpse of orc");
    // orc is still read above, after its death, so those checks must come before this call. The
    // pointer is not used after it.
    release_extracted();
    do_bash(ann, "orc", 0, 0); // gone: nobody of that name
    EXPECT_TRUE(has(out(ann), "Bash who?\n\r"));
}

TEST_F(Combat, RescueSwapsTheFight) {
    char_data *ann = fighter("Ann", 10);
    ann->skills.assign(MAX_SKILLS, 0);
    ann->skills[SKILL_RESCUE] = 101;
    char_data *bob = fighter("Bob", 10);
    char_data *orc = mob("orc", 5);
    do_rescue(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "But nobody is fighting it!\n\r");
    set_fighting(bob, orc);
    set_fighting(orc, bob);
    // The orc is being fought by Bob, so this refusal differs from the one above, where the target
    // had no opponent. Neither refusal changes the fight.
    do_rescue(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "I don't think that'd be a good idea.\n\r");
    do_rescue(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "Banzai!  To the rescue...\n\r");
    EXPECT_TRUE(has(out(bob), "You are rescued by Ann, you are confused!\n\r"));
    // Bob is left without an opponent, while Ann and the orc now point at one another.
    EXPECT_EQ(bob->specials.fighting, nullptr);
    EXPECT_EQ(ann->specials.fighting, orc);
    EXPECT_EQ(orc->specials.fighting, ann);
    EXPECT_EQ(ann->desc->wait, 36);
}

TEST_F(Combat, DivebombNeedsWingsAndAnUnawareTarget) {
    char_data *ann = fighter("Ann", 10);
    ann->skills.assign(MAX_SKILLS, 0);
    // The checks run in this order: skill, flight, argument, target, and then whether the target
    // is fighting the attacker. The test supplies these conditions one at a time, so moving a
    // check would change a reply.
    do_divebomb(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "You have no clue how to do that.\n\r");
    ann->skills[SKILL_DIVEBOMB] = 101;
    do_divebomb(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "How do you expect to divebomb someone when you're not flying?\n\r");
    SET_AFFECT(ann, AFF_FLY);
    do_divebomb(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "divebomb who?\n\r");
    // An empty argument and a name that isn't here get replies that differ only in the capital
    // letter, which keeps the two cases apart.
    do_divebomb(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "Divebomb who?\n\r");
    char_data *orc = mob("orc", 5);
    char_data *bob = fighter("Bob", 10);
    wield(ann, 3, 1, 1);
    set_fighting(orc, ann);
    do_divebomb(ann, "orc", 0, 0);
    EXPECT_EQ(out(ann), "You cannot fly up to divebomb someone who is fighting YOU!!\n\r");
    // The orc is turned from Ann to Bob, since a target busy with someone else may be dived on.
    stop_fighting(orc);
    set_fighting(orc, bob);
    // The check on the orc's hit points needs a blow that lands, hence the high hitroll.
    ann->points.hitroll = 100;
    do_divebomb(ann, "orc", 0, 0);
    EXPECT_LT(orc->points.hit, 1000);
    EXPECT_EQ(ann->desc->wait, 36);
}

TEST_F(Combat, OrdersReachCharmedFollowersOnly) {
    char_data *ann = fighter("Ann", 10);
    char_data *pet = mob("pet", 5);
    mob("stray", 5);
    add_follower(pet, ann);
    SET_AFFECT(pet, AFF_CHARM);
    // Discards what gathered during the set-up, so the exact match below sees the reply alone.
    out(ann);
    do_order(ann, "pet", 0, 0);
    EXPECT_EQ(out(ann), "Order who to do what?\n\r");
    do_order(ann, "ghost sit", 0, 0);
    EXPECT_EQ(out(ann), "That person isn't here.\n\r");
    do_order(ann, "stray sit", 0, 0);
    EXPECT_EQ(out(ann), "Stray has an indifferent look.\n\r");
    do_order(ann, "pet $n", 0, 0); // a "$" typed stays text
    EXPECT_EQ(out(ann), "Ok.\n\r");
    // "fol" is enough for "followers", which addresses the group and not one mobile by name.
    do_order(ann, "fol flee", 0, 0);
    EXPECT_EQ(out(ann), "Ok.\n\r");
    // The pet still follows Ann, but without AFF_CHARM it no longer counts as a subject.
    REMOVE_AFFECT(pet, AFF_CHARM);
    do_order(ann, "followers flee", 0, 0);
    EXPECT_EQ(out(ann), "Nobody here is a loyal subject of yours!\n\r");
}

} // namespace

/*
 * Sends blows through damage, and calls die, group_gain, death_cry, hp_crash_check,
 * spell_spiritualize and perform_violence directly, then checks hit points, experience, positions,
 * corpses, messages and the log. Fighters and mobiles start with 1000 hit points, so 1000 minus
 * what is left is the damage taken. The log is read by capturing stderr around the call. Tests
 * share the combat list, the room lists, the random generator and a few global settings, so fights
 * are ended, seeds reset and settings put back where a later step depends on them.
 */
#include "combat_fixture.h"

#include "combat/act.offensive.h"
#include "magic/magic_defmagic.h"
#include "world/constants.h"
#include "world/handler.h"
#include "world/limits.h"

namespace {

TEST_F(Combat, SanctuaryHavenAndImmortals) {
    struct row {
        bool npc;
        int32_t aff;
        int level, dam, taken;
    };
    // Sanctuary halves 100 to 50 for players and mobiles alike. Haven takes two points off either
    // blow here, 11 to 9 and 2 to 0.
    const row rows[] = {
        {false, AFF_SANCTUARY | 0, 10, 100, 50},
        {false, AFF_HAVEN, 10, 11, 9},
        {false, AFF_HAVEN, 10, 2, 0},
        {true, AFF_SANCTUARY, 10, 100, 50},
        {false, 0, 31, 100, 0}, // an immortal without MORTALIZED
    };
    // Each row gets a fresh pair, so neither affects nor lost hit points carry over to the next.
    for (const row &r : rows) {
        char_data *ch = mob("orc", 10);
        char_data *v = r.npc ? mob("dummy", r.level) : fighter("Ann", r.level);
        SET_AFFECT(v, r.aff);
        damage(ch, v, r.dam, -1, 1);
        EXPECT_EQ(1000 - v->points.hit, r.taken) << r.dam;
        // Fights are ended before the two are extracted, so that neither is still named as an
        // opponent when it goes.
        end_fights();
        extract_char(ch);
        // The connection belongs to the fixture's deque, not to the character, so it is detached
        // first, as clear_world does.
        v->desc = nullptr;
        extract_char(v);
    }
    // Both sanctuaries: a player takes triple with both warnings, a mobile half.
    char_data *ch = mob("orc", 10);
    char_data *ann = fighter("Ann", 10);
    SET_AFFECT(ann, AFF_SANCTUARY);
    SET_AFFECT(ann, AFF_SUPER_SANC);
    // The two affects together turn 100 into 300 for a player; the mobile below takes 50, as with
    // sanctuary alone.
    damage(ch, ann, 100, -1, 1);
    EXPECT_EQ(1000 - ann->points.hit, 300);
    const std::string o = out(ann);
    EXPECT_TRUE(has(o, "Your Sanctuary and Super Sanctuary short circuit!\n"));
    EXPECT_TRUE(has(o, "The damage done to you by that last attack multiplies!\n"));
    char_data *dummy = mob("dummy", 10);
    SET_AFFECT(dummy, AFF_SANCTUARY);
    SET_AFFECT(dummy, AFF_SUPER_SANC);
    damage(ch, dummy, 100, -1, 1);
    EXPECT_EQ(1000 - dummy->points.hit, 50);
}

TEST_F(Combat, TheCapHoldsAfterEveryMultiplier) {
    char_data *ch = mob("giant", 10);
    SET_AFFECT(ch, AFF_ENHANCEDMG);
    char_data *v = mob("dummy", 10);
    // Enough hit points to survive, and to show any damage above 10000 if the attacker's bonus
    // were applied after the cap.
    v->points.hit = v->points.max_hit = 30000;
    damage(ch, v, 10000, -1, 1);
    EXPECT_EQ(30000 - v->points.hit, 10000);
}

TEST_F(Combat, MirrorImagesTakeTheBlow) {
    char_data *ch = fighter("Ann", 10);
    char_data *bob = fighter("Bob", 10);
    // The modifier is the number of images: 3 before the blow, 2 in the message after it.
    add_affect(bob, SPELL_MIRROR_IMAGE, 3, AFF_MIRROR);
    // A seed where number(0, 3) is not 0: an image takes the blow.
    unsigned long take = 1;
    // Three draws in four are not 0, so this soon ends.
    for (;; ++take) {
        set_random_seed(take);
        if (number(0, 3) != 0) break;
    }
    // Seeding again rewinds the generator, so damage draws the value just tested. This relies on
    // the image roll being the first draw damage makes; an earlier draw there would shift it.
    set_random_seed(take);
    // The room flag and pk_allowed let one player strike another; without them the blow would be
    // refused, as the next test shows, and never reach the images.
    SET_BIT(world[0].room_flags, ROOM_CRIMEOK);
    pk_allowed = 1;
    damage(ch, bob, 20, -1, 1);
    // A global setting, put back at once so that it does not reach other tests.
    pk_allowed = 0;
    EXPECT_EQ(bob->points.hit, 1000);
    EXPECT_TRUE(has(out(bob), "Ann DESTROYS an image of you!\n\r2 image(s) remain!\r\n"));
    EXPECT_TRUE(has(out(ch), "You DESTROY an image of Bob!"));
    EXPECT_EQ(affected_by_spell(bob, SPELL_MIRROR_IMAGE), 1);
}

TEST_F(Combat, PlayerKillingIsRefusedAndAKillerDealsNothing) {
    char_data *ann = fighter("Ann", 10);
    char_data *bob = fighter("Bob", 10);
    // The <PK> line goes to the log on stderr, so capturing starts before the blow.
    testing::internal::CaptureStderr();
    damage(ann, bob, 20, -1, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bob->points.hit, 1000);
    EXPECT_TRUE(PLR_FLAGGED(ann, PLR_KILLER));
    EXPECT_TRUE(has(log, "<PK> on Ann for attacking Bob at [ 3000] "));
    EXPECT_TRUE(has(out(ann), "If you want to be a PLAYER KILLER, so be it...\n\r"));
    // Ends whatever fight the refused blow began, so that the next blow starts afresh.
    end_fights();
    char_data *dummy = mob("dummy", 5);
    damage(ann, dummy, 20, -1, 1); // the flag holds against mobiles too
    EXPECT_EQ(dummy->points.hit, 1000);
}

TEST_F(Combat, WimpyFlightAndTheStunnedDouble) {
    char_data *orc = mob("orc", 10);
    char_data *ann = fighter("Ann", 10);
    // A blow of 600 leaves her 400, below this limit of 500, so she flees; the move points let her
    // walk away. Room 0 has only an exit to the east.
    ann->specials2.wimp_level = 500;
    ann->points.move = ann->points.max_move = 100;
    damage(orc, ann, 600, -1, 1);
    EXPECT_TRUE(has(out(ann), "You wimp out, and attempt to flee!\n\r"));
    EXPECT_NE(ann->in_room, 0);
    EXPECT_EQ(ann->specials.fighting, nullptr);
    EXPECT_EQ(orc->specials.fighting, nullptr);

    char_data *dummy = mob("dummy", 5);
    dummy->points.hit = 1;
    dummy->specials.position = POS_STUNNED;
    // The blow of 3 counts as 6 against a stunned victim: -1 less 6 is -7.
    dummy->points.hit = -1;
    damage(orc, dummy, 3, -1, 1);
    EXPECT_EQ(dummy->points.hit, -7); // stunned: double
}

TEST_F(Combat, AMobileDiesAndLeavesItsBelongingsInAFreshCorpse) {
    char_data *ann = fighter("Ann", 10);
    ann->specials2.alignment = -1000;
    char_data *orc = mob("orc", 5);
    orc->specials2.alignment = -350;
    orc->points.exp = 3000;
    orc->points.hit = 5;
    // One item worn and one carried, so that the count of 2 in the corpse covers both ways of
    // holding things.
    obj_data *club = new_object("club", ITEM_WEAPON);
    equip_char(orc, club, WIELD);
    obj_data *coin = new_object("coin", ITEM_TREASURE);
    obj_to_char(coin, orc);
    testing::internal::CaptureStderr();
    damage(ann, orc, 100, -1, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(orc->extracted);
    obj_data *corpse = world[0].contents;
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->short_description, "the corpse of orc");
    EXPECT_EQ(corpse->description, "The corpse of orc is lying here.");
    EXPECT_EQ(corpse->obj_flags.timer, 5);
    EXPECT_EQ(corpse->obj_flags.value[3], 1);
    EXPECT_EQ(corpse->obj_flags.type_flag, ITEM_CONTAINER);
    int n = 0;
    // Checks the back links as well as the list: each item must name the corpse as its container
    // and no longer name a carrier.
    for (obj_data *o = corpse->contains; o; o = o->next_content, ++n) {
        EXPECT_EQ(o->in_obj, corpse);
        EXPECT_EQ(o->carried_by, nullptr);
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ann->points.exp, 1000 + 1000 + 3000); // the blow (100 x 10) and the kill
    // Killing a victim of alignment -350 moves hers up by 3; in the group test -500 moves it by 5,
    // one point for each full hundred.
    EXPECT_EQ(ann->specials2.alignment, -997);
    EXPECT_EQ(ann->specials.fighting, nullptr);
    // The message names only the 3000 for the kill, not the 1000 already earned by the blow.
    const std::string o = out(ann);
    EXPECT_TRUE(has(o, "You gain 3000 credits for your achievement!\n\r")) << o;
}

TEST_F(Combat, AutolootEmptiesTheCorpseOfThisKill) {
    char_data *ann = fighter("Ann", 10);
    SET_BIT(ann->specials2.pref, PRF_AUTOLOOT);
    // Put in the room before the kill, so that looting the wrong container would show as the bone
    // leaving it.
    obj_data *old = new_object("old corpse", ITEM_CONTAINER);
    obj_data *bone = new_object("bone");
    obj_to_obj(bone, old);
    obj_to_room(old, 0);
    char_data *orc = mob("orc", 5);
    orc->points.hit = 1;
    obj_data *coin = new_object("coins", ITEM_MONEY);
    coin->obj_flags.value[0] = 40;
    obj_to_char(coin, orc);
    obj_data *ring = new_object("ring");
    obj_to_char(ring, orc);
    // new_object sets no wear flags, so both are made takeable here. The ring should end up
    // carried, while the coins are turned into credits and extracted.
    coin->obj_flags.wear_flags = ring->obj_flags.wear_flags = ITEM_WEAR_TAKE;
    damage(ann, orc, 50, -1, 1);
    EXPECT_EQ(ring->carried_by, ann);
    EXPECT_TRUE(coin->extracted);
    EXPECT_EQ(bone->in_obj, old); // another corpse in the room is left alone
    EXPECT_TRUE(has(out(ann), "There were coins worth 40 credits.\n\r"));
}

TEST_F(Combat, APlayerDiesRevivesAndPaysTheDeathCost) {
    char_data *orc = mob("orc", 10);
    char_data *ann = fighter("Ann", 20);
    ann->points.exp = 9500000;
    // A player keeps belongings through death: the ring must still be carried and the corpse
    // empty, unlike a mobile's.
    obj_data *ring = new_object("ring");
    obj_to_char(ring, ann);
    SET_BIT(ann->specials2.act, PLR_KILLER);
    // One affect with time left and one of duration -1; death removes the first and keeps the
    // second.
    add_affect(ann, SPELL_SANCTUARY, 0, AFF_SANCTUARY, 5);
    add_affect(ann, SPELL_ARMOR, 10, 0, -1);
    world[1].number = 3001;
    ann->points.hit = 5;
    testing::internal::CaptureStderr();
    damage(orc, ann, 100, -1, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(log, "Ann killed by orc at [ 3000] ")) << log;
    // The killer is a mobile, so the log line must not carry the player-kill mark.
    EXPECT_FALSE(has(log, "<PKILL>"));
    // An eighth of 9500000 is 1187500, which leaves 8312500.
    EXPECT_EQ(ann->points.exp, 9500000 - 9500000 / 8);
    EXPECT_FALSE(PLR_FLAGGED(ann, PLR_KILLER));
    EXPECT_EQ(ann->points.hit, 1);
    EXPECT_FALSE(affected_by_spell(ann, SPELL_SANCTUARY));
    EXPECT_TRUE(affected_by_spell(ann, SPELL_ARMOR)); // permanent
    EXPECT_EQ(ring->carried_by, ann);
    obj_data *corpse = world[0].contents;
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->contains, nullptr);
    // A player's corpse gets a timer of 10, against 5 for the mobile's above.
    EXPECT_EQ(corpse->obj_flags.timer, 10);
    EXPECT_EQ(orc->specials.fighting, nullptr);
}

TEST_F(Combat, GroupsShareByLevelAndSeeTheirAlignmentMove) {
    char_data *lea = fighter("Lea", 10);
    char_data *fay = fighter("Fay", 20);
    char_data *god = fighter("Zed", 31);
    // In the group but in room 1, so she takes no share of a kill made in room 0.
    char_data *away = fighter("Gus", 10, 1);
    for (char_data *f : {fay, god, away})
        add_follower(f, lea);
    for (char_data *k : {lea, fay, god, away})
        SET_AFFECT(k, AFF_GROUP);
    char_data *orc = mob("orc", 5);
    // The total is 6100 and the levels present add up to 61, so each level is worth 100: Lea gets
    // 1000 and Fay 2000. The immortal's 31 levels count in the division although he is paid
    // nothing.
    orc->points.exp = 3000 + 31 * 100; // shares of 100 over levels 10 + 20 + 31
    orc->specials2.alignment = -500;
    group_gain(fay, orc);
    EXPECT_EQ(lea->points.exp, 1000 + 1000);
    EXPECT_EQ(fay->points.exp, 1000 + 2000);
    EXPECT_EQ(god->points.exp, 1000); // no experience, but the alignment moves
    EXPECT_EQ(god->specials2.alignment, 5);
    EXPECT_EQ(away->points.exp, 1000);
    EXPECT_EQ(away->specials2.alignment, 0);

    // The share comes to 0, so Lea gets her level, 10, on top of the 2000 she has by now.
    orc->points.exp = 0; // worth nothing: each member still gets its level
    group_gain(lea, orc);
    EXPECT_EQ(lea->points.exp, 2000 + 10);
}

TEST_F(Combat, CrashCheckActsOnce) {
    char_data *ann = fighter("Ann", 10);
    ann->abilities.con = ann->tmpabilities.con = 6;
    ann->points.exp = 1000;
    // No maximum hit points at all is the state the check punishes.
    ann->points.max_hit = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(hp_crash_check(ann), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(log, "[CHEAT] Possible crash attempt by Ann, -hp gear"));
    // Experience may go below zero: 1000 less 5000000 is -4999000.
    EXPECT_EQ(ann->points.exp, 1000 - 5000000);
    EXPECT_EQ(ann->abilities.con, 3);
    EXPECT_GT(ann->points.max_hit, 0);
    // The first call left max_hit above zero, so the second finds nothing to punish.
    EXPECT_EQ(hp_crash_check(ann), 0); // the penalty is paid once
    EXPECT_TRUE(has(out(ann), "You feel permanantly weaker!\n"));
}

TEST_F(Combat, DeathCryCarriesThroughOpenExitsOnly) {
    char_data *orc = mob("orc", 5, 1);
    char_data *east = fighter("Eve", 5, 2);
    char_data *west = fighter("Wes", 5, 0);
    // Only room 1's side of the door is closed; the way back from room 2 stays open. Eve hears
    // nothing, so it is the exit out of the dying one's room that counts.
    world[1].dir_option[EAST]->exit_info = EX_ISDOOR | EX_CLOSED;
    death_cry(orc);
    EXPECT_EQ(out(west), "Your blood freezes as you hear someone's death cry.\n\r");
    EXPECT_EQ(out(east), "");
    // The cry must leave the room list and the crier's own room as they were.
    EXPECT_EQ(world[1].people, orc);
    EXPECT_EQ(orc->in_room, 1);
}

// A death whose loss of experience decides a permanent death: the cry is heard
// where the player fell, and the loss told is the loss the floor let through.
TEST_F(Combat, APermanentDeathCriesWhereThePlayerFell) {
    // Looks for a seed whose first draw from 1 to 100 is at most 40, which is level 30 plus 10.
    // Four draws in ten qualify, so the limit of 1000 is far from being reached.
    unsigned long seed = 1;
    for (; seed < 1000; ++seed) { // a draw that makes the loss permanent
        set_random_seed(seed);
        if (number(1, 100) <= 30 + 10) break;
    }
    // Moves the waking room away from room 2, where she falls, so that a cry made after the move
    // would be heard by Sam instead of Eve.
    r_mortal_start_room = 4;
    char_data *ann = fighter("Ann", 30, 2);
    char_data *eve = fighter("Eve", 5, 2);
    char_data *wes = fighter("Wes", 5, 1);
    char_data *sam = fighter("Sam", 5, 4);
    // Only 1000000 above the floor of -20000000, so the loss is cut to that amount, and the
    // message must give the cut figure.
    ann->points.exp = -19000000;
    // die is called directly here, so the hit points and position that a fatal blow would leave
    // are set by hand.
    ann->points.hit = -11;
    ann->specials.position = POS_DEAD;
    // Rewinds to the seed found above, after the characters are made, so that die meets the chosen
    // draw.
    set_random_seed(seed);
    die(ann);
    ASSERT_TRUE(PLR_FLAGGED(ann, PLR_PERMDEAD));
    EXPECT_EQ(ann->in_room, 4);
    EXPECT_EQ(ann->points.exp, -20000000);
    EXPECT_TRUE(has(out(ann), "You LOSE -1000000 credits because of your blunder!\n\r"));
    EXPECT_TRUE(has(out(eve), "Your blood freezes as you hear Ann's death cry.\n\r"));
    EXPECT_TRUE(has(out(wes), "Your blood freezes as you hear someone's death cry.\n\r"));
    EXPECT_FALSE(has(out(sam), "death cry"));
}

// Spiritualize costs a hundred hit points; a caster it takes below zero lies
// down as a victim would, and one it takes past -10 dies and comes back.
TEST_F(Combat, SpiritualizeDownsOrKillsTheCasterItTakesBelowZero) {
    struct row {
        int hp, pos;
        const char *told;
    };
    // Less the cost of 100 the rows end at 50, 0, -5, -10, -11 and -19. They cover both sides of
    // the limit: -10 is still mortally wounded, -11 is dead. An empty text means that no message
    // is checked.
    const row rows[] = {
        {150, POS_STANDING, ""},
        {100, POS_STUNNED, "You're stunned, but will probably regain consciousness again.\n\r"},
        {95, POS_INCAP, "You are incapacitated an will slowly die, if not aided.\n\r"},
        {90, POS_MORTALLYW, "You are mortally wounded, and will die soon, if not aided.\n\r"},
        {89, POS_RESTING, "You are dead!  Sorry...\n\r"},
        {81, POS_RESTING, "You are dead!  Sorry...\n\r"},
    };
    // Rooms run 1, 2, 3, 4 and then 1 again, never room 0. That is the start room, so finding Ann
    // there proves that she was moved.
    int room = 1;
    for (const row &r : rows) {
        char_data *ann = fighter("Ann", 20, room);
        char_data *eve = fighter("Eve", 20, room);
        room = room % 4 + 1;
        ann->points.hit = sh_int(r.hp);
        // The life counter goes up by one with each death, which tells a revived player from one
        // who never died.
        const int life = ann->life;
        spell_spiritualize(20, ann, nullptr, nullptr);
        EXPECT_EQ(GET_POS(ann), r.pos) << r.hp;
        const std::string told = out(ann);
        if (*r.told) {
            EXPECT_TRUE(has(told, r.told)) << r.hp << told;
        }
        if (r.pos == POS_RESTING) { // dead, and revived where the dead wake
            EXPECT_EQ(ann->life, life + 1) << r.hp;
            EXPECT_EQ(ann->points.hit, 1) << r.hp;
            EXPECT_EQ(ann->in_room, r_mortal_start_room);
            EXPECT_TRUE(has(out(eve), "Ann is dead!  R.I.P.")) << r.hp;
        } else {
            EXPECT_EQ(ann->points.hit, r.hp - 100) << r.hp;
        }
    }
}

// A mobile whose own blow is thrown back at it dies in the middle of its round;
// the round goes on for the others.
TEST_F(Combat, AThrowBackKillsTheAttackerMidRound) {
    // The guard is both shield and target: each blow that lands on it may throw damage back at the
    // brute, whose 20 hit points and lowered slashing immunity make that soon fatal.
    char_data *guard = mob("guard", 20);
    SET_AFFECT(guard, AFF_FIRESHIELD);
    wield(guard, 3, 1, 1); // slashing, through the attacker's weak slashing immunity
    char_data *brute = mob("brute", 10);
    brute->specials2.act |= MOB_THIT;
    brute->points.hit = 20;
    brute->points.hitroll = 100;
    brute->points.damroll = 100;
    brute->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -5;
    char_data *other = mob("other", 10);
    other->points.hitroll = 100;
    // A third fighter on the same target shows that the round and the combat list outlive the
    // brute's death.
    set_fighting(brute, guard);
    set_fighting(other, guard);
    set_fighting(guard, brute);
    // Whether a blow lands or is thrown back depends on the dice, so rounds are run with new seeds
    // until the brute dies, at most 99 of them.
    for (unsigned long seed = 1; seed < 100 && !brute->extracted; ++seed) {
        set_random_seed(seed);
        perform_violence();
    }
    EXPECT_TRUE(brute->extracted);
    EXPECT_LT(guard->points.hit, 1000);
    EXPECT_EQ(other->specials.fighting, guard);
    // The round's saved place in the combat list must be empty afterwards, or it could point at
    // someone already extracted.
    EXPECT_EQ(combat_next_dude, nullptr);
    for (char_data *k = combat_list; k; k = k->next_fighting)
        EXPECT_NE(k, brute);
    // Nothing still points at the dead brute once it is freed: the next round runs clean.
    release_extracted();
    // The brute's record has been released by now, so a leftover pointer to it would be followed
    // here and caught by the sanitizer build.
    perform_violence();
    EXPECT_EQ(other->specials.fighting, guard);
}

} // namespace

namespace {

TEST_F(Combat, ALinkDeadPlayerIsCarriedOffAliveOnly) {
    char_data *orc = mob("orc", 10, 2);
    char_data *ann = fighter("Ann", 10, 2);
    // Move points for the flight that comes first: she leaves room 2 for a neighbour and is
    // carried off to room 0 from there.
    ann->points.move = ann->points.max_move = 100;
    ann->desc = nullptr; // link-dead
    char_data *eve = fighter("Eve", 10, 1);
    char_data *wes = fighter("Wes", 10, 3);
    damage(orc, ann, 5, -1, 1);
    EXPECT_EQ(ann->in_room, 0);
    EXPECT_TRUE(ann->specials.was_in_room == 1 || ann->specials.was_in_room == 3);
    // The flight may go either way, so the texts of both neighbouring rooms are joined before the
    // search.
    EXPECT_TRUE(has(out(eve) + out(wes), "Ann is rescued by divine forces.\n\r"));
    EXPECT_EQ(orc->specials.fighting, nullptr);

    // Killing a link-dead player pays nothing but is logged; nobody carries the body off.
    char_data *bob = fighter("Bob", 10, 2);
    bob->desc = nullptr;
    bob->points.hit = 1;
    // Taken before the kill, so that the comparison shows the orc gained nothing from either the
    // blow or the death.
    const int exp = orc->points.exp;
    testing::internal::CaptureStderr();
    damage(orc, bob, 100, -1, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(log, "Bob killed by orc at [ 3002] ")) << log;
    EXPECT_EQ(orc->points.exp, exp);
    EXPECT_EQ(bob->in_room, 0); // revived at the start room, not rescued from the fight
    EXPECT_EQ(bob->points.hit, 1);
}

TEST_F(Combat, AssassinsKillingAssassinsPayAndLoseNothing) {
    char_data *ann = fighter("Ann", 10);
    char_data *bob = fighter("Bob", 10);
    // With both flagged the blow goes through without pk_allowed or an open room, unlike the
    // refused attack between plain players.
    SET_BIT(ann->specials2.act, PLR_ASSASIN);
    SET_BIT(bob->specials2.act, PLR_ASSASIN);
    bob->points.exp = 500000;
    bob->points.hit = 1;
    testing::internal::CaptureStderr();
    damage(ann, bob, 100, -1, 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(out(ann), "You receive 0 credits for the death of another Assasin!\n\r"));
    EXPECT_EQ(ann->points.exp, 1000);   // nor for the blow
    EXPECT_EQ(bob->points.exp, 500000); // no death cost
    EXPECT_TRUE(has(log, "Bob killed by Ann at [ 3000] ") && has(log, " <PKILL>")) << log;
}

TEST_F(Combat, PoundAndOwnPoison) {
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    // Damage of 0 stands for a miss: the fight starts, but the orc keeps its feet. The 3 that
    // follows puts it down.
    damage(ann, orc, 0, SKILL_POUND, 1);
    EXPECT_EQ(orc->specials.position, POS_FIGHTING); // a miss does not knock down
    damage(ann, orc, 3, SKILL_POUND, 1);
    EXPECT_EQ(orc->specials.position, POS_RESTING);
    end_fights();

    // A mobile killed by its own poison: no reward, no autoloot, just a corpse.
    char_data *rat = mob("rat", 5);
    // At -10 the rat is still alive, and 5 more from the poison takes it past the limit. It is
    // passed as both attacker and victim, so there is no killer to reward.
    rat->points.hit = -10;
    rat->specials.position = POS_MORTALLYW;
    obj_data *tail = new_object("tail");
    obj_to_char(tail, rat);
    damage(rat, rat, 5, TYPE_POISON, 1);
    EXPECT_TRUE(rat->extracted);
    ASSERT_NE(world[0].contents, nullptr);
    EXPECT_EQ(tail->in_obj, world[0].contents);
}

TEST_F(Combat, RitualShieldReflectsAFifth) {
    char_data *orc = mob("orc", 10);
    char_data *ann = fighter("Ann", 10);
    SET_AFFECT(ann, AFF_RITUALSHIELD);
    // A fifth of 50 is 10, which goes back to the orc, while Ann still takes the whole 50.
    damage(orc, ann, 50, -1, 1);
    EXPECT_EQ(1000 - orc->points.hit, 10);
    EXPECT_EQ(1000 - ann->points.hit, 50);
    EXPECT_TRUE(has(out(ann), "You gesture and the forces of magic reflect orc assault!\n\r"));
    // Not when the fifth would reach the attacker's hit points.
    orc->points.hit = 10;
    // The fifth is again 10, exactly what the orc has left, so reaching its hit points is already
    // enough to hold the reflection back.
    damage(orc, ann, 50, -1, 1);
    EXPECT_EQ(orc->points.hit, 10);
}

} // namespace

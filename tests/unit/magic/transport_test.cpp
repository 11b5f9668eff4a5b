// Transport and summoning: group haste and fly, teleport's landing rooms and the
// consent it shares with summon, succor, and the followers magic raises.
#include <gtest/gtest.h>

#include "combat/fight.h"
#include "magic/magic_rituals.h"
#include "magic/saves.h"
#include "magic/transport.h"
#include "magic/wrappers_transport.h"
#include "magic_fixture.h"
#include "build_scope.h"
#include "world/constants.h"
#include "world/db.h"

namespace {

using magic_test::MagicTest;

// Fixture for the tests below. The caster is a level 20 woman standing in room 0, her pending text
// already drained. A later out(me) therefore returns what the spells sent and nothing from the
// setup. Her sex matters to texts with a pronoun, such as the "She failed" line of a refused
// summon.
class Transport : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 20, 80); // learned 80: SmallBonus 0
        me->player.sex = SEX_FEMALE;
        out(me);
    }
    // A room of the world with the given flags, added at the end of the table.
    int add_room(int vnum, int32_t flags) {
        // Returns the room's index in world, not its vnum; the tests compare it with in_room.
        // top_of_world has to follow the push, because it holds the index of the last room. The
        // push may move the table, so don't keep a reference to a room across this call.
        room_data r;
        r.number = sh_int(vnum);
        r.room_flags = flags;
        world.push_back(std::move(r));
        top_of_world = int(world.size()) - 1;
        return top_of_world;
    }
    // Registers a level 5 standing mobile for spells that build a follower from a prototype. The
    // result is an index, which read_mobile takes together with REAL. A test can also leave this
    // call out to see what a spell does when the prototype is missing.
    int mob_prototype(int vnum, const char *keywords, const char *short_descr) {
        char_data m;
        m.player.name = keywords;
        m.player.short_descr = short_descr;
        m.player.level = 5;
        m.specials2.act = MOB_ISNPC;
        m.specials.position = POS_STANDING;
        return vrell_test::add_prototype(vnum, m);
    }
    // Runs a wrapper at level 20 with an empty argument and neither a character nor an object as
    // target, and returns what it wrote to stderr. Captures can't be nested, so don't call this
    // while another CaptureStderr is still open.
    static std::string syserr_of(void (*wrapper)(sbyte, char_data *, const char *, int, char_data *,
                                                 obj_data *),
                                 char_data *ch, int kind) {
        testing::internal::CaptureStderr();
        wrapper(20, ch, "", kind, nullptr, nullptr);
        return testing::internal::GetCapturedStderr();
    }
    // The caster, made afresh in SetUp for every test.
    char_data *me = nullptr;
};

// Walks the mana through one cast. 85 pays for Bo (45 left) and for Ada (5 left). Mira stands last
// in the room, and 5 is below the price of 40, so the caster herself goes without.
TEST_F(Transport, GroupHastePaysFortyPerMemberWhileAboveThirtyNine) {
    char_data *a = caster("Ada", 10), *b = caster("Bo", 10), *c = caster("Cy", 10);
    char_data *stranger = caster("Dee", 10);
    // The group is made by setting master alone, with no follower record on Mira's side. That is
    // why the last line of the test undoes it by hand.
    a->master = b->master = c->master = me;
    spell_haste(20, me, c, nullptr); // hasted already: passed over at no cost
    out(c);
    // Two payments of 40 fit into 85 with 5 to spare. If Cy were charged as well, Ada would be
    // left out.
    me->points.mana = 85;
    spell_group_haste(22, me, nullptr, nullptr);
    EXPECT_EQ(me->points.mana, 5);
    // The room's order: Dee, Cy, Bo, Ada, Mira. Cy is skipped, Bo and Ada are paid for.
    EXPECT_EQ(out(b), "You feel yourself moving much faster!\n\r");
    EXPECT_TRUE(IS_AFFECTED(a, AFF_HASTE));
    // The duration is a whole-number division of the spell level: 22 / 5 gives 4.
    EXPECT_EQ(find_affect(a, SPELL_HASTE)->duration, 22 / 5);
    EXPECT_FALSE(IS_AFFECTED(me, AFF_HASTE));
    // Dee stands in the same room but has no master, so being present is not enough to be hasted.
    EXPECT_FALSE(IS_AFFECTED(stranger, AFF_HASTE));
    // The skipped member gets no message either; Cy's earlier text was drained before the cast.
    EXPECT_EQ(out(c), "");
    a->master = b->master = c->master = nullptr;
}

TEST_F(Transport, FlyTextsAndGroupFly) {
    char_data *tobin = caster("Tobin", 10), *wren = caster("Wren", 10);
    out(tobin);
    // With another character as target, the caster reads the same line as the bystanders, and the
    // target gets a text of its own.
    spell_fly(20, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "You feel lighter than air!\n\r");
    EXPECT_EQ(out(me), "Tobin's feet rise off the ground.\n\r");
    EXPECT_EQ(out(wren), "Tobin's feet rise off the ground.\n\r");
    // Level 20 with no bonus gives 23, three above the level.
    EXPECT_EQ(find_affect(tobin, SPELL_FLY)->duration, 23);
    // Cast on oneself, the caster gets the personal text and the room sees her name in place of
    // the target's.
    spell_fly(20, me, me, nullptr);
    EXPECT_EQ(out(me), "Your feet rise up off the ground.\n\r");
    EXPECT_EQ(out(wren), "Mira's feet rise off the ground.\n\r");

    // Setting master puts Tobin into Mira's group, while Wren stays a bystander in the same room.
    tobin->master = me;
    spell_group_fly(21, me, nullptr, nullptr);
    EXPECT_EQ(count_affects(tobin, SPELL_FLY), 2); // no check for an earlier one
    // One record comes from her own fly above and one from the group spell, which includes its
    // caster.
    EXPECT_EQ(count_affects(me, SPELL_FLY), 2);
    EXPECT_EQ(count_affects(wren, SPELL_FLY), 0);
    tobin->master = nullptr;
}

// Draws many landings and checks both sides of the rule: a closed room is never reached, and all
// three open rooms are. 1200 and 1299 are closed by their vnum alone, since their flags are 0,
// while 1300 just past them is open.
TEST_F(Transport, TeleportLandsOnlyWhereItMay) {
    // Rooms 0 and 1 are plain; each other is closed for one reason.
    const int closed[] = {add_room(3100, ROOM_PRIVATE), add_room(3101, ROOM_GODROOM),
                          add_room(3102, ROOM_QUEST), add_room(1200, 0), add_room(1299, 0)};
    const int open_dt = add_room(1300, ROOM_DEATH); // allowed, and spares an immortal
    bool reached[3] = {};
    char_data *god = caster("Zed", 35);
    // The landing room is random, so 300 casts give each of the three open rooms ample chance to
    // come up.
    for (int i = 0; i < 300; ++i) {
        // A teleport leaves AFF_NO_TELEPORT on the body it moved, and that would refuse the next
        // cast. Without this removal the loop would test a single landing.
        affect_from_char(god, SPELL_TELEPORT);
        spell_teleport(35, god, god, nullptr);
        for (int c : closed)
            ASSERT_NE(god->in_room, c);
        // Rooms 0 and 1 use their own index as the slot and the death room uses slot 2. The
        // assertion above leaves the test on a closed room, whose index would run past the three
        // slots.
        reached[god->in_room == open_dt ? 2 : god->in_room] = true;
    }
    EXPECT_TRUE(reached[0] && reached[1] && reached[2]);
    EXPECT_TRUE(IS_AFFECTED(god, AFF_NO_TELEPORT));
    out(god);
    // The affect from the last pass is still in place here, so this cast is refused and the body
    // must not move.
    const int was = god->in_room;
    spell_teleport(35, god, god, nullptr); // the second in a row
    EXPECT_EQ(out(god), "The stress in the Space/Time Continuum is too great to cast that!\n");
    EXPECT_EQ(god->in_room, was);
}

// The death trap is the mortal players' own: a teleported mobile just lands there.
TEST_F(Transport, TeleportIntoADeathRoomTakesAMortalPlayerOnly) {
    world[0].room_flags = ROOM_PRIVATE; // the start room, never drawn
    // With room 0 closed, room 1 is the one place left to land, so the outcome doesn't depend on
    // the random draw.
    world[1].room_flags = ROOM_DEATH;
    char_data *rat = mobile("rat", "a rat");
    rat->player.level = 5;
    obj_data *bone = carried(rat, "bone", ITEM_OTHER);
    spell_teleport(20, me, rat, nullptr);
    EXPECT_EQ(rat->in_room, 1);
    // The mobile keeps its goods and stays in the death room, which shows that none of the death
    // handling ran for it.
    EXPECT_FALSE(bone->extracted);
    EXPECT_EQ(out(rat).find("AHHHHHHHH"), std::string::npos);

    obj_data *helm = carried(me, "helm", ITEM_ARMOR);
    // Mira is level 20 and so a mortal. The same landing costs her what she carries and sends her
    // to the start room.
    spell_teleport(20, me, me, nullptr);
    EXPECT_EQ(me->in_room, r_mortal_start_room);
    EXPECT_TRUE(helm->extracted);
    EXPECT_NE(out(me).find("AHHHHHHHH, You hit a Death Trap."), std::string::npos);
}

// Every room is closed here, two by flag and one by its vnum, so the search for a landing room has
// to end by itself. A failed search must leave neither a move nor the affect that blocks another
// try.
TEST_F(Transport, TeleportGivesUpInAWorldWithNowhereToLand) {
    world[0].room_flags = ROOM_PRIVATE;
    world[1].room_flags = ROOM_GODROOM;
    add_room(1250, 0);
    spell_teleport(20, me, me, nullptr);
    EXPECT_EQ(out(me), "The magic finds nowhere to take you, and fades.\n\r");
    EXPECT_EQ(me->in_room, 0);
    EXPECT_FALSE(IS_AFFECTED(me, AFF_NO_TELEPORT)); // free to try again elsewhere
}

TEST_F(Transport, MovingAnotherPlayerNeedsSummonsConsent) {
    world[0].room_flags = ROOM_PRIVATE; // teleports all land in room 1
    char_data *tobin = caster("Tobin", 10), *killer = caster("Kit", 10);
    char_data *rat = mobile("rat", "a rat");
    // Kit has not set PRF_SUMMONABLE, so the killer flag alone is what lets the staff take him
    // further down.
    killer->specials2.act |= PLR_KILLER;
    out(tobin);
    // A wand used on another player asks for the same consent as summon. The refusal is told to
    // both sides.
    cast_teleport(20, me, "", SPELL_TYPE_WAND, tobin, nullptr);
    EXPECT_EQ(tobin->in_room, 0);
    EXPECT_EQ(out(me), "You failed because Tobin has summon protection on.\n\r");
    EXPECT_NE(out(tobin).find("Mira just tried to teleport you away."), std::string::npos);

    // Setting the preference lifts the protection, and the same cast by scroll now moves him.
    tobin->specials2.pref |= PRF_SUMMONABLE;
    cast_teleport(20, me, "", SPELL_TYPE_SCROLL, tobin, nullptr);
    // Tobin is already in room 1, so the staff has Kit, the rat and its holder to consider in room
    // 0.
    EXPECT_EQ(tobin->in_room, 1);
    // A staff takes everyone else who may go: the killer and the rat, never the holder.
    cast_teleport(20, me, "", SPELL_TYPE_STAFF, nullptr, nullptr);
    EXPECT_EQ(killer->in_room, 1);
    EXPECT_EQ(rat->in_room, 1);
    EXPECT_EQ(me->in_room, 0);
    // No character is given. The wand must not fall back on its holder, which would move her to
    // room 1.
    cast_teleport(20, me, "", SPELL_TYPE_WAND, nullptr, nullptr); // aimed at an object
    EXPECT_EQ(me->in_room, 0);
    // A kind the wrapper has no case for is logged.
    EXPECT_NE(syserr_of(cast_teleport, me, 7).find("SYSERR: Serious screw-up in teleport!"),
              std::string::npos);
}

// Moving one fighter has to clear the fight on both sides. Otherwise the rat would still point at
// an opponent who is now in another room.
TEST_F(Transport, TeleportEndsTheFightsOfTheBodyItMoves) {
    world[0].room_flags = ROOM_PRIVATE;
    char_data *rat = mobile("rat", "a rat");
    set_fighting(me, rat);
    set_fighting(rat, me);
    spell_teleport(20, me, me, nullptr);
    EXPECT_EQ(me->in_room, 1);
    EXPECT_EQ(me->specials.fighting, nullptr);
    EXPECT_EQ(rat->specials.fighting, nullptr);
}

TEST_F(Transport, SummonCapAndRefusals) {
    // The cap is MIN(30, L + 3).
    struct {
        // The rows stand on both sides of the cap. Level 12 reaches 15 but not 16, and 27 reaches
        // exactly 30. Level 40 would give 43, but the fixed limit holds it at 30, so a target of
        // 31 is refused.
        int caster_level, target_level;
        bool comes;
    } caps[] = {{12, 15, true}, {12, 16, false}, {27, 30, true}, {40, 30, true}, {40, 31, false}};
    for (const auto &c : caps) {
        // Each row makes a new Tobin in room 1, who consents, so the level is the one thing that
        // can refuse him.
        char_data *t = caster("Tobin", c.target_level, 80, 1);
        t->specials2.pref |= PRF_SUMMONABLE;
        out(me);
        spell_summon(c.caster_level, me, t, nullptr);
        EXPECT_EQ(t->in_room == 0, c.comes) << c.caster_level << " " << c.target_level;
        EXPECT_EQ(out(me), c.comes ? "Tobin arrives suddenly.\n\r" : "You failed.\n\r");
        // The summons text has to come first in what the target reads, hence position 0 and not
        // just a match somewhere.
        EXPECT_EQ(out(t).find("Mira has summoned you!") == 0, c.comes);
        // Puts him back in room 1 whether he came or not, so that he doesn't stand in Mira's room
        // during the next row.
        char_from_room(t);
        char_to_room(t, 1);
    }

    // Ada is well under the cap but has not consented. Both sides are told, and her text explains
    // how to allow it.
    char_data *ada = caster("Ada", 10, 80, 1);
    out(ada);
    spell_summon(20, me, ada, nullptr);
    EXPECT_EQ(ada->in_room, 1);
    EXPECT_EQ(out(me), "You failed because Ada has summon protection on.\n\r");
    EXPECT_EQ(out(ada), "Mira just tried to summon you to: .\n\rShe failed because you have "
                        "summon protection on.\n\rType NOSUMMON to allow other players to summon "
                        "you.\n\r");
    ada->specials2.act |= PLR_KILLER; // a killer cannot refuse
    spell_summon(20, me, ada, nullptr);
    EXPECT_EQ(ada->in_room, 0);
    out(me);

    // A mobile is refused with a text of its own, ahead of any question of consent.
    char_data *rat = mobile("rat", "a rat", 1);
    spell_summon(20, me, rat, nullptr);
    EXPECT_EQ(out(me), "You can not summon mobs, sorry.\n\r");
    char_data *bo = caster("Bo", 10, 80, 1);
    bo->specials2.pref |= PRF_SUMMONABLE;
    // Bo consents and is of low level, so the flag on the room he stands in is the one reason left
    // to fail.
    world[1].room_flags = ROOM_GODROOM;
    spell_summon(20, me, bo, nullptr);
    EXPECT_EQ(out(me), "You failed.\n\r");
    world[1].room_flags = 0;
    // Builds by hand the affect that a teleport leaves behind. A target carrying AFF_NO_TELEPORT
    // can't be summoned even though he consents.
    affected_type held;
    held.type = SPELL_TELEPORT;
    held.duration = 3;
    held.bitvector = AFF_NO_TELEPORT;
    affect_to_char(bo, &held);
    spell_summon(20, me, bo, nullptr);
    EXPECT_EQ(out(me), "The Space/Time Continuum around your target is warped too badly to cast "
                       "that!\n");
    EXPECT_EQ(bo->in_room, 1);
}

// Takes the refusals one at a time: a mobile, a target above Mira's level, then one without
// consent. The successful trip comes last because it moves her out of room 0.
TEST_F(Transport, SuccorGoesToTheTargetOnItsTerms) {
    char_data *tobin = caster("Tobin", 20, 80, 1); // Mira's own level: one she may reach
    char_data *high = caster("Hal", 25, 80, 1);
    char_data *rat = mobile("rat", "a rat", 1);
    // Hal consents, so his refusal can come from his level alone: 25 against Mira's 20.
    high->specials2.pref |= PRF_SUMMONABLE;
    out(tobin);
    spell_succor(20, me, rat, nullptr);
    EXPECT_EQ(out(me), "You cannot teleport to a mob.\n\r");
    spell_succor(20, me, high, nullptr);
    EXPECT_EQ(out(me), "You can only teleport to someone your level or lower.\n\r");
    spell_succor(20, me, tobin, nullptr);
    EXPECT_EQ(out(me),
              "You failed due to the fact your victim has summon protection turned on.\n\r");
    EXPECT_EQ(out(tobin), "Mira just tried to Teleport to you but failed because\n\rYou have "
                          "summon protection turned on.\n\r");
    EXPECT_EQ(me->in_room, 0);
    tobin->specials2.pref |= PRF_SUMMONABLE;
    spell_succor(20, me, tobin, nullptr);
    // Succor moves the caster to the target, the reverse of summon. The target reads the arrival
    // line first and then the personal one.
    EXPECT_EQ(me->in_room, 1);
    EXPECT_EQ(out(tobin), "Mira steps out of a magical portal!\n\rMira has teleported herself to "
                          "you!\n\r");
}

TEST_F(Transport, AnimateDeadRaisesTheCorpseWithItsGoods) {
    obj_data *corpse = new_object("corpse", ITEM_CONTAINER);
    corpse->short_description = "the corpse of a rat";
    obj_to_room(corpse, 0);
    obj_data *bone = new_object("bone");
    obj_to_obj(bone, corpse);
    spell_animate_dead(20, me, nullptr, corpse); // not a corpse: its fourth value is 0
    EXPECT_EQ(out(me), "The magic fails abruptly!\n\r");
    // The fourth value marks a container as a corpse. From here on the object itself is acceptable
    // and the prototype is what is missing.
    corpse->obj_flags.value[3] = 1;
    spell_animate_dead(20, me, nullptr, corpse); // no prototype: nothing made, corpse kept
    // The corpse must not be used up before a body has been made, or a failed cast would destroy
    // it and what it holds.
    EXPECT_FALSE(corpse->extracted);
    EXPECT_FALSE(out(me).empty());

    mob_prototype(ANIMATED_CORPSE_VNUM, "zombie", "a zombie");
    spell_animate_dead(20, me, nullptr, corpse);
    ASSERT_TRUE(corpse->extracted);
    // A newcomer goes to the head of the room's list, so the raised mobile is found there.
    char_data *z = world[0].people;
    ASSERT_TRUE(IS_NPC(z));
    EXPECT_EQ(z->master, me);
    EXPECT_TRUE(IS_AFFECTED(z, AFF_CHARM));
    EXPECT_EQ(z->points.exp, 0);
    // The goods move to the new body before the corpse goes; extracting the corpse first would put
    // the bone at risk.
    EXPECT_EQ(z->carrying, bone);
    // The text is built from the corpse's own short description, with its first letter raised.
    EXPECT_EQ(z->player.long_descr, "The corpse of a rat is here, slowly animating\n\r");
    EXPECT_GE(z->points.max_hit, 10);
    EXPECT_LE(z->points.max_hit, 80);
    // It rises with half its hit points, rounded down when the maximum is odd.
    EXPECT_EQ(z->points.hit, z->points.max_hit / 2);

    // The zombie master's own are far stronger.
    char_data *master =
        read_mobile(mob_prototype(ZOMBIE_MASTER_VNUM, "master", "the master"), REAL);
    char_to_room(master, 0);
    // The hit points are rolled, so forty seeds are tried to check the bounds over a spread of
    // results.
    for (unsigned s = 1; s <= 40; ++s) {
        set_random_seed(s);
        obj_data *c = new_object("corpse", ITEM_CONTAINER);
        c->obj_flags.value[3] = 1;
        obj_to_room(c, 0);
        // Dismisses earlier followers so that the limit doesn't refuse the next one. The loop
        // takes the head of the list again each time, because stop_follower removes the entry just
        // used.
        for (follow_type *f = master->followers; f; f = master->followers)
            stop_follower(f->follower);
        spell_animate_dead(30, master, nullptr, c);
        char_data *mz = world[0].people;
        ASSERT_EQ(mz->master, master);
        EXPECT_GE(mz->points.max_hit, 5 * 2 * 1) << s; // 5 x dice(dice(20, 2), 8)
        // The inner roll can reach 40 and the outer one 40 x 8 = 320; five times that is 1600. The
        // same factor makes each result divisible by 5.
        EXPECT_LE(mz->points.max_hit, 1600) << s;
        EXPECT_EQ(mz->points.max_hit % 5, 0);
        EXPECT_EQ(mz->points.hitroll, 20);
        EXPECT_EQ(mz->points.damroll, 25);
        EXPECT_EQ(mz->player.long_descr, "A corpse is here, awaiting its masters command.\n\r");
    }
}

// Covers the missing prototype, the pet's own values and the limit. Three pets are allowed and the
// fourth cast is refused.
TEST_F(Transport, MonsumiPetAndTheFollowerLimit) {
    spell_monsumi(20, me, nullptr, nullptr);
    EXPECT_FALSE(out(me).empty()); // no prototype: nobody comes
    EXPECT_EQ(me->followers, nullptr);
    mob_prototype(MONSUMI_PET_VNUM, "imp", "an imp");
    for (int i = 0; i < 3; ++i)
        spell_monsumi(20, me, nullptr, nullptr);
    int pets = 0;
    // Counts the followers while checking each one, so the total comes from the list itself and
    // not from the number of casts.
    for (follow_type *f = me->followers; f; f = f->next, ++pets) {
        char_data *p = f->follower;
        EXPECT_EQ(p->player.short_descr, "Mira's pet an imp");
        EXPECT_EQ(p->player.long_descr, "Mira's pet an imp is here.\n\r");
        EXPECT_GE(p->points.max_hit, 200);
        EXPECT_LE(p->points.max_hit, 400);
        // Unlike a raised corpse, a pet arrives with all its hit points.
        EXPECT_EQ(p->points.hit, p->points.max_hit);
        EXPECT_EQ(p->player.sex, SEX_NEUTRAL);
    }
    EXPECT_EQ(pets, 3);
    out(me);
    spell_monsumi(20, me, nullptr, nullptr);
    EXPECT_EQ(out(me), "You cannot have any more followers!\n\r");
}

// One cast gives different texts by listener. The target hears an unnamed voice, those who fail
// their save hear the target speak, and those who save notice the trick. A positive saving
// modifier makes failing certain here, and a negative one makes saving certain.
TEST_F(Transport, VentriloquateThrowsTheVoice) {
    char_data *tobin = caster("Tobin", 10), *wren = caster("Wren", 10);
    char_data *sharp = caster("Sly", 10);
    wren->specials2.apply_saving_throw[SAVING_SPELL] = 20;   // never saves
    sharp->specials2.apply_saving_throw[SAVING_SPELL] = -40; // always saves
    out(tobin);
    // The leading blanks of the argument are skipped before the words are spoken.
    cast_ventriloquate(20, me, "   hello there", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "");
    EXPECT_EQ(out(tobin), "Someone says, 'hello there'\n\r");
    EXPECT_EQ(out(wren), "Tobin says 'hello there'\n\r");
    EXPECT_EQ(out(sharp), "Someone makes it sound like Tobin says 'hello there'\n\r");
    obj_data *statue = new_object("statue stone");
    obj_to_room(statue, 0);
    // The player's words must go through as plain text. Used as a format string, %s and %n would
    // read and write memory that was never passed. The object is named by its first keyword,
    // "statue".
    cast_ventriloquate(20, me, "%s%n", SPELL_TYPE_SPELL, nullptr, statue);
    EXPECT_EQ(out(wren), "The statue says '%s%n'\n\r");
    EXPECT_EQ(out(sharp), "Someone makes it sound like the statue says '%s%n'.\n\r");
    EXPECT_NE(syserr_of(cast_ventriloquate, me, SPELL_TYPE_POTION)
                  .find("SYSERR: Attempt to ventriloquate by non-cast-spell."),
              std::string::npos);
}

// Runs each wrapper with the four kinds other than a cast spell. No target is passed, so a wrapper
// has to refuse the kind before it uses one, and the caster must be told nothing.
TEST_F(Transport, SpellOnlyWrappersLogOtherKinds) {
    using wrapper = void (*)(sbyte, char_data *, const char *, int, char_data *, obj_data *);
    struct {
        wrapper w;
        const char *text;
    } rows[] = {
        {cast_fly, "SYSERR: Serious screw up in fly!"},
        {cast_group_fly, "SYSERR: Serious screw up in group fly!"},
        {cast_group_haste, "SYSERR: Serious screw up in group haste!"},
        {cast_succor, "SYSERR: Serious screw-up in succor!"},
        {cast_summon, "SYSERR: Serious screw-up in summon!"},
        {cast_animate_dead, "SYSERR: Serious screw-up in animate dead!"},
        {cast_monsumi, "SYSERR: Serious screw-up in monsumi!"},
        {cast_time_distortion, "SYSERR: Serious screw up in time distortion!"},
        {cast_wild_ritual_power, "SYSERR: Serious screw up in wild ritual of power!"},
        {cast_ritual_vision, "SYSERR: Serious screw up in ritual of vision!"},
        {cast_ritual_restoration, "SYSERR: Serious screw up in ritual of restoration!"},
        {cast_ritual_slaying, "SYSERR: Serious screw up in ritual of slaying!"},
        {cast_ritual_defense, "SYSERR: Serious screw up in ritual of defense!"},
    };
    for (const auto &r : rows)
        for (int kind : {SPELL_TYPE_POTION, SPELL_TYPE_WAND, SPELL_TYPE_STAFF, SPELL_TYPE_SCROLL}) {
            EXPECT_NE(syserr_of(r.w, me, kind).find(r.text), std::string::npos) << r.text;
            EXPECT_EQ(out(me), "") << r.text;
        }
}

// Checks the spell table against the wrappers. Two rows swapped in the table would still compile,
// since the wrappers share one signature.
TEST_F(Transport, TheseRowsHaveTheirOwnWrappers) {
    const struct {
        int nr;
        cast_proc w;
    } rows[] = {
        {SPELL_FLY, cast_fly},
        {SPELL_GROUP_FLY, cast_group_fly},
        {SPELL_GROUP_HASTE, cast_group_haste},
        {SPELL_TELEPORT, cast_teleport},
        {SPELL_SUCCOR, cast_succor},
        {SPELL_SUMMON, cast_summon},
        {SPELL_ANIMATE_DEAD, cast_animate_dead},
        {SPELL_MONSUMI, cast_monsumi},
        {SPELL_VENTRILOQUATE, cast_ventriloquate},
        {SPELL_RITUAL_OF_TIME_DISTORTION, cast_time_distortion},
        {SPELL_WILD_RITUAL_OF_POWER, cast_wild_ritual_power},
        {SPELL_RITUAL_OF_VISION, cast_ritual_vision},
        {SPELL_RITUAL_OF_RESTORATION, cast_ritual_restoration},
        {SPELL_RITUAL_OF_SLAYING, cast_ritual_slaying},
        {SPELL_RITUAL_OF_DEFENSE, cast_ritual_defense},
    };
    for (const auto &r : rows) {
        // Stops the test at a missing row, since the next line reads through it.
        ASSERT_TRUE(spell_info[r.nr]) << r.nr;
        EXPECT_EQ(spell_info[r.nr]->spell_pointer, r.w) << spell_info[r.nr]->name;
    }
}

} // namespace

namespace {

// The second build lets a frozen player be summoned and succored to, and keeps
// GODROOM summon failures out of the log.
TEST_F(Transport, FrozenTargetsAndGodroomLogByBuild) {
    // Each row gives a build, whether a frozen player can be moved or reached, and whether a
    // GODROOM failure is logged. The two behaviours change together between builds 1 and 2.
    struct {
        int build;
        bool moves, logs;
    } rows[] = {{1, false, true}, {2, true, false}, {3, true, false}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        char_data *ice = caster("Ice", 10, 80, 1);
        // Ice consents and has a low level, so being frozen is the only thing that can stop the
        // spells.
        ice->specials2.pref |= PRF_SUMMONABLE;
        ice->specials2.act |= PLR_FROZEN;
        spell_summon(20, me, ice, nullptr);
        EXPECT_EQ(ice->in_room == 0, r.moves) << r.build;
        // In builds 2 and 3 the summon has brought him to room 0. He goes back to room 1 so that
        // succor has somewhere to take Mira.
        char_from_room(ice);
        char_to_room(ice, 1);
        out(me);
        spell_succor(20, me, ice, nullptr);
        EXPECT_EQ(me->in_room == 1, r.moves) << r.build;
        // Returns her to room 0, where the next row expects her to start, whether or not the
        // succor moved her.
        char_from_room(me);
        char_to_room(me, 0);
        out(me);
        out(ice);

        char_data *bo = caster("Bo", 10, 80, 1);
        bo->specials2.pref |= PRF_SUMMONABLE;
        // The room is closed just for this one summon and opened again below, because the next row
        // starts its targets in it.
        world[1].room_flags = ROOM_GODROOM;
        testing::internal::CaptureStderr();
        spell_summon(20, me, bo, nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        world[1].room_flags = 0;
        // The player reads the same refusal in each build; the log alone differs.
        EXPECT_EQ(out(me), "You failed.\n\r");
        EXPECT_EQ(log.find("Mira failed summoning Bo to") != std::string::npos, r.logs) << r.build;
    }
}

// At the follower limit with no corpse, each build names its first failed test; with a
// corpse both refuse the follower and leave the corpse and its goods alone.
TEST_F(Transport, AnimateDeadTestOrderByBuild) {
    mob_prototype(MONSUMI_PET_VNUM, "imp", "an imp");
    mob_prototype(ANIMATED_CORPSE_VNUM, "zombie", "a zombie");
    // Three pets fill the follower limit before anything is raised.
    for (int i = 0; i < 3; ++i)
        spell_monsumi(20, me, nullptr, nullptr);
    // A container whose fourth value is not set, so it fails the corpse test while the caster also
    // fails the follower test. The message then tells which test ran first.
    obj_data *stone = new_object("stone", ITEM_CONTAINER);
    obj_to_room(stone, 0);
    obj_data *corpse = new_object("corpse", ITEM_CONTAINER);
    corpse->obj_flags.value[3] = 1;
    obj_to_room(corpse, 0);
    obj_data *bone = new_object("bone");
    obj_to_obj(bone, corpse);
    out(me);
    struct {
        int build;
        const char *no_corpse;
    } rows[] = {{1, "You cannot have any more followers!\n\r"},
                {2, "The magic fails abruptly!\n\r"},
                {3, "The magic fails abruptly!\n\r"}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        spell_animate_dead(20, me, nullptr, stone);
        EXPECT_EQ(out(me), r.no_corpse) << r.build;
        // With a real corpse one test is left to fail, so the order no longer shows and the answer
        // is the same in each build.
        spell_animate_dead(20, me, nullptr, corpse);
        EXPECT_EQ(out(me), "You cannot have any more followers!\n\r") << r.build;
        // The same corpse serves all three rows, so a build that used it up would also spoil the
        // rows after it.
        EXPECT_FALSE(corpse->extracted);
        EXPECT_EQ(bone->in_obj, corpse);
    }
}

} // namespace

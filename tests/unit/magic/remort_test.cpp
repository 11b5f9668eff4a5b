// Remort and quest spells, their wrappers, and the statues' charm.
#include <gtest/gtest.h>

#include "combat/fight.h"
#include "magic/magic_remort.h"
#include "magic/spell_parser.h"
#include "magic_fixture.h"
#include "build_scope.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

using magic_test::MagicTest;

// Mira casts, Tobin is the one usually named as target, and Wren stands by, so her text shows what
// the room sees. Many tests name Tobin for a spell that belongs on the caster, to prove that the
// name is ignored.
class Remort : public MagicTest {
  protected:
    // quiet() comes last, once all three exist, so that no text from the setup is left to upset
    // the exact comparisons.
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 31, 95);
        tobin = caster("Tobin", 10, 80);
        wren = caster("Wren", 10);
        quiet();
    }
    // Reading a character's text also empties it, so this is how a test drops what it does not
    // want to compare.
    void quiet() {
        for (char_data *c : {me, tobin, wren})
            out(c);
    }
    // Current and maximum hit points are set together, so damage can be read as the difference
    // from hit. The value is narrowed to sh_int and must fit in it.
    char_data *beast(const char *name, int hit) {
        char_data *m = mobile(name, name);
        m->points.hit = m->points.max_hit = sh_int(hit);
        return m;
    }
    // How many pretty motes ch was told of since the last look.
    static int pretty(char_data *ch) {
        // Reading empties the buffer: a second call straight after gives 0, and any other text
        // waiting for ch is lost with it.
        const std::string told = out(ch);
        int n = 0;
        // The search starts again one character past each match; from the same place it would find
        // that match forever.
        for (size_t p = told.find("You are surrounded by pretty motes."); p != std::string::npos;
             p = told.find("You are surrounded by pretty motes.", p + 1))
            ++n;
        return n;
    }
    char_data *me = nullptr, *tobin = nullptr, *wren = nullptr;
};

// Each takes on the caster whoever was named, draws its duration, and refuses a
// second cast while its bit holds.
TEST_F(Remort, SelfSpellsTakeOnTheCasterOnce) {
    // One spell for the caster: the wrapper, the affect and bit it sets, and the texts for caster,
    // room and refused second cast.
    struct row {
        cast_proc wrapper;
        int type;
        int32_t bit;
        int lo, hi; // duration at level 31
        const char *mine, *room, *refusal;
    };
    const row rows[] = {
        {cast_enhance_offense, SPELL_ENHANCE_OFFENSE, AFF_ENH_OFF, 1, 3,
         "You feel your magical power increase.\n\r", "Mira looks more menacing magically.\n\r",
         "You are already hitting harder magically!\n\r"},
        {cast_enhance_regen, SPELL_ENHANCE_REGEN, AFF_ENH_REGEN, 1, 3,
         "You feel your regen increase.\n\r", "Mira looks more regenerate.\n\r",
         "You are already regenerating faster!\n\r"},
        {cast_super_sanc, SPELL_SUPER_SANCTUARY, AFF_SUPER_SANC, 1, 3,
         "You are surrounded by a pearl aura.\n\r", "Mira is surrounded by a pearl aura.\n\r",
         "You already have an aura!\n\r"},
        {cast_enhance_damage, SPELL_ENHANCE_DAMAGE, AFF_ENHANCEDMG, 3, 6,
         "You feel your power increase.\n\r", "Mira looks more menacing.\n\r",
         "You are already hitting harder!\n\r"},
        {cast_spell_imm, SPELL_SPELL_IMMUNITY, AFF_SPELL_IMM, 1, 3,
         "You feel a strong defense against spells form.\n\r",
         "A translucent sphere forms around Mira.\n\r",
         "You are already immune to spell affects!\n\r"},
    };
    for (const row &r : rows) {
        // Starting values outside every duration in the table, so the first cast replaces both.
        int lo = 99, hi = 0;
        for (unsigned s = 1; s <= 60; ++s) {
            // The affect of the pass before would make the wrapper refuse, so it goes first, and
            // quiet() then drops any text from the removal.
            affect_from_char(me, r.type);
            quiet();
            // Sixty seeds are enough draws for the shortest and the longest duration both to turn
            // up, as the checks after the loop require.
            set_random_seed(s);
            r.wrapper(31, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
            const affected_type *af = find_affect(me, r.type);
            ASSERT_TRUE(af) << r.type;
            lo = MIN(lo, af->duration);
            hi = MAX(hi, af->duration);
            EXPECT_TRUE(IS_AFFECTED(me, r.bit)) << r.type;
            EXPECT_FALSE(tobin->affected) << r.type;
            EXPECT_EQ(out(me), r.mine);
            EXPECT_EQ(out(wren), r.room);
        }
        EXPECT_EQ(lo, r.lo) << r.type;
        EXPECT_EQ(hi, r.hi) << r.type;
        // The affect from the last pass is still on, so this cast has to be refused and must not
        // add a second one.
        r.wrapper(31, me, "", SPELL_TYPE_SPELL, me, nullptr);
        EXPECT_EQ(out(me), r.refusal);
        EXPECT_EQ(count_affects(me, r.type), 1);
        // Leaves Mira bare for the aura checks that follow the table.
        affect_from_char(me, r.type);
    }
    // Any aura of the sanctuary kind refuses super sanctuary.
    for (int32_t bit : {AFF_SANCTUARY, AFF_HAVEN}) {
        // Only the bit is set, with no affect behind it, so the refusal has to go by the bit and
        // not by a search for the spell.
        SET_AFFECT(me, bit);
        cast_super_sanc(31, me, "", SPELL_TYPE_SPELL, me, nullptr);
        EXPECT_EQ(out(me), "You already have an aura!\n\r");
        REMOVE_AFFECT(me, bit);
    }
    // A wand zapped at another gives the aura to the one who zaps it.
    cast_super_sanc(20, me, "", SPELL_TYPE_WAND, tobin, nullptr);
    EXPECT_TRUE(IS_AFFECTED(me, AFF_SUPER_SANC));
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_SUPER_SANC));
}

// The modifier holds the number of images, and both texts must quote that same number. The draw is
// unseeded, so only its bounds are checked: 1 to 10 images for 16 to 20 at level 31.
TEST_F(Remort, MirrorImageCountsItsImages) {
    cast_mirror_image(31, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    const affected_type *af = find_affect(me, SPELL_MIRROR_IMAGE);
    ASSERT_TRUE(af);
    EXPECT_TRUE(af->modifier >= 1 && af->modifier <= 10);
    EXPECT_TRUE(af->duration >= 16 && af->duration <= 20) << af->duration;
    EXPECT_EQ(out(me), std::to_string(af->modifier) + " images form of you\n\r");
    EXPECT_EQ(out(wren), std::to_string(af->modifier) + " images form of Mira\n\r");
    cast_mirror_image(31, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(out(me), "There are already more than one of you!\n\r");
}

TEST_F(Remort, RestorationHealsTheFriendItNames) {
    // The poison is laid on directly, so that the test can see the spell cure as well as heal.
    affected_type poison;
    poison.type = SPELL_POISON;
    poison.duration = 5;
    poison.bitvector = AFF_POISON;
    affect_to_char(tobin, &poison);
    // The maximum is raised to leave room for the whole 300 points: 10 becomes 310.
    tobin->points.max_hit = me->points.max_hit = 500;
    tobin->points.hit = me->points.hit = 10;
    cast_restoration(31, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(tobin->points.hit, 310);
    EXPECT_EQ(me->points.hit, 10);
    EXPECT_FALSE(find_affect(tobin, SPELL_POISON));
    EXPECT_NE(out(tobin).find("A warm feeling fills your body.\n\r"), std::string::npos);
    EXPECT_NE(out(wren).find("Tobin looks better!\n\r"), std::string::npos);
    // 400 + 300 would be 700, so the result has to stop at the maximum of 500.
    tobin->points.hit = 400;
    cast_restoration(31, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(tobin->points.hit, 500);
}

// number(1, 100) + 20 - 30 below 50 fails; a mute of another player is logged
// also when it was mute already, and not between two assassins.
// Muting another player is an attack: refused where violence is, before any roll;
// where it is allowed the levels roll and the act is logged.
TEST_F(Remort, MuteAnswersTheViolenceCheckRollsAgainstTheLevelsAndIsLogged) {
    me->player.level = 20;
    tobin->player.level = 30;
    // The best possible draw, so the failure can only come from the violence check and not from
    // the levels.
    seed_for(1, 100, 100);
    testing::internal::CaptureStderr();
    cast_silence(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    // The [OS] mark starts the log line for an act against another player; a refused cast must not
    // write one.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[OS]"), std::string::npos);
    EXPECT_EQ(out(me), "You cannot perform acts of violence here!\n\r");
    EXPECT_EQ(out(tobin), "");
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_SILENCE));
    // A smart mobile's mute on a player is no crime.
    char_data *sage = beast("sage", 100);
    sage->player.level = 40;
    // 50 + 40 - 10 is 80, well over the 50 needed, so the mute takes hold.
    seed_for(1, 100, 50);
    cast_silence(40, sage, "", SPELL_TYPE_SPELL, wren, nullptr);
    EXPECT_TRUE(IS_AFFECTED(wren, AFF_SILENCE));
    // Wren must be able to speak again, because the assassin case at the end mutes her afresh.
    affect_from_char(wren, SPELL_MUTE);
    quiet();

    // Lets players attack each other in this room, so the casts below get past the check and reach
    // the level roll.
    world[0].room_flags |= ROOM_CRIMEOK;
    // 59 + 20 - 30 is 49, one short of success.
    seed_for(1, 100, 59);
    cast_silence(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    EXPECT_EQ(out(me), "Your spell fails!\n\r");
    EXPECT_FALSE(IS_AFFECTED(tobin, AFF_SILENCE));

    // Round 0 mutes Tobin. Round 1 finds him mute already: no mouth text for anyone and no second
    // affect, but the act is still logged and Mira is still told so.
    for (int round = 0; round < 2; ++round) {
        // 60 + 20 - 30 is exactly 50, the lowest total that works. It is seeded in each round
        // because each cast uses up the draw.
        seed_for(1, 100, 60);
        testing::internal::CaptureStderr();
        cast_silence(20, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[OS] Mira cast mute spell on Tobin"),
                  std::string::npos);
        EXPECT_EQ(out(me),
                  std::string(round ? ""
                                    : "Suddenly Tobin's mouth moves but no sound emerges from "
                                      "their lips.\n\r") +
                      "Your actions against another PC have been logged...\n\r");
        EXPECT_TRUE(IS_AFFECTED(tobin, AFF_SILENCE));
        EXPECT_EQ(count_affects(tobin, SPELL_MUTE), 1);
        EXPECT_EQ(out(tobin), round ? "" : "Suddenly you can't seem to speak.\n\r");
    }
    EXPECT_EQ(find_affect(tobin, SPELL_MUTE)->duration, 1);

    // Two assassins may fight in an ordinary room, and their mute goes unlogged.
    world[0].room_flags &= ~ROOM_CRIMEOK;
    // Both need the flag, as it is the pair that may fight here now that the room's permission is
    // gone.
    SET_BIT(me->specials2.act, PLR_ASSASIN);
    SET_BIT(wren->specials2.act, PLR_ASSASIN);
    // 100 + 20 - 10 is 110, so the levels cannot make this cast fail.
    seed_for(1, 100, 100);
    testing::internal::CaptureStderr();
    cast_silence(20, me, "", SPELL_TYPE_SPELL, wren, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("[OS]"), std::string::npos);
    EXPECT_TRUE(IS_AFFECTED(wren, AFF_SILENCE));
}

TEST_F(Remort, WildRemortDrawsOneSpellForTheUser) {
    struct row {
        int draw, type;
    };
    // The draws sit at the edges of their bands: 19 gives mirror image while 20, tried below,
    // gives restoration, and 79 and 80 fall to different spells. Restoration is not in the table
    // because it leaves no affect to look for.
    const row rows[] = {{19, SPELL_MIRROR_IMAGE},
                        {59, SPELL_SUPER_SANCTUARY},
                        {79, SPELL_ENHANCE_DAMAGE},
                        {80, SPELL_SPELL_IMMUNITY}};
    for (const row &r : rows) {
        // Without this, the result of the row before would still be on the list and the check for
        // a single affect would fail.
        affect_remove_all(me);
        seed_for(1, 100, r.draw);
        cast_wild_remort(20, me, "", SPELL_TYPE_WAND, tobin, nullptr);
        EXPECT_TRUE(find_affect(me, r.type)) << r.draw;
        // The found affect is the only one on the list, so exactly one spell was drawn.
        EXPECT_EQ(me->affected->next, nullptr) << r.draw;
        EXPECT_FALSE(tobin->affected);
    }
    me->points.max_hit = 500;
    me->points.hit = 10;
    // The draw for restoration, seen through hit points: 10 + 300 = 310. With neither victim nor
    // object, the scroll works on its reader.
    seed_for(1, 100, 20);
    cast_wild_remort(20, me, "", SPELL_TYPE_SCROLL, nullptr, nullptr);
    EXPECT_EQ(me->points.hit, 310);
    // A scroll read at an object, and a plain cast, do nothing.
    obj_data *box = carried(me, "box", ITEM_OTHER);
    affect_remove_all(me);
    cast_wild_remort(20, me, "", SPELL_TYPE_SCROLL, nullptr, box);
    EXPECT_FALSE(me->affected);
    // A plain cast is logged as a wrong kind, unlike the scroll read at an object.
    testing::internal::CaptureStderr();
    cast_wild_remort(20, me, "", SPELL_TYPE_SPELL, me, nullptr);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("SYSERR: Serious screw up in wild remort!"),
        std::string::npos);
    EXPECT_FALSE(me->affected);
}

// The cast command has nothing to release for a plain cast of wild remort: it
// refuses before the words, the wait and the mana.
TEST_F(Remort, CastingWildRemortIsRefusedBeforeTheMana) {
    me->player.level = 20;
    do_cast(me, "'wild remort'", 0, 0);
    EXPECT_EQ(out(me), "That magic can only be released from a wand or a scroll.\n\r");
    EXPECT_EQ(me->points.mana, 500);
    EXPECT_EQ(me->desc->wait, 0);
    // Wren hears nothing, so the words of the spell were never spoken.
    EXPECT_EQ(out(wren), "");
    EXPECT_FALSE(me->affected);
}

// Every mote must be accounted for, and each leaves its own trace: 58 points off a mobile, a white
// mote line for Mira, or a pretty mote line for Tobin or Wren. Adding the traces up gives the
// number of motes in one cast.
TEST_F(Remort, MotesAtLevelThirtyFive) {
    me->player.level = 35;
    std::vector<char_data *> mobs;
    for (const char *n : {"orc", "rat", "imp"})
        mobs.push_back(beast(n, 3000));
    int fewest = 99, most = 0;
    for (unsigned s = 1; s <= 60; ++s) {
        // Put back before each cast, so the loss measured below belongs to this cast alone.
        for (char_data *m : mobs)
            m->points.hit = 3000;
        me->points.hit = 100;
        quiet();
        set_random_seed(s);
        cast_mystic(35, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
        int motes = 0;
        for (char_data *m : mobs) {
            const int lost = 3000 - m->points.hit;
            // Several motes may strike the same mobile, so the loss is some multiple of 58; any
            // other remainder means a mote of the wrong power.
            EXPECT_EQ(lost % 58, 0) << lost;
            motes += lost / 58;
        }
        const std::string mine = out(me);
        // White motes are counted by their text, so the count does not depend on how many points
        // were healed.
        for (size_t p = mine.find("You are touched by a white mote."); p != std::string::npos;
             p = mine.find("You are touched by a white mote.", p + 1))
            ++motes;
        motes += pretty(tobin) + pretty(wren);
        EXPECT_EQ(tobin->points.hit, 100); // pretty motes only
        fewest = MIN(fewest, motes);
        most = MAX(most, motes);
    }
    // At level 35 the number runs from 35 / 5 = 7 to 35 / 3 = 11, rounded down, and sixty seeds
    // reach both ends.
    EXPECT_EQ(fewest, 7);
    EXPECT_EQ(most, 11);

    // Level 4: one mote of power 6; the caster's own white mote heals it.
    me->player.level = 4;
    me->points.hit = 50;
    for (char_data *m : mobs)
        m->points.hit = 3000;
    // Runs until the single mote falls on Mira herself. Her hit points stay at 50 until then, so
    // one heal of 6 ends the loop at 56.
    for (unsigned s = 1; me->points.hit == 50; ++s) {
        set_random_seed(s);
        // The mobiles are not healed between these casts, so the total is taken afresh before each
        // one.
        int before = 0;
        for (char_data *m : mobs)
            before += m->points.hit;
        cast_mystic(4, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
        int after = 0;
        for (char_data *m : mobs)
            after += m->points.hit;
        // Damage and healing divided by 6 each give whole motes, so the four places together must
        // show exactly one.
        EXPECT_EQ((before - after) / 6 + (me->points.hit - 50) / 6 + pretty(tobin) + pretty(wren),
                  1);
    }
    EXPECT_EQ(me->points.hit, 56);
}

// A group member gets healing where an outsider gets pretty motes. The same casts also kill the
// orc, so the motes must go on correctly after someone they touch is gone.
TEST_F(Remort, MotesSpareTheGroupAndKillerBlowsEndWell) {
    me->player.level = 35;
    // The check needs both the following and the group bit, which is set on leader and follower
    // alike.
    add_follower(tobin, me);
    SET_AFFECT(tobin, AFF_GROUP);
    SET_AFFECT(me, AFF_GROUP);
    tobin->points.max_hit = 500;
    tobin->points.hit = 10;
    char_data *orc = beast("orc", 1); // dies of its first mote
    // Goes on until Tobin has been healed and the orc has died, whichever comes last. The limit of
    // 50 seeds at the bottom keeps a broken spell from looping forever.
    for (unsigned s = 1; tobin->points.hit == 10 || !orc->extracted; ++s) {
        set_random_seed(s);
        cast_mystic(35, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
        EXPECT_EQ(pretty(tobin), 0);
        ASSERT_LT(s, 50u);
    }
    EXPECT_GT(tobin->points.hit, 10);
}

// The orc's fire shield throws its black mote back, and the throw-back kills the caster:
// the cast ends there (it once never ended), and nobody is touched after the death.
TEST_F(Remort, MotesEndWithACasterKilledByAThrowBack) {
    me->player.level = 30; // mortal: the thrown-back blow reaches her
    // Mira goes in before Tobin, and the orc after both, because the newest arrival is walked
    // first. Wren stays behind and so takes none of the motes.
    for (char_data *c : {me, tobin}) {
        char_from_room(c);
        char_to_room(c, 1);
    }
    char_data *orc = place(new_mobile("orc", "an orc"), 1); // the walk: orc, Tobin, Mira
    orc->points.hit = orc->points.max_hit = 3000;
    SET_AFFECT(orc, AFF_FIRESHIELD);
    // The blade makes the orc's blows slashing, the kind of damage that Mira is made weak to
    // below.
    obj_data *blade = new_object("blade", ITEM_WEAPON);
    blade->obj_flags.value[3] = 3; // slashing
    equip_char(orc, blade, WIELD);
    me->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -20; // weak to it
    for (unsigned s = 1; s <= 5; ++s) { // seeds where the orc's mote comes before the last
        // Dying takes Mira out of the room, so she is brought back for the next seed.
        if (me->in_room != 1) {
            char_from_room(me);
            char_to_room(me, 1);
        }
        // A tenth of 50 is 5, which alone would leave her with 1 point. Her weakness to slashing
        // raises it enough to kill.
        me->points.hit = 6; // above the throw-back of a mote of 50, a tenth of it
        me->specials.position = POS_STANDING;
        // The counter goes up by one with each death, so comparing it afterwards shows that she
        // died exactly once in this cast.
        const uint32_t life = me->life;
        quiet();
        set_random_seed(s);
        cast_mystic(30, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
        ASSERT_EQ(me->life, life + 1) << "seed " << s;
        // Tobin stays in the room and lives, so his text keeps the order of events, and no mote
        // may be mentioned after the death line.
        const std::string seen = out(tobin);
        const size_t death = seen.find("Mira is dead!  R.I.P.");
        ASSERT_NE(death, std::string::npos) << seen;
        EXPECT_EQ(seen.find("mote", death), std::string::npos) << "seed " << s << ": " << seen;
        // Each mote takes 50 at level 30. The orc is not healed between seeds, but 3000 less any
        // number of whole motes still divides by 50.
        EXPECT_EQ(orc->points.hit % 50, 0);
        // Ends whatever fight the throw-back began, so the next seed starts at peace.
        for (char_data *k : {me, orc})
            if (k->specials.fighting) stop_fighting(k);
    }
}

// The named Tobin is ignored and the bands go to the caster. The modifier counts them, 2 to 10,
// and that is the store of charges a counterspell spends when it absorbs.
TEST_F(Remort, CounterspellBandsOnce) {
    cast_counterspell(31, me, "", SPELL_TYPE_SPELL, tobin, nullptr);
    const affected_type *af = find_affect(me, SPELL_COUNTERSPELL);
    ASSERT_TRUE(af);
    EXPECT_TRUE(af->modifier >= 2 && af->modifier <= 10);
    EXPECT_EQ(af->duration, 20);
    EXPECT_TRUE(IS_AFFECTED(me, AFF_COUNTERSPELL));
    EXPECT_EQ(out(me), std::to_string(af->modifier) +
                           " bands of chromium light enmesh themselves in a protective sphere "
                           "around you.\n\r");
    // Refused because bands are already there, even with no victim given.
    cast_counterspell(31, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(out(me), "There are bands of protection around you!\n\r");
    EXPECT_EQ(count_affects(me, SPELL_COUNTERSPELL), 1);
}

TEST_F(Remort, WrappersLogOtherKinds) {
    struct row {
        cast_proc wrapper;
        const char *log;
        int kind;
    };
    // Each kind listed is one its wrapper does not take. The log texts are matched as they stand,
    // some with spaces and some with underscores.
    const row rows[] = {
        {cast_mirror_image, "SYSERR: Serious screw up in mirror_image!", SPELL_TYPE_POTION},
        {cast_restoration, "SYSERR: Serious screw up in restoration!", SPELL_TYPE_WAND},
        {cast_enhance_offense, "SYSERR: Serious screw up in enhance_offense!", SPELL_TYPE_STAFF},
        {cast_enhance_regen, "SYSERR: Serious screw up in enhance_regen!", SPELL_TYPE_SCROLL},
        {cast_super_sanc, "SYSERR: Serious screw up in super_sanc!", SPELL_TYPE_SCROLL},
        {cast_enhance_damage, "SYSERR: Serious screw up in enhance damage!", SPELL_TYPE_POTION},
        {cast_silence, "SYSERR: Serious screw up in silence!", SPELL_TYPE_WAND},
        {cast_spell_imm, "SYSERR: Serious screw up in spell_immunity!", SPELL_TYPE_STAFF},
        {cast_wild_remort, "SYSERR: Serious screw up in wild remort!", SPELL_TYPE_POTION},
        {cast_mystic, "SYSERR: Serious screw up in mystic!", SPELL_TYPE_STAFF},
        {cast_counterspell, "SYSERR: Serious screw up in counterspell!", SPELL_TYPE_SCROLL},
    };
    for (const row &r : rows) {
        testing::internal::CaptureStderr();
        // Tobin is passed as victim so that a wrapper which acted anyway would leave its affect on
        // him or on Mira, where the checks after the loop would find it.
        r.wrapper(31, me, "", r.kind, tobin, nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(r.log), std::string::npos) << r.log;
    }
    EXPECT_FALSE(me->affected);
    EXPECT_FALSE(tobin->affected);
}

// The charm's duration is 432 divided by the victim's intelligence, so the duller the victim, the
// longer it serves.
TEST_F(Remort, TheStatueCharmsForFourHundredThirtyTwoByIntelligence) {
    char_data *statue = mobile("statue", "a stone statue");
    char_data *orc = mobile("orc", "an orc");
    orc->specials2.apply_saving_throw[0] = 20; // never saves
    orc->tmpabilities.intel = 12;
    char_data *lord = mobile("lord", "a lord");
    // The orc begins with another master and in the middle of a fight; the charm has to break both
    // before it can follow the statue.
    add_follower(orc, lord);
    set_fighting(orc, tobin);
    quiet();
    dalvi_charm(statue, orc);
    EXPECT_EQ(orc->master, statue);
    EXPECT_FALSE(orc->specials.fighting);
    EXPECT_TRUE(IS_AFFECTED(orc, AFF_CHARM));
    ASSERT_TRUE(find_affect(orc, SPELL_CHARM_PERSON));
    // 432 / 12 = 36.
    EXPECT_EQ(find_affect(orc, SPELL_CHARM_PERSON)->duration, 36);
    EXPECT_NE(out(orc).find("A strange feeling overcomes you. You feel more knowledgable."
                            "A stone statue tells you, 'Now you will help me!\n\r"),
              std::string::npos);
    EXPECT_NE(out(wren).find("An orc's eyes glaze over, 'Yes master' an orc says to the statue."),
              std::string::npos);

    char_data *dull = mobile("slug", "a slug");
    dull->specials2.apply_saving_throw[0] = 20;
    // Zero intelligence must not be used as a divisor; the full 432 is given instead.
    dull->tmpabilities.intel = 0;
    dalvi_charm(statue, dull);
    EXPECT_EQ(find_affect(dull, SPELL_CHARM_PERSON)->duration, 432);

    // A statue that follows its victim would close a loop.
    char_data *wolf = mobile("wolf", "a wolf");
    wolf->specials2.apply_saving_throw[0] = 20;
    // The statue now follows the wolf, so charming the wolf would make each the other's master.
    // The charm is refused and the wolf is left without one.
    add_follower(statue, wolf);
    out(statue);
    dalvi_charm(statue, wolf);
    EXPECT_EQ(out(statue), "Sorry, following in circles can not be allowed.\n\r");
    EXPECT_EQ(wolf->master, nullptr);
}

} // namespace

namespace {

// Only the main build casts super sanctuary and wild remort from a wand.
TEST_F(Remort, RemortWandsByBuild) {
    // casts tells whether that build accepts a wand for both spells; where it does not, the
    // wrapper logs the wrong kind instead.
    struct {
        int build;
        bool casts;
    } rows[] = {{1, true}, {2, false}, {3, false}};
    for (const auto &r : rows) {
        vrell_test::BuildScope scope(r.build);
        affect_remove_all(me);
        // A bit left over from the row before would look like a successful cast, or cause a
        // refusal, so it is cleared along with the affects.
        REMOVE_AFFECT(me, AFF_SUPER_SANC);
        testing::internal::CaptureStderr();
        cast_super_sanc(20, me, "", SPELL_TYPE_WAND, tobin, nullptr);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(IS_AFFECTED(me, AFF_SUPER_SANC), r.casts) << r.build;
        // Casting and logging shut each other out: exactly one of them must happen in each build.
        EXPECT_EQ(log.find("SYSERR: Serious screw up in super_sanc!") != std::string::npos,
                  !r.casts);
        // Takes super sanctuary off again, so anything on the list after the next cast came from
        // wild remort.
        affect_remove_all(me);
        // 19 draws mirror image, which leaves an affect that can be checked.
        seed_for(1, 100, 19);
        testing::internal::CaptureStderr();
        cast_wild_remort(20, me, "", SPELL_TYPE_WAND, tobin, nullptr);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(me->affected != nullptr, r.casts) << r.build;
        EXPECT_EQ(log.find("SYSERR: Serious screw up in wild remort!") != std::string::npos,
                  !r.casts);
        // Holds the text of both casts, so it is empty only when neither spoke to Mira.
        EXPECT_EQ(out(me).empty(), !r.casts);
        quiet();
    }
}

} // namespace

namespace {

// Below level 5 the main build always raises one mote; the third draws level / 5 to
// level / 3 at every level, so a level-2 caster raises none.
TEST_F(Remort, LowLevelMotesByBuild) {
    char_data *orc = beast("orc", 3000);
    // At level 2 both 2 / 5 and 2 / 3 round down to 0, so a build without a minimum has no mote to
    // raise.
    me->player.level = 2;
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        for (unsigned s = 1; s <= 20; ++s) {
            // Mira and the orc start each cast from known values, since a change in hit points is
            // how their motes are noticed.
            me->points.hit = 50;
            orc->points.hit = 3000;
            quiet();
            set_random_seed(s);
            cast_mystic(2, me, "", SPELL_TYPE_SPELL, nullptr, nullptr);
            // Each comparison adds 1 when true, so with a single mote the sum is 1 wherever it
            // fell.
            const int touched =
                (me->points.hit > 50) + (orc->points.hit < 3000) + pretty(tobin) + pretty(wren);
            EXPECT_EQ(touched, build == 3 ? 0 : 1) << build << " seed " << s;
            if (build == 3) {
                // With no motes the spell must also say nothing to its caster.
                EXPECT_EQ(out(me), "");
            }
        }
    }
}

} // namespace

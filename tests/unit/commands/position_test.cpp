// Standing, sitting, resting, sleeping, waking, meditation's end and following.
#include <gtest/gtest.h>

#include <string>

#include "commands/act.movement.h"
#include "magic/spells.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

using command = void (*)(char_data *, const char *, int, int);

// Tests run the command functions directly on players made by pc(), then check position, affect
// flags and the text read with out(). Reading also empties a character's pending text, so each
// out() covers what arrived since the last one. Text left unread turns up at the front of the next
// comparison.
class Positions : public vrell_test::WorldTest {
  protected:
    void SetUp() override { vrell_test::make_rooms(2, 1000); }

    // The zeroed table gives each player a slot for every skill, so a test can raise
    // SKILL_MEDITATE by index. Left at 0, resting from a seat brings no meditation.
    char_data *pc(const char *name, int room = 0) {
        char_data *ch = player(name, 5, room);
        ch->skills.assign(MAX_SKILLS, 0);
        return ch;
    }
};

TEST_F(Positions, EachCommandAnswersByPosition) {
    // Each row is one command given from one position: what Ann reads, what Bob reads in the same
    // room, and where Ann ends up. An empty string asserts silence, and a refusal has to equal
    // from. For instance do_sit from POS_FIGHTING scolds Ann, tells Bob nothing and leaves her
    // fighting.
    const struct {
        command cmd;
        int from;
        const char *self, *room;
        int to;
    } cases[] = {
        // act reaches no sleeper; the command table keeps sleeping players from these.
        {do_stand, POS_SLEEPING, "", "", POS_SLEEPING},
        {do_stand, POS_RESTING, "You stop resting, and stand up.\n\r",
         "Ann stops resting, and clambers on her feet.\n\r", POS_STANDING},
        {do_stand, POS_SITTING, "You stand up.\n\r", "Ann clambers to her feet.\n\r", POS_STANDING},
        {do_stand, POS_FIGHTING, "Do you not consider fighting as standing?\n\r", "", POS_FIGHTING},
        {do_stand, POS_STANDING, "You are already standing.\n\r", "", POS_STANDING},
        {do_sit, POS_SLEEPING, "", "", POS_SLEEPING},
        {do_sit, POS_RESTING, "You stop resting, and sit up.\n\r", "Ann stops resting.\n\r",
         POS_SITTING},
        {do_sit, POS_SITTING, "You'r sitting already.\n\r", "", POS_SITTING},
        {do_sit, POS_FIGHTING, "Sit down while fighting? are you MAD?\n\r", "", POS_FIGHTING},
        {do_sit, POS_STANDING, "You sit down.\n\r", "Ann sits down.\n\r", POS_SITTING},
        {do_rest, POS_SLEEPING, "", "", POS_SLEEPING},
        {do_rest, POS_RESTING, "You are already resting.\n\r", "", POS_RESTING},
        {do_rest, POS_SITTING, "You rest your tired bones.\n\r", "Ann rests.\n\r", POS_RESTING},
        {do_rest, POS_FIGHTING, "Rest while fighting?  Are you MAD?\n\r", "", POS_FIGHTING},
        {do_rest, POS_STANDING, "You sit down and rest your tired bones.\n\r",
         "Ann sits down and rests.\n\r", POS_RESTING},
        {do_sleep, POS_SLEEPING, "You are already sound asleep.\n\r", "", POS_SLEEPING},
        {do_sleep, POS_RESTING, "You go to sleep.\n\r", "Ann lies down and falls asleep.\n\r",
         POS_SLEEPING},
        {do_sleep, POS_SITTING, "You go to sleep.\n\r", "Ann lies down and falls asleep.\n\r",
         POS_SLEEPING},
        {do_sleep, POS_FIGHTING, "Sleep while fighting?  Are you MAD?\n\r", "", POS_FIGHTING},
        {do_sleep, POS_STANDING, "You go to sleep.\n\r", "Ann lies down and falls asleep.\n\r",
         POS_SLEEPING},
        {do_wake, POS_SLEEPING, "You wake, and stand up.\n\r", "Ann awakens.\n\r", POS_STANDING},
        {do_wake, POS_SITTING, "You are already awake...\n\r", "", POS_SITTING},
    };
    char_data *ann = pc("Ann");
    ann->player.sex = SEX_FEMALE;
    char_data *bob = pc("Bob");
    int n = 0;
    for (const auto &c : cases) {
        // Labels a failure with the zero-based row: 0 to 4 are do_stand, and 5 is do_sit from
        // sleep.
        SCOPED_TRACE(n++);
        // Setting the position by hand keeps the rows independent, so one can be added or moved
        // without regard to where the previous command left Ann.
        ann->specials.position = sbyte(c.from);
        c.cmd(ann, "", 0, 0);
        EXPECT_EQ(out(ann), c.self);
        EXPECT_EQ(out(bob), c.room);
        EXPECT_EQ(GET_POS(ann), c.to);
    }
}

TEST_F(Positions, RoomLinesHideFromThoseWhoCannotSee) {
    char_data *ann = pc("Ann");
    char_data *bob = pc("Bob");
    SET_AFFECT(ann, AFF_INVISIBLE);
    do_rest(ann, "", 0, 0);
    EXPECT_EQ(out(bob), "");
    do_sit(ann, "", 0, 0); // from resting: hidden
    EXPECT_EQ(out(bob), "");
    // Bob's text is not read after this call. The exact match below therefore also proves that
    // getting up from a seat stays hidden.
    do_stand(ann, "", 0, 0);
    do_sit(ann, "", 0, 0); // from standing: seen even when invisible
    EXPECT_EQ(out(bob), "Someone sits down.\n\r");
}

TEST_F(Positions, MeditationStartsOnlyFromSittingWithTheSkill) {
    char_data *ann = pc("Ann");
    ann->specials.position = POS_SITTING;
    do_rest(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "You rest your tired bones.\n\r");
    EXPECT_FALSE(IS_AFFECTED(ann, AFF_MEDITATE));

    // Same player and same position as before, so the skill alone accounts for the different
    // result.
    ann->skills[SKILL_MEDITATE] = 40;
    do_sit(ann, "", 0, 0);
    do_rest(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "You stop resting, and sit up.\n\rYou rest your tired bones.\n\r"
                        "You begin meditating.\n\r");
    EXPECT_TRUE(IS_AFFECTED(ann, AFF_MEDITATE));
    do_rest(ann, "", 0, 0); // rest ends nothing
    EXPECT_TRUE(IS_AFFECTED(ann, AFF_MEDITATE));

    // From standing, resting never meditates.
    do_stand(ann, "", 0, 0);
    // Drops the standing text, which other tests check.
    out(ann);
    do_rest(ann, "", 0, 0);
    // The flag was set before do_stand, so this needs two things: standing cleared it, and resting
    // from a standing position did not set it again, even with the skill at 40.
    EXPECT_FALSE(IS_AFFECTED(ann, AFF_MEDITATE));

    // A mobile has no skill table and always knows how.
    char_data *mob = place(new_mobile("hermit", "the hermit"), 0);
    mob->specials.position = POS_SITTING;
    do_rest(mob, "", 0, 0);
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_MEDITATE));
}

// Each command here ends meditation even when it refuses to change the position. The endings
// differ in punctuation: do_stand closes its line with a full stop, do_wake and do_sleep do not,
// and the exact strings hold that difference.
TEST_F(Positions, GettingUpOrLyingDownEndsMeditationAndFocus) {
    char_data *ann = pc("Ann");
    SET_AFFECT(ann, AFF_MEDITATE);
    do_stand(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "You are already standing.\n\rYou stop meditating.\n\r");

    SET_AFFECT(ann, AFF_MEDITATE);
    SET_AFFECT(ann, AFF_FOCUS);
    do_wake(ann, "", 0, 0);
    EXPECT_EQ(out(ann),
              "You are already awake...\n\rYou stop meditating\n\rYou stop focusing.\n\r");
    EXPECT_FALSE(IS_AFFECTED(ann, AFF_FOCUS));

    // The previous command cleared the flag, so it has to be set again for do_sleep to have
    // something to end.
    SET_AFFECT(ann, AFF_MEDITATE);
    do_sleep(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "You go to sleep.\n\rYou stop meditating\n\r");
}

// The second and third builds never meditate on resting and end meditation without a
// full stop.
TEST_F(Positions, MeditationByBuild) {
    struct {
        int build;
        bool rest_meditates;
        const char *stand;
    } cases[] = {{1, true, "You stand up.\n\rYou stop meditating.\n\rYou stop focusing.\n\r"},
                 {2, false, "You stand up.\n\rYou stop meditating\n\rYou stop focusing.\n\r"},
                 {3, false, "You stand up.\n\rYou stop meditating\n\rYou stop focusing.\n\r"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        // The scope object lives for one pass of the loop, so it is gone before the next build is
        // chosen.
        vrell_test::BuildScope build(c.build);
        // A new player for each build keeps flags, position and unread text from one pass out of
        // the next.
        char_data *ann = pc(c.build == 1 ? "Ann" : c.build == 2 ? "Bea" : "Cat");
        ann->skills[SKILL_MEDITATE] = 40;
        ann->specials.position = POS_SITTING;
        do_rest(ann, "", 0, 0);
        EXPECT_EQ(out(ann), std::string("You rest your tired bones.\n\r") +
                                (c.rest_meditates ? "You begin meditating.\n\r" : ""));
        EXPECT_EQ(GET_POS(ann), POS_RESTING);
        EXPECT_EQ(IS_AFFECTED(ann, AFF_MEDITATE), c.rest_meditates);

        // Sitting, meditating and focused are forced here because builds 2 and 3 did not get the
        // flag from resting. This way do_stand has both states to end in each build.
        ann->specials.position = POS_SITTING;
        SET_AFFECT(ann, AFF_MEDITATE);
        SET_AFFECT(ann, AFF_FOCUS);
        do_stand(ann, "", 0, 0);
        EXPECT_EQ(out(ann), c.stand);
        EXPECT_FALSE(IS_AFFECTED(ann, AFF_MEDITATE));
    }
}

TEST_F(Positions, WakingOthers) {
    char_data *ann = pc("Ann");
    char_data *bob = pc("Bob");
    // The sex supplies the "him" in the lines Ann reads when she tries to wake Bob.
    bob->player.sex = SEX_MALE;
    bob->specials.position = POS_SLEEPING;

    do_wake(ann, "nobody", 0, 0);
    EXPECT_EQ(out(ann), "You do not see that person here.\n\r");
    do_wake(ann, "ann", 0, 0);
    EXPECT_EQ(out(ann), "If you want to wake yourself up, just type 'wake'\n\r");

    // Magical sleep holds, and the waker's meditation still ends.
    SET_AFFECT(bob, AFF_SLEEP);
    SET_AFFECT(ann, AFF_MEDITATE);
    do_wake(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "You can not wake him up!\n\rYou stop meditating\n\r");
    EXPECT_EQ(GET_POS(bob), POS_SLEEPING);
    // AFF_SLEEP blocks waking from both sides: Ann could not rouse Bob, and he cannot rouse
    // himself.
    do_wake(bob, "", 0, 0);
    EXPECT_EQ(out(bob), "You can't wake up!\n\r");

    // Only the affect goes; Bob's position is still POS_SLEEPING. The next refusal therefore comes
    // from being asleep, not from magic.
    REMOVE_AFFECT(bob, AFF_SLEEP);
    do_wake(bob, "ann", 0, 0);
    EXPECT_EQ(out(bob), "You can't wake people up if you are asleep yourself!\n\r");
    do_wake(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "You wake him up.\n\r");
    EXPECT_EQ(out(bob), "You are awakened by Ann.\n\r");
    // Someone woken by another ends up standing, just as when waking alone.
    EXPECT_EQ(GET_POS(bob), POS_STANDING);
    do_wake(ann, "bob", 0, 0);
    EXPECT_EQ(out(ann), "Bob is already awake.\n\r");
}

TEST_F(Positions, Following) {
    char_data *ann = pc("Ann");
    char_data *bob = pc("Bob");
    char_data *cal = pc("Cal");

    // With no leader and no name given, Ann counts as following herself.
    do_follow(ann, "", 0, 0);
    EXPECT_EQ(out(ann), "You are already following yourself.\n\r");
    do_follow(ann, "zed", 0, 0);
    EXPECT_EQ(out(ann), "I see no person by that name here!\n\r");

    SET_AFFECT(ann, AFF_GROUP);
    do_follow(ann, "bob", 0, 0);
    EXPECT_EQ(ann->master, bob);
    EXPECT_FALSE(IS_AFFECTED(ann, AFF_GROUP)); // a new leader ends the old group
    EXPECT_EQ(out(ann), "You now follow Bob.\n\r");

    // Ann already follows Bob, so accepting this would close a circle. The refusal leaves Bob
    // without a master. His text opens with the notice of Ann's earlier do_follow, which had not
    // been read yet.
    do_follow(bob, "ann", 0, 0);
    EXPECT_EQ(out(bob),
              "Ann starts following you.\n\rSorry, but following in loops is not allowed.\n\r");
    EXPECT_EQ(bob->master, nullptr);

    do_follow(ann, "cal", 0, 0); // leaves Bob first
    EXPECT_EQ(ann->master, cal);
    // Both ends of the link must be undone: Ann's master moves to Cal, and Bob's follower list is
    // empty again.
    EXPECT_EQ(bob->followers, nullptr);
    EXPECT_EQ(out(ann), "You stop following Bob.\n\rYou now follow Cal.\n\r");

    // The word "self" takes the place of a name and leaves the current leader without choosing a
    // new one.
    do_follow(ann, "self", 0, 0);
    EXPECT_EQ(ann->master, nullptr);
    EXPECT_EQ(out(ann), "You stop following Cal.\n\r");
}

TEST_F(Positions, ACharmedFollowerCannotChangeLeader) {
    char_data *ann = pc("Ann");
    char_data *bob = pc("Bob");
    // Cal has to be present so that naming him is a valid request. Otherwise the refusal could
    // come from a failed lookup and not from the charm.
    pc("Cal");
    // Linking directly sets up the leader without going through the command under test; the text
    // this causes is dropped below.
    add_follower(ann, bob);
    SET_AFFECT(ann, AFF_CHARM);
    out(ann);
    // Another leader, leaving, and no argument at all get the same answer, so the charm is checked
    // ahead of what was typed.
    for (const char *who : {"cal", "self", ""}) {
        do_follow(ann, who, 0, 0);
        EXPECT_EQ(out(ann), "But you only feel like following Bob!\n\r") << who;
        EXPECT_EQ(ann->master, bob);
    }
}

} // namespace

// Titles, groups and reports.
#include <gtest/gtest.h>

#include <string>

#include "build_scope.h"
#include "commands/act.other.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Shared starting point for the command tests below: Lea leads, Fay follows her, and neither is
// grouped yet. Each test calls a command directly, then checks the text each character received
// through out() and the character's state. Reading text also consumes it, so a character's pending
// messages have to be drained before an exact comparison, or earlier lines would end up in it.
class Group : public WorldTest {
  protected:
    void SetUp() override {
        vrell_test::make_rooms(2, 8000);
        lead = player("Lea", 20);
        fol = player("Fay", 15);
        stats(lead, 50);
        stats(fol, 30);
        // Following alone does not make Fay a member, so each test has to do its own grouping.
        follow(fol, lead);
    }
    static void stats(char_data *c, int hp) {
        // The maximum is derived from the current value: 50 gives 50/60 for Lea and 30 gives 30/40
        // for Fay, the figures the list and the reports must print.
        c->points.hit = sh_int(hp), c->points.max_hit = sh_int(hp + 10);
        c->points.mana = 40, c->points.max_mana = 50;
        c->points.move = 70, c->points.max_move = 80;
        // The race shows up as "Cy" in the group list and as "Cyborg" in the default title.
        c->player.race = RACE_CYBORG;
    }
    // Following, with the joining texts read away from everybody.
    static void follow(char_data *f, char_data *l) {
        add_follower(f, l);
        flush();
    }
    // Walks the global character list, so mobiles and bystanders are emptied too, not just the two
    // fixture characters.
    static void flush() {
        for (char_data *c = character_list; c; c = c->next)
            out(c);
    }
    char_data *lead, *fol;
};

TEST_F(Group, LeaderGroupsFollowerAndTheListAndReport) {
    do_group(lead, "", 0, 0);
    EXPECT_EQ(out(lead), "But you are not the member of a group!\n\r");
    do_group(lead, "lea", 0, 0); // oneself, by the same rule
    EXPECT_EQ(out(lead), "You are now a member of Lea's group.\n\r");
    out(fol);
    do_group(lead, "fay", 0, 0);
    EXPECT_EQ(out(lead), "Fay is now a member of Lea's group.\n\r");
    EXPECT_EQ(out(fol), "You are now a member of Lea's group.\n\r");
    char_data *mob = place(new_mobile("wolf", "a grey wolf"), 0);
    follow(mob, lead);
    // Fay is already a member here. "all" must add the wolf without expelling her, whereas naming
    // her again would.
    do_group(lead, "all", 0, 0);
    flush();
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_GROUP));

    do_group(fol, "", 0, 0);
    // The head comes first, then the wolf ahead of Fay although it followed later. The wolf never
    // went through stats(), hence its zero points.
    EXPECT_EQ(out(fol), "Your group consists of:\n\r"
                        "     [ 50/ 60H  40/ 50M  70/ 80V] [20 Cy] Lea (Head of group)\n\r"
                        "     [  0/  0H   0/  0M   0/  0V] [10 --] a grey wolf\n\r"
                        "     [ 30/ 40H  40/ 50M  70/ 80V] [15 Cy] Fay\n\r");
    do_group(fol, "lea", 0, 0);
    EXPECT_EQ(out(fol), "You can not enroll group members without being head of a group.\n\r");

    do_report(fol, "", 0, 0);
    EXPECT_EQ(out(fol), "You report to the group.\n\r");
    EXPECT_EQ(out(lead), "Fay reports:   30/  40H    40/  50M    70/  80Mv\n\r");
    do_report(lead, "", 0, 0);
    EXPECT_EQ(out(fol), "Lea reports:   50/  60H    40/  50M    70/  80Mv\n\r");
    // Drops Lea's own acknowledgement of her report, which would otherwise precede the expulsion
    // text compared below.
    out(lead);

    // Naming a member again expels it; it keeps following.
    do_group(lead, "fay", 0, 0);
    EXPECT_EQ(out(fol), "You are no longer a member of Lea's group!\n\r");
    EXPECT_EQ(out(lead), "Fay has been kicked out of Lea's group!\n\r");
    EXPECT_FALSE(IS_AFFECTED(fol, AFF_GROUP));
    EXPECT_EQ(fol->master, lead);
    do_report(fol, "", 0, 0);
    EXPECT_EQ(out(fol), "But you are not a member of any group!\n\r");
}

TEST_F(Group, MortalsAndImmortalsStayApart) {
    // Both outrank Lea, who is level 20, yet 33 is refused and 35 accepted, so the two levels lie
    // on either side of a limit.
    char_data *imm33 = player("Ima", 33);
    char_data *imm35 = player("Ivo", 35);
    follow(imm33, lead);
    follow(imm35, lead);
    do_group(lead, "ima", 0, 0);
    EXPECT_EQ(out(lead), "Immortals can't be grouped...\n\r");
    EXPECT_EQ(out(imm33), "Lea just tried to group you.  Dream on!\n\r");
    do_group(lead, "ivo", 0, 0);
    EXPECT_EQ(out(lead), "Ivo is now a member of Lea's group.\n\r");
    EXPECT_TRUE(IS_AFFECTED(imm35, AFF_GROUP));

    // An immortal leader: group all takes immortals and mobiles, refuses mortals it sees.
    char_data *boss = player("Bos", 31);
    char_data *i32 = player("Iza", 32);
    char_data *m1 = player("Mo", 5);
    char_data *m2 = player("Mu", 6);
    char_data *pet = place(new_mobile("cat", "a cat"), 0);
    for (char_data *c : {i32, m1, m2, pet})
        follow(c, boss);
    m2->specials.invis_level = 32; // above the leader's level: unseen
    do_group(boss, "all", 0, 0);
    std::string s = out(boss);
    EXPECT_TRUE(IS_AFFECTED(i32, AFF_GROUP));
    EXPECT_TRUE(IS_AFFECTED(pet, AFF_GROUP));
    EXPECT_FALSE(IS_AFFECTED(m1, AFF_GROUP));
    size_t first = s.find("Group with immortals and mortals?  You wish!\n\r");
    ASSERT_NE(first, std::string::npos);
    // The refusal is 46 characters long, counting both spaces and the line ending, so the search
    // resumes just past the first one. A second hit would mean Mu had been refused visibly too.
    EXPECT_EQ(s.find("You wish", first + 46), std::string::npos) << s; // only the one it sees
    char_data *stranger = player("Sid", 20);
    flush();
    do_group(lead, "sid", 0, 0);
    EXPECT_EQ(out(lead), "Sid must follow you to enter your group.\n\r");
    (void)stranger;
}

TEST_F(Group, UngroupByNameAndDisband) {
    char_data *other = player("Ott", 12);
    follow(other, lead);
    do_group(lead, "all", 0, 0);
    for (char_data *c : {lead, fol, other})
        out(c);
    do_ungroup(fol, "", 0, 0);
    EXPECT_EQ(out(fol), "But you lead no group!\n\r");
    do_ungroup(lead, "zed", 0, 0);
    EXPECT_EQ(out(lead), "There is no such person!\n\r");
    // Unlike expulsion through do_group, removal here also ends the following, so both master and
    // the group mark are checked.
    do_ungroup(lead, "ott", 0, 0);
    EXPECT_NE(out(lead).find("You remove Ott from the group.\n\r"), std::string::npos);
    EXPECT_NE(out(fol).find("Lea removes Ott from the group!\n\r"), std::string::npos);
    EXPECT_EQ(other->master, nullptr);
    EXPECT_FALSE(IS_AFFECTED(other, AFF_GROUP));
    out(other);
    // Leaves Ott as a follower without the mark, to show that disbanding releases members only.
    follow(other, lead); // follows again, not grouped
    do_ungroup(lead, "", 0, 0);
    EXPECT_NE(out(fol).find("Lea has disbanded the group.\n\r"), std::string::npos);
    EXPECT_EQ(fol->master, nullptr);
    EXPECT_EQ(other->master, lead); // not a member: keeps following
    EXPECT_NE(out(lead).find("You have disbanded the group.\n\r"), std::string::npos);
    EXPECT_FALSE(IS_AFFECTED(lead, AFF_GROUP));
}

// Disbanding is the same in every build: the leader loses its group mark with the
// members and leads no group after.
TEST_F(Group, DisbandingByBuild) {
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        // Lives for one pass of the loop, so it is destroyed before the next build number is
        // applied.
        vrell_test::BuildScope build(b);
        do_group(lead, "all", 0, 0);
        ASSERT_TRUE(IS_AFFECTED(lead, AFF_GROUP));
        ASSERT_TRUE(IS_AFFECTED(fol, AFF_GROUP));
        flush();
        do_ungroup(lead, "", 0, 0);
        EXPECT_EQ(out(lead), "Fay stops following you.\n\rYou have disbanded the group.\n\r");
        EXPECT_FALSE(IS_AFFECTED(lead, AFF_GROUP));
        EXPECT_FALSE(IS_AFFECTED(fol, AFF_GROUP));
        EXPECT_EQ(fol->master, nullptr);
        do_ungroup(lead, "", 0, 0);
        EXPECT_EQ(out(lead), "But you lead no group!\n\r");
        // Disbanding cleared Fay's master. Without following again she would not be picked up by
        // "all" in the next pass.
        follow(fol, lead);
    }
}

TEST_F(Group, Titles) {
    do_title(lead, "the Bold", 0, 0);
    EXPECT_EQ(out(lead), "OK, you're now Lea the Bold.\n\r");
    EXPECT_EQ(lead->player.title, "the Bold");
    // Exactly 80 characters is still accepted; adding one more makes 81, which is refused.
    std::string eighty(80, 't');
    do_title(lead, eighty.c_str(), 0, 0);
    EXPECT_EQ(lead->player.title, eighty);
    out(lead);
    do_title(lead, (eighty + "u").c_str(), 0, 0);
    EXPECT_EQ(out(lead), "Sorry, titles can't be longer than 80 characters.\n\r");
    do_title(lead, "<b>", 0, 0);
    EXPECT_EQ(out(lead), "Titles can't contain the < or > characters.\n\r");
    // Neither refused title may have replaced the one set before.
    EXPECT_EQ(lead->player.title, eighty);
    // The default title is looked up by sex as well as level, so this selects the title_m entry
    // for level 20.
    lead->player.sex = SEX_MALE;
    // Blanks alone count as no title and bring back the default.
    do_title(lead, "   ", 0, 0);
    EXPECT_EQ(out(lead), "Ok, default title set.\n\r");
    EXPECT_EQ(lead->player.title, std::string("the Cyborg ") + titles[20].title_m);
    // Set last, because with this bit even a valid title such as "x" is turned down.
    SET_BIT(lead->specials2.act, PLR_NOTITLE);
    do_title(lead, "x", 0, 0);
    EXPECT_EQ(out(lead), "You can't title yourself -- you shouldn't have abused it!\n\r");
}

} // namespace

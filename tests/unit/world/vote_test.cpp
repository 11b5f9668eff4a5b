/*
 * Plays a poll from the issue file to the final tally, through the booth and the olv command, and
 * compares answers, memory and files. init_vote fills vote_data, vote_results and voting_toggle
 * from the files, votebooth adds a vote to list and file, and olv edits, opens, saves or clears
 * the poll. A test therefore puts its files in place first, then boots, then gives commands.
 * Output gathers on a character until take fetches and empties it, so old answers must be taken
 * before an exact comparison.
 */
#include <gtest/gtest.h>

#include "community_fixture.h"
#include "failing_write.h"
#include "core/modify.h"
#include "world/constants.h"

using namespace community_fixture;

namespace {

// The command number the booth answers to; with another number votebooth returns 0 and leaves the
// command alone.
constexpr int VOTE = 316;

class Votes : public CommunityWorld {
  protected:
    char_data *admin = nullptr;
    void SetUp() override {
        CommunityWorld::SetUp();
        admin = player_at("Admin", 34);
    }
    // Can be called again within a test to stand for a restart. The capture only keeps the
    // start-up messages out of the test's output.
    void boot_votes() {
        testing::internal::CaptureStderr();
        init_vote();
        testing::internal::GetCapturedStderr();
    }
    // A poll of three choices from level 5, open.
    void open_poll() {
        // The first line gives the number of choices and the lowest level. The newline just before
        // the "~" belongs to the file's layout, not to the text.
        put_file("misc/vote_issue", "#3 5\nShall the gate stay open?\n\r\n~\n");
        boot_votes();
        olv(admin, "vote on", 0, 0);
        // Drops the answer to "vote on", so that a test's first comparison starts with nothing
        // waiting.
        take(admin);
    }
};

TEST_F(Votes, IssueFileReadAndWrittenByTheLayout) {
    const std::string file = "#3 5\nShall the gate\n\rstay open?\n\r\n~\n";
    vote_dat v;
    ASSERT_TRUE(vote_issue_read(file, v));
    EXPECT_EQ(v.descript, "Shall the gate\n\rstay open?\n\r");
    EXPECT_EQ(v.max_choice, 3);
    EXPECT_EQ(v.min_level, 5);
    EXPECT_EQ(vote_issue_bytes(v), file);

    // A "~" that would end the text early cannot; one inside a line stays.
    v.descript = "a~b\n\rends in ~ \n\rlast~";
    // A "~" counts as ending the text when it closes a line, even with a space behind it, so the
    // second and third become "-". The text has no final newline and gets none from the round
    // trip.
    vote_dat back;
    ASSERT_TRUE(vote_issue_read(vote_issue_bytes(v), back));
    EXPECT_EQ(back.descript, "a~b\n\rends in - \n\rlast-");

    // The three faults are a text without its "~", a first line without "#", and an empty file.
    for (const char *bad : {"#3 5\nno end\n", "3 5\ntext\n~\n", ""})
        EXPECT_FALSE(vote_issue_read(bad, v)) << bad;
}

TEST_F(Votes, WithoutFilesTheDefaultIssueAndOnlyValidFilesAreRead) {
    boot_votes();
    EXPECT_EQ(vote_data.descript, "There are no current voting issues at this time.\n\r");
    EXPECT_EQ(vote_data.max_choice, 0);
    EXPECT_EQ(voting_toggle, 1);
    // The default issue has no choices, so the poll cannot be opened.
    olv(admin, "vote on", 0, 0);
    EXPECT_EQ(take(admin), "Voting system not properly initialized, cannot start.");
    EXPECT_EQ(voting_toggle, 1); // as it was: no marker file at start

    put_file("misc/vote_issue", "#3 5\nno end\n");
    // Lines are read up to the first bad one. The two good votes stay and are written to a new
    // results file, while the damaged original is kept whole under the .bad name.
    put_file("misc/vote_results", "#101 2\n#102 1\ngarbage\n");
    put_file(".NOVOTE", "");
    boot_votes();
    EXPECT_EQ(voting_toggle, 0);
    EXPECT_EQ(file_bytes("misc/vote_issue.bad"), "#3 5\nno end\n");
    EXPECT_EQ(vote_data.max_choice, 0);
    EXPECT_EQ(file_bytes("misc/vote_results.bad"), "#101 2\n#102 1\ngarbage\n");
    ASSERT_EQ(vote_results.size(), 2u);
    // Memory holds the newest vote first and the file the oldest first, so 102, the last good
    // line, leads the list.
    EXPECT_EQ(vote_results[0].idnum, 102); // newest first
    EXPECT_EQ(file_bytes("misc/vote_results"), "#101 2\n#102 1\n");

    // A second damaged file of the same name gets the next number.
    put_file("misc/vote_issue", "#4 2\nstill no end\n");
    boot_votes();
    EXPECT_EQ(file_bytes("misc/vote_issue.bad"), "#3 5\nno end\n");
    EXPECT_EQ(file_bytes("misc/vote_issue.bad.1"), "#4 2\nstill no end\n");
}

TEST_F(Votes, BoothAnswersAndOneVoteEachAlsoAfterARestart) {
    open_poll();
    char_data *low = player_at("Low", 4);
    char_data *voter = player_at("Voter", 10);
    EXPECT_EQ(votebooth(voter, 19, ""), 0);
    // Below the poll's level of 5 a player gets one answer when asking and another when voting.
    // Both return 1, as the command has been dealt with.
    EXPECT_EQ(votebooth(low, VOTE, ""), 1);
    EXPECT_EQ(take(low), "There are no issues for you to vote on at this time.\n\r");
    EXPECT_EQ(votebooth(low, VOTE, "1"), 1);
    EXPECT_EQ(take(low), "Voting booths are currently offline.\n\r");
    EXPECT_EQ(votebooth(voter, VOTE, ""), 1);
    EXPECT_EQ(take(voter), "Shall the gate stay open?\n\r\n\r");
    struct Case {
        const char *arg, *answer;
    };
    // The rows run in order on one voter: the four bad choices must not use up the vote, "2" does,
    // and "3" then comes too late. "x" is treated like 0, while -1 is a number and gets the range
    // answer.
    for (const Case &c : {Case{"0", "That is not a valid vote option!\n\r"},
                          Case{"x", "That is not a valid vote option!\n\r"},
                          Case{"4", "You may only choose choices 1 through 3.\n\r"},
                          Case{"-1", "You may only choose choices 1 through 3.\n\r"},
                          Case{"2", "Your vote has been recorded!\n\r"},
                          Case{"3", "You have already voted! Take a hike!\n\r"}}) {
        EXPECT_EQ(votebooth(voter, VOTE, c.arg), 1);
        EXPECT_EQ(take(voter), c.answer) << c.arg;
    }
    EXPECT_EQ(file_bytes("misc/vote_results"), sformat("#%d 2\n", sh_int(voter->specials2.idnum)));
    // The results file is read back at start.
    vote_results.clear();
    // The list was emptied first, so the refusal that follows can only come from the file.
    boot_votes();
    EXPECT_EQ(votebooth(voter, VOTE, "1"), 1);
    EXPECT_EQ(take(voter), "You have already voted! Take a hike!\n\r");
    // Ids are compared in the 16 bits in which they are stored.
    char_data *twin = player_at("Twin", 10);
    // Adding 65536 leaves the lower 16 bits as they are: ids 7 and 65543 would both be stored as
    // 7. The twin is thus taken for the voter.
    twin->specials2.idnum = voter->specials2.idnum + 65536;
    EXPECT_EQ(votebooth(twin, VOTE, "1"), 1);
    EXPECT_EQ(take(twin), "You have already voted! Take a hike!\n\r");

    char_data *mob = player_at("Mob", 10);
    // The flag alone makes this character a mobile; its level of 10 would be enough to vote.
    mob->specials2.act = MOB_ISNPC;
    EXPECT_EQ(votebooth(mob, VOTE, "1"), 1);
    EXPECT_EQ(take(mob), "Mobs don't get any say here...you're only here to die! Scram!\n\r");
}

TEST_F(Votes, TallyAndClosingKeepFileAndMemoryInStep) {
    open_poll();
    char_data *a = player_at("Ann", 10);
    char_data *b = player_at("Ben", 10);
    votebooth(a, VOTE, "2");
    votebooth(b, VOTE, "2");
    // Choice 7 of 3 must be passed over by the tally, so the counts still add up to 2.
    vote_results.insert(vote_results.begin(), vote_res{999, 7}); // outside the choices
    const std::string tally = "Voting Issue:\n\rShall the gate stay open?\n\r\n\r"
                              "Final voting results:\n\rvote choice 1 -- 0 votes.\n\r"
                              "vote choice 2 -- 2 votes.\n\rvote choice 3 -- 0 votes.\n\r";
    EXPECT_EQ(tally_info(), tally);
    // Shows the tally without clearing it; the votes are still there for the clear that follows.
    do_tally(admin, "", 0, 0);
    EXPECT_EQ(take(admin), tally);

    // "olv c" is clear, which comes before choices.
    olv(admin, "c 3", 0, 0);
    EXPECT_EQ(take(admin), tally + "Voting data has been cleared, results saved.\n\r");
    EXPECT_EQ(file_bytes("text/vote-final"), tally);
    EXPECT_TRUE(vote_results.empty());
    EXPECT_FALSE(std::filesystem::exists("misc/vote_results"));
    EXPECT_EQ(voting_toggle, 0);
    EXPECT_TRUE(std::filesystem::exists(".NOVOTE"));
    EXPECT_EQ(tally_info(), "No current issue/or choices\n\r");

    // A new poll: the issue through the editor, then saved; old votes do not come back.
    olv(admin, "choices 2", 0, 0);
    EXPECT_EQ(take(admin), "Number of choices initialized.\n\r");
    olv(admin, "issue", 0, 0);
    EXPECT_EQ(take(admin), "");
    // "issue" has put the admin into the text editor, so these lines go to the editor and not to
    // olv. The "@" ends the text, which is stored with a line end added.
    string_add(admin->desc, "Bread or ale?");
    string_add(admin->desc, "@");
    olv(admin, "minlevel 37", 0, 0);
    EXPECT_EQ(take(admin), "Invalid minimum level for voting!\n\r");
    olv(admin, "minlevel 1", 0, 0);
    olv(admin, "display", 0, 0);
    EXPECT_EQ(take(admin), "Minimum level initialized.\n\r\n\rVoting issue:\n\rBread or ale?\n\r"
                           "Minimum level: 1\n\rNumber of choices: 2\n\r");
    // Put straight into memory, so that the save has a vote to tally before it clears the list.
    vote_results.push_back(vote_res{5, 1});
    olv(admin, "save", 0, 0);
    const std::string second = "Voting Issue:\n\rBread or ale?\n\r\n\rFinal voting results:\n\r"
                               "vote choice 1 -- 1 votes.\n\rvote choice 2 -- 0 votes.\n\r";
    EXPECT_EQ(take(admin), second + "Voting data save is complete.\n\r");
    // Final results are added to the end of the file, so the first poll's tally stays in front of
    // the second's.
    EXPECT_EQ(file_bytes("text/vote-final"), tally + second);
    EXPECT_EQ(file_bytes("misc/vote_issue"), "#2 1\nBread or ale?\n\r\n~\n");
    EXPECT_TRUE(vote_results.empty());
    EXPECT_FALSE(std::filesystem::exists("misc/vote_results"));
    olv(admin, "v on", 0, 0);
    EXPECT_EQ(take(admin), "Voting system ENABLED.\n\r");
    EXPECT_FALSE(std::filesystem::exists(".NOVOTE"));
    olv(admin, "status", 0, 0);
    EXPECT_EQ(take(admin), "Voting booths are currently turned on.\n\r");
    olv(admin, "read", 0, 0);
    EXPECT_EQ(vote_data.descript, "Bread or ale?\n\r");
    olv(admin, "frobnicate", 0, 0);
    EXPECT_EQ(take(admin), "Unknown olv command.\n\r");
}

// Saving over an open poll closes it first: the votes cast are tallied, and when the
// tally cannot be written nothing is cleared and the old issue stays on file.
TEST_F(Votes, SavingAnOpenPollTalliesItFirst) {
    open_poll();
    char_data *voter = player_at("Voter", 10);
    votebooth(voter, VOTE, "3");
    take(voter);
    const std::string tally = "Voting Issue:\n\rShall the gate stay open?\n\r\n\r"
                              "Final voting results:\n\rvote choice 1 -- 0 votes.\n\r"
                              "vote choice 2 -- 0 votes.\n\rvote choice 3 -- 1 votes.\n\r";

    {
        // A folder under that name makes the tally file impossible to write. It is there only for
        // this block, and the save after it succeeds.
        vrell_test::folder_in_place no_file("text/vote-final");
        olv(admin, "save", 0, 0);
        EXPECT_EQ(take(admin), tally + "The votes cast could not be tallied; they are kept.\n\r");
        ASSERT_EQ(vote_results.size(), 1u);
        EXPECT_FALSE(file_bytes("misc/vote_results").empty());
        EXPECT_EQ(file_bytes("misc/vote_issue"), "#3 5\nShall the gate stay open?\n\r\n~\n");
        EXPECT_EQ(voting_toggle, 1);
        // The vote that was kept also still bars its owner from voting again.
        votebooth(voter, VOTE, "1");
        EXPECT_EQ(take(voter), "You have already voted! Take a hike!\n\r");
    }
    olv(admin, "save", 0, 0);
    EXPECT_EQ(take(admin), tally + "Voting data save is complete.\n\r");
    // One tally only: the failed attempt has left nothing in the file.
    EXPECT_EQ(file_bytes("text/vote-final"), tally);
    EXPECT_TRUE(vote_results.empty());
    EXPECT_FALSE(std::filesystem::exists("misc/vote_results"));
    EXPECT_EQ(voting_toggle, 0); // closed, as every tally closes a poll
}

TEST_F(Votes, OneOlvUserAtATime) {
    boot_votes();
    char_data *other = player_at("Other", 35);
    // The first to use olv becomes its user; nobody has to ask for it with init.
    olv(admin, "status", 0, 0);
    take(admin);
    olv(other, "status", 0, 0);
    EXPECT_EQ(take(other), "Current olv user: Admin\n\r"
                           "Type olv init to force yourself to be the olv user.\n\r");
    olv(other, "init", 0, 0);
    EXPECT_EQ(take(other), "You initialize yourself to do vote modification.\n\r");
    olv(admin, "status", 0, 0);
    EXPECT_NE(take(admin).find("Current olv user: Other"), std::string::npos);
    // The holder left the game: the next user takes the right.
    other->specials2.idnum = -5;
    olv(admin, "status", 0, 0);
    EXPECT_EQ(take(admin), "You initialize yourself to do vote modification.\n\r"
                           "Voting booths are currently turned on.\n\r");
    olv(admin, "", 0, 0);
    // Searching backwards from position 0 can only match at the start, so this checks how the help
    // text begins.
    EXPECT_EQ(take(admin).rfind("olv command syntax: \n\r---", 0), 0u);
}

} // namespace

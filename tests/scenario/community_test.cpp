// Players leave word for each other on the real server: a board message read by
// another player after a restart, a letter announced at login and handed over at
// the post office, and a clan founded, joined and shown in the who list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/filefmt.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// Every test starts a real Server on the lib directory of its own DataDir, then plays it through
// Clients that send a line and wait for the reply. Results are checked twice over: in what players
// read, and in files under data.lib() such as the saved board and the mail file. Replies have to
// be expected in the order they arrive, because a match moves the reading point past it. ASSERT
// guards the steps that later ones stand on, such as a login or a walk, while EXPECT notes a wrong
// reply and lets the test go on.
TEST(CommunityScenario, BoardMessageAndVoteSurviveARestart) {
    DataDir data;
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server starts.
        std::ofstream(data.lib() + "/misc/vote_issue") << "#2 0\nMore lamps in the square?\n~\n";
        Server server(data.lib());
        ASSERT_TRUE(server.start()) << server.log();
        Client a;
        ASSERT_TRUE(create_and_enter(a, server.port(), "Scribe"));
        ASSERT_TRUE(a.expect("The Newbie Hall"));
        ASSERT_TRUE(to_town_hall(a));
        // The sample board holds its welcome note.
        EXPECT_TRUE(answers(a, "look board", "There are 1 messages on the board.\n\r1  : "));
        // A headline made only of blanks counts as none, so the editor is not opened.
        EXPECT_TRUE(answers(a, "write   ", "We must have a headline!\n\r"));
        EXPECT_TRUE(answers(a, "write Lost cat", "Write your message.  Terminate with a @.\n\r"));
        ASSERT_TRUE(a.send_line("Grey, answers to Mop."));
        ASSERT_TRUE(a.send_line("@"));
        // The welcome note is number 1, so the new message becomes 2 and the "read 3" below asks
        // for one past the end.
        EXPECT_TRUE(answers(a, "look board", "2  : "));
        EXPECT_TRUE(a.expect(" (Scribe)     :: Lost cat\n\r"));
        EXPECT_TRUE(answers(a, "read 3", "That message exists only in your imagination..\n\r"));
        EXPECT_TRUE(answers(a, "vote", "More lamps in the square?\n\r"));
        EXPECT_TRUE(answers(a, "vote 3", "You may only choose choices 1 through 2.\n\r"));
        EXPECT_TRUE(answers(a, "vote 1", "Your vote has been recorded!\n\r"));
        // The first server has to end here, with status 0, before a second one starts on the same
        // directory.
        EXPECT_EQ(server.stop(), 0);
    }
    ASSERT_TRUE(fs::exists(data.lib() + "/boards/Board.mort"));
    Server again(data.lib());
    ASSERT_TRUE(again.start()) << again.log();
    Client b;
    ASSERT_TRUE(create_and_enter(b, again.port(), "Reader"));
    ASSERT_TRUE(b.expect("The Newbie Hall"));
    ASSERT_TRUE(to_town_hall(b));
    // The message keeps number 2 across the restart, which shows the board was loaded with its
    // order intact.
    EXPECT_TRUE(answers(b, "read 2", "Message 2 : "));
    // The body ends after the typed line: the "@" that closed the editor is not stored with it.
    EXPECT_TRUE(b.expect(":: Lost cat\n\r\n\rGrey, answers to Mop.\n\r"));
    EXPECT_TRUE(
        answers(b, "remove 2", "You are not holy enough to remove other people's messages.\n\r"));
    // Reader has not voted yet, so the vote still takes new voters after the restart.
    EXPECT_TRUE(answers(b, "vote 2", "Your vote has been recorded!\n\r"));
    Client a;
    ASSERT_TRUE(log_in_and_enter(a, again.port(), "Scribe"));
    ASSERT_TRUE(a.expect("The Newbie Hall")) << a.unread();
    ASSERT_TRUE(to_town_hall(a));
    // Scribe picked 1 before the restart and now tries 2, so the refusal rests on who votes and
    // not on the choice.
    EXPECT_TRUE(answers(a, "vote 2", "You have already voted! Take a hike!\n\r"));
}

// Bobby is created and leaves first, so the letter is written to a player who exists but is away.
// Alice sends one letter and loses a second halfway, then Bobby logs in and collects. The mail
// file is read in between to show that exactly the finished letter is waiting.
TEST(CommunityScenario, LetterAnnouncedAtLoginAndReceivedAtThePostOffice) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_and_leave(server.port(), "Bobby"));
    Client a;
    ASSERT_TRUE(create_and_enter(a, server.port(), "Alice"));
    ASSERT_TRUE(a.expect("The Newbie Hall"));
    EXPECT_TRUE(answers(a, "mail bobby", "Sorry, but you can't do that here!\n\r"));
    ASSERT_TRUE(to_town_hall(a));
    ASSERT_TRUE(answers(a, "north", "The Post Office"));
    EXPECT_TRUE(answers(a, "mail ../etc", "Nobody plays here by that name, sorry!"));
    // The odd capitals are deliberate: the name still finds Bobby and the file bobby.mail, while
    // the letter's "To:" line keeps it as typed.
    EXPECT_TRUE(answers(a, "mail bOBBY", "Write your message and type @ when done."));
    ASSERT_TRUE(a.send_line("Meet me at the fountain."));
    EXPECT_TRUE(answers(a, "@", "Message sent!\n\r"));
    // The letter waits for Bobby alone; the sender's own mail stays empty.
    EXPECT_TRUE(answers(a, "check", "Sorry, you have no mail waiting.\n\r"));
    // A second letter is cut short: another connection takes the body mid-letter.
    EXPECT_TRUE(answers(a, "mail bobby", "Write your message and type @ when done."));
    ASSERT_TRUE(a.send_line("This one never arrives."));
    Client a2;
    ASSERT_TRUE(a2.connect(server.port()) && a2.expect("By what name do you wish to be known? "));
    // Alice's first connection is still in the letter editor when this second login gives the same
    // name and password.
    ASSERT_TRUE(a2.send_line("Alice") && a2.expect("Password: ") && a2.send_line("secret1"));
    ASSERT_TRUE(a2.expect("You take over your own body, already in use!\n\r")) << a2.unread();
    EXPECT_TRUE(a.wait_closed());
    a2.drain();
    EXPECT_TRUE(answers(a2, "check", "Sorry, you have no mail waiting.\n\r"));
    std::string waiting;
    ASSERT_TRUE(read_whole_file(data.lib() + "/plrobjs/a-b/bobby.mail", waiting));
    // Both halves matter: the sent letter must have survived, and the line typed before the
    // takeover must not have been added to it.
    EXPECT_NE(waiting.find("Meet me at the fountain."), std::string::npos);
    EXPECT_EQ(waiting.find("never arrives"), std::string::npos);

    Client b;
    ASSERT_TRUE(log_in_and_enter(b, server.port(), "Bobby"));
    ASSERT_TRUE(b.expect("The Newbie Hall"));
    ASSERT_TRUE(b.expect("You have mail waiting.\n\r")) << b.unread();
    ASSERT_TRUE(to_town_hall(b));
    ASSERT_TRUE(answers(b, "north", "The Post Office"));
    EXPECT_TRUE(answers(b, "check", "You have mail waiting!\n\r"));
    EXPECT_TRUE(answers(b, "receive", "The postmaster hands you a piece of mail.\n\r"));
    // Alice's body never left the Post Office, so her new connection sees what happens in the
    // room.
    EXPECT_TRUE(a2.expect("The postmaster hands Bobby a piece of mail.")) << a2.unread();
    EXPECT_TRUE(answers(b, "receive", "Sorry, you have no mail waiting.\n\r"));
    EXPECT_TRUE(answers(b, "read mail", "From: Alice\n"));
    EXPECT_TRUE(b.expect("To: bOBBY\n"));
    EXPECT_TRUE(b.expect("Meet me at the fountain.\n\r"));
    // Receiving the last letter removes the file itself, so nothing is left to be announced at the
    // next login.
    EXPECT_FALSE(fs::exists(data.lib() + "/plrobjs/a-b/bobby.mail"));
}

// Three logged-in characters play the parts: one founds the clan, one leads it, one joins. Joining
// takes two steps in a fixed order, the request first and the leader's consent second, and each
// step is checked on both screens.
TEST(CommunityScenario, ClanFoundedJoinedAndShownInWho) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_clan_three(server.port(), data.lib()));
    Client imm, lead, join;
    ASSERT_TRUE(log_in_clan_three(server.port(), imm, lead, join));

    EXPECT_TRUE(answers(imm, "addclan Leader Wolves", "Leader is now leader of clan wolves\n"));
    EXPECT_TRUE(lead.expect("You are now the leader of clan wolves\n"));
    // The leader cannot make anyone pay who did not ask.
    EXPECT_TRUE(answers(lead, "accept Joiner", "That person has not asked to join your clan.\n\r"));
    // One command serves both sides: from an outsider naming the leader it is a request, from the
    // leader naming the asker it is the consent.
    EXPECT_TRUE(answers(join, "accept Leader", "You ask to join the wolves clan.\n\r"));
    EXPECT_TRUE(lead.expect("Joiner asks to join your clan.\n\r"));
    EXPECT_TRUE(answers(lead, "accept Joiner", "You have initiated Joiner into your clan.\n\r"));
    EXPECT_TRUE(join.expect("You have now joined the wolves clan.\n\r"));
    EXPECT_TRUE(answers(join, "roster wolves", "LEADER: Leader\n"));
    EXPECT_TRUE(join.expect("Joiner"));
    EXPECT_TRUE(answers(join, "who", "Leader"));
    // This is matched after the name "Leader", so the tag has to follow it in the list. It shows
    // the capital as typed, though the messages above write "wolves".
    EXPECT_TRUE(join.expect(" <Wolves>"));
    EXPECT_TRUE(answers(imm, "who", "Joiner"));
    EXPECT_TRUE(imm.expect(" <Wolves>"));

    // At the lockers, a member stores what it carries.
    EXPECT_TRUE(answers(join, "browse", "Sorry, but you can't do that here!\n\r"));
    // The same "browse" that was just refused works once Joiner has walked to the Clan Hall, so
    // the refusal came from the place.
    EXPECT_TRUE(answers(join, "up", "The Town Hall"));
    EXPECT_TRUE(answers(join, "east", "The Clan Hall"));
    EXPECT_TRUE(answers(join, "browse", "Your locker contains:\n\r Nothing.\n\r"));
    EXPECT_TRUE(answers(join, "deposit nothing", "You don't have that!\n\r"));
    // Founding a clan for someone else does not make the founder a member of it.
    EXPECT_TRUE(answers(imm, "separate", "You don't have a clan!\n\r"));
}

} // namespace

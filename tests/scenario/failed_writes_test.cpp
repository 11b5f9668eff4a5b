// What reaches the disk on the real server: a board note once its editor ends (whatever
// happens next), no headline of a note abandoned mid-text, a log search whose result
// cannot be written, and a player file carried from one program to another and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "failing_write.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// A player made and taken up to the Town Hall, where the mortals' board hangs.
::testing::AssertionResult at_the_board(Client &c, int port, const std::string &name, bool fresh) {
    bool in = fresh ? create_and_enter(c, port, name) : log_in_and_enter(c, port, name);
    if (!in || !c.expect("The Newbie Hall"))
        return ::testing::AssertionFailure() << name << " did not enter: " << c.unread();
    return to_town_hall(c);
}

enum class After { writer_hangs_up, server_stops };

// The note is finished and read back (no look at the board, which would save it anyway);
// then the writer hangs up, or the server is stopped at once. The note is on file.
TEST(FailedWritesScenario, BoardNoteIsOnFileOnceItsEditorEnds) {
    ShortPasses fast;
    for (After after : {After::writer_hangs_up, After::server_stops}) {
        SCOPED_TRACE(after == After::writer_hangs_up ? "writer hangs up" : "server stops");
        DataDir data;
        {
            Server server(data.lib());
            ASSERT_TRUE(server.start()) << server.log();
            Client a;
            ASSERT_TRUE(at_the_board(a, server.port(), "Scribe", true));
            EXPECT_TRUE(
                answers(a, "write Lost cat", "Write your message.  Terminate with a @.\n\r"));
            ASSERT_TRUE(a.send_line("Grey, answers to Mop."));
            ASSERT_TRUE(a.send_line("@"));
            // The sample board holds its welcome note first.
            EXPECT_TRUE(answers(a, "read 2", "Grey, answers to Mop.\n\r"));
            if (after == After::writer_hangs_up) {
                a.close();
                ASSERT_TRUE(server.wait_log("Closing link to: Scribe.")) << server.log();
            }
            server.stop(); // SIGHUP: the server ends at once, saving nothing more
        }
        ASSERT_TRUE(fs::exists(data.lib() + "/boards/Board.mort"));
        Server again(data.lib());
        ASSERT_TRUE(again.start()) << again.log();
        Client b;
        ASSERT_TRUE(at_the_board(b, again.port(), "Reader", true));
        EXPECT_TRUE(answers(b, "read 2", ":: Lost cat\n\r\n\rGrey, answers to Mop.\n\r"));
    }
}

// Someone looks at the board while the writer is mid-text (every look saves the board):
// the unfinished note is listed but not written. The writer hangs up, or the server
// stops: no headline stays, in the game or on file.
TEST(FailedWritesScenario, NoteAbandonedMidTextLeavesNoHeadline) {
    ShortPasses fast;
    for (After after : {After::writer_hangs_up, After::server_stops}) {
        SCOPED_TRACE(after == After::writer_hangs_up ? "writer hangs up" : "server stops");
        DataDir data;
        {
            Server server(data.lib());
            ASSERT_TRUE(server.start()) << server.log();
            Client a, b;
            ASSERT_TRUE(at_the_board(a, server.port(), "Scribe", true));
            ASSERT_TRUE(at_the_board(b, server.port(), "Reader", true));
            EXPECT_TRUE(
                answers(a, "write Half done", "Write your message.  Terminate with a @.\n\r"));
            ASSERT_TRUE(a.send_line("The first line only."));
            EXPECT_TRUE(answers(b, "look board", "There are 2 messages on the board.\n\r"));
            EXPECT_TRUE(b.expect(":: Half done\n\r"));
            if (after == After::writer_hangs_up) {
                a.close();
                ASSERT_TRUE(server.wait_log("Closing link to: Scribe.")) << server.log();
                EXPECT_TRUE(answers(b, "look board", "There are 1 messages on the board.\n\r"));
                EXPECT_TRUE(
                    answers(b, "read 2", "That message exists only in your imagination..\n\r"));
            }
            server.stop();
        }
        // Only the welcome note the sample ships is on file.
        EXPECT_EQ(slurp(data.lib() + "/boards/Board.mort"),
                  slurp(DataDir::default_sample() + "/boards/Board.mort"));
        Server again(data.lib());
        ASSERT_TRUE(again.start()) << again.log();
        Client b;
        ASSERT_TRUE(at_the_board(b, again.port(), "Reader", false));
        EXPECT_TRUE(answers(b, "look board", "There are 1 messages on the board.\n\r"));
    }
}

// An immortal's log search whose result file cannot be made says so, and never pages the
// answer of the search before it as this one's.
TEST(FailedWritesScenario, LogSearchThatCannotWriteItsResultSaysSo) {
    ShortPasses fast;
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client c;
    ASSERT_TRUE(log_in_and_enter(c, server.port(), "Warden")) << c.unread();
    ASSERT_TRUE(c.expect("May your stay here be...virtual.\n\r")) << c.unread();
    { std::ofstream(data.root() + "/log/rip") << "Warden fell once\nWarden fell twice\n"; }
    EXPECT_TRUE(answers(c, "qlog once", "../log/rip:Warden fell once\n"));
    const std::string old = slurp(data.lib() + "/playercheck");
    ASSERT_EQ(old, "../log/rip:Warden fell once\n");
    folder_in_place no_file(data.lib() + "/playercheck.tmp");
    EXPECT_TRUE(answers(c, "qlog twice",
                        "The search could not be made: its result cannot be written.\n\r"));
    EXPECT_TRUE(answers(c, "time", "It is ")); // a sync point: nothing else came before it
    EXPECT_EQ(c.received().find("Warden fell", c.received().rfind("could not be made")),
              std::string::npos);
    EXPECT_EQ(slurp(data.lib() + "/playercheck"), old);
}

// A sword renamed by the third program (rename has no lock there) to a text far past 119
// characters; the file goes to the main program, which shows and saves the text whole,
// and back to the third, which still has it whole.
TEST(FailedWritesScenario, RenamedTextSurvivesTheFileMovingBetweenPrograms) {
    ShortPasses fast;
    DataDir data;
    std::string text = "a sword";
    while (text.size() < 210) // 211 characters: the typed line stays within the input limit
        text += " of the long road";
    const std::string path = data.lib() + "/plrobjs/w-x/warden";
    auto on_file = [&] { return slurp(path).find(text + '\0') != std::string::npos; };
    auto play = [&](const char *program, bool rename) {
        SCOPED_TRACE(program);
        Server server(data.lib(), program);
        ASSERT_TRUE(server.start()) << server.log();
        if (rename) {
            ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
        }
        Client c;
        ASSERT_TRUE(log_in_and_enter(c, server.port(), "Warden")) << c.unread();
        ASSERT_TRUE(c.expect("May your stay here be...virtual.\n\r")) << c.unread();
        if (rename) {
            ASSERT_TRUE(answers(c, "load obj 1003", "You create a short sword.\n\r"));
            ASSERT_TRUE(answers(c, "rename sword " + text, "Make it so!\r\n"));
        }
        EXPECT_TRUE(answers(c, "inventory", text + "\n\r"));
        EXPECT_TRUE(answers(c, "save", "Saving Warden.\n\r"));
        EXPECT_TRUE(answers(c, "inventory", text + "\n\r")); // the save is done
        server.stop();
        EXPECT_TRUE(on_file());
    };
    play("vrellmud3", true);
    play("vrellmud", false);
    play("vrellmud2", false);
    play("vrellmud3", false);
}

} // namespace

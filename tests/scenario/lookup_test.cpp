// Typed words over the real server: abbreviations, case, blanks and words that are
// no command, with a second player in the room who must see none of it.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

TEST(CommandLookup, SpellingsOfLookAndWordsThatAreNoCommand) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client a, b;
    ASSERT_TRUE(create_character(a, server.port(), {"Abbrev"})) << a.received();
    ASSERT_TRUE(create_character(b, server.port(), {"Bystander"})) << b.received();
    ASSERT_TRUE(a.expect("The Newbie Hall", 5000)) << a.received();
    ASSERT_TRUE(b.expect("The Newbie Hall", 5000)) << b.received();
    a.drain();
    // The start room's floor vanishes at the first command typed there: before counting.
    ASSERT_TRUE(a.send_line("look") && a.expect("> ", 3000));
    a.drain();
    b.drain();
    const size_t b_had = b.received().size();

    for (const char *line : {"l", "lo", "LoOk", "   look   "}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(a.send_line(line));
        EXPECT_TRUE(a.expect("The Newbie Hall\n\r   A long, warm hall with benches", 3000))
            << a.unread();
        EXPECT_TRUE(a.expect("> ", 3000)) << a.unread();
        a.drain();
    }
    // Longer than every name they start, an apostrophe glued to a word, nothing at all.
    for (const char *line : {"looks", "lookk", "'hello", "xyzzy", "zzzzzzzzzzzzzzzzzzzzzzzz"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(a.send_line(line));
        EXPECT_TRUE(a.expect("Huh?!?\n\r", 3000)) << a.unread();
        a.drain();
    }
    ASSERT_TRUE(b.sync()) << b.unread();
    EXPECT_EQ(b.before_sync().substr(b_had), "");
}

} // namespace

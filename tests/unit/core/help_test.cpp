// The help index built from a small help file, and the help command reading it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/help.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/db.h"
#include "world_fixture.h"

namespace {

// A help file in an unnamed temporary file, positioned at its start.
FILE *help_file(const std::string &text) {
    FILE *fl = tmpfile();
    fputs(text.c_str(), fl);
    // A stream just written must be repositioned before it is read. The caller owns it and closes
    // it, which also removes the temporary file.
    rewind(fl);
    return fl;
}

const std::string kFile = "Zap zip \"ZAP ZIP\" the\n"
                          "Zapping things.\n"
                          "#\n"
                          "MAGIC_MISSILE MISSILE\n"
                          "A bolt of force.\n"
                          "#\n"
                          "APPLE\n"
                          "Fruit.\n"
                          "#~\n"
                          "NEVER\n"
                          "Not indexed: after the last entry.\n"
                          "#~\n";

TEST(HelpIndex, KeywordsQuotedPairsAndFillWords) {
    FILE *fl = help_file(kFile);
    // Starts at a junk value, so the 5 below can only come from build_help_index.
    int top = 99;
    std::vector<help_index_element> idx = build_help_index(fl, top);
    fclose(fl);
    // top is the last index, not a count: six keywords give 5, and the loop below runs to it
    // inclusively. The fill word "the" gets no entry.
    ASSERT_EQ(top, 5);
    const char *words[] = {"apple", "magic_missile", "missile", "zap", "zap zip", "zip"};
    for (int i = 0; i <= top; ++i)
        EXPECT_EQ(idx[i].keyword, words[i]);
    // Keywords of one header line share its byte offset, here 0 for "zap", "zap zip" and "zip",
    // although sorting has moved them apart from their file order.
    EXPECT_EQ(idx[3].pos, 0);
    EXPECT_EQ(idx[4].pos, 0);
    EXPECT_EQ(idx[5].pos, 0);
    EXPECT_EQ(idx[1].pos, long(kFile.find("MAGIC")));
    EXPECT_EQ(idx[0].pos, long(kFile.find("APPLE")));
}

TEST(HelpIndex, EmptyFileAndFileWithoutEndMark) {
    FILE *fl = help_file("");
    int top = 0;
    EXPECT_TRUE(build_help_index(fl, top).empty());
    // No entries means last index -1, so a loop up to top does not run.
    EXPECT_EQ(top, -1);
    fclose(fl);

    // The last entry counts even when the end of the file, and not "#~", closes it.
    fl = help_file("ONE\ntext\n#\nTWO\nmore\n");
    EXPECT_EQ(build_help_index(fl, top).size(), 2u);
    EXPECT_EQ(top, 1);
    fclose(fl);
}

TEST(OneWord, QuotesCaseAndEndOfWords) {
    std::string w;
    // A quoted word may hold blanks and ends at its closing quote, so "tail" needs no blank before
    // it.
    const char *rest = one_word("  \"Two Words\"tail", w);
    EXPECT_EQ(w, "two words");
    EXPECT_STREQ(rest, "tail");
    // "in" and "the" are skipped as fill words. The control character ends the word and stays at
    // the front of the rest.
    rest = one_word("in the Abc\x01z", w);
    EXPECT_EQ(w, "abc");
    EXPECT_STREQ(rest, "\x01z");
    one_word("   ", w);
    EXPECT_EQ(w, "");
}

TEST(HelpSearch, ExactThenAbbreviationIgnoringCase) {
    FILE *fl = help_file(kFile);
    int top = 0;
    std::vector<help_index_element> idx = build_help_index(fl, top);
    fclose(fl);
    // "ZAP" also abbreviates "zap zip" at 4, but the exact entry at 3 wins.
    EXPECT_EQ(help_search(idx, top, "ZAP"), 3);
    EXPECT_EQ(help_search(idx, top, "zap zip"), 4);
    EXPECT_EQ(help_search(idx, top, "app"), 0);
    EXPECT_EQ(help_search(idx, top, "magic_m"), 1);
    EXPECT_EQ(help_search(idx, top, "banana"), -1);
    EXPECT_EQ(help_search({}, -1, "zap"), -1);
}

class HelpCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ch.player.name = "Reader";
        ch.desc = &d;
        d.character = &ch;
        const std::string long_line(100, 'y');
        // Keeps the first two entries, cut off before APPLE, and adds one whose text line is 100
        // characters long.
        help_fl = help_file(kFile.substr(0, kFile.find("APPLE")) + "LONG\n" + long_line + "\n#~\n");
        help_index = build_help_index(help_fl, top_of_helpt);
        help = "General help.\n\r";
    }
    // do_help reads these globals, so they must not go on pointing at a closed stream.
    void TearDown() override {
        fclose(help_fl);
        help_fl = nullptr;
        help_index.clear();
        top_of_helpt = -1;
    }
    std::string ask(const char *arg) {
        d.output.clear();
        do_help(&ch, arg, 42, 0);
        return vrell_test::take_output(&d);
    }
    descriptor_data d;
    char_data ch;
};

TEST_F(HelpCommand, TopicsByAbbreviationAndBlanksAsUnderscores) {
    EXPECT_EQ(ask(""), "General help.\n\r");
    EXPECT_EQ(ask("  magic missile"), "MAGIC_MISSILE MISSILE\n\rA bolt of force.\n\r");
    EXPECT_EQ(ask("MISS"), "MAGIC_MISSILE MISSILE\n\rA bolt of force.\n\r");
    // The text is read from the file at the keyword's offset, so the header line appears with its
    // own case and quotes, whichever keyword was asked for.
    EXPECT_EQ(ask("zip"), "Zap zip \"ZAP ZIP\" the\n\rZapping things.\n\r");
    EXPECT_EQ(ask("banana"), "There is no help entry for that.\n\r");
}

TEST_F(HelpCommand, LongLineIsReadInPiecesOfSeventyNine) {
    // The first 79 characters hold no newline, so only "\r" follows them; the other 21 bring the
    // line's own "\n" with them.
    EXPECT_EQ(ask("long"),
              "LONG\n\r" + std::string(79, 'y') + "\r" + std::string(21, 'y') + "\n\r");
}

TEST_F(HelpCommand, NoIndexAndNoConnection) {
    // top_of_helpt still holds its old value here, so the command has to notice the empty index
    // itself.
    help_index.clear();
    EXPECT_EQ(ask("zap"), "No help available.\n\r");
    d.output.clear();
    ch.desc = nullptr;
    do_help(&ch, "", 42, 0);
    EXPECT_TRUE(d.output.empty());
}

} // namespace

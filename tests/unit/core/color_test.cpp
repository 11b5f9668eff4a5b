/*
 * Checks the translation of colour codes in text: a table of inputs is run through proc_color once
 * with colour on and once with it off, and both results are compared byte for byte. Two further
 * tests fix the length limit of the result and the number that is_colour gives for a letter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/color.h"
#include "core/comm.h"

namespace {

struct ColourCase {
    const char *name;
    std::string in;
    std::string on;  // colour level normal or complete
    std::string off; // every other level
};

TEST(ProcColor, ConvertsOrRemovesCodes) {
    const std::vector<ColourCase> cases = {
        {"red and normal", "&rDanger&n", "\x1b[0;31mDanger\x1b[0;0m", "Danger"},
        {"bright and dark grey", "&W&K", "\x1b[1;37m\x1b[1;30m", ""},
        {"underline and black", "&u&k", "\x1b[4m\x1b[0;30m", ""},
        {"number code background", "\\c15x", "\x1b[41mx", "x"},
        {"number code above 29 is normal", "\\c30", "\x1b[0;0m", ""},
        {"reverse video by number", "\\c27", "\x1b[7m", ""},
        {"literal ampersand", "&&", "&", "&"},
        {"literal backslash", "&\\", "\\", "\\"},
        {"number codes for the literals", "\\c22\\c23", "&\\", "&\\"},
        {"&f is nothing", "a&fb", "ab", "ab"},
        {"no code after &", "&x&1", "&x&1", "&x&1"},
        {"lone ampersand at the end", "a&", "a&", "a&"},
        {"one digit stays", "\\c1", "\\c1", "\\c1"},
        {"letter after digit stays", "\\c1a", "\\c1a", "\\c1a"},
        {"produced text is not scanned again", "&&r", "&r", "&r"},
        {"upper and lower differ", "&R&r", "\x1b[1;31m\x1b[0;31m", ""},
        {"empty", "", "", ""},
        {"text without codes", "Plain text.\n\r", "Plain text.\n\r", "Plain text.\n\r"},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        // proc_color rewrites its argument, so the two runs need separate copies of the input.
        std::string on = c.in, off = c.in;
        proc_color(on, 1);
        proc_color(off, 0);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(off, c.off);
    }
}

TEST(ProcColor, ResultIsCutAtTheBuffer) {
    // Of 9000 plain characters the first 8192 remain; text without any code is cut as well.
    std::string text(9000, 'a');
    proc_color(text, 1);
    EXPECT_EQ(text.size(), 8192u);
}

TEST(ProcColor, LetterTable) {
    const std::string letters = "nrgybmcwRGYBMCWkKuf&\\";
    const int expected[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                            11, 12, 13, 14, 25, 29, 28, 26, 22, 23};
    // The two lists are paired by index: k at index 15 gives 25, and & gives 22, the number that
    // the code \c22 uses for the same character. A letter without a code gives -1, which is why &x
    // stays as typed.
    for (size_t i = 0; i < letters.size(); i++)
        EXPECT_EQ(is_colour(letters[i]), expected[i]) << letters[i];
    EXPECT_EQ(is_colour('x'), -1);
    EXPECT_EQ(is_colour('N'), -1);
}

} // namespace

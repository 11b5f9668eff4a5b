// The line editor, the pager, and the string and skillset commands on a one-room world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/modify.h"
#include "core/nanny.h"
#include "world_fixture.h"

namespace {

using vrell_test::take_output;

// ---------------------------------------------------------------------------
// Line editor

struct Editor : ::testing::Test {
    descriptor_data d;
    char_data ch;
    std::string text;
    void SetUp() override {
        ch.player.name = "Writer";
        // The editor is handed only the descriptor and reaches the player's flags through
        // d.character, so both must be linked to each other before a line is added.
        ch.desc = &d;
        d.character = &ch;
        d.connected = CON_PLAYING;
    }
    // Puts the descriptor in the state in which string_add takes lines: a target string, a limit
    // and the writing flag. It leaves text as it is, so a test can fill it beforehand.
    void start(int limit) {
        d.str = &text;
        d.max_str = limit;
        SET_BIT(ch.specials2.act, PLR_WRITING);
    }
};

// Each stored line gets "\n\r", and an empty line is stored as a bare line end, so two lines give
// "A tall figure.\n\r\n\r". The rest of the "@" line is dropped, and ending the text clears both
// d.str and the writing flag.
TEST_F(Editor, LinesEndWithLineBreaksAndTheAtLineEndsTheText) {
    start(MAX_DESC_LENGTH);
    string_add(&d, "A tall figure.");
    string_add(&d, "");
    // An empty line must not end the text; only then does the "@" below have something to end.
    EXPECT_EQ(d.str, &text);
    string_add(&d, "@ this part is dropped");
    EXPECT_EQ(text, "A tall figure.\n\r\n\r");
    EXPECT_EQ(d.str, nullptr);
    EXPECT_FALSE(PLR_FLAGGED(&ch, PLR_WRITING));
    EXPECT_EQ(take_output(&d), "");
}

TEST_F(Editor, AtAsFirstLineGivesAnEmptyText) {
    start(MAX_DESC_LENGTH);
    string_add(&d, "@");
    EXPECT_EQ(text, "");
    EXPECT_EQ(d.str, nullptr);
}

// The limit is 240 here, and 200 + 50 characters would pass it. Since the text already holds
// something, the new line is dropped whole instead of being cut, and editing stops.
TEST_F(Editor, LineThatWouldPassTheLimitIsSkippedAndEndsTheText) {
    text = std::string(200, 'a');
    start(MAX_DESC_LENGTH);
    string_add(&d, std::string(50, 'b').c_str());
    EXPECT_EQ(text, std::string(200, 'a'));
    EXPECT_EQ(d.str, nullptr);
    EXPECT_EQ(take_output(&d), "String too long. Last line skipped.\n\r");
}

// With nothing stored yet there is no earlier text to keep, so the line itself is cut: 300
// characters become 240. The line end is added after the cut, so the stored string is 242 long,
// two over the limit.
TEST_F(Editor, OverlongFirstLineIsCutToTheLimitAndEndsTheText) {
    start(MAX_DESC_LENGTH);
    string_add(&d, std::string(300, 'x').c_str());
    // The cut line keeps its line end, as every line of the text does.
    EXPECT_EQ(text, std::string(240, 'x') + "\n\r");
    EXPECT_EQ(d.str, nullptr);
    EXPECT_EQ(take_output(&d), "String too long - Truncated.\n\r");
}

// In one-line mode a blank goes between lines and no line end is stored. The limit of 15 counts
// that blank: 7 + 1 + 8 = 16 drops the second line, while 7 + 1 + 7 = 15 still fits.
TEST_F(Editor, OneLineTextHoldsNoLineEnd) {
    const struct {
        const char *name;
        std::vector<std::string> lines;
        std::string text, told;
    } cases[] = {
        {"one line", {"A fluffy cat", "@"}, "A fluffy cat", ""},
        {"lines joined by a blank", {"A fluffy", "cat", "@"}, "A fluffy cat", ""},
        {"empty line adds nothing first", {"", "A cat", "@"}, "A cat", ""},
        {"cut first line", {std::string(20, 'x')}, std::string(15, 'x'),
         "String too long - Truncated.\n\r"},
        {"the blank counts to the limit", {"1234567", "12345678"}, "1234567",
         "String too long. Last line skipped.\n\r"},
        {"exactly at the limit", {"1234567", "1234567", "@"}, "1234567 1234567", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // start() does not empty the target, so text left by the previous case would count towards
        // this one's limit.
        text.clear();
        start(15);
        // Set anew in each pass, because the end of a text switches the mode off, as checked
        // below.
        d.str_one_line = true;
        for (const std::string &l : c.lines)
            string_add(&d, l.c_str());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(d.str, nullptr);
        EXPECT_FALSE(d.str_one_line);
        EXPECT_EQ(take_output(&d), c.told);
    }
}

TEST_F(Editor, OneLineModeEndsWhenItsTargetGoes) {
    // The descriptor is put into the global list by hand so that freeing the object can find who
    // is still writing to one of its strings.
    d.next = descriptor_list;
    descriptor_list = &d;
    auto *o = new obj_data;
    d.str = &o->name;
    d.max_str = 15;
    d.str_one_line = true;
    free_obj(o);
    // Taken off the list again before the fixture's descriptor goes away, or the global list would
    // keep a dangling pointer.
    descriptor_list = d.next;
    EXPECT_EQ(d.str, nullptr);
    EXPECT_FALSE(d.str_one_line);
}

// The state decides what follows the end of a text: from CON_EXDSCR the connection goes back to
// CON_SLCT and is sent the menu, while a playing connection gets no output.
TEST_F(Editor, DescriptionAtTheMenuReturnsToTheMenu) {
    d.connected = CON_EXDSCR;
    start(MAX_DESC_LENGTH);
    string_add(&d, "Short and dark.");
    string_add(&d, "@");
    EXPECT_EQ(ch.player.name, "Writer");
    EXPECT_EQ(text, "Short and dark.\n\r");
    EXPECT_EQ(d.connected, CON_SLCT);
    EXPECT_EQ(take_output(&d), MENU);
}

// A letter ended without any text is reported as an error, yet the cleanup is complete: the target
// pointer, the name kept in d.name and both flags are all reset, so the player can start again.
TEST_F(Editor, EmptyLetterIsNotSent) {
    d.name = "Reader";
    d.str = new std::string; // a letter's text belongs to the editor
    d.max_str = MAX_MAIL_LENGTH;
    SET_BIT(ch.specials2.act, PLR_WRITING | PLR_MAILING);
    string_add(&d, "@");
    EXPECT_EQ(take_output(&d), "Whoops!  Had an error mailing, sorry!  Try again.\n\r");
    EXPECT_EQ(d.str, nullptr);
    EXPECT_TRUE(d.name.empty());
    EXPECT_FALSE(PLR_FLAGGED(&ch, PLR_WRITING | PLR_MAILING));
}

// ---------------------------------------------------------------------------
// Pager

std::string numbered_lines(int n, const char *eol = "\n\r") {
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line " + std::to_string(i) + eol;
    return s;
}

// Lines of a page, counting each "line N" it holds.
int lines_in(const std::string &page) {
    int n = 0;
    // The search resumes one character after the last hit, so the same "line " is not found again
    // and the loop ends.
    for (size_t at = page.find("line "); at != std::string::npos; at = page.find("line ", at + 1))
        ++n;
    return n;
}

// A page holds 22 lines, so 50 lines split into 22 + 22 + 6. The cut falls between the "\n" and
// the "\r" of a line end: page one ends in "\n" and page two opens with "\r".
TEST(Pager, FiftyLinesArePagedTwentyTwoTwentyTwoAndSix) {
    descriptor_data d;
    const std::string text = numbered_lines(50);
    page_string(&d, text, 0);
    std::string p1 = take_output(&d);
    EXPECT_EQ(lines_in(p1), 22);
    EXPECT_EQ(p1.substr(p1.size() - 8), "line 22\n");
    // showstr_point is the place in the kept text where the next page starts; -1 means that no
    // paging is going on.
    EXPECT_GE(d.showstr_point, 0);

    show_string(&d, "");
    std::string p2 = take_output(&d);
    EXPECT_EQ(lines_in(p2), 22);
    EXPECT_EQ(p2.substr(0, 8), "\rline 23");
    EXPECT_GE(d.showstr_point, 0);

    show_string(&d, "");
    std::string p3 = take_output(&d);
    EXPECT_EQ(lines_in(p3), 6);
    // The pages joined give the input back exactly, so no character is lost or doubled at a cut.
    EXPECT_EQ(p1 + p2 + p3, text);
    EXPECT_EQ(d.showstr_point, -1);
    EXPECT_TRUE(d.showstr_head.empty());
}

// An empty line asks for the next page, as above; a word, even after leading blanks, stops paging,
// drops the kept text and sends nothing.
TEST(Pager, AnyWordEndsPagingAtOnce) {
    descriptor_data d;
    page_string(&d, numbered_lines(50), 1);
    // Throws away the first page, so the check below sees only what the word caused.
    take_output(&d);
    show_string(&d, "  next");
    EXPECT_EQ(take_output(&d), "");
    EXPECT_EQ(d.showstr_point, -1);
    EXPECT_TRUE(d.showstr_head.empty());
}

TEST(Pager, ShortTextIsSentAtOnceAndKeptAsItsOwnCopy) {
    descriptor_data d;
    std::string text = numbered_lines(22);
    page_string(&d, text, 0);
    // The caller's string changes after the call, which must not reach the text already handed to
    // the pager.
    text = "reloaded meanwhile";
    // The last "\r" stays behind as white space, and paging ends.
    EXPECT_EQ(take_output(&d), numbered_lines(22).substr(0, numbered_lines(22).size() - 1));
    EXPECT_EQ(d.showstr_point, -1);
    page_string(nullptr, text, 1); // no connection: nothing happens
}

TEST(Pager, SingleLineEndsCountEverySecondOne) {
    descriptor_data d;
    page_string(&d, numbered_lines(50, "\n"), 0);
    EXPECT_EQ(lines_in(take_output(&d)), 43); // 22 counted: the odd lines 1 to 43
}

// ---------------------------------------------------------------------------
// string and skillset

class StringSkillset : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(5);
        vrell_test::make_rooms(1, 3001);
        world[0].name = "The Workshop";
        imm = place(new_char("Builder", 37), 0);
        // The builder and the descriptor point at each other, so replies to the builder land in
        // the output that run() reads.
        imm->desc = &d;
        d.character = imm;
        mob = place(new_mobile("smith", "the smith"), 0);
        mob->player.title = "";
        mob->player.level = 20;
        pc = place(new_char("Bob", 5), 0);
        obj = new_object("hammer");
        // The hammer is carried by the builder, which puts it where the "obj" commands look.
        obj_to_char(obj, imm);
    }
    std::string run(void (*cmd)(char_data *, const char *, int, int), const char *arg) {
        // Output left by an earlier command is dropped first, so the returned text is this
        // command's reply alone.
        take_output(&d);
        cmd(imm, arg, 0, 0);
        return take_output(&d);
    }

    descriptor_data d;
    char_data *imm = nullptr, *mob = nullptr, *pc = nullptr;
    obj_data *obj = nullptr;
};

// The cases follow the order of the checks: the kind word, then the field name, then the target,
// then whether the field suits that target. "char smith" therefore complains about the field
// although the smith exists.
TEST_F(StringSkillset, StringRefusalsByKindAndField) {
    const char *syntax = "Syntax:\n\rstring ('obj'|'char') <name> <field> [<string>]\n\r";
    const struct {
        const char *arg, *reply;
    } cases[] = {
        {"", syntax},
        {"room smith name", syntax},
        {"char smith", "No field by that name. Try 'help string'.\n\r"},
        {"char nobody name x", "I don't know anyone by that name...\n\r"},
        {"char smith title Lord", "Monsters have no titles.\n\r"},
        {"char bob long A man.", "That field is for monsters only.\n\r"},
        {"char smith delete-desc", "That field is undefined for monsters.\n\r"},
        {"char smith colour red", "That field is undefined for monsters.\n\r"},
        {"obj anvil name x", "Can't find such a thing here..\n\r"},
        {"obj hammer title x", "That field is undefined for objects.\n\r"},
        {"obj hammer description", "You have to supply a keyword.\n\r"},
        {"obj hammer del", "You must supply a field name.\n\r"},
        {"obj hammer del handle", "No field with that keyword.\n\r"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(do_string, c.arg), c.reply) << c.arg;
    // The refused "title Lord" must not have been stored before the refusal.
    EXPECT_EQ(mob->player.title, "");
}

TEST_F(StringSkillset, StringSetsTextDirectlyCutToTheFieldLength) {
    EXPECT_EQ(run(do_string, "char smith short the old smith"), "Ok.\n\r");
    EXPECT_EQ(mob->player.short_descr, "the old smith");
    // Kind words can be shortened, here "ch" for char. The name has 18 letters and is cut to 15,
    // and the warning about renaming a player comes before the notice of the cut.
    EXPECT_EQ(run(do_string, "ch bob name Robertsonsonsonson"),
              "WARNING: You have changed the name of a player.\n\r"
              "String too long - truncated.\n\rOk.\n\r");
    EXPECT_EQ(pc->player.name, "Robertsonsonson");
    EXPECT_EQ(run(do_string, "o hammer s a Heavy Hammer"), "Ok.\n\r");
    EXPECT_EQ(obj->short_description, "a Heavy Hammer");
}

TEST_F(StringSkillset, StringWithoutTextStartsTheEditorOnTheField) {
    EXPECT_EQ(run(do_string, "char bob d"), "Enter string. terminate with '@'.\n\r");
    // The editor writes straight into the character's own string, so there is no later copy step
    // that could be missed.
    EXPECT_EQ(d.str, &pc->player.description);
    EXPECT_EQ(d.max_str, 240);
    EXPECT_TRUE(PLR_FLAGGED(imm, PLR_WRITING));
    string_add(&d, "A quiet man.");
    string_add(&d, "@");
    EXPECT_EQ(pc->player.description, "A quiet man.\n\r");
}

// Names, short descriptions, titles and an object's room line are one line;
// a mobile's room text and a description keep their line ends.
TEST_F(StringSkillset, EditorFieldsEndAsTheirTextsAre) {
    // The hammer's name comes last of its cases for the same reason as the smith's: afterwards the
    // old keyword finds nothing.
    const struct {
        const char *arg;
        std::string *target;
        const char *stored;
    } cases[] = {
        {"char smith short", &mob->player.short_descr, "fluffy cat"},
        {"char smith long", &mob->player.long_descr, "fluffy\n\rcat\n\r"},
        {"char smith name", &mob->player.name, "fluffy cat"}, // renames: last of the smith
        {"char bob title", &pc->player.title, "fluffy cat"},
        {"char bob description", &pc->player.description, "fluffy\n\rcat\n\r"},
        {"obj hammer short", &obj->short_description, "fluffy cat"},
        {"obj hammer long", &obj->description, "fluffy cat"},
        {"obj hammer name", &obj->name, "fluffy cat"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(do_string, c.arg), "Enter string. terminate with '@'.\n\r") << c.arg;
        string_add(&d, "fluffy");
        // Two lines are typed so the modes differ visibly: one-line fields join them with a blank,
        // the others store a line end after each.
        string_add(&d, "cat");
        string_add(&d, "@");
        EXPECT_EQ(*c.target, c.stored) << c.arg;
        EXPECT_EQ(d.str, nullptr) << c.arg;
    }
}

TEST_F(StringSkillset, StringEditsAndDeletesExtraDescriptions) {
    EXPECT_EQ(run(do_string, "obj hammer description handle"), "New field.\n\r");
    // Stops the test here if no entry was added, since front() on an empty list is undefined.
    ASSERT_EQ(obj->ex_description.size(), 1u);
    EXPECT_EQ(d.str, &obj->ex_description.front().description);
    EXPECT_EQ(d.max_str, 8192);
    string_add(&d, "Worn smooth.");
    string_add(&d, "@");
    EXPECT_EQ(obj->ex_description.front().description, "Worn smooth.\n\r");
    // "de" still means description, while "del" in the refusal table selects deletion. The keyword
    // is matched without regard to case, so "HANDLE" finds "handle" and no second entry is made.
    EXPECT_EQ(run(do_string, "obj hammer de HANDLE"), "Modifying description.\n\r");
    // The old text is emptied when editing starts, so ending at once with "@" leaves the
    // description empty.
    EXPECT_EQ(obj->ex_description.front().description, "");
    string_add(&d, "@");
    EXPECT_EQ(run(do_string, "obj hammer delete-description handle"), "Field deleted.\n\r");
    EXPECT_TRUE(obj->ex_description.empty());
}

// Adding or deleting an entry can move or destroy the string another connection is writing to. The
// command must therefore end that edit even though it names "head" and the other writer is on
// "handle".
TEST_F(StringSkillset, AddingOrDeletingAnExtraDescriptionStopsOthersEditingOne) {
    // Another connection is writing the hammer's "handle" text when the list changes.
    obj->ex_description.push_back({"handle", ""});
    descriptor_data other;
    other.connected = CON_PLAYING;
    other.str = &obj->ex_description.front().description;
    other.max_str = 8192;
    other.next = descriptor_list;
    descriptor_list = &other;
    for (const char *arg : {"obj hammer description head", "obj hammer delete-description head"}) {
        run(do_string, arg);
        EXPECT_EQ(other.str, nullptr) << arg;
        // Aims the other connection at an entry again for the next pass. After the deletion one
        // entry is left, so back() is valid in the last pass too.
        other.str = &obj->ex_description.back().description;
    }
    // The other descriptor is a local, so it must leave the global list before it goes out of
    // scope.
    descriptor_list = other.next;
}

TEST_F(StringSkillset, StringIgnoresMobiles) {
    take_output(&d);
    // The mobile borrows the builder's descriptor so that a reply, if there were one, would be
    // seen. The link is removed again before the check.
    mob->desc = &d;
    do_string(mob, "char bob name x", 0, 0);
    mob->desc = nullptr;
    EXPECT_EQ(take_output(&d), "");
}

// Names are right-aligned in columns 18 wide, four to a line; the thirteenth stands alone on the
// last line, which has no line end.
TEST_F(StringSkillset, SkillsetListsTheSpheresWithoutArguments) {
    EXPECT_EQ(run(do_skillset, ""),
              "Syntax:\n\rskillset <name> <sphere> <value>\n\r"
              "Skill being one of the following:\n\r\n\r"
              "          defmagic          offmagic           healing         transport\n\r"
              "           utility             fight             thief         wildmagic\n\r"
              "            remort             quest           mobonly         summoning\n\r"
              "            ritual");
}

// Sphere names may be shortened and typed in either case, as "THI" shows, but the value must be
// lower-case: "ON" is refused.
TEST_F(StringSkillset, SkillsetRefusalsAndChanges) {
    const struct {
        const char *arg, *reply;
    } cases[] = {
        {"nobody", "No living thing by that name.\n\r"},
        {"bob", "Try that one again...on a mob maybe.\n\r"},
        {"smith", "Sphere name expected.\n\r"},
        {"smith cooking on", "Sphere not found...type skillset for list.\n\r"},
        {"smith thief", "Value must exist and be either ON or OFF.\n\r"},
        {"smith thief ON", "Value must be either ON or OFF.\n\r"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(do_skillset, c.arg), c.reply) << c.arg;
    EXPECT_EQ(mob->specials.sphere, 0);

    EXPECT_EQ(run(do_skillset, "smith THI on"), "Ok.\n\r");
    EXPECT_EQ(run(do_skillset, "smith sum on"), "Ok.\n\r");
    // A sphere's bit need not be its place in the list: thief, at index 6, has BIT(6), but
    // summoning, at index 11, has BIT(16).
    EXPECT_EQ(mob->specials.sphere, BIT(6) | BIT(16));
    // Switching one sphere off clears its own bit and leaves the other set.
    EXPECT_EQ(run(do_skillset, "smith thief off"), "Ok.\n\r");
    EXPECT_EQ(mob->specials.sphere, BIT(16));
}

} // namespace

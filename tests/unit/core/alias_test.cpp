/*
 * Exercises player aliases and triggers from definition through expansion to the saved player
 * file. A typed line goes through Parse_Alias, which runs the first command of the expansion at
 * once and puts the others at the front of the connection's input queue. For a handful of commands
 * the handler is replaced by one that notes the call in a shared list, so tests can see what ran.
 * Definitions are saved to disk under a relative path, so the fixture moves into a temporary
 * directory before any alias is made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/alias.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/db.h"
#include "world/playerfile.h"

namespace {

// Filled by record() as pairs of command name and arguments. It lives outside the fixture because
// command handlers are plain function pointers, and SetUp empties it for each test.
std::vector<std::pair<std::string, std::string>> ran;

// Command numbers start at 1 and the name table at 0, hence the minus one. Leading blanks are
// dropped so tests compare just the argument text.
void record(char_data *, const char *argument, int cmd, int) {
    ran.emplace_back(command[cmd - 1], skip_spaces(argument));
}

// Returns the number that cmd_info is indexed by, one more than the position in the name table. An
// entry starting with a newline ends the table. An unknown name gives -1, so SetUp must pass names
// that exist.
int number_of(const char *name) {
    for (int i = 0; *command[i] != '\n'; ++i)
        if (!std::strcmp(command[i], name)) return i + 1;
    return -1;
}

class Alias : public ::testing::Test {
  protected:
    char_data *ch = nullptr;
    descriptor_data *d = nullptr;
    std::string dir, old_cwd;

    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/vrell_aliasXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // The directory must exist before the first save; the character Lia is filed under k-l.
        std::filesystem::create_directories("plrobjs/k-l");
        no_specials = 1;
        // Comes before the loop, which then replaces some of the handlers it assigned.
        assign_command_pointers();
        for (const char *c : {"north", "east", "south", "look", "say", "tell", "eat"})
            cmd_info[number_of(c)].command_pointer = record;
        ran.clear();
        ch = new char_data;
        clear_char(ch);
        ch->player.name = "Lia";
        ch->player.level = 5;
        ch->skills.assign(MAX_SKILLS, 0);
        d = new descriptor_data;
        d->character = ch;
        d->connected = CON_PLAYING;
        ch->desc = d;
    }
    void TearDown() override {
        delete d;
        free_char(ch);
        // Leaves the directory before removing it, and puts back the working directory for later
        // tests.
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }
    // Joins and empties the queue, so each expectation sees just the text since the last call.
    std::string out() {
        std::string s;
        for (auto &l : d->output)
            s += l;
        d->output.clear();
        return s;
    }
    void type(const char *line) { Parse_Alias(ch, line, d->input); }
    // Defines an alias that must be accepted and uses up its confirmation. A failed ASSERT leaves
    // this helper but not the calling test.
    void define(const char *name, const char *comm) {
        Add_Alias(ch, name, comm, 0);
        ASSERT_EQ(out(), "Alias defined.\n\r") << name;
    }
};

// Abbreviations count as commands whatever their case, so "n" and "LOO" are refused as names. A
// bad first command and a bad one behind a star get messages that differ in the final full stop.
TEST_F(Alias, RefusedDefinitions) {
    const std::string long81(81, 'l');
    struct {
        const char *name, *comm, *answer;
    } cases[] = {
        {"n", "look", "The alias command name can not be a VrellMUD command or variant.\n\r"},
        {"LOO", "look", "The alias command name can not be a VrellMUD command or variant.\n\r"},
        {"abcdefghijk", "look", "Alias names can't be longer than 10 characters.\n\r"},
        {"zz", long81.c_str(), "Alias commands can't be longer than 80 characters.\n\r"},
        {"zz", "say no alias here",
         "The command \"alias\" cannot be imbedded in an alias command.\n\r"},
        {"zz", "xyzzy", "You cannot imbed aliases within an alias.\n\r"},
        {"zz", "look*xyzzy", "You cannot imbed aliases within an alias\n\r"},
        {"zz", "say &6", "Argument specifiers must be 1..5.\n\r"},
        {"zz", "say &x", "Argument specifiers must be 1..5.\n\r"},
    };
    for (auto &c : cases) {
        Add_Alias(ch, c.name, c.comm, 0);
        EXPECT_EQ(out(), c.answer) << c.name << " " << c.comm;
    }
    EXPECT_EQ(ch->num_aliases, 0);
    // Accepted, because northx goes beyond a command name and is no abbreviation of one. It fills
    // one slot, which is why the loop starts at 1.
    define("northx", "north");
    for (int i = 1; i < MAX_ALIASES; ++i)
        define(sformat("zq%d", i).c_str(), "look");
    Add_Alias(ch, "zqmore", "look", 0);
    EXPECT_EQ(out(), "Maximum number of aliases already defined!\n\r");
    EXPECT_EQ(ch->num_aliases, MAX_ALIASES);
}

TEST_F(Alias, ArgumentsAndTheRestOfTheLine) {
    // &1 takes the first word and && what is left, so Joe and "hello there" are joined again. Only
    // the numbered specifier counts toward args.
    define("tb", "tell &1 &&");
    ASSERT_EQ(ch->aliases->args, 1);
    type("tb Joe hello there");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], std::make_pair(std::string("tell"), std::string("Joe hello there")));

    define("lk", "look");
    type("lk at the sky");
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].first, "look");
    EXPECT_EQ(ran[1].second, ""); // one command, no arguments: the rest is dropped

    define("zsw", "say &2 &1");
    type("zsw Big world");
    EXPECT_EQ(ran.back().second, "world Big");
}

// The first command runs at once. The others go in front of what was already queued and in their
// own order, so e and s run before the line typed meanwhile.
TEST_F(Alias, StarSeparatedCommandsQueueAheadOfTypedLines) {
    define("path", "n*e*s");
    EXPECT_EQ(ch->aliases->coms, 3);
    d->input.push_back("typed meanwhile");
    type("path");
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "north");
    ASSERT_EQ(d->input.size(), 3u);
    EXPECT_EQ(d->input[0], "e");
    EXPECT_EQ(d->input[1], "s");
    EXPECT_EQ(d->input[2], "typed meanwhile");
}

TEST_F(Alias, WrongArgumentCountAndTooLongExpansions) {
    // The highest specifier is &2, so one word is too few. The whole alias is refused before even
    // its first command runs.
    define("qq", "say &1*say &2");
    type("qq one");
    EXPECT_EQ(out(), "Wrong number of arguments for alias.\n\rHuh?!?\n\r");
    EXPECT_TRUE(ran.empty());

    define("yy", "say &&");
    // 120 characters are refused and 119 accepted. The name yy is not part of the expansion, so it
    // doesn't count.
    std::string line = "yy " + std::string(116, 'w'); // "say " + 116 = 120
    type(line.c_str());
    EXPECT_EQ(out(), "Expanded alias too long.\n\r");
    EXPECT_TRUE(ran.empty());
    line = "yy " + std::string(115, 'w'); // 119 characters still run
    type(line.c_str());
    ASSERT_EQ(ran.size(), 1u);

    // Length is checked command by command, so look has already run when the second one is found
    // too long. That one is dropped and nothing stays queued.
    define("zww", "look*say &&");
    line = "zww " + std::string(200, 'w');
    type(line.c_str());
    EXPECT_EQ(out(), "Expanded alias too long.\n\r");
    EXPECT_EQ(ran.size(), 2u); // the first command already ran
    EXPECT_EQ(ran.back().first, "look");
    EXPECT_TRUE(d->input.empty());
}

// An expansion that deletes or redefines its own alias goes on from its own copy.
TEST_F(Alias, ExpansionSurvivesItsAliasBeingChanged) {
    // The first command of each alias reaches the real alias command and changes the list during
    // the expansion. With "zz hi" the alias becomes "say hi" and "say hi" is still queued from the
    // old text. The ran list stays empty, since alias is not a recorded command and queued lines
    // aren't run here.
    struct {
        const char *name, *comm, *typed, *answer;
        std::vector<std::string> queued;
    } cases[] = {
        {"zd", "ali zd*look", "zd", "Alias deleted.\n\r", {"look"}},
        {"zz", "ali zz say &1*say &1", "zz hi", "Alias defined.\n\r", {"say hi"}},
        {"zf", "ali zf", "zf", "Alias deleted.\n\r", {}},
    };
    for (auto &c : cases) {
        define(c.name, c.comm);
        type(c.typed);
        EXPECT_EQ(out(), c.answer) << c.name;
        EXPECT_EQ(std::vector<std::string>(d->input.begin(), d->input.end()), c.queued) << c.name;
        d->input.clear();
    }
    EXPECT_TRUE(ran.empty());
    // The redefinition took: the new zz holds the text its expansion gave it.
    ASSERT_NE(ch->aliases, nullptr);
    EXPECT_STREQ(ch->aliases->name, "zz");
    EXPECT_STREQ(ch->aliases->comm, "say hi");
}

// An alias named kk is not found as Kk, neither when typed nor when deleted. Giving do_alias a
// name alone deletes; a miss prints nothing as long as the player has some alias.
TEST_F(Alias, NamesAreCaseSensitiveAndDeletion) {
    Delete_Alias(ch, "kk", 1);
    EXPECT_EQ(out(), "You have no aliases to remove!\n\r");
    define("kk", "look");
    type("Kk");
    EXPECT_EQ(out(), "Huh?!?\n\r");
    do_alias(ch, "Kk", 0, 0);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(ch->num_aliases, 1);
    do_alias(ch, "kk", 0, 0);
    EXPECT_EQ(out(), "Alias deleted.\n\r");
    EXPECT_EQ(ch->num_aliases, 0);
}

// New aliases go to the head, so the listing starts with bb. After a save and a load aa comes
// first, and the argument count of bb is still 1.
TEST_F(Alias, ListingAndOrderAfterReload) {
    do_alias(ch, "", 0, 0);
    EXPECT_EQ(out(), "Currently defined aliases are:\n\r  None.\n\r");
    define("aa", "look");
    define("bb", "say &1");
    do_alias(ch, "", 0, 0);
    EXPECT_EQ(out(), "Currently defined aliases are:\n\r"
                     "bb        :  say &1\n\r"
                     "aa        :  look\n\r");
    // Each definition saved the file; reading it reverses the list.
    char_data *back = new char_data;
    clear_char(back);
    ASSERT_EQ(LoadCharV4("Lia", back, LOAD_ALIASES), 0);
    ASSERT_EQ(back->num_aliases, 2);
    EXPECT_STREQ(back->aliases->name, "aa");
    EXPECT_STREQ(back->aliases->pnext->name, "bb");
    EXPECT_EQ(back->aliases->pnext->args, 1);
    free_char(back);
}

// Two triggers share one pattern. The newer, "say food", fires on the first match and is then
// deleted, which lets the older one fire on the second. A fired action is queued in the input, not
// run.
TEST_F(Alias, TriggersFireOnceNewestFirst) {
    do_trigger(ch, "{hungry} {eat bread}", 0, 0);
    EXPECT_EQ(out(), "Action defined.\n\r");
    do_trigger(ch, "{hungry} {say food}", 0, 0);
    out();
    do_trigger(ch, "", 0, 0);
    EXPECT_EQ(out(), "Currently defined actions are:\n\r{hungry} triggers {say food}\n\r"
                     "{hungry} triggers {eat bread}\n\r");

    Check_Actions(ch, "{hungry} triggers", d->input); // listings never fire
    EXPECT_TRUE(d->input.empty());
    Check_Actions(ch, "You are hungry.\n\r", d->input);
    ASSERT_EQ(d->input.size(), 1u);
    EXPECT_EQ(d->input.back(), "say food");
    EXPECT_EQ(out(), "First Action deleted.\n\r");
    Check_Actions(ch, "Still hungry.", d->input);
    EXPECT_EQ(d->input.back(), "eat bread");
    EXPECT_EQ(out(), "First Action deleted.\n\r");
    EXPECT_EQ(ch->num_actions, 0);

    do_trigger(ch, "hungry eat bread", 0, 0); // no braces: a deletion of nothing
    EXPECT_EQ(out(), "");
    // Both refusals must leave the list empty, as the loop below fills it to exactly MAX_ACTIONS.
    do_trigger(ch, "{x} {xyzzy}", 0, 0);
    EXPECT_EQ(out(), "The action must be a VrellMUD command or variant.\n\r");
    do_trigger(ch, "{x} {action foo}", 0, 0);
    EXPECT_EQ(out(), "The action command can't be the command action.\n\r");
    for (int i = 0; i < MAX_ACTIONS; ++i)
        do_trigger(ch, "{x} {look}", 0, 0);
    out();
    do_trigger(ch, "{x} {look}", 0, 0);
    EXPECT_EQ(out(), "Maximum number of actions already defined!\n\r");
    // A pattern alone deletes one matching trigger, not all of them, even though every one here
    // has the same pattern.
    do_trigger(ch, "{x}", 0, 0);
    EXPECT_EQ(out(), "Action deleted.\n\r");
    EXPECT_EQ(ch->num_actions, MAX_ACTIONS - 1);
}

// Writes a player file byte by byte to feed the reader input that a normal save wouldn't produce,
// then checks what is kept from it.
TEST_F(Alias, ReaderBoundsLengthsAndStopsAtUnknownTags) {
    // 5004 before any 5003, an over-long name, then an unknown tag.
    std::string f;
    auto i32 = [&](int32_t v) { f.append(reinterpret_cast<const char *>(&v), 4); };
    // A string is stored as its length, counting the closing zero byte, then the text, then that
    // byte.
    auto str = [&](const std::string &s) {
        i32(int32_t(s.size() + 1));
        f += s;
        f += '\0';
    };
    i32(1);
    i32(4);
    i32(0); // magic, version and padding (little-endian host)
    // The three numbers fill 12 bytes, and this pads the header to 16, where the tagged records
    // begin.
    f.resize(16, '\0');
    i32(5001);
    i32(2);
    // No name has been read yet, so there is no alias this text could belong to and it must be
    // dropped.
    i32(5004);
    str("orphan");
    i32(5003);
    str(std::string(40, 'n'));
    i32(5004);
    str(std::string(200, 'c'));
    // Reading ends at a tag it doesn't know, so the name "never" behind it doesn't become a second
    // alias.
    i32(4999);
    i32(5003);
    str("never");
    FILE *fl = fopen("plrobjs/k-l/lia", "wb");
    ASSERT_NE(fl, nullptr);
    fwrite(f.data(), 1, f.size(), fl);
    fclose(fl);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadCharV4("Lia", ch, LOAD_ALIASES), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unknown id-type 4999 encountered in alias read."), std::string::npos);
    ASSERT_EQ(ch->num_aliases, 1);
    // The stored 40 and 200 characters are cut to 11 and 81, one more than the 10 and 80 a typed
    // definition may have.
    EXPECT_EQ(std::strlen(ch->aliases->name), 11u);
    EXPECT_EQ(std::strlen(ch->aliases->comm), 81u);
}

} // namespace

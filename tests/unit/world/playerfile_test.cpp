/*
 * Checks saving and loading of player files against bytes put together by hand in golden(), so
 * reader and writer are each held to a fixed layout and not only to each other. The usual path is
 * golden() to put_file, then LoadCharV4 into a blank player, then SaveCharV4 and a comparison of
 * the file's bytes. Later tests cover refused saves, the refill on login, cut and unknown fields,
 * the autosave round and the order of affects. The fixture's clock, working folder and global
 * descriptor list are shared state, so a test that links a descriptor unlinks it again.
 */
#include <gtest/gtest.h>

#include "../../fixtures/players/persist_world.h"
#include "build_scope.h"
#include "core/alias.h"
#include "world/objsave.h"
#include "world/playerfile.h"

using namespace persist_fixture;

namespace {

std::string zeros(size_t n) {
    // The length is given explicitly because the content is all NUL bytes; building from a C
    // string would yield an empty block.
    return std::string(n, '\0');
}

// One object record with the prototype's own values (no 9014).
void object_record(Bytes &b, int vnum, int loc, int weight) {
    // loc is -1 for an object carried directly, or the vnum of the object that holds it. In
    // golden() the sword is written with loc BAG, and after loading it is found in the bag's
    // contents.
    b.tag(9001).i32(vnum).tag(9011).i32(loc);
    b.tag(9002).block(zeros(16));
    b.tag(9003).i32(0).tag(9004).i32(weight).tag(9005).i32(0).tag(9006).i32(0);
    b.tag(9007).block(zeros(40));
    b.tag(9008).i16(0).tag(9009).i16(0).tag(9010).i16(0);
}

struct GoldenOpts {
    // Equal to the time a load stamps on the character, so saving again writes the same number and
    // whole files can be compared. An earlier value sets how long the player was away: FIXED_NOW -
    // 3600 is one hour.
    int32_t logon = int32_t(FIXED_NOW);
    // Below the maximum of 80 that golden() writes, so a refill on loading shows as 80 and no
    // refill as 70.
    int hit = 70;
    bool poisoned = false;
};

// Bob: level 5 Human with the aliases "tb" and "lk" and a bag holding a sword,
// written from the field tables.
std::string golden(const GoldenOpts &o = {}) {
    // Alias section: a count, then tags 5003 to 5006 once per alias, then 5007 to close. The order
    // tb, lk matters because each load reverses it, and the tests follow that reversal.
    Bytes al;
    al.tag(5001).i32(2);
    al.tag(5003).str("tb").tag(5004).str("tell &1 &&").tag(5005).i32(1).tag(5006).i16(1);
    al.tag(5003).str("lk").tag(5004).str("look").tag(5005).i32(0).tag(5006).i16(1);
    al.tag(5007);

    // Object section, closed by 9013. The bag is written before the sword that names it as its
    // holder.
    Bytes ob;
    ob.tag(9012).i16(3);
    object_record(ob, BAG, -1, 2);
    object_record(ob, SWORD, BAG, 5);
    ob.tag(9013);

    Bytes pl;
    pl.tag(1001).str("Bob").tag(1002).i16(-1).tag(1003).str("A plain fellow.\n\r");
    pl.tag(1004).str("the Human Cadet").tag(1005).i8(1).tag(1006).i8(1).tag(1007).i8(5);
    pl.tag(1008).str("localhost").tag(1009).i32(1000000);
    pl.tag(1010).i8(16).tag(1011).i8(0).tag(1012).i8(12).tag(1013).i8(18).tag(1014).i8(14);
    pl.tag(1015).i8(15);
    // Current hit points are the one value here taken from the options; the 80 after them is the
    // maximum a refill raises them to.
    pl.tag(1016).i16(50).tag(1017).i16(60).tag(1018).i16(o.hit).tag(1019).i16(80);
    pl.tag(1020).i16(90).tag(1021).i16(100);
    for (int t = 1022; t <= 1025; ++t)
        pl.tag(t).i16(100);
    pl.tag(1026).i32(12345).tag(1027).i8(0).tag(1028).i8(0);
    // One byte per skill. Entries 5 and 299 are set so that the checks cover a place inside the
    // table and its very last byte, which a block cut one short would lose.
    std::string skills = zeros(300);
    skills[5] = 40;
    skills[299] = 7;
    pl.tag(1029).block(skills);
    // Room for 32 affect records of 24 bytes each, 32 * 24 = 768. Unused records stay zero.
    std::string affs = zeros(768);
    if (o.poisoned) {
        Bytes a;
        // One affect record: 4 + 2 + 2 + 4 + 4 + 4 + 4 = 24 bytes, exactly the length replaced
        // below, so the block keeps its size. Bit 11 in the fifth value is what marks the player
        // as poisoned.
        a.i32(33).i16(10).i16(0).i32(0).i32(0).i32(int32_t((0u << 26) | (1u << 11))).i32(0);
        affs.replace(0, 24, a.s);
    }
    pl.tag(1030).block(affs);
    pl.tag(1031).i32(42).tag(1032).i16(1000).tag(1033).i32(350).tag(1034).i32(0);
    pl.tag(1035).i32(0).tag(1036).i32(0).tag(1037).i32(0).tag(1038).i8(0).tag(1039).i8(0);
    pl.tag(1040).block(zeros(10)).tag(1041).str("").tag(1042).str("");
    pl.tag(1043).i16(0).tag(1044).i16(0).tag(1045).i32(7);
    // Ten floats written as their raw 32-bit patterns, 40 bytes in all. Only entry 2 is non-zero,
    // so a shift by one entry would show in the check of immune[2].
    Bytes imm;
    for (int i = 0; i < 10; ++i)
        imm.i32(i == 2 ? 0x3e800000 : 0); // 0.25f
    // Tag 1059 stands between 1045 and 1046 because the saver writes it there. Sorting the tags by
    // number would break every byte comparison with a saved file.
    pl.tag(1059).block(imm.s);
    pl.tag(1046).i32(o.logon).tag(1047).i32(3600).tag(1048).str("ab12cd34ef");
    pl.tag(1049).i16(0).tag(1050).str("").tag(1051).i64(0);
    pl.tag(1052).i32(3).tag(1053).i32(0).tag(1054).i32(0).tag(1055).i32(1);
    pl.tag(1056).i32(0).tag(1057).i32(0).tag(1058);

    Bytes f;
    // The header takes 16 bytes: 4 + 2 + 2 and two offsets of 4. Aliases follow it directly and
    // need no offset; objects start after them and the player section comes last.
    int32_t objoff = int32_t(16 + al.size());
    int32_t plroff = int32_t(objoff + ob.size());
    // The player offset is stored before the object offset although its section lies later in the
    // file. It therefore sits at byte 8, where the player-only save test reads it.
    f.i32(1).i16(4).i16(0).i32(plroff).i32(objoff);
    return f.s + al.s + ob.s + pl.s;
}

const char *BOB = "plrobjs/a-b/bob";

class PlayerFile : public PersistWorld {};

// Case is dropped and the folder is chosen by the first letter's pair, so Bob, bob and BOB share
// one file. Empty names, names with other characters than letters, a name of 16 letters and a null
// pointer all return 0.
TEST_F(PlayerFile, FileNamesComeFromAllowedNamesOnly) {
    struct {
        const char *name;
        int ok;
        const char *path;
    } cases[] = {
        {"Bob", 1, "plrobjs/a-b/bob"},
        {"bob", 1, "plrobjs/a-b/bob"},
        {"BOB", 1, "plrobjs/a-b/bob"},
        {"Zed", 1, "plrobjs/y-z/zed"},
        {"Xanthippe", 1, "plrobjs/w-x/xanthippe"},
        {"", 0, ""},
        {"../etc", 0, ""},
        {"a/b", 0, ""},
        {"1abc", 0, ""},
        {"Abcdefghijklmnop", 0, ""}, // 16 letters
    };
    for (auto &c : cases) {
        // Starts as text that no case expects, so a call that reports success without setting the
        // path fails the comparison.
        std::string path = "unchanged";
        EXPECT_EQ(GetFilename(c.name, path), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(path, c.path);
        }
    }
    std::string p;
    EXPECT_EQ(GetFilename(nullptr, p), 0);
}

// One load and save gives a file of equal length with the aliases swapped; a second load and save
// swaps them back. Only after that even number of rounds can the bytes equal the original.
TEST_F(PlayerFile, HandWrittenFileLoadsAndRewritesToTheSameBytes) {
    const std::string g = golden();
    put_file(BOB, g);

    char_data *ch = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_PLAYER | LOAD_OBJECTS | LOAD_ALIASES), 0);
    EXPECT_EQ(ch->player.name, "Bob");
    EXPECT_EQ(ch->player.title, "the Human Cadet");
    EXPECT_EQ(ch->player.description, "A plain fellow.\n\r");
    EXPECT_EQ(GET_LEVEL(ch), 5);
    EXPECT_EQ(ch->abilities.wis, 18);
    EXPECT_EQ(ch->points.max_hit, 80);
    EXPECT_EQ(ch->points.hit, 70); // saved at "now": not refilled
    EXPECT_EQ(ch->points.exp, 12345);
    EXPECT_EQ(ch->skills.size(), size_t(MAX_SKILLS));
    EXPECT_EQ(ch->skills[5], 40);
    EXPECT_EQ(ch->skills[299], 7);
    EXPECT_EQ(ch->specials2.idnum, 42);
    EXPECT_EQ(ch->in_room, 1000); // the saved load room, for the login to place
    EXPECT_FLOAT_EQ(ch->specials2.immune[2], 0.25f);
    EXPECT_STREQ(ch->desc->pwd, "ab12cd34ef");
    EXPECT_STREQ(host_name, "localhost");
    EXPECT_EQ(last_plr_logon, FIXED_NOW);
    // Aliases come back reversed.
    ASSERT_EQ(ch->num_aliases, 2);
    EXPECT_STREQ(ch->aliases->name, "lk");
    EXPECT_STREQ(ch->aliases->pnext->name, "tb");
    EXPECT_STREQ(ch->aliases->pnext->comm, "tell &1 &&");
    EXPECT_EQ(ch->aliases->pnext->args, 1);
    // The sword is back in the bag.
    ASSERT_NE(ch->carrying, nullptr);
    EXPECT_EQ(obj_index[ch->carrying->item_number].virtual_nr, BAG);
    EXPECT_EQ(ch->carrying->next_content, nullptr);
    ASSERT_NE(ch->carrying->contains, nullptr);
    EXPECT_EQ(obj_index[ch->carrying->contains->item_number].virtual_nr, SWORD);

    // Loading left a room number here, not a place in the world. It is cleared before saving, and
    // the final comparison shows that the saved room 1000 is still written.
    ch->in_room = NOWHERE;
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    const std::string first = file_bytes(BOB);
    EXPECT_EQ(first.size(), g.size());
    EXPECT_NE(first, g); // the aliases are in the other order now

    char_data *again = make_player("", true, -1);
    // 7 loads all three sections, like the three flags joined above.
    ASSERT_EQ(LoadCharV4("Bob", again, 7), 0);
    again->in_room = NOWHERE;
    ASSERT_EQ(SaveCharV4(again, 3, 0, -1), 1);
    EXPECT_EQ(file_bytes(BOB), g);
}

// The record's two unused clan fields have no tag: every build writes the same bytes
// whatever they hold, the loader leaves them alone and a new record has them zero.
TEST_F(PlayerFile, UnusedClanFieldsAreNeverSaved) {
    const std::string g = golden();
    for (int build = 1; build <= 3; ++build) {
        SCOPED_TRACE(build);
        // Lives for one turn of the loop, so each build number applies to both loads and both
        // saves of that turn.
        vrell_test::BuildScope scope(build);
        put_file(BOB, g);
        char_data *ch = make_player("", true, -1);
        ASSERT_EQ(LoadCharV4("Bob", ch, 7), 0);
        ch->in_room = NOWHERE;
        ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1); // the aliases come back reversed
        char_data *again = make_player("", true, -1);
        // Set before the load: non-zero values show both that loading leaves them alone and that
        // the save after it writes nothing of them.
        again->specials2.clan = 12;
        again->specials2.clanlevel = 3;
        ASSERT_EQ(LoadCharV4("Bob", again, 7), 0);
        EXPECT_EQ(again->specials2.clan, 12); // not read: left as it was
        EXPECT_EQ(again->specials2.clanlevel, 3);
        again->in_room = NOWHERE;
        ASSERT_EQ(SaveCharV4(again, 3, 0, -1), 1);
        EXPECT_EQ(file_bytes(BOB), g);
        char_data *fresh = make_player("", true, -1);
        EXPECT_EQ(fresh->specials2.clan, 0);
        EXPECT_EQ(fresh->specials2.clanlevel, 0);
    }
}

// Only the player section is loaded, so the character in memory has neither aliases nor objects.
// The save has to carry those sections over from the existing file, or they would be lost.
TEST_F(PlayerFile, PlayerOnlySaveKeepsTheOtherSectionsByteForByte) {
    const std::string g = golden();
    put_file(BOB, g);
    char_data *ch = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_PLAYER), 0);
    ch->player.level = 6;
    // 17 characters in place of 15, so the player section grows. As it is the last one, no other
    // section moves and both offsets stay valid.
    ch->player.title = "the Human Private"; // longer than before
    ASSERT_EQ(SaveCharV4(ch, 1, 0, -1), 1);

    const std::string after = file_bytes(BOB);
    int32_t plroff;
    // Everything before this offset is compared: the header with its offsets, the aliases and the
    // objects.
    std::memcpy(&plroff, g.data() + 8, 4);
    EXPECT_EQ(after.substr(0, size_t(plroff)), g.substr(0, size_t(plroff)));

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, 7), 0);
    EXPECT_EQ(GET_LEVEL(back), 6);
    EXPECT_EQ(back->player.title, "the Human Private");
    EXPECT_EQ(back->num_aliases, 2);
    EXPECT_NE(back->carrying, nullptr);
}

// With no descriptor to hold it, the loaded password goes to tmp_pwd. A full save is then refused
// with 0 and leaves the file as it was, while a player-only save goes through and writes the same
// password back.
TEST_F(PlayerFile, WithoutConnectionFullSaveRefusesAndPlayerSaveKeepsThePassword) {
    const std::string g = golden();
    put_file(BOB, g);
    char_data *ch = make_player("", false, -1);
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_PLAYER), 0);
    EXPECT_STREQ(ch->tmp_pwd, "ab12cd34ef");

    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't save Bob due to no descriptor."), std::string::npos);
    EXPECT_EQ(file_bytes(BOB), g);

    ch->points.exp = 999;
    EXPECT_EQ(SaveCharV4(ch, 1, 0, -1), 1);
    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_PLAYER), 0);
    EXPECT_EQ(back->points.exp, 999);
    EXPECT_STREQ(back->desc->pwd, "ab12cd34ef");
}

// A player-only save needs a file whose other sections it can keep. With no file it logs, returns
// 0 and creates nothing; with a file of another format it returns -1.
TEST_F(PlayerFile, PlayerOnlySaveNeverCreatesAFileAndRefusesOtherFormats) {
    char_data *ch = make_player("Ann", true, -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveCharV4(ch, 1, 0, -1), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SYSERR: SAVE ALL HAS TO BE CALLED TO GENERATE PLAYER FILE plrobjs/a-b/ann"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/ann"));

    // Starts with 2 where golden() writes 1, and has no section offsets at all.
    put_file("plrobjs/a-b/ann", Bytes().i32(2).i32(0).s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveCharV4(ch, 1, 0, -1), -1);
    EXPECT_EQ(LoadCharV4("Ann", ch, 1), -1);
    testing::internal::GetCapturedStderr();
    // No file was written for this name; loading returns the same -1 as for a foreign format.
    EXPECT_EQ(LoadCharV4("Nobody", ch, 1), -1);
}

TEST_F(PlayerFile, RefillAfterAnHourUnlessPoisoned) {
    struct {
        int32_t ago;
        bool poisoned;
        int hit;
    } cases[] = {{3599, false, 70}, {3600, false, 80}, {7200, true, 70}};
    for (auto &c : cases) {
        GoldenOpts o;
        o.logon = int32_t(FIXED_NOW - c.ago);
        o.poisoned = c.poisoned;
        put_file(BOB, golden(o));
        char_data *ch = make_player("", true, -1);
        ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_PLAYER), 0);
        EXPECT_EQ(ch->points.hit, c.hit) << c.ago;
        // The login time becomes the present one in every case, refilled or not.
        EXPECT_EQ(ch->player.time.logon, FIXED_NOW);
    }
}

TEST_F(PlayerFile, ReaderBoundsFieldsAndStopsAtUnknownTags) {
    Bytes pl;
    pl.tag(1001).str("Bob").tag(1007).i8(9);
    // Ten bytes for a table of 300: entries 0 to 9 take the value 5, the rest must be zero and the
    // table must still have its full size.
    pl.tag(1029).block(std::string(10, '\x05')); // short skills block
    pl.tag(1041).str(std::string(200, 'p'));     // 80-byte field
    pl.tag(1048).str(std::string(40, 'x'));      // 11-byte field
    pl.tag(2000).i32(77).tag(1026).i32(555);     // unknown tag, then exp
    Bytes f;
    // Both offsets are 16, right behind the header, so the file has no alias or object bytes and
    // the player section starts at once.
    f.i32(1).i16(4).i16(0).i32(16).i32(16);
    put_file(BOB, f.s + pl.s);

    char_data *ch = make_player("", true, -1);
    testing::internal::CaptureStderr();
    // An unknown tag ends the reading but is no failure: the load returns 0 and keeps the fields
    // read before it, such as level 9.
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_PLAYER), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unidentified file entry id type: 2000"), std::string::npos);
    EXPECT_EQ(GET_LEVEL(ch), 9);
    EXPECT_EQ(ch->points.exp, 0); // after the unknown tag nothing is trusted
    ASSERT_EQ(ch->skills.size(), size_t(MAX_SKILLS));
    EXPECT_EQ(ch->skills[9], 5);
    EXPECT_EQ(ch->skills[10], 0);
    // Overlong text is cut to leave room for the closing NUL: 79 of 200 characters in the 80-byte
    // field, and 10 of 40 in the 11-byte one.
    EXPECT_EQ(std::strlen(ch->specials2.poofIn), 79u);
    EXPECT_EQ(std::strlen(ch->desc->pwd), 10u);
}

TEST_F(PlayerFile, AutoSaveWritesCrashFlaggedPlayersAndClearsTheFlag) {
    char_data *ch = make_player("Cid");
    ch->specials2.act |= PLR_CRASH;
    ch->desc->next = descriptor_list;
    descriptor_list = ch->desc;
    AutoSave();
    // The global list must not keep pointing at this test's descriptor once the test is over.
    descriptor_list = nullptr;
    EXPECT_TRUE(std::filesystem::exists("plrobjs/c-d/cid"));
    EXPECT_FALSE(ch->specials2.act & PLR_CRASH);
}

// A round is spread over passes a slice at a time; a player that lost its link
// after the round began is passed over, and one flagged later waits for the next round.
TEST_F(PlayerFile, AutoSaveRoundsAreSavedASliceAPass) {
    char_data *ann = make_player("Ann"), *bob = make_player("Bob"), *cid = make_player("Cid");
    for (char_data *ch : {ann, bob, cid}) {
        ch->specials2.act |= PLR_CRASH;
        // Each descriptor goes in at the head, so the list ends up in the reverse order of this
        // loop.
        ch->desc->next = descriptor_list;
        descriptor_list = ch->desc;
    }
    char_data *dee = make_player("Dee");
    AutoSaveStart(); // the list is cid, bob, ann
    // Bob was flagged when the round began and loses his link only now, so the step itself has to
    // look at the connection again.
    bob->desc->connected = CON_CLOSE;
    dee->specials2.act |= PLR_CRASH;
    dee->desc->next = descriptor_list;
    descriptor_list = dee->desc;
    // True means the round has more to do. A slice of 1 saves cid alone. In the next step bob does
    // not use up the slice, so ann is still saved and the round ends with false.
    EXPECT_TRUE(AutoSaveStep(1));
    EXPECT_FALSE(cid->specials2.act & PLR_CRASH);
    EXPECT_TRUE(ann->specials2.act & PLR_CRASH);
    EXPECT_FALSE(AutoSaveStep(1)); // bob is passed over, ann saved
    descriptor_list = nullptr;
    EXPECT_FALSE(ann->specials2.act & PLR_CRASH);
    EXPECT_TRUE(bob->specials2.act & PLR_CRASH);
    EXPECT_TRUE(dee->specials2.act & PLR_CRASH);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bob"));
    EXPECT_FALSE(std::filesystem::exists("plrobjs/c-d/dee"));
}

// Saving takes the affects off and puts them back, which turns the live list round; reading turns
// the file's order round in the same way. Both characters therefore end with type 10 before type
// 11.
TEST_F(PlayerFile, SavingKeepsAffectsAndReversesTheirOrder) {
    char_data *ch = make_player("Dee");
    affected_type a, b;
    a.type = 10;
    a.duration = 5;
    a.location = 18;
    a.modifier = 2; // hitroll
    b.type = 11;
    b.duration = 7; // not permanent: loading with a connection renews those (set_race_bits)
    affect_to_char(ch, &a);
    affect_to_char(ch, &b); // list: b, a
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    ASSERT_NE(ch->affected, nullptr);
    EXPECT_EQ(ch->affected->type, 10); // live list reversed by the save
    EXPECT_EQ(ch->affected->next->type, 11);

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Dee", back, LOAD_PLAYER), 0);
    ASSERT_NE(back->affected, nullptr);
    EXPECT_EQ(back->affected->type, 10); // file holds b, a; reading reverses it
    EXPECT_EQ(back->affected->next->type, 11);
    // The modifier is in force again after loading, not just listed in the affect record.
    EXPECT_EQ(back->points.hitroll, 2);

    // Past the 32 records of the file, the live character keeps the rest.
    for (int i = 0; i < 31; ++i) {
        affected_type c;
        c.type = 100 + i;
        affect_to_char(ch, &c);
    }
    ASSERT_EQ(SaveCharV4(ch, 1, 0, -1), 1);
    int live = 0;
    for (affected_type *af = ch->affected; af; af = af->next)
        ++live;
    EXPECT_EQ(live, 33);
}

} // namespace

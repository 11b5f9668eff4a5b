/*
 * Runs the site-ban commands and the invalid-name check against real files in a scratch directory,
 * with an immortal giving the commands. A test writes misc/badsites or misc/xnames, has it loaded
 * into the globals, and then compares return codes, list order, file text and the answers queued
 * on the connection. The working directory belongs to the whole process and the loaders take no
 * path, so these tests cannot run side by side in threads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/ban.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/db.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

// A scratch data directory with misc/, and an immortal whose connection collects its answers.
class Bans : public ::testing::Test {
  protected:
    fs::path old_cwd, dir;
    char_data imm;
    descriptor_data d;

    void SetUp() override {
        old_cwd = fs::current_path();
        char tmpl[] = "/tmp/bantestXXXXXX";
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and dir
        // is copied from it only after the call.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directory(dir / "misc");
        fs::current_path(dir);
        // The ban list and the name list are globals that outlive the fixture. They are emptied
        // here and again in TearDown, so no record passes from one test to the next.
        free_ban_list();
        invalid_list.clear();
        num_invalid = 0;
        clear_char(&imm);
        imm.player.name = "Warden";
        imm.player.level = 34;
        // The two records point at each other: a command answers through the character's desc, and
        // said() collects the text from d.
        imm.desc = &d;
        d.character = &imm;
    }
    void TearDown() override {
        free_ban_list();
        invalid_list.clear();
        num_invalid = 0;
        // The process leaves the scratch directory before it is deleted; otherwise later relative
        // paths would resolve against a directory that is gone.
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    // Taking the output also empties it, so a bare said() serves to throw away answers a test does
    // not compare.
    std::string said() { return vrell_test::take_output(&d); }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a loader opens it.
    static void write(const char *name, const std::string &text) { std::ofstream(name) << text; }
    static std::string read(const char *name) {
        std::ifstream in(name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // isbanned changes the text it is given, so a literal is first copied into a writable buffer,
    // cut to 49 characters.
    static int banned(const char *host) {
        char buf[50];
        snprintf(buf, sizeof buf, "%s", host);
        return isbanned(buf);
    }
};

TEST_F(Bans, HostCountsAsTheHighestMatchingKind) {
    write("misc/badsites",
          "new evil.org 0 Warden\nselect sub.evil.org 0 Warden\nall 10.0.0. 5 Warden\n");
    load_banned();
    // This host contains both evil.org (new) and sub.evil.org (select), and the stronger kind
    // wins. The 10.0.0. record matches at the front of a host, so a site may match anywhere in it,
    // not just at its end.
    EXPECT_EQ(banned("pc.sub.evil.org"), BAN_SELECT);
    EXPECT_EQ(banned("www.EVIL.org"), BAN_NEW);
    EXPECT_EQ(banned("10.0.0.7"), BAN_ALL);
    EXPECT_EQ(banned("good.net"), BAN_NOT);
    EXPECT_EQ(banned(""), BAN_NOT);
    EXPECT_EQ(isbanned(nullptr), BAN_NOT);
    // The connection's own copy of the host is lower-cased.
    char host[50] = "Mixed.Evil.ORG";
    isbanned(host);
    EXPECT_STREQ(host, "mixed.evil.org");
}

TEST_F(Bans, LoadingStopsAtAShortLineAndUnknownKindsBanNothing) {
    write("misc/badsites",
          "bogus odd.net 0 Warden\nnew fine.net 7 Warden\nall broken.net\nall late.net 0 X\n");
    load_banned();
    // Loading puts each record at the head, so fine.net, read second, comes before odd.net. The
    // line for broken.net has no date or name and ends the loading, so late.net is not reached.
    ASSERT_NE(ban_list, nullptr);
    EXPECT_STREQ(ban_list->site, "fine.net");
    EXPECT_EQ(ban_list->date, 7);
    ASSERT_NE(ban_list->next, nullptr);
    EXPECT_STREQ(ban_list->next->site, "odd.net");
    EXPECT_EQ(ban_list->next->type, BAN_NOT);
    EXPECT_EQ(ban_list->next->next, nullptr);
    EXPECT_EQ(banned("odd.net"), BAN_NOT);
}

TEST_F(Bans, ARecordWithAnEmptyWordIsSkipped) {
    // A NUL at the start of a word leaves it empty: as a site it would match every host.
    write("misc/badsites", std::string("all \0x 0 Warden\nnew fine.net 7 \0\nnew ok.net 1 W\n", 48));
    // The length 48 (16 + 17 + 15 bytes) keeps the text from ending at its first NUL. Unlike a
    // short line, a record with an empty word costs just itself: loading goes on and reaches
    // ok.net.
    load_banned();
    EXPECT_EQ(banned("good.net"), BAN_NOT);
    ASSERT_NE(ban_list, nullptr);
    EXPECT_STREQ(ban_list->site, "ok.net");
    EXPECT_EQ(ban_list->next, nullptr);
    write_ban_list();
    EXPECT_EQ(read("misc/badsites"), "new ok.net 1 W\n");
    // Through the one writer: the save mode, and no temporary left beside the list.
    EXPECT_EQ(fs::status("misc/badsites").permissions() & fs::perms::all, fs::perms(0640));
    for (const auto &e : fs::directory_iterator("misc"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Bans, MissingFileLeavesTheListEmpty) {
    load_banned();
    EXPECT_EQ(ban_list, nullptr);
    do_ban(&imm, "", 0, 0);
    EXPECT_EQ(said(), "No sites are banned.\n\r");
}

TEST_F(Bans, BanStoresLowerCaseAndTheFileKeepsTheOrderOverAReboot) {
    do_ban(&imm, "new First.COM", 0, 0);
    EXPECT_EQ(said(), "Site banned.\n\r");
    do_ban(&imm, "ALL second.com", 0, 0);
    do_ban(&imm, "select third.com", 0, 0);
    said();
    // A new ban goes to the head of the list while the file is written oldest first. Since loading
    // also adds at the head, the round trip gives back the same order.
    EXPECT_STREQ(ban_list->site, "third.com");
    EXPECT_EQ(banned("WWW.FIRST.COM"), BAN_NEW);

    std::string file = read("misc/badsites");
    // rfind with position 0 tries index 0 alone, which makes it a test for a prefix.
    EXPECT_EQ(file.rfind("new first.com ", 0), 0u) << file;
    EXPECT_NE(file.find("\nall second.com "), std::string::npos);
    EXPECT_NE(file.find(" Warden\n"), std::string::npos);

    do_ban(&imm, "", 0, 0);
    std::string before = said();
    // The three bans are still listed when the file is loaded, so an unchanged listing also proves
    // that loading replaces the list instead of adding to it.
    load_banned();
    do_ban(&imm, "", 0, 0);
    EXPECT_EQ(said(), before);
    EXPECT_STREQ(ban_list->site, "third.com");
    EXPECT_STREQ(ban_list->next->next->site, "first.com");
}

TEST_F(Bans, ListingShowsTheTable) {
    write("misc/badsites", "new old.net 0 Ancient\n");
    load_banned();
    do_ban(&imm, "", 0, 0);
    const char *fmt = "%-25.25s  %-8.8s  %-10.10s  %-16.16s\n\r";
    std::string want = sformat(fmt, "Banned Site Name", "Ban Type", "Banned On", "Banned By");
    want += sformat(fmt, "-------------------------", "--------", "----------", "----------------");
    want += sformat(fmt, "old.net", "new", "Unknown", "Ancient");
    EXPECT_EQ(said(), want);
}

TEST_F(Bans, BanRefusals) {
    struct {
        const char *arg, *answer;
    } cases[] = {
        {"new", "Usage: ban {all | select | new} site_name\n\r"},
        {"   ", "No sites are banned.\n\r"},
        {"some where.com", "Flag must be ALL, SELECT, or NEW.\n\r"},
        {"new two words.com", "Usage: ban {all | select | new} site_name\n\r"},
    };
    // A blank argument counts as none and gives the listing; a word that is no known flag is
    // refused before the site is looked at.
    for (const auto &c : cases) {
        do_ban(&imm, c.arg, 0, 0);
        EXPECT_EQ(said(), c.answer) << c.arg;
    }
    EXPECT_EQ(ban_list, nullptr);
    do_ban(&imm, "new dup.com", 0, 0);
    said();
    do_ban(&imm, "all DUP.com", 0, 0);
    EXPECT_EQ(said(), "That site has already been banned -- unban it to change the ban type.\n\r");
    EXPECT_EQ(ban_list->type, BAN_NEW);
    // A site is stored cut to 50 characters; the cut form counts as already banned.
    std::string longsite(60, 'x');
    do_ban(&imm, ("new " + longsite).c_str(), 0, 0);
    EXPECT_EQ(said(), "Site banned.\n\r");
    EXPECT_EQ(std::string(ban_list->site), longsite.substr(0, 50));
    do_ban(&imm, ("new " + longsite.substr(0, 55)).c_str(), 0, 0);
    EXPECT_EQ(said(), "That site has already been banned -- unban it to change the ban type.\n\r");
    // With the long site gone, dup.com heads the list again, which the last check of the test
    // relies on.
    do_unban(&imm, longsite.substr(0, 50).c_str(), 0, 0);
    said();

    char_data mob;
    clear_char(&mob);
    mob.specials2.act = BIT(3);
    descriptor_data md;
    mob.desc = &md;
    do_ban(&mob, "new x.com", 0, 0);
    do_unban(&mob, "dup.com", 0, 0);
    EXPECT_EQ(vrell_test::take_output(&md),
              "You Beast!!\n\rYou are not godly enough for that!\n\r");
    EXPECT_STREQ(ban_list->site, "dup.com");
}

TEST_F(Bans, Unban) {
    do_ban(&imm, "new keep.com", 0, 0);
    do_ban(&imm, "new drop.com", 0, 0);
    // A site named like a fill word is banned on purpose: if do_unban did not skip the word, it
    // would find this ban and lift it.
    do_ban(&imm, "all at", 0, 0);
    said();
    do_unban(&imm, "", 0, 0);
    EXPECT_EQ(said(), "A site to unban might help.\n\r");
    do_unban(&imm, "at", 0, 0); // a fill word is skipped
    EXPECT_EQ(said(), "A site to unban might help.\n\r");
    do_unban(&imm, "nowhere.com", 0, 0);
    EXPECT_EQ(said(), "That site is not currently banned.\n\r");
    do_unban(&imm, "DROP.com", 0, 0);
    EXPECT_EQ(said(), "Site unbanned.\n\r");
    EXPECT_EQ(banned("drop.com"), BAN_NOT);
    EXPECT_EQ(read("misc/badsites").find("drop.com"), std::string::npos);
    // Reloading shows that the unban rewrote the file with the remaining bans in it.
    load_banned();
    EXPECT_EQ(banned("keep.com"), BAN_NEW);
}

TEST_F(Bans, InvalidNameWords) {
    EXPECT_EQ(Valid_Name("Anything"), 1); // no list: every name is valid
    write("misc/xnames", "fool\n  admin god\nUPPER averyveryverylongword\n");
    Read_Invalid_List();
    // The file holds five words separated by blanks or line ends, of which four are counted.
    EXPECT_EQ(num_invalid, 4);
    struct {
        const char *name;
        int valid;
    } cases[] = {{"Fool", 0},
                 {"Tomfoolery", 0},
                 {"ADMIN", 0},
                 {"Godric", 0},
                 {"Upper", 1},
                 {"Frodo", 1},
                 {"Averyveryverylongword", 1},
                 {"Zzzzzzzzzzzzzzzgod", 1}}; // only the first 15 letters are tested
    // A listed word refuses a name wherever it stands in it, as fool does in Tomfoolery. The name
    // is compared in lower case but the list is not, so UPPER does not refuse Upper.
    for (const auto &c : cases)
        EXPECT_EQ(Valid_Name(c.name), c.valid) << c.name;
}

} // namespace

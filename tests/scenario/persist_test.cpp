// The player file and the login on the real server: a connection waiting at the
// password prompt holds an old copy of the player and must not write it back, and a
// file that cannot be read whole is never rewritten by a login.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "core/comm.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";
const std::string MENU_CHOICE = "   Make your choice: ";

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player's saved record, read in the data directory as the server reads it.
struct Saved {
    bool ok = false;
    int level = -1, bad_pws = -1;
    std::string host;
};
Saved read_saved(const std::string &lib, const std::string &name) {
    fs::path old = fs::current_path();
    fs::current_path(lib);
    descriptor_data scratch;
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = &scratch;
    Saved s;
    int damaged = 0;
    s.ok = LoadCharV4(name.c_str(), ch, LOAD_PLAYER, &damaged) == 0 && !damaged;
    s.level = ch->player.level;
    s.bad_pws = ch->specials2.bad_pws;
    s.host = host_name;
    ch->desc = nullptr;
    free_char(ch);
    fs::current_path(old);
    return s;
}

// Changes the saved level of a character that is not in the world, as an offline edit does.
bool set_level(const std::string &lib, const std::string &name, int level) {
    fs::path old = fs::current_path();
    fs::current_path(lib);
    descriptor_data scratch;
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = &scratch;
    bool ok = LoadCharV4(name.c_str(), ch, LOAD_PLAYER) == 0 && ch->player.name == name;
    if (ok) {
        ch->player.level = sbyte(level);
        // Promoted before its first entry, so without the start's hit points, which
        // the prompt's crash check would take as a body falling apart.
        if (ch->points.max_hit <= 0) ch->points.max_hit = ch->points.hit = 100;
        ok = SaveCharV4(ch, 1, 0, -1) == 1;
    }
    ch->desc = nullptr;
    free_char(ch);
    fs::current_path(old);
    return ok;
}

std::string file_of(const std::string &lib, const std::string &name) {
    fs::path old = fs::current_path();
    fs::current_path(lib);
    std::string path;
    GetFilename(name.c_str(), path);
    fs::current_path(old);
    return lib + "/" + path;
}

class PersistScenario : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;

    void SetUp() override {
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << "the server did not start";
    }
    int port() const { return server->port(); }

    void make_and_leave(const std::string &name) {
        Client c;
        ASSERT_TRUE(create_character(c, port(), {.name = name, .enter = false}));
        c.send_line("0");
        ASSERT_TRUE(c.wait_closed());
    }
    // A second connection that typed the name and now waits at the password prompt.
    void wait_at_password(Client &c, const std::string &name) {
        ASSERT_TRUE(c.connect(port()));
        ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
        c.send_line(name);
        ASSERT_TRUE(c.expect("Password: "));
    }
};

// The record read at the name is older than the file by the time the password comes:
// neither a wrong nor a right password writes it back.
TEST_F(PersistScenario, WaitingAtThePasswordPromptRollsNothingBack) {
    make_and_leave("Roller");
    Client waiting;
    wait_at_password(waiting, "Roller");
    // Meanwhile the character changes on file.
    ASSERT_TRUE(set_level(data.lib(), "Roller", 7));

    waiting.send_line("wrong1");
    ASSERT_TRUE(waiting.expect("Wrong password.\n\rPassword: "));
    Saved s = read_saved(data.lib(), "Roller");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.bad_pws, 1);
    EXPECT_EQ(s.host, "127.0.0.1");

    ASSERT_TRUE(set_level(data.lib(), "Roller", 9));
    waiting.send_line("secret1");
    ASSERT_TRUE(waiting.expect("1 LOGIN FAILURE SINCE LAST SUCCESSFUL LOGIN."));
    ASSERT_TRUE(waiting.expect(PRESS_RETURN));
    s = read_saved(data.lib(), "Roller");
    EXPECT_EQ(s.level, 9);
    EXPECT_EQ(s.bad_pws, 0);

    // Entering the game takes the file's level: no second start.
    waiting.send_line("");
    ASSERT_TRUE(waiting.expect(MENU_CHOICE));
    waiting.send_line("1");
    ASSERT_TRUE(waiting.expect("May your stay here be...virtual.\n\r")) << waiting.unread();
    ASSERT_TRUE(waiting.sync()) << waiting.unread();
    EXPECT_EQ(waiting.received().find("Welcome.  This is now your character"), std::string::npos);
    waiting.close();
    ASSERT_TRUE(server->wait_log("Closing link to: Roller."));
    EXPECT_EQ(read_saved(data.lib(), "Roller").level, 9);
}

// A file cut before the password hash: the login is refused with the file named in the
// log, and the file keeps every byte.
TEST_F(PersistScenario, FileNotReadWholeIsNeverRewrittenByTheLogin) {
    make_and_leave("Cutshort");
    std::string path = file_of(data.lib(), "Cutshort");
    std::string whole = slurp(path);
    size_t at = whole.find(std::string("\x18\x04\0\0", 4)); // tag 1048, the hash
    ASSERT_NE(at, std::string::npos);
    fs::resize_file(path, at);
    std::string cut = slurp(path);

    Client c;
    ASSERT_TRUE(c.connect(port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    c.send_line("Cutshort");
    ASSERT_TRUE(c.expect("Invalid name, please try another.\n\rName: ")) << c.unread();
    EXPECT_TRUE(server->wait_log("plrobjs/c-d/cutshort could not be read whole; login of "
                                 "Cutshort refused"))
        << server->log();
    // Nor may the name be created anew over it.
    c.send_line("Cutshort");
    ASSERT_TRUE(c.expect("Invalid name, please try another.\n\rName: "));
    EXPECT_EQ(slurp(path), cut);
}

// Saved files are readable by the group at most, whatever the umask.
TEST_F(PersistScenario, PlayerFilesAreNotWorldReadable) {
    make_and_leave("Private");
    struct stat st {};
    ASSERT_EQ(stat(file_of(data.lib(), "Private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace

// A typed "$" on the real server: every kind of talk, a description written at the menu
// and a title set by an immortal show it as the one "$" that was typed, and none of them
// reads it as a message code. A title written in the line editor stays on one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/comm.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string MENU_END = "Make your choice: ";

// Raises a saved character that is not in the world to `level`, through the player file.
bool set_level(const std::string &lib, const std::string &name, int level) {
    fs::path old = fs::current_path();
    fs::current_path(lib);
    descriptor_data scratch; // the loaded password hash needs a connection to land on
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

// Sends a line and expects its answer; a line the server does not know fails the test.
void says(Client &c, const std::string &line, const std::string &answer) {
    ASSERT_TRUE(c.send_line(line));
    EXPECT_TRUE(c.expect(answer, 3000)) << line << " gave: " << c.unread();
    EXPECT_EQ(c.received().find("Huh?!?"), std::string::npos) << line;
}

TEST(DollarScenario, ATypedDollarIsOneDollarEverywhere) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    const int port = server.port();

    // The immortal is made first and raised while out of the world.
    {
        Client w;
        ASSERT_TRUE(create_character(w, port, {.name = "Warden", .enter = false})) << w.unread();
        ASSERT_TRUE(w.send_line("0"));
        ASSERT_TRUE(w.wait_closed());
    }
    ASSERT_TRUE(set_level(data.lib(), "Warden", 37));

    // Anwen writes her description at the menu before she enters.
    Client a, b, w;
    ASSERT_TRUE(create_character(a, port, {.name = "Anwen", .sex = 'f', .enter = false}))
        << a.unread();
    says(a, "2", "Terminate with a '@'.\n\r");
    ASSERT_TRUE(a.send_line("A coin worth $5 hangs at her neck."));
    ASSERT_TRUE(a.send_line("@"));
    ASSERT_TRUE(a.expect(MENU_END)) << a.unread();
    says(a, "1", "The Newbie Hall");
    ASSERT_TRUE(create_character(b, port, {.name = "Briony", .sex = 'f'})) << b.unread();
    ASSERT_TRUE(b.expect("The Newbie Hall")) << b.unread();
    a.drain();
    b.drain();

    const struct {
        const char *line, *to_anwen, *to_briony;
    } talk[] = {
        {"say costs $5", "You say 'costs $5'\n\r", "Anwen says 'costs $5'\n\r"},
        {"say $n and $$", "You say '$n and $$'\n\r", "Anwen says '$n and $$'\n\r"},
        {"tell briony $5 each", "You tell Briony '$5 each'\n\r",
         "Anwen tells you, '$5 each'\n\r"},
        {"whisper briony only $5", "Ok.\n\r", "Anwen whispers to you, 'only $5'\n\r"},
        {"newbie who has $5?", "You newbie, 'who has $5?'\n\r",
         "Anwen newbies, 'who has $5?'\n\r"},
    };
    for (const auto &t : talk) {
        says(a, t.line, t.to_anwen);
        EXPECT_TRUE(b.expect(t.to_briony, 3000)) << t.line << " gave: " << b.unread();
    }
    says(b, "reply $5 it is", "You reply to Anwen '$5 it is'\n\r");
    EXPECT_TRUE(a.expect("Briony replies to you, '$5 it is'\n\r", 3000)) << a.unread();

    says(b, "look anwen", "A coin worth $5 hangs at her neck.\n\r");

    // A title given on the command line, then one written in the editor over two lines.
    w.connect(port);
    ASSERT_TRUE(w.expect("By what name do you wish to be known? "));
    ASSERT_TRUE(w.send_line("Warden"));
    ASSERT_TRUE(w.expect("Password: "));
    ASSERT_TRUE(w.send_line("secret1"));
    ASSERT_TRUE(w.expect("*** PRESS RETURN: ")) << w.unread();
    ASSERT_TRUE(w.send_line(""));
    ASSERT_TRUE(w.expect(MENU_END)) << w.unread();
    ASSERT_TRUE(w.send_line("1"));
    w.drain();
    says(w, "string char anwen title the $5 rich", "Ok.\n\r");
    b.drain();
    says(b, "look", "\n\rAnwen the $5 rich is standing here.\n\r");

    says(w, "string char anwen title", "Enter string. terminate with '@'.\n\r");
    ASSERT_TRUE(w.send_line("owes $5"));
    ASSERT_TRUE(w.send_line("to Briony"));
    ASSERT_TRUE(w.send_line("@"));
    w.drain();
    b.drain();
    says(b, "look", "\n\rAnwen owes $5 to Briony is standing here.\n\r");

    for (Client *c : {&a, &b, &w}) {
        ASSERT_TRUE(c->sync()) << c->unread();
        EXPECT_EQ(c->received().find("$$5"), std::string::npos) << c->received();
    }
}

} // namespace

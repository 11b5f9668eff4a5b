// Steps the scenario tests share: making and entering characters, changing a saved
// character between runs of the server, and one line sent with the text it must
// bring back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "test_support.h"

#include "world/db.h"
#include "world/playerfile.h"
#include "world/structs.h"

namespace vrell_test {

// Shortens every pass of the servers started while it lives (the mobile activity
// comes every 40 passes).
struct ShortPasses {
    explicit ShortPasses(int usec = 5000) {
        setenv("VRELL_TEST_PULSE_USEC", std::to_string(usec).c_str(), 1);
    }
    ~ShortPasses() { unsetenv("VRELL_TEST_PULSE_USEC"); }
};

// A character made and left at the menu, so that it is not in the world.
inline bool make_and_leave(int port, const std::string &name) {
    Client c;
    return create_character(c, port, {.name = name, .enter = false}) && c.send_line("0") &&
           c.wait_closed();
}

// An existing character (password "secret1") logged in and taken from the menu into the game.
inline bool log_in_and_enter(Client &c, int port, const std::string &name) {
    return c.connect(port) && c.expect("By what name do you wish to be known? ") &&
           c.send_line(name) && c.expect("Password: ") && c.send_line("secret1") &&
           c.expect("\n\r\n*** PRESS RETURN: ") && c.send_line("") &&
           c.expect("   Make your choice: ") && c.send_line("1");
}

// Sends the line until it is answered with `text`, again while the answer is `fumble`
// (a skill roll that failed), at most `tries` times.
inline bool until_not(Client &c, const std::string &line, const std::string &text,
                      const std::string &fumble, int tries = 8, int timeout_ms = 10000) {
    for (int i = 0; i < tries; ++i) {
        if (!c.send_line(line)) return false;
        if (c.expect(text, timeout_ms)) return true;
        if (c.unread().find(fumble) == std::string::npos) return false;
    }
    return false;
}

// Casts until the spell is not lost to concentration; true once `text` came.
inline bool until_cast(Client &c, const std::string &line, const std::string &text, int tries = 8,
                       int timeout_ms = 10000) {
    return until_not(c, line, text, "You lost your concentration!", tries, timeout_ms);
}

// `self` casts armor on itself until no failed roll stops it, then waits out the cast's lag
// (the sync point's line is held back until it ends).
inline ::testing::AssertionResult armors_self(Client &c, const std::string &self) {
    ::testing::AssertionResult r = ::testing::AssertionSuccess();
    if (!until_cast(c, "cast 'armor' " + self, "You feel someone protecting you."))
        r = ::testing::AssertionFailure() << "armor gave: " << c.unread();
    if (!c.sync(Client::SYNC_LINE, Client::SYNC_REPLY, 10000) && r)
        r = ::testing::AssertionFailure() << "no answer after the cast: " << c.unread();
    return r;
}

// The whole of a file, or nothing when it cannot be read.
inline std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player section is read from the data directory, changed and written back by `f`.
template <typename F> bool with_player_file(const std::string &lib, const std::string &name, F f) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(lib);
    descriptor_data scratch; // the password hash lands on a connection
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = &scratch;
    bool ok = LoadCharV4(name.c_str(), ch, LOAD_PLAYER) == 0 && !ch->player.name.empty();
    if (ok) ok = f(ch);
    ch->desc = nullptr;
    free_char(ch);
    std::filesystem::current_path(old);
    return ok;
}

// A character made and left at the menu, then changed by `change` and saved on file.
template <typename F>
bool make_on_file(int port, const std::string &lib, const std::string &name, F change) {
    return make_and_leave(port, name) && with_player_file(lib, name, [&](char_data *ch) {
               change(ch);
               return SaveCharV4(ch, 1, 0, -1) == 1;
           });
}

// An immortal (level 36) of `hit` hit points on file, not in the world.
inline bool make_immortal(int port, const std::string &lib, const std::string &name,
                          int hit = 100) {
    return make_on_file(port, lib, name, [hit](char_data *ch) {
        ch->player.level = 36;
        ch->points.max_hit = ch->points.hit = hit;
    });
}

// The three of the clan scenarios on file, not in the world: the immortal Warden (34),
// Leader (30) with the credits founding costs and Joiner (10) with those joining costs;
// `also` changes each of them further.
template <typename F> bool make_clan_three(int port, const std::string &lib, F also) {
    struct Who {
        const char *name;
        int level;
        int32_t exp;
    };
    for (const Who &w :
         {Who{"Warden", 34, 0}, Who{"Leader", 30, 25000000}, Who{"Joiner", 10, 10000000}}) {
        if (!make_on_file(port, lib, w.name, [&](char_data *ch) {
                ch->player.level = sbyte(w.level);
                // No start yet: without hit points the prompt's crash check would strike.
                if (ch->points.max_hit <= 0) ch->points.max_hit = ch->points.hit = 100;
                ch->points.exp = w.exp;
                also(ch);
            }))
            return false;
    }
    return true;
}
inline bool make_clan_three(int port, const std::string &lib) {
    return make_clan_three(port, lib, [](char_data *) {});
}

// The three of make_clan_three logged in and taken into the game, with their greetings read.
inline bool log_in_clan_three(int port, Client &imm, Client &lead, Client &join) {
    if (!log_in_and_enter(imm, port, "Warden") || !log_in_and_enter(lead, port, "Leader") ||
        !log_in_and_enter(join, port, "Joiner"))
        return false;
    for (Client *c : {&imm, &lead, &join})
        c->drain();
    return true;
}

// Sends `line` and waits for `text`; a "Huh?!?" instead is named in the failure.
inline ::testing::AssertionResult answers(Client &c, const std::string &line,
                                          const std::string &text, int timeout_ms = 4000) {
    if (!c.send_line(line)) return ::testing::AssertionFailure() << "send failed: " << line;
    if (c.expect(text, timeout_ms)) return ::testing::AssertionSuccess();
    if (c.unread().find("Huh?!?") != std::string::npos)
        return ::testing::AssertionFailure() << "'" << line << "' answered Huh?!?";
    return ::testing::AssertionFailure() << "'" << line << "' gave: " << c.unread();
}

// The lines sent in turn, each answered with its text; stops at the first that is not.
inline ::testing::AssertionResult
walks(Client &c, std::initializer_list<std::pair<const char *, const char *>> steps) {
    for (const auto &[line, text] : steps)
        if (auto r = answers(c, line, text); !r) return r;
    return ::testing::AssertionSuccess();
}

// From the Newbie Hall up to the Town Hall, where the mortals' board hangs.
inline ::testing::AssertionResult to_town_hall(Client &c) {
    return walks(c, {{"north", "The Town Square"}, {"up", "The Town Hall"}});
}

// From the Town Square of the sample world to the grocer's counter.
inline ::testing::AssertionResult to_the_grocer(Client &c) {
    return walks(c, {{"ne", "Market Street"}, {"north", "Hobb the grocer"}});
}

// From the grocer's counter down to the Training Yard.
inline ::testing::AssertionResult grocer_to_the_yard(Client &c) {
    return walks(c, {{"south", "Market Street"},
                     {"sw", "The Town Square"},
                     {"south", "The Newbie Hall"},
                     {"south", "The Training Yard"}});
}

// From the Training Yard to the rent station in the Newbie Hall, rented and out at the
// menu; then `name` logged in again on `back`, where the rented come back: the Town Square.
inline ::testing::AssertionResult rent_and_come_back(Client &c, Client &back, int port,
                                                     const std::string &name) {
    if (auto r = answers(c, "north", "The Newbie Hall"); !r) return r;
    if (!c.send_line("rent") || !c.expect("   Make your choice: ", 10000))
        return ::testing::AssertionFailure() << "rent gave: " << c.unread();
    if (!c.send_line("0") || !c.wait_closed())
        return ::testing::AssertionFailure() << "still open after leaving at the menu";
    if (!log_in_and_enter(back, port, name) || !back.expect("The Town Square", 10000))
        return ::testing::AssertionFailure() << "back in: " << back.unread();
    return ::testing::AssertionSuccess();
}

} // namespace vrell_test

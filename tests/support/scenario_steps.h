// Steps the scenario tests share: changing a saved character between runs of the
// server, and one line sent with the text it must bring back.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

#include "world/db.h"
#include "world/playerfile.h"
#include "world/structs.h"

namespace vrell_test {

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

// Sends `line` and waits for `text`; a "Huh?!?" instead is named in the failure.
inline ::testing::AssertionResult answers(Client &c, const std::string &line,
                                          const std::string &text, int timeout_ms = 4000) {
    if (!c.send_line(line)) return ::testing::AssertionFailure() << "send failed: " << line;
    if (c.expect(text, timeout_ms)) return ::testing::AssertionSuccess();
    if (c.unread().find("Huh?!?") != std::string::npos)
        return ::testing::AssertionFailure() << "'" << line << "' answered Huh?!?";
    return ::testing::AssertionFailure() << "'" << line << "' gave: " << c.unread();
}

} // namespace vrell_test

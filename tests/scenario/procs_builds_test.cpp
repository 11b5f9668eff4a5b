// The special procedures each program binds, on the real server: the third build's
// nudger gets turns where the main build's copy stands idle, and a forced
// distribution places each build's own eight objects with its own notice.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <memory>
#include <regex>
#include <string>

#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

struct Build {
    const char *program;
    int first_object; // the commonest of the eight distributed objects
    const char *notice;
    bool nudger;
};

// Puts `file` into the index before `before` (or at its end for "$").
bool index_before(const std::string &index, const std::string &file, const std::string &before) {
    std::string text = slurp(index);
    const size_t at = text.find(before + "\n");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return false;
    text.insert(at, file + "\n");
    std::ofstream(index, std::ios::trunc) << text;
    return true;
}

// The nudger's prototype and the third build's distributed objects, in files of their own.
bool add_prototypes(const std::string &lib) {
    std::ofstream(lib + "/world/mob/nudger.mob")
        << "#26099\nnudger man grinning~\na grinning man~\n"
           "A grinning man leans on the wall, looking at you knowingly.\n~\n"
           "He winks a great deal.\n~\n2 0 0 S\n5 20 5\n2d8+20\n1d4+0\n0 100\n8 8 1\n$~\n";
    std::ofstream obj(lib + "/world/obj/395.obj");
    for (int v = 39611; v <= 39618; ++v)
        obj << "#" << v << "\nbell sleigh~\na sleigh bell~\nA sleigh bell lies here.~\n~\n"
            << "12 0 1\n0 0 0 0\n1 100 0\n";
    obj << "$~\n";
    obj.close();
    // Between the graveyard's mobiles and those numbered from 40000, so the numbers rise.
    return index_before(lib + "/world/mob/index", "nudger.mob", "400.mob") &&
           index_before(lib + "/world/obj/index", "395.obj", "396.obj");
}

void PrintTo(const Build &b, std::ostream *os) {
    *os << b.program;
}

class ProcsScenario : public ::testing::TestWithParam<Build> {};

TEST_P(ProcsScenario, TheNudgerAndTheDistributionByProgram) {
    const Build &b = GetParam();
    DataDir data;
    ASSERT_TRUE(add_prototypes(data.lib()));
    std::unique_ptr<Server> server;
    {
        ShortPasses fast;
        server = std::make_unique<Server>(data.lib(), b.program);
        ASSERT_TRUE(server->start()) << server->log();
    }
    // distforce wants the top level in the third build.
    ASSERT_TRUE(make_immortal(server->port(), data.lib(), "Warden"));
    ASSERT_TRUE(with_player_file(data.lib(), "Warden", [](char_data *ch) {
        ch->player.level = 37;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
    Client imm, mortal, again;
    Client *wizard = &imm;
    ASSERT_TRUE(log_in_and_enter(imm, server->port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("> ", 10000)) << imm.unread();
    ASSERT_TRUE(create_and_enter(mortal, server->port(), "Wanderer")) << mortal.received();

    ASSERT_TRUE(answers(imm, "goto wanderer", "> "));
    ASSERT_TRUE(answers(imm, "load mob 26099", "a grinning man"));
    EXPECT_TRUE(answers(imm, "stat nudger",
                        b.nudger ? "Mobile Special procedure : Exists\n\r"
                                 : "Mobile Special procedure : None\n\r"));
    if (b.nudger) {
        // The newest in the room is its first victim; the room hears the greeting.
        EXPECT_TRUE(imm.expect("A grinning man starts following you.\n\r", 20000)) << imm.unread();
        EXPECT_TRUE(mortal.expect("A grinning man says 'Good Evenin' Squire!'\n\r", 5000))
            << mortal.unread();
        // Its victim walks out of the game: it lets go and takes up with the one left.
        EXPECT_TRUE(answers(imm, "quit", "Goodbye, friend.. Come back soon!"));
        mortal.drain();
        EXPECT_TRUE(mortal.expect("A grinning man starts following you.\n\r", 20000))
            << mortal.unread();
        EXPECT_TRUE(mortal.expect("A grinning man says 'Good Evenin' Squire!'\n\r", 5000));
        ASSERT_TRUE(log_in_and_enter(again, server->port(), "Warden")) << again.unread();
        ASSERT_TRUE(again.expect("> ", 10000));
        wizard = &again;
    }
    ASSERT_TRUE(wizard->send_line("distforce"));
    EXPECT_TRUE(mortal.expect(b.notice, 10000)) << mortal.unread();
    ASSERT_TRUE(server->wait_log("(" + std::to_string(b.first_object + 7) + ") were distributed."))
        << server->log();
    const std::string log = server->log();
    const std::regex line(R"(\[CDIST\] (\d+) \((\d+)\) were distributed\.)");
    int total = 0, next = b.first_object;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        total += std::stoi((*it)[1]);
        EXPECT_EQ(std::stoi((*it)[2]), next++);
    }
    EXPECT_EQ(next, b.first_object + 8);
    EXPECT_EQ(total, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProcsScenario,
    ::testing::Values(
        Build{"vrellmud", 39631, "A wolf howls in the distance and a chill runs up your spine.\n",
              false},
        Build{"vrellmud3", 39611, "You hear the far off sound of sleigh bells.\n", true}),
    [](const auto &info) { return std::string(info.param.program); });

} // namespace

// The statue hall on the real server: Kessaly's statue, attacked, calls the guard
// from the next room, who comes for the attacker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "scenario_steps.h"

using namespace vrell_test;

namespace {

// Starts a server under short passes, takes an immortal through the login prompts by hand to room
// 24243, and strikes the statue there. The cry is awaited before the guard's arrival, each with a
// longer wait than the login steps, since both come out of the fight and not as the direct reply
// to a command.
TEST(StatuesScenario, AnAttackedStatueCallsItsGuard) {
    DataDir data;
    std::unique_ptr<Server> server;
    {
        // The server is built and started while fast is alive but used long after it, so the
        // pointer is declared outside this block.
        ShortPasses fast;
        server = std::make_unique<Server>(data.lib());
        ASSERT_TRUE(server->start()) << server->log();
    }
    ASSERT_TRUE(make_immortal(server->port(), data.lib(), "Warden", 5000));
    Client w;
    ASSERT_TRUE(w.connect(server->port()) && w.expect("By what name do you wish to be known? ") &&
                w.send_line("Warden") && w.expect("Password: ") && w.send_line("secret1") &&
                w.expect("*** PRESS RETURN: ") && w.send_line("") &&
                w.expect("Make your choice: ") && w.send_line("1"))
        << w.unread();
    ASSERT_TRUE(w.expect("May your stay here be...virtual.\n\r")) << w.unread();
    ASSERT_TRUE(answers(w, "goto 24243", "The Hall of Statues"));
    ASSERT_TRUE(w.expect("A statue of Kessaly stands here, smiling serenely.")) << w.unread();
    w.drain();
    ASSERT_TRUE(w.send_line("hit kessaly"));
    EXPECT_TRUE(w.expect("The statue of Kessaly says 'Help!  Guards!  Kill these troublemakers!'\n\r",
                         20000))
        << w.unread();
    EXPECT_TRUE(w.expect("The statue guard has arrived.", 20000)) << w.unread();
}

} // namespace

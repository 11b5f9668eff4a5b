// A remorted character's magic on the real server: the immortal remorts a new
// player, who then raises mirror images, shields herself with wild magic, burns the
// practice dummy with wild fire and is refused a plain cast of wild remort.
#include <gtest/gtest.h>

#include <string>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

// Casts until the spell is not lost to concentration; true once `text` came.
bool cast_until(Client &c, const std::string &line, const std::string &text) {
    return until_cast(c, line, text, 30);
}

TEST(RemortMagicScenario, ARemortedPlayerCastsHerOwnAndWildSpells) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client mira, imm;
    ASSERT_TRUE(create_and_enter(mira, server.port(), "Mira")) << mira.received();
    ASSERT_TRUE(mira.expect("The Newbie Hall", 10000));
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r", 10000)) << imm.unread();
    imm.drain();

    // The tank path's first remort teaches mirror image.
    EXPECT_TRUE(answers(imm, "remort1 mira human", "Remort Complete\n\r"));
    EXPECT_TRUE(mira.expect("You have been remorted (Tank Path)!\n\r")) << mira.unread();
    // Points to cast with and to stand the dummy; a wild fire learned at 50 never
    // rolls past 90, so it always burns.
    EXPECT_TRUE(answers(imm, "set mira maxmana 1000", "maxmana set to 1000.\n\r"));
    EXPECT_TRUE(answers(imm, "set mira mana 1000", "mana set to 1000.\n\r"));
    EXPECT_TRUE(answers(imm, "set mira maxhit 1000", "maxhit set to 1000.\n\r"));
    EXPECT_TRUE(answers(imm, "set mira hit 1000", "hit set to 1000.\n\r"));
    EXPECT_TRUE(answers(imm, "set mira skill 95 wild shield", "Set Mira's wild shield to 95\n\r"));
    EXPECT_TRUE(answers(imm, "set mira skill 50 wild fire", "Set Mira's wild fire to 50\n\r"));
    EXPECT_TRUE(answers(imm, "set mira skill 95 wild remort", "Set Mira's wild remort to 95\n\r"));

    EXPECT_TRUE(answers(mira, "east", "The Practice Yard", 10000));
    EXPECT_TRUE(answers(imm, "goto mira", "The Practice Yard", 10000));
    mira.drain();
    imm.drain();

    // Wild remort has nothing to release from a plain cast: refused before the words.
    EXPECT_TRUE(answers(mira, "cast 'wild remort'",
                        "That magic can only be released from a wand or a scroll.\n\r"));
    EXPECT_TRUE(answers(mira, "score", "Mana Points:[1000(1000)]")) << "no mana was taken";
    // Odd aims, and the refusal reaching a forced body too.
    EXPECT_TRUE(answers(mira, "cast 'restoration' nobody", "Nobody here by that name.\n\r"));
    EXPECT_TRUE(answers(mira, "cast 'mute'", "Who should the spell be cast upon?\n\r"));
    ASSERT_TRUE(imm.send_line("force mira cast 'wild remort'"));
    EXPECT_TRUE(mira.expect("That magic can only be released from a wand or a scroll.\n\r"))
        << mira.unread();

    EXPECT_TRUE(cast_until(mira, "cast 'mirror image'", " images form of you\n\r"))
        << mira.unread();
    EXPECT_TRUE(imm.expect(" images form of Mira\n\r", 10000)) << imm.unread();
    EXPECT_TRUE(cast_until(mira, "cast 'mirror image'", "There are already more than one of you!"))
        << mira.unread();

    EXPECT_TRUE(cast_until(mira, "cast 'wild shield' mira", "You are surrounded by a "))
        << mira.unread();
    EXPECT_TRUE(imm.expect("Mira is surrounded by a ", 10000)) << imm.unread();

    EXPECT_TRUE(cast_until(mira, "cast 'wild fire' dummy", "Your wild fire ")) << mira.unread();
    EXPECT_TRUE(imm.expect("Mira's wild fire ", 10000)) << imm.unread();
}

} // namespace

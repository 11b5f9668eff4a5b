// Rank and secrets on the real server: a line one character makes another run never
// runs above the lowest rank behind it, a password given through an alias stays out of
// the log, the crash report and the snoop, and remort takes only mortal players.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <utility>

#include "scenario_steps.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;

namespace {

// Players on file at the given levels, then Bob (level 1) playing in the Newbie Hall.
class Ranks : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;
    Client bob;

    void start(const char *program, std::initializer_list<std::pair<const char *, int>> who) {
        server = std::make_unique<Server>(data.lib(), program);
        ASSERT_TRUE(server->start()) << server->log();
        for (const auto &[name, level] : who)
            ASSERT_TRUE(make_on_file(server->port(), data.lib(), name,
                                     [level = level](char_data *ch) {
                                         ch->player.level = sbyte(level);
                                         ch->points.max_hit = ch->points.hit = 100;
                                     }))
                << name;
        ASSERT_TRUE(create_and_enter(bob, server->port(), "Bob"));
        ASSERT_TRUE(bob.expect("The Newbie Hall"));
        bob.drain();
    }
    void enter(Client &c, const std::string &name) {
        ASSERT_TRUE(log_in_and_enter(c, server->port(), name)) << c.unread();
        ASSERT_TRUE(c.expect("May your stay here be...virtual.\n\r")) << c.unread();
        c.drain();
    }
};

const char *const NOTICE = "A wolf howls in the distance and a chill runs up your spine.\n";

// Cara (36) is switched into the cityguard, raised to 36, so that the body's answers can
// be read. Lesser (34) may force the mobile, but what it runs is held to rank 34; Warden
// (36) forcing it gets the commands of rank 36.
TEST_F(Ranks, AForcedMobileRunsAtTheRankOfItsForcer) {
    ASSERT_NO_FATAL_FAILURE((start("vrellmud", {{"Warden", 36}, {"Lesser", 34}, {"Cara", 36}})));
    Client warden, lesser, cara;
    enter(warden, "Warden");
    enter(lesser, "Lesser");
    enter(cara, "Cara");
    ASSERT_TRUE(answers(warden, "set cityguard level 36", "level set to 36.\n\r"));
    ASSERT_TRUE(answers(cara, "switch cityguard", "Ok.\n\r"));

    struct {
        const char *line, *when_run;
    } rows[] = {
        {"reboot", "Unknown reboot option.\n\r"},
        {"togaction", "Actions will not be checked\n\r"},
        {"edit", "File editor available for:"},
        {"remort1 nobody", "No one by that name\n\r"},
        {"remort2 nobody", "No one by that name\n\r"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_TRUE(answers(lesser, std::string("force cityguard ") + r.line, "Ok.\n\r"));
        EXPECT_TRUE(
            cara.expect(std::string("Lesser has forced you to ") + r.line + ".\n\rHuh?!?\n\r"))
            << cara.unread();
        ASSERT_TRUE(answers(warden, std::string("force cityguard ") + r.line, "Ok.\n\r"));
        EXPECT_TRUE(cara.expect(r.when_run)) << cara.unread();
    }

    // distforce tells every player when it runs; held to 34 it does not.
    ASSERT_TRUE(answers(lesser, "force cityguard distforce", "Ok.\n\r"));
    EXPECT_TRUE(cara.expect("Lesser has forced you to distforce.\n\rHuh?!?\n\r")) << cara.unread();
    ASSERT_TRUE(answers(bob, "say between", "You say 'between'\n\r"));
    EXPECT_EQ(bob.received().find(NOTICE), std::string::npos);
    ASSERT_TRUE(answers(warden, "force cityguard distforce", "Ok.\n\r"));
    EXPECT_TRUE(bob.expect(NOTICE)) << bob.unread();
}

// The rank held is the lowest of the chain: a line passed on through another force or
// run at another room keeps it, and so does a borrowed body raised above its driver.
TEST_F(Ranks, TheLowestRankOfTheChainHolds) {
    ASSERT_NO_FATAL_FAILURE(
        (start("vrellmud", {{"Warden", 36}, {"Lesser", 34}, {"Cara", 36}, {"Senior", 35}})));
    Client warden, lesser, cara, senior;
    enter(warden, "Warden");
    enter(lesser, "Lesser");
    enter(cara, "Cara");
    enter(senior, "Senior");
    ASSERT_TRUE(answers(warden, "set cityguard level 36", "level set to 36.\n\r"));
    ASSERT_TRUE(answers(cara, "switch cityguard", "Ok.\n\r"));

    ASSERT_TRUE(answers(warden, "force lesser force cityguard reboot", "Ok.\n\r"));
    EXPECT_TRUE(lesser.expect("Ok.\n\r")) << lesser.unread();
    EXPECT_TRUE(cara.expect("Lesser has forced you to reboot.\n\rHuh?!?\n\r")) << cara.unread();

    ASSERT_TRUE(answers(lesser, "at 1000 force cityguard reboot", "Ok.\n\r"));
    EXPECT_TRUE(cara.expect("Lesser has forced you to reboot.\n\rHuh?!?\n\r")) << cara.unread();

    ASSERT_TRUE(answers(lesser, "switch cat", "Ok.\n\r"));
    ASSERT_TRUE(answers(warden, "set cat level 36", "level set to 36.\n\r"));
    EXPECT_TRUE(answers(lesser, "reboot", "Huh?!?\n\r"));
    EXPECT_TRUE(answers(lesser, "distforce", "Huh?!?\n\r"));
    EXPECT_TRUE(answers(lesser, "snoop senior", "You failed.\n\r"));
    EXPECT_TRUE(answers(lesser, "return", "You return to your original body.\n\r"));
    // Driven by Warden the same body has its rank.
    ASSERT_TRUE(answers(warden, "switch cat", "Ok.\n\r"));
    EXPECT_TRUE(answers(warden, "reboot", "Unknown reboot option.\n\r"));
    ASSERT_TRUE(answers(bob, "say between", "You say 'between'\n\r"));
    EXPECT_EQ(bob.received().find(NOTICE), std::string::npos);
}

// Lesser (34, logged, snooped by Warden) and Bob (logged) give passwords through their
// aliases in every way a line can come: typed, with too few words for the alias, through
// at and through force. None of it reaches the log, the snoop or the crash report.
TEST_F(Ranks, PasswordsThroughAliasesAreMaskedEverywhere) {
    ASSERT_NO_FATAL_FAILURE((start("vrellmud", {{"Warden", 36}, {"Lesser", 34}})));
    Client warden, lesser;
    enter(warden, "Warden");
    enter(lesser, "Lesser");
    ASSERT_TRUE(answers(warden, "set lesser log on", "Log ON for Lesser.\n\r"));
    ASSERT_TRUE(answers(warden, "set bob log on", "Log ON for Bob.\n\r"));
    ASSERT_TRUE(answers(warden, "snoop lesser", "Ok. \n\r"));
    ASSERT_TRUE(answers(lesser, "alias zpw set file zed passwd &1", "Alias defined.\n\r"));
    ASSERT_TRUE(answers(bob, "alias bye quit &1", "Alias defined.\n\r"));
    ASSERT_TRUE(answers(bob, "alias zsq set file zed passwd &1 &2", "Alias defined.\n\r"));

    ASSERT_TRUE(answers(lesser, "zpw Hush1pw", "There is no such player.\n\r"));
    ASSERT_TRUE(answers(lesser, "!", "There is no such player.\n\r"));
    ASSERT_TRUE(answers(lesser, "force bob bye Hush2pw", "Ok.\n\r"));
    ASSERT_TRUE(bob.expect("Lesser has forced you to bye Hush2pw.\n\r")) << bob.unread();
    ASSERT_TRUE(answers(lesser, "at 1000 zpw Hush3pw", "Huh?!?\n\r"));
    ASSERT_TRUE(answers(bob, "zsq Hush4pw", "Wrong number of arguments for alias.\n\r"));
    ASSERT_TRUE(answers(warden, "say done", "You say 'done'\n\r"));

    server->stop(SIGSEGV);
    const std::string log = server->log();
    EXPECT_EQ(log.find("Hush"), std::string::npos) << log;
    EXPECT_EQ(warden.received().find("Hush"), std::string::npos) << warden.received();
    for (const char *line :
         {"(LOG) [Lesser] set file zed passwd.", "(LOG) [Lesser] force bob bye.",
          "(GC) Lesser forced bob to bye", "(LOG) [Bob] bye.", "(LOG) [Lesser] at 1000 zpw.",
          "(LOG) [Lesser] zpw.", "(LOG) [Bob] zsq.", "Last: at 1000 zpw\n", "Last: zsq\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(warden.received().find("% at 1000 zpw\n\r"), std::string::npos) << warden.received();
}

// In the third build a level-33 immortal remorts mortal players only: an immortal or a
// mobile is refused and keeps its level.
TEST_F(Ranks, RemortTakesOnlyMortalPlayers) {
    ASSERT_NO_FATAL_FAILURE(
        (start("vrellmud3", {{"Boss", 33}, {"Minor", 31}, {"Middle", 32}, {"Mortal", 30}})));
    Client boss, minor, middle, mortal;
    enter(boss, "Boss");
    enter(minor, "Minor");
    enter(middle, "Middle");
    enter(mortal, "Mortal");
    const std::string REFUSED = "You can only remort a mortal player.\n\r";
    EXPECT_TRUE(answers(boss, "remort minor human", REFUSED));
    EXPECT_TRUE(answers(boss, "remort middle cyborg", REFUSED));
    EXPECT_TRUE(answers(boss, "remort cityguard human", REFUSED));
    EXPECT_TRUE(answers(boss, "stat cityguard", "Level [8] Alignment[500] Remort [0]\n\r"));
    EXPECT_TRUE(answers(minor, "invis", "Your invisibility level is 31.\n\r"));
    EXPECT_TRUE(answers(middle, "invis", "Your invisibility level is 32.\n\r"));
    EXPECT_TRUE(answers(boss, "remort mortal human", "Remort Complete\n\r"));
    EXPECT_TRUE(mortal.expect("You have been remorted!\n\r")) << mortal.unread();
    for (Client *c : {&minor, &middle})
        EXPECT_EQ(c->received().find("You have been remorted"), std::string::npos);
}

} // namespace

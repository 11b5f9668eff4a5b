// Room-striking and hostile spells on the real server: a chain lightning through the
// storm pit's three golems, and a sleep that holds its victim until it wears off.
#include <gtest/gtest.h>

#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

// Gives each test its own data directory and server, with two characters ready on file: Warden,
// who moves people and time, and Mira, who casts. data is declared before server because members
// are initialised in that order and the server needs data.lib().
class AreaSpellsScenario : public ::testing::Test {
  protected:
    DataDir data;
    Server server{data.lib()};

    // Each character is made through the real login, left at the menu and sent out with "0".
    // Waiting for the close matters: the files are changed below while the server runs, and a
    // character still connected could be saved over the change.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.log();
        for (const char *name : {"Warden", "Mira"}) {
            Client c;
            ASSERT_TRUE(create_character(c, server.port(), {.name = name, .enter = false}))
                << c.unread();
            ASSERT_TRUE(c.send_line("0"));
            ASSERT_TRUE(c.wait_closed());
        }
        ASSERT_TRUE(with_player_file(data.lib(), "Warden", [](char_data *ch) {
            // High enough for the goto, transfer and tickadd that the tests give as Warden.
            ch->player.level = 37;
            ch->points.max_hit = ch->points.hit = 100;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
        ASSERT_TRUE(with_player_file(data.lib(), "Mira", [](char_data *ch) {
            ch->player.level = 20;
            // Even at 100 a cast can fail, which is why the tests cast in loops.
            for (int n : {SPELL_CHAIN_LIGHTNING, SPELL_SLEEP, SPELL_EARTHQUAKE})
                ch->skills[size_t(n)] = 100;
            ch->abilities.intel = ch->abilities.wis = 18;
            ch->tmpabilities = ch->abilities;
            // Has to last through the retries: the twelve tries of the sleep test leave about 41
            // mana for each cast, before any regained.
            ch->points.max_mana = ch->points.mana = 500;
            ch->points.max_hit = ch->points.hit = 500;
            return SaveCharV4(ch, 1, 0, -1) == 1;
        }));
    }

    // The warden goes to `room` and brings Mira there.
    void gather(Client &warden, Client &mira, const std::string &room, const std::string &title) {
        // Both must be in the game before the transfer, and Warden must reach the room first,
        // since Mira is brought to where Warden stands. A failed ASSERT here leaves only this
        // helper, so callers check HasFatalFailure afterwards.
        ASSERT_TRUE(log_in_and_enter(warden, server.port(), "Warden")) << warden.unread();
        ASSERT_TRUE(warden.expect("The Immortal Lounge", 10000)) << warden.unread();
        ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
        ASSERT_TRUE(mira.expect("Welcome to VrellMUD!", 10000)) << mira.unread();
        ASSERT_TRUE(answers(warden, "goto " + room, title));
        ASSERT_TRUE(answers(warden, "transfer mira", "Mira arrives from a puff of smoke."));
        ASSERT_TRUE(mira.expect(title, 10000)) << mira.unread();
    }
};

TEST_F(AreaSpellsScenario, ChainLightningThroughThreeGolems) {
    Client warden, mira;
    gather(warden, mira, "1301", "The Storm Pit");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(mira.expect("A copper golem stands bolted to the floor")) << mira.unread();
    // Clears the arrival text, so that what is matched next comes from the spell.
    mira.drain();
    warden.drain();

    // The first bolt strikes the copper golem; a lost concentration is tried again.
    bool cast = false;
    for (int tries = 0; tries < 5 && !cast; ++tries) {
        ASSERT_TRUE(mira.send_line("cast 'chain lightning' copper"));
        cast = mira.expect("Your lightning bolt strikes a copper golem.", 10000);
        if (!cast) {
            // The only miss that earns another try is lost concentration; anything else, such as a
            // missing target, ends the test here instead of using up the tries.
            ASSERT_NE(mira.unread().find("You lost your concentration!"), std::string::npos);
        }
    }
    ASSERT_TRUE(cast) << mira.unread();
    // Then it jumps along the room, the newest arrival first; the warden is passed over.
    for (const char *golem : {"a tin golem", "an iron golem"}) {
        EXPECT_TRUE(mira.expect(std::string("Your lightning bolt strikes ") + golem + ".", 10000))
            << golem << ": " << mira.unread();
    }
    // Warden stands in the same room as a witness, so each hit is also checked in the wording that
    // onlookers get.
    for (const char *golem : {"a copper golem", "a tin golem", "an iron golem"}) {
        EXPECT_TRUE(
            warden.expect(std::string("Mira's lightning bolt strikes ") + golem + ".", 10000))
            << golem << ": " << warden.unread();
    }
    // A missing line proves something only once pending output has arrived, so the sync comes
    // before the search.
    ASSERT_TRUE(warden.sync()) << warden.unread();
    EXPECT_EQ(warden.received().find("strikes you"), std::string::npos);

    // Aimed at a player outside a ring, the bolt is refused like any attack.
    bool refused = false;
    // Lost concentration hides the refusal, so this is tried up to five times as well. The check
    // after it makes sure that no bolt reached Warden on any of those tries.
    for (int tries = 0; tries < 5 && !refused; ++tries) {
        ASSERT_TRUE(mira.send_line("cast 'chain lightning' warden"));
        refused = mira.expect("You cannot perform acts of violence here!", 10000);
    }
    EXPECT_TRUE(refused) << mira.unread();
    ASSERT_TRUE(warden.sync()) << warden.unread();
    EXPECT_EQ(warden.received().find("strikes you"), std::string::npos);
    EXPECT_TRUE(server.running());
}

TEST_F(AreaSpellsScenario, AnEarthquakeShakesTheGolemsAndSparesAMortal) {
    Client warden, mira, tobin;
    // Tobin is the mortal bystander, a new character with nothing changed on file. He enters
    // before the others gather and is transferred once Warden is in the pit.
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    gather(warden, mira, "1301", "The Storm Pit");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(answers(warden, "transfer tobin", "Tobin arrives from a puff of smoke."));
    ASSERT_TRUE(tobin.expect("The Storm Pit", 10000)) << tobin.unread();
    mira.drain();
    tobin.drain();

    bool cast = false;
    for (int tries = 0; tries < 5 && !cast; ++tries) {
        ASSERT_TRUE(mira.send_line("cast 'earthquake'"));
        // The text stops before the name, so whichever golem is thrown first counts as a
        // successful cast.
        cast = mira.expect("The heaving ground throws ", 10000);
    }
    ASSERT_TRUE(cast) << mira.unread();
    // In the room's order, the newest arrival first.
    for (const char *golem : {"a tin golem", "an iron golem", "a copper golem"}) {
        // Read from Tobin's side: he sees the golems thrown, and the search below makes sure that
        // no line says the ground moved under him.
        EXPECT_TRUE(tobin.expect(std::string("The heaving ground throws ") + golem, 10000))
            << golem << ": " << tobin.unread();
    }
    mira.drain();
    ASSERT_TRUE(tobin.sync()) << tobin.unread();
    const std::string seen = tobin.received();
    EXPECT_EQ(seen.find("under you"), std::string::npos) << seen;
    // An answered command shows that he is still in the game and able to act.
    EXPECT_TRUE(answers(tobin, "say still standing", "You say 'still standing'"));
}

TEST_F(AreaSpellsScenario, SleepHoldsUntilItWearsOff) {
    Client warden, mira, tobin;
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    // Held in the ring because the spell is aimed at a player: in the pit, the chain lightning
    // test has such a cast refused.
    gather(warden, mira, "1302", "The Dueling Ring");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(answers(warden, "transfer tobin", "Tobin arrives from a puff of smoke."));
    ASSERT_TRUE(tobin.expect("The Dueling Ring", 10000)) << tobin.unread();
    mira.drain();
    tobin.drain();

    // Tobin may resist; Mira tries until he falls asleep.
    bool asleep = false;
    for (int tries = 0; tries < 12 && !asleep; ++tries) {
        ASSERT_TRUE(mira.send_line("cast 'sleep' tobin"));
        // Watches the victim's screen, since this line reaches him only when the spell takes.
        // Twelve misses of 6000 ms make 72 seconds at worst.
        asleep = tobin.expect("You feel very sleepy ..... zzzzzz.....", 6000);
    }
    ASSERT_TRUE(asleep) << mira.unread();
    EXPECT_TRUE(mira.expect("Tobin goes to sleep.", 10000)) << mira.unread();
    // Shows that he is held by the spell and not merely asleep: his own wake is refused.
    EXPECT_TRUE(answers(tobin, "wake", "You can't wake up!\n\r"));

    // Time runs until the spell lets go (the idle mortals are pulled into the void
    // meanwhile); then he wakes at his own word.
    bool worn_off = false;
    for (int t = 0; t < 80 && !worn_off; ++t) {
        ASSERT_TRUE(answers(warden, "tickadd", "you accelerate the flow of time!"));
        // On most ticks nothing is expected yet, so the wait is short: 80 misses of 200 ms add up
        // to 16 seconds.
        worn_off = tobin.expect("You feel less tired.", 200);
    }
    ASSERT_TRUE(worn_off) << tobin.unread();
    EXPECT_TRUE(answers(tobin, "wake", "You wake, and stand up.\n\r"));
    EXPECT_TRUE(server.running());
}

} // namespace

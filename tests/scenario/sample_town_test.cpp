// The sample town as a newcomer meets it: the kit waits where the hall says and the
// news tells where the cellar key is; rent is taken where the rooms say; the healer
// teaches cure light; the king's bodyguards follow him; a clan guard keeps the
// chapter room for the clan's members; monsumi, animate dead and scry find what they
// need.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

// Nothing the newcomer meets in the hall is swept away; the kit lies by the
// fountain in the square, and the cellar key where the news says.
TEST(SampleTownScenario, ANewcomerFindsTheKitWhereTheHallSays) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Newcomer"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    EXPECT_TRUE(c.expect("the town square, where a kit for newcomers")) << c.unread();
    EXPECT_TRUE(answers(c, "look", "The Newbie Hall"));
    EXPECT_TRUE(answers(c, "look sign", "lies by\n\r   the fountain in the town square"));
    EXPECT_TRUE(answers(c, "news", "a spare brass key has\n\rbeen seen lying in the alley"));
    EXPECT_TRUE(
        walks(c, {{"north", "The Town Square"}, {"look", "A canvas bag has been left here."}}));
    EXPECT_TRUE(c.expect("A glass flask lies here.")) << c.unread();
    EXPECT_TRUE(walks(c, {{"get bag", "You get a canvas bag."},
                          {"get flask", "You get a glass flask."},
                          {"look in bag", "a red apple"},
                          {"fill flask fountain", "You gently fill a glass flask from the old "
                                                  "stone fountain."},
                          {"west", "A small brass key lies here."}}));
    // The sweeping's own line; the hall's text, which warns of it, breaks the line earlier.
    EXPECT_EQ(c.received().find("vanishes in a puff of smoke."), std::string::npos) << c.received();
}

// The town hall and the post office are off the station and say so; the square,
// which is on it, takes rent.
TEST(SampleTownScenario, RentIsTakenWhereTheRoomsSay) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Lodger"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();
    EXPECT_TRUE(walks(c, {{"north", "The Town Square"},
                          {"up", "No rent is taken up\n\rhere"},
                          {"rent", "You can only rent on the station.\n\r"},
                          {"north", "\"No rent taken here: rent on the station"},
                          {"rent", "You can only rent on the station.\n\r"},
                          {"south", "The Town Hall"},
                          {"down", "The Town Square"}}));
    ASSERT_TRUE(c.send_line("rent"));
    EXPECT_TRUE(c.expect("   Make your choice: ", 10000)) << c.unread();
}

// A Beleigh, whose strong sphere is healing, learns cure light from the healer at
// half price; the tower room says what a second spell of a level needs.
TEST(SampleTownScenario, TheHealerTeachesCureLight) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {.name = "Mender", .race = 'b'}))
        << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();
    EXPECT_TRUE(walks(c, {{"east", "The Practice Yard"},
                          {"north", "the infirmary, where the healer teaches"},
                          {"west", "The healer is rolling bandages"},
                          {"train", "[  1] [healing             ] cure light           500"}}));
    c.drain();
    EXPECT_TRUE(answers(c, "train cure light",
                        "After patching up a few not so willing subjects you finally learn the "
                        "spell.\n\r",
                        10000));
    EXPECT_TRUE(walks(c, {{"east", "The Guild Hall"}, {"up", "below intelligence 14"}}));
}

// Sends `line` until its answer holds `text`, for up to `seconds`.
bool until_answer(Client &c, const std::string &line, const std::string &text, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!c.send_line(line)) return false;
        if (c.expect(text, 1000)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
}

// On their first turn Tim and Tom take the king for their master, and where he goes
// they go. The king keeps his own hours, so he is fetched, woken and stood up first.
TEST(SampleTownScenario, TheKingsBodyguardsFollowHim) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client w;
    ASSERT_TRUE(log_in_and_enter(w, server.port(), "Warden")) << w.unread();
    ASSERT_TRUE(w.expect("The Immortal Lounge", 10000)) << w.unread();
    for (const char *guard : {"tim", "tom"}) {
        SCOPED_TRACE(guard);
        EXPECT_TRUE(until_answer(w, std::string("stat ") + guard, "Master is: King Welmar", 20))
            << w.unread();
    }
    EXPECT_TRUE(answers(w, "goto 15017", "The Throne Room"));
    for (const char *who : {"king", "tim", "tom"}) {
        ASSERT_TRUE(w.send_line(std::string("transfer ") + who));
        w.drain(200);
    }
    EXPECT_TRUE(answers(w, "force king wake", "Ok."));
    EXPECT_TRUE(answers(w, "force king stand", "Ok."));
    EXPECT_TRUE(answers(w, "force king south", "King Welmar leaves "));
    EXPECT_TRUE(answers(w, "say sync", "You say 'sync'"));
    const std::string after = w.received().substr(w.received().rfind("King Welmar leaves "));
    EXPECT_NE(after.find("Tim the bodyguard leaves "), std::string::npos) << after;
    EXPECT_NE(after.find("Tom the bodyguard leaves "), std::string::npos) << after;
    EXPECT_TRUE(answers(w, "goto king", "Tim, one of the king's bodyguards"));
}

// The guard of the first clan's chapter room turns away a player of no clan, and an
// immortal too, and lets a member of clan 1 through.
TEST(SampleTownScenario, AClanGuardStopsANonMember) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_on_file(server.port(), data.lib(), "Member", [](char_data *ch) {
        ch->player.level = 5;
        ch->points.max_hit = ch->points.hit = 100;
        ch->specials2.clannum = 1;
    }));
    ASSERT_TRUE(make_immortal(server.port(), data.lib(), "Warden"));
    Client out, mem, imm;
    ASSERT_TRUE(create_character(out, server.port(), {"Outsider"})) << out.received();
    ASSERT_TRUE(out.expect("The Newbie Hall")) << out.received();
    out.drain();
    EXPECT_TRUE(walks(out, {{"north", "The Town Square"},
                            {"up", "The Town Hall"},
                            {"east", "A clan guard stands before the low door to the south."},
                            {"south", "The guard humiliates you, and blocks your way.\n\r"}}));

    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("The Immortal Lounge", 10000)) << imm.unread();
    EXPECT_TRUE(walks(imm, {{"goto 3003", "The Clan Hall"},
                            {"south", "The guard humiliates you, and blocks your way.\n\r"}}));

    ASSERT_TRUE(log_in_and_enter(mem, server.port(), "Member")) << mem.unread();
    ASSERT_TRUE(mem.expect("The Town Square", 10000)) << mem.unread();
    mem.drain();
    EXPECT_TRUE(walks(
        mem, {{"up", "The Town Hall"}, {"east", "The Clan Hall"}, {"south", "The Chapter Room"}}));
    EXPECT_TRUE(out.expect("Member leaves south.")) << out.unread();
}

// Casts until `watcher` sees `text` (the caster is told nothing of these), again while
// the caster lost its concentration.
bool cast_seen(Client &caster, Client &watcher, const std::string &line, const std::string &text) {
    for (int i = 0; i < 8; ++i) {
        if (!caster.send_line(line)) return false;
        if (watcher.expect(text, 3000)) return true;
        caster.drain(200);
        if (caster.unread().find("You lost your concentration!") == std::string::npos) return false;
    }
    return false;
}

// Monsumi, animate dead and scry each find what they need in the sample: the pet and
// the animated corpse are made, and the scrying glass lies in the castle's west tower.
TEST(SampleTownScenario, TheSummonedAndTheScryingGlassAreInTheWorld) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_on_file(server.port(), data.lib(), "Warden", [](char_data *ch) {
        ch->player.level = 36;
        ch->points.max_hit = ch->points.hit = 500;
        ch->points.max_mana = ch->points.mana = 1000;
        ch->abilities = {18, 0, 18, 18, 18, 18}; // strong enough to carry the glass
        ch->tmpabilities = ch->abilities;
        if (int(ch->skills.size()) > SPELL_MONSUMI)
            for (int n : {SPELL_MONSUMI, SPELL_SCRY, SPELL_ANIMATE_DEAD})
                ch->skills[size_t(n)] = 102;
    }));
    Client w, eye;
    ASSERT_TRUE(create_character(eye, server.port(), {"Onlooker"})) << eye.received();
    ASSERT_TRUE(log_in_and_enter(w, server.port(), "Warden")) << w.unread();
    ASSERT_TRUE(w.expect("The Immortal Lounge", 10000)) << w.unread();
    EXPECT_TRUE(answers(w, "transfer onlooker", "Onlooker arrives from a puff of smoke."));
    EXPECT_TRUE(cast_seen(w, eye, "cast 'monsumi'", "appears suddenly at Warden's command."))
        << w.unread();
    EXPECT_TRUE(answers(w, "look", "Warden's pet monsumi is here."));

    // A crow of the graveyard, fetched into the lit lounge: the graveyard is dark at night.
    EXPECT_TRUE(answers(w, "transfer crow", "A black crow arrives from a puff of smoke."));
    ASSERT_TRUE(w.send_line("kill crow"));
    ASSERT_TRUE(w.expect("death cry.", 15000)) << w.unread();
    EXPECT_TRUE(cast_seen(w, eye, "cast 'animate dead' corpse", "slowly rises from the ground."))
        << w.unread();
    EXPECT_TRUE(answers(w, "look", "is here, slowly animating"));

    EXPECT_TRUE(
        walks(w, {{"goto 15019", "A scrying glass of smoky crystal rests on a brass stand."},
                  {"get glass", "You get a scrying glass."},
                  {"hold glass", "a scrying glass"}}));
    w.drain();
    EXPECT_TRUE(until_cast(w, "cast 'scry' king", "King Welmar")) << w.unread();
}

} // namespace

// Transport magic on the real server: a group flown and hasted, a summons refused
// and then accepted, and a teleport into the one room a world leaves open to it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "magic/spells.h"
#include "scenario_steps.h"
#include "test_support.h"
#include "world/constants.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

// Casts until the one-in-101 fumble does not strike; true once `text` came.
bool cast_until(Client &c, const std::string &line, const std::string &text) {
    return until_cast(c, line, text, 5);
}

// Makes Mira in `lib`, rents her and gives her the level, mana and spells of a
// travelling mage.
void make_mage(const std::string &lib) {
    {
        Server s(lib);
        ASSERT_TRUE(s.start()) << s.log();
        Client c;
        ASSERT_TRUE(create_and_enter(c, s.port(), "Mira", "secret1", 'f')) << c.received();
        ASSERT_TRUE(c.expect("The Newbie Hall", 10000));
        ASSERT_TRUE(c.send_line("rent") && c.expect(MENU_CHOICE)) << c.unread();
        c.send_line("0");
        ASSERT_TRUE(c.wait_closed());
        EXPECT_EQ(s.stop(SIGHUP), 0);
    }
    ASSERT_TRUE(with_player_file(lib, "Mira", [](char_data *ch) {
        ch->player.level = 25;
        for (int n : {SPELL_GROUP_FLY, SPELL_GROUP_HASTE, SPELL_SUMMON, SPELL_TELEPORT})
            ch->skills[size_t(n)] = 100;
        ch->abilities.intel = ch->abilities.wis = 18;
        ch->tmpabilities = ch->abilities;
        ch->points.max_mana = ch->points.mana = 500;
        return SaveCharV4(ch, 1, 0, -1) == 1;
    }));
}

TEST(TransportScenario, GroupFlyGroupHasteAndSummonsWithAndWithoutConsent) {
    DataDir data;
    make_mage(data.lib());
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    Client mira, tobin, ada;
    ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
    ASSERT_TRUE(mira.expect("The Town Square", 10000)) << mira.received();
    EXPECT_TRUE(answers(mira, "south", "The Newbie Hall"));
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    ASSERT_TRUE(create_and_enter(ada, server.port(), "Ada", "secret1", 'f')) << ada.received();
    ASSERT_TRUE(ada.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(answers(tobin, "follow mira", "You now follow Mira."));
    mira.drain();
    ada.drain();

    // Group fly: Mira and her follower rise; Ada, outside the group, only watches.
    ASSERT_TRUE(cast_until(mira, "cast 'group fly'", "Your feet rise up off the ground.\n\r"))
        << mira.unread();
    EXPECT_TRUE(tobin.expect("You feel lighter than air!", 10000)) << tobin.unread();
    EXPECT_TRUE(ada.expect("Tobin's feet rise off the ground.", 10000)) << ada.unread();
    ASSERT_TRUE(ada.sync()) << ada.unread();
    EXPECT_EQ(ada.unread().find("lighter than air"), std::string::npos);
    EXPECT_TRUE(answers(tobin, "affects", "You are walking on thin air!"));

    // Group haste: both members are hastened.
    ASSERT_TRUE(cast_until(mira, "cast 'group haste'", "You feel yourself moving much faster!"))
        << mira.unread();
    EXPECT_TRUE(tobin.expect("You feel yourself moving much faster!", 10000)) << tobin.unread();
    ASSERT_TRUE(ada.sync()) << ada.unread();
    EXPECT_EQ(ada.unread().find("moving much faster"), std::string::npos);

    // Ada walks off; her summon protection refuses Mira until she lifts it.
    EXPECT_TRUE(answers(ada, "north", "The Town Square"));
    ASSERT_TRUE(cast_until(mira, "cast 'summon' ada",
                           "You failed because Ada has summon protection on.\n\r"))
        << mira.unread();
    EXPECT_TRUE(ada.expect("Mira just tried to summon you to: The Newbie Hall.\n\rShe failed "
                           "because you have summon protection on.\n\rType NOSUMMON to allow "
                           "other players to summon you.\n\r",
                           10000))
        << ada.unread();
    EXPECT_TRUE(answers(ada, "nosummon", "You may now be summoned by other players.\n\r"));
    ASSERT_TRUE(cast_until(mira, "cast 'summon' ada", "Ada arrives suddenly.")) << mira.unread();
    EXPECT_TRUE(ada.expect("Mira has summoned you!", 10000)) << ada.unread();
    EXPECT_TRUE(ada.expect("The Newbie Hall", 10000)) << ada.unread();
    EXPECT_TRUE(answers(ada, "look", "The Newbie Hall"));
    EXPECT_TRUE(server.running());
}

// Rewrites the flags of the rooms named in `flags` in one world file; the other rooms get
// `others` when it is given.
void set_room_flags(const fs::path &file, const std::map<int, int> &flags, int others = -1) {
    std::ifstream in(file);
    std::ostringstream out;
    std::string line;
    int room = -1, stage = 0; // 1: name next, 2: in the text, 3: the flags line next
    while (std::getline(in, line)) {
        if (stage == 0 && line.size() > 1 && line[0] == '#' && isdigit(line[1])) {
            room = std::stoi(line.substr(1));
            stage = 1;
        } else if (stage == 1) {
            stage = 2;
        } else if (stage == 2) {
            if (!line.empty() && line.back() == '~') stage = 3;
        } else if (stage == 3) {
            std::istringstream f(line);
            int zone = 0, old = 0;
            std::string rest;
            f >> zone >> old;
            std::getline(f, rest);
            auto it = flags.find(room);
            if (it != flags.end())
                line = std::to_string(zone) + " " + std::to_string(it->second) + rest;
            else if (others >= 0)
                line = std::to_string(zone) + " " + std::to_string(others) + rest;
            stage = 0;
        }
        out << line << "\n";
    }
    in.close();
    std::ofstream(file, std::ios::trunc) << out.str();
}

TEST(TransportScenario, TeleportGivesUpWhereNoRoomIsOpenAndFindsTheOneThatIs) {
    DataDir data;
    make_mage(data.lib());
    // The small world, every room of it closed to teleport (rooms added later closed too).
    const fs::path wld = fs::path(data.lib()) / "world" / "wld";
    const std::map<int, int> closed = {
        {0, ROOM_PRIVATE},    {1, ROOM_GODROOM},    {3, ROOM_QUEST},      {1000, ROOM_PRIVATE},
        {1001, ROOM_GODROOM}, {1002, ROOM_QUEST},   {1003, ROOM_PRIVATE}, {1004, ROOM_GODROOM},
        {1005, ROOM_QUEST},   {1074, ROOM_PRIVATE}, {1150, ROOM_PRIVATE}};
    set_room_flags(wld / "0.wld", closed, ROOM_PRIVATE);
    set_room_flags(wld / "10.wld", closed, ROOM_PRIVATE);
    {
        Server server(data.lib(), "vrellmud", {"-m"});
        ASSERT_TRUE(server.start()) << server.log();
        Client mira;
        ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
        ASSERT_TRUE(mira.expect("The Town Square", 10000)) << mira.received();
        ASSERT_TRUE(cast_until(mira, "cast 'teleport'",
                               "The magic finds nowhere to take you, and fades.\n\r"))
            << mira.unread();
        EXPECT_TRUE(answers(mira, "look", "The Town Square"));
        ASSERT_TRUE(mira.send_line("rent") && mira.expect(MENU_CHOICE)) << mira.unread();
        mira.send_line("0");
        ASSERT_TRUE(mira.wait_closed());
        EXPECT_EQ(server.stop(SIGHUP), 0);
    }
    // The donation room opens: it is the one place left to land.
    set_room_flags(wld / "10.wld", {{1074, 8}});
    Server server(data.lib(), "vrellmud", {"-m"});
    ASSERT_TRUE(server.start()) << server.log();
    Client mira, tobin;
    ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
    ASSERT_TRUE(mira.expect("The Town Square", 10000)) << mira.received();
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(answers(tobin, "north", "The Town Square"));
    ASSERT_TRUE(cast_until(mira, "cast 'teleport'", "The Donation Room")) << mira.unread();
    EXPECT_TRUE(tobin.expect("Mira slowly fades out of existence.", 10000)) << tobin.unread();
    // Held by her own teleport for a while.
    ASSERT_TRUE(cast_until(mira, "cast 'teleport'",
                           "The stress in the Space/Time Continuum is too great to cast that!"))
        << mira.unread();
    EXPECT_TRUE(answers(mira, "look", "The Donation Room"));
    EXPECT_TRUE(server.running());
}

} // namespace

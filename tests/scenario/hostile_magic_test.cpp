// Hostile and transport magic on the real server: an immortal's mute on a mortal in
// a town room is refused like every other attack there, and the moves by magic show
// a player in brief mode the whole of the room it arrives in.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
const std::string REFUSED = "You cannot perform acts of violence here!\n\r";

// A character of `level` on file with the given spells learned, the wits that rarely
// fumble and the mana for many casts.
bool make_caster(int port, const std::string &lib, const std::string &name, int level,
                 std::initializer_list<int> spells) {
    return make_on_file(port, lib, name, [&](char_data *ch) {
        ch->player.level = sbyte(level);
        ch->points.max_hit = ch->points.hit = 500;
        ch->points.max_mana = ch->points.mana = 2000;
        ch->abilities.intel = ch->abilities.wis = 18;
        ch->tmpabilities = ch->abilities;
        for (int n : spells)
            ch->skills[size_t(n)] = 100;
    });
}

TEST(HostileMagicScenario, AnImmortalsMuteOnAMortalInTownIsRefusedLikeEveryAttack) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(
        make_caster(server.port(), data.lib(), "Warden", 36,
                    {SPELL_CURSE, SPELL_CHAIN_LIGHTNING, SPELL_POWERWORD_STUN, SPELL_MUTE}));
    Client imm, tobin;
    ASSERT_TRUE(create_and_enter(tobin, server.port(), "Tobin")) << tobin.received();
    ASSERT_TRUE(tobin.expect("The Newbie Hall", 10000));
    EXPECT_TRUE(answers(tobin, "north", "The Town Square"));
    ASSERT_TRUE(log_in_and_enter(imm, server.port(), "Warden")) << imm.unread();
    ASSERT_TRUE(imm.expect("May your stay here be...virtual.\n\r", 10000)) << imm.unread();
    EXPECT_TRUE(answers(imm, "goto tobin", "The Town Square", 10000));
    imm.drain();
    tobin.drain();

    for (const char *line : {"cast 'curse' tobin", "cast 'chain lightning' tobin",
                             "cast 'powerword stun' tobin", "cast 'mute' tobin"}) {
        EXPECT_TRUE(until_cast(imm, line, "Ok.\n\r" + REFUSED, 6, 6000))
            << line << " gave: " << imm.unread();
        imm.drain(300);
    }
    // Tobin still speaks, and was never told he could not.
    EXPECT_TRUE(answers(tobin, "say hello", "You say 'hello'\n\r"));
    EXPECT_EQ(tobin.received().find("can't seem to speak"), std::string::npos);
    EXPECT_EQ(imm.received().find("mouth moves but no sound"), std::string::npos);
    EXPECT_TRUE(answers(imm, "say done", "You say 'done'\n\r"));
    EXPECT_EQ(imm.received().find("Your actions against another PC"), std::string::npos);
    EXPECT_TRUE(server.running());
}

// Every room of the small world is made PRIVATE, which only teleport minds, but
// `open_vnum`: the one room a teleport can land in.
void close_to_teleport_but(const std::string &lib, int open_vnum) {
    for (const char *name : {"0.wld", "10.wld"}) {
        const fs::path file = fs::path(lib) / "world" / "wld" / name;
        std::ifstream in(file);
        std::ostringstream out;
        std::string line;
        int room = -1, stage = 0; // 1: the name next, 2: in the text, 3: the flags next
        while (std::getline(in, line)) {
            if (stage == 0 && line.size() > 1 && line[0] == '#' &&
                isdigit(static_cast<unsigned char>(line[1]))) {
                room = std::stoi(line.substr(1));
                stage = 1;
            } else if (stage == 1) {
                stage = 2;
            } else if (stage == 2) {
                if (!line.empty() && line.back() == '~') stage = 3;
            } else if (stage == 3) {
                if (room != open_vnum) {
                    std::istringstream f(line);
                    int zone = 0, flags = 0;
                    std::string rest;
                    f >> zone >> flags;
                    std::getline(f, rest);
                    line = std::to_string(zone) + " " + std::to_string(flags | ROOM_PRIVATE) + rest;
                }
                stage = 0;
            }
            out << line << "\n";
        }
        in.close();
        std::ofstream(file, std::ios::trunc) << out.str();
    }
}

TEST(HostileMagicScenario, MovesByMagicShowABriefPlayerTheWholeRoom) {
    DataDir data;
    close_to_teleport_but(data.lib(), 1074);
    Server server(data.lib(), "vrellmud", {"-m"});
    ASSERT_TRUE(server.start()) << server.log();
    ASSERT_TRUE(make_caster(server.port(), data.lib(), "Mira", 30,
                            {SPELL_SUMMON, SPELL_SUCCOR, SPELL_TELEPORT}));
    ASSERT_TRUE(make_caster(server.port(), data.lib(), "Tobin", 10, {})); // brief needs 6
    Client mira, tobin;
    ASSERT_TRUE(log_in_and_enter(mira, server.port(), "Mira")) << mira.unread();
    ASSERT_TRUE(mira.expect("The Town Square", 10000)) << mira.received();
    ASSERT_TRUE(log_in_and_enter(tobin, server.port(), "Tobin")) << tobin.unread();
    ASSERT_TRUE(tobin.expect("The Town Square", 10000)) << tobin.received();
    EXPECT_TRUE(answers(tobin, "south", "The Newbie Hall"));
    EXPECT_TRUE(answers(mira, "brief", "Brief mode on.\n\r"));
    EXPECT_TRUE(answers(tobin, "brief", "Brief mode on.\n\r"));
    EXPECT_TRUE(answers(tobin, "nosummon", "You may now be summoned by other players.\n\r"));
    // Walking in, brief mode shows the name alone.
    EXPECT_TRUE(answers(tobin, "north", "The Town Square\n\r"));
    EXPECT_EQ(tobin.unread().find("Cobbled streets"), std::string::npos) << tobin.unread();
    EXPECT_TRUE(answers(tobin, "south", "The Newbie Hall\n\r"));
    mira.drain();

    // Summoned: Tobin sees the square whole.
    ASSERT_TRUE(until_cast(mira, "cast 'summon' tobin", "Tobin arrives suddenly.", 6, 6000))
        << mira.unread();
    EXPECT_TRUE(tobin.expect("Mira has summoned you!\n\rThe Town Square\n\r   Cobbled streets "
                             "meet around an old stone fountain",
                             10000))
        << tobin.unread();
    EXPECT_TRUE(answers(tobin, "south", "The Newbie Hall\n\r"));
    mira.drain(3000); // the cast's lag

    // Succor: Mira steps into the hall and sees it whole.
    ASSERT_TRUE(until_cast(mira, "cast 'succor' tobin",
                           "The Newbie Hall\n\r   A long, warm hall with benches", 6, 6000))
        << mira.unread();
    EXPECT_TRUE(tobin.expect("Mira has teleported himself to you!", 10000)) << tobin.unread();
    mira.drain(3000);

    // Teleport: the one open room, whole.
    ASSERT_TRUE(until_cast(mira, "cast 'teleport'",
                           "The Donation Room\n\r   Shelves line the walls.", 6, 6000))
        << mira.unread();
    EXPECT_TRUE(tobin.expect("Mira slowly fades out of existence.", 10000)) << tobin.unread();
    EXPECT_TRUE(server.running());
}

} // namespace

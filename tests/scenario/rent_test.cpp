// Renting on the real server across a restart: a player's worn and carried objects are
// written at rent, survive the server being stopped by SIGHUP and come back in the same
// places at the next login.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "record_bytes.h"
#include "scenario_steps.h"
#include "test_support.h"

using namespace vrell_test;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";
const std::string NAME = "Keeper";
const std::string PASSWORD = "secret1";

void spit(const std::string &path, const std::string &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

struct Proto {
    int vnum;
    int32_t values[4];
    int weight;
    int aff_loc, aff_mod; // one affect record, 0 0 for none
};

// The sample world's station objects, with the prototype values of its object file.
const Proto LANTERN{1002, {0, 0, 24, 0}, 4, 0, 0};
const Proto SWORD{1003, {0, 2, 6, 3}, 6, 18, 1};
const Proto BAG{1004, {50, 0, -1, 0}, 2, 0, 0};
const Proto JACKET{1005, {3, 0, 0, 0}, 5, 0, 0};
const Proto BREAD{1006, {8, 0, 0, 0}, 1, 0, 0};
const Proto WATERSKIN{1007, {10, 10, 0, 0}, 2, 0, 0};
const Proto NOTE{1008, {0, 0, 0, 0}, 1, 0, 0};

void put_record(Bytes &b, const Proto &p, int loc) {
    b.i32(9001).i32(p.vnum).i32(9011).i32(loc);
    b.i32(9002).i32(16);
    for (int32_t v : p.values)
        b.i32(v);
    b.i32(9003).i32(0).i32(9004).i32(p.weight).i32(9005).i32(0).i32(9006).i32(0);
    b.i32(9007).i32(40).i32(p.aff_loc).i32(p.aff_mod);
    for (int i = 1; i < 5; ++i)
        b.i32(0).i32(0);
    b.i32(9008).i16(0).i32(9009).i16(0).i32(9010).i16(0);
}

struct Record {
    int vnum, loc;
};

// The object records of a player file, read by the field tables; false when the section
// is not well formed. count is the stored count field.
bool read_objects(const std::string &f, std::vector<Record> &recs, int &count) {
    recs.clear();
    if (f.size() < 16 || i32_at(f, 0) != 1 || i16_at(f, 4) != 4) return false;
    size_t p = size_t(i32_at(f, 12));
    if (p + 6 > f.size() || i32_at(f, p) != 9012) return false;
    count = i16_at(f, p + 4);
    p += 6;
    while (p + 4 <= f.size()) {
        int tag = i32_at(f, p);
        p += 4;
        switch (tag) {
        case 9013:
            return true;
        case 9001:
            recs.push_back({i32_at(f, p), 0});
            p += 4;
            break;
        case 9011:
            if (recs.empty()) return false;
            recs.back().loc = i32_at(f, p);
            p += 4;
            break;
        case 9002:
        case 9007:
        case 9014:
            p += 4 + size_t(i32_at(f, p));
            break;
        case 9003:
        case 9004:
        case 9005:
        case 9006:
            p += 4;
            break;
        case 9008:
        case 9009:
        case 9010:
            p += 2;
            break;
        default:
            return false;
        }
    }
    return false;
}

// Where every object is, independent of the order of lists: "slot=vnum(contents)" for
// each worn object by slot, then the carried objects sorted. A record's container is the
// nearest earlier record of the virtual number its location names (contents follow their
// container in the file).
std::string layout(const std::vector<Record> &recs) {
    struct Node {
        int vnum;
        std::vector<size_t> kids;
    };
    std::vector<Node> nodes;
    std::map<int, size_t> worn;
    std::vector<size_t> carried;
    for (const Record &r : recs) {
        nodes.push_back({r.vnum, {}});
        size_t me = nodes.size() - 1;
        if (r.loc >= 0 && r.loc <= 20) {
            worn[r.loc] = me;
            continue;
        }
        size_t parent = me;
        if (r.loc >= 22)
            for (size_t i = me; i-- > 0 && parent == me;)
                if (nodes[i].vnum == r.loc) parent = i;
        if (parent != me)
            nodes[parent].kids.push_back(me);
        else
            carried.push_back(me);
    }
    std::function<std::string(size_t)> show = [&](size_t n) {
        std::vector<std::string> inner;
        for (size_t k : nodes[n].kids)
            inner.push_back(show(k));
        std::sort(inner.begin(), inner.end());
        std::string s = std::to_string(nodes[n].vnum);
        if (!inner.empty()) {
            s += "(";
            for (auto &i : inner)
                s += i + " ";
            s.back() = ')';
        }
        return s;
    };
    std::string out;
    for (auto &[slot, n] : worn)
        out += std::to_string(slot) + "=" + show(n) + " ";
    std::vector<std::string> inv;
    for (size_t n : carried)
        inv.push_back(show(n));
    std::sort(inv.begin(), inv.end());
    out += "|";
    for (auto &i : inv)
        out += " " + i;
    return out;
}

class RentScenario : public ::testing::Test {
  protected:
    DataDir data;

    std::string file() const { return data.lib() + "/plrobjs/k-l/keeper"; }

    // Logs the existing character in, enters the game and rents; false when a step
    // does not come.
    static bool login_and_rent(Client &c, int port) {
        if (!c.connect(port) || !c.expect("By what name do you wish to be known? ", 10000) ||
            !c.send_line(NAME) || !c.expect("Password: ") || !c.send_line(PASSWORD) ||
            !c.expect("*** PRESS RETURN: ") || !c.send_line("") || !c.expect(MENU_CHOICE) ||
            !c.send_line("1") || !c.expect("The Newbie Hall", 10000))
            return false;
        return c.send_line("rent") && c.expect(MENU_CHOICE) && c.send_line("0") &&
               c.wait_closed();
    }
};

TEST_F(RentScenario, BelongingsComeBackInTheSamePlacesAfterARestart) {
    // First run: a new character enters the game and rents at once.
    {
        Server s(data.lib());
        ASSERT_TRUE(s.start()) << "the server did not start: " << s.log();
        Client c;
        if (!create_and_enter(c, s.port(), NAME, PASSWORD) || !c.expect("The Newbie Hall", 10000))
            FAIL() << "login failed: " << c.received();
        ASSERT_TRUE(c.send_line("rent"));
        ASSERT_TRUE(c.expect(MENU_CHOICE)) << c.unread();
        c.send_line("0");
        EXPECT_TRUE(c.wait_closed());
        EXPECT_EQ(s.stop(SIGHUP), 0) << s.log(); // ends at once, saving nothing
    }
    std::string f = slurp(file());
    std::vector<Record> recs;
    int count = 0;
    ASSERT_TRUE(read_objects(f, recs, count));
    // A new character starts with credits, not objects.
    EXPECT_TRUE(recs.empty()) << layout(recs);
    EXPECT_EQ(count, int(recs.size()) + 1);

    // While the server is down the player is given belongings, in the order the rent
    // writer uses: worn by slot, then the inventory, contents after their container.
    Bytes sec;
    sec.i32(9012).i16(8);
    put_record(sec, LANTERN, 0);
    put_record(sec, JACKET, 5);
    put_record(sec, SWORD, 16);
    put_record(sec, BAG, -1);
    put_record(sec, BREAD, BAG.vnum);
    put_record(sec, WATERSKIN, BAG.vnum);
    put_record(sec, BREAD, -1);
    put_record(sec, NOTE, -1);
    sec.i32(9013);
    ASSERT_TRUE(replace_objects(f, sec.s));
    spit(file(), f);
    std::vector<Record> given;
    ASSERT_TRUE(read_objects(f, given, count));
    const std::string expected = layout(given);
    EXPECT_EQ(expected, "0=1002 5=1005 16=1003 | 1004(1006 1007) 1006 1008");

    // Two more runs on the same data directory: each login loads the objects, each rent
    // writes them back (the second from a file the server wrote itself).
    for (int run = 2; run <= 3; ++run) {
        Server s(data.lib());
        ASSERT_TRUE(s.start()) << s.log();
        Client c;
        ASSERT_TRUE(login_and_rent(c, s.port())) << "run " << run << ": " << c.unread();
        EXPECT_EQ(s.stop(SIGHUP), 0) << s.log(); // ends at once, saving nothing
        ASSERT_TRUE(read_objects(slurp(file()), recs, count)) << "run " << run;
        EXPECT_EQ(layout(recs), expected) << "run " << run;
        EXPECT_EQ(count, 9) << "run " << run;
    }
}

// Two connections at one name wait at the menu; the first enters and drops its link (the
// link-loss save writes its objects), then the second enters. The stranded body is taken
// out as a possible duplicate: its belongings go with it, since its file holds them, and
// none of them is left on the floor it is taken out from (the Town Square).
TEST_F(RentScenario, AStrandedBodyTakesItsBelongingsAlong) {
    {
        Server s(data.lib());
        ASSERT_TRUE(s.start()) << "the server did not start: " << s.log();
        Client c;
        if (!create_and_enter(c, s.port(), NAME, PASSWORD) || !c.expect("The Newbie Hall", 10000))
            FAIL() << "login failed: " << c.received();
        ASSERT_TRUE(c.send_line("rent"));
        ASSERT_TRUE(c.expect(MENU_CHOICE)) << c.unread();
        c.send_line("0");
        EXPECT_TRUE(c.wait_closed());
        EXPECT_EQ(s.stop(SIGHUP), 0) << s.log();
    }
    std::string f = slurp(file());
    Bytes sec;
    sec.i32(9012).i16(4);
    put_record(sec, SWORD, 16);
    put_record(sec, BAG, -1);
    put_record(sec, BREAD, BAG.vnum);
    sec.i32(9013);
    ASSERT_TRUE(replace_objects(f, sec.s));
    spit(file(), f);

    Server s(data.lib());
    ASSERT_TRUE(s.start()) << s.log();
    auto to_menu = [&](Client &c) {
        return c.connect(s.port()) && c.expect("By what name do you wish to be known? ", 10000) &&
               c.send_line(NAME) && c.expect("Password: ") && c.send_line(PASSWORD) &&
               c.expect("*** PRESS RETURN: ") && c.send_line("") && c.expect(MENU_CHOICE);
    };
    Client first, second;
    ASSERT_TRUE(to_menu(first)) << first.unread();
    ASSERT_TRUE(to_menu(second)) << second.unread();
    ASSERT_TRUE(first.send_line("1"));
    ASSERT_TRUE(first.expect("The Newbie Hall", 10000)) << first.unread();
    ASSERT_TRUE(answers(first, "inventory", "a leather bag"));
    first.close();
    ASSERT_TRUE(s.wait_log("Closing link to: Keeper.", 10000)) << s.log();
    ASSERT_TRUE(second.send_line("1"));
    EXPECT_TRUE(second.wait_closed());
    EXPECT_TRUE(s.wait_log("[CHEAT] Possible duplication attempt by Keeper.")) << s.log();

    // A witness walks to the square: nothing of the body's lies there.
    Client witness;
    if (!create_and_enter(witness, s.port(), "Witness", PASSWORD) ||
        !witness.expect("The Newbie Hall", 10000))
        FAIL() << "login failed: " << witness.received();
    ASSERT_TRUE(answers(witness, "north", "The Town Square"));
    ASSERT_TRUE(answers(witness, "look", "The Town Square"));
    ASSERT_TRUE(witness.sync()) << witness.unread();
    EXPECT_EQ(witness.received().find("A leather bag lies here."), std::string::npos)
        << witness.received();
    EXPECT_EQ(witness.received().find("A short sword lies on the ground."), std::string::npos)
        << witness.received();
    EXPECT_EQ(s.stop(SIGHUP), 0) << s.log();

    // The file still holds them, once.
    std::vector<Record> recs;
    int count = 0;
    ASSERT_TRUE(read_objects(slurp(file()), recs, count));
    EXPECT_EQ(layout(recs), "16=1003 | 1004(1006)");
}

} // namespace

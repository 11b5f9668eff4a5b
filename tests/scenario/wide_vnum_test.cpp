// The real server boots a world whose objects and mobiles have vnums above 32767
// and whose zone file carries comments longer than a command line may be.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Adds object 39631 and mobile 40096 in files of their own, and zone commands that
// put both into the newbie hall (1150) behind a long comment.
bool add_wide_vnums(const std::string &lib) {
    std::ofstream(lib + "/world/obj/39.obj")
        << "#39631\norb glass~\na glass orb~\nA glass orb hums softly here.~\n~\n"
           "12 0 1\n0 0 0 0\n1 10 0\n$~\n";
    std::ofstream(lib + "/world/obj/index") << "10.obj\n39.obj\n$\n";
    std::ofstream(lib + "/world/mob/40.mob")
        << "#40096\nmoth grey~\na grey moth~\nA grey moth flutters about here.\n~\n"
           "It is small and grey.\n~\n0 0 0 S\n1 20 10\n1d1+0\n1d2+0\n0 0\n8 8 0\n$~\n";
    std::ofstream(lib + "/world/mob/index") << "10.mob\n40.mob\n$\n";

    std::string zon = read_file(lib + "/world/zon/10.zon");
    size_t s = zon.rfind("\nS\n");
    if (s == std::string::npos) return false;
    zon.insert(s + 1, "* " + std::string(200, '-') + "\nO 39631 1 1150\nM 40096 1 1150\n");
    std::ofstream(lib + "/world/zon/10.zon", std::ios::trunc) << zon;
    return true;
}

TEST(WideVnumScenario, ObjectAndMobileAbove32767AreInTheWorld) {
    DataDir data;
    ASSERT_TRUE(add_wide_vnums(data.lib()));
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    EXPECT_EQ(server.log().find("Format error"), std::string::npos) << server.log();
    Client c;
    ASSERT_TRUE(create_character(c, server.port(), {"Orbwatch"})) << c.received();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.received();
    c.drain();
    ASSERT_TRUE(c.send_line("look"));
    EXPECT_TRUE(c.expect("A glass orb hums softly here.")) << c.received();
    EXPECT_TRUE(c.expect("A grey moth flutters about here.")) << c.received();
    EXPECT_NE(read_file(data.lib() + "/ITEMS").find("a glass orb - 39631\n"), std::string::npos);
}

} // namespace

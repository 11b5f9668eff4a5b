// Handling objects on the real server with two players: a key from the alley opens the
// cellar door, a held torch lights the dark cellar for both, pieces are assembled, a
// torch changes hands, and both come back from rent with what they hold.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

using namespace vrell_test;

namespace {

const std::string MENU_CHOICE = "   Make your choice: ";

// Sends a line and expects text in the reply; a missing reply fails the test.
#define REPLY(c, line, text)                                                                       \
    do {                                                                                           \
        ASSERT_TRUE((c).send_line(line));                                                          \
        EXPECT_TRUE((c).expect(text, 4000)) << (line) << " gave: " << (c).unread();                \
    } while (0)

bool rent(Client &c) {
    return c.send_line("rent") && c.expect(MENU_CHOICE, 5000) && c.send_line("0");
}

bool log_back_in(Client &c, int port, const std::string &name) {
    return c.connect(port) && c.expect("By what name do you wish to be known? ", 5000) &&
           c.send_line(name) && c.expect("Password: ") && c.send_line("secret1") &&
           c.expect("*** PRESS RETURN: ") && c.send_line("") && c.expect(MENU_CHOICE) &&
           c.send_line("1") && c.expect("The Newbie Hall", 10000);
}

TEST(ObjectsScenario, KeyTorchAssemblyGivingAndRent) {
    DataDir data;
    Server server(data.lib());
    ASSERT_TRUE(server.start()) << server.log();
    {
        Client a, b;
        ASSERT_TRUE(create_character(a, server.port(), {"Holder"})) << a.received();
        ASSERT_TRUE(a.expect("The Newbie Hall", 5000)) << a.unread();
        ASSERT_TRUE(create_character(b, server.port(), {"Seer"})) << b.received();
        ASSERT_TRUE(b.expect("The Newbie Hall", 5000)) << b.unread();
        a.drain();
        b.drain();

        REPLY(b, "follow holder", "You now follow Holder.\n\r");
        EXPECT_TRUE(a.expect("Seer starts following you.\n\r", 3000)) << a.unread();
        REPLY(a, "north", "The Town Square");
        EXPECT_TRUE(b.expect("The Town Square", 3000)) << b.unread();
        // The cellar key and a pile of coins lie in the alley.
        REPLY(a, "west", "A Quiet Alley");
        REPLY(a, "get key", "You get a small brass key.\n\r");
        REPLY(a, "get coins",
              "You get a pile of gold coins.\n\rThere were coins worth 50 credits.\n\r");
        REPLY(a, "east", "The Town Square");
        REPLY(a, "north", "The Old Gate House");
        EXPECT_TRUE(b.expect("The Old Gate House", 3000)) << b.unread();
        REPLY(a, "get torch", "You get a wooden torch.\n\r");

        // Two pieces on the gate house floor make a sword; the boots go on.
        REPLY(a, "get blade", "You get a broken blade.\n\r");
        REPLY(a, "get hilt", "You get a leather-wrapped hilt.\n\r");
        REPLY(a, "assemble mended sword",
              "You visit the local weaponsmith and he forges you a a mended sword.\n\r");
        REPLY(a, "get boots", "You get a pair of leather boots.\n\r");
        REPLY(a, "wear boots", "You wear a pair of leather boots on your feet.\n\r");
        REPLY(a, "equipment", "<worn on feet>       a pair of leather boots\n\r");

        REPLY(a, "unlock door", "*click*\n\r");
        REPLY(a, "open door", "Ok.\n\r");
        REPLY(a, "hold torch", "You light a wooden torch and hold it.\n\r");
        REPLY(a, "north", "A Dark Cellar");
        EXPECT_TRUE(b.expect("A Dark Cellar", 3000)) << b.unread();

        // The cellar is lit only while the torch is held; unlit, nothing in it is seen.
        REPLY(a, "remove torch", "You stop using ");
        REPLY(b, "look", "It is pitch black...\n\r");
        REPLY(a, "hold torch", "You light something and hold it.\n\r");
        REPLY(b, "look", "A Dark Cellar");

        // Back in the lit gate house, an object changes hands; an amount is not supported.
        REPLY(a, "south", "The Old Gate House");
        EXPECT_TRUE(b.expect("The Old Gate House", 3000)) << b.unread();
        REPLY(a, "remove torch", "You stop using a wooden torch.\n\r");
        REPLY(a, "give torch seer", "You give a wooden torch to Seer.\n\r");
        EXPECT_TRUE(b.expect("Holder gives you a wooden torch.\n\r", 3000)) << b.unread();
        REPLY(a, "give 10 coins seer", "Sorry, you can't do that (yet)...\n\r");
        REPLY(b, "inventory", "You are carrying:\n\ra wooden torch\n\r");

        // Odd words get their answers, and nothing moves.
        REPLY(a, "get all.", "Get all of what?\n\r");
        REPLY(b, "put torch all.bag", "You can only put things into one container at a time.\n\r");
        REPLY(b, "give torch seer", "What's the point of that?\n\r");
        REPLY(a, "wear sword sheild", "You can't wear a mended sword there.\n\r");
        REPLY(a, "inventory", "a mended sword\n\r");
        ASSERT_TRUE(rent(a)) << a.unread();
        ASSERT_TRUE(rent(b)) << b.unread();
    }
    Client a, b;
    ASSERT_TRUE(log_back_in(a, server.port(), "Holder")) << a.received();
    ASSERT_TRUE(log_back_in(b, server.port(), "Seer")) << b.received();
    a.drain();
    b.drain();
    REPLY(a, "inventory", "a mended sword\n\r");
    REPLY(a, "equipment", "<worn on feet>       a pair of leather boots\n\r");
    REPLY(b, "inventory", "You are carrying:\n\ra wooden torch\n\r");

    // A second connection at the same name takes the body over: still one torch.
    Client c;
    ASSERT_TRUE(c.connect(server.port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? ", 5000)) << c.unread();
    ASSERT_TRUE(c.send_line("Seer") && c.expect("Password: ") && c.send_line("secret1"));
    EXPECT_TRUE(c.expect("You take over your own body, already in use!\n\r", 5000)) << c.unread();
    EXPECT_TRUE(b.expect("This body has been usurped!\n\r", 3000)) << b.unread();
    // Out of the start room first: its floor is swept.
    REPLY(c, "north", "The Town Square");
    REPLY(a, "north", "The Town Square");
    REPLY(c, "drop torch", "You drop a wooden torch.\n\r");
    REPLY(c, "inventory", "You are carrying:\n\r Nothing.\n\r");
    REPLY(a, "get torch", "You get a wooden torch.\n\r");
}

} // namespace

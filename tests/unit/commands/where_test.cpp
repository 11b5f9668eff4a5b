// where: players by zone, characters and objects by name.
#include <gtest/gtest.h>

#include <string>

#include "commands/act.info.h"
#include "core/modify.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Three rooms, 3100 to 3102, with the last one in another zone. That split lets the tests tell
// what a mortal may see, his own zone, from what an immortal sees.
class Where : public WorldTest {
  protected:
    void SetUp() override {
        vrell_test::make_rooms(3, 3100);
        world[0].name = "The Plaza";
        world[1].name = "The Bar";
        world[2].name = "Far Away";
        world[2].zone = 1;
    }
    char_data *online(const char *name, int level, int room) {
        char_data *c = new_char(name, level);
        // Logging in gives the character a connection. The player list is built from connections,
        // so the order of these calls to online() decides the order of the lines expected below.
        log_in(c);
        return place(c, room);
    }
    static std::string paged(char_data *c) {
        std::string s = out(c);
        // Long replies stop after a page. showstr_point stays at 0 or above while text is left, so
        // each turn asks for the next page and appends it. The character needs a connection, as
        // desc is followed without a check.
        while (c->desc->showstr_point >= 0) {
            show_string(c->desc, "");
            s += out(c);
        }
        return s;
    }
};

TEST_F(Where, PlayersByZoneAndForImmortals) {
    char_data *viewer = online("Vic", 10, 0);
    online("Ann", 5, 1);
    char_data *ass = online("Ass", 5, 1);
    // The mark keeps this player out of a mortal's list, although The Bar lies in the viewer's
    // zone. The immortal's list further down does show the name.
    SET_BIT(ass->specials2.act, PLR_ASSASIN);
    online("Far", 5, 2);
    do_where(viewer, "", 177, 0);
    // The connection list has the newest first.
    EXPECT_EQ(paged(viewer), "Players in your Zone\n\r--------------------\n\r"
                             "Ann                  - The Bar\n\r"
                             "Vic                  - The Plaza\n\r");
    char_data *imm = online("Ima", 31, 0);
    char_data *body = place(new_mobile("rat", "a rat"), 2);
    // Ima switches into the rat: the connection's character is the body.
    imm->desc->character = body;
    imm->desc->original = imm;
    body->desc = imm->desc;
    imm->desc = nullptr;
    char_data *god = online("God", 32, 0);
    do_where(god, "", 177, 0);
    EXPECT_EQ(paged(god), "Players\n\r-------\n\r"
                          "God                  - [ 3100] The Plaza\n\r"
                          "Ima                  - [ 3102] Far Away (in body of a rat)\n\r"
                          "Far                  - [ 3102] Far Away\n\r"
                          "Ass                  - [ 3101] The Bar\n\r"
                          "Ann                  - [ 3101] The Bar\n\r"
                          "Vic                  - [ 3100] The Plaza\n\r");
    // Undoes the switch. The connection is fetched back from the body before the body's pointer is
    // cleared, since that is the only place left on the two characters that holds it.
    imm->desc = body->desc;
    body->desc = nullptr;
    imm->desc->character = imm;
    imm->desc->original = nullptr;
    do_where(imm, "", 177, 0); // level 31: the zone heading over the full list
    std::string s = paged(imm);
    EXPECT_EQ(s.rfind("Players in your Zone\n\r", 0), 0u);
    EXPECT_NE(s.find("[ 3102] Far Away"), std::string::npos);
    // A lone m or o is refused, in capitals too, instead of being searched for as a name.
    do_where(imm, "M", 177, 0);
    EXPECT_EQ(out(imm), "That's not such a good idea. Try without the m or o.\n\r");
}

TEST_F(Where, MortalSearchIsZoneBoundAndHidesAssassins) {
    char_data *viewer = online("Vic", 10, 0);
    char_data *ass = online("Ann", 5, 1);
    SET_BIT(ass->specials2.act, PLR_ASSASIN);
    online("Bob", 5, 1);
    online("Far", 5, 2);
    do_where(viewer, "bob", 177, 0);
    EXPECT_EQ(out(viewer), "Bob                           - The Bar\n\r");
    do_where(viewer, "ann", 177, 0);
    EXPECT_EQ(out(viewer), ""); // the first match is an assassin: no reply at all
    // Far exists but stands in the other zone, so a mortal gets the not-found text and not the
    // silence an assassin causes.
    do_where(viewer, "far", 177, 0);
    EXPECT_EQ(out(viewer), "No one around by that name.\n\r");
    char_data *mob = place(new_mobile("spy", "a spy"), 0);
    // A mobile with this bit is treated like the assassin: it matches, and the search ends without
    // a reply.
    SET_BIT(mob->specials2.act, MOB_NOLOCATE);
    do_where(viewer, "spy", 177, 0);
    EXPECT_EQ(out(viewer), "");
}

TEST_F(Where, ImmortalListsCharactersThenObjectsWithTheirPlaces) {
    char_data *god = online("God", 33, 0);
    char_data *bob = online("Bob", 5, 1);
    obj_data *chest = new_object("chest box");
    obj_to_room(chest, 1);
    obj_data *bag = new_object("bag box");
    // The gem ends up two containers deep. Its line names only the nearest one, the bag, but the
    // room number has to be found by following the containers outward to the chest in room 3101.
    obj_to_obj(bag, chest);
    obj_data *gem = new_object("gem red");
    obj_to_obj(gem, bag);
    obj_data *gem2 = new_object("gem blue");
    obj_to_char(gem2, bob);
    obj_data *gem3 = new_object("gem green");
    equip_char(bob, gem3, HOLD);
    obj_data *gem4 = new_object("gem lost");
    (void)gem4; // on the object list, nowhere
    // The four gems cover the places an object can be listed with here: nowhere, worn, carried and
    // inside another object. The one without a place shows a question mark for its room.
    do_where(god, "gem", 177, 0);
    // The object list has the newest first.
    EXPECT_EQ(paged(god), "\n\rObjects:\n\r-------\n\r"
                          "  1. - [  ?  ] -  a gem lost in Limbo somewhere\n\r"
                          "  2. - [ 3101] - a gem green equipped by Bob\n\r"
                          "  3. - [ 3101] - a gem blue carried by Bob\n\r"
                          "  4. - [ 3101] - a gem red in a bag box\n\r");
    // Now one match lies inside the other. The chest on the floor has a line format of its own,
    // without a holder, and the spaces behind its name are part of the expected text.
    do_where(god, "box", 177, 0);
    EXPECT_EQ(paged(god), "\n\rObjects:\n\r-------\n\r"
                          "  1. - [ 3101] - a bag box in a chest box\n\r"
                          "  2.- [ 3101] - a chest box                   \n\r");
    do_where(god, "bob", 177, 0);
    EXPECT_EQ(paged(god), "Characters\n\r-------\n\r"
                          "  1. Bob                            - [ 3101] The Bar\n\r");
    // Two words: characters by the first, objects only when both are keywords.
    do_where(god, "gem red", 177, 0);
    EXPECT_EQ(paged(god), "\n\rObjects:\n\r-------\n\r"
                          "  1. - [ 3101] - a gem red in a bag box\n\r");
    do_where(god, "nothing", 177, 0);
    EXPECT_EQ(out(god), "Couldn't find any such thing.\n\r");
}

} // namespace

/*
 * Turns typed words into characters and objects and checks which one is found. The word tests call
 * the string helpers directly; the others build a small world through the ObjectModel fixture and
 * search a room, the world, the inventory or the equipment. New characters go to the front of
 * their lists, so the expected hit for a numbered word depends on the order of creation.
 */
#include "object_model_fixture.h"
#include "world/find.h"

using Find = ObjectModel;

// Words match whole and without regard to case: "swo" does not find "sword", nor does "sword"
// match inside "longsword". A hyphen parts words, so "sword" finds "long-sword", and a digit after
// the word is passed over, so "key" finds "key2". An empty word finds no match.
TEST(FindWords, Isname) {
    struct Case {
        const char *str, *list;
        int want;
    } cases[] = {
        {"sword", "long sword", 1},      {"swo", "sword", 0},        {"key", "key2", 1},
        {"long-sword", "long-sword", 1}, {"SWORD", "sword", 1},      {"", "sword", 0},
        {"sword", "longsword", 0},       {"sword", "long-sword", 1}, {"b", "a b", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isname(c.str, c.list), c.want) << c.str << "|" << c.list;
    EXPECT_STREQ(fname("guard city"), "guard");
    EXPECT_EQ(strlen(fname("abcdefghijklmnopqrstuvwxyzabcdefgh")), 29u);
    EXPECT_EQ(is_fullname("long sword", "sword long"), 1);
    EXPECT_EQ(is_fullname("long axe", "sword long"), 0);
}

// get_number returns the count and cuts it off the string it is given, so the search goes on with
// the changed string. Nothing before the dot reads as 0, a word without a dot counts as 1, and a
// prefix that is not a number gives -1 and leaves the string whole.
TEST(FindWords, NumbersAndDots) {
    struct Case {
        const char *in;
        int want;
        const char *rest;
    } cases[] = {{"bob", 1, "bob"},
                 {"2.bob", 2, "bob"},
                 {".bob", 0, "bob"},
                 {"x.bob", -1, "x.bob"},
                 {"0.bob", 0, "bob"}};
    for (const Case &c : cases) {
        std::string s = c.in;
        EXPECT_EQ(get_number(s), c.want) << c.in;
        EXPECT_EQ(s, c.rest);
    }
    // Plain "all" gives 1; "all." with a name gives 2 and leaves just the name; "allsword" has no
    // dot and is an ordinary word, 0.
    std::string a = "all", b = "all.sword", d = "allsword";
    EXPECT_EQ(find_all_dots(a), 1);
    EXPECT_EQ(a, "all");
    EXPECT_EQ(find_all_dots(b), 2);
    EXPECT_EQ(b, "sword");
    EXPECT_EQ(find_all_dots(d), 0);
}

// The guards are made in the order g3, g2, g1, so the room lists g1 first. The viewer cannot see
// g1, which therefore takes no number: g2 is the first guard and g3 the second.
TEST_F(Find, NumberedFormCountsOnlyVisible) {
    char_data *viewer = player("Viewer", 10, 0);
    char_data *g3 = mobile("guard", "a guard", 0);
    char_data *g2 = mobile("guard", "a guard", 0);
    char_data *g1 = mobile("guard", "a guard", 0);
    SET_AFFECT(g1, AFF_INVISIBLE); // first in list order
    EXPECT_EQ(get_char_room_vis(viewer, "2.guard"), g3);
    EXPECT_EQ(get_char_room_vis(viewer, "guard"), g2);
    EXPECT_EQ(get_char_room_vis(viewer, "x.guard"), nullptr);
    EXPECT_EQ(get_char_room_vis(viewer, ""), nullptr);

    char_data *bob_mob = mobile("bob", "bob the dog", 0);
    char_data *bob = player("Bob", 10, 0);
    // Leaving and entering again puts a character at the front, so the mobile, moved last, stands
    // before the player. A count of 0 takes players only and passes over it.
    char_from_room(bob);
    char_to_room(bob, 0);
    char_from_room(bob_mob);
    char_to_room(bob_mob, 0); // the mobile is first in the room
    EXPECT_EQ(get_char_room_vis(viewer, "0.bob"), bob);
    EXPECT_EQ(get_char_room_vis(viewer, ".bob"), bob);
    EXPECT_EQ(get_char_room_vis(viewer, "bob"), bob_mob);
}

// Characters in the viewer's own room are numbered first, by keyword, and get no second number
// when the search goes on to the world: nearB is 1, nearA 2, far 3, and there is no 4.
TEST_F(Find, WorldSearchCountsRoomCharactersOnce) {
    char_data *viewer = player("Viewer", 10, 0);
    char_data *far = mobile("guard", "a guard", 1);
    char_data *nearA = mobile("guard", "the cityguard", 0);
    char_data *nearB = mobile("guard", "the cityguard", 0);
    EXPECT_EQ(get_char_vis(viewer, "guard"), nearB);
    EXPECT_EQ(get_char_vis(viewer, "2.guard"), nearA);
    EXPECT_EQ(get_char_vis(viewer, "3.guard"), far);
    EXPECT_EQ(get_char_vis(viewer, "4.guard"), nullptr);
    // Not counted in the room, so the world search still finds them.
    EXPECT_EQ(get_char_vis(viewer, "cityguard"), nearB);
    EXPECT_EQ(get_char_vis(viewer, "2.cityguard"), nearA);

    // Elsewhere mobiles are known by their short description.
    char_data *there = player("There", 10, 2);
    EXPECT_EQ(get_char_vis(there, "guard"), far); // the cityguards only by "cityguard"
    EXPECT_EQ(get_char_vis(there, "cityguard"), nearB);
    EXPECT_EQ(get_char_vis(there, "0.viewer"), viewer);
    EXPECT_EQ(get_player_vis(there, "viewer"), viewer);
    EXPECT_EQ(get_char_tell(there, "cityguard"), nearB);
    EXPECT_EQ(get_char_tell(there, "2.cityguard"), nearA);
}

TEST_F(Find, DarknessAndInvisibility) {
    world[0].room_flags = ROOM_DARK;
    char_data *ch = player("Ann", 10, 0);
    obj_data *apple = object("apple");
    obj_to_char(apple, ch);
    EXPECT_TRUE(room_is_dark(0));
    // A dark room hides even a carried object. Infrared sight and holylight each overcome this for
    // the one character, while a light in the room ends the darkness itself.
    EXPECT_EQ(get_obj_in_list_vis(ch, "apple", ch->carrying), nullptr);
    SET_AFFECT(ch, AFF_INFRARED);
    EXPECT_EQ(get_obj_in_list_vis(ch, "apple", ch->carrying), apple);
    REMOVE_AFFECT(ch, AFF_INFRARED);
    SET_BIT(ch->specials2.pref2, PRF2_HOLYLIGHT);
    EXPECT_EQ(get_obj_in_list_vis(ch, "apple", ch->carrying), apple);
    REMOVE_BIT(ch->specials2.pref2, PRF2_HOLYLIGHT);
    world[0].light = 1;
    EXPECT_FALSE(room_is_dark(0));
    world[0].light = 0;
    world[0].room_flags = 0;

    SET_BIT(apple->obj_flags.extra_flags, ITEM_INVISIBLE);
    EXPECT_EQ(get_obj_vis(ch, "apple"), nullptr);
    SET_AFFECT(ch, AFF_DETECT_INVISIBLE);
    EXPECT_EQ(get_obj_vis(ch, "apple"), apple);
    SET_AFFECT(ch, AFF_BLIND);
    EXPECT_EQ(get_obj_vis(ch, "apple"), nullptr);

    // Outdoors the sun decides.
    world[1].sector_type = 2;
    world[2].sector_type = 1;
    weather_info.sunlight = SUN_SET;
    EXPECT_TRUE(room_is_dark(1));
    EXPECT_FALSE(room_is_dark(2));
    weather_info.sunlight = SUN_RISE;
    EXPECT_FALSE(room_is_dark(1));
}

TEST_F(Find, SightOfCharacters) {
    char_data *ch = player("Ann", 31, 0);
    char_data *god = player("God", 34, 0);
    // 32 is above Ann's level 31, so she cannot see him; holylight helps her against AFF_INVISIBLE
    // but not against this level.
    god->specials.invis_level = 32;
    EXPECT_FALSE(is_visible_char(ch, god));
    SET_BIT(ch->specials2.pref2, PRF2_HOLYLIGHT);
    EXPECT_FALSE(is_visible_char(ch, god)); // the invisibility level comes first
    EXPECT_TRUE(is_visible_char(god, god));
    char_data *sneak = mobile("thief", "a thief", 0);
    SET_AFFECT(sneak, AFF_INVISIBLE);
    EXPECT_TRUE(is_visible_char(ch, sneak));
    REMOVE_BIT(ch->specials2.pref2, PRF2_HOLYLIGHT);
    EXPECT_FALSE(is_visible_char(ch, sneak));
}

TEST_F(Find, GenericFindTargetWordAndEquipment) {
    char_data *ch = player("Ann", 10, 0);
    char_data *bob = player("Bob", 10, 0);
    char_data *tc = nullptr;
    obj_data *to = nullptr;
    EXPECT_EQ(generic_find("at bob", SEEK_CHAR_ROOM, ch, &tc, &to), SEEK_CHAR_ROOM);
    EXPECT_EQ(tc, bob);
    EXPECT_EQ(generic_find("big bob", SEEK_CHAR_ROOM, ch, &tc, &to), SEEK_CHAR_ROOM);
    EXPECT_EQ(tc, bob);
    EXPECT_EQ(generic_find("at", SEEK_CHAR_ROOM, ch, &tc, &to), 0);

    obj_data *sword = object("sword long", ITEM_WEAPON);
    equip_char(ch, sword, WIELD);
    // This search wants the object's full name as one word: "sword" fails against "sword long",
    // while "knife" succeeds below. get_object_in_equip_vis is content with one matching word.
    EXPECT_EQ(generic_find("sword", SEEK_OBJ_EQUIP, ch, &tc, &to), 0);
    EXPECT_EQ(generic_find("sword long", SEEK_OBJ_EQUIP, ch, &tc, &to), 0); // target is "long"
    obj_data *knife = object("knife", ITEM_WEAPON);
    equip_char(ch, knife, WEAR_HOLD);
    EXPECT_EQ(generic_find("the knife", SEEK_OBJ_EQUIP | SEEK_OBJ_INV, ch, &tc, &to),
              SEEK_OBJ_EQUIP);
    EXPECT_EQ(to, knife);
    EXPECT_EQ(tc, nullptr);
    int slot = 0;
    EXPECT_EQ(get_object_in_equip_vis(ch, "sword", ch->equipment, &slot), sword);
    EXPECT_EQ(slot, WIELD);
    EXPECT_EQ(get_object_in_equip_vis(ch, "axe", ch->equipment, &slot), nullptr);
    // After a miss slot is MAX_WEAR, so test the returned pointer before using slot as an index.
    EXPECT_EQ(slot, MAX_WEAR);
}

TEST_F(Find, LookupsWithoutSight) {
    int gem_r = proto(700, "gem");
    int bag_r = proto(701, "bag", ITEM_CONTAINER);
    char_data *ch = player("Ann", 10, 0);
    ch->specials2.idnum = 42;
    SET_AFFECT(ch, AFF_BLIND); // no sight needed here
    obj_data *bag = read_object(bag_r, REAL);
    obj_data *gem = read_object(gem_r, REAL);
    obj_to_obj(gem, bag);
    equip_char(ch, bag, WEAR_ABOUT);
    // This lookup takes the virtual number, 700, and goes into worn containers;
    // get_obj_in_contains and get_obj_num take the real number that proto returned.
    EXPECT_EQ(get_obj_on_player(ch, 700), gem);
    EXPECT_EQ(get_obj_on_player(ch, 701), bag);
    EXPECT_EQ(get_obj_on_player(ch, 999), nullptr);
    EXPECT_EQ(get_obj_in_contains(bag, gem_r), gem);
    EXPECT_EQ(get_obj_num(gem_r), gem);
    EXPECT_EQ(get_obj("gem"), gem);
    EXPECT_EQ(get_obj("0.gem"), nullptr);

    char_data *orc = mobile("orc", "the big brute", 0);
    EXPECT_EQ(get_char_room("orc", 0), orc);
    EXPECT_EQ(get_char_room("0.orc", 0), nullptr);
    EXPECT_EQ(get_char("orc"), nullptr); // the world knows it as "the big brute"
    EXPECT_EQ(get_char("brute"), orc);
    EXPECT_EQ(get_char("0.ann"), ch);
    EXPECT_EQ(get_char_num(42), ch);
    EXPECT_EQ(get_char_num(7), nullptr);
}

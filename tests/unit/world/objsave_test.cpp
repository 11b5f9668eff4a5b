/*
 * Saves players' objects with SaveCharV4, checks the records in the file, and loads them back into
 * a second character to see where each object lands. read_section parses the file independently of
 * LoadCharV4, so a mistake shared by save and load still shows. Other tests write files by hand to
 * feed the loader input that a save would not produce, or go through do_rent, check_idling,
 * kill_pc and ListRent. The tests share the fixture's world and the global object and character
 * lists, and name the files by paths relative to the working directory.
 */
#include <gtest/gtest.h>

#include "../../fixtures/players/persist_world.h"
#include "build_scope.h"
#include "combat/fight.h"
#include "core/nanny.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

using namespace persist_fixture;

namespace {

// One saved object. loc is an equipment slot for a worn object, -1 for a carried one, and the
// container's vnum for one inside a container.
struct Record {
    int vnum = 0, loc = 0;
    std::string own_short;
    // Tells a record without the text field from one whose text is empty.
    bool has_short = false;
};

// Reads the object section of a saved file by the field tables.
bool read_section(const std::string &f, int &count, std::vector<Record> &recs) {
    // Fields follow each other without padding, so memcpy is used where a cast pointer could be
    // misaligned.
    auto i32 = [&](size_t p) {
        int32_t v;
        std::memcpy(&v, f.data() + p, 4);
        return v;
    };
    auto i16 = [&](size_t p) {
        int16_t v;
        std::memcpy(&v, f.data() + p, 2);
        return int(v);
    };
    // The header holds the start of the object section at byte 12. The section opens with a 4-byte
    // tag and a 2-byte count, 6 bytes in all.
    size_t p = size_t(i32(12));
    if (i32(p) != 9012) return false;
    count = i16(p + 4);
    p += 6;
    // Running out of bytes before the end tag 9013 makes the result false, with the records read
    // so far left in recs.
    while (p + 4 <= f.size()) {
        int tag = i32(p);
        p += 4;
        switch (tag) {
        case 9013:
            return true;
        // This tag opens a record, and later fields go to recs.back(), so it has to come before
        // them.
        case 9001:
            recs.emplace_back();
            recs.back().vnum = i32(p);
            p += 4;
            break;
        case 9011:
            recs.back().loc = i32(p);
            p += 4;
            break;
        // These fields carry their own length: 4 bytes for it, then that many bytes of data.
        case 9002:
        case 9007:
            p += 4 + size_t(i32(p));
            break;
        case 9014:
            recs.back().has_short = true;
            // The text is read up to its null byte, while the step to the next tag uses the stored
            // length.
            recs.back().own_short = std::string(f.data() + p + 4);
            p += 4 + size_t(i32(p));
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
        // The length of an unknown field cannot be known, so there is no way to step over it.
        default:
            return false;
        }
    }
    return false;
}

// Valid only for an object with a prototype, since item_number is used as a row of obj_index.
int vnum_of(const obj_data *o) {
    return obj_index[o->item_number].virtual_nr;
}

// Counts one level only; what lies inside the listed objects is not included.
int list_len(const obj_data *o) {
    int n = 0;
    for (; o; o = o->next_content)
        ++n;
    return n;
}

class ObjSave : public PersistWorld {
  protected:
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. count
    // keeps the caller's value if the section is not found, so callers set it to 0 first.
    std::vector<Record> saved(const char *path, int &count) {
        std::vector<Record> recs;
        EXPECT_TRUE(read_section(file_bytes(path), count, recs));
        return recs;
    }
};

TEST_F(ObjSave, WornBagKeepsItsRentableContents) {
    char_data *ch = make_player("Bob");
    obj_data *bag = load(BAG);
    equip_char(ch, bag, 18);
    ASSERT_EQ(ch->equipment[18], bag);
    // The lantern goes in but is not expected in the file: it is the content that cannot be
    // rented.
    obj_to_obj(load(LANTERN), bag);
    obj_to_obj(load(SWORD), bag);
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);

    int count = 0;
    auto recs = saved("plrobjs/a-b/bob", count);
    ASSERT_EQ(recs.size(), 2u);
    // The stored count is one more than the number of records: 2 records give 3.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(recs[0].vnum, BAG);
    EXPECT_EQ(recs[0].loc, 18);
    EXPECT_EQ(recs[1].vnum, SWORD);
    // A contained object names its container by vnum, not by position in the file.
    EXPECT_EQ(recs[1].loc, BAG);
    EXPECT_FALSE(recs[0].has_short);
    EXPECT_EQ(list_len(bag->contains), 2); // a normal save changes nothing

    // A blank character placed in no room, so that whatever it holds afterwards came from the
    // file.
    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    ASSERT_NE(back->equipment[18], nullptr);
    ASSERT_NE(back->equipment[18]->contains, nullptr);
    EXPECT_EQ(vnum_of(back->equipment[18]->contains), SWORD);
    EXPECT_EQ(back->carrying, nullptr);
}

TEST_F(ObjSave, ContentsOfAnUnrentableBagComeBackInTheInventory) {
    char_data *ch = make_player("Bob");
    obj_data *bag = load(BAG);
    // Set on this one bag only; its prototype stays rentable.
    bag->obj_flags.extra_flags |= ITEM_NORENT;
    obj_to_char(bag, ch);
    obj_to_obj(load(SWORD), bag);
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    int count = 0;
    auto recs = saved("plrobjs/a-b/bob", count);
    ASSERT_EQ(recs.size(), 1u);
    // The sword still names the bag although the bag has no record. The loader finds no such
    // container and puts the sword in the inventory.
    EXPECT_EQ(recs[0].loc, BAG);

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    ASSERT_NE(back->carrying, nullptr);
    EXPECT_EQ(vnum_of(back->carrying), SWORD);
    EXPECT_EQ(back->carrying->next_content, nullptr);
}

// Both bags have the same vnum, so loc alone cannot tell which one an object belongs to; the order
// of the records has to settle it.
TEST_F(ObjSave, TwoCarriedBagsGetTheirOwnContentsBack) {
    char_data *ch = make_player("Bob");
    obj_data *b1 = load(BAG), *b2 = load(BAG);
    obj_to_char(b1, ch);
    obj_to_char(b2, ch);
    obj_to_obj(load(SWORD), b1);
    obj_to_obj(load(GEM), b2);
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    ASSERT_EQ(list_len(back->carrying), 2);
    for (obj_data *b = back->carrying; b; b = b->next_content) {
        EXPECT_EQ(vnum_of(b), BAG);
        EXPECT_EQ(list_len(b->contains), 1);
    }
    // Reverse order on loading: the bag saved last comes first.
    EXPECT_EQ(vnum_of(back->carrying->contains), SWORD);
}

TEST_F(ObjSave, OwnShortDescriptionIsSavedAndBounded) {
    char_data *ch = make_player("Bob");
    obj_data *gem = load(GEM);
    gem->short_description = "a gem named Twinkle";
    obj_to_char(gem, ch);
    obj_data *long_one = load(GEM);
    long_one->short_description = std::string(300, 'g');
    obj_to_char(long_one, ch);
    obj_to_char(load(SWORD), ch);
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    int count = 0;
    auto recs = saved("plrobjs/a-b/bob", count);
    // The object received last is saved first, so the sword is record 0 and the gem given first is
    // record 2.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_FALSE(recs[0].has_short); // the sword still shares its prototype's text
    EXPECT_EQ(recs[1].own_short.size(), OWN_SHORT_LIMIT);
    EXPECT_EQ(recs[2].own_short, "a gem named Twinkle");

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    bool found = false;
    // Searched by text, because loading changes the order of the list.
    for (obj_data *o = back->carrying; o; o = o->next_content)
        found |= o->short_description == "a gem named Twinkle";
    EXPECT_TRUE(found);
}

// Every build keeps a renamed description whole, up to the 254 characters rename allows,
// so a file carried from one program to another loses nothing; a longer text is cut with
// a word, never silently.
TEST_F(ObjSave, OwnShortDescriptionLengthByBuild) {
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        // The build number applies while this object lives, which is one round of the loop.
        vrell_test::BuildScope build(b);
        char_data *ch = make_player("Bob");
        obj_data *mid = load(GEM);
        // 200 characters is under the limit and must survive whole; the 300 below are over it and
        // must be cut.
        mid->short_description = std::string(200, 'm');
        obj_to_char(mid, ch);
        obj_data *big = load(SWORD);
        big->short_description = std::string(300, 'b');
        obj_to_char(big, ch);
        ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        int count = 0;
        auto recs = saved("plrobjs/a-b/bob", count);
        ASSERT_EQ(recs.size(), 2u);
        // The sword was given last, so its text comes first in the file.
        EXPECT_EQ(recs[0].own_short, std::string(OWN_SHORT_LIMIT, 'b'));
        EXPECT_EQ(recs[1].own_short, std::string(200, 'm'));

        char_data *back = make_player("", true, -1);
        ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
        std::vector<std::string> shorts;
        for (obj_data *o = back->carrying; o; o = o->next_content)
            shorts.push_back(o->short_description);
        // Loading turns the order round again: the file has the sword first, the list has the gem
        // first.
        EXPECT_EQ(shorts, (std::vector<std::string>{std::string(200, 'm'),
                                                    std::string(OWN_SHORT_LIMIT, 'b')}));

        // A longer text on file, written by hand, is cut at the same bound.
        Bytes b;
        // The count is 2 for one record, following the same rule of one more than the records.
        b.tag(9012).i16(2);
        b.tag(9001).i32(GEM).tag(9011).i32(-1).tag(9014).str(std::string(300, 'h')).tag(9013);
        Bytes f;
        // The header is 4 + 2 + 2 + 4 + 4 = 16 bytes. Both section offsets are therefore 16, right
        // behind it, and only the object section is asked for below.
        f.i32(1).i16(4).i16(0).i32(16).i32(16);
        put_file("plrobjs/a-b/bob", f.s + b.s);
        char_data *hand = make_player("", true, -1);
        testing::internal::CaptureStderr();
        ASSERT_EQ(LoadCharV4("Bob", hand, LOAD_OBJECTS), 0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(
            log.find(sformat("own short description of object %d cut to 254 characters", GEM)),
            std::string::npos)
            << log;
        ASSERT_NE(hand->carrying, nullptr);
        EXPECT_EQ(hand->carrying->short_description, std::string(OWN_SHORT_LIMIT, 'h'));
    }
}

// Forced rent empties a worn bag into the inventory in every build and writes the same
// records; only the third build logs no count.
TEST_F(ObjSave, ForcedRentOfAWornBagByBuild) {
    struct {
        int build;
        bool logged;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    std::vector<std::pair<int, int>> first_records;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        char_data *ch = make_player("Bob");
        obj_data *bag = load(BAG);
        equip_char(ch, bag, 18);
        ASSERT_EQ(ch->equipment[18], bag);
        for (int vnum : {GEM, SWORD, GEM})
            obj_to_obj(load(vnum), bag);
        testing::internal::CaptureStderr();
        // The third argument, 1, asks for forced rent; the ordinary saves in these tests pass 0.
        ASSERT_EQ(SaveCharV4(ch, 7, 1, -1), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("FORCERENT") != std::string::npos, c.logged) << err;
        // Unlike a normal save, this one changes the live objects: the bag stays worn and its
        // three objects move to the inventory.
        EXPECT_EQ(bag->contains, nullptr);
        EXPECT_EQ(list_len(ch->carrying), 3);

        int count = 0;
        auto recs = saved("plrobjs/a-b/bob", count);
        // Four records, the bag and its three former contents, plus one.
        EXPECT_EQ(count, 5);
        std::vector<std::pair<int, int>> records;
        for (auto &r : recs)
            records.emplace_back(r.vnum, r.loc);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records.front(), std::make_pair(BAG, 18));
        // The first build's records become the reference for the later builds.
        if (first_records.empty()) first_records = records;
        EXPECT_EQ(records, first_records);

        char_data *back = make_player("", true, -1);
        ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
        ASSERT_NE(back->equipment[18], nullptr);
        // The contents were saved as carried objects, so they do not return to the bag.
        EXPECT_EQ(back->equipment[18]->contains, nullptr);
        EXPECT_EQ(list_len(back->carrying), 3);
    }
}

TEST_F(ObjSave, ForcedRentKeepsSixtyOneAndLogsEachDestruction) {
    char_data *ch = make_player("Bob");
    // 5 bags with 4 gems each are 25 objects, and 45 swords make 70. The key below is a 71st
    // object that CountObjs leaves out.
    for (int b = 0; b < 5; ++b) {
        obj_data *bag = load(BAG);
        obj_to_char(bag, ch);
        for (int g = 0; g < 4; ++g)
            obj_to_obj(load(GEM), bag);
    }
    for (int i = 0; i < 45; ++i)
        obj_to_char(load(SWORD), ch);
    obj_to_char(load(KEY), ch); // unrentable: destroyed, not counted
    ASSERT_EQ(CountObjs(ch), 70);

    testing::internal::CaptureStderr();
    ASSERT_EQ(SaveCharV4(ch, 7, 1, -1), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // The logged number is also one above the real one: 70 counted objects are reported as 71.
    EXPECT_NE(err.find("FORCERENT: Bob has 71 items, must extract"), std::string::npos);
    size_t lines = 0;
    // Stepping p past the start of a match keeps find from returning the same line for ever.
    for (size_t p = 0; (p = err.find("extracted: over item limit.", p)) != std::string::npos; ++p)
        ++lines;
    // 70 counted objects less the 61 that may stay leaves 9 to destroy, each with its own line.
    // The key adds no such line.
    EXPECT_EQ(lines, 9u);
    EXPECT_EQ(list_len(ch->carrying), 61); // one flat list
    for (obj_data *o = ch->carrying; o; o = o->next_content)
        EXPECT_EQ(o->contains, nullptr);

    int count = 0;
    auto recs = saved("plrobjs/a-b/bob", count);
    EXPECT_EQ(recs.size(), 61u);
    EXPECT_EQ(count, 62);
    // The bags were emptied before writing, so no record names a container.
    for (auto &r : recs)
        EXPECT_EQ(r.loc, -1);
}

// 61 is exactly the limit, so this fails if the comparison is off by one.
TEST_F(ObjSave, ForcedRentWithinTheLimitDestroysNothing) {
    char_data *ch = make_player("Bob");
    for (int i = 0; i < 61; ++i)
        obj_to_char(load(GEM), ch);
    testing::internal::CaptureStderr();
    ASSERT_EQ(SaveCharV4(ch, 7, 1, -1), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FORCERENT: Bob has 62 items, nothing extracted"), std::string::npos);
    EXPECT_EQ(err.find("over item limit"), std::string::npos);
    EXPECT_EQ(list_len(ch->carrying), 61);
}

TEST_F(ObjSave, RentLimitAndPlace) {
    char_data *ch = make_player("Bob");
    // One more than the 52 objects that rent accepts.
    for (int i = 0; i < 53; ++i)
        obj_to_char(load(GEM), ch);
    do_rent(ch, "", 0, 1);
    EXPECT_EQ(output_of(ch), "You have 1 items over the rent limit\n\r");
    // A refusal must come before anything is written.
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bob"));
    clear_output(ch);

    // The last argument tells do_rent whether the word was typed in full; 0 refuses even where
    // renting is allowed.
    do_rent(ch, "", 0, 0);
    EXPECT_EQ(output_of(ch), "You have to type rent - no less, to rent!\n\r");
    clear_output(ch);

    // A second zone, numbered 11, takes over room 2, so that standing there no longer counts as
    // being on the station.
    zone_table.emplace_back();
    zone_table[1].number = 11;
    world[2].zone = 1;
    char_from_room(ch);
    char_to_room(ch, 2);
    // Brings the load down to 52, so that only the place can be the reason for the next refusal.
    extract_obj(ch->carrying);
    do_rent(ch, "", 0, 1);
    EXPECT_EQ(output_of(ch), "You can only rent on the station.\n\r");
    clear_output(ch);

    char_from_room(ch);
    char_to_room(ch, 4);
    do_rent(ch, "", 0, 1); // 52 objects: allowed
    EXPECT_EQ(ch->desc->connected, CON_SLCT);
    EXPECT_EQ(ch->desc->output.back(), MENU);
    EXPECT_EQ(ch->carrying, nullptr);
    EXPECT_EQ(ch->in_room, NOWHERE);
    // Renting takes the player out of the world as well as its objects.
    EXPECT_EQ(character_list, nullptr);
    // The renter has left character_list, so off_list is what still keeps track of it.
    off_list.push_back(ch);
    int count = 0;
    EXPECT_EQ(saved("plrobjs/a-b/bob", count).size(), 52u);
}

TEST_F(ObjSave, ImmortalsRentAnywhereEvenFighting) {
    // The same setup that refuses a mortal in room 2, so it is the level that lets the renter
    // through here.
    zone_table.emplace_back();
    zone_table[1].number = 11;
    world[2].zone = 1;
    char_data *foe = make_player("Foe", false, 2);
    char_data *ch = make_player("Ivy", true, 2);
    ch->player.level = 31;
    // The fight is set from both sides and a hunt is added, giving three pointers for the rent to
    // clear.
    set_fighting(ch, foe);
    set_fighting(foe, ch);
    foe->specials.hunting = ch;
    do_rent(ch, "", 0, 1);
    EXPECT_EQ(ch->desc->connected, CON_SLCT);
    // The renter may be freed at the menu: nobody may still point at it.
    EXPECT_EQ(ch->specials.fighting, nullptr);
    EXPECT_EQ(foe->specials.fighting, nullptr);
    EXPECT_EQ(foe->specials.hunting, nullptr);
    off_list.push_back(ch);
}

TEST_F(ObjSave, RentingAndIdlingOutTakeTheLightAlong) {
    for (int how : {0, 1}) { // rent, then forced rent at idle-out
        char_data *ch = make_player(how ? "Ida" : "Bob", true, -1);
        obj_data *lantern = load(LANTERN);
        lantern->obj_flags.value[2] = 10; // burning
        // Equipped while in no room; entering room 4 below is what raises that room's light to 1.
        equip_char(ch, lantern, WEAR_LIGHT);
        ASSERT_EQ(ch->equipment[WEAR_LIGHT], lantern);
        char_to_room(ch, 4);
        ASSERT_EQ(world[4].light, 1);
        testing::internal::CaptureStderr();
        if (how == 0) {
            do_rent(ch, "", 0, 1);
            ASSERT_EQ(ch->desc->connected, CON_SLCT);
            EXPECT_EQ(world[4].light, 0);
            off_list.push_back(ch);
        } else {
            // The timer is at the idle-rent limit and was_in_room is set, which is the state of a
            // player already moved to the void.
            ch->specials.timer = IDLE_RENT_TICKS;
            ch->specials.was_in_room = 5;
            // Without a descriptor the password hash for the file can come only from tmp_pwd, so
            // it is copied before the descriptor is deleted.
            std::strcpy(ch->tmp_pwd, ch->desc->pwd); // kept at link loss
            delete ch->desc;
            ch->desc = nullptr;
            check_idling(ch); // pulled from the void room 3 and rented out
            // extracted is a mark on a character that can still be read; it is not freed at this
            // point.
            ASSERT_TRUE(ch->extracted);
            // Both rooms are checked: a light left behind in either would keep it lit with nobody
            // there.
            EXPECT_EQ(world[3].light, 0);
            EXPECT_EQ(world[4].light, 0);
        }
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(ObjSave, RentIsRefusedWhenTheFileCannotBeWritten) {
    char_data *ch = make_player("Bob");
    obj_to_char(load(GEM), ch);
    // With its directory gone the file cannot be created, so the save inside do_rent fails.
    std::filesystem::remove_all("plrobjs/a-b");
    testing::internal::CaptureStderr();
    do_rent(ch, "", 0, 1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ch->carrying, nullptr); // kept
    EXPECT_EQ(ch->desc->connected, CON_PLAYING);
    EXPECT_NE(output_of(ch).find("could not be saved"), std::string::npos);
}

TEST_F(ObjSave, UnknownTagEndsTheLoadKeepingWhatWasPlaced) {
    Bytes b;
    // A short record of a carried object: vnum, place and one number field, with the other fields
    // left out.
    auto rec = [&](int vnum) { b.tag(9001).i32(vnum).tag(9011).i32(-1).tag(9003).i32(0); };
    b.tag(9012).i16(4);
    rec(GEM);
    rec(9999); // no such prototype: carried to the next save, not placed
    rec(SWORD);
    rec(GEM);
    // An unknown tag where the next record or the end tag belongs, while the last gem is still
    // open.
    b.tag(4242);
    Bytes f;
    f.i32(1).i16(4).i16(0).i32(16).i32(16);
    put_file("plrobjs/a-b/bob", f.s + b.s);
    char_data *ch = make_player("", true, -1);
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_OBJECTS), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Unknown tag encountered during object file read: 4242"), std::string::npos);
    // A record is placed only when the next one begins. The first gem and the sword are complete,
    // 9999 has no prototype, and the last gem was never closed.
    ASSERT_EQ(list_len(ch->carrying), 2); // the gem in construction is destroyed
    EXPECT_EQ(vnum_of(ch->carrying), SWORD);
}

// A world without some prototypes (a part of it left out) must not destroy what players
// hold of it: those records, and what lies inside them, go back to the file unchanged.
TEST_F(ObjSave, RecordsWithoutAPrototypeAreWrittenBackUnchanged) {
    // Writes a record with its fields in the order a save uses. That order matters because the
    // result is later compared byte for byte. The 9002 field is 4 numbers in 16 bytes, and 9007 is
    // 5 pairs in 40 bytes.
    auto full = [](Bytes &b, int vnum, int loc, int weight) {
        b.tag(9001).i32(vnum).tag(9011).i32(loc).tag(9002).i32(16);
        for (int v : {7, 0, -1, 2})
            b.i32(v);
        b.tag(9003).i32(64).tag(9004).i32(weight).tag(9005).i32(-1).tag(9006).i32(0);
        b.tag(9007).i32(40).i32(18).i32(2);
        for (int i = 1; i < 5; ++i)
            b.i32(0).i32(0);
        b.tag(9008).i16(0).tag(9009).i16(3).tag(9010).i16(0);
    };
    // Kept apart from the rest of the section so that its exact bytes can be searched for after
    // each save.
    Bytes lost; // a worn chest of a missing zone holding a sword, with a name of its own
    full(lost, 9999, 5, 12);
    lost.tag(9014).str("an heirloom chest");
    // The sword has a prototype, but its container is 9999, so it shares the fate of the chest.
    full(lost, SWORD, 9999, 6);
    Bytes b;
    b.tag(9012).i16(4);
    full(b, GEM, -1, 1);
    b.s += lost.s;
    b.tag(9013);
    Bytes f;
    f.i32(1).i16(4).i16(0).i32(16).i32(16);
    put_file("plrobjs/a-b/bob", f.s + b.s);

    char_data *ch = make_player("Bob");
    testing::internal::CaptureStderr();
    ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_OBJECTS), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // The first and the last match are the same, so the message appears no more than once; the
    // next check proves it is there.
    EXPECT_EQ(err.find("no prototype"), err.rfind("no prototype")) << err; // once per file
    EXPECT_NE(err.find("Bob: 2 saved objects have no prototype"), std::string::npos) << err;
    ASSERT_EQ(list_len(ch->carrying), 1); // the sword stays in its chest, not loose
    EXPECT_EQ(vnum_of(ch->carrying), GEM);
    EXPECT_EQ(ch->equipment[5], nullptr);

    // Twice through the save and the load: the bytes come back as they were.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        std::string now = file_bytes("plrobjs/a-b/bob");
        // The two records must also stay next to each other, because the sword is tied to the
        // chest by its place after it.
        EXPECT_NE(now.find(lost.s), std::string::npos) << round;
        int count = 0;
        auto recs = saved("plrobjs/a-b/bob", count);
        ASSERT_EQ(recs.size(), 3u);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(recs[1].vnum, 9999);
        EXPECT_EQ(recs[1].loc, 5);
        EXPECT_EQ(recs[2].loc, 9999);
        testing::internal::CaptureStderr();
        // The live objects are removed before loading again; otherwise the gem would be there
        // twice in the second round.
        ExtractObjects(ch);
        ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_OBJECTS), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(list_len(ch->carrying), 1);
    }
}

// Objects that pass between players (given, stolen from the body, dropped and taken) are
// in one file only once the receiver's objects are written: the giver's is written too,
// unless its own write came after the hand-over.
TEST_F(ObjSave, AReceiversWriteAlsoWritesItsGivers) {
    char_data *ann = make_player("Ann");
    char_data *bob = make_player("Bob");
    ann->specials2.idnum = 1;
    bob->specials2.idnum = 2;
    obj_data *gem = load(GEM), *bag = load(BAG), *sword = load(SWORD);
    obj_to_char(gem, ann);
    obj_to_char(bag, ann);
    equip_char(ann, sword, WIELD);
    // Ann's file now lists the three objects, which is the stale state that the hand-over has to
    // correct.
    ASSERT_EQ(SaveCharV4(ann, 3, 0, -1), 1);
    int count = 0;
    ASSERT_EQ(saved("plrobjs/a-b/ann", count).size(), 3u);

    // The three ways to change hands: given directly, taken from the body, and by way of the
    // floor.
    obj_from_char(gem);
    obj_to_char(gem, bob);
    obj_to_char(unequip_char(ann, WIELD), bob);
    obj_from_char(bag);
    obj_to_room(bag, 4);
    obj_from_room(bag);
    obj_to_char(bag, bob);
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    EXPECT_EQ(saved("plrobjs/a-b/bob", count).size(), 3u);
    // Ann was not saved here; her file is empty because Bob's save rewrote it.
    EXPECT_EQ(saved("plrobjs/a-b/ann", count).size(), 0u);

    // Handed back after Bob's write: Ann's write need not touch Bob's file again.
    obj_from_char(gem);
    obj_to_char(gem, ann);
    // This write already leaves the gem out of Bob's file, so nothing in it is out of date.
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    // The file is removed as a probe: if Ann's save wrote Bob's objects too, it would be back.
    std::filesystem::remove("plrobjs/a-b/bob");
    ASSERT_EQ(SaveCharV4(ann, 3, 0, -1), 1);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bob"));
    EXPECT_EQ(saved("plrobjs/a-b/ann", count).size(), 1u);
}

// A death writes the dead player's objects: its file must not list what lies in its
// corpse, or a looter's write and a crash would leave them in two files.
TEST_F(ObjSave, ADeathWritesTheObjectsLeftInTheCorpse) {
    char_data *ann = make_player("Ann");
    char_data *bob = make_player("Bob");
    ann->specials2.idnum = 1;
    bob->specials2.idnum = 2;
    obj_data *gem = load(GEM);
    obj_to_char(gem, ann);
    ASSERT_EQ(SaveCharV4(ann, 3, 0, -1), 1);
    // An ordinary bag on the floor plays the corpse; the gem is moved into it before the death, so
    // Ann carries nothing when she is written.
    obj_data *corpse = load(BAG);
    obj_to_room(corpse, 4);
    obj_from_char(gem);
    obj_to_obj(gem, corpse);
    kill_pc(ann);
    int count = 0;
    // The file written before the death listed the gem; kill_pc has replaced it.
    EXPECT_EQ(saved("plrobjs/a-b/ann", count).size(), 0u);
    obj_from_obj(gem);
    obj_to_char(gem, bob);
    // The same probe as above: Ann's file would return if looting her gem made Bob's save write
    // hers again.
    std::filesystem::remove("plrobjs/a-b/ann");
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/ann")); // already up to date
    EXPECT_EQ(saved("plrobjs/a-b/bob", count).size(), 1u);
}

TEST_F(ObjSave, ListRentChecksThePlayerAndLeavesNothingBehind) {
    char_data *owner = make_player("Bob");
    // Set before the save, so that the file holds level 20, which is what ListRent can compare
    // with the viewer's level.
    owner->player.level = 20;
    obj_data *bag = load(BAG);
    obj_to_char(bag, owner);
    obj_to_obj(load(GEM), bag);
    ASSERT_EQ(SaveCharV4(owner, 3, 0, -1), 1);
    char_data *imm = make_player("Ivy");
    imm->player.level = 31;
    testing::internal::CaptureStderr();
    ListRent(imm, "Nobody");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(output_of(imm), "There is no such player.\n\r");
    clear_output(imm);

    // Listing the rent has to build objects from the file, and the global list shows whether they
    // are gone afterwards.
    int objects_before = 0;
    for (obj_data *o = object_list; o; o = o->next)
        ++objects_before;
    ListRent(imm, "Bob");
    // rfind with position 0 matches only at the start, so this tests the beginning of the output
    // and leaves the rest open.
    EXPECT_EQ(output_of(imm).rfind("\nUsing:\n\r\nCarrying:\n\r", 0), 0u);
    // Extracted objects stay in the list until this call, so the second count has to follow it.
    release_extracted();
    int objects_after = 0;
    for (obj_data *o = object_list; o; o = o->next)
        ++objects_after;
    EXPECT_EQ(objects_after, objects_before);

    clear_output(imm);
    // Level 10 is below the owner's 20, so the listing that worked at level 31 is now refused.
    imm->player.level = 10;
    ListRent(imm, "Bob");
    EXPECT_EQ(output_of(imm), "Sorry, you can't do that.\n\r");
}

} // namespace

// Taking, putting, wearing, removing, drinking, eating, pouring, dropping, junking,
// donating, giving and assembling, on a small world built by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "commands/act.info.h"
#include "commands/act.obj.h"
#include "core/interpreter.h"
#include "magic/spells.h"
#include "world/find.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

// Gives each test three rooms and a scratch directory for the item log, with short ways to make
// players, objects and prototypes. A test places objects by hand, runs one command function, then
// compares the text read with out and the place of the object. Reading the text also clears it.
// Several tests read the extracted flag of an object the command has destroyed, so they need its
// memory to stay until the world is cleared.
class Objects : public vrell_test::WorldTest {
  protected:
    static constexpr int DONATION = 2; // real number of room 1074

    void SetUp() override {
        // Fixed, so that tests which do not choose a seed draw the same numbers on each run.
        set_random_seed(5);
        vrell_test::make_rooms(3, 1072); // 1072, 1073 and the donation room 1074
        // The item log is ../log/itemlog from the working directory.
        base_ = fs::temp_directory_path() / sformat("vrell_obj_%d", int(getpid()));
        // Clears what an earlier run with the same process number may have left, or its log lines
        // would be counted with the new ones.
        fs::remove_all(base_);
        fs::create_directories(base_ / "lib");
        fs::create_directories(base_ / "log");
        // Must be read before the change below, as TearDown needs the way back.
        old_cwd_ = fs::current_path();
        // From inside lib the path ../log leads to the scratch log directory, so the log of a real
        // game is not touched.
        fs::current_path(base_ / "lib");
    }
    void TearDown() override {
        // The world is taken down while the scratch directory is still the working one. Only then
        // is the directory left and, last of all, removed, since a process should not sit in a
        // directory that is being deleted.
        WorldTest::TearDown();
        fs::current_path(old_cwd_);
        fs::remove_all(base_);
    }

    // Item-log lines without their time stamps.
    std::vector<std::string> itemlog() {
        // Splits the file into entries of the form stamp, " :: ", text, newline, and keeps the
        // text with its newlines. If the file does not exist the string is empty and so is the
        // result. Each entry must hold both the separator and a newline, as neither search is
        // tested for failure.
        std::vector<std::string> lines;
        std::ifstream in(base_ / "log" / "itemlog");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pos = 0;
        while (pos < all.size()) {
            size_t sep = all.find(" :: ", pos);
            size_t next = all.find('\n', sep);
            // A line whose text ends in "\n" is followed by an empty one.
            while (next + 1 < all.size() && all[next + 1] == '\n')
                ++next;
            // The 4 is the length of " :: ". For "T :: gave\n\n" sep is 1 and next ends on the
            // second newline at 10, so 10 + 1 - 1 - 4 = 6 characters are taken from position 5:
            // "gave" and both newlines.
            lines.push_back(all.substr(sep + 4, next + 1 - sep - 4));
            pos = next + 1;
        }
        return lines;
    }

    // A player of strength 18, dexterity 13.
    char_data *pc(const char *name, int level, int room = 0) {
        char_data *ch = player(name, level, room);
        // Filled with zeros to the full size, so that looking up a skill stays within the table.
        ch->skills.assign(MAX_SKILLS, 0);
        ch->abilities.str = ch->tmpabilities.str = 18; // equipping recomputes tmpabilities
        ch->abilities.dex = ch->tmpabilities.dex = 13;
        // Made from the level, so two players of the same level share a number. The bonding test
        // depends on it and therefore uses different levels: 5 gives 105 and 6 gives 106.
        ch->specials2.idnum = 100 + level;
        return ch;
    }
    // A takeable object of weight 1.
    static obj_data *thing(const char *name, int type = ITEM_OTHER, int weight = 1,
                           int32_t wear = ITEM_WEAR_TAKE) {
        // Passing other wear flags replaces the default, so callers have to add ITEM_WEAR_TAKE
        // themselves if the object is to be picked up.
        obj_data *o = new_object(name, type);
        o->obj_flags.weight = weight;
        o->obj_flags.wear_flags = wear;
        return o;
    }
    // Returns its argument, so an object can be made, handed over and kept in one line. The newest
    // object comes first in the inventory, which decides the order in which "all" treats them.
    static obj_data *carried(char_data *ch, obj_data *o) {
        obj_to_char(o, ch);
        return o;
    }
    static obj_data *on_floor(int room, obj_data *o) {
        obj_to_room(o, room);
        return o;
    }
    static obj_data *bag(const char *name, int capacity, int weight = 5) {
        obj_data *o = thing(name, ITEM_CONTAINER, weight);
        // value[0] is the greatest weight the bag may reach, its own weight included. The tests
        // set value[1] for a closed bag and value[3] for a corpse.
        o->obj_flags.value[0] = capacity;
        return o;
    }
    // A prototype with an index row, and one object made from it.
    static int proto(int vnum, const char *name, int type = ITEM_OTHER) {
        obj_data p;
        p.name = name;
        p.short_description = std::string("a ") + name;
        p.obj_flags.type_flag = type;
        p.obj_flags.wear_flags = ITEM_WEAR_TAKE;
        p.obj_flags.weight = 1;
        p.damage = 100;
        // The result is the prototype's index, not its number. made and the obj_proto table take
        // this index.
        return vrell_test::add_prototype(vnum, p);
    }
    // REAL says that the argument is an index. Changes a test makes to the prototype must come
    // before this call to show in the object.
    static obj_data *made(int rnum) { return read_object(rnum, REAL); }

    // Counts what lies directly in the inventory. A bag counts as one, whatever it holds, and worn
    // objects are not in this list.
    static int count_carried(const char_data *ch) {
        int n = 0;
        for (obj_data *o = ch->carrying; o; o = o->next_content)
            ++n;
        return n;
    }

    // Set in SetUp and used again in TearDown, the second to leave the scratch directory before
    // the first is deleted.
    fs::path base_, old_cwd_;
};

// ---------------------------------------------------------------------------
// Limits

TEST_F(Objects, CarryLimitsFollowDexterityLevelAndStrength) {
    char_data *ch = pc("Ann", 1);
    // Dexterity 13 gives 13 / 2 = 6 and level 1 gives 1 / 2 = 0, with a fixed 5 added. The same
    // sum at level 30 is 6 + 15 + 5 = 26, the number another test counts on.
    EXPECT_EQ(can_carry_n(ch), 11); // 6 + 0 + 5
    // Each row gives a strength, its extra part, and the weights that can be carried and wielded
    // with it. 18/50 and 18/51 lie on either side of a step in the table, so an error of one in
    // the range shows at once.
    const struct {
        int str, add, carry, wield;
    } rows[] = {{18, 0, 255, 20}, {18, 50, 280, 22}, {18, 51, 305, 24}, {18, 100, 480, 30},
                {19, 0, 640, 40}, {3, 0, 10, 3},     {25, 0, 1750, 40}};
    for (const auto &r : rows) {
        // The limits are read from tmpabilities, so changing these alone is enough, and nothing is
        // equipped here that would work them out anew.
        ch->tmpabilities.str = sbyte(r.str);
        ch->tmpabilities.str_add = sbyte(r.add);
        EXPECT_EQ(can_carry_w(ch), r.carry) << r.str << "/" << r.add;
        EXPECT_EQ(str_app[strength_apply_index(ch)].wield_w, r.wield) << r.str << "/" << r.add;
    }
}

TEST_F(Objects, FullArmsRefuseBeforeLookingAtAnything) {
    char_data *ch = pc("Ann", 1);
    // Eleven objects are exactly the limit at level 1.
    for (int i = 0; i < 11; ++i)
        carried(ch, thing("pebble"));
    // No object of that name exists, yet the answer is about the full arms, so the count is tested
    // before the word is looked up.
    do_get(ch, "nothing", 0, 0);
    EXPECT_EQ(out(ch), "Your arms are already full!\n\r");
}

TEST_F(Objects, TakingTestsCountWeightAndTheTakeFlag) {
    char_data *ch = pc("Ann", 1);
    ch->tmpabilities.str = 3; // carries 10
    // One more than the limit of 10. The statue next to it is light enough but lacks the take
    // flag, so each object fails for one reason.
    on_floor(0, thing("anvil", ITEM_OTHER, 11));
    on_floor(0, thing("statue", ITEM_OTHER, 1, 0));
    do_get(ch, "anvil", 0, 0);
    EXPECT_EQ(out(ch), "a anvil: You can't carry that much weight.\n\r");
    do_get(ch, "statue", 0, 0);
    EXPECT_EQ(out(ch), "a statue: You can't take that!\n\r");

    // A god lifts what is fixed in place, but not past its weight limit.
    char_data *god = pc("Zeus", LVL_COIMPL);
    god->tmpabilities.str = 3;
    // The god has the same low strength, so the two tries show that rank sets aside the take flag
    // and not the weight.
    do_get(god, "statue", 0, 0);
    EXPECT_EQ(out(god), "You get a statue.\n\r");
    do_get(god, "anvil", 0, 0);
    EXPECT_EQ(out(god), "a anvil: You can't carry that much weight.\n\r");
}

// ---------------------------------------------------------------------------
// Taking

TEST_F(Objects, FloorWordsAllAllDotAndNumbered) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    obj_data *brass = on_floor(0, thing("key brass"));
    on_floor(0, thing("key iron"));
    on_floor(0, thing("apple"));

    do_get(ch, "2.key", 0, 0); // the list's head is the apple, then the iron key
    EXPECT_EQ(out(ch), "You get a key brass.\n\r");
    EXPECT_EQ(brass->carried_by, ch);
    EXPECT_EQ(out(bob), ""); // nobody else is told
    // Taking something marks the player for saving.
    EXPECT_TRUE(IS_SET(ch->specials2.act, PLR_CRASH));

    // The brass key is already taken, so one match is left. The next try finds none, and the
    // answer makes its plural by adding an "s" to the word as typed.
    do_get(ch, "all.key", 0, 0);
    EXPECT_EQ(out(ch), "You get a key iron.\n\r");
    do_get(ch, "all.key", 0, 0);
    EXPECT_EQ(out(ch), "You don't see any keys here.\n\r");
    do_get(ch, "all.", 0, 0);
    EXPECT_EQ(out(ch), "Get all of what?\n\r");
    do_get(ch, "egg", 0, 0);
    EXPECT_EQ(out(ch), "You don't see an egg here.\n\r");
    // Both keys are gone by now, so "all" has just the apple to find.
    do_get(ch, "all", 0, 0);
    EXPECT_EQ(out(ch), "You get a apple.\n\r");
    do_get(ch, "all", 0, 0);
    EXPECT_EQ(out(ch), "There doesn't seem to be anything here.\n\r");
    do_get(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Get what?\n\r");
}

TEST_F(Objects, MoneyBecomesCredits) {
    char_data *ch = pc("Ann", 5);
    char_data *god = pc("Zeus", 31);
    // The credits go to points.exp. Coins worth 1 skip the line about their worth. The level 31
    // god reads the same text as a mortal and the coins vanish for it too, but it gains nothing.
    const struct {
        char_data *who;
        int worth;
        const char *said;
        int gained;
    } cases[] = {
        {ch, 1, "You get a coins.\n\r", 1},
        {ch, 500, "You get a coins.\n\rThere were coins worth 500 credits.\n\r", 500},
        {god, 500, "You get a coins.\n\rThere were coins worth 500 credits.\n\r", 0},
        {ch, 0, "You get a coins.\n\r", 0}, // worthless coins stay an object
    };
    for (const auto &c : cases) {
        obj_data *coins = on_floor(0, thing("coins", ITEM_MONEY));
        coins->obj_flags.value[0] = c.worth;
        // The same player takes part in several rows and keeps the gain, so the difference is
        // compared and not the total.
        int before = c.who->points.exp;
        do_get(c.who, "coins", 0, 0);
        EXPECT_EQ(out(c.who), c.said);
        EXPECT_EQ(c.who->points.exp - before, c.gained);
        // Coins of any worth are destroyed once they are counted. Only the worthless ones are
        // still an object, and those are removed by the next line so that they do not stay in the
        // hands.
        EXPECT_EQ(coins->extracted, c.worth > 0);
        if (!coins->extracted) extract_obj(coins);
    }
    // Coins destroyed in the middle of "all" leave the walk whole.
    obj_data *sack = on_floor(0, bag("sack", 100));
    for (int worth : {5, 7}) {
        obj_data *c = thing("coins", ITEM_MONEY);
        c->obj_flags.value[0] = worth;
        obj_to_obj(c, sack);
    }
    obj_to_obj(thing("stone"), sack);
    on_floor(0, thing("coins", ITEM_MONEY))->obj_flags.value[0] = 3;
    // Counting starts from 0: the first "all" brings the sack and the loose 3, and emptying the
    // sack brings 5 and 7, in all 15.
    ch->points.exp = 0;
    do_get(ch, "all", 0, 0);
    do_get(ch, "all sack", 0, 0);
    EXPECT_EQ(ch->points.exp, 15);
    EXPECT_EQ(count_carried(ch), 2); // the sack and the stone
    out(ch);

    // A total never wraps.
    ch->points.exp = INT32_MAX - 10;
    obj_data *coins = on_floor(0, thing("coins", ITEM_MONEY));
    coins->obj_flags.value[0] = 500;
    // 500 is far more than the 10 that still fit, so the total stops at the highest value instead
    // of turning negative.
    do_get(ch, "coins", 0, 0);
    EXPECT_EQ(ch->points.exp, INT32_MAX);
}

TEST_F(Objects, FromContainersCorpsesAreSeenBagsAreNot) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    obj_data *corpse = on_floor(0, bag("corpse", 100));
    // This is what makes the container a corpse. Looting it is shown to the room, while taking
    // from the sack is not.
    corpse->obj_flags.value[3] = 1;
    obj_to_obj(thing("ring"), corpse);
    obj_data *sack = on_floor(0, bag("sack", 100));
    obj_to_obj(thing("ring"), sack);

    do_get(ch, "ring corpse", 0, 0);
    EXPECT_EQ(out(ch), "You get a ring from a corpse.\n\r");
    EXPECT_EQ(out(bob), "Ann gets a ring from a corpse.\n\r");
    do_get(ch, "ring sack", 0, 0);
    EXPECT_EQ(out(ch), "You get a ring from a sack.\n\r");
    EXPECT_EQ(out(bob), "");

    // The ring that was in the sack is in the hands by now, so the same words find nothing. The
    // tries that follow all work on the empty sack.
    do_get(ch, "ring sack", 0, 0);
    EXPECT_EQ(out(ch), "There doesn't seem to be a ring in a sack.\n\r");
    do_get(ch, "all sack", 0, 0);
    EXPECT_EQ(out(ch), "A sack seems to be empty.\n\r");
    do_get(ch, "all.gem sack", 0, 0);
    EXPECT_EQ(out(ch), "You can't find any gems in a sack.\n\r");
    // The text goes through a formatter in which "$n" stands for a name, so a word typed by the
    // player must come out as it is and not be filled in.
    do_get(ch, "$n sack", 0, 0); // a typed "$" stays as typed
    EXPECT_EQ(out(ch), "There doesn't seem to be a $n in a sack.\n\r");
    do_get(ch, "all.$n sack", 0, 0);
    EXPECT_EQ(out(ch), "You can't find any $ns in a sack.\n\r");
    do_get(ch, "all box", 0, 0);
    EXPECT_EQ(out(ch), "You don't have a box.\n\r");
    // The word finds a ring in the inventory, and the answer is that it is no container, not that
    // it is missing.
    do_get(ch, "all ring", 0, 0);
    EXPECT_EQ(out(ch), "A ring is not a container.\n\r");
    sack->obj_flags.value[1] = 4; // closed
    do_get(ch, "all sack", 0, 0);
    EXPECT_EQ(out(ch), "The a sack is closed.\n\r");
}

TEST_F(Objects, ACarriedBagSkipsTheWeightTestAFloorBagDoesNot) {
    char_data *ch = pc("Ann", 5);
    ch->tmpabilities.str = 3; // carries 10
    // The bag's contents already count in the load of the one who carries it, so taking them out
    // adds nothing and needs no weight test.
    obj_data *sack = carried(ch, bag("sack", 100, 1));
    obj_to_obj(thing("brick", ITEM_OTHER, 6), sack);
    obj_to_obj(thing("brick", ITEM_OTHER, 6), sack);
    ch->specials.carry_weight = 20; // already over the limit
    do_get(ch, "all sack", 0, 0);
    EXPECT_EQ(out(ch), "You get a brick from a sack.\n\rYou get a brick from a sack.\n\r");

    obj_data *crate = on_floor(0, bag("crate", 100, 1));
    obj_to_obj(thing("brick", ITEM_OTHER, 6), crate);
    // The crate stands on the floor, so its brick would be new weight, and the player is already
    // over the limit.
    do_get(ch, "brick crate", 0, 0);
    EXPECT_EQ(out(ch), "a brick: You can't carry that much weight.\n\r");
}

TEST_F(Objects, GetFromAllContainers) {
    char_data *ch = pc("Ann", 5);
    obj_data *sack = carried(ch, bag("sack", 100));
    obj_to_obj(thing("coin"), sack);
    // Neither this stone nor the coins are containers. A plain "all" passes over such things in
    // silence, while naming them with "all." and a word gets an answer.
    carried(ch, thing("stone"));
    obj_data *crate = on_floor(0, bag("crate", 100));
    obj_to_obj(thing("coin"), crate);

    // The carried sack is emptied before the crate on the floor, so the inventory is searched
    // first.
    do_get(ch, "coin all", 0, 0);
    EXPECT_EQ(out(ch), "You get a coin from a sack.\n\rYou get a coin from a crate.\n\r");
    do_get(ch, "coin all.stone", 0, 0);
    EXPECT_EQ(out(ch), "A stone is not a container.\n\r");
    do_get(ch, "coin all.box", 0, 0);
    EXPECT_EQ(out(ch), "You can't seem to find any boxs here.\n\r");
    do_get(ch, "coin all.", 0, 0);
    EXPECT_EQ(out(ch), "Get from all of what?\n\r");
    // With both containers gone there is still the stone and the two coins in the hands, but
    // nothing to take from.
    extract_obj(sack);
    extract_obj(crate);
    do_get(ch, "coin all", 0, 0);
    EXPECT_EQ(out(ch), "You can't seem to find any containers.\n\r");
}

// ---------------------------------------------------------------------------
// Putting

TEST_F(Objects, PuttingRespectsCapacity) {
    char_data *ch = pc("Ann", 5);
    obj_data *sack = carried(ch, bag("sack", 50, 5));
    // 5 for the empty bag and 40 for its load make 45, with a capacity of 50. The brick would make
    // 55 and is refused; the pebble makes exactly 50 and still fits.
    obj_to_obj(thing("load", ITEM_OTHER, 40), sack); // the bag weighs 45
    obj_data *big = carried(ch, thing("brick", ITEM_OTHER, 10));
    obj_data *small = carried(ch, thing("pebble", ITEM_OTHER, 5));
    // Taken after the load went in, so the comparison at the end shows the effect of the last put
    // alone.
    int weight = ch->specials.carry_weight;

    do_put(ch, "brick sack", 0, 0);
    EXPECT_EQ(out(ch), "A brick won't fit in a sack.\n\r");
    EXPECT_EQ(big->carried_by, ch);
    // The word "in" between object and container is passed over.
    do_put(ch, "pebble in sack", 0, 0);
    EXPECT_EQ(out(ch), "You put a pebble in a sack.\n\r");
    EXPECT_EQ(small->in_obj, sack);
    EXPECT_EQ(sack->obj_flags.weight, 50);
    EXPECT_EQ(ch->specials.carry_weight, weight); // still carried, inside the bag
}

TEST_F(Objects, PutRefusals) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    // Most rows ask for a coin the player does not have. They are answered about the container all
    // the same, so the container is looked up and tested before the object. The rows with "egg"
    // name a good container and get as far as the object.
    const struct {
        const char *arg, *said;
    } cases[] = {
        {"all.coin all.sack", "You can only put things into one container at a time.\n\r"},
        {"", "Put what in what?\n\r"},
        {"coin", "What do you want to put it in?\n\r"},
        {"all.coin", "What do you want to put them in?\n\r"},
        {"coin box", "You don't see a box here.\n\r"},
        {"coin stone", "A stone is not a container.\n\r"},
        {"coin chest", "You'd better open it first!\n\r"},
        {"egg sack", "You aren't carrying an egg.\n\r"},
        {"sack sack", "You attempt to fold it into itself, but fail.\n\r"},
        {"all.egg sack", "You don't seem to have any eggs.\n\r"},
    };
    obj_data *sack = carried(ch, bag("sack", 100));
    carried(ch, thing("stone"));
    obj_data *chest = on_floor(0, bag("chest", 100));
    // Closed, for the row that is told to open it first.
    chest->obj_flags.value[1] = 4;
    for (const auto &c : cases) {
        do_put(ch, c.arg, 0, 0);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
    EXPECT_EQ(out(bob), "");

    // "all" puts everything but the bag; with the bag alone there is nothing to put.
    carried(ch, thing("coin"));
    do_put(ch, "all sack", 0, 0);
    EXPECT_EQ(out(ch), "You put a coin in a sack.\n\rYou put a stone in a sack.\n\r");
    do_put(ch, "all sack", 0, 0);
    EXPECT_EQ(out(ch), "You don't seem to have anything to put in it.\n\r");
    // The sack is the only thing left in the inventory; the coin and the stone are inside it.
    EXPECT_EQ(ch->carrying, sack);
}

// ---------------------------------------------------------------------------
// Wearing and removing

TEST_F(Objects, EverySlotHasItsWearMessage) {
    // The rows build on each other, as nothing is taken off between them. A flag with two slots
    // appears twice, and the second object must go to the other slot: right before left for
    // fingers and wrists.
    const struct {
        int32_t wear;
        const char *said;
        int slot;
    } cases[] = {
        {ITEM_WEAR_FINGER, "You slide a thing on to your right ring finger.\n\r", WEAR_FINGER_R},
        {ITEM_WEAR_FINGER, "You slide a thing on to your left ring finger.\n\r", WEAR_FINGER_L},
        {ITEM_WEAR_NECK, "You wear a thing around your neck.\n\r", WEAR_NECK_1},
        {ITEM_WEAR_NECK, "You wear a thing around your neck.\n\r", WEAR_NECK_2},
        {ITEM_WEAR_BODY, "You wear a thing on your body.\n\r", WEAR_BODY},
        {ITEM_WEAR_HEAD, "You wear a thing on your head.\n\r", WEAR_HEAD},
        {ITEM_WEAR_LEGS, "You put a thing on your legs.\n\r", WEAR_LEGS},
        {ITEM_WEAR_FEET, "You wear a thing on your feet.\n\r", WEAR_FEET},
        {ITEM_WEAR_HANDS, "You put a thing on your hands.\n\r", WEAR_HANDS},
        {ITEM_WEAR_ARMS, "You wear a thing on your arms.\n\r", WEAR_ARMS},
        {ITEM_WEAR_SHIELD, "You start to use a thing as a shield.\n\r", WEAR_SHIELD},
        {ITEM_WEAR_ABOUT, "You wear a thing around your body.\n\r", WEAR_ABOUT},
        {ITEM_WEAR_WAIST, "You wear a thing around your waist.\n\r", WEAR_WAIST},
        {ITEM_WEAR_WRIST, "You put a thing on around your right wrist.\n\r", WEAR_WRIST_R},
        {ITEM_WEAR_WRIST, "You put a thing on around your left wrist.\n\r", WEAR_WRIST_L},
        {ITEM_WEAR_WIELD, "You wield a thing.\n\r", WEAR_WIELD},
        {ITEM_WEAR_FACE, "You place a thing over your face.\n\r", WEAR_FACE},
        {ITEM_WEAR_EARS, "You put a thing on your ears.\n\r", WEAR_EARS},
        {ITEM_WEAR_PIN, "You begin wearing a thing as a pin.\n\r", WEAR_PIN},
    };
    char_data *ch = pc("Ann", 30); // carries 26
    char_data *bob = pc("Bob", 5);
    for (const auto &c : cases) {
        // Every object has the same name. That works because the one before is already worn, so
        // the word can only mean the one just handed over.
        obj_data *o = carried(ch, thing("thing", ITEM_OTHER, 1, ITEM_WEAR_TAKE | c.wear));
        do_wear(ch, "thing", 0, 0);
        EXPECT_EQ(out(ch), c.said);
        EXPECT_EQ(ch->equipment[c.slot], o) << c.said;
    }
    // It has no flag for being held, and grabbing it works all the same.
    obj_data *o = carried(ch, thing("thing"));
    do_grab(ch, "thing", 0, 0);
    EXPECT_EQ(out(ch), "You grab a thing.\n\r");
    EXPECT_EQ(ch->equipment[WEAR_HOLD], o);
    EXPECT_EQ(out(bob), ""); // the room is not told
    EXPECT_EQ(ch->carrying, nullptr);
    // Worn and held objects do not count against the number that can be carried.
    EXPECT_EQ(ch->specials.carry_items, 0);

    do_remove(ch, "all", 0, 0);
    // 19 objects from the table and the one held make 20, which fit within the 26 of level 30.
    EXPECT_EQ(count_carried(ch), 20);
    out(ch);
    do_remove(ch, "all", 0, 0);
    EXPECT_EQ(out(ch), "You're not using anything.\n\r");
}

TEST_F(Objects, RingsAndTheSecondSlot) {
    // The right finger is filled first, then the left. With both taken, "all" leaves the rings
    // alone, while a single word makes room on the left hand.
    char_data *ch = pc("Ann", 5);
    int32_t ring = ITEM_WEAR_TAKE | ITEM_WEAR_FINGER;
    obj_data *r1 = carried(ch, thing("ring gold", ITEM_OTHER, 1, ring));
    obj_data *r2 = carried(ch, thing("ring silver", ITEM_OTHER, 1, ring));
    do_wear(ch, "gold", 0, 0);
    do_wear(ch, "silver", 0, 0);
    EXPECT_EQ(ch->equipment[WEAR_FINGER_R], r1);
    EXPECT_EQ(ch->equipment[WEAR_FINGER_L], r2);
    out(ch);

    obj_data *r3 = carried(ch, thing("ring iron", ITEM_OTHER, 1, ring));
    do_wear(ch, "all", 0, 0); // no displacing
    EXPECT_EQ(out(ch), "You're already wearing something on both of your ring fingers.\n\r");
    do_wear(ch, "iron", 0, 0); // one word replaces the left ring
    EXPECT_EQ(out(ch), "You stop using a ring silver.\n\rYou slide a ring iron on to your left "
                       "ring finger.\n\r");
    EXPECT_EQ(ch->equipment[WEAR_FINGER_L], r3);
    // The ring that was replaced goes back to the inventory and is not lost.
    EXPECT_EQ(r2->carried_by, ch);
}

TEST_F(Objects, SlotChoiceAndBodyParts) {
    char_data *ch = pc("Ann", 5);
    // Two wear flags, finger and neck. Without a body word the neck is chosen; with one the player
    // can ask for the finger, as is done further down.
    obj_data *charm = carried(
        ch, thing("charm", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_FINGER | ITEM_WEAR_NECK));
    EXPECT_EQ(find_eq_pos(ch, charm, nullptr), WEAR_NECK_1); // the last flag wins
    obj_data *shield =
        carried(ch, thing("shield", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_SHIELD));

    // The rows are all refusals and change nothing, so the charm and the shield are still in the
    // inventory afterwards.
    const struct {
        const char *arg, *said;
    } cases[] = {
        {"shield shield", "'shield'?  What part of your body is THAT?\n\r"},
        {"charm head", "You can't wear a charm there.\n\r"},
        {"all.charm neck", "You can't specify the same body location for more than one item!\n\r"},
        {"", "Wear what?\n\r"},
        {"egg", "You don't seem to have an egg.\n\r"},
        {"all.egg", "You don't seem to have any eggs.\n\r"},
        {"all.", "Wear all of what?\n\r"},
    };
    for (const auto &c : cases) {
        do_wear(ch, c.arg, 0, 0);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
    // The body word this command knows is "sheild"; the first row above shows that "shield" is not
    // one.
    do_wear(ch, "shield sheild", 0, 0);
    EXPECT_EQ(ch->equipment[WEAR_SHIELD], shield);
    do_wear(ch, "charm finger", 0, 0);
    EXPECT_EQ(ch->equipment[WEAR_FINGER_R], charm);
    out(ch);

    obj_data *stone = carried(ch, thing("stone"));
    do_wear(ch, "stone", 0, 0);
    EXPECT_EQ(out(ch), "You can't wear a stone.\n\r");
    // With a single match "all." gives the same answer as the plain word.
    do_wear(ch, "all.stone", 0, 0);
    EXPECT_EQ(out(ch), "You can't wear a stone.\n\r");
    extract_obj(stone);
    // The charm and the shield are worn and the stone is gone, so the inventory is empty.
    do_wear(ch, "all", 0, 0);
    EXPECT_EQ(out(ch), "You don't seem to have anything wearable.\n\r");
}

TEST_F(Objects, WieldingByWeight) {
    char_data *ch = pc("Ann", 5);
    int32_t wield = ITEM_WEAR_TAKE | ITEM_WEAR_WIELD;
    // 30 is the limit at strength 18/100 and 31 is one too many. Both do_wield and do_wear must
    // apply it.
    obj_data *light = carried(ch, thing("sword light", ITEM_WEAPON, 30, wield));
    obj_data *heavy = carried(ch, thing("sword heavy", ITEM_WEAPON, 31, wield));
    // Both sets are changed, so that the value lasts when equipping works out tmpabilities from
    // abilities again.
    ch->abilities.str_add = ch->tmpabilities.str_add = 100; // 18/100 wields 30
    do_wield(ch, "heavy", 0, 0);
    EXPECT_EQ(out(ch), "It's too heavy for you to use.\n\r");
    do_wear(ch, "heavy", 0, 0);
    EXPECT_EQ(out(ch), "It's too heavy for you to use.\n\r");
    do_wield(ch, "light", 0, 0);
    EXPECT_EQ(out(ch), "You wield a sword light.\n\r");
    EXPECT_EQ(ch->equipment[WEAR_WIELD], light);

    carried(ch, thing("sword short", ITEM_WEAPON, 10, wield));
    // The short sword is light enough, so the refusal is about the taken slot. For a weapon
    // do_wear does not make room, as it does for a ring.
    do_wear(ch, "short", 0, 0); // never in place of a weapon
    EXPECT_EQ(out(ch), "You're already wielding a weapon.\n\r");
    do_remove(ch, "light", 0, 0);
    // Set after the removal, as a change to tmpabilities alone is lost when equipment changes make
    // them be worked out again.
    ch->tmpabilities.str = 19; // wields 40
    ch->tmpabilities.str_add = 0;
    do_wield(ch, "heavy", 0, 0);
    // The text was not read after the removal, so the first line here comes from do_remove and the
    // second from do_wield.
    EXPECT_EQ(out(ch), "You stop using a sword light.\n\rYou wield a sword heavy.\n\r");
    EXPECT_EQ(ch->equipment[WEAR_WIELD], heavy);

    carried(ch, thing("stone"));
    do_wield(ch, "stone", 0, 0);
    EXPECT_EQ(out(ch), "You can't wield that.\n\r");
    do_wield(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Wield what?\n\r");
    do_wield(ch, "egg", 0, 0);
    EXPECT_EQ(out(ch), "You don't seem to have an egg.\n\r");
}

TEST_F(Objects, BondingOnlyWhenTheWearSucceeds) {
    // The three levels give three different player numbers, 105, 106 and 131, by which the bond
    // tells them apart.
    char_data *ann = pc("Ann", 5);
    char_data *bob = pc("Bob", 6);
    char_data *god = pc("Zeus", 31);
    int32_t head = ITEM_WEAR_TAKE | ITEM_WEAR_HEAD;
    obj_data *cap = carried(ann, thing("cap", ITEM_OTHER, 1, head));
    obj_data *helm = carried(ann, thing("helmet", ITEM_OTHER, 1, head));
    helm->obj_flags.extra_flags = ITEM_BOND;
    do_wear(ann, "cap", 0, 0);
    out(ann);

    // Called directly, without the step in do_wear that first takes off what is in the slot. The
    // refusal leaves owned at 0, so a failed try does not bind the helmet to anyone.
    perform_wear(ann, helm, WEAR_HEAD); // slot taken: refused, and not bonded
    EXPECT_EQ(out(ann), "You're already wearing something on your head.\n\r");
    EXPECT_EQ(helm->owned, 0);

    // do_wear makes room for the helmet, the wearing succeeds, and only now does the bond form.
    do_wear(ann, "helmet", 0, 0);
    EXPECT_EQ(out(ann), "You stop using a cap.\n\rYou wear a helmet on your head.\n\r"
                        "You have bonded with a helmet.\n\r");
    EXPECT_EQ(helm->owned, ann->specials2.idnum);

    do_remove(ann, "helmet", 0, 0);
    // The helmet is passed on by hand, so that giving and its own tests play no part.
    obj_from_char(helm);
    obj_to_char(helm, bob);
    do_wear(bob, "helmet", 0, 0);
    EXPECT_EQ(out(bob), "Someone else has bonded with a helmet!\n\r");
    obj_from_char(helm);
    obj_to_char(helm, god);
    do_wear(god, "helmet", 0, 0);
    EXPECT_EQ(out(god), "You wear a helmet on your head.\n\r");
    // A god may wear what belongs to someone else, and the bond stays with its first owner.
    EXPECT_EQ(helm->owned, ann->specials2.idnum);
    (void)cap;
}

TEST_F(Objects, GodsOnlyAndOneElementalShield) {
    char_data *ch = pc("Ann", 5);
    obj_data *crown = carried(ch, thing("crown", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_HEAD));
    // With both flags set the refusal must come first, so owned stays at 0.
    crown->obj_flags.extra_flags = ITEM_NOMORT | ITEM_BOND;
    do_wear(ch, "crown", 0, 0);
    EXPECT_EQ(out(ch), "This item may be used only by the gods!\n\r");
    EXPECT_EQ(crown->owned, 0);

    // The fire shield is on the character itself and the ice shield would come from the amulet.
    // Wearing is refused because the two together would make two elemental shields.
    SET_AFFECT(ch, AFF_FIRESHIELD);
    obj_data *ice =
        carried(ch, thing("amulet ice", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_NECK));
    ice->obj_flags.bitvector = AFF_ICESHIELD;
    do_wear(ch, "ice", 0, 0);
    EXPECT_EQ(out(ch), "You may have only one elemental shield working at any time.\n\r");
    obj_data *halo =
        carried(ch, thing("amulet halo", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_NECK));
    // Not an elemental shield, so it goes on although the fire shield is still working.
    halo->obj_flags.bitvector = AFF_SUPER_SANC;
    do_wear(ch, "halo", 0, 0);
    EXPECT_EQ(out(ch),
              "You wear a amulet halo around your neck.\n\rA strange feeling passes over you!\n\r");
}

TEST_F(Objects, ASanctuaryObjectClashesWithSuperSanctuary) {
    // The outcome is drawn at random, so both are counted over 40 seeds. The test asks that each
    // happens and that fading is the more frequent one, without fixing the exact odds.
    int exploded = 0, faded = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        set_random_seed(seed);
        char_data *ch = pc("Ann", 5);
        // The super sanctuary must come from a spell and not just from the bit, since one of the
        // outcomes takes that spell away.
        affected_type af;
        af.type = SPELL_SUPER_SANCTUARY;
        af.duration = 10;
        af.bitvector = AFF_SUPER_SANC;
        affect_to_char(ch, &af);
        obj_data *amulet =
            carried(ch, thing("amulet", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_NECK));
        amulet->obj_flags.bitvector = AFF_SANCTUARY;
        do_wear(ch, "amulet", 0, 0);
        std::string said = out(ch);
        // Either the amulet is destroyed and the spell stays, or the spell ends and the amulet is
        // worn. The two are never left working together.
        if (amulet->extracted) {
            ++exploded;
            EXPECT_NE(said.find("There is a small explosion!  You seem to be missing something..."),
                      std::string::npos);
            EXPECT_TRUE(IS_AFFECTED(ch, AFF_SUPER_SANC));
        } else {
            ++faded;
            EXPECT_NE(said.find("Your pearly aura shimmers and fades away..."), std::string::npos);
            EXPECT_FALSE(affected_by_spell(ch, SPELL_SUPER_SANCTUARY));
            EXPECT_EQ(ch->equipment[WEAR_NECK_1], amulet);
        }
        // Each seed gets a clean world. This ends the life of the player and the amulet, so
        // neither pointer may be used after it.
        vrell_test::clear_world();
        vrell_test::make_rooms(3, 1072);
    }
    EXPECT_GT(exploded, 0);
    EXPECT_GT(faded, exploded);
}

TEST_F(Objects, RemovingNeedsARoomInTheArms) {
    char_data *ch = pc("Ann", 1); // carries 11
    int32_t ring = ITEM_WEAR_TAKE | ITEM_WEAR_FINGER;
    carried(ch, thing("ring gold", ITEM_OTHER, 1, ring));
    carried(ch, thing("ring silver", ITEM_OTHER, 1, ring));
    do_wear(ch, "all", 0, 0);
    // 10 pebbles and the iron ring make the 11 that level 1 can carry, so taking a ring off would
    // be one too many.
    for (int i = 0; i < 10; ++i)
        carried(ch, thing("pebble"));
    carried(ch, thing("ring iron", ITEM_OTHER, 1, ring));
    out(ch);
    do_remove(ch, "gold", 0, 0); // "all" put the silver ring on first, the gold one left
    EXPECT_EQ(out(ch), "A ring gold: you can't carry that many items!\n\r");
    // Changing rings is an even trade: the iron ring leaves the inventory and the gold one enters
    // it, so the count ends at 11 again.
    do_wear(ch, "iron", 0, 0); // the old ring comes off regardless
    EXPECT_EQ(out(ch), "You stop using a ring gold.\n\rYou slide a ring iron on to your left "
                       "ring finger.\n\r");

    const struct {
        const char *arg, *said;
    } cases[] = {
        {"", "Remove what?\n\r"},
        {"egg", "You don't seem to be using an egg.\n\r"},
        {"all.egg", "You don't seem to be using any eggs.\n\r"},
        {"all.", "Remove all of what?\n\r"},
    };
    for (const auto &c : cases) {
        do_remove(ch, c.arg, 0, 0);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
}

TEST_F(Objects, AHeldTorchLightsTheRoomAndRemovingItDarkensIt) {
    char_data *ch = pc("Ann", 5);
    obj_data *torch = carried(ch, thing("torch", ITEM_LIGHT, 1, ITEM_WEAR_TAKE | ITEM_WEAR_HOLD));
    // Both lights get the same value, so what differs below comes from the slot alone.
    torch->obj_flags.value[2] = 10;
    obj_data *lamp = carried(ch, thing("lamp", ITEM_LIGHT, 1, ITEM_WEAR_TAKE | ITEM_WEAR_HOLD));
    lamp->obj_flags.value[2] = 10;
    // Grabbing a light puts it in the slot for lights and not in the hold slot, and this is what
    // raises the light of the room by one.
    do_grab(ch, "torch", 0, 0);
    EXPECT_EQ(out(ch), "You light a torch and hold it.\n\r");
    EXPECT_EQ(ch->equipment[WEAR_LIGHT], torch);
    EXPECT_EQ(world[0].light, 1);
    // The refused lamp must not be counted, or the room would stay lit after the torch is put
    // away.
    do_grab(ch, "lamp", 0, 0); // a light is already held: unchanged
    EXPECT_EQ(out(ch), "You're already using a light.\n\r");
    EXPECT_EQ(world[0].light, 1);
    do_remove(ch, "torch", 0, 0);
    EXPECT_EQ(world[0].light, 0);

    // A light held in the other hand lights nothing, and removing it darkens nothing.
    perform_wear(ch, lamp, WEAR_HOLD);
    EXPECT_EQ(ch->equipment[WEAR_HOLD], lamp);
    EXPECT_EQ(world[0].light, 0);
    do_remove(ch, "lamp", 0, 0);
    EXPECT_EQ(world[0].light, 0);
    out(ch);
    do_grab(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Hold what?\n\r");
}

TEST_F(Objects, InventoryAndEquipment) {
    char_data *ch = pc("Ann", 5);
    do_inventory(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You are carrying:\n\r Nothing.\n\r");
    do_equipment(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You are using:\n\r Nothing.\n\r");
    carried(ch, thing("stone"));
    obj_data *cap = carried(ch, thing("cap", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_HEAD));
    do_wear(ch, "cap", 0, 0);
    // Made invisible once it is worn. The list of equipment still shows the slot as used but names
    // the object "Something".
    cap->obj_flags.extra_flags |= ITEM_INVISIBLE;
    out(ch);
    do_inventory(ch, "", 0, 0);
    // The worn cap is not part of the inventory, so the stone stands alone in the list.
    EXPECT_EQ(out(ch), "You are carrying:\n\ra stone\n\r");
    do_equipment(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "You are using:\n\r<worn on head>       Something.\n\r");
}

// ---------------------------------------------------------------------------
// Drinking, eating and pouring

class Liquids : public Objects {
  protected:
    // value[0] is the capacity, value[1] the amount held and value[2] the kind of liquid. A test
    // sets value[3] when the drink is to be poisoned.
    static obj_data *drinkcon(const char *name, int type, int cap, int held, int liquid) {
        obj_data *o = thing(name, type);
        o->obj_flags.value[0] = cap;
        o->obj_flags.value[1] = held;
        o->obj_flags.value[2] = liquid;
        return o;
    }
    // What number(2, 10) will give next.
    static int next_draw(unsigned seed) {
        // Seeds, draws once and seeds again, so the command that runs next draws the number
        // returned here. The range must be the one do_drink uses, or the two draws would differ.
        set_random_seed(seed);
        int n = number(2, 10);
        set_random_seed(seed);
        return n;
    }
    // Seeds the generator so that the next number(2, 10) is at least n.
    static void seed_drawing_at_least(int n) {
        // Tries the seeds from 1 upwards until one draws enough. n may be at most 10, the top of
        // the range; with more the loop would not end.
        unsigned seed = 1;
        while (next_draw(seed) < n)
            ++seed;
        set_random_seed(seed);
    }
    static int poison_left(const char_data *ch) {
        // Returns the time left of the first poison found, and 0 when there is none.
        for (affected_type *af = ch->affected; af; af = af->next)
            if (af->type == SPELL_POISON) return af->duration;
        return 0;
    }
};

TEST_F(Liquids, DrinkingAndSipping) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    obj_data *bottle = carried(ch, drinkcon("bottle", ITEM_DRINKCON, 10, 3, LIQ_BEER));
    on_floor(0, drinkcon("fountain", ITEM_FOUNTAIN, 100, 100, LIQ_WATER));
    on_floor(0, drinkcon("cup", ITEM_DRINKCON, 5, 5, LIQ_MILK));

    // The draw is known before the sip is taken. The bottle holds 3, so a draw of 2 leaves 1, and
    // any draw from 3 to 10 leaves it empty.
    int draw = next_draw(9);
    do_drink(ch, "bottle", 0, SCMD_SIP); // a sip takes 2 to 10, capped at what is held
    EXPECT_EQ(out(ch), "It tastes like beer.\n\r");
    EXPECT_EQ(out(bob), "Ann sips from the bottle.\n\r");
    EXPECT_EQ(bottle->obj_flags.value[1], 3 - MIN(3, draw));
    // Ends because each drink takes at least one unit from a bottle that is not empty. It does not
    // run at all if the sip took everything.
    while (bottle->obj_flags.value[1] > 0)
        do_drink(ch, "bottle", 0, SCMD_DRINK);
    out(ch);
    // An emptied bottle also loses its kind of liquid, which goes back to 0.
    EXPECT_EQ(bottle->obj_flags.value[2], 0);
    do_drink(ch, "bottle", 0, SCMD_DRINK);
    EXPECT_EQ(out(ch), "It's empty.\n\r");

    out(bob);
    do_drink(ch, "fountain", 0, SCMD_DRINK);
    EXPECT_EQ(out(ch), "You drink the water.\n\r");
    EXPECT_EQ(out(bob), ""); // a fountain shows the room nothing
    // Sipping is shown to the room even at a fountain, unlike drinking there.
    do_drink(ch, "fountain", 0, SCMD_SIP);
    EXPECT_EQ(out(bob), "Ann sips from the fountain.\n\r");

    out(ch);
    // The cup is full and in plain sight on the floor, but a drink container has to be carried. A
    // fountain is used from where it stands.
    const struct {
        const char *arg, *said;
    } cases[] = {
        {"", "Drink from what?\n\r"},
        {"egg", "You can't find it!\n\r"},
        {"cup", "You have to be holding that to drink from it.\n\r"},
    };
    for (const auto &c : cases) {
        do_drink(ch, c.arg, 0, SCMD_DRINK);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
    carried(ch, thing("stone"));
    do_drink(ch, "stone", 0, SCMD_DRINK);
    EXPECT_EQ(out(ch), "You can't drink from that!\n\r");
    obj_data *mug = carried(ch, drinkcon("mug", ITEM_DRINKCON, 10, 10, LIQ_ALE));
    do_drink(ch, "mug", 0, SCMD_DRINK);
    EXPECT_EQ(out(bob), "Ann drinks ale from a mug.\n\r");
    (void)mug;
}

TEST_F(Liquids, PoisonedDrinkLastsThreeTicksPerUnitAndJoins) {
    char_data *ch = pc("Ann", 30);
    char_data *bob = pc("Bob", 5);
    obj_data *flask = carried(ch, drinkcon("flask", ITEM_DRINKCON, 20, 6, LIQ_WINE));
    flask->obj_flags.value[3] = 1;

    // With 6 units held and a draw of 6 or more the amount is surely 6, which makes the poison
    // last 6 * 3 = 18.
    seed_drawing_at_least(6); // all 6 units are taken
    do_drink(ch, "flask", 0, SCMD_DRINK);
    EXPECT_EQ(out(ch), "You drink the wine.\n\rOops, it tasted rather strange!\n\r");
    EXPECT_NE(out(bob).find("Ann chokes and utters some strange sounds.\n\r"), std::string::npos);
    EXPECT_EQ(poison_left(ch), 18);
    EXPECT_TRUE(IS_AFFECTED(ch, AFF_POISON));
    EXPECT_EQ(flask->obj_flags.value[1], 0);
    EXPECT_EQ(flask->obj_flags.value[3], 0); // the poison went with the last drop

    // Filled again by hand. The kind of liquid and the poison have to be set once more, because
    // running dry cleared both.
    flask->obj_flags.value[1] = 4;
    flask->obj_flags.value[2] = LIQ_WINE;
    flask->obj_flags.value[3] = 1;
    seed_drawing_at_least(4);
    do_drink(ch, "flask", 0, SCMD_DRINK);
    // The new poison of 4 * 3 = 12 is added to the old one, which gives 30 and not just the longer
    // of the two.
    EXPECT_EQ(poison_left(ch), 18 + 12);

    char_data *god = pc("Zeus", 31);
    obj_data *vial = carried(god, drinkcon("vial", ITEM_DRINKCON, 20, 20, LIQ_WINE));
    vial->obj_flags.value[3] = 1;
    // The vial is poisoned like the flask, but an immortal tastes nothing strange and takes no
    // poison.
    do_drink(god, "vial", 0, SCMD_DRINK);
    EXPECT_EQ(out(god), "You drink the wine.\n\r");
    EXPECT_EQ(poison_left(god), 0);
}

TEST_F(Liquids, FillingAddsTheLiquidsNameAndRunningDryTakesItAway) {
    char_data *ch = pc("Ann", 5);
    int rnum = proto(1023, "flask", ITEM_DRINKCON);
    // Set in the prototype before the flask is made from it, so the flask starts out empty with
    // room for 10.
    obj_proto[rnum].obj_flags.value[0] = 10;
    obj_data *flask = carried(ch, made(rnum));
    on_floor(0, drinkcon("fountain", ITEM_FOUNTAIN, 100, 100, LIQ_LEMONADE));
    do_pour(ch, "flask fountain", 0, SCMD_FILL);
    EXPECT_EQ(out(ch), "You gently fill a flask from a fountain.\n\r");
    // The liquid's name goes in front of the keywords, so that a player can also ask for the
    // lemonade. It must come off again when the flask runs dry.
    EXPECT_EQ(flask->name, "lemonade flask");
    EXPECT_EQ(flask->obj_flags.value[1], 10);
    while (flask->obj_flags.value[1] > 0)
        do_drink(ch, "flask", 0, SCMD_DRINK);
    EXPECT_EQ(flask->name, "flask");

    // A container that came with its liquid keeps its own keywords when dry.
    int wrnum = proto(1007, "waterskin skin", ITEM_DRINKCON);
    // This prototype already holds its liquid, so no name was added by filling and there is none
    // to take off at the end.
    obj_proto[wrnum].obj_flags.value[0] = 4;
    obj_proto[wrnum].obj_flags.value[1] = 4;
    obj_data *skin = carried(ch, made(wrnum));
    while (skin->obj_flags.value[1] > 0)
        do_drink(ch, "waterskin", 0, SCMD_DRINK);
    EXPECT_EQ(skin->name, "waterskin skin");
}

TEST_F(Liquids, AnotherLiquidMustBePouredOutFirst) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    // Named as a flask that has been filled with water would be, so emptying it must strip the
    // first word.
    obj_data *flask = carried(ch, drinkcon("water flask", ITEM_DRINKCON, 10, 4, LIQ_WATER));
    on_floor(0, drinkcon("fountain", ITEM_FOUNTAIN, 100, 100, LIQ_MILK));
    do_pour(ch, "flask fountain", 0, SCMD_FILL);
    EXPECT_EQ(out(ch), "There is already another liquid in it!\n\r");
    do_pour(ch, "flask out", 0, SCMD_POUR);
    EXPECT_EQ(out(ch), "You empty a water flask.\n\r");
    EXPECT_EQ(out(bob), "Ann empties a water flask.\n\r");
    EXPECT_EQ(flask->name, "flask");
    do_pour(ch, "flask fountain", 0, SCMD_FILL);
    // The message still says "a water flask" because it uses the short description, while filling
    // and emptying change the keywords alone.
    EXPECT_EQ(out(ch), "You gently fill a water flask from a fountain.\n\r");
    EXPECT_EQ(out(bob), "Ann gently fills a water flask from a fountain.\n\r");
    EXPECT_EQ(flask->name, "milk flask");
    EXPECT_EQ(flask->obj_flags.value[2], LIQ_MILK);
    // The flask took all the 10 units it can hold, so a second filling finds no room, even with
    // the same liquid.
    do_pour(ch, "flask fountain", 0, SCMD_FILL);
    EXPECT_EQ(out(ch), "There is no room for more.\n\r");
}

TEST_F(Liquids, PouringIntoACupOfTheSameLiquid) {
    char_data *ch = pc("Ann", 5);
    // 6 units go into a cup that holds 2 of 10, so all of it fits: 2 + 6 = 8.
    obj_data *bottle = carried(ch, drinkcon("wine bottle", ITEM_DRINKCON, 10, 6, LIQ_WINE));
    bottle->obj_flags.value[3] = 1;
    obj_data *cup = carried(ch, drinkcon("wine cup", ITEM_DRINKCON, 10, 2, LIQ_WINE));
    do_pour(ch, "bottle cup", 0, SCMD_POUR);
    EXPECT_EQ(out(ch), "You pour the wine into the cup.\n\r");
    EXPECT_EQ(cup->obj_flags.value[1], 8);
    // The cup was clean before, so the mark came over with the wine.
    EXPECT_EQ(cup->obj_flags.value[3], 1); // poisoned when either was
    EXPECT_EQ(bottle->obj_flags.value[1], 0);
    EXPECT_EQ(bottle->obj_flags.value[2], 0);
    EXPECT_EQ(bottle->obj_flags.value[3], 0);
    EXPECT_EQ(bottle->name, "bottle");

    // The rows start from what the pouring above left behind: an empty bottle and a cup with 8
    // units. The commands and the words are chosen so that each row stops at a different test or
    // in a different form of the command.
    const struct {
        int cmd;
        const char *arg, *said;
    } cases[] = {
        {SCMD_POUR, "", "What do you want to pour from?\n\r"},
        {SCMD_POUR, "egg", "You can't find it!\n\r"},
        {SCMD_POUR, "stone cup", "You can't pour from that!\n\r"},
        {SCMD_POUR, "bottle cup", "The a wine bottle is empty.\n\r"},
        {SCMD_POUR, "cup", "Where do you want it?  Out or in what?\n\r"},
        {SCMD_POUR, "cup egg", "You can't find it!\n\r"},
        {SCMD_POUR, "cup stone", "You can't pour anything into that.\n\r"},
        {SCMD_POUR, "cup cup", "A most unproductive effort.\n\r"},
        {SCMD_FILL, "", "What do you want to fill?  And what are you filling it from?\n\r"},
        {SCMD_FILL, "egg", "You can't find it!\n\r"},
        {SCMD_FILL, "stone", "You can't fill a stone!\n\r"},
        {SCMD_FILL, "cup", "What do you want to fill a wine cup from?\n\r"},
        {SCMD_FILL, "cup well", "There doesn't seem to be any 'well' here.\n\r"},
        {SCMD_FILL, "cup rock", "You can't fill something from a rock.\n\r"},
    };
    // Added before the rows run: the stone is carried and the rock lies on the floor, as the two
    // commands look for their objects in different places.
    carried(ch, thing("stone"));
    on_floor(0, thing("rock"));
    for (const auto &c : cases) {
        do_pour(ch, c.arg, 0, c.cmd);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
}

TEST_F(Liquids, EatingAndTasting) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    obj_data *crumb = carried(ch, thing("crumb", ITEM_FOOD));
    // Tasting takes one unit, so food that holds just one is used up and destroyed.
    crumb->obj_flags.value[0] = 1;
    do_eat(ch, "crumb", 0, SCMD_TASTE);
    EXPECT_EQ(out(ch), "You nibble a little bit of the crumb.\n\rThere's nothing left now.\n\r");
    EXPECT_EQ(out(bob), "Ann tastes a little bit of a crumb.\n\r");
    EXPECT_TRUE(crumb->extracted);

    obj_data *pie = carried(ch, thing("pie", ITEM_FOOD));
    // 12 units of poisoned food make the poison last 12 * 2 = 24. For drinks the factor is 3.
    pie->obj_flags.value[0] = 12;
    pie->obj_flags.value[3] = 1;
    do_eat(ch, "pie", 0, SCMD_EAT);
    EXPECT_EQ(out(ch), "You eat the pie.\n\rOops, that tasted rather strange!\n\r");
    EXPECT_EQ(out(bob), "Ann eats a pie.\n\rAnn coughs and utters some strange sounds.\n\r");
    EXPECT_EQ(poison_left(ch), 24);
    EXPECT_TRUE(pie->extracted);

    // Food of no amount gives no poison at all, never a lasting one.
    affect_from_char(ch, SPELL_POISON);
    // The poison of the pie was taken away first, so a poison found below could come from the husk
    // alone.
    obj_data *husk = carried(ch, thing("husk", ITEM_FOOD));
    husk->obj_flags.value[0] = 0;
    husk->obj_flags.value[3] = 1;
    do_eat(ch, "husk", 0, SCMD_EAT);
    EXPECT_EQ(poison_left(ch), 0);
    EXPECT_FALSE(IS_AFFECTED(ch, AFF_POISON));

    obj_data *skin = carried(ch, drinkcon("skin", ITEM_DRINKCON, 10, 10, LIQ_TEA));
    out(ch);
    do_eat(ch, "skin", 0, SCMD_TASTE); // tasting a drink is a sip
    EXPECT_EQ(out(ch), "It tastes like tea.\n\r");
    (void)skin;
    // A mortal is refused anything that is not food or drink; an immortal can eat a weapon, as the
    // test of the item log shows.
    carried(ch, thing("sword", ITEM_WEAPON));
    do_eat(ch, "sword", 0, SCMD_EAT);
    EXPECT_EQ(out(ch), "You can't eat THAT!\n\r");
    do_eat(ch, "", 0, SCMD_EAT);
    EXPECT_EQ(out(ch), "Eat what?\n\r");
    do_eat(ch, "egg", 0, SCMD_EAT);
    EXPECT_EQ(out(ch), "You don't seem to have any.\n\r");
}

// ---------------------------------------------------------------------------
// Dropping, junking, donating, giving

TEST_F(Objects, JunkRewardsAThirdOfTheValues) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    // The three costs show the lowest, a middle and the highest value. They fit a sixteenth of the
    // cost held between 1 and 200: 10 / 16 = 0 is raised to 1, 400 / 16 = 25 stays, and 6400 / 16
    // = 400 is cut to 200.
    for (int cost : {10, 400, 6400}) {
        obj_data *o = carried(ch, thing("junk"));
        o->obj_flags.cost = cost;
    }
    do_drop(ch, "all.junk", 0, SCMD_JUNK);
    EXPECT_EQ(out(ch), "You junk a junk.  It vanishes in a puff of smoke!\n\r"
                       "You junk a junk.  It vanishes in a puff of smoke!\n\r"
                       "You junk a junk.  It vanishes in a puff of smoke!\n\r"
                       "You have been rewarded by the gods!\n\r");
    // The values are added first and divided once, 226 / 3 = 75. Dividing each one by itself would
    // give 0 + 8 + 66 = 74.
    EXPECT_EQ(ch->points.exp, 75); // (1 + 25 + 200) / 3
    EXPECT_EQ(out(bob), "Ann junks a junk.  It vanishes in a puff of smoke!\n\r"
                        "Ann junks a junk.  It vanishes in a puff of smoke!\n\r"
                        "Ann junks a junk.  It vanishes in a puff of smoke!\n\r"
                        "Ann has been rewarded by the gods!\n\r");
    EXPECT_EQ(ch->carrying, nullptr);

    // An object without a cost is worth 1, and 1 / 3 = 0, so the thanks are shown although nothing
    // is gained.
    carried(ch, thing("rag"));
    do_drop(ch, "rag", 0, SCMD_JUNK);
    EXPECT_EQ(out(ch), "You junk a rag.  It vanishes in a puff of smoke!\n\r"
                       "You have been rewarded by the gods!\n\r");
    EXPECT_EQ(ch->points.exp, 75);
}

TEST_F(Objects, DropWordsAndRefusals) {
    char_data *ch = pc("Ann", 5);
    // The player carries nothing here, so each row is answered from its words or from the empty
    // inventory. A number is refused before anything else is looked at.
    const struct {
        int cmd;
        const char *arg, *said;
    } cases[] = {
        {SCMD_DROP, "", "What do you want to drop?\n\r"},
        {SCMD_JUNK, "10", "Sorry, you can't do that (yet)...\n\r"},
        {SCMD_JUNK, "all", "Go to the dump if you want to junk EVERYTHING!\n\r"},
        {SCMD_DROP, "all", "You don't seem to be carrying anything.\n\r"},
        {SCMD_DROP, "all.", "What do you want to drop all of?\n\r"},
        {SCMD_JUNK, "all.egg", "You don't seem to have any eggs.\n\r"},
        {SCMD_DROP, "egg", "You don't seem to have an egg.\n\r"},
    };
    for (const auto &c : cases) {
        do_drop(ch, c.arg, 0, c.cmd);
        EXPECT_EQ(out(ch), c.said) << c.arg;
    }
    // Donating draws a random number, so a few seeds are tried to show that the refusal does not
    // depend on it.
    for (const char *arg : {"all", "all.egg"}) {
        for (unsigned seed = 1; seed < 4; ++seed) {
            set_random_seed(seed);
            do_drop(ch, arg, 0, SCMD_DONATE);
            EXPECT_EQ(out(ch), std::string(arg) == "all"
                                   ? "Go to the donation room if you want to donate EVERYTHING!\n\r"
                                   : "Donate items individually to avoid accidents!\r\n");
        }
    }

    obj_data *cursed = carried(ch, thing("doll"));
    // The doll stays in the hands of a mortal. The stone dropped next shows that the command
    // itself works.
    cursed->obj_flags.extra_flags = ITEM_NODROP;
    do_drop(ch, "doll", 0, SCMD_DROP);
    EXPECT_EQ(out(ch), "You can't drop a doll, it must be CURSED!\n\r");
    obj_data *stone = carried(ch, thing("stone"));
    do_drop(ch, "stone", 0, SCMD_DROP);
    EXPECT_EQ(out(ch), "You drop a stone.\n\r");
    EXPECT_EQ(stone->in_room, 0);
}

TEST_F(Objects, DonationsReachTheDonationRoomOrVanish) {
    char_data *ch = pc("Ann", 5);
    char_data *keeper = pc("Keeper", 5, DONATION);
    // About one draw in ten destroys the object and the rest send it to the donation room, so 30
    // seeds are enough to see both.
    int arrived = 0, vanished = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        set_random_seed(seed);
        obj_data *o = carried(ch, thing("cloak"));
        do_drop(ch, "cloak", 0, SCMD_DONATE);
        // The donor reads the same line in both cases and cannot tell which it was. The flag on
        // the object and the keeper's text are what show the difference.
        if (o->extracted) {
            ++vanished;
            EXPECT_EQ(out(ch), "You donate a cloak.  It vanishes in a puff of smoke!\n\r");
            EXPECT_EQ(out(keeper), "");
        } else {
            ++arrived;
            EXPECT_EQ(o->in_room, DONATION);
            EXPECT_EQ(out(ch), "You donate a cloak.  It vanishes in a puff of smoke!\n\r");
            EXPECT_EQ(out(keeper), "Something suddenly appears in a puff a smoke!\n\r");
        }
    }
    EXPECT_GT(vanished, 0);
    EXPECT_GT(arrived, vanished);
    EXPECT_EQ(ch->points.exp, 0); // a donation earns nothing

    // A bag with a quest object is kept back from the donation room, not from the floor.
    obj_data *sack = carried(ch, bag("sack", 100));
    obj_data *relic = thing("relic");
    relic->obj_flags.extra_flags = ITEM_QUEST;
    obj_to_obj(relic, sack);
    // The quest object is inside the sack, so the contents are looked at and not the sack alone.
    // The 0 returned means that nothing is earned.
    EXPECT_EQ(perform_drop(ch, sack, SCMD_DONATE, "donate", DONATION), 0);
    EXPECT_EQ(out(ch), "You can't donate a sack.\n\r");
    obj_data *stone = carried(ch, thing("stone"));
    stone->obj_flags.extra_flags = ITEM_NODONATE;
    perform_drop(ch, stone, SCMD_DONATE, "donate", DONATION);
    EXPECT_EQ(out(ch), "You can't donate a stone.\n\r");
    perform_drop(ch, sack, SCMD_DROP, "drop", 0);
    EXPECT_EQ(sack->in_room, 0);

    out(ch);
    donation_room_1 = donation_room_2 = 9999; // no such room
    unsigned seed = 1;
    // Looks for a seed whose first draw is not 0, since a 0 would destroy the object without
    // asking for a room.
    for (;; ++seed) { // a draw that picks a room rather than junking
        set_random_seed(seed);
        if (number(0, 9) != 0) break;
    }
    // Seeded again, because the search used up the draw that do_drop has to make.
    set_random_seed(seed);
    do_drop(ch, "stone", 0, SCMD_DONATE);
    // The stone still has its mark against donation, but the answer is about the room, so the room
    // is looked for first.
    EXPECT_EQ(out(ch), "Sorry, you can't donate anything right now.\n\r");
    // These are global, so they are put back for the tests that run after this one.
    donation_room_1 = donation_room_2 = 1074;
}

// The second build tells immortals of level 33 and up of every donation that arrives.
TEST_F(Objects, DonationsAreLoggedByBuild) {
    char_data *ann = pc("Ann", 5);
    char_data *god = pc("Zeus", 31);
    // Both watchers stand in room 1, away from the donors and from the donation room, so whatever
    // they read comes from the log. Their levels 33 and 32 lie on either side of the limit.
    char_data *watcher = pc("Wanda", 33, 1);
    char_data *low = pc("Lowe", 32, 1);
    for (char_data *w : {watcher, low}) {
        SET_BIT(w->specials2.pref, PRF_LOG2); // normal lines
        w->desc->connected = CON_PLAYING;
        // The connection is also put into the global list and marked as playing, as a log line
        // goes out to the connections and not to a room.
        w->desc->next = descriptor_list;
        descriptor_list = w->desc;
    }
    // Returns the first seed whose draw of 0 to 9 gives the wished outcome, where 0 means junk.
    // That draw is used up by then, so the caller has to set the seed again.
    auto seed_where = [](bool junk) {
        for (unsigned s = 1;; ++s) {
            set_random_seed(s);
            if ((number(0, 9) == 0) == junk) return s;
        }
    };
    struct {
        int build;
        const char *seen;
    } cases[] = {{1, ""},
                 {2, "[ [DEBUG] Ann donates a cloak. ]\n\r[ [DEBUG] Zeus donates a cloak. ]\n\r"},
                 {3, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        // A mortal and a god donate in turn, to show that the line does not depend on who gives.
        for (char_data *donor : {ann, god}) {
            carried(donor, thing("cloak"));
            set_random_seed(seed_where(false));
            do_drop(donor, "cloak", 0, SCMD_DONATE);
            out(donor);
        }
        EXPECT_EQ(out(watcher), c.seen);
        EXPECT_EQ(out(low), "");
        // A donation that vanishes is not logged.
        carried(ann, thing("cloak"));
        // The watcher stays without a line in all three builds, the second one included.
        set_random_seed(seed_where(true));
        do_drop(ann, "cloak", 0, SCMD_DONATE);
        EXPECT_EQ(out(watcher), "");
    }
}

// Only the third build donates by all.<name>; one draw decides for every object of it.
TEST_F(Objects, DonatingAllOfANameByBuild) {
    char_data *ann = pc("Ann", 5);
    char_data *keeper = pc("Keeper", 5, DONATION);
    auto seed_where = [](bool junk) {
        for (unsigned s = 1;; ++s) {
            set_random_seed(s);
            if ((number(0, 9) == 0) == junk) return s;
        }
    };
    const std::string one = "You donate a cloak.  It vanishes in a puff of smoke!\n\r";
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(b);
        vrell_test::BuildScope build(b);
        for (bool junk : {true, false}) {
            SCOPED_TRACE(junk);
            // Has another name, so it must still be there when the cloaks are gone.
            obj_data *rag = carried(ann, thing("rag"));
            std::vector<obj_data *> cloaks;
            for (int i = 0; i < 3; ++i)
                cloaks.push_back(carried(ann, thing("cloak")));
            set_random_seed(seed_where(junk));
            do_drop(ann, "all.cloak", 0, SCMD_DONATE);
            // The first two builds refuse the words outright: the three cloaks and the rag, 4
            // objects, are all still carried.
            if (b != 3) {
                EXPECT_EQ(out(ann), "Donate items individually to avoid accidents!\r\n");
                EXPECT_EQ(count_carried(ann), 4);
            } else {
                EXPECT_EQ(out(ann), one + one + one);
                // One draw holds for the whole command, so the cloaks are either all destroyed or
                // all in the donation room, never shared out between the two.
                for (obj_data *o : cloaks) {
                    EXPECT_EQ(o->extracted, junk);
                    EXPECT_EQ(o->in_room, junk ? NOWHERE : DONATION);
                }
                const std::string puff = "Something suddenly appears in a puff a smoke!\n\r";
                EXPECT_EQ(out(keeper), junk ? "" : puff + puff + puff);
                EXPECT_EQ(ann->carrying, rag);
            }
            // Taking out an object moves the head of the list on, so the loop ends when the hands
            // are empty.
            while (ann->carrying)
                extract_obj(ann->carrying);
            // Cloaks that reached the donation room are no longer carried and must be removed from
            // there. Those already destroyed are passed over, as they must not be taken out twice.
            for (obj_data *o : cloaks)
                if (!o->extracted) extract_obj(o);
            out(keeper);
        }
        if (b != 3) continue;
        const struct {
            const char *arg, *said;
        } cases[] = {{"all.", "What do you want to donate all of?\n\r"},
                     {"all.egg", "You don't seem to have any eggs.\n\r"},
                     {"all", "Go to the donation room if you want to donate EVERYTHING!\n\r"}};
        for (const auto &c : cases) {
            do_drop(ann, c.arg, 0, SCMD_DONATE);
            EXPECT_EQ(out(ann), c.said) << c.arg;
        }
    }
}

TEST_F(Objects, ImmortalsObjectMovementsReachTheItemLog) {
    char_data *god = pc("Zeus", 31);
    char_data *ann = pc("Ann", 5);
    char_data *hera = pc("Hera", 32);
    int sword = proto(1025, "dagger iron", ITEM_WEAPON);
    int nothing = proto(0, "nothing");

    // A level-31 god drops a cursed object, but cannot give it away.
    obj_data *doll = carried(god, made(sword));
    doll->obj_flags.extra_flags = ITEM_NODROP;
    do_give(god, "dagger ann", 0, 0);
    EXPECT_EQ(out(god), "You can't let go of a dagger iron!!  Yeech!\n\r");
    do_drop(god, "dagger", 0, SCMD_DROP);
    EXPECT_EQ(out(god), "You drop a dagger iron.\n\r");

    carried(god, made(sword));
    do_drop(god, "dagger", 0, SCMD_JUNK);
    obj_data *d3 = carried(god, made(sword));
    // Called directly, since do_drop would draw a number and might destroy the dagger instead of
    // donating it.
    perform_drop(god, d3, SCMD_DONATE, "donate", DONATION);
    carried(god, made(sword));
    // The dagger goes to a mortal, which is what puts a gift into the log; the same gift to the
    // level 32 god leaves no line.
    do_give(god, "dagger ann", 0, 0);
    carried(god, made(sword));
    do_give(god, "dagger hera", 0, 0); // to a level-32 god: no line
    char_data *eater = pc("Eris", 33);
    carried(eater, made(sword));
    do_eat(eater, "dagger", 0, SCMD_EAT);
    EXPECT_EQ(out(eater), "You eat the dagger.\n\r");
    carried(god, made(nothing));
    do_drop(god, "nothing", 0, SCMD_DROP); // prototype number 0: no line
    carried(ann, made(sword));
    do_drop(ann, "dagger", 0, SCMD_DROP); // mortals are not logged

    // The lines stand in the order of the commands. The one for giving ends in two newlines, which
    // itemlog keeps as part of the text.
    EXPECT_EQ(itemlog(), (std::vector<std::string>{
                             "[DROP_ITEM] Zeus just dropped [1025] a dagger iron.\n",
                             "[D_ITEM] Zeus just junked [1025] a dagger iron.\n",
                             "[DONATE_ITEM] Zeus just donated [1025] a dagger iron.\n",
                             "[ITEM] Zeus just gave [1025] a dagger iron to Ann\n\n",
                             "[D_ITEM] Eris just ate [1025] a dagger iron.\n",
                         }));
    (void)hera;
}

TEST_F(Objects, GivingObjects) {
    char_data *ann = pc("Ann", 5);
    char_data *bob = pc("Bob", 1); // carries 11
    char_data *cal = pc("Cal", 5);
    // The refusal about the weight calls him "He", so the sex has to be set.
    bob->player.sex = SEX_MALE;
    obj_data *gem = carried(ann, thing("gem"));
    do_give(ann, "gem to bob", 0, 0);
    EXPECT_EQ(out(ann), "You give a gem to Bob.\n\r");
    EXPECT_EQ(out(bob), "Ann gives you a gem.\n\r");
    EXPECT_EQ(out(cal), "Ann gives a gem to Bob.\n\r");
    EXPECT_EQ(gem->carried_by, bob);
    EXPECT_TRUE(IS_SET(bob->specials2.act, PLR_CRASH));

    // The gem now belongs to Bob, yet the rows that name it are answered about the receiver, so
    // the receiver is looked up before the object. The word "to" between them may be left out.
    const struct {
        const char *arg, *said;
    } cases[] = {
        {"", "Give what to who?\n\r"},
        {"gem", "To who?\n\r"},
        {"gem zed", "No-one by that name here.\n\r"},
        {"gem ann", "What's the point of that?\n\r"},
        {"10 coins", "To who?\n\r"},
        {"10 coins bob", "Sorry, you can't do that (yet)...\n\r"},
        {"egg bob", "You don't seem to have an egg.\n\r"},
        {"all bob", "You don't seem to be holding anything.\n\r"},
        {"all. bob", "All of what?\n\r"},
        {"all.egg bob", "You don't seem to have any eggs.\n\r"},
    };
    for (const auto &c : cases) {
        do_give(ann, c.arg, 0, 0);
        EXPECT_EQ(out(ann), c.said) << c.arg;
    }

    // Strength 18 carries 255, so 300 is too much for Bob, though he has hands free.
    obj_data *anvil = carried(ann, thing("anvil", ITEM_OTHER, 300));
    do_give(ann, "anvil bob", 0, 0);
    EXPECT_EQ(out(ann), "He can't carry that much weight.\n\r");
    EXPECT_EQ(anvil->carried_by, ann);
    extract_obj(anvil);
    // The gem he was given and these 10 make 11, the most that level 1 can carry.
    for (int i = 0; i < 10; ++i)
        carried(bob, thing("pebble"));
    carried(ann, thing("apple"));
    carried(ann, thing("pear"));
    do_give(ann, "all bob", 0, 0); // a full receiver is answered for each object
    EXPECT_EQ(out(ann),
              "Bob seems to have his hands full.\n\rBob seems to have his hands full.\n\r");
}

TEST_F(Objects, EveryMoveInOrOutOfTheInventoryMarksThePlayerForSaving) {
    char_data *ch = pc("Ann", 5);
    char_data *bob = pc("Bob", 5);
    carried(ch, bag("sack", 100));
    carried(ch, thing("cap", ITEM_OTHER, 1, ITEM_WEAR_TAKE | ITEM_WEAR_HEAD));
    carried(ch, thing("gem"));
    carried(ch, thing("rag"));
    obj_data *pie = carried(ch, thing("pie", ITEM_FOOD));
    pie->obj_flags.value[0] = 2;
    on_floor(0, thing("stone"));
    // The rows run in order and share the stone: it is taken, put in the sack, taken out again and
    // at last junked. Moving a row would leave a later one without its object.
    const struct {
        command_proc cmd;
        const char *arg;
        int subcmd;
    } cases[] = {
        {do_get, "stone", 0},        {do_put, "stone sack", 0}, {do_get, "stone sack", 0},
        {do_wear, "cap", 0},         {do_remove, "cap", 0},     {do_give, "gem bob", 0},
        {do_drop, "rag", SCMD_DROP}, {do_eat, "pie", SCMD_EAT}, {do_drop, "stone", SCMD_JUNK},
    };
    for (const auto &c : cases) {
        // Cleared before each command, or the mark left by the one before would hide a command
        // that does not set it.
        REMOVE_BIT(ch->specials2.act, PLR_CRASH);
        c.cmd(ch, c.arg, 0, c.subcmd);
        EXPECT_TRUE(IS_SET(ch->specials2.act, PLR_CRASH)) << c.arg;
    }
    // Receiving the gem marks Bob as well; his own mark was never cleared here.
    EXPECT_TRUE(IS_SET(bob->specials2.act, PLR_CRASH));
}

// ---------------------------------------------------------------------------
// Assembling

TEST_F(Objects, AssemblingFromListedPieces) {
    char_data *ch = pc("Ann", 5);
    int shard = proto(1031, "shard");
    // Not listed as a piece of anything. It makes no difference to the sword, whose two pieces are
    // both shards.
    proto(1032, "hilt");
    int sword = proto(1033, "sword mended", ITEM_WEAPON);
    obj_proto[sword].obj_flags.extra_flags = ITEM_ASSEMBLED;
    obj_proto[sword].obj_flags.numpieces = 2;
    // The same number twice means that two separate shards are needed, so one shard must not be
    // counted for both places.
    obj_proto[sword].obj_flags.pieces[0] = 1031;
    obj_proto[sword].obj_flags.pieces[1] = 1031;
    // Marked as assembled but with no pieces listed. Its empty list must not count as complete, or
    // it could be made for free.
    int empty = proto(1034, "nothing made", ITEM_OTHER);
    obj_proto[empty].obj_flags.extra_flags = ITEM_ASSEMBLED;

    obj_data *one = carried(ch, made(shard));
    do_assemble(ch, "sword", 0, 0);
    EXPECT_EQ(out(ch), "You can't quite assemble that\n\r");
    // A try that fails uses up none of the pieces.
    EXPECT_FALSE(one->extracted);
    do_assemble(ch, "nothing", 0, 0); // nothing is made from nothing
    EXPECT_EQ(out(ch), "You can't quite assemble that\n\r");
    do_assemble(ch, "", 0, 0);
    EXPECT_EQ(out(ch), "Assemble what?\n\r");
    // The shard has a prototype too, but not the mark of an assembled object, so the answer is the
    // same as for no word at all.
    do_assemble(ch, "shard", 0, 0);
    EXPECT_EQ(out(ch), "Assemble what?\n\r");

    obj_data *two = carried(ch, made(shard));
    // The keywords are given in another order than in the prototype and still find it.
    do_assemble(ch, "mended sword", 0, 0);
    EXPECT_EQ(out(ch), "You visit the local weaponsmith and he forges you a a sword mended.\n\r");
    EXPECT_TRUE(one->extracted);
    EXPECT_TRUE(two->extracted);
    // Checked with an ASSERT because the next lines read through the pointer.
    ASSERT_NE(ch->carrying, nullptr);
    EXPECT_EQ(ch->carrying->item_number, sword);
    // Both shards are gone from the list and the sword is alone in it.
    EXPECT_EQ(ch->carrying->next_content, nullptr);
}

} // namespace

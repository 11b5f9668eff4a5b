/*
 * Checks the name and number tables that turn flag bits, type codes and levels into display text.
 * Most tests pin a table's entries by index, since a name inserted or dropped would silently
 * relabel the entries after it. table_length measures a table by its closing "\n" for the length
 * test, and the last test runs sprintbit and sprinttype over the same tables to check the text
 * they build. The tests only read the tables and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "world/constants.h"

namespace {

// Entries before the closing "\n"; -1 when no end entry appears within the limit.
int table_length(const char *const *names, int limit = 200) {
    // The limit stops the scan when the marker is missing. It must stay above the longest table
    // measured here, affected_bits with 58 names.
    for (int i = 0; i < limit; ++i)
        if (std::strcmp(names[i], "\n") == 0) return i;
    // No expected length is negative, so -1 fails the length check in the caller.
    return -1;
}

// One expected table shape. The length leaves out the closing "\n", so it is also the index of
// that marker, and the last name sits at length - 1.
struct TableCase {
    const char *label;
    const char *const *names;
    int length;
    const char *first;
    const char *last;
};

TEST(ConstantsTables, LengthsAndEdgeNames) {
    const TableCase cases[] = {
        {"action_bits", action_bits, 29, "SPEC", "NOOVERRIDE"},
        {"player_bits", player_bits, 31, "KILLER", "NODELETE"},
        {"preference_bits", preference_bits, 31, "BRF", "ACON"},
        {"pref2_bits", pref2_bits, 7, "HLIT", "SPELLBAR"},
        {"affected_bits", affected_bits, 58, "BLIND", "UNDEFINED"},
        {"room_bits", room_bits, 22, "DARK", "NORECALL"},
        {"exit_bits", exit_bits, 6, "IS-DOOR", "PICKPROOF"},
        {"sector_types", sector_types, 17, "Inside", "Unused - ERROR"},
        {"tele_bits", tele_bits, 6, "TELE_LOOK", "*"},
        {"zone_bits", zone_bits, 5, "TIME", "CPC"},
        {"zcommands", zcommands, 14, "NU", "BAD"},
        {"item_types", item_types, 24, "UNDEFINED", "FOUNTAIN"},
        {"wear_bits", wear_bits, 19, "TAKE", "PIN"},
        {"extra_bits", extra_bits, 30, "GLOW", "QBOUGHT"},
        {"equipment_types", equipment_types, 21, "Special", "Worn as a pin"},
        {"where", where, 21, "<used as light>      ", "<worn as a pin>      "},
        {"apply_types", apply_types, 51, "NONE", "IMM_PIERCING"},
        {"position_types", position_types, 9, "Dead", "Standing"},
        {"pc_race_types", pc_race_types, 6, "UNDEFINED", "Aldurian"},
        {"race_abbrevs", race_abbrevs, 6, "--", "Al"},
        {"race_titles", race_titles, 6, "the UNKNOWN", "the Aldurian"},
        {"npc_race_types", npc_race_types, 2, "Normal", "Undead"},
        {"sphere_bits", sphere_bits, 15, "DEFMAGIC", "QUEST"},
        {"dirs", dirs, 10, "north", "northwest"},
        {"prompt_dirs", prompt_dirs, 10, "N", "Nw"},
        {"connected_types", connected_types, 33, "Playing", "Get key"},
        {"drinks", drinks, 18, "water", "icecream"},
        {"drinknames", drinknames, 18, "water", "icecream"},
        {"color_liquid", color_liquid, 18, "clear", "white"},
        {"ban_types", ban_types, 5, "no", "ERROR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // This has to be an ASSERT: it leaves the test before a wrong length is used as an index
        // below. It also means tables later in the list go unchecked until this one is mended. For
        // action_bits, 29 names put NOOVERRIDE at index 28.
        ASSERT_EQ(table_length(c.names), c.length);
        EXPECT_STREQ(c.names[0], c.first);
        EXPECT_STREQ(c.names[c.length - 1], c.last);
    }
}

TEST(ConstantsTables, AffectNamesFollowTheStatLayout) {
    // The stat display names bit b of word w by entry 27 * w + b.
    auto name = [](int32_t bv) {
        int word = aff_word(bv);
        // Counting trailing zeros gives the position of the lowest set bit and is undefined for
        // zero, so the value passed in must hold a flag inside AFF_MASK. AFF_RELIEF is 0x8000000 |
        // 1, which is word 2, bit 0, and so entry 27 * 2 + 0 = 54.
        int bit = __builtin_ctz(uint32_t(bv & AFF_MASK));
        return std::string(affected_bits[AFF_NAMES_PER_WORD * word + bit]);
    };
    EXPECT_EQ(name(AFF_HASTE), "HASTE");
    // Looked up by index because no word 0 flag leads here: bit 26 is already the mark of word 1.
    // The entry still has to exist, or word 1 would not start at 27.
    EXPECT_EQ(affected_bits[26], std::string("FIXFLAG"));
    EXPECT_EQ(name(AFF_MEDITATE), "MEDITATE");
    EXPECT_EQ(name(AFF_NO_TELEPORT), "NO_TELEPORT");
    // The stray entry at 45 shifts word-1 bits 18-25 one name early.
    EXPECT_EQ(name(AFF_POLYMORPH), "CONCENTRATE");
    EXPECT_EQ(name(AFF_COUNTERSPELL), "POLYMORPH");
    EXPECT_EQ(name(AFF_HAVEN), "RITUALSHIELD");
    EXPECT_EQ(name(AFF_REJUVENATION), "HAVEN");
    EXPECT_EQ(name(AFF_RELIEF), "RELIEF");
    EXPECT_EQ(name(AFF_ENH_REGEN), "ENH_REGEN");
}

// Pins the packing that the name lookup depends on: flag bits sit at the bottom and the word
// number starts at bit 26. AFF_GROUP is therefore word 1, bit 1. Flags from words 1 and 2 cannot
// share one value, as their word numbers would merge into 3.
TEST(ConstantsTables, AffectBitsCarryTheirWord) {
    EXPECT_EQ(AFF_BLIND, 1);
    EXPECT_EQ(AFF_INFRARED, 1 << 24);
    EXPECT_EQ(AFF_GROUP, 0x4000000 | 2);
    EXPECT_EQ(AFF_RELIEF, 0x8000000 | 1);
    EXPECT_EQ(aff_word(AFF_HAVEN), 1);
    EXPECT_EQ(aff_word(AFF_ENH_OFF), 2);
}

// Each hazard sector is named for its hazard and costs as much to cross as the others.
TEST(ConstantsTables, SectorNamesAndCostsFollowTheHazards) {
    const struct {
        int sector;
        const char *name;
        int cost;
    } rows[] = {
        {SECT_UNDERWATER, "Underwater", 8}, {SECT_FIRE, "Fire", 7},
        {SECT_COLD, "Ice", 7},              {SECT_VACUUM, "Space", 7},
        {SECT_ACID, "Acid", 7},             {SECT_NOEFFECT_14, "Unused - ERROR", 0},
        {SECT_NOEFFECT_15, "Unused - ERROR", 0}, {SECT_NOEFFECT_16, "Unused - ERROR", 0},
    };
    // Both arrays are indexed by the same sector number, so a sector added or moved in one needs
    // the same change in the other.
    for (const auto &r : rows) {
        EXPECT_STREQ(sector_types[r.sector], r.name) << r.sector;
        EXPECT_EQ(movement_loss[r.sector], r.cost) << r.sector;
    }
}

// Repeated names and placeholders such as NOT_USED still take up a slot. Removing one would move
// the later names away from the constants that index them.
TEST(ConstantsTables, OddEntriesKeptAsShown) {
    EXPECT_STREQ(zcommands[10], "PP");
    EXPECT_STREQ(zcommands[9], "PP");
    EXPECT_STREQ(player_bits[27], "");
    EXPECT_STREQ(room_bits[18], "*");
    EXPECT_STREQ(apply_types[10], "NOT_USED");
    EXPECT_STREQ(apply_types[39], "NOT_USED");
    EXPECT_STREQ(apply_types[APPLY_HITNDAM], "HITNDAM");
    EXPECT_STREQ(apply_types[APPLY_IMM_CORRUPTION], "IMM_CORRUPTION");
    EXPECT_STREQ(extra_bits[12], "!RENT");
    EXPECT_STREQ(drinknames[LIQ_CLEARWATER], "water");
    EXPECT_STREQ(color_liquid[LIQ_CLEARWATER], "crystal clear");
    EXPECT_STREQ(genders[SEX_FEMALE], "female");
    EXPECT_STREQ(weekdays[6], "the Day of the Sun");
    EXPECT_STREQ(month_name[16], "Month of the Great Evil");
}

TEST(ConstantsTables, WhereLabelsArePaddedTo21) {
    for (int i = 0; i < MAX_WEAR; ++i) {
        SCOPED_TRACE(i);
        // The length includes the trailing spaces: "<wielded>" is 9 characters and needs 12 more.
        EXPECT_EQ(std::strlen(where[i]), 21u);
        EXPECT_EQ(where[i][0], '<');
    }
    EXPECT_STREQ(where[WIELD], "<wielded>            ");
}

TEST(ConstantsTables, DirectionsReverse) {
    for (int d = 0; d < NUM_OF_DIRS; ++d) {
        SCOPED_TRACE(d);
        // Reversing twice must return to the start, and no direction may be its own reverse. Wrong
        // pairs could still pass both checks, so two real pairs are named after the loop.
        EXPECT_EQ(rev_dir[rev_dir[d]], d);
        EXPECT_NE(rev_dir[d], d);
    }
    EXPECT_EQ(rev_dir[NORTHEAST], SOUTHWEST);
    EXPECT_EQ(rev_dir[UP], DOWN);
}

// Levels 2 and 3 share the threshold 2500, and LVL_MAX_MORTAL and LVL_TOP share 55000000, so the
// closing loop accepts equal neighbours and rejects only a drop.
TEST(ConstantsTitles, LevelTable) {
    EXPECT_STREQ(titles[0].title_m, "the Man");
    EXPECT_STREQ(titles[0].title_f, "the Woman");
    EXPECT_EQ(titles[0].exp, 0);
    EXPECT_EQ(titles[1].exp, 1);
    EXPECT_EQ(titles[2].exp, 2500);
    EXPECT_EQ(titles[3].exp, 2500);
    EXPECT_STREQ(titles[17].title_f, "Heroine");
    EXPECT_STREQ(titles[26].title_m, "Earl");
    EXPECT_STREQ(titles[26].title_f, "Baroness");
    EXPECT_EQ(titles[LVL_MAX_MORTAL].exp, 55000000);
    EXPECT_STREQ(titles[LVL_IMPL].title_f, "Implementress");
    EXPECT_STREQ(titles[LVL_TOP].title_m, "Big Kahuna");
    EXPECT_EQ(titles[LVL_TOP].exp, 55000000);
    // Thresholds never fall from one level to the next.
    for (int lvl = 1; lvl < NUM_LEVELS; ++lvl)
        EXPECT_GE(titles[lvl].exp, titles[lvl - 1].exp) << lvl;
}

TEST(ConstantsTables, DisplayHelpersShowTheTables) {
    std::string out;
    // Word 1 is shown through its slice of the affect table.
    sprintbit(AFF_HAVEN & AFF_MASK, affected_bits + AFF_NAMES_PER_WORD, out);
    EXPECT_EQ(out, "RITUALSHIELD ");
    // Both flags belong to word 1, so they can be joined and masked once. The mask removes the
    // word number, which would otherwise be read as a flag. Names come out from the lowest bit up,
    // each followed by a space, and replace the earlier contents of out.
    sprintbit((AFF_POLYMORPH | AFF_GROUP) & AFF_MASK, affected_bits + AFF_NAMES_PER_WORD, out);
    EXPECT_EQ(out, "GROUP CONCENTRATE ");
    sprintbit(ROOM_DARK | ROOM_NORECALL, room_bits, out);
    EXPECT_EQ(out, "DARK NORECALL ");
    sprintbit(BIT(22), room_bits, out); // past the last name
    EXPECT_EQ(out, "UNDEFINED ");
    // sprinttype takes an index, not a bit set, and adds no trailing space.
    sprinttype(ZCMD_PUT, zcommands, out);
    EXPECT_EQ(out, "PP");
    sprinttype(SECT_COLD, sector_types, out);
    EXPECT_EQ(out, "Ice");
    sprinttype(NUM_ITEM_TYPES, item_types, out);
    EXPECT_EQ(out, "UNDEFINED");
}

} // namespace

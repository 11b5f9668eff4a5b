// Name tables and the level table.
#include "world/constants.h"
#include "builds/rules.h"

// Lookup tables turn stored numbers into display text, and the functions at the end turn a
// character's abilities into carrying limits. A name's position is its meaning: it matches a bit
// number or a stored value, so inserting, removing or reordering an entry relabels what follows
// it. Tables declared with empty brackets end in a "\n" string, which lets a reader stop without
// knowing the length; those with a size in the brackets have no such end mark and must be indexed
// within that size. Several tables run in parallel and have to be extended together. The carrying
// checks reach str_app through strength_apply_index, which keeps the row in range.
const char *const action_bits[] = {"SPEC",
                                   "SENTINEL",
                                   "SCAVENGER",
                                   "ISNPC",
                                   "NICE-THIEF",
                                   "AGGR",
                                   "STAY-ZONE",
                                   "WIMPY",
                                   "AGGRESSIVE_EVIL",
                                   "AGGRESSIVE_GOOD",
                                   "AGGRESSIVE_NEUTRAL",
                                   "MEMORY",
                                   "HELPER",
                                   "DHIT",
                                   "THIT",
                                   "REGEN1",
                                   "REGEN2",
                                   "RESANCT",
                                   "NOCHARM",
                                   "NOMAGIC",
                                   "PET",
                                   "NOPURGE",
                                   "NOSMARTMOB",
                                   "NOCALM",
                                   "NODISPEL",
                                   "NOLOCATE",
                                   "NOTRACK",
                                   "CIMP_LOAD",
                                   "NOOVERRIDE",
                                   "\n"};

// Bit 27 has an empty name: it marks players whose every command is logged.
const char *const player_bits[] = {
    "KILLER", "THIEF",      "FROZEN",   "DONTSET",    "WRITING",       "MAILING",  "CRASH",
    "SITEOK", "NOSHOUT",    "NOTITLE",  "DELETED",    "LOADRM",        "NONE",     "NONE",
    "INVST",  "NONE",       "NONE",     "NOEMOTE",    "NOSOCIAL",      "PERMDEAD", "CLANLEADER",
    "AFK",    "ASSASIN",    "NONE",     "REGISTERED", "INPUT_REGINFO", "BAD_REG",  "",
    "TESTER", "MORTALIZED", "NODELETE", "\n"};

// Names for bits 0 to 30, 31 in total, so one 32-bit word is nearly used up here. C1 and C2 (13
// and 14) and L1 and L2 (16 and 17) are separate bits with separate names, so a setting spread
// over such a pair shows as none, one or both of them.
const char *const preference_bits[] = {
    "BRF",  "CPT",  "DEAF", "!TLL",  "D_H",  "D_MA", "D_MO", "D_AU", "!HS",  "QST",  "SUM",
    "!REP", "!CSY", "C1",   "C2",    "!WIZ", "L1",   "L2",   "!AUC", "!GOS", "!GTZ", "RMF",
    "AL",   "AS",   "LA",   "D_DIR", "!NEW", "!ASY", "!BTL", "BTLB", "ACON", "\n"};

// Numbering starts again at 0, so a bit number means nothing without knowing which table it
// belongs to: bit 2 is INFO here but DEAF in preference_bits.
const char *const pref2_bits[] = {"HLIT",      "!WHO",     "INFO",     "AUTOPAGE",
                                  "TICKCOUNT", "CLANINFO", "SPELLBAR", "\n"};

// 27 names per word. Word 1 carries a stray "CONCENTRATE" at 45, so its bits
// 18-25 display one name early; the stat display relies on this layout.
const char *const affected_bits[] = {
    // word 0: entries 0-25
    "BLIND", "INVISIBLE", "DETECT-EVIL", "DETECT-INVISIBLE", "ANTACID", "SENSE-LIFE", "FLY",
    "SANCTUARY", "DETECT-GOOD", "RESIST-HEAT", "FIRESHIELD", "POISON", "RESIST-COLD", "PARALYSIS",
    "WATERBR", "RESIST-PRESSURE", "SLEEP", "ICESHIELD", "SNEAK", "HIDE", "STONESHIELD",
    "WINDSHIELD", "ENERGYSHIELD", "ACIDSHIELD", "INFRARED", "HASTE", "FIXFLAG",
    // word 1: entries 27-53
    "MEDITATE", "GROUP", "CHARM", "FOLLOW", "GRAPPLE", "BLOCK", "BERSERK", "NOHIT", "MIRROR",
    "SUPER_SANC", "ENHANCEDMG", "SILENCE", "SPELL_IMM", "FOCUS", "SLOW", "ASSIST", "WILDAURA",
    "NO_TELEPORT", "CONCENTRATE", "POLYMORPH", "COUNTERSPELL", "CHANNELER", "CHANNELEE", "METAHIT",
    "RITUALSHIELD", "HAVEN", "REJUVENATION",
    // word 2: entries 54-56
    "RELIEF", "ENH_OFF", "ENH_REGEN", "UNDEFINED", "\n"};

// The "*" at 18 keeps the place of a bit without a name of its own. Dropping it would move
// NO_TRACK from 19 to 18 and shift NOSUCCOR and NORECALL with it.
const char *const room_bits[] = {
    "DARK",    "DEATH",    "NO_MOB",   "INDOORS",  "IMPROOM",    "LIMITPC",
    "REGEN",   "NO_MAGIC", "TUNNEL",   "PRIVATE",  "GODROOM",    "QUEST",
    "CRIMEOK", "PEACEFUL", "NOSTEAL",  "NOSUMMON", "SOUNDPROOF", "ASSASIN_SAFE",
    "*",       "NO_TRACK", "NOSUCCOR", "NORECALL", "\n"};

// Bits combine, so one exit can show several names. For example, the value 7 is 1 + 2 + 4, bits 0,
// 1 and 2, and reads IS-DOOR, CLOSED, LOCKED.
const char *const exit_bits[] = {"IS-DOOR", "CLOSED",    "LOCKED", "SECRET",
                                 "ACTION",  "PICKPROOF", "\n"};

// Names and costs follow the hazard job's numbers: 10 fire, 11 cold, 12 vacuum, 13 acid;
// 14 to 16 have no use.
const char *const sector_types[] = {
    "Inside",     "City",         "Field",          "Forest",         "Hills",          "Mountains",
    "Water Swim", "Water NoSwim", "Midair (Fly)",   "Underwater",     "Fire",           "Ice",
    "Space",      "Acid",         "Unused - ERROR", "Unused - ERROR", "Unused - ERROR", "\n"};

// Picks the sector names for the rules in force, and is the way to reach them when a rule set may
// replace the names. The caller gets a bare pointer with no length and cannot tell which table it
// received, so a replacement must keep the same numbering and the same "\n" end mark as
// sector_types.
const char *const *sector_name_table() {
    // A null sector_names means the rule set has no names of its own, and the built-in table is
    // used. The choice is made afresh on each call, so nothing here holds on to an earlier answer.
    return rules().sector_names ? rules().sector_names : sector_types;
}

// Indexed by the same sector number as sector_types: Inside (0) costs 1, Mountains (5) 6,
// Underwater (9) 8, and the four hazard sectors 10 to 13 cost 7 each. The unused sectors 14 to 16
// cost 0. A new sector needs an entry both here and in the names; if NUM_SECTORS grows without
// one, C++ fills the gap with 0 and the compiler does not complain.
const int movement_loss[NUM_SECTORS] = {1, 2, 2, 3, 4, 6, 4, 1, 1, 8, 7, 7, 7, 7, 0, 0, 0};

// As in room_bits, the "*" at 5 fills a numbered place that has no name of its own.
const char *const tele_bits[] = {"TELE_LOOK",  "TELE_COUNT", "TELE_RANDOM", "TELE_SPIN",
                                 "TELE_RANGE", "*",          "\n"};

const char *const zone_bits[] = {"TIME", "EMPTY", "CMOB", "COBJ", "CPC", "\n"};

const char *const zcommands[] = {"NU", "MP", "M",  "OP", "O", "GP",  "G", "EP",
                                 "E",  "PP", "PP", "DP", "D", "BAD", "\n"};

// These are plain type numbers, not bits: an object has one of them, and 5 is WEAPON while 6 is
// FIRE WEAPON. Entry 0 is UNDEFINED, so an object whose type was left at zero still prints
// something recognisable.
const char *const item_types[] = {
    "UNDEFINED",   "LIGHT",   "SCROLL",   "WAND",      "STAFF",  "WEAPON",
    "FIRE WEAPON", "MISSILE", "TREASURE", "ARMOR",     "POTION", "WORN",
    "OTHER",       "TRASH",   "TRAP",     "CONTAINER", "NOTE",   "LIQUID CONTAINER",
    "KEY",         "FOOD",    "MONEY",    "PEN",       "BOAT",   "FOUNTAIN",
    "\n"};

// These bits say where an object may go, not where it is, and their numbers differ from the slot
// numbers of equipment_types. FINGER is the single bit 1 but serves slots 1 and 2, and NECK is bit
// 2 but serves slots 3 and 4. TAKE at 0 matches no slot at all. Never use a number from one table
// as an index into the other.
const char *const wear_bits[] = {"TAKE",  "FINGER", "NECK",   "BODY",  "HEAD",  "LEGS",  "FEET",
                                 "HANDS", "ARMS",   "SHIELD", "ABOUT", "WAIST", "WRIST", "WIELD",
                                 "HOLD",  "THROW",  "FACE",   "EARS",  "PIN",   "\n"};

// Draining and restoring are separate bits rather than one signed setting: the REGEN_NEG names sit
// at 3, 4 and 8, the plain REGEN names at 18, 19 and 20. INVISIBLE (5) and !INVIS (14) are
// likewise two different flags, so testing one says nothing about the other.
const char *const extra_bits[] = {
    "GLOW",       "HUM",       "NO_ID",         "REGEN_NEG_MANA", "REGEN_NEG_HIT", "INVISIBLE",
    "MAGIC",      "NODROP",    "REGEN_NEG_MOV", "!GOOD",          "!EVIL",         "!NEUTRAL",
    "!RENT",      "!DONATE",   "!INVIS",        "NOPURGE",        "QUEST",         "NOMORT",
    "REGEN_MANA", "REGEN_HIT", "REGEN_MOVE",    "LIMITED",        "CONJURED",      "MOBNOTAKE",
    "ASSEMBLED",  "TIMED",     "CIMP LOAD",     "NO LOCATE",      "BOND",          "QBOUGHT",
    "\n"};

// Indexed by equipment slot, in step with the labels in where: slot 14 is the right wrist here and
// "<worn around wrist>" there. This table tells left from right and first from second, while where
// gives both slots of a pair the same text. A new slot needs an entry in both.
const char *const equipment_types[] = {"Special",
                                       "Worn on right finger",
                                       "Worn on left finger",
                                       "First worn around Neck",
                                       "Second worn around Neck",
                                       "Worn on body",
                                       "Worn on head",
                                       "Worn on legs",
                                       "Worn on feet",
                                       "Worn on hands",
                                       "Worn on arms",
                                       "Worn as shield",
                                       "Worn about body",
                                       "Worn around waist",
                                       "Worn around right wrist",
                                       "Worn around left wrist",
                                       "Wielded",
                                       "Held",
                                       "Worn on the face",
                                       "Worn as earrings",
                                       "Worn as a pin",
                                       "\n"};

// Each label is padded to 21 characters so the object names line up.
const char *const where[] = {"<used as light>      ", "<worn on finger>     ",
                             "<worn on finger>     ", "<worn around neck>   ",
                             "<worn around neck>   ", "<worn on body>       ",
                             "<worn on head>       ", "<worn on legs>       ",
                             "<worn on feet>       ", "<worn on hands>      ",
                             "<worn on arms>       ", "<worn as shield>     ",
                             "<worn about body>    ", "<worn about waist>   ",
                             "<worn around wrist>  ", "<worn around wrist>  ",
                             "<wielded>            ", "<held>               ",
                             "<worn on face>       ", "<worn on ears>       ",
                             "<worn as a pin>      ", "\n"};

// The NOT_USED entries at 10, 11, 15, 16, 26 to 29 and 31 to 39 hold numbers open so that later
// names keep theirs; HITNDAM must stay at 40 and IMM_PIERCING at 50. The text repeats, so a search
// by name for NOT_USED finds only one of these numbers.
const char *const apply_types[] = {
    "NONE",         "STR",          "DEX",          "INT",        "WIS",          "CON",
    "AC_BODY",      "AC_HEAD",      "AC_LEGS",      "AC_ARMS",    "NOT_USED",     "NOT_USED",
    "MANA",         "HIT",          "MOVE",         "NOT_USED",   "NOT_USED",     "ARMOR",
    "HITROLL",      "DAMROLL",      "SAVING_PARA",  "SAVING_ROD", "SAVING_PETRI", "SAVING_BREATH",
    "SAVING_SPELL", "SAVING_ALL",   "NOT_USED",     "NOT_USED",   "NOT_USED",     "NOT_USED",
    "WEAPON_SPELL", "NOT_USED",     "NOT_USED",     "NOT_USED",   "NOT_USED",     "NOT_USED",
    "NOT_USED",     "NOT_USED",     "NOT_USED",     "NOT_USED",   "HITNDAM",      "IMM_HEALING",
    "IMM_FIRE",     "IMM_WATER",    "IMM_EARTH",    "IMM_AIR",    "IMM_ENERGY",   "IMM_CORRUPTION",
    "IMM_BLUNT",    "IMM_SLASHING", "IMM_PIERCING", "\n"};

// The order runs from Dead at 0 up to Standing at 8, with Fighting at 7 just below it. Reordering
// the names would change what a stored position shows.
const char *const position_types[] = {
    "Dead",    "Mortally wounded", "Incapacitated", "Stunned",  "Sleeping",
    "Resting", "Sitting",          "Fighting",      "Standing", "\n"};

// Exactly three entries and no end mark, so an index outside 0 to 2 reads past the table.
const char *const genders[3] = {"neutral", "male", "female"};

// The three player race tables share one index: 2 gives "Cyborg" here, "Cy" in race_abbrevs and
// "the Cyborg" in race_titles. A race added to one must be added at the same place in the others.
// Entry 0 stands for a race not set.
const char *const pc_race_types[] = {"UNDEFINED", "Human",    "Cyborg", "Beleigh",
                                     "Darvak",    "Aldurian", "\n"};
const char *const race_abbrevs[] = {"--", "Hu", "Cy", "Be", "Da", "Al", "\n"};
const char *const race_titles[] = {"the UNKNOWN", "the Human",    "the Cyborg", "the Beleigh",
                                   "the Darvak",  "the Aldurian", "\n"};
// A numbering of its own, unrelated to the player races: 1 is Undead here but Human in
// pc_race_types. Check which kind of character is at hand before choosing the table.
const char *const npc_race_types[] = {"Normal", "Undead", "\n"};

// The ability names at 8 to 12 run INT, WIS, STR, CON, DEX, which is not the order in apply_types
// (STR, DEX, INT, WIS, CON from 1), so the two sets of numbers cannot be converted by adding an
// offset.
const char *const sphere_bits[] = {
    "DEFMAGIC", "OFFMAGIC", "HEALING", "TRANSPORT", "UTILITY", "WARRIOR", "THIEF", "WILD_MAGIC",
    "INT",      "WIS",      "STR",     "CON",       "DEX",     "REMORT",  "QUEST", "\n"};

// The order is shared with prompt_dirs and rev_dir. The first four go round the compass, then come
// up and down, and the diagonals follow from 6, so a diagonal cannot be worked out from its
// neighbours by arithmetic.
const char *const dirs[] = {"north",     "east",      "south",     "west",      "up", "down",
                            "northeast", "southeast", "southwest", "northwest", "\n"};
const char *const prompt_dirs[] = {"N", "E", "S", "W", "U", "D", "Ne", "Se", "Sw", "Nw", "\n"};
// Gives the opposite direction by index: north (0) gives 2, south, and northeast (6) gives 8,
// southwest. Applying it twice returns the starting direction, and a changed entry must keep that
// true, since a way back is found by the same lookup.
const int rev_dir[NUM_OF_DIRS] = {2, 3, 0, 1, 5, 4, 8, 9, 6, 7};

// States 19-32 have names but no behaviour.
const char *const connected_types[] = {"Playing",
                                       "Get name",
                                       "Confirm name",
                                       "Get password",
                                       "Get new PW",
                                       "Confirm new PW",
                                       "Select sex",
                                       "Read MOTD",
                                       "Main Menu",
                                       "Get descript.",
                                       "Select race",
                                       "Linkless",
                                       "Changing PW 1",
                                       "Changing PW 2",
                                       "Changing PW 3",
                                       "Disconnecting",
                                       "Self-Delete 1",
                                       "Self-Delete 2",
                                       "Viewlog",
                                       "Show Regmsg",
                                       "Get e-mail",
                                       "Get firstname",
                                       "Get lastname",
                                       "Get country",
                                       "Get addr1",
                                       "Get addr2",
                                       "Get City",
                                       "Get state",
                                       "Get zip",
                                       "Get disclaim",
                                       "Get adult disclaim",
                                       "Verify info",
                                       "Get key",
                                       "\n"};

// Full names of the liquids, sharing their index with drinknames and color_liquid: 9 is "slime
// mold juice", "juice" and "light green". A new liquid needs an entry at the same place in each of
// the three.
const char *const drinks[] = {"water",
                              "beer",
                              "wine",
                              "ale",
                              "mixed-drink",
                              "whisky",
                              "liquor",
                              "firebreather",
                              "local speciality",
                              "slime mold juice",
                              "milk",
                              "tea",
                              "coffee",
                              "blood",
                              "salt water",
                              "clear water",
                              "lemonade",
                              "icecream",
                              "\n"};

// One-word forms without spaces, as "local speciality" becomes "local". Both 0 and 15 are "water",
// so the liquid number cannot be recovered from this name.
const char *const drinknames[] = {"water",  "beer",     "wine",         "ale",   "mixed-drink",
                                  "whisky", "liquor",   "firebreather", "local", "juice",
                                  "milk",   "tea",      "coffee",       "blood", "salt",
                                  "water",  "lemonade", "icecream",     "\n"};

// Colours also repeat, "clear" standing at 0, 2, 8 and 14, so a colour does not identify the
// liquid.
const char *const color_liquid[] = {"clear",         "brown",  "clear", "brown", "cloudy",
                                    "golden",        "red",    "green", "clear", "light green",
                                    "white",         "brown",  "black", "red",   "clear",
                                    "crystal clear", "yellow", "white", "\n"};

// Counted from 0 and without an end mark: a day number must be brought into 0 to 6 before it is
// used here.
const char *const weekdays[7] = {"the Day of the Moon",      "the Day of the Bull",
                                 "the Day of the Deception", "the Day of Thunder",
                                 "the Day of Freedom",       "the day of the Great Gods",
                                 "the Day of the Sun"};

// Also counted from 0, so the last of the 17 months has index 16 and a month number printed from 1
// must be lowered by one first.
const char *const month_name[17] = {"Month of Winter",
                                    "Month of the Winter Wolf",
                                    "Month of the Frost Giant",
                                    "Month of the Old Forces",
                                    "Month of the Grand Struggle",
                                    "Month of the Spring",
                                    "Month of Nature",
                                    "Month of Futility",
                                    "Month of the Dragon",
                                    "Month of the Sun",
                                    "Month of the Heat",
                                    "Month of the Battle",
                                    "Month of the Dark Shades",
                                    "Month of the Shadows",
                                    "Month of the Long Shadows",
                                    "Month of the Ancient Darkness",
                                    "Month of the Great Evil"};

const char *const ban_types[] = {"no", "new", "select", "all", "ERROR", "\n"};

// One row per level, starting with row 0: the male title, the female title and a number that never
// falls from row to row. It does not always rise either: rows 2 and 3 both hold 2500, and rows 30
// to 37 all hold 55000000. The number alone therefore cannot tell those levels apart.
const title_type titles[NUM_LEVELS] = {
    {"the Man", "the Woman", 0},
    {"Newbie", "Newbie", 1},
    {"Novice", "Novice", 2500},
    {"Cadet", "Cadet", 2500},
    {"Officer", "Officer", 5000},
    {"Apprentice", "Apprentice", 7500},
    {"Follower", "Follower", 15000},
    {"Initiate", "Initiate", 30000},
    {"Disciple", "Disciple", 45000},
    {"Apostle", "Apostle", 70000},
    {"Adept", "Adept", 140000},
    {"Squire", "Squire", 280000},
    {"Defender", "Defender", 550000},
    {"Protector", "Protector", 1000000},
    {"Warder", "Warder", 2000000},
    {"Guardian", "Guardian", 3000000},
    {"Cavalier", "Cavalier", 4000000},
    {"Hero", "Heroine", 5000000},
    {"Superhero", "Superheroine", 6500000},
    {"Champion", "Champion", 8000000},
    {"Veteran", "Veteran", 9500000},
    {"Ardent", "Ardent", 12000000},
    {"Savant", "Savant", 14000000},
    {"Liege", "Liege", 16000000},
    {"Knight", "Knight", 18000000},
    {"Duke", "Duchess", 20000000},
    {"Earl", "Baroness", 25000000},
    {"Lord", "Lady", 30000000},
    {"High Lord", "High Lady", 40000000},
    {"Master", "Master", 47000000},
    {"Wizard", "Wizard", 55000000},
    {"Immortal", "Immortal", 55000000},
    {"Avatar", "Avatar", 55000000},
    {"Demi-God", "Demi-Goddess", 55000000},
    {"God", "Goddess", 55000000},
    {"Co-Implementor", "Co-Implementress", 55000000},
    {"Implementor", "Implementress", 55000000},
    {"Big Kahuna", "Big Kahuna", 55000000},
};

// Rows 0 to 25 belong to plain strength scores, and rows 26 to 30 to a score of 18 with an added
// part. By strength, rows 26 to 30 come between 18 and 19, although they stand after 25: the third
// number goes 255 at row 18, 280 to 480 over rows 26 to 30, then 640 at row 19. Rows 31 to 34
// repeat row 30. Use strength_apply_index rather than the raw score to choose a row.
const str_app_type str_app[NUM_STR_APP] = {
    {-5, -4, 0, 0},    {-5, -4, 3, 1},  {-3, -2, 3, 2},   {-3, -1, 10, 3},   {-2, -1, 25, 4},
    {-2, -1, 55, 5},   {-1, 0, 80, 6},  {-1, 0, 90, 7},   {0, 0, 100, 8},    {0, 0, 100, 9},
    {0, 0, 115, 10},   {0, 0, 115, 11}, {0, 0, 140, 12},  {0, 0, 140, 13},   {0, 0, 170, 14},
    {0, 0, 170, 15},   {0, 1, 195, 16}, {1, 1, 220, 18},  {1, 2, 255, 20},   {3, 7, 640, 40},
    {3, 8, 700, 40},   {4, 9, 810, 40}, {4, 10, 970, 40}, {5, 11, 1130, 40}, {6, 12, 1440, 40},
    {7, 14, 1750, 40}, {1, 3, 280, 22}, {2, 3, 305, 24},  {2, 4, 330, 26},   {2, 5, 380, 28},
    {3, 6, 480, 30},   {3, 6, 480, 30}, {3, 6, 480, 30},  {3, 6, 480, 30},   {3, 6, 480, 30},
};

// Returns a row from 0 to 30 whatever the stored score, so the result can index str_app directly.
// Scores outside the table are clamped: -3 gives 0 and 40 gives 25.
int strength_apply_index(const char_data *ch) {
    int str = ch->tmpabilities.str;
    int add = ch->tmpabilities.str_add;
    // The added part counts only at exactly 18; a score of 17 or 19 ignores it. With 18 and
    // nothing added, the code falls through and returns the plain row 18.
    if (str == 18 && add > 0) {
        // The tests run upwards, so each needs only its upper bound: 50 gives row 26, 51 gives 27,
        // 90 gives 28, 91 gives 29, and 100 or more reaches the final return of 30.
        if (add <= 50) return 26;
        if (add <= 75) return 27;
        if (add <= 90) return 28;
        if (add <= 99) return 29;
        return 30;
    }
    if (str < 0) return 0;
    if (str > 25) return 25;
    return str;
}

// The limit on the number of objects, as can_carry_w is on their weight. Each half is rounded down
// separately: dexterity 15 and level 31 give 7 + 15 + 5 = 27, whereas halving the sum would give
// 28.
int can_carry_n(const char_data *ch) {
    return ch->tmpabilities.dex / 2 + GET_LEVEL(ch) / 2 + 5;
}

// Uses the current strength in tmpabilities, so the limit moves when that score changes, even if
// nothing is picked up. Strength 18 with 60 added reads row 27.
int can_carry_w(const char_data *ch) {
    return str_app[strength_apply_index(ch)].carry_w;
}

// Tests whether one more object would fit, without changing the counts. Both limits must hold, and
// landing exactly on either is allowed. The object must not yet be part of the character's totals,
// or it would be counted twice.
bool can_carry_obj(const char_data *ch, const obj_data *obj) {
    // The weight is widened to 64 bits before the addition, so a very large object gives a large
    // sum that fails the test instead of overflowing into a negative one that would pass.
    return int64_t(ch->specials.carry_weight) + obj->obj_flags.weight <= can_carry_w(ch) &&
           ch->specials.carry_items + 1 <= can_carry_n(ch);
}

// The spell table: one row per spell or skill, registered once at boot, found by
// number (spell_info), by name (spell_hash buckets) and by level (spell_level lists).
#pragma once

#include <cstdint>
#include <string>

#include "world/constants.h" // sphere masks of the rows
#include "world/structs.h"

// Cast wrapper: (level, caster, argument, invocation kind, victim, object).
typedef void (*cast_proc)(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,
                          obj_data *tar_obj);

// Invocation kinds handed to a cast wrapper.
constexpr int SPELL_TYPE_SPELL = 0;
// The kinds are consecutive numbers, not bits, so compare them with == and don't combine them. The
// wrapper receives one in its `type` parameter, which lets a single routine serve a cast, a potion
// or a staff.
constexpr int SPELL_TYPE_POTION = 1;
constexpr int SPELL_TYPE_WAND = 2;
constexpr int SPELL_TYPE_STAFF = 3;
constexpr int SPELL_TYPE_SCROLL = 4;

// Target flags of a row, in the order the cast command tries them.
constexpr sh_int TARGET_NONE = 1;
// These flags are powers of two and are combined with | in a row's `targets`, then tested with &.
// A row holding TARGET_CHAR_HERE and TARGET_FOE_IN_FIGHT stores 2 + 16 = 18, so comparing
// `targets` with == against one flag would miss it.
constexpr sh_int TARGET_CHAR_HERE = 2;
constexpr sh_int TARGET_CHAR_ANYWHERE = 4;
constexpr sh_int TARGET_SELF_IN_FIGHT = 8;
constexpr sh_int TARGET_FOE_IN_FIGHT = 16;
constexpr sh_int TARGET_SELF_ONLY = 32;
constexpr sh_int TARGET_NOT_SELF = 64;
// The four object flags fill the bits from 128 to 1024, above the character flags. Together they
// make 1920, so that mask tells whether a row can take an object at all.
constexpr sh_int TARGET_OBJ_CARRIED = 128;
constexpr sh_int TARGET_OBJ_HERE = 256;
constexpr sh_int TARGET_OBJ_ANYWHERE = 512;
// The eleven flags together add up to 2047, and the next free bit is 2048. A new flag has to be a
// fresh power of two that still fits the sh_int of `targets`.
constexpr sh_int TARGET_OBJ_WORN = 1024;

// This bounds both the array and the hash, so an index into `spell_hash` has to lie in 0 to 255.
// Names that share their first four characters land in the same bucket whatever this size is, so
// raising it doesn't separate them.
constexpr int SPELL_HASH_SIZE = 256;
// Level 40 would index one past the end of `spell_level`, so a row's minimum level has to stay in
// 0 to 39 unless this is raised too.
constexpr int SPELL_LEVELS = 40;   // level lists 0-39
// The std::string in `spell_info_type` does not enforce this limit by itself. A longer name would
// compile and be stored, so the length matters wherever a name meets a fixed buffer of this size.
constexpr int MAX_SPELL_NAME = 40; // 39 characters and the closing zero
// This counts table rows and is not a limit on spell numbers, which have gaps and run up to 235.
// It has to change with the table: too many initializers fail to compile, while too few leave
// zeroed rows at the end, with number 0 and null name and function.
constexpr int NUM_MAIN_SPELL_ROWS = 191;

// One node is reached three ways: from its slot in `spell_info`, along its hash bucket and along
// its level list. The two links live inside the node, so it can sit in just one bucket and one
// level list at a time. Its address must stay stable while it is linked, and changing `name` or
// `min_level` afterwards leaves it on the old list unless it is relinked. Copying a node copies
// its links as well.
struct spell_info_type {
    // Test this before calling through it, because calling a null function pointer is undefined
    // behaviour. It also tells a skill's row from a spell's, which the number alone cannot do.
    cast_proc spell_pointer = nullptr; // null for a skill
    sbyte minimum_position = 0;
    // `SpellO` takes the mana as an int, while this field is a ubyte, so a row's value has to fit
    // the narrower type or it will not survive the conversion.
    ubyte min_usesmana = 0;
    sbyte beats = 0;
    sbyte min_level = 0;
    int32_t sphere = 0;
    // Zero means no flag is set, which is different from TARGET_NONE, whose value is 1.
    sh_int targets = 0;
    std::string name; // at most MAX_SPELL_NAME - 1 characters
    int32_t number = 0;
    // Null ends the chain. Because a bucket can mix different names, a search has to compare the
    // names themselves while following this link.
    spell_info_type *pnext = nullptr;  // next in the same hash bucket
    spell_info_type *plevel = nullptr; // next with the same min_level
};

// One registration, in the argument order of SpellO. A build's table is an array
// of these, so a build can register a different set of rows.
struct spell_row {
    // The order of the fields matters, since a table row is filled by position. The first seven
    // are plain integers, so two swapped values, such as level and mana, compile without
    // complaint. The order also differs from that of `spell_info_type`, where mana comes before
    // beats and level.
    int nr;
    int beat;
    int pos;
    int32_t spelsph;
    int lev;
    int mana;
    int tar;
    cast_proc func;
    const char *name;
};

// Columns a build lays over one row of the table; -1 keeps the main build's value.
struct spell_row_patch {
    // This is the key that picks the row and is not itself a replaceable column. A patch has no
    // fields for mana, beats, position, sphere, name or wrapper, so a build that needs to change
    // those needs a row of its own.
    int number;
    int min_level;
    // Zero is a real value here and clears the flags; -1 is what keeps them. For example, {26, -1,
    // 18} leaves the level of SPELL_FIREBALL alone and gives it targets 2 + 16. No real flag mask
    // collides with -1, which has its sign bit set.
    int targets;
};

// A build's wear-off text in place of the main build's of the same number.
struct wear_off_patch {
    int number;
    // The struct holds a bare pointer and frees nothing, so the text has to outlive the patch, as
    // a string literal does.
    const char *text;
};

// Slots start out null, as globals do, and numbers without a registered row stay that way, so
// check a slot before following it. The highest number declared below is 235, so MAX_SKILLS has to
// be at least 236.
extern spell_info_type *spell_info[MAX_SKILLS];
extern spell_info_type *spell_hash[SPELL_HASH_SIZE];
extern spell_info_type *spell_level[SPELL_LEVELS];

extern const spell_row main_spell_rows[NUM_MAIN_SPELL_ROWS];

// Bucket of a name or typed text: its first four characters only.
int SpellNameHash(const char *name);
void InitSpellHash();
void SpellO(int nr, int beat, int pos, int32_t spelsph, int lev, int mana, int tar, cast_proc func,
            const char *name);
// The array arrives as a bare pointer, so its length is known only from `count`, which must not
// exceed the real number of rows. For the main table that is NUM_MAIN_SPELL_ROWS.
void register_spell_rows(const spell_row *rows, int count);
void assign_spell_pointers();
spell_info_type *FindSpellByNumber(int number);

// Spell and skill numbers: index into spell_info and into a character's skills.
// SKILL_ numbers have rows without a wrapper; those marked "no row" have none at all.
// clang-format off
constexpr int SPELL_ARMOR                     = 1;
// Renumbering an entry also changes which slot of a character's skills it reads, so a new spell
// should take an unused number instead of shifting others. Free numbers inside the range include
// 6, 9 and 11 to 13.
constexpr int SPELL_TELEPORT                  = 2;
constexpr int SPELL_BLESS                     = 3;
constexpr int SPELL_BLINDNESS                 = 4;
constexpr int SPELL_BURNING_HANDS             = 5;
constexpr int SPELL_CHARM_PERSON              = 7;
constexpr int SPELL_CHILL_TOUCH               = 8;
constexpr int SPELL_COLOR_SPRAY               = 10;
constexpr int SPELL_CURE_BLIND                = 14;
constexpr int SPELL_CURE_CRITIC               = 15;
constexpr int SPELL_CURE_LIGHT                = 16;
constexpr int SPELL_CURSE                     = 17;
constexpr int SPELL_DETECT_EVIL               = 18;
constexpr int SPELL_DETECT_INVISIBILITY       = 19;
constexpr int SPELL_DETECT_MAGIC              = 20;
constexpr int SPELL_DETECT_POISON             = 21;
constexpr int SPELL_DISPEL_EVIL               = 22;
constexpr int SPELL_EARTHQUAKE                = 23;
constexpr int SPELL_ENCHANT_WEAPON            = 24;
constexpr int SPELL_ENERGY_DRAIN              = 25;
constexpr int SPELL_FIREBALL                  = 26;
constexpr int SPELL_HARM                      = 27;
constexpr int SPELL_HEAL                      = 28;
constexpr int SPELL_INVISIBILITY              = 29;
constexpr int SPELL_LIGHTNING_BOLT            = 30;
constexpr int SPELL_LOCATE_OBJECT             = 31;
constexpr int SPELL_MAGIC_MISSILE             = 32;
constexpr int SPELL_POISON                    = 33;
constexpr int SPELL_PROTECTION_FROM_EVIL      = 34;
constexpr int SPELL_REMOVE_CURSE              = 35;
constexpr int SPELL_SANCTUARY                 = 36;
constexpr int SPELL_SHOCKING_GRASP            = 37;
constexpr int SPELL_SLEEP                     = 38;
constexpr int SPELL_STRENGTH                  = 39;
constexpr int SPELL_SUMMON                    = 40;
constexpr int SPELL_VENTRILOQUATE             = 41;
constexpr int SPELL_WORD_OF_RECALL            = 42; // no row
constexpr int SPELL_REMOVE_POISON             = 43;
constexpr int SPELL_SENSE_LIFE                = 44;
// Skills share one numbering with spells: 45 to 52 are skills and 53 is a spell again. A range
// test on the number therefore can't separate the two kinds.
constexpr int SKILL_SNEAK                     = 45;
constexpr int SKILL_HIDE                      = 46;
constexpr int SKILL_STEAL                     = 47;
constexpr int SKILL_BACKSTAB                  = 48;
constexpr int SKILL_PICK                      = 49;
constexpr int SKILL_KICK                      = 50;
constexpr int SKILL_BASH                      = 51;
constexpr int SKILL_RESCUE                    = 52;
constexpr int SPELL_IDENTIFY                  = 53;
constexpr int SPELL_INFRAVISION               = 54;
constexpr int SPELL_FEAR                      = 55;
constexpr int SPELL_FIRE_BREATH               = 56; // no row
constexpr int SPELL_GAS_BREATH                = 57; // no row
constexpr int SPELL_FROST_BREATH              = 58; // no row
constexpr int SPELL_ACID_BREATH               = 59; // no row
constexpr int SPELL_LIGHTNING_BREATH          = 60; // no row
constexpr int SPELL_AID                       = 61;
constexpr int SPELL_INSPIRE                   = 62;
constexpr int SPELL_SUCCOR                    = 63;
constexpr int SPELL_DISPEL_SANCTUARY          = 64;
constexpr int SPELL_HASTE                     = 65;
constexpr int SPELL_SLOW                      = 66;
constexpr int SPELL_POWERWORD_KILL            = 67;
constexpr int SPELL_POWERWORD_STUN            = 68;
constexpr int SPELL_POWERWORD_BLIND           = 69;
constexpr int SPELL_HOLY_WORD                 = 71;
constexpr int SPELL_UNHOLY_WORD               = 72;
constexpr int SPELL_METEOR_SWARM              = 73;
constexpr int SPELL_INCENDIARY_CLOUD          = 74;
constexpr int SPELL_GROUP_INVISIBILITY        = 75;
constexpr int SPELL_DISPEL_MAGIC              = 79;
constexpr int SPELL_FLY                       = 80;
constexpr int SPELL_CALM                      = 82;
constexpr int SPELL_ANIMATE_DEAD              = 87;
constexpr int SPELL_FIRESHIELD                = 88;
constexpr int SKILL_MEDITATE                  = 94;
constexpr int SPELL_SHIELD                    = 95;
constexpr int SPELL_WEAKNESS                  = 96;
constexpr int SPELL_WATER_BREATHE             = 97;
constexpr int SPELL_PARALYZE                  = 98;
constexpr int SPELL_FAERIE_FIRE               = 99;
constexpr int SPELL_MANA                      = 111;
constexpr int SPELL_SECOND_WIND               = 112;
constexpr int SPELL_REMOVE_PARALYSIS          = 113;
constexpr int SPELL_GROUP_FLY                 = 114;
constexpr int SPELL_KNOW_ALIGNMENT            = 115;
constexpr int SPELL_FAERIE_FOG                = 116;
constexpr int SPELL_CHAIN_LIGHTNING           = 117;
constexpr int SPELL_COMMUNE                   = 118;
constexpr int SKILL_CIRCLE                    = 119;
constexpr int SKILL_POUND                     = 120;
constexpr int SKILL_PUMMEL                    = 121;
constexpr int SKILL_GRAPPLE                   = 122;
constexpr int SKILL_HURL                      = 123;
constexpr int SKILL_STUN_TOUCH                = 124;
constexpr int SKILL_EAGLE_CLAW                = 125;
constexpr int SKILL_IRON_FIST                 = 126;
constexpr int SKILL_BLOCK                     = 127;
// From 128 on, the numbers no longer fit a signed byte; 235 would turn into -21. Keep them in an
// int, as the functions here do, and not in an sbyte like the one used for levels.
constexpr int SKILL_BERSERK                   = 128;
constexpr int SKILL_PAINTOUCH                 = 129;
constexpr int SKILL_QUICKDRAW                 = 130;
constexpr int SKILL_PROTECT                   = 131;
constexpr int SPELL_SCRY                      = 132;
constexpr int SPELL_FARSEE                    = 133;
constexpr int SPELL_CANNIBALIZE               = 134;
constexpr int SKILL_READ_MAGIC                = 135;
constexpr int SKILL_WANDS                     = 136;
constexpr int SPELL_MIRROR_IMAGE              = 137;
constexpr int SPELL_RESTORATION               = 138;
constexpr int SPELL_SUPER_SANCTUARY           = 139;
constexpr int SPELL_ENHANCE_DAMAGE            = 140;
constexpr int SPELL_MUTE                      = 141;
constexpr int SPELL_SPELL_IMMUNITY            = 142;
constexpr int SKILL_FOCUS                     = 143;
constexpr int SKILL_CONJURE                   = 144;
// The SPELL_WILD_ numbers are scattered from 147 to 228 with other entries between them, so code
// that treats them as a group has to name them one by one.
constexpr int SPELL_WILD_SHIELD               = 147;
constexpr int SPELL_WILD_HEAL                 = 148;
constexpr int SPELL_WILD_INSPIRE              = 149;
constexpr int SKILL_AUTOASSIST                = 150;
constexpr int SPELL_WILD_AURA                 = 151;
constexpr int SKILL_TRACK                     = 152;
constexpr int SPELL_MYSTIC_MOTES              = 153;
constexpr int SKILL_DIVEBOMB                  = 154;
constexpr int SPELL_WILD_FIRE                 = 155;
constexpr int SKILL_SEARCH                    = 156;
constexpr int SPELL_WILD_CURSE                = 157;
constexpr int SPELL_WILD_LIGHTNING            = 158;
constexpr int SPELL_WILD_ICE                  = 159;
constexpr int SPELL_CURE_MINOR                = 161;
constexpr int SPELL_REMOVE_FAERIE_FIRE        = 162;
constexpr int SPELL_REMOVE_WEAKNESS           = 163;
constexpr int SPELL_CURE_MAJOR                = 164;
constexpr int SPELL_MINOR_HEAL                = 165;
constexpr int SPELL_MAJOR_HEAL                = 166;
constexpr int SPELL_CURE_SERIOUS              = 167;
constexpr int SPELL_INSECT_SWARM              = 169;
constexpr int SPELL_WIND_FIST                 = 170;
constexpr int SPELL_DISINTEGRATE              = 171;
constexpr int SPELL_STONE_SPEAR               = 172;
constexpr int SPELL_FLAME_STRIKE              = 173;
constexpr int SPELL_ICE_CONE                  = 174;
constexpr int SPELL_RAZOR_WIND                = 175;
constexpr int SPELL_ACID_SPRAY                = 176;
constexpr int SPELL_HAILSTORM                 = 178;
constexpr int SPELL_STONE_RAIN                = 179;
constexpr int SPELL_TORNADO                   = 180;
constexpr int SPELL_SWAMP_GAS                 = 181;
constexpr int SPELL_HEAT_BLAST                = 182;
constexpr int SPELL_ICE_LANCE                 = 183;
constexpr int SPELL_POISON_GAS                = 184;
constexpr int SPELL_CYCLONE                   = 185;
constexpr int SPELL_ACID_ARROWS               = 186;
constexpr int SPELL_FROSTBITE                 = 187;
constexpr int SPELL_BRAMBLES                  = 188;
constexpr int SPELL_DUST_CLOUD                = 189;
constexpr int SPELL_ZOT                       = 190;
constexpr int SPELL_ACID_BLAST                = 191;
constexpr int SPELL_DEHYDRATION               = 192;
constexpr int SPELL_PETRIFICATION             = 193;
constexpr int SPELL_TEMPEST                   = 194;
constexpr int SPELL_NERVE_GAS                 = 195;
constexpr int SPELL_WILD_POLYMORPH            = 196;
constexpr int SPELL_PROTECTION_FROM_GOOD      = 197;
constexpr int SPELL_SPIRITUALIZE              = 198;
constexpr int SPELL_GROUP_SANCTUARY           = 199;
constexpr int SPELL_GROUP_HASTE               = 201;
// The run from 202 to 206 leaves out SPELL_FIRESHIELD, which is 88, so a range check over these
// five would miss it.
constexpr int SPELL_ICESHIELD                 = 202;
constexpr int SPELL_STONESHIELD               = 203;
constexpr int SPELL_WINDSHIELD                = 204;
constexpr int SPELL_ENERGYSHIELD              = 205;
constexpr int SPELL_ACIDSHIELD                = 206;
// The good and evil versions of a spell have no fixed distance: detection is 207 against 18,
// dispelling 208 against 22. One can't be computed from the other.
constexpr int SPELL_DETECT_GOOD               = 207;
constexpr int SPELL_DISPEL_GOOD               = 208;
constexpr int SPELL_CONFUSION                 = 209;
constexpr int SPELL_COUNTERSPELL              = 210;
constexpr int SKILL_PARRY                     = 211;
constexpr int SKILL_DODGE                     = 212;
constexpr int SPELL_MONSUMI                   = 213;
constexpr int SKILL_CHANNEL                   = 214;
constexpr int SPELL_RITUAL_OF_TIME_DISTORTION = 215;
constexpr int SPELL_WILD_RITUAL_OF_POWER      = 216;
// This and the next ritual are skills, although the rituals around them are spells, so by the rule
// above their rows carry no wrapper to call.
constexpr int SKILL_RITUAL_OF_CLEANSING       = 217;
constexpr int SKILL_RITUAL_OF_THE_BITTER_ROSE = 218;
constexpr int SPELL_RITUAL_OF_VISION          = 219;
constexpr int SPELL_RITUAL_OF_SLAYING         = 220;
constexpr int SPELL_RITUAL_OF_DEFENSE         = 221;
constexpr int SPELL_RITUAL_OF_RESTORATION     = 222;
constexpr int SPELL_RESIST_COLD               = 223;
constexpr int SPELL_RESIST_PRESSURE           = 224;
constexpr int SPELL_ANTACID                   = 225;
constexpr int SPELL_RESIST_HEAT               = 226;
constexpr int SPELL_WILD_REMORT               = 228;
constexpr int SPELL_HAVEN                     = 229;
constexpr int SPELL_QUICKFOOT                 = 230;
constexpr int SPELL_REJUVENATION              = 231;
constexpr int SPELL_RELIEF                    = 232;
constexpr int SPELL_ENHANCE_OFFENSE           = 234;
constexpr int SPELL_ENHANCE_REGEN             = 235;
// clang-format on

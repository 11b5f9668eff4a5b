// The shared vocabulary of the records: flag bits, type numbers and the name
// tables that show them. Name tables end with an entry "\n" (sprintbit/sprinttype).
#pragma once

#include <cstdint>

#include "core/utils.h"
#include "world/structs.h"

// ---------------------------------------------------------------------------
// Mobile flags (specials2.act of a mobile)
constexpr int32_t MOB_SPEC = BIT(0);
constexpr int32_t MOB_SENTINEL = BIT(1);
constexpr int32_t MOB_SCAVENGER = BIT(2);
// Mobiles and players keep their flags in the same field, specials2.act, so a bit means nothing
// until the kind of character is known: bit 3 is this flag on a mobile and PLR_DONTSET on a
// player.
constexpr int32_t MOB_ISNPC = BIT(3);
constexpr int32_t MOB_NICE_THIEF = BIT(4);
constexpr int32_t MOB_AGGR = BIT(5);
// A second name for bit 5, not a second flag: setting or clearing either name changes both, and a
// switch may not list the two as separate cases.
constexpr int32_t MOB_AGGRESSIVE = MOB_AGGR;
constexpr int32_t MOB_STAY_ZONE = BIT(6);
constexpr int32_t MOB_WIMPY = BIT(7);
constexpr int32_t MOB_AGGRESSIVE_EVIL = BIT(8);
constexpr int32_t MOB_AGGRESSIVE_GOOD = BIT(9);
constexpr int32_t MOB_AGGRESSIVE_NEUTRAL = BIT(10);
constexpr int32_t MOB_MEMORY = BIT(11);
constexpr int32_t MOB_HELPER = BIT(12);
constexpr int32_t MOB_DHIT = BIT(13);
constexpr int32_t MOB_THIT = BIT(14);
constexpr int32_t MOB_REGEN1 = BIT(15);
constexpr int32_t MOB_REGEN2 = BIT(16);
constexpr int32_t MOB_RESANCT = BIT(17);
constexpr int32_t MOB_NOCHARM = BIT(18);
constexpr int32_t MOB_NOMAGIC = BIT(19);
constexpr int32_t MOB_PET = BIT(20);
constexpr int32_t MOB_NOPURGE = BIT(21);
constexpr int32_t MOB_NOSMARTMOB = BIT(22);
constexpr int32_t MOB_NOCALM = BIT(23);
constexpr int32_t MOB_NODISPEL = BIT(24);
constexpr int32_t MOB_NOLOCATE = BIT(25);
constexpr int32_t MOB_NOTRACK = BIT(26);
constexpr int32_t MOB_CIMP_LOAD = BIT(27);
constexpr int32_t MOB_NOOVERRIDE = BIT(28);

// ---------------------------------------------------------------------------
// Player flags (specials2.act of a player)
constexpr int32_t PLR_KILLER = BIT(0);
constexpr int32_t PLR_THIEF = BIT(1);
constexpr int32_t PLR_FROZEN = BIT(2);
constexpr int32_t PLR_DONTSET = BIT(3);
constexpr int32_t PLR_WRITING = BIT(4);
constexpr int32_t PLR_MAILING = BIT(5);
constexpr int32_t PLR_CRASH = BIT(6);
constexpr int32_t PLR_SITEOK = BIT(7);
constexpr int32_t PLR_NOSHOUT = BIT(8);
constexpr int32_t PLR_NOTITLE = BIT(9);
constexpr int32_t PLR_DELETED = BIT(10);
constexpr int32_t PLR_LOADRM = BIT(11);
// Same bit as PLR_LOADRM, so either name may be used to test it, but clearing one clears the
// other.
constexpr int32_t PLR_LOADROOM = PLR_LOADRM;
// The numbering jumps here. Bits 12, 13, 15, 16 and 23 have no constant in this list. The numbers
// are positions in a word, so closing the gaps would change what every later bit means in a word
// that is already set.
constexpr int32_t PLR_INVST = BIT(14);
constexpr int32_t PLR_INVSTART = PLR_INVST;
constexpr int32_t PLR_NOEMOTE = BIT(17);
constexpr int32_t PLR_NOSOCIAL = BIT(18);
constexpr int32_t PLR_PERMDEAD = BIT(19);
constexpr int32_t PLR_CLANLEADER = BIT(20);
constexpr int32_t PLR_AFK = BIT(21);
constexpr int32_t PLR_ASSASIN = BIT(22);
constexpr int32_t PLR_REGISTERED = BIT(24);
constexpr int32_t PLR_INPUT_REGINFO = BIT(25);
constexpr int32_t PLR_BAD_REG = BIT(26);
constexpr int32_t PLR_LOG = BIT(27); // every command line of the player is logged
constexpr int32_t PLR_TESTER = BIT(28);
constexpr int32_t PLR_MORTALIZED = BIT(29);
// Bit 30 is 1073741824, the highest single bit that keeps an int32_t positive. A further player
// flag has to take one of the gaps lower down or go into another word.
constexpr int32_t PLR_NODELETE = BIT(30);

// ---------------------------------------------------------------------------
// Preference word 1 (specials2.pref)
constexpr int32_t PRF_BRIEF = BIT(0);        // BRF
constexpr int32_t PRF_COMPACT = BIT(1);      // CPT
constexpr int32_t PRF_DEAF = BIT(2);         // DEAF: no shouts
constexpr int32_t PRF_NOTELL = BIT(3);       // !TLL
constexpr int32_t PRF_DISPHP = BIT(4);       // D_H
constexpr int32_t PRF_DISPMANA = BIT(5);     // D_MA
constexpr int32_t PRF_DISPMOVE = BIT(6);     // D_MO
constexpr int32_t PRF_DISPAUTO = BIT(7);     // D_AU
constexpr int32_t PRF_NOHASSLE = BIT(8);     // !HS
constexpr int32_t PRF_QUEST = BIT(9);        // QST
constexpr int32_t PRF_SUMMONABLE = BIT(10);  // SUM
constexpr int32_t PRF_NOREPEAT = BIT(11);    // !REP
constexpr int32_t PRF_NOCLANSAY = BIT(12);   // !CSY
constexpr int32_t PRF_COLOR_1 = BIT(13);     // C1
constexpr int32_t PRF_COLOR_2 = BIT(14);     // C2
constexpr int32_t PRF_NOWIZ = BIT(15);       // !WIZ
constexpr int32_t PRF_LOG1 = BIT(16);        // L1
constexpr int32_t PRF_LOG2 = BIT(17);        // L2
// Set means off, so a preference word of zero leaves this channel open. Bits such as PRF_AUTOLOOT
// work the other way round and need setting to take effect.
constexpr int32_t PRF_NOAUCT = BIT(18);      // !AUC: trade channel off
constexpr int32_t PRF_NOGOSS = BIT(19);      // !GOS
constexpr int32_t PRF_NOGRATZ = BIT(20);     // !GTZ
constexpr int32_t PRF_ROOMFLAGS = BIT(21);   // RMF
constexpr int32_t PRF_AUTOLOOT = BIT(22);    // AL
constexpr int32_t PRF_NOLDFLEE = BIT(23);    // AS: no fleeing when link-dead
constexpr int32_t PRF_LA = BIT(24);          // LA
constexpr int32_t PRF_DISPDIR = BIT(25);     // D_DIR
constexpr int32_t PRF_NONEWBIE = BIT(26);    // !NEW
constexpr int32_t PRF_NOASAY = BIT(27);      // !ASY
constexpr int32_t PRF_NOBATTLE = BIT(28);    // !BTL
constexpr int32_t PRF_BRIEFBATTLE = BIT(29); // BTLB
// With this one, bits 0 to 30 of the first word are all taken, so new preferences belong in the
// second word, specials2.pref2.
constexpr int32_t PRF_AUTOCOND = BIT(30);    // ACON

// Preference word 2 (specials2.pref2)
constexpr int32_t PRF2_HOLYLIGHT = BIT(0); // HLIT
// The values repeat those of word 1: this is BIT(1), and so is PRF_COMPACT. Both are plain
// int32_t, so the compiler accepts a PRF2 mask tested against pref, and the answer is then about
// the wrong preference.
constexpr int32_t PRF2_NOWHO = BIT(1);     // !WHO
constexpr int32_t PRF2_INFO = BIT(2);
constexpr int32_t PRF2_AUTOPAGE = BIT(3);
constexpr int32_t PRF2_TICKCOUNT = BIT(4);
constexpr int32_t PRF2_CLANINFO = BIT(5);
constexpr int32_t PRF2_SPELLBAR = BIT(6);

// ---------------------------------------------------------------------------
// Affect bits: word index in the top bits, mask below (see AFFBIT).
// Word 0
constexpr int32_t AFF_BLIND = AFFBIT(0, 0);
// These constants carry a word index as well as a mask, so they are not plain masks to be tested
// directly against a stored word. Do not OR constants from different words either: the indexes 1
// and 2 would merge into 3 and point at a word neither flag belongs to.
constexpr int32_t AFF_INVISIBLE = AFFBIT(0, 1);
constexpr int32_t AFF_DETECT_EVIL = AFFBIT(0, 2);
constexpr int32_t AFF_DETECT_INVISIBLE = AFFBIT(0, 3);
constexpr int32_t AFF_ANTACID = AFFBIT(0, 4);
constexpr int32_t AFF_SENSE_LIFE = AFFBIT(0, 5);
constexpr int32_t AFF_FLY = AFFBIT(0, 6);
constexpr int32_t AFF_SANCTUARY = AFFBIT(0, 7);
constexpr int32_t AFF_DETECT_GOOD = AFFBIT(0, 8);
constexpr int32_t AFF_RESIST_HEAT = AFFBIT(0, 9);
constexpr int32_t AFF_FIRESHIELD = AFFBIT(0, 10);
constexpr int32_t AFF_POISON = AFFBIT(0, 11);
constexpr int32_t AFF_RESIST_COLD = AFFBIT(0, 12);
constexpr int32_t AFF_PARALYSIS = AFFBIT(0, 13);
constexpr int32_t AFF_WATERBR = AFFBIT(0, 14);
constexpr int32_t AFF_RESIST_PRESSURE = AFFBIT(0, 15);
constexpr int32_t AFF_SLEEP = AFFBIT(0, 16);
constexpr int32_t AFF_ICESHIELD = AFFBIT(0, 17);
constexpr int32_t AFF_SNEAK = AFFBIT(0, 18);
constexpr int32_t AFF_HIDE = AFFBIT(0, 19);
constexpr int32_t AFF_STONESHIELD = AFFBIT(0, 20);
constexpr int32_t AFF_WINDSHIELD = AFFBIT(0, 21);
constexpr int32_t AFF_ENERGYSHIELD = AFFBIT(0, 22);
constexpr int32_t AFF_ACIDSHIELD = AFFBIT(0, 23);
constexpr int32_t AFF_INFRARED = AFFBIT(0, 24);
// Bit 25 is the highest one named in word 0. A word has 27 display names, for bits 0 to 26, so
// only one more flag fits here before the next would take the name of word 1's first bit.
constexpr int32_t AFF_HASTE = AFFBIT(0, 25);
// Word 1
constexpr int32_t AFF_MEDITATE = AFFBIT(1, 0);
// Bit 1 again, as in AFF_INVISIBLE; only the word index tells the two apart. Code has to pick the
// word first and apply the mask second, or a grouped character would read as an invisible one.
constexpr int32_t AFF_GROUP = AFFBIT(1, 1);
constexpr int32_t AFF_CHARM = AFFBIT(1, 2);
constexpr int32_t AFF_FOLLOW = AFFBIT(1, 3);
constexpr int32_t AFF_GRAPPLE = AFFBIT(1, 4);
constexpr int32_t AFF_BLOCK = AFFBIT(1, 5);
constexpr int32_t AFF_BERSERK = AFFBIT(1, 6);
constexpr int32_t AFF_NOHIT = AFFBIT(1, 7);
constexpr int32_t AFF_MIRROR = AFFBIT(1, 8);
constexpr int32_t AFF_SUPER_SANC = AFFBIT(1, 9);
constexpr int32_t AFF_ENHANCEDMG = AFFBIT(1, 10);
constexpr int32_t AFF_SILENCE = AFFBIT(1, 11);
constexpr int32_t AFF_SPELL_IMM = AFFBIT(1, 12);
constexpr int32_t AFF_FOCUS = AFFBIT(1, 13);
constexpr int32_t AFF_SLOW = AFFBIT(1, 14);
constexpr int32_t AFF_ASSIST = AFFBIT(1, 15);
constexpr int32_t AFF_WILDAURA = AFFBIT(1, 16);
constexpr int32_t AFF_NO_TELEPORT = AFFBIT(1, 17);
constexpr int32_t AFF_POLYMORPH = AFFBIT(1, 18);
constexpr int32_t AFF_COUNTERSPELL = AFFBIT(1, 19);
constexpr int32_t AFF_CHANNELER = AFFBIT(1, 20);
constexpr int32_t AFF_CHANNELEE = AFFBIT(1, 21);
constexpr int32_t AFF_METAHIT = AFFBIT(1, 22);
constexpr int32_t AFF_RITUALSHIELD = AFFBIT(1, 23);
constexpr int32_t AFF_HAVEN = AFFBIT(1, 24);
constexpr int32_t AFF_REJUVENATION = AFFBIT(1, 25);
// Word 2
constexpr int32_t AFF_RELIEF = AFFBIT(2, 0);
constexpr int32_t AFF_ENH_OFF = AFFBIT(2, 1);
constexpr int32_t AFF_ENH_REGEN = AFFBIT(2, 2);

// Words 0 to 2 have named bits above; word 3 has none. Loops over the affect words still have to
// run to 4, and the index part of an affect constant has to hold 0 to 3.
constexpr int NUM_AFF_WORDS = 4;
// For example AFF_ENH_REGEN is bit 2 of word 2, so its name is entry 27*2+2 = 56. Word 0 stops at
// bit 25 and word 1 starts at entry 27, so entry 26 needs a filler; leaving it out would shift
// every later name by one.
constexpr int AFF_NAMES_PER_WORD = 27; // stat display names bit b of word w by entry 27*w+b

// ---------------------------------------------------------------------------
// Room flags (room_flags)
constexpr int32_t ROOM_DARK = BIT(0);
constexpr int32_t ROOM_DEATH = BIT(1);
constexpr int32_t ROOM_NO_MOB = BIT(2);
constexpr int32_t ROOM_INDOORS = BIT(3);
constexpr int32_t ROOM_IMPROOM = BIT(4);
constexpr int32_t ROOM_LIMITPC = BIT(5);
constexpr int32_t ROOM_REGEN = BIT(6);
constexpr int32_t ROOM_NO_MAGIC = BIT(7);
constexpr int32_t ROOM_TUNNEL = BIT(8);
constexpr int32_t ROOM_PRIVATE = BIT(9);
constexpr int32_t ROOM_GODROOM = BIT(10);
constexpr int32_t ROOM_QUEST = BIT(11);
constexpr int32_t ROOM_CRIMEOK = BIT(12);
constexpr int32_t ROOM_PEACEFUL = BIT(13);
constexpr int32_t ROOM_NOSTEAL = BIT(14);
constexpr int32_t ROOM_NOSUMMON = BIT(15);
constexpr int32_t ROOM_SOUNDPROOF = BIT(16);
constexpr int32_t ROOM_ASSASIN_SAFE = BIT(17);
// This working mark sits in the same word as the lasting room flags, so a search must set and
// clear this bit alone. Assigning the whole word would wipe flags such as ROOM_DEATH.
constexpr int32_t ROOM_BFS_MARK = BIT(18); // path search only
constexpr int32_t ROOM_NO_TRACK = BIT(19);
constexpr int32_t ROOM_NOSUCCOR = BIT(20);
constexpr int32_t ROOM_NORECALL = BIT(21);

// Exit flags (exit_info)
constexpr int32_t EX_ISDOOR = BIT(0);
constexpr int32_t EX_CLOSED = BIT(1);
// Door, closed and locked are independent bits, so a door that is shut and locked carries all
// three: 1+2+4 = 7. Opening it means clearing bits, not storing a new number.
constexpr int32_t EX_LOCKED = BIT(2);
constexpr int32_t EX_SECRET = BIT(3);
constexpr int32_t EX_ACTION = BIT(4);
constexpr int32_t EX_PICKPROOF = BIT(5);

// Sector types (sector_type), by the meaning movement and the hazard job give them
constexpr int SECT_INSIDE = 0;
// Sector types are plain numbers, one to a room, and serve as an index. Unlike the room flags they
// cannot be combined: 1|2 gives 3, which is SECT_FOREST.
constexpr int SECT_CITY = 1;
constexpr int SECT_FIELD = 2;
constexpr int SECT_FOREST = 3;
constexpr int SECT_HILLS = 4;
constexpr int SECT_MOUNTAIN = 5;
constexpr int SECT_WATER_SWIM = 6;
constexpr int SECT_WATER_NOSWIM = 7;
constexpr int SECT_FLY = 8;
constexpr int SECT_UNDERWATER = 9;
constexpr int SECT_FIRE = 10;
constexpr int SECT_COLD = 11;
constexpr int SECT_VACUUM = 12;
constexpr int SECT_ACID = 13;
// Types 14 to 16 are still valid numbers below NUM_SECTORS, so every table indexed by sector needs
// an entry for them.
constexpr int SECT_NOEFFECT_14 = 14;
constexpr int SECT_NOEFFECT_15 = 15;
constexpr int SECT_NOEFFECT_16 = 16;
// Sizes movement_loss. When a sector is added, raise this and add the cost together: an entry left
// out of the initialiser becomes 0 without any compiler complaint.
constexpr int NUM_SECTORS = 17;

// Teleporter flags (tele_mask)
constexpr int32_t TELE_LOOK = BIT(0);
constexpr int32_t TELE_COUNT = BIT(1);
constexpr int32_t TELE_RANDOM = BIT(2);
constexpr int32_t TELE_SPIN = BIT(3);
constexpr int32_t TELE_RANGE = BIT(4);

// Zone reset bits (reset_mode)
constexpr int32_t ZONE_TIME = BIT(0);
// reset_mode is a set of bits, not a mode number: 3 means ZONE_TIME and ZONE_EMPTY together, so
// compare with a mask and not with ==.
constexpr int32_t ZONE_EMPTY = BIT(1);
constexpr int32_t ZONE_CMOB = BIT(2);
constexpr int32_t ZONE_COBJ = BIT(3);
constexpr int32_t ZONE_CPC = BIT(4);

// Zone reset command codes (reset_cmd.cmd)
constexpr int ZCMD_NONE = 0;
// Codes 1 to 12 come in pairs: the odd code is the form with a chance, and the even code after it
// is the same action without one, as 1 and 2 for mobiles or 11 and 12 for doors.
constexpr int ZCMD_MOB_CHANCE = 1;   // MP
constexpr int ZCMD_MOB = 2;          // M
constexpr int ZCMD_OBJ_CHANCE = 3;   // OP
constexpr int ZCMD_OBJ = 4;          // O
constexpr int ZCMD_GIVE_CHANCE = 5;  // GP
constexpr int ZCMD_GIVE = 6;         // G
constexpr int ZCMD_EQUIP_CHANCE = 7; // EP
constexpr int ZCMD_EQUIP = 8;        // E
constexpr int ZCMD_PUT_CHANCE = 9;   // PP
// Codes 9 and 10 show the same letters, so the display cannot tell which of the two a command
// holds; look at the code itself.
constexpr int ZCMD_PUT = 10;         // shown as PP too
constexpr int ZCMD_DOOR_CHANCE = 11; // DP
constexpr int ZCMD_DOOR = 12;        // D
// Odd, yet not a chance form. Code that tells the two forms apart by cmd % 2 has to rule out 13
// first.
constexpr int ZCMD_BAD = 13;         // disabled command

// ---------------------------------------------------------------------------
// Item types (type_flag)
constexpr int ITEM_UNDEFINED = 0;
constexpr int ITEM_LIGHT = 1;
constexpr int ITEM_SCROLL = 2;
constexpr int ITEM_WAND = 3;
constexpr int ITEM_STAFF = 4;
constexpr int ITEM_WEAPON = 5;
constexpr int ITEM_FIREWEAPON = 6;
constexpr int ITEM_MISSILE = 7;
constexpr int ITEM_TREASURE = 8;
constexpr int ITEM_ARMOR = 9;
constexpr int ITEM_POTION = 10;
constexpr int ITEM_WORN = 11;
constexpr int ITEM_OTHER = 12;
constexpr int ITEM_TRASH = 13;
constexpr int ITEM_TRAP = 14;
// RateAllObjs writes the same word, CONTAIN, for this type and for ITEM_DRINKCON, so the ITEMS
// report does not tell them apart.
constexpr int ITEM_CONTAINER = 15;
constexpr int ITEM_NOTE = 16;
constexpr int ITEM_DRINKCON = 17;
constexpr int ITEM_KEY = 18;
constexpr int ITEM_FOOD = 19;
constexpr int ITEM_MONEY = 20;
constexpr int ITEM_PEN = 21;
constexpr int ITEM_BOAT = 22;
constexpr int ITEM_FOUNTAIN = 23;
// Valid types are 0 to 23, with ITEM_UNDEFINED counted as one of them.
constexpr int NUM_ITEM_TYPES = 24;

// Wear flags (wear_flags)
constexpr int32_t ITEM_WEAR_TAKE = BIT(0);
// RateAllObjs in db.cpp lists these bits as bare numbers, 1 to 14 and 16 to 18, and not by name.
// Renumbering a flag here leaves that list behind, and the ITEMS report would then print the wrong
// words while everything still compiles.
constexpr int32_t ITEM_WEAR_FINGER = BIT(1);
constexpr int32_t ITEM_WEAR_NECK = BIT(2);
constexpr int32_t ITEM_WEAR_BODY = BIT(3);
constexpr int32_t ITEM_WEAR_HEAD = BIT(4);
constexpr int32_t ITEM_WEAR_LEGS = BIT(5);
constexpr int32_t ITEM_WEAR_FEET = BIT(6);
constexpr int32_t ITEM_WEAR_HANDS = BIT(7);
constexpr int32_t ITEM_WEAR_ARMS = BIT(8);
constexpr int32_t ITEM_WEAR_SHIELD = BIT(9);
constexpr int32_t ITEM_WEAR_ABOUT = BIT(10);
constexpr int32_t ITEM_WEAR_WAIST = BIT(11);
constexpr int32_t ITEM_WEAR_WRIST = BIT(12);
constexpr int32_t ITEM_WEAR_WIELD = BIT(13);
constexpr int32_t ITEM_WEAR_HOLD = BIT(14);
// RateAllObjs has no word for this bit, nor for ITEM_WEAR_TAKE, so an object with only these two
// gets no wear word in its ITEMS line.
constexpr int32_t ITEM_WEAR_THROW = BIT(15);
// In the ITEMS report the words for face, ears and pin come after the type word, and the other
// wear words before it. A light that can be held and worn on the face starts as "HOLD LIGHT FACE
// ".
constexpr int32_t ITEM_WEAR_FACE = BIT(16);
constexpr int32_t ITEM_WEAR_EARS = BIT(17);
constexpr int32_t ITEM_WEAR_PIN = BIT(18);

// Extra flags (extra_flags)
constexpr int32_t ITEM_GLOW = BIT(0);
constexpr int32_t ITEM_HUM = BIT(1);
constexpr int32_t ITEM_NO_ID = BIT(2);
constexpr int32_t ITEM_REGEN_NEG_MANA = BIT(3);
constexpr int32_t ITEM_REGEN_NEG_HIT = BIT(4);
constexpr int32_t ITEM_INVISIBLE = BIT(5);
constexpr int32_t ITEM_MAGIC = BIT(6);
constexpr int32_t ITEM_NODROP = BIT(7);
constexpr int32_t ITEM_REGEN_NEG_MOV = BIT(8);
constexpr int32_t ITEM_ANTI_GOOD = BIT(9);
constexpr int32_t ITEM_ANTI_EVIL = BIT(10);
constexpr int32_t ITEM_ANTI_NEUTRAL = BIT(11);
constexpr int32_t ITEM_NORENT = BIT(12);
constexpr int32_t ITEM_NODONATE = BIT(13);
constexpr int32_t ITEM_NOINVIS = BIT(14);
constexpr int32_t ITEM_NOPURGE = BIT(15);
constexpr int32_t ITEM_QUEST = BIT(16);
constexpr int32_t ITEM_NOMORT = BIT(17);
// The gains for mana, hit and move sit together at bits 18 to 20, but their REGEN_NEG counterparts
// are at 3, 4 and 8, so no fixed shift turns one set into the other.
constexpr int32_t ITEM_REGEN_MANA = BIT(18);
constexpr int32_t ITEM_REGEN_HIT = BIT(19);
constexpr int32_t ITEM_REGEN_MOVE = BIT(20);
constexpr int32_t ITEM_LIMITED = BIT(21);
constexpr int32_t ITEM_CONJURED = BIT(22);
constexpr int32_t ITEM_MOBNOTAKE = BIT(23);
constexpr int32_t ITEM_ASSEMBLED = BIT(24);
constexpr int32_t ITEM_TIMED = BIT(25);
// Bit 26 here, while the mobile flag with the same ending, MOB_CIMP_LOAD, is bit 27. The two
// cannot stand in for each other.
constexpr int32_t ITEM_CIMP_LOAD = BIT(26);
constexpr int32_t ITEM_NOLOCATE = BIT(27);
constexpr int32_t ITEM_BOND = BIT(28);
constexpr int32_t ITEM_QBOUGHT = BIT(29);

// ---------------------------------------------------------------------------
// Equipment slots (index of equipment)
constexpr int WEAR_LIGHT = 0;
// Slot numbers are not wear bits. Paired places have one bit but two slots, so the numbers drift
// apart: ITEM_WEAR_FINGER is bit 1 and covers slots 1 and 2, and ITEM_WEAR_WIELD is bit 13 while
// its slot is 16.
constexpr int WEAR_FINGER_R = 1;
constexpr int WEAR_FINGER_L = 2;
constexpr int WEAR_NECK_1 = 3;
constexpr int WEAR_NECK_2 = 4;
constexpr int WEAR_BODY = 5;
constexpr int WEAR_HEAD = 6;
constexpr int WEAR_LEGS = 7;
constexpr int WEAR_FEET = 8;
constexpr int WEAR_HANDS = 9;
constexpr int WEAR_ARMS = 10;
constexpr int WEAR_SHIELD = 11;
constexpr int WEAR_ABOUT = 12;
constexpr int WEAR_WAIST = 13;
constexpr int WEAR_WRIST_R = 14;
constexpr int WEAR_WRIST_L = 15;
constexpr int WIELD = 16;
constexpr int WEAR_WIELD = WIELD;
constexpr int HOLD = 17;
constexpr int WEAR_HOLD = HOLD;
constexpr int WEAR_FACE = 18;
constexpr int WEAR_EARS = 19;
constexpr int WEAR_PIN = 20;
// Stops the build when the last slot and the size of the equipment array disagree: 20+1 must equal
// MAX_WEAR. It looks at the last slot only, so a duplicate or a hole among the earlier numbers
// passes. After adding a slot, move the check to the new last one.
static_assert(WEAR_PIN + 1 == MAX_WEAR);

// Apply locations (location of affected_type and obj_affected_type)
constexpr int APPLY_NONE = 0;
constexpr int APPLY_STR = 1;
constexpr int APPLY_DEX = 2;
constexpr int APPLY_INT = 3;
constexpr int APPLY_WIS = 4;
constexpr int APPLY_CON = 5;
constexpr int APPLY_AC_BODY = 6;
constexpr int APPLY_AC_HEAD = 7;
constexpr int APPLY_AC_LEGS = 8;
constexpr int APPLY_AC_ARMS = 9;
// The numbers have holes: 10, 11, 15, 16, 26 to 29 and 31 to 39 have no constant. A location taken
// from data can land in one, so being below NUM_APPLIES does not prove that it names an effect.
constexpr int APPLY_MANA = 12;
constexpr int APPLY_HIT = 13;
constexpr int APPLY_MOVE = 14;
constexpr int APPLY_ARMOR = 17;
constexpr int APPLY_HITROLL = 18;
constexpr int APPLY_DAMROLL = 19;
constexpr int APPLY_SAVING_PARA = 20;
constexpr int APPLY_SAVING_ROD = 21;
constexpr int APPLY_SAVING_PETRI = 22;
constexpr int APPLY_SAVING_BREATH = 23;
constexpr int APPLY_SAVING_SPELL = 24;
constexpr int APPLY_SAVING_ALL = 25;
constexpr int APPLY_WEAPON_SPELL = 30;
constexpr int APPLY_HITNDAM = 40;
// First of ten locations that must stay consecutive and in this order, since IMMUNE_INDEX finds
// the immunity slot by subtraction alone.
constexpr int APPLY_IMM_HEALING = 41;
constexpr int APPLY_IMM_FIRE = 42;
constexpr int APPLY_IMM_WATER = 43;
constexpr int APPLY_IMM_EARTH = 44;
constexpr int APPLY_IMM_AIR = 45;
constexpr int APPLY_IMM_ENERGY = 46;
constexpr int APPLY_IMM_CORRUPTION = 47;
constexpr int APPLY_IMM_BLUNT = 48;
constexpr int APPLY_IMM_SLASHING = 49;
constexpr int APPLY_IMM_PIERCING = 50;
// One past the highest location, not a count of the names above, because the holes are included. A
// table indexed by location needs all 51 entries.
constexpr int NUM_APPLIES = 51;
// Immunity slot of adj_immune/immune for an apply location 41-50.
constexpr int IMMUNE_INDEX(int location) {
    // Healing, 41, gives slot 0, fire gives 1 and piercing, 50, gives 9. There is no range check:
    // APPLY_HITNDAM, 40, gives -1, so the caller must make sure the location is 41 to 50 before
    // using the result as an index.
    return location - APPLY_IMM_HEALING;
}

// Positions (position, default_pos)
constexpr int POS_DEAD = 0;
// The order carries meaning, as the numbers rise from dead to standing. A test such as position >
// POS_SLEEPING takes in resting, sitting, fighting and standing, so a new position cannot simply
// be added at the end.
constexpr int POS_MORTALLYW = 1;
constexpr int POS_INCAP = 2;
constexpr int POS_STUNNED = 3;
constexpr int POS_SLEEPING = 4;
constexpr int POS_RESTING = 5;
constexpr int POS_SITTING = 6;
constexpr int POS_FIGHTING = 7;
constexpr int POS_STANDING = 8;

// Sexes (sex)
constexpr int SEX_NEUTRAL = 0;
constexpr int SEX_MALE = 1;
constexpr int SEX_FEMALE = 2;

// Player races (race)
constexpr int RACE_UNDEFINED = 0;
constexpr int RACE_HUMAN = 1;
constexpr int RACE_CYBORG = 2;
constexpr int RACE_BELEIGH = 3;
constexpr int RACE_DARVAK = 4;
constexpr int RACE_ALDURIAN = 5;
// Counts RACE_UNDEFINED too, so there are five real races, 1 to 5, and tables by race need an
// entry 0.
constexpr int NUM_PC_RACES = 6;
// Mobile races
constexpr int RACE_NPC_NORMAL = 0;
// Mobile races reuse the player numbers: 1 is undead on a mobile and RACE_HUMAN on a player. Check
// which kind of character it is before comparing its race.
constexpr int RACE_NPC_UNDEAD = 1;

// Spheres (spell_info_type.sphere, specials.sphere)
constexpr int32_t SPHERE_DEFMAGIC = BIT(0);
constexpr int32_t SPHERE_OFFMAGIC = BIT(1);
constexpr int32_t SPHERE_HEALING = BIT(2);
constexpr int32_t SPHERE_TRANSPORT = BIT(3);
constexpr int32_t SPHERE_UTILITY = BIT(4);
constexpr int32_t SPHERE_WARRIOR = BIT(5);
constexpr int32_t SPHERE_THIEF = BIT(6);
constexpr int32_t SPHERE_WILD_MAGIC = BIT(7);
// The attribute bits run int, wis, str, con, dex, while the apply locations run str, dex, int,
// wis, con. Map one to the other by name, not by an offset.
constexpr int32_t SPHERE_INT = BIT(8);
constexpr int32_t SPHERE_WIS = BIT(9);
constexpr int32_t SPHERE_STR = BIT(10);
constexpr int32_t SPHERE_CON = BIT(11);
constexpr int32_t SPHERE_DEX = BIT(12);
constexpr int32_t SPHERE_REMORT = BIT(13);
constexpr int32_t SPHERE_QUEST = BIT(14);
constexpr int32_t SPHERE_RITUAL = BIT(17); // unnamed: marks ritual rows of the spell table

// Directions (index of dir_option)
constexpr int NORTH = 0;
constexpr int EAST = 1;
constexpr int SOUTH = 2;
constexpr int WEST = 3;
constexpr int UP = 4;
constexpr int DOWN = 5;
// Opposite directions follow no single formula: north and south are 0 and 2, up and down 4 and 5,
// northeast and southwest 6 and 8, southeast and northwest 7 and 9. Adding 2 modulo 4 works for
// the first four only.
constexpr int NORTHEAST = 6;
constexpr int SOUTHEAST = 7;
constexpr int SOUTHWEST = 8;
constexpr int NORTHWEST = 9;

// Liquids (value[2] of drink containers and fountains)
constexpr int LIQ_WATER = 0;
constexpr int LIQ_BEER = 1;
constexpr int LIQ_WINE = 2;
constexpr int LIQ_ALE = 3;
constexpr int LIQ_MIXED_DRINK = 4;
constexpr int LIQ_WHISKY = 5;
constexpr int LIQ_LIQUOR = 6;
constexpr int LIQ_FIREBREATHER = 7;
constexpr int LIQ_LOCAL_SPECIALITY = 8;
constexpr int LIQ_SLIME = 9;
constexpr int LIQ_MILK = 10;
constexpr int LIQ_TEA = 11;
constexpr int LIQ_COFFEE = 12;
constexpr int LIQ_BLOOD = 13;
constexpr int LIQ_SALTWATER = 14;
constexpr int LIQ_CLEARWATER = 15;
constexpr int LIQ_LEMONADE = 16;
constexpr int LIQ_ICECREAM = 17;
// Liquid numbers run from 0 to 17. value[2] is a general object value, so check it against this
// limit before it picks a name or colour.
constexpr int NUM_LIQUIDS = 18;

// Levels
constexpr int LVL_NEWBIE = 1;
constexpr int LVL_MAX_MORTAL = 30;
constexpr int LVL_IMMORT = 31;
constexpr int LVL_AVATAR = 32;
constexpr int LVL_DEMIGOD = 33;
constexpr int LVL_GOD = 34;
constexpr int LVL_COIMPL = 35;
constexpr int LVL_IMPL = 36;
constexpr int LVL_TOP = 37; // above all; no experience reaches it
// Levels 0 to 37, one more than LVL_TOP. Level 0 lies below LVL_NEWBIE but still takes a row in
// tables indexed by level, such as titles.
constexpr int NUM_LEVELS = 38;

// ---------------------------------------------------------------------------
// Name tables; each ends with "\n" unless noted.
extern const char *const action_bits[];
// These arrays are declared without a length, so sizeof does not work on them here and the end
// entry is the only bound a reader has. New names go before it; a table that loses it sends a walk
// past its end.
extern const char *const player_bits[];
extern const char *const preference_bits[];
extern const char *const pref2_bits[];
extern const char *const affected_bits[];
extern const char *const room_bits[];
extern const char *const exit_bits[];
// The names can depend on the build, so a display should go through sector_name_table(), declared
// next, instead of reading this array itself.
extern const char *const sector_types[];
// The sector names of the running build.
const char *const *sector_name_table();
extern const char *const tele_bits[];
extern const char *const zone_bits[];
extern const char *const zcommands[];
extern const char *const item_types[];
extern const char *const wear_bits[];
extern const char *const extra_bits[];
extern const char *const equipment_types[];
extern const char *const where[];
extern const char *const apply_types[];
extern const char *const position_types[];
// A walk that waits for "\n" would run off this array. Index it with a sex already known to be 0
// to 2.
extern const char *const genders[3]; // no end entry
extern const char *const pc_race_types[];
extern const char *const race_abbrevs[];
extern const char *const race_titles[];
extern const char *const npc_race_types[];
extern const char *const sphere_bits[];
extern const char *const dirs[];
extern const char *const prompt_dirs[];
// One entry for each direction. An entry left out when a direction is added becomes 0, which is
// NORTH, and not an error.
extern const int rev_dir[NUM_OF_DIRS];
extern const char *const connected_types[];
extern const char *const drinks[];
extern const char *const drinknames[];
extern const char *const color_liquid[];
extern const char *const weekdays[7];    // no end entry
extern const char *const month_name[17]; // no end entry
extern const char *const ban_types[];    // no, new, select, all, ERROR
extern const int movement_loss[NUM_SECTORS];

// The level table: titles and the experience needed for each level.
struct title_type {
    const char *title_m;
    const char *title_f;
    // 32 bits signed, so no level can ask for more than 2147483647 experience.
    int32_t exp;
};
// The row is the level itself: LVL_IMMORT reads titles[31], with no adjustment by one.
extern const title_type titles[NUM_LEVELS];

// Strength table: to-hit, damage, carrying weight and wielding weight by row.
// Rows 0-25 are strength 0-25; strength 18 with a bonus uses rows 26-30.
struct str_app_type {
    sh_int tohit;
    sh_int todam;
    sh_int carry_w;
    sh_int wield_w;
};
// Rows are not in order of strength: 18 with a bonus sits at 26 to 30, after the row for 25. Do
// not index by raw strength or compare row numbers to see who is stronger; take the row from
// strength_apply_index.
constexpr int NUM_STR_APP = 35;
extern const str_app_type str_app[NUM_STR_APP];
// The str_app row of a character's current strength.
int strength_apply_index(const char_data *ch);
// How many objects and how much weight a character may carry.
int can_carry_n(const char_data *ch);
// This is the weight limit and can_carry_n the limit on the number of objects. Both return a plain
// int, so mixing them up compiles; can_carry_obj is there to answer for one given object.
int can_carry_w(const char_data *ch);
// Whether ch can take one more object of this weight.
bool can_carry_obj(const char_data *ch, const obj_data *obj);

// The main build's command table: names in command-number order and one row per
// command; the comment names the handler.
#include "core/interpreter.h"

#include <cstring>
#include <iterator>

#include "core/utils.h"
#include "commands/act.obj2.h"
#include "magic/spell_parser.h"
#include "mobiles/nymph.h"
#include "world/db.h"
#include "commands/act.other.h"
#include "commands/act.social.h"
#include "commands/quests.h"
#include "commands/act.who.h"
#include "core/modify.h"
#include "core/help.h"
#include "core/ban.h"
#include "immortal/start.h"
#include "core/comm.h"
#include "commands/act.movement.h"
#include "commands/act.comm.h"
#include "world/objsave.h"
#include "commands/act.info.h"
#include "core/alias.h"
#include "immortal/act.wizard.h"
#include "immortal/act.wizard2.h"
#include "immortal/viewlog.h"
#include "commands/act.obj.h"
#include "combat/act.offensive.h"
#include "mobiles/graph.h"
#include "mobiles/smartmob.h"
#include "mobiles/spec_assign.h"
#include "world/clans.h"
#include "world/vote.h"
#include "combat/guild.h"
#include "combat/rituals.h"
#include "combat/conjure.h"
#include "combat/skills.h"

// The number of a name is its index plus one. 174 and 305 are empty on purpose:
// nothing typed can match them, and they keep the numbers behind them.
const char *command[MAX_CMD_LIST + 1] = {
    "north",       "east",       "south",       "west",         "up",         "down",
    "ne",          "se",         "sw",          "nw",           "enter",      "exits",
    "kiss",        "get",        "drink",       "eat",          "wear",       "wield",
    "look",        "score",      "say",         "shout",        "tell",       "inventory",
    "qui",         "bounce",     "smile",       "dance",        "kill",       "cackle",
    "laugh",       "giggle",     "shake",       "puke",         "growl",      "scream",
    "insult",      "comfort",    "nod",         "sigh",         "sulk",       "help",
    "who",         "emote",      "echo",        "stand",        "sit",        "rest",
    "sleep",       "wake",       "force",       "transfer",     "hug",        "snuggle",
    "cuddle",      "nuzzle",     "cry",         "news",         "equipment",  "buy",
    "sell",        "value",      "list",        "drop",         "goto",       "weather",
    "read",        "pour",       "grab",        "remove",       "put",        "shutdow",
    "save",        "hit",        "string",      "give",         "quit",       "stat",
    "skillset",    "time",       "load",        "purge",        "shutdown",   "idea",
    "typo",        "bug",        "whisper",     "cast",         "at",         "ask",
    "order",       "sip",        "taste",       "snoop",        "follow",     "ren",
    "offer",       "poke",       "advance",     "accuse",       "grin",       "bow",
    "open",        "close",      "lock",        "unlock",       "leave",      "applaud",
    "blush",       "burp",       "chuckle",     "clap",         "cough",      "curtsey",
    "fart",        "flip",       "fondle",      "frown",        "gasp",       "glare",
    "groan",       "grope",      "hiccup",      "lick",         "love",       "moan",
    "nibble",      "pout",       "purr",        "ruffle",       "shiver",     "shrug",
    "sing",        "slap",       "smirk",       "snap",         "sneeze",     "snicker",
    "sniff",       "snore",      "spit",        "squeeze",      "stare",      "strut",
    "thank",       "twiddle",    "wave",        "whistle",      "wiggle",     "wink",
    "yawn",        "snowball",   "write",       "hold",         "flee",       "sneak",
    "hide",        "backstab",   "pick",        "steal",        "bash",       "rescue",
    "kick",        "french",     "comb",        "massage",      "tickle",     "push",
    "pat",         "examine",    "take",        "info",         "'",          "",
    "curse",       "use",        "where",       "levels",       "reroll",     "pray",
    ":",           "beg",        "bleed",       "cringe",       "daydream",   "fume",
    "grovel",      "hop",        "nudge",       "peer",         "point",      "ponder",
    "punch",       "snarl",      "spank",       "steam",        "tackle",     "taunt",
    "think",       "whine",      "worship",     "yodel",        "brief",      "wiznet",
    "consider",    "group",      "restore",     "return",       "switch",     "quaff",
    "recite",      "users",      "nymphstat",   "noshout",      "wizhelp",    "credits",
    "compact",     "display",    "poofin",      "poofout",      "teleport",   "gecho",
    "wizlist",     "holylight",  "invis",       "wimpy",        "set",        "ungroup",
    "notell",      "wizlock",    "junk",        "gsay",         "pardon",     "murder",
    "title",       ".",          "browse",      "deposit",      "withdraw",   "visible",
    "quest",       "freeze",     "fry",         "nosummon",     "assist",     "rent",
    "gtell",       "brb1",       "norepeat",    "toggle",       "mail",       "check",
    "receive",     "send",       "holler",      "vnum",         "fill",       "uptime",
    "commands",    "socials",    "ban",         "unban",        "roll",       "flirt",
    "tango",       "embrace",    "stroke",      "greet",        "drool",      "date",
    "zreset",      "color",      "show",        "prompt",       "handbook",   "policy",
    "nohassle",    "nogossip",   "notrade",     "nograts",      "roomflags",  "mute",
    "nowiz",       "notitle",    "thaw",        "unaffect",     "cls",        "clear",
    "version",     "gossip",     "trade",       "grats",        "donate",     "page",
    "report",      "diagnose",   "qsay",        "reboot",       "syslog",     "last",
    "slowns",      "track",      "alias",       "autoloot",     "",           "lootall",
    "complete",    "recall",     "/",           "train",        "analysis",   "meditate",
    "run",         "checkdist",  "gain",        "vote",         "tally",      "viewlog",
    "vstat",       "conjure",    "olv",         "force_idle",   "innocent",   "wedgie",
    "noogie",      "footsie",    "hum",         "chase",        "flutter",    "flare",
    "backslap",    "knock",      "rofl",        "peril",        "moi",        "scuff",
    "bearhug",     "bop",        "brag",        "tap",          "pity",       "bungee",
    "peck",        "tweak",      "leer",        "watch",        "wipe",       "dagger",
    "ahem",        "zerbert",    "butt",        "spine",        "itch",       "scratch",
    "stroll",      "potty",      "wheeze",      "brb",          "swirly",     "pillow",
    "knee",        "panic",      "type",        "jab",          "stomp",      "hack",
    "highfive",    "croctears",  "swoop",       "gaze",         "melt",       "eye",
    "temper",      "sneer",      "tongue",      "wring",        "robot",      "bdance",
    "tease",       "dip",        "macho",       "murmur",       "gawk",       "yuppie",
    "indecision",  "npc_hunt",   "beam",        "kleenex",      "waddle",     "chocolate",
    "towel",       "sure",       "spatula",     "boggle",       "cheer",      "lag",
    "raspberry",   "agree",      "wwhistle",    "duck",         "strip",      "threaten",
    "snort",       "mosh",       "spam",        "toast",        "shriek",     "squeal",
    "faint",       "wheeee",     "asthma",      "flex",         "flash",      "pace",
    "jk",          "peek",       "crash",       "mace",         "leash",      "caress",
    "fall",        "pant",       "arsenio",     "baby",         "approve",    "disapprove",
    "relax",       "hasta",      "ibb",         "growup",       "laid",       "cake",
    "cook",        "bday",       "bar",         "silly",        "maketea",    "helper",
    "idiot",       "manners",    "icecream",    "911",          "swear",      "bummer",
    "cigarette",   "smoke",      "gulp",        "blink",        "fear",       "lightbulb",
    "stagger",     "salute",     "eediot",      "ramble",       "stretch",    "chew",
    "shower",      "clue",       "bull",        "quiet",        "wince",      "twitch",
    "cower",       "flipoff",    "smug",        "bite",         "badger",     "biteme",
    "swoon",       "streak",     "sweat",       "tip",          "x_lick",     "x_caress",
    "x_purr",      "x_fondle",   "x_moan",      "x_sweat",      "x_swoon",    "x_bath",
    "x_sundae",    "x_fire",     "x_shiver",    "x_scratch",    "x_scream",   "x_jello",
    "x_space",     "x_beach",    "x_french",    "x_chains",     "x_rip",      "x_ravish",
    "x_spank",     "x_whip",     "x_bind",      "x_ear",        "x_hip",      "x_strip",
    "zcmdlist",    "zclear",     "dieroll",     "questoff",     "x_icepick",  "x_hop",
    "x_bounce",    "x_tiger",    "x_bathe",     "x_butt",       "x_mount",    "x_palm",
    "x_stroke",    "x_flick",    "xm_pound",    "x_suck",       "x_tongue",   "xm_squeeze",
    "xm_breast",   "xm_wiggle",  "x_massage",   "x_peak",       "xf_dog",     "xm_dog",
    "xm_frog",     "xm_spoon",   "xm_standing", "xf_sstand",    "xf_wrap",    "xf_kegel",
    "xf_mission",  "xf_shakti",  "xf_scissors", "x_69",         "x_sundae2",  "x_gag",
    "x_blindfold", "x_instinct", "violin",      "evilgrin",     "melthug",    "roll2",
    "ego",         "gag",        "choke",       "serenade",     "bandaid",    "bagel",
    "not!",        "boo",        "boof",        "babble",       "scold",      "fubar",
    "propose",     "disgust",    "confused",    "squirm",       "worry",      "juggle",
    "pucker",      "bully",      "neener",      "annoy",        "annoyed",    "baffle",
    "bonk",        "moon",       "bark",        "howl",         "goosnargh",  "ack",
    "ttyl",        "apologize",  "appreciate",  "beckon",       "collapse",   "comb",
    "complain",    "crack",      "cramp",       "disbelief",    "cross",      "envy",
    "fling",       "flowers",    "gargle",      "headbutt",     "hickey",     "hungry",
    "insult",      "lust",       "pinch",       "plead",        "quiver",     "romance",
    "skip",        "slobber",    "slurp",       "smack",        "bobbitt",    "skunk",
    "sob",         "stifle",     "surrender",   "sympathy",     "welcome",    "wonder",
    "lower",       "bawgle",     "cwaiting",    "decide",       "fatality",   "schuckle",
    "heh",         "huh",        "snickt",      "claw",         "hunk",       "babe",
    "stomach",     "joy",        "hormones",    "whoops",       "balls",      "halo",
    "tsk",         "nyah",       "mental",      "book",         "mutter",     "anvil",
    "pickaxe",     "yank",       "fan",         "consent",      ",",          "berserk",
    "pound",       "pummel",     "grapple",     "hurl",         "stun",       "eagleclaw",
    "ironfist",    "block",      "circle",      "spheres",      "spells",     "paintouch",
    "protect",     "estimate",   "brainwipe",   "newbie",       "focus",      "handbook2",
    "addclan",     "accept",     "relinquish",  "separate",     "roster",     "namechange",
    "disband",     "nonewbie",   "clanname",    "csay",         "aggoff",     "aggon",
    "isay",        "logbug",     "battle",      "autocond",     "autoassist", "noautoassist",
    "mortb",       "questb",     "impb",        "immortb",      "freezeb",    "qstat",
    "npc_charm",   "divebomb",   "nymphon",     "afk",          "asay",       "noasay",
    "nocsay",      "join",       "clanlist",    "search",       "pull",       "rotate",
    "step",        "slide",      "insert",      "speak",        "move",       "loosen",
    "latch",       "unlatch",    "break",       "changeleader", "assemble",   "remort1",
    "ignore",      "reply",      "showskill",   "distforce",    "action",     "togaction",
    "ldflee",      "repair",     "tickadd",     "nowho",        "affects",    "cleansing",
    "bitterrose",  "channel",    "bond",        "deadchicken",  "jump",       "shiny",
    "doh",         "chicken",    "beep",        "duh",          "gate",       "nsay",
    "nfo",         "handbook3",  "autopage",    "rename",       "qhandbook",  "autotick",
    "showme",      "qlog",       "edit",        "tradeb",       "cimpsay",    "qbuy",
    "undeny",      "remort2",    "\n"};

// Turns one entry of VRELL_NAMED_COMMANDS into one initialiser. #constant makes a string of the
// constant's spelling, so a message can name it: an entry (FOO, 19, "look") becomes {"FOO", 19,
// "look"}. The comma at the end is part of the row, which lets the list macro put its entries one
// after another with no separator. The macro is undefined right after its single use.
#define VRELL_COMMAND_ROW(constant, number, name) {#constant, number, name},
// Built from the same list that VRELL_NAMED_COMMANDS holds, so an entry added there appears here
// with no edit in this table. Each row pairs a number with the name that is expected at that
// number, and check_named_commands holds these pairs against the real name table.
const named_command named_commands[] = {VRELL_NAMED_COMMANDS(VRELL_COMMAND_ROW)};
#undef VRELL_COMMAND_ROW
// std::size needs the complete array type, which is known here from the initialiser above. A file
// that sees the array merely through a declaration without bounds cannot work the count out and
// has to use this value.
const int num_named_commands = int(std::size(named_commands));

// Checks that each named constant still stands for the command it was written for. Command numbers
// are positions, so a name inserted or removed in the middle of the table moves the ones behind
// it, and a constant would then silently mean another command. Returns true when all pairs agree.
// It logs and reports only, and changes nothing; what to do about a false is up to the caller. The
// table comes in as a parameter, so any table that ends with "\n" can be checked.
bool check_named_commands(const char *const names[]) {
    // Ends up as the number of names, and also as the highest valid command number, because
    // numbers start at 1. For the command table above that is 740, the number of "remort2".
    int count = 0;
    // The end is marked by an entry that starts with a newline, not by an empty or a null one.
    // Commands 174 and 305 are empty strings, whose first character is NUL, so the count runs on
    // past them. A table without the "\n" entry would be read beyond its end.
    while (names[count][0] != '\n')
        ++count;
    // Goes to false at the first mismatch and is never set back, while the loop goes on. One run
    // therefore logs all the constants that are off. A single name inserted too early typically
    // shows up as a whole series of lines, which points at the place where the shift begins.
    bool ok = true;
    for (const named_command &c : named_commands) {
        // Converts a number to an index by taking one off: number 19 reads names[18], which is
        // "look". The range test stands before the access and stops numbers below 1 or above count
        // from reaching outside the table. Such a number is treated as having an empty name, so it
        // is reported as a mismatch unless the expected name is empty as well.
        const char *has = c.number >= 1 && c.number <= count ? names[c.number - 1] : "";
        // The comparison is exact, with case, and covers the whole name. It goes by position and
        // does not search for the name, which matters because some names occur twice: "insult" is
        // both 37 and 589, and "comb" both 165 and 576. A constant meant for 589 is compared with
        // the entry at index 588 and is not satisfied by the one at 37.
        if (std::strcmp(has, c.name) == 0) continue;
        // Gives the constant, its number, the name found there and the name expected. If a
        // constant FOO with number 19 expected "look" but one name had been inserted before it,
        // the entry found would be "wield" and the line would read: FOO is command 19, "wield" in
        // the table, not "look". An empty pair of quotes means a number out of range or one of the
        // empty slots.
        log(sformat("SYSERR: %s is command %d, \"%s\" in the table, not \"%s\"", c.constant,
                    c.number, has, c.name));
        ok = false;
    }
    // Still true when there are no named commands to check, or when all of them agree.
    return ok;
}

// Seven words followed by the same "\n" end mark that the command table uses. A new word has to go
// before that mark, since a reader that stops at the mark does not see what stands behind it.
const char *fill[] = {"in", "from", "with", "the", "on", "at", "to", "\n"};

// number, name, handler, minimum position, minimum level, sub-command, social
const command_row main_command_rows[] = {
    {1, "north", do_move, 8, 0, 0, 0},                     // do_move
    {2, "east", do_move, 8, 0, 0, 0},                      // do_move
    {3, "south", do_move, 8, 0, 0, 0},                     // do_move
    {4, "west", do_move, 8, 0, 0, 0},                      // do_move
    {5, "up", do_move, 8, 0, 0, 0},                        // do_move
    {6, "down", do_move, 8, 0, 0, 0},                      // do_move
    {7, "ne", do_move, 8, 0, 0, 0},                        // do_move
    {8, "se", do_move, 8, 0, 0, 0},                        // do_move
    {9, "sw", do_move, 8, 0, 0, 0},                        // do_move
    {10, "nw", do_move, 8, 0, 0, 0},                       // do_move
    {11, "enter", do_exit_action, 8, 1, SCMD_ENTER, 0},           // do_exit_action
    {12, "exits", do_exits, 5, 0, 0, 0},                    // do_exits
    {13, "kiss", do_action, 5, 0, 0, 1},                     // do_action
    {14, "get", do_get, 5, 0, 0, 0},                      // do_get
    {15, "drink", do_drink, 5, 0, SCMD_DRINK, 0},           // do_drink
    {16, "eat", do_eat, 5, 0, SCMD_EAT, 0},               // do_eat
    {17, "wear", do_wear, 5, 0, 0, 0},                     // do_wear
    {18, "wield", do_wield, 5, 0, 0, 0},                    // do_wield
    {19, "look", do_look, 5, 0, 0, 0},                     // do_look
    {20, "score", do_score, 0, 0, 0, 0},                    // do_score
    {21, "say", do_say, 5, 0, 0, 0},                      // do_say
    {22, "shout", do_gen_com, 5, 0, SCMD_SHOUT, 0},           // do_gen_com
    {23, "tell", do_tell, 0, 0, 0, 0},                     // do_tell
    {24, "inventory", do_inventory, 0, 0, 0, 0},                // do_inventory
    {25, "qui", do_quit, 0, 0, SCMD_QUI, 0},               // do_quit
    {26, "bounce", do_action, 8, 0, 0, 1},                   // do_action
    {27, "smile", do_action, 5, 0, 0, 1},                    // do_action
    {28, "dance", do_action, 8, 0, 0, 1},                    // do_action
    {29, "kill", do_kill, 7, 0, 0, 0},                        // do_kill
    {30, "cackle", do_action, 5, 0, 0, 1},                   // do_action
    {31, "laugh", do_action, 5, 0, 0, 1},                    // do_action
    {32, "giggle", do_action, 5, 0, 0, 1},                   // do_action
    {33, "shake", do_action, 5, 0, 0, 1},                    // do_action
    {34, "puke", do_action, 5, 0, 0, 1},                     // do_action
    {35, "growl", do_action, 5, 0, 0, 1},                    // do_action
    {36, "scream", do_action, 5, 0, 0, 1},                   // do_action
    {37, "insult", do_insult, 5, 0, 0, 0},                   // do_insult
    {38, "comfort", do_action, 5, 0, 0, 1},                  // do_action
    {39, "nod", do_action, 5, 0, 0, 1},                      // do_action
    {40, "sigh", do_action, 5, 0, 0, 1},                     // do_action
    {41, "sulk", do_action, 5, 0, 0, 1},                     // do_action
    {42, "help", do_help, 0, 0, 0, 0},                     // do_help
    {43, "who", do_who, 0, 0, 0, 0},                      // do_who
    {44, "emote", do_emote, 4, 1, 0, 0},                    // do_emote
    {45, "echo", do_echo, 4, 32, 0, 0},                    // do_echo
    {46, "stand", do_stand, 5, 0, 0, 0},                    // do_stand
    {47, "sit", do_sit, 5, 0, 0, 0},                      // do_sit
    {48, "rest", do_rest, 5, 0, 0, 0},                     // do_rest
    {49, "sleep", do_sleep, 4, 0, 0, 0},                    // do_sleep
    {50, "wake", do_wake, 4, 0, 0, 0},                     // do_wake
    {51, "force", do_force, 4, 33, 0, 0},                   // do_force
    {52, "transfer", do_trans, 4, 32, 0, 0},                // do_trans
    {53, "hug", do_action, 5, 0, 0, 1},                      // do_action
    {54, "snuggle", do_action, 5, 0, 0, 1},                  // do_action
    {55, "cuddle", do_action, 5, 0, 0, 1},                   // do_action
    {56, "nuzzle", do_action, 5, 0, 0, 1},                   // do_action
    {57, "cry", do_action, 5, 0, 0, 1},                      // do_action
    {58, "news", do_gen_ps, 4, 0, SCMD_NEWS, 0},             // do_gen_ps
    {59, "equipment", do_equipment, 4, 0, 0, 0},                // do_equipment
    {60, "buy", do_not_here, 8, 0, 0, 0},                      // do_not_here
    {61, "sell", do_not_here, 8, 0, 0, 0},                     // do_not_here
    {62, "value", do_not_here, 8, 0, 0, 0},                    // do_not_here
    {63, "list", do_not_here, 5, 0, 0, 0},                     // do_not_here
    {64, "drop", do_drop, 5, 0, SCMD_DROP, 0},             // do_drop
    {65, "goto", do_goto, 4, 31, 0, 0},                    // do_goto
    {66, "weather", do_weather, 5, 0, 0, 0},                  // do_weather
    {67, "read", do_read, 5, 0, 0, 0},                     // do_read
    {68, "pour", do_pour, 8, 0, SCMD_POUR, 0},             // do_pour
    {69, "grab", do_grab, 5, 0, 0, 0},                     // do_grab
    {70, "remove", do_remove, 5, 0, 0, 0},                   // do_remove
    {71, "put", do_put, 5, 0, 0, 0},                      // do_put
    {72, "shutdow", do_shutdown, 0, 35, SCMD_SHUTDOW, 0},      // do_shutdown
    {73, "save", do_save, 4, 0, 0, 0},                     // do_save
    {74, "hit", do_hit, 7, 0, SCMD_HIT, 0},                   // do_hit
    {75, "string", do_string, 4, 37, 0, 0},                  // do_string
    {76, "give", do_give, 5, 0, 0, 0},                     // do_give
    {77, "quit", do_quit, 0, 0, SCMD_QUIT, 0},             // do_quit
    {78, "stat", do_stat, 0, 32, 0, 0},
    {79, "skillset", do_skillset, 4, 33, 0, 0},                // do_skillset
    {80, "time", do_time, 0, 0, 0, 0},                     // do_time
    {81, "load", do_load, 0, 32, 0, 0},                    // do_load
    {82, "purge", do_purge, 0, 32, 0, 0},                   // do_purge
    {83, "shutdown", do_shutdown, 0, 35, SCMD_SHUTDOWN, 0},    // do_shutdown
    {84, "idea", do_gen_write, 4, 0, SCMD_IDEA, 0},             // do_gen_write
    {85, "typo", do_gen_write, 4, 0, SCMD_TYPO, 0},             // do_gen_write
    {86, "bug", do_gen_write, 4, 0, SCMD_BUG, 0},               // do_gen_write
    {87, "whisper", do_whisper, 5, 0, 0, 0},                  // do_whisper
    {88, "cast", do_cast, 6, 1, 0, 0},
    {89, "at", do_at, 0, 32, 0, 0},                      // do_at
    {90, "ask", do_ask, 5, 0, 0, 0},                      // do_ask
    {91, "order", do_order, 5, 1, 0, 0},                      // do_order
    {92, "sip", do_drink, 5, 0, SCMD_SIP, 0},               // do_drink
    {93, "taste", do_eat, 5, 0, SCMD_TASTE, 0},           // do_eat
    {94, "snoop", do_snoop, 0, 33, 0, 0},                   // do_snoop
    {95, "follow", do_follow, 5, 0, 0, 0},                   // do_follow
    {96, "ren", do_rent, 5, 1, SCMD_REN, 0},               // do_rent
    {97, "offer", do_not_here, 8, 1, 0, 0},                    // do_not_here
    {98, "poke", do_action, 5, 0, 0, 1},                     // do_action
    {99, "advance", do_advance, 0, 35, 0, 0},                 // do_advance
    {100, "accuse", do_action, 6, 0, 0, 1},                  // do_action
    {101, "grin", do_action, 5, 0, 0, 1},                    // do_action
    {102, "bow", do_action, 8, 0, 0, 1},                     // do_action
    {103, "open", do_open, 6, 0, 0, 0},                    // do_open
    {104, "close", do_close, 6, 0, 0, 0},                   // do_close
    {105, "lock", do_lock, 6, 32, 0, 0},                   // do_lock
    {106, "unlock", do_unlock, 6, 0, 0, 0},                  // do_unlock
    {107, "leave", do_not_here, 8, 30, 0, 0},                  // do_not_here
    {108, "applaud", do_action, 5, 0, 0, 1},                 // do_action
    {109, "blush", do_action, 5, 0, 0, 1},                   // do_action
    {110, "burp", do_action, 5, 0, 0, 1},                    // do_action
    {111, "chuckle", do_action, 5, 0, 0, 1},                 // do_action
    {112, "clap", do_action, 5, 0, 0, 1},                    // do_action
    {113, "cough", do_action, 5, 0, 0, 1},                   // do_action
    {114, "curtsey", do_action, 8, 0, 0, 1},                 // do_action
    {115, "fart", do_action, 5, 0, 0, 1},                    // do_action
    {116, "flip", do_action, 8, 0, 0, 1},                    // do_action
    {117, "fondle", do_action, 5, 0, 0, 1},                  // do_action
    {118, "frown", do_action, 5, 0, 0, 1},                   // do_action
    {119, "gasp", do_action, 5, 0, 0, 1},                    // do_action
    {120, "glare", do_action, 5, 0, 0, 1},                   // do_action
    {121, "groan", do_action, 5, 0, 0, 1},                   // do_action
    {122, "grope", do_action, 5, 0, 0, 1},                   // do_action
    {123, "hiccup", do_action, 5, 0, 0, 1},                  // do_action
    {124, "lick", do_action, 5, 0, 0, 1},                    // do_action
    {125, "love", do_action, 5, 0, 0, 1},                    // do_action
    {126, "moan", do_action, 5, 0, 0, 1},                    // do_action
    {127, "nibble", do_action, 5, 0, 0, 1},                  // do_action
    {128, "pout", do_action, 5, 0, 0, 1},                    // do_action
    {129, "purr", do_action, 5, 0, 0, 1},                    // do_action
    {130, "ruffle", do_action, 8, 0, 0, 1},                  // do_action
    {131, "shiver", do_action, 5, 0, 0, 1},                  // do_action
    {132, "shrug", do_action, 5, 0, 0, 1},                   // do_action
    {133, "sing", do_action, 5, 0, 0, 1},                    // do_action
    {134, "slap", do_action, 5, 0, 0, 1},                    // do_action
    {135, "smirk", do_action, 5, 0, 0, 1},                   // do_action
    {136, "snap", do_action, 5, 0, 0, 1},                    // do_action
    {137, "sneeze", do_action, 5, 0, 0, 1},                  // do_action
    {138, "snicker", do_action, 5, 0, 0, 1},                 // do_action
    {139, "sniff", do_action, 5, 0, 0, 1},                   // do_action
    {140, "snore", do_action, 4, 0, 0, 1},                   // do_action
    {141, "spit", do_action, 8, 0, 0, 1},                    // do_action
    {142, "squeeze", do_action, 5, 0, 0, 1},                 // do_action
    {143, "stare", do_action, 5, 0, 0, 1},                   // do_action
    {144, "strut", do_action, 8, 0, 0, 1},                   // do_action
    {145, "thank", do_action, 5, 0, 0, 1},                   // do_action
    {146, "twiddle", do_action, 5, 0, 0, 1},                 // do_action
    {147, "wave", do_action, 5, 0, 0, 1},                    // do_action
    {148, "whistle", do_action, 5, 0, 0, 1},                 // do_action
    {149, "wiggle", do_action, 8, 0, 0, 1},                  // do_action
    {150, "wink", do_action, 5, 0, 0, 1},                    // do_action
    {151, "yawn", do_action, 5, 0, 0, 1},                    // do_action
    {152, "snowball", do_action, 8, 31, 0, 1},               // do_action
    {153, "write", do_write, 8, 1, 0, 0},                   // do_write
    {154, "hold", do_grab, 5, 1, 0, 0},                    // do_grab
    {155, "flee", do_flee, 7, 1, 0, 0},                       // do_flee
    {156, "sneak", do_sneak, 8, 1, 0, 0},                   // do_sneak
    {157, "hide", do_hide, 5, 1, 0, 0},                    // do_hide
    {158, "backstab", do_backstab, 8, 1, 0, 0},               // do_backstab
    {159, "pick", do_pick, 8, 1, 0, 0},                    // do_pick
    {160, "steal", do_steal, 8, 1, 0, 0},                   // do_steal
    {161, "bash", do_bash, 7, 1, 0, 0},                       // do_bash
    {162, "rescue", do_rescue, 7, 1, 0, 0},                   // do_rescue
    {163, "kick", do_kick, 7, 1, 0, 0},                       // do_kick
    {164, "french", do_action, 5, 0, 0, 1},                  // do_action
    {165, "comb", do_action, 5, 0, 0, 1},                    // do_action
    {166, "massage", do_action, 5, 0, 0, 1},                 // do_action
    {167, "tickle", do_action, 5, 0, 0, 1},                  // do_action
    {168, "push", do_exit_action, 8, 1, SCMD_PUSH, 0},            // do_exit_action
    {169, "pat", do_action, 5, 0, 0, 1},                     // do_action
    {170, "examine", do_examine, 6, 0, 0, 0},                 // do_examine
    {171, "take", do_get, 5, 0, 0, 0},                    // do_get
    {172, "info", do_gen_ps, 4, 0, SCMD_INFO, 0},            // do_gen_ps
    {173, "'", do_say, 5, 0, 0, 0},                       // do_say
    {174, "", do_not_here, 5, 1, 0, 0},                        // do_not_here
    {175, "curse", do_action, 5, 0, 0, 1},                   // do_action
    {176, "use", do_use, 6, 1, 0, 0},
    {177, "where", do_where, 0, 1, 0, 0},                   // do_where
    {178, "levels", do_levels, 0, 0, 0, 0},                  // do_levels
    {179, "reroll", do_wizutil, 0, 35, SCMD_REROLL, 0},       // do_wizutil
    {180, "pray", do_action, 6, 0, 0, 1},                    // do_action
    {181, ":", do_emote, 4, 1, 0, 0},                       // do_emote
    {182, "beg", do_action, 5, 0, 0, 1},                     // do_action
    {183, "bleed", do_action, 5, 0, 0, 1},                   // do_action
    {184, "cringe", do_action, 5, 0, 0, 1},                  // do_action
    {185, "daydream", do_action, 4, 0, 0, 1},                // do_action
    {186, "fume", do_action, 5, 0, 0, 1},                    // do_action
    {187, "grovel", do_action, 5, 0, 0, 1},                  // do_action
    {188, "hop", do_action, 5, 0, 0, 1},                     // do_action
    {189, "nudge", do_action, 5, 0, 0, 1},                   // do_action
    {190, "peer", do_action, 5, 0, 0, 1},                    // do_action
    {191, "point", do_action, 5, 0, 0, 1},                   // do_action
    {192, "ponder", do_action, 5, 0, 0, 1},                  // do_action
    {193, "punch", do_action, 5, 0, 0, 1},                   // do_action
    {194, "snarl", do_action, 5, 0, 0, 1},                   // do_action
    {195, "spank", do_action, 5, 0, 0, 1},                   // do_action
    {196, "steam", do_action, 5, 0, 0, 1},                   // do_action
    {197, "tackle", do_action, 5, 0, 0, 1},                  // do_action
    {198, "taunt", do_action, 5, 0, 0, 1},                   // do_action
    {199, "think", do_action, 5, 0, 0, 1},                   // do_action
    {200, "whine", do_action, 5, 0, 0, 1},                   // do_action
    {201, "worship", do_action, 5, 0, 0, 1},                 // do_action
    {202, "yodel", do_action, 5, 0, 0, 1},                   // do_action
    {203, "brief", do_gen_tog, 0, 6, SCMD_BRIEF, 0},          // do_gen_tog
    {204, "wiznet", do_wiznet, 0, 31, 0, 0},                 // do_wiznet
    {205, "consider", do_consider, 5, 0, 0, 0},                // do_consider
    {206, "group", do_group, 4, 1, 0, 0},                   // do_group
    {207, "restore", do_restore, 0, 32, 0, 0},                // do_restore
    {208, "return", do_return, 0, 0, 0, 0},                  // do_return
    {209, "switch", do_switch, 0, 31, 0, 0},                 // do_switch
    {210, "quaff", do_quaff, 5, 0, 0, 0},
    {211, "recite", do_recite, 5, 0, 0, 0},
    {212, "users", do_users, 0, 31, 0, 0},                  // do_users
    {213, "nymphstat", do_nymphstat, 0, 35, 0, 0},            // do_nymphstat
    {214, "noshout", do_gen_tog, 4, 1, SCMD_NOSHOUT, 0},      // do_gen_tog
    {215, "wizhelp", do_wizh, 4, 31, 0, 0},                // do_wizh
    {216, "credits", do_gen_ps, 0, 0, SCMD_CREDITS, 0},      // do_gen_ps
    {217, "compact", do_gen_tog, 0, 0, SCMD_COMPACT, 0},      // do_gen_tog
    {218, "display", do_display, 0, 0, 0, 0},                 // do_display
    {219, "poofin", do_poofset, 0, 31, SCMD_POOFIN, 0},       // do_poofset
    {220, "poofout", do_poofset, 0, 31, SCMD_POOFOUT, 0},     // do_poofset
    {221, "teleport", do_teleport, 0, 33, 0, 0},               // do_teleport
    {222, "gecho", do_gecho, 0, 33, 0, 0},                  // do_gecho
    {223, "wizlist", do_gen_ps, 0, 0, SCMD_WIZLIST, 0},      // do_gen_ps
    {224, "holylight", do_gen_tog, 0, 31, SCMD_HOLYLIGHT, 0}, // do_gen_tog
    {225, "invis", do_invis, 0, 31, 0, 0},                  // do_invis
    {226, "wimpy", do_wimpy, 0, 0, 0, 0},                   // do_wimpy
    {227, "set", do_set, 0, 33, 0, 0},
    {228, "ungroup", do_ungroup, 0, 0, 0, 0},                 // do_ungroup
    {229, "notell", do_gen_tog, 0, 1, SCMD_NOTELL, 0},        // do_gen_tog
    {230, "wizlock", do_wizlock, 0, 33, 0, 0},                // do_wizlock
    {231, "junk", do_drop, 5, 0, SCMD_JUNK, 0},            // do_drop
    {232, "gsay", do_gsay, 4, 0, 0, 0},                    // do_gsay
    {233, "pardon", do_wizutil, 0, 33, SCMD_PARDON, 0},       // do_wizutil
    {234, "murder", do_hit, 7, 0, SCMD_MURDER, 0},            // do_hit
    {235, "title", do_title, 0, 0, 0, 0},                   // do_title
    {236, ".", do_wiznet, 0, 31, 0, 0},                      // do_wiznet
    {237, "browse", do_not_here, 8, 1, 0, 0},                  // do_not_here
    {238, "deposit", do_not_here, 8, 1, 0, 0},                 // do_not_here
    {239, "withdraw", do_not_here, 8, 1, 0, 0},                // do_not_here
    {240, "visible", do_visible, 5, 1, 0, 0},                 // do_visible
    {241, "quest", do_gen_tog, 0, 0, SCMD_QUEST, 0},          // do_gen_tog
    {242, "freeze", do_wizutil, 0, 33, SCMD_FREEZE, 0},       // do_wizutil
    {243, "fry", do_dc, 0, 32, 0, 0},                    // do_dc
    {244, "nosummon", do_gen_tog, 0, 1, SCMD_NOSUMMON, 0},    // do_gen_tog
    {245, "assist", do_assist, 7, 1, 0, 0},                   // do_assist
    {246, "rent", do_rent, 8, 1, SCMD_RENT, 0},            // do_rent
    {247, "gtell", do_gsay, 4, 0, 0, 0},                   // do_gsay
    {248, "brb1", do_action, 5, 0, 0, 1},                    // do_action
    {249, "norepeat", do_gen_tog, 0, 0, SCMD_NOREPEAT, 0},    // do_gen_tog
    {250, "toggle", do_toggle, 0, 0, 0, 0},                  // do_toggle
    {251, "mail", do_not_here, 8, 1, 0, 0},                    // do_not_here
    {252, "check", do_not_here, 8, 1, 0, 0},                   // do_not_here
    {253, "receive", do_not_here, 8, 1, 0, 0},                 // do_not_here
    {254, "send", do_send, 4, 33, 0, 0},                   // do_send
    {255, "holler", do_gen_com, 5, 0, SCMD_HOLLER, 0},        // do_gen_com
    {256, "vnum", do_vnum, 0, 31, 0, 0},
    {257, "fill", do_pour, 8, 0, SCMD_FILL, 0},            // do_pour
    {258, "uptime", do_uptime, 0, 35, 0, 0},
    {259, "commands", do_commands, 0, 0, SCMD_COMMANDS, 0},    // do_commands
    {260, "socials", do_commands, 0, 0, SCMD_SOCIALS, 0},      // do_commands
    {261, "ban", do_ban, 0, 34, 0, 0},                    // do_ban
    {262, "unban", do_unban, 0, 34, 0, 0},                  // do_unban
    {263, "roll", do_action, 5, 0, 0, 1},                    // do_action
    {264, "flirt", do_action, 5, 0, 0, 1},                   // do_action
    {265, "tango", do_action, 8, 0, 0, 1},                   // do_action
    {266, "embrace", do_action, 8, 0, 0, 1},                 // do_action
    {267, "stroke", do_action, 5, 0, 0, 1},                  // do_action
    {268, "greet", do_action, 5, 0, 0, 1},                   // do_action
    {269, "drool", do_action, 5, 0, 0, 1},                   // do_action
    {270, "date", do_date, 0, 10, 0, 0},
    {271, "zreset", do_zreset, 0, 34, 0, 0},                 // do_zreset
    {272, "color", do_color, 0, 0, 0, 0},                   // do_color
    {273, "show", do_show, 0, 32, 0, 0},
    {274, "prompt", do_display, 0, 0, 0, 0},                  // do_display
    {275, "handbook", do_gen_ps, 0, 31, SCMD_HANDBOOK, 0},   // do_gen_ps
    {276, "policy", do_gen_ps, 0, 0, SCMD_POLICY, 0},        // do_gen_ps
    {277, "nohassle", do_gen_tog, 0, 31, SCMD_NOHASSLE, 0},   // do_gen_tog
    {278, "nogossip", do_gen_tog, 0, 0, SCMD_NOGOSSIP, 0},    // do_gen_tog
    {279, "notrade", do_gen_tog, 0, 0, SCMD_NOTRADE, 0},      // do_gen_tog
    {280, "nograts", do_gen_tog, 0, 0, SCMD_NOGRATS, 0},      // do_gen_tog
    {281, "roomflags", do_gen_tog, 0, 31, SCMD_ROOMFLAGS, 0}, // do_gen_tog
    {282, "mute", do_wizutil, 0, 33, SCMD_MUTE, 0},           // do_wizutil
    {283, "nowiz", do_gen_tog, 0, 31, SCMD_NOWIZ, 0},         // do_gen_tog
    {284, "notitle", do_wizutil, 0, 32, SCMD_NOTITLE, 0},     // do_wizutil
    {285, "thaw", do_wizutil, 0, 33, SCMD_THAW, 0},           // do_wizutil
    {286, "unaffect", do_wizutil, 0, 34, SCMD_UNAFFECT, 0},   // do_wizutil
    {287, "cls", do_gen_ps, 0, 0, SCMD_CLS, 0},              // do_gen_ps
    {288, "clear", do_gen_ps, 0, 0, SCMD_CLEAR, 0},          // do_gen_ps
    {289, "version", do_gen_ps, 0, 0, SCMD_VERSION, 0},      // do_gen_ps
    {290, "gossip", do_gen_com, 4, 0, SCMD_GOSSIP, 0},        // do_gen_com
    {291, "trade", do_gen_com, 4, 0, SCMD_TRADE, 0},          // do_gen_com
    {292, "grats", do_gen_com, 4, 0, SCMD_GRATS, 0},          // do_gen_com
    {293, "donate", do_drop, 5, 0, SCMD_DONATE, 0},        // do_drop
    {294, "page", do_page, 0, 33, 0, 0},                   // do_page
    {295, "report", do_report, 4, 0, 0, 0},                  // do_report
    {296, "diagnose", do_diagnose, 5, 0, 0, 0},                // do_diagnose
    {297, "qsay", do_qsay, 5, 0, 0, 0},                    // do_qsay
    {298, "reboot", do_reboot, 0, 35, 0, 0},                 // do_reboot
    {299, "syslog", do_syslog, 0, 32, 0, 0},                 // do_syslog
    {300, "last", do_last, 0, 31, 0, 0},
    {301, "slowns", do_gen_tog, 0, 36, SCMD_SLOWNS, 0},       // do_gen_tog
    {302, "track", do_track, 8, 0, 0, 0},
    {303, "alias", do_alias, 0, 0, 0, 0},                   // do_alias
    {304, "autoloot", do_gen_tog, 0, 0, SCMD_AUTOLOOT, 0},    // do_gen_tog
    {305, "", do_not_here, 0, 0, 0, 0},                        // do_not_here
    {306, "lootall", do_not_here, 0, 0, 0, 0},                 // do_not_here
    {307, "complete", do_complete, 0, 1, 0, 0},                // do_complete
    {308, "recall", do_recall, 7, 1, 0, 0},                  // do_recall
    {309, "/", do_recall, 7, 1, 0, 0},                       // do_recall
    {310, "train", do_not_here, 8, 0, 0, 0},                   // do_not_here
    {311, "analysis", do_not_here, 8, 0, 0, 0},                // do_not_here
    {312, "meditate", do_meditate, 5, 0, 0, 0},               // do_meditate
    {313, "run", do_not_here, 8, 0, 0, 0},                     // do_not_here
    {314, "checkdist", do_checkdist, 0, 35, 0, 0},            // do_checkdist
    {315, "gain", do_gain, 5, 0, 0, 0},                    // do_gain
    {316, "vote", do_not_here, 5, 0, 0, 0},                    // do_not_here
    {317, "tally", do_tally, 0, 33, 0, 0},                    // do_tally
    {318, "viewlog", do_newviewlog, 0, 32, 0, 0},                // do_newviewlog
    {319, "vstat", do_vstat, 0, 31, 0, 0},
    {320, "conjure", do_build, 8, 15, 0, 0},                  // do_build
    {321, "olv", olv, 0, 34, 0, 0},                           // olv
    {322, "force_idle", do_force_idle, 0, 35, 0, 0},             // do_force_idle
    {323, "innocent", do_action, 5, 0, 0, 1},                // do_action
    {324, "wedgie", do_action, 5, 0, 0, 1},                  // do_action
    {325, "noogie", do_action, 5, 0, 0, 1},                  // do_action
    {326, "footsie", do_action, 5, 0, 0, 1},                 // do_action
    {327, "hum", do_action, 5, 0, 0, 1},                     // do_action
    {328, "chase", do_action, 5, 0, 0, 1},                   // do_action
    {329, "flutter", do_action, 5, 0, 0, 1},                 // do_action
    {330, "flare", do_action, 5, 0, 0, 1},                   // do_action
    {331, "backslap", do_action, 5, 0, 0, 1},                // do_action
    {332, "knock", do_action, 5, 0, 0, 1},                   // do_action
    {333, "rofl", do_action, 5, 0, 0, 1},                    // do_action
    {334, "peril", do_action, 5, 0, 0, 1},                   // do_action
    {335, "moi", do_action, 5, 0, 0, 1},                     // do_action
    {336, "scuff", do_action, 5, 0, 0, 1},                   // do_action
    {337, "bearhug", do_action, 5, 0, 0, 1},                 // do_action
    {338, "bop", do_action, 5, 0, 0, 1},                     // do_action
    {339, "brag", do_action, 5, 0, 0, 1},                    // do_action
    {340, "tap", do_action, 5, 0, 0, 1},                     // do_action
    {341, "pity", do_action, 5, 0, 0, 1},                    // do_action
    {342, "bungee", do_action, 5, 0, 0, 1},                  // do_action
    {343, "peck", do_action, 5, 0, 0, 1},                    // do_action
    {344, "tweak", do_action, 5, 0, 0, 1},                   // do_action
    {345, "leer", do_action, 5, 0, 0, 1},                    // do_action
    {346, "watch", do_action, 5, 0, 0, 1},                   // do_action
    {347, "wipe", do_action, 5, 0, 0, 1},                    // do_action
    {348, "dagger", do_action, 5, 0, 0, 1},                  // do_action
    {349, "ahem", do_action, 5, 0, 0, 1},                    // do_action
    {350, "zerbert", do_action, 8, 0, 0, 1},                 // do_action
    {351, "butt", do_action, 8, 0, 0, 1},                    // do_action
    {352, "spine", do_action, 5, 0, 0, 1},                   // do_action
    {353, "itch", do_action, 5, 0, 0, 1},                    // do_action
    {354, "scratch", do_action, 5, 0, 0, 1},                 // do_action
    {355, "stroll", do_action, 8, 0, 0, 1},                  // do_action
    {356, "potty", do_action, 8, 0, 0, 1},                   // do_action
    {357, "wheeze", do_action, 5, 0, 0, 1},                  // do_action
    {358, "brb", do_action, 5, 0, 0, 1},                     // do_action
    {359, "swirly", do_action, 8, 0, 0, 1},                  // do_action
    {360, "pillow", do_action, 5, 0, 0, 1},                  // do_action
    {361, "knee", do_action, 8, 0, 0, 1},                    // do_action
    {362, "panic", do_action, 5, 0, 0, 1},                   // do_action
    {363, "type", do_action, 5, 0, 0, 1},                    // do_action
    {364, "jab", do_action, 5, 0, 0, 1},                     // do_action
    {365, "stomp", do_action, 5, 0, 0, 1},                   // do_action
    {366, "hack", do_action, 5, 0, 0, 1},                    // do_action
    {367, "highfive", do_action, 5, 0, 0, 1},                // do_action
    {368, "croctears", do_action, 5, 0, 0, 1},               // do_action
    {369, "swoop", do_action, 8, 0, 0, 1},                   // do_action
    {370, "gaze", do_action, 5, 0, 0, 1},                    // do_action
    {371, "melt", do_action, 5, 0, 0, 1},                    // do_action
    {372, "eye", do_action, 5, 0, 0, 1},                     // do_action
    {373, "temper", do_action, 5, 0, 0, 1},                  // do_action
    {374, "sneer", do_action, 5, 0, 0, 1},                   // do_action
    {375, "tongue", do_action, 5, 0, 0, 1},                  // do_action
    {376, "wring", do_action, 5, 0, 0, 1},                   // do_action
    {377, "robot", do_action, 5, 0, 0, 1},                   // do_action
    {378, "bdance", do_action, 8, 0, 0, 1},                  // do_action
    {379, "tease", do_action, 5, 0, 0, 1},                   // do_action
    {380, "dip", do_action, 8, 0, 0, 1},                     // do_action
    {381, "macho", do_action, 5, 0, 0, 1},                   // do_action
    {382, "murmur", do_action, 5, 0, 0, 1},                  // do_action
    {383, "gawk", do_action, 5, 0, 0, 1},                    // do_action
    {384, "yuppie", do_action, 5, 0, 0, 1},                  // do_action
    {385, "indecision", do_action, 5, 0, 0, 1},              // do_action
    {386, "npc_hunt", npc_hunt, 8, 0, 0, 0},
    {387, "beam", do_action, 5, 0, 0, 1},                    // do_action
    {388, "kleenex", do_action, 5, 0, 0, 1},                 // do_action
    {389, "waddle", do_action, 5, 0, 0, 1},                  // do_action
    {390, "chocolate", do_action, 5, 0, 0, 1},               // do_action
    {391, "towel", do_action, 5, 0, 0, 1},                   // do_action
    {392, "sure", do_action, 5, 0, 0, 1},                    // do_action
    {393, "spatula", do_action, 5, 0, 0, 1},                 // do_action
    {394, "boggle", do_action, 5, 0, 0, 1},                  // do_action
    {395, "cheer", do_action, 5, 0, 0, 1},                   // do_action
    {396, "lag", do_action, 0, 0, 0, 1},                     // do_action
    {397, "raspberry", do_action, 5, 0, 0, 1},               // do_action
    {398, "agree", do_action, 5, 0, 0, 1},                   // do_action
    {399, "wwhistle", do_action, 5, 0, 0, 1},                // do_action
    {400, "duck", do_action, 5, 0, 0, 1},                    // do_action
    {401, "strip", do_action, 5, 0, 0, 1},                   // do_action
    {402, "threaten", do_action, 5, 0, 0, 1},                // do_action
    {403, "snort", do_action, 5, 0, 0, 1},                   // do_action
    {404, "mosh", do_action, 5, 0, 0, 1},                    // do_action
    {405, "spam", do_action, 5, 0, 0, 1},                    // do_action
    {406, "toast", do_action, 5, 0, 0, 1},                   // do_action
    {407, "shriek", do_action, 5, 0, 0, 1},                  // do_action
    {408, "squeal", do_action, 5, 0, 0, 1},                  // do_action
    {409, "faint", do_action, 5, 0, 0, 1},                   // do_action
    {410, "wheeee", do_action, 5, 0, 0, 1},                  // do_action
    {411, "asthma", do_action, 5, 0, 0, 1},                  // do_action
    {412, "flex", do_action, 5, 0, 0, 1},                    // do_action
    {413, "flash", do_action, 5, 0, 0, 1},                   // do_action
    {414, "pace", do_action, 5, 0, 0, 1},                    // do_action
    {415, "jk", do_action, 5, 0, 0, 1},                      // do_action
    {416, "peek", do_action, 5, 0, 0, 1},                    // do_action
    {417, "crash", do_action, 5, 0, 0, 1},                   // do_action
    {418, "mace", do_action, 5, 0, 0, 1},                    // do_action
    {419, "leash", do_action, 5, 0, 0, 1},                   // do_action
    {420, "caress", do_action, 5, 0, 0, 1},                  // do_action
    {421, "fall", do_action, 5, 0, 0, 1},                    // do_action
    {422, "pant", do_action, 5, 0, 0, 1},                    // do_action
    {423, "arsenio", do_action, 5, 0, 0, 1},                 // do_action
    {424, "baby", do_action, 5, 0, 0, 1},                    // do_action
    {425, "approve", do_action, 5, 0, 0, 1},                 // do_action
    {426, "disapprove", do_action, 5, 0, 0, 1},              // do_action
    {427, "relax", do_action, 5, 0, 0, 1},                   // do_action
    {428, "hasta", do_action, 5, 0, 0, 1},                   // do_action
    {429, "ibb", do_action, 1, 0, 0, 1},                     // do_action
    {430, "growup", do_action, 5, 0, 0, 1},                  // do_action
    {431, "laid", do_action, 5, 0, 0, 1},                    // do_action
    {432, "cake", do_action, 5, 0, 0, 1},                    // do_action
    {433, "cook", do_action, 5, 0, 0, 1},                    // do_action
    {434, "bday", do_action, 5, 0, 0, 1},                    // do_action
    {435, "bar", do_action, 5, 0, 0, 1},                     // do_action
    {436, "silly", do_action, 5, 0, 0, 1},                   // do_action
    {437, "maketea", do_action, 5, 0, 0, 1},                 // do_action
    {438, "helper", do_action, 1, 0, 0, 1},                  // do_action
    {439, "idiot", do_action, 5, 0, 0, 1},                   // do_action
    {440, "manners", do_action, 5, 0, 0, 1},                 // do_action
    {441, "icecream", do_action, 5, 0, 0, 1},                // do_action
    {442, "911", do_action, 1, 0, 0, 1},                     // do_action
    {443, "swear", do_action, 5, 0, 0, 1},                   // do_action
    {444, "bummer", do_action, 5, 0, 0, 1},                  // do_action
    {445, "cigarette", do_action, 5, 0, 0, 1},               // do_action
    {446, "smoke", do_action, 5, 0, 0, 1},                   // do_action
    {447, "gulp", do_action, 5, 0, 0, 1},                    // do_action
    {448, "blink", do_action, 5, 0, 0, 1},                   // do_action
    {449, "fear", do_action, 5, 0, 0, 1},                    // do_action
    {450, "lightbulb", do_action, 5, 0, 0, 1},               // do_action
    {451, "stagger", do_action, 5, 0, 0, 1},                 // do_action
    {452, "salute", do_action, 5, 0, 0, 1},                  // do_action
    {453, "eediot", do_action, 5, 0, 0, 1},                  // do_action
    {454, "ramble", do_action, 5, 0, 0, 1},                  // do_action
    {455, "stretch", do_action, 5, 0, 0, 1},                 // do_action
    {456, "chew", do_action, 5, 0, 0, 1},                    // do_action
    {457, "shower", do_action, 5, 0, 0, 1},                  // do_action
    {458, "clue", do_action, 5, 0, 0, 1},                    // do_action
    {459, "bull", do_action, 5, 0, 0, 1},                    // do_action
    {460, "quiet", do_action, 5, 0, 0, 1},                   // do_action
    {461, "wince", do_action, 5, 0, 0, 1},                   // do_action
    {462, "twitch", do_action, 5, 0, 0, 1},                  // do_action
    {463, "cower", do_action, 5, 0, 0, 1},                   // do_action
    {464, "flipoff", do_action, 5, 0, 0, 1},                 // do_action
    {465, "smug", do_action, 5, 0, 0, 1},                    // do_action
    {466, "bite", do_action, 5, 0, 0, 1},                    // do_action
    {467, "badger", do_action, 5, 0, 0, 1},                  // do_action
    {468, "biteme", do_action, 5, 0, 0, 1},                  // do_action
    {469, "swoon", do_action, 5, 0, 0, 1},                   // do_action
    {470, "streak", do_action, 5, 0, 0, 1},                  // do_action
    {471, "sweat", do_action, 5, 0, 0, 1},                   // do_action
    {472, "tip", do_action, 5, 0, 0, 1},                     // do_action
    {473, "x_lick", do_action, 5, 0, 0, 1},                  // do_action
    {474, "x_caress", do_action, 5, 0, 0, 1},                // do_action
    {475, "x_purr", do_action, 5, 0, 0, 1},                  // do_action
    {476, "x_fondle", do_action, 5, 0, 0, 1},                // do_action
    {477, "x_moan", do_action, 5, 0, 0, 1},                  // do_action
    {478, "x_sweat", do_action, 5, 0, 0, 1},                 // do_action
    {479, "x_swoon", do_action, 5, 0, 0, 1},                 // do_action
    {480, "x_bath", do_action, 5, 0, 0, 1},                  // do_action
    {481, "x_sundae", do_action, 5, 0, 0, 1},                // do_action
    {482, "x_fire", do_action, 5, 0, 0, 1},                  // do_action
    {483, "x_shiver", do_action, 5, 0, 0, 1},                // do_action
    {484, "x_scratch", do_action, 5, 0, 0, 1},               // do_action
    {485, "x_scream", do_action, 5, 0, 0, 1},                // do_action
    {486, "x_jello", do_action, 5, 0, 0, 1},                 // do_action
    {487, "x_space", do_action, 5, 0, 0, 1},                 // do_action
    {488, "x_beach", do_action, 5, 0, 0, 1},                 // do_action
    {489, "x_french", do_action, 5, 0, 0, 1},                // do_action
    {490, "x_chains", do_action, 5, 0, 0, 1},                // do_action
    {491, "x_rip", do_action, 5, 0, 0, 1},                   // do_action
    {492, "x_ravish", do_action, 5, 0, 0, 1},                // do_action
    {493, "x_spank", do_action, 5, 0, 0, 1},                 // do_action
    {494, "x_whip", do_action, 5, 0, 0, 1},                  // do_action
    {495, "x_bind", do_action, 5, 0, 0, 1},                  // do_action
    {496, "x_ear", do_action, 5, 0, 0, 1},                   // do_action
    {497, "x_hip", do_action, 5, 0, 0, 1},                   // do_action
    {498, "x_strip", do_action, 5, 0, 0, 1},                 // do_action
    {499, "zcmdlist", do_zcmdlist, 0, 35, 0, 0},               // do_zcmdlist
    {500, "zclear", do_zclear, 0, 35, 0, 0},                 // do_zclear
    {501, "dieroll", do_dieroll, 0, 1, 0, 0},                 // do_dieroll
    {502, "questoff", do_questoff, 0, 34, 0, 0},
    {503, "x_icepick", do_action, 5, 0, 0, 1},               // do_action
    {504, "x_hop", do_action, 5, 0, 0, 1},                   // do_action
    {505, "x_bounce", do_action, 5, 0, 0, 1},                // do_action
    {506, "x_tiger", do_action, 5, 0, 0, 1},                 // do_action
    {507, "x_bathe", do_action, 5, 0, 0, 1},                 // do_action
    {508, "x_butt", do_action, 5, 0, 0, 1},                  // do_action
    {509, "x_mount", do_action, 5, 0, 0, 1},                 // do_action
    {510, "x_palm", do_action, 5, 0, 0, 1},                  // do_action
    {511, "x_stroke", do_action, 5, 0, 0, 1},                // do_action
    {512, "x_flick", do_action, 5, 0, 0, 1},                 // do_action
    {513, "xm_pound", do_action, 5, 0, 0, 1},                // do_action
    {514, "x_suck", do_action, 5, 0, 0, 1},                  // do_action
    {515, "x_tongue", do_action, 5, 0, 0, 1},                // do_action
    {516, "xm_squeeze", do_action, 5, 0, 0, 1},              // do_action
    {517, "xm_breast", do_action, 5, 0, 0, 1},               // do_action
    {518, "xm_wiggle", do_action, 5, 0, 0, 1},               // do_action
    {519, "x_massage", do_action, 5, 0, 0, 1},               // do_action
    {520, "x_peak", do_action, 5, 0, 0, 1},                  // do_action
    {521, "xf_dog", do_action, 5, 0, 0, 1},                  // do_action
    {522, "xm_dog", do_action, 5, 0, 0, 1},                  // do_action
    {523, "xm_frog", do_action, 5, 0, 0, 1},                 // do_action
    {524, "xm_spoon", do_action, 5, 0, 0, 1},                // do_action
    {525, "xm_standing", do_action, 5, 0, 0, 1},             // do_action
    {526, "xf_sstand", do_action, 5, 0, 0, 1},               // do_action
    {527, "xf_wrap", do_action, 5, 0, 0, 1},                 // do_action
    {528, "xf_kegel", do_action, 5, 0, 0, 1},                // do_action
    {529, "xf_mission", do_action, 5, 0, 0, 1},              // do_action
    {530, "xf_shakti", do_action, 5, 0, 0, 1},               // do_action
    {531, "xf_scissors", do_action, 5, 0, 0, 1},             // do_action
    {532, "x_69", do_action, 5, 0, 0, 1},                    // do_action
    {533, "x_sundae2", do_action, 5, 0, 0, 1},               // do_action
    {534, "x_gag", do_action, 5, 0, 0, 1},                   // do_action
    {535, "x_blindfold", do_action, 5, 0, 0, 1},             // do_action
    {536, "x_instinct", do_action, 5, 0, 0, 1},              // do_action
    {537, "violin", do_action, 5, 0, 0, 1},                  // do_action
    {538, "evilgrin", do_action, 5, 0, 0, 1},                // do_action
    {539, "melthug", do_action, 5, 0, 0, 1},                 // do_action
    {540, "roll2", do_action, 5, 0, 0, 1},                   // do_action
    {541, "ego", do_action, 5, 0, 0, 1},                     // do_action
    {542, "gag", do_action, 5, 0, 0, 1},                     // do_action
    {543, "choke", do_action, 5, 0, 0, 1},                   // do_action
    {544, "serenade", do_action, 5, 0, 0, 1},                // do_action
    {545, "bandaid", do_action, 5, 0, 0, 1},                 // do_action
    {546, "bagel", do_action, 5, 0, 0, 1},                   // do_action
    {547, "not!", do_action, 5, 0, 0, 1},                    // do_action
    {548, "boo", do_action, 5, 0, 0, 1},                     // do_action
    {549, "boof", do_action, 5, 0, 0, 1},                    // do_action
    {550, "babble", do_action, 5, 0, 0, 1},                  // do_action
    {551, "scold", do_action, 5, 0, 0, 1},                   // do_action
    {552, "fubar", do_action, 5, 0, 0, 1},                   // do_action
    {553, "propose", do_action, 5, 0, 0, 1},                 // do_action
    {554, "disgust", do_action, 5, 0, 0, 1},                 // do_action
    {555, "confused", do_action, 5, 0, 0, 1},                // do_action
    {556, "squirm", do_action, 5, 0, 0, 1},                  // do_action
    {557, "worry", do_action, 5, 0, 0, 1},                   // do_action
    {558, "juggle", do_action, 5, 0, 0, 1},                  // do_action
    {559, "pucker", do_action, 5, 0, 0, 1},                  // do_action
    {560, "bully", do_action, 5, 0, 0, 1},                   // do_action
    {561, "neener", do_action, 5, 0, 0, 1},                  // do_action
    {562, "annoy", do_action, 5, 0, 0, 1},                   // do_action
    {563, "annoyed", do_action, 5, 0, 0, 1},                 // do_action
    {564, "baffle", do_action, 5, 0, 0, 1},                  // do_action
    {565, "bonk", do_action, 5, 0, 0, 1},                    // do_action
    {566, "moon", do_action, 5, 0, 0, 1},                    // do_action
    {567, "bark", do_action, 5, 0, 0, 1},                    // do_action
    {568, "howl", do_action, 5, 0, 0, 1},                    // do_action
    {569, "goosnargh", do_action, 5, 0, 0, 1},               // do_action
    {570, "ack", do_action, 5, 0, 0, 1},                     // do_action
    {571, "ttyl", do_action, 5, 0, 0, 1},                    // do_action
    {572, "apologize", do_action, 5, 0, 0, 1},               // do_action
    {573, "appreciate", do_action, 5, 0, 0, 1},              // do_action
    {574, "beckon", do_action, 5, 0, 0, 1},                  // do_action
    {575, "collapse", do_action, 5, 0, 0, 1},                // do_action
    {576, "comb", do_action, 5, 0, 0, 1},                    // do_action
    {577, "complain", do_action, 5, 0, 0, 1},                // do_action
    {578, "crack", do_action, 5, 0, 0, 1},                   // do_action
    {579, "cramp", do_action, 5, 0, 0, 1},                   // do_action
    {580, "disbelief", do_action, 5, 0, 0, 1},               // do_action
    {581, "cross", do_action, 5, 0, 0, 1},                   // do_action
    {582, "envy", do_action, 5, 0, 0, 1},                    // do_action
    {583, "fling", do_action, 5, 0, 0, 1},                   // do_action
    {584, "flowers", do_action, 5, 0, 0, 1},                 // do_action
    {585, "gargle", do_action, 5, 0, 0, 1},                  // do_action
    {586, "headbutt", do_action, 5, 0, 0, 1},                // do_action
    {587, "hickey", do_action, 5, 0, 0, 1},                  // do_action
    {588, "hungry", do_action, 5, 0, 0, 1},                  // do_action
    {589, "insult", do_action, 5, 0, 0, 1},                  // do_action
    {590, "lust", do_action, 5, 0, 0, 1},                    // do_action
    {591, "pinch", do_action, 5, 0, 0, 1},                   // do_action
    {592, "plead", do_action, 0, 0, 0, 1},                   // do_action
    {593, "quiver", do_action, 5, 0, 0, 1},                  // do_action
    {594, "romance", do_action, 5, 0, 0, 1},                 // do_action
    {595, "skip", do_action, 5, 0, 0, 1},                    // do_action
    {596, "slobber", do_action, 5, 0, 0, 1},                 // do_action
    {597, "slurp", do_action, 5, 0, 0, 1},                   // do_action
    {598, "smack", do_action, 5, 0, 0, 1},                   // do_action
    {599, "bobbitt", do_action, 5, 0, 0, 1},                 // do_action
    {600, "skunk", do_action, 5, 0, 0, 1},                   // do_action
    {601, "sob", do_action, 5, 0, 0, 1},                     // do_action
    {602, "stifle", do_action, 5, 0, 0, 1},                  // do_action
    {603, "surrender", do_action, 5, 0, 0, 1},               // do_action
    {604, "sympathy", do_action, 5, 0, 0, 1},                // do_action
    {605, "welcome", do_action, 5, 0, 0, 1},                 // do_action
    {606, "wonder", do_action, 5, 0, 0, 1},                  // do_action
    {607, "lower", do_action, 5, 0, 0, 1},                   // do_action
    {608, "bawgle", do_action, 5, 0, 0, 1},                  // do_action
    {609, "cwaiting", do_action, 5, 0, 0, 1},                // do_action
    {610, "decide", do_action, 5, 0, 0, 1},                  // do_action
    {611, "fatality", do_action, 5, 0, 0, 1},                // do_action
    {612, "schuckle", do_action, 5, 0, 0, 1},                // do_action
    {613, "heh", do_action, 5, 0, 0, 1},                     // do_action
    {614, "huh", do_action, 5, 0, 0, 1},                     // do_action
    {615, "snickt", do_action, 5, 0, 0, 1},                  // do_action
    {616, "claw", do_action, 5, 0, 0, 1},                    // do_action
    {617, "hunk", do_action, 5, 0, 0, 1},                    // do_action
    {618, "babe", do_action, 5, 0, 0, 1},                    // do_action
    {619, "stomach", do_action, 5, 0, 0, 1},                 // do_action
    {620, "joy", do_action, 5, 0, 0, 1},                     // do_action
    {621, "hormones", do_action, 5, 0, 0, 1},                // do_action
    {622, "whoops", do_action, 5, 0, 0, 1},                  // do_action
    {623, "balls", do_action, 5, 0, 0, 1},                   // do_action
    {624, "halo", do_action, 5, 0, 0, 1},                    // do_action
    {625, "tsk", do_action, 5, 0, 0, 1},                     // do_action
    {626, "nyah", do_action, 5, 0, 0, 1},                    // do_action
    {627, "mental", do_action, 5, 0, 0, 1},                  // do_action
    {628, "book", do_action, 5, 0, 0, 1},                    // do_action
    {629, "mutter", do_action, 5, 0, 0, 1},                  // do_action
    {630, "anvil", do_action, 5, 0, 0, 1},                   // do_action
    {631, "pickaxe", do_action, 5, 0, 0, 1},                 // do_action
    {632, "yank", do_action, 5, 0, 0, 1},                    // do_action
    {633, "fan", do_action, 5, 0, 0, 1},                     // do_action
    {634, "consent", do_consent, 5, 0, 0, 0},                 // do_consent
    {635, ",", do_emote, 4, 1, 0, 0},                       // do_emote
    {636, "berserk", do_berserk, 7, 17, 0, 0},                // do_berserk
    {637, "pound", do_gen_off, 7, 4, SCMD_POUND, 0},          // do_gen_off
    {638, "pummel", do_gen_off, 7, 6, SCMD_PUMMEL, 0},        // do_gen_off
    {639, "grapple", do_gen_off, 7, 12, SCMD_GRAPPLE, 0},     // do_gen_off
    {640, "hurl", do_gen_off, 7, 17, SCMD_HURL, 0},           // do_gen_off
    {641, "stun", do_gen_off, 7, 19, SCMD_STUN, 0},           // do_gen_off
    {642, "eagleclaw", do_gen_off, 7, 13, SCMD_EAGLECLAW, 0}, // do_gen_off
    {643, "ironfist", do_gen_off, 7, 16, SCMD_IRONFIST, 0},   // do_gen_off
    {644, "block", do_gen_off, 7, 24, SCMD_BLOCK, 0},         // do_gen_off
    {645, "circle", do_circle, 7, 14, 0, 0},                  // do_circle
    {646, "spheres", do_spheres, 4, 1, 0, 0},                 // do_spheres
    {647, "spells", do_spells, 4, 1, 0, 0},                   // do_spells
    {648, "paintouch", do_pain_touch, 7, 1, 0, 0},            // do_pain_touch
    {649, "protect", do_protect, 8, 1, 0, 0},                 // do_protect
    {650, "estimate", do_not_here, 8, 1, 0, 0},                // do_not_here
    {651, "brainwipe", do_not_here, 8, 0, 0, 0},               // do_not_here
    {652, "newbie", do_gen_com, 4, 1, SCMD_NEWBIE, 0},        // do_gen_com
    {653, "focus", do_focus, 5, 1, 0, 0},                     // do_focus
    {654, "handbook2", do_gen_ps, 0, 31, SCMD_HANDBOOK2, 0}, // do_gen_ps
    {655, "addclan", do_addclan, 0, 34, 0, 0},                // do_addclan
    {656, "accept", do_accept, 0, 1, 0, 0},                   // do_accept
    {657, "relinquish", do_relinquish, 0, 30, 0, 0},          // do_relinquish
    {658, "separate", do_separate, 0, 1, 0, 0},               // do_separate
    {659, "roster", do_roster, 0, 1, 0, 0},                   // do_roster
    {660, "namechange", do_namechange, 5, 34, 0, 0},
    {661, "disband", do_disband, 0, 34, 0, 0},                // do_disband
    {662, "nonewbie", do_gen_tog, 0, 0, SCMD_NONEWBIE, 0},    // do_gen_tog
    {663, "clanname", do_clanname, 0, 34, 0, 0},              // do_clanname
    {664, "csay", do_gen_com, 0, 1, SCMD_CSAY, 0},            // do_gen_com
    {665, "aggoff", do_agg, 0, 32, SCMD_AGGOFF, 0},
    {666, "aggon", do_agg, 0, 32, SCMD_AGGON, 0},
    {667, "isay", do_impsay, 0, 36, 0, 0},                   // do_impsay
    {668, "logbug", do_logbug, 0, 36, 0, 0},                 // do_logbug
    {669, "battle", do_battle, 0, 1, 0, 0},                  // do_battle
    {670, "autocond", do_gen_tog, 0, 0, SCMD_AUTOCOND, 0},    // do_gen_tog
    {671, "autoassist", do_autoassist, 0, 0, 0, 0},              // do_autoassist
    {672, "noautoassist", do_noautoassist, 0, 0, 0, 0},            // do_noautoassist
    {673, "mortb", do_gen_write, 0, 0, SCMD_MORTB, 0},          // do_gen_write
    {674, "questb", do_gen_write, 0, 0, SCMD_QUESTB, 0},        // do_gen_write
    {675, "impb", do_gen_write, 0, 35, SCMD_IMPB, 0},           // do_gen_write
    {676, "immortb", do_gen_write, 0, 31, SCMD_IMMORTB, 0},     // do_gen_write
    {677, "freezeb", do_gen_write, 0, 31, SCMD_FREEZEB, 0},     // do_gen_write
    {678, "qstat", do_qstat, 0, 32, 0, 0},
    {679, "npc_charm", do_charm_steal, 0, 33, 0, 0},
    {680, "divebomb", do_divebomb, 7, 1, 0, 0},               // do_divebomb
    {681, "nymphon", nymph_hunt, 0, 35, 0, 0},                // nymph_hunt
    {682, "afk", do_afk, 0, 1, 0, 0},                     // do_afk
    {683, "asay", do_gen_com, 0, 30, SCMD_ASAY, 0},           // do_gen_com
    {684, "noasay", do_gen_tog, 0, 0, SCMD_NOASAY, 0},        // do_gen_tog
    {685, "nocsay", do_gen_tog, 0, 0, SCMD_NOCSAY, 0},        // do_gen_tog
    {686, "join", do_not_here, 8, 30, 0, 0},                   // do_not_here
    {687, "clanlist", do_clanlist, 0, 0, 0, 0},               // do_clanlist
    {688, "search", do_search, 8, 1, 0, 0},                  // do_search
    {689, "pull", do_exit_action, 8, 1, SCMD_PULL, 0},            // do_exit_action
    {690, "rotate", do_exit_action, 8, 1, SCMD_ROTATE, 0},        // do_exit_action
    {691, "step", do_exit_action, 8, 1, SCMD_STEP, 0},            // do_exit_action
    {692, "slide", do_exit_action, 8, 1, SCMD_SLIDE, 0},          // do_exit_action
    {693, "insert", do_exit_action, 8, 1, SCMD_INSERT, 0},        // do_exit_action
    {694, "speak", do_exit_action, 8, 1, SCMD_SPEAK, 0},          // do_exit_action
    {695, "move", do_exit_action, 8, 1, SCMD_MOVE, 0},            // do_exit_action
    {696, "loosen", do_exit_action, 8, 1, SCMD_LOOSEN, 0},        // do_exit_action
    {697, "latch", do_exit_action, 8, 1, SCMD_LATCH, 0},          // do_exit_action
    {698, "unlatch", do_exit_action, 8, 1, SCMD_UNLATCH, 0},      // do_exit_action
    {699, "break", do_exit_action, 8, 1, SCMD_BREAK, 0},          // do_exit_action
    {700, "changeleader", do_changeleader, 8, 30, 0, 0},      // do_changeleader
    {701, "assemble", do_assemble, 5, 1, 0, 0},                // do_assemble
    {702, "remort1", do_remort1, 8, 35, 0, 0},                // do_remort1
    {703, "ignore", do_ignore, 4, 1, 0, 0},                  // do_ignore
    {704, "reply", do_reply, 4, 1, 0, 0},                   // do_reply
    {705, "showskill", do_wizutil, 4, 34, SCMD_SHOWSKILL, 0}, // do_wizutil
    {706, "distforce", do_forcedist, 4, 36, 0, 0},              // do_forcedist
    {707, "action", do_trigger, 4, 1, 0, 0},                  // do_trigger
    {708, "togaction", do_togaction, 4, 35, 0, 0},              // do_togaction
    {709, "ldflee", do_gen_tog, 4, 1, SCMD_LDFLEE, 0},        // do_gen_tog
    {710, "repair", do_not_here, 8, 1, 0, 0},                  // do_not_here
    {711, "tickadd", do_tick, 0, 36, 0, 0},                // do_tick
    {712, "nowho", do_gen_tog, 0, 31, SCMD_NOWHO, 0},         // do_gen_tog
    {713, "affects", do_affects, 0, 0, 0, 0},                 // do_affects
    {714, "cleansing", do_ritual_cleansing, 8, 1, 0, 0},      // do_ritual_cleansing
    {715, "bitterrose", do_ritual_bitter_rose, 8, 1, 0, 0},   // do_ritual_bitter_rose
    {716, "channel", do_channel, 8, 1, 0, 0},                 // do_channel
    {717, "bond", do_bond, 0, 33, 0, 0},
    {718, "deadchicken", do_action, 5, 0, 0, 1},             // do_action
    {719, "jump", do_action, 8, 0, 0, 1},                    // do_action
    {720, "shiny", do_action, 5, 0, 0, 1},                   // do_action
    {721, "doh", do_action, 5, 0, 0, 1},                     // do_action
    {722, "chicken", do_action, 5, 0, 0, 1},                 // do_action
    {723, "beep", do_action, 5, 0, 0, 1},                    // do_action
    {724, "duh", do_action, 5, 0, 0, 1},                     // do_action
    {725, "gate", do_gateway, 0, 32, 0, 0},                   // do_gateway
    {726, "nsay", do_nsay, 0, 31, 0, 0},                   // do_nsay
    {727, "nfo", do_gen_tog, 0, 1, SCMD_NFO, 0},              // do_gen_tog
    {728, "handbook3", do_gen_ps, 0, 31, SCMD_HANDBOOK3, 0}, // do_gen_ps
    {729, "autopage", do_gen_tog, 5, 1, SCMD_AUTOPAGE, 0},    // do_gen_tog
    {730, "rename", do_rename, 0, 35, 0, 0},
    {731, "qhandbook", do_gen_ps, 0, 31, SCMD_QHANDBOOK, 0}, // do_gen_ps
    {732, "autotick", do_gen_tog, 0, 1, SCMD_AUTOTICK, 0},    // do_gen_tog
    {733, "showme", do_showme, 0, 31, 0, 0},
    {734, "qlog", do_qlog, 0, 36, 0, 0},                   // do_qlog
    {735, "edit", do_edit, 0, 36, 0, 0},                   // do_edit
    {736, "tradeb", do_gen_write, 0, 0, SCMD_TRADEB, 0},        // do_gen_write
    {737, "cimpsay", do_cimpsay, 0, 35, 0, 0},                // do_cimpsay
    {738, "qbuy", do_qbuy, 0, 34, 0, 0},
    {739, "undeny", do_undeny, 0, 36, 0, 0},                 // do_undeny
    {740, "remort2", do_remort2, 0, 35, 0, 0},                // do_remort2
};

// The row count, 740, follows from the array's size, so adding a row needs no edit here. The row's
// number and the name's place in command are kept by hand in two tables: a new command takes 741
// in both, with its name placed just before the "\n". check_named_commands compares command with
// the named constants and does not look at these rows, so a name changed in one table has to be
// changed in the other too. Rows that share a handler are told apart by the sub-command, as with
// "drink" (SCMD_DRINK) and "sip" (SCMD_SIP), which both call do_drink.
const int num_main_command_rows = sizeof(main_command_rows) / sizeof(main_command_rows[0]);

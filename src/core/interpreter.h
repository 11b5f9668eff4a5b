// The command table, the command interpreter and the parsing functions.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

constexpr int MAX_CMD_LIST = 1000; // slots of cmd_info; 0 and those past the table stay empty

struct command_info {
    command_proc command_pointer = nullptr;
    sbyte minimum_position = 0;
    sh_int minimum_level = 0;
    sh_int sort_pos = 0;
    int32_t subcmd = 0;
    sbyte is_social = 0;
};

// One row of a built-in command table; a build picks its table of rows.
struct command_row {
    int number;
    const char *name;
    command_proc handler;
    sbyte minimum_position;
    sh_int minimum_level;
    int32_t subcmd;
    sbyte social; // handled by the social handler
};

extern command_info cmd_info[];
extern const char *command[]; // names, closed by "\n"
extern const char *fill[];    // fill words, closed by "\n"
extern int num_of_cmds;

extern const command_row main_command_rows[];
extern const int num_main_command_rows;

void assign_command_pointers();
void sort_commands();

void command_interpreter(char_data *ch, const char *argument);
// A line that someone makes ch run (force, order), rank being that someone's acting_level:
// ch acts at no higher rank than that, and so does everything the line runs in turn, so
// that the lowest rank of the chain always holds.
void run_at_rank(char_data *ch, const char *argument, int rank);
// The rank ch's commands run at: its level, held to the rank of the immortal driving a
// borrowed body and to the rank behind the line running now (run_at_rank).
int acting_level(const char_data *ch);
int special(char_data *ch, int cmd, const char *arg);
// A command line as the logs may keep it: the argument of quit and the new password of
// set left out, also in the line that at, force or order runs, and all arguments of a line
// naming an alias that expands to such a command. runner is who runs the line (its aliases
// count); nullptr when unknown, and then any player's aliases count.
std::string loggable_line(const std::string &line, char_data *runner = nullptr);
// A typed line as a snooper, "!" and the crash report may see it: loggable_line for ch.
std::string line_for_onlookers(const std::string &line, int state, char_data *ch = nullptr);

// Parsing. Words are copied into std::string; the returned pointer is the rest.
const char *one_argument(const char *argument, std::string &first_arg);
const char *one_word(const char *argument, std::string &first_arg);
void argument_interpreter(const char *argument, std::string &first_arg, std::string &second_arg);
void half_chop(const char *string, std::string &arg1, std::string &arg2);
int is_abbrev(const char *arg1, const char *arg2);
// Index of the matching entry or -1. The char* form lower-cases arg in place.
int search_block(const char *arg, const char *const list[], int exact);
int search_block(char *arg, const char *const list[], int exact);
int search_block(std::string &arg, const char *const list[], int exact);
int search_block(const std::string &arg, const char *const list[], int exact);
// Position plus one of the entry matching argument[begin, begin+length), -1 none, 0 length < 1.
int old_search_block(const char *argument, int begin, int length, const char *const list[],
                     int mode);
// The names of a table sorted once, so that a typed word is found by binary search
// rather than by comparing it with every name. Answers as old_search_block does.
class name_index {
  public:
    void build(const char *const list[]);
    const char *const *source() const { return source_; }
    // Position of the first name in table order that word[0, length) abbreviates (or
    // equals, when exact); -1 when none does. length must be at least 1.
    int find(const char *word, size_t length, bool exact) const;

  private:
    struct entry {
        const char *name;
        size_t length;
        int pos;
    };
    const char *const *source_ = nullptr;
    std::vector<entry> sorted_;
    // lowest_[k][i]: the lowest table position among sorted_[i, i + 2^k).
    std::vector<std::vector<int>> lowest_;
};
// The command number a typed word selects, as old_search_block on the command table.
int find_command(const char *word, int length);
int is_number(const char *str);
const char *skip_spaces(const char *s);
int fill_word(const char *argument);

// Command numbers that code compares with, each named once and only here: one line
// per name gives the constant, its number and the name the table has at that number.
// The boot checks every line against the table (check_named_commands).
#define VRELL_NAMED_COMMANDS(X)          \
    X(CMD_ENTER, 11, "enter")            \
    X(CMD_LOOK, 19, "look")              \
    X(CMD_SAY, 21, "say")                \
    X(CMD_TELL, 23, "tell")              \
    X(CMD_QUI, 25, "qui")                \
    X(CMD_KILL, 29, "kill")              \
    X(CMD_CACKLE, 30, "cackle")          \
    X(CMD_EMOTE, 44, "emote")            \
    X(CMD_FORCE, 51, "force")            \
    X(CMD_BUY, 60, "buy")                \
    X(CMD_SELL, 61, "sell")              \
    X(CMD_VALUE, 62, "value")            \
    X(CMD_LIST, 63, "list")              \
    X(CMD_DROP, 64, "drop")              \
    X(CMD_READ, 67, "read")              \
    X(CMD_REMOVE, 70, "remove")          \
    X(CMD_HIT, 74, "hit")                \
    X(CMD_GIVE, 76, "give")              \
    X(CMD_QUIT, 77, "quit")              \
    X(CMD_CAST, 88, "cast")              \
    X(CMD_AT, 89, "at")                  \
    X(CMD_ORDER, 91, "order")            \
    X(CMD_OPEN, 103, "open")             \
    X(CMD_CLOSE, 104, "close")           \
    X(CMD_LOCK, 105, "lock")             \
    X(CMD_UNLOCK, 106, "unlock")         \
    X(CMD_LEAVE, 107, "leave")           \
    X(CMD_GLARE, 120, "glare")           \
    X(CMD_WRITE, 153, "write")           \
    X(CMD_PAT, 169, "pat")               \
    X(CMD_USE, 176, "use")               \
    X(CMD_RECITE, 211, "recite")         \
    X(CMD_SET, 227, "set")               \
    X(CMD_BROWSE, 237, "browse")         \
    X(CMD_DEPOSIT, 238, "deposit")       \
    X(CMD_WITHDRAW, 239, "withdraw")     \
    X(CMD_GOSSIP, 290, "gossip")         \
    X(CMD_RECALL, 308, "recall")         \
    X(CMD_SLASH, 309, "/")               \
    X(CMD_TRAIN, 310, "train")           \
    X(CMD_ANALYSIS, 311, "analysis")     \
    X(CMD_RUN, 313, "run")               \
    X(CMD_VOTE, 316, "vote")             \
    X(CMD_ESTIMATE, 650, "estimate")     \
    X(CMD_BRAINWIPE, 651, "brainwipe")   \
    X(CMD_JOIN, 686, "join")             \
    X(CMD_REPAIR, 710, "repair")         \
    X(CMD_SOUTH, 3, "south")

#define VRELL_COMMAND_CONSTANT(constant, number, name) constexpr int constant = number;
VRELL_NAMED_COMMANDS(VRELL_COMMAND_CONSTANT)
#undef VRELL_COMMAND_CONSTANT

struct named_command {
    const char *constant;
    int number;
    const char *name;
};
extern const named_command named_commands[];
extern const int num_named_commands;
// Logs every named command whose number the table gives another name; false when any.
bool check_named_commands(const char *const names[]);

// Sub-commands, by handler.
// do_exit_action
constexpr int SCMD_ENTER = 11;
constexpr int SCMD_PUSH = 168;
constexpr int SCMD_PULL = 689;
constexpr int SCMD_ROTATE = 690;
constexpr int SCMD_STEP = 691;
constexpr int SCMD_SLIDE = 692;
constexpr int SCMD_INSERT = 693;
constexpr int SCMD_SPEAK = 694;
constexpr int SCMD_MOVE = 695;
constexpr int SCMD_LOOSEN = 696;
constexpr int SCMD_LATCH = 697;
constexpr int SCMD_UNLATCH = 698;
constexpr int SCMD_BREAK = 699;
// do_drink
constexpr int SCMD_DRINK = 2;
constexpr int SCMD_SIP = 3;
// do_eat
constexpr int SCMD_EAT = 0;
constexpr int SCMD_TASTE = 1;
// do_gen_com
constexpr int SCMD_HOLLER = 0;
constexpr int SCMD_SHOUT = 1;
constexpr int SCMD_GOSSIP = 2;
constexpr int SCMD_TRADE = 3;
constexpr int SCMD_GRATS = 4;
constexpr int SCMD_NEWBIE = 5;
constexpr int SCMD_ASAY = 6;
constexpr int SCMD_CSAY = 7;
// do_quit
constexpr int SCMD_QUI = 0;
constexpr int SCMD_QUIT = 1;
// do_gen_ps
constexpr int SCMD_INFO = 100;
constexpr int SCMD_HANDBOOK = 101;
constexpr int SCMD_CREDITS = 102;
constexpr int SCMD_NEWS = 103;
constexpr int SCMD_WIZLIST = 104;
constexpr int SCMD_POLICY = 105;
constexpr int SCMD_VERSION = 106;
constexpr int SCMD_CLS = 108;
constexpr int SCMD_CLEAR = 108;
constexpr int SCMD_HANDBOOK2 = 109;
constexpr int SCMD_HANDBOOK3 = 110;
constexpr int SCMD_QHANDBOOK = 111;
// do_drop
constexpr int SCMD_DROP = 0;
constexpr int SCMD_JUNK = 1;
constexpr int SCMD_DONATE = 2;
// do_pour
constexpr int SCMD_POUR = 0;
constexpr int SCMD_FILL = 1;
// do_shutdown
constexpr int SCMD_SHUTDOW = 0;
constexpr int SCMD_SHUTDOWN = 1;
// do_hit
constexpr int SCMD_HIT = 0;
constexpr int SCMD_MURDER = 1;
// do_gen_write
constexpr int SCMD_BUG = 0;
constexpr int SCMD_IDEA = 2;
constexpr int SCMD_MORTB = 3;
constexpr int SCMD_QUESTB = 4;
constexpr int SCMD_TYPO = 5;
constexpr int SCMD_IMMORTB = 6;
constexpr int SCMD_FREEZEB = 7;
constexpr int SCMD_IMPB = 8;
constexpr int SCMD_TRADEB = 9;
// do_rent
constexpr int SCMD_REN = 0;
constexpr int SCMD_RENT = 1;
// do_wizutil
constexpr int SCMD_PARDON = 301;
constexpr int SCMD_NOTITLE = 302;
constexpr int SCMD_MUTE = 303;
constexpr int SCMD_FREEZE = 304;
constexpr int SCMD_THAW = 305;
constexpr int SCMD_UNAFFECT = 306;
constexpr int SCMD_REROLL = 307;
constexpr int SCMD_SHOWSKILL = 308;
// do_gen_tog
constexpr int SCMD_NOSUMMON = 201;
constexpr int SCMD_NOHASSLE = 202;
constexpr int SCMD_BRIEF = 203;
constexpr int SCMD_COMPACT = 204;
constexpr int SCMD_NOTELL = 205;
constexpr int SCMD_NOTRADE = 206;
constexpr int SCMD_NOSHOUT = 207;
constexpr int SCMD_NOGOSSIP = 208;
constexpr int SCMD_NOGRATS = 209;
constexpr int SCMD_NOWIZ = 210;
constexpr int SCMD_QUEST = 211;
constexpr int SCMD_ROOMFLAGS = 212;
constexpr int SCMD_NOREPEAT = 213;
constexpr int SCMD_HOLYLIGHT = 214;
constexpr int SCMD_SLOWNS = 215;
constexpr int SCMD_AUTOLOOT = 216;
constexpr int SCMD_LDFLEE = 217;
constexpr int SCMD_NONEWBIE = 219;
constexpr int SCMD_NOASAY = 220;
constexpr int SCMD_AUTOCOND = 221;
constexpr int SCMD_NOCSAY = 222;
constexpr int SCMD_NOWHO = 223;
constexpr int SCMD_NFO = 224;
constexpr int SCMD_AUTOPAGE = 225;
constexpr int SCMD_AUTOTICK = 226;
// do_poofset
constexpr int SCMD_POOFIN = 0;
constexpr int SCMD_POOFOUT = 1;
// do_commands
constexpr int SCMD_COMMANDS = 0;
constexpr int SCMD_SOCIALS = 1;
// do_gen_off
constexpr int SCMD_POUND = 1;
constexpr int SCMD_PUMMEL = 2;
constexpr int SCMD_GRAPPLE = 3;
constexpr int SCMD_HURL = 4;
constexpr int SCMD_STUN = 5;
constexpr int SCMD_EAGLECLAW = 6;
constexpr int SCMD_IRONFIST = 7;
constexpr int SCMD_BLOCK = 8;
// do_agg
constexpr int SCMD_AGGOFF = 0;
constexpr int SCMD_AGGON = 1;

// The command interpreter: gate checks, the offer to special procedures and the
// call of the handler, plus the small text parsers every handler uses.
#include "core/interpreter.h"
#include "immortal/act.wizard.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "builds/rules.h"
#include "core/alias.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

command_info cmd_info[MAX_CMD_LIST];
int num_of_cmds = 0;

namespace {

// Frozen players up to this level are stopped; those above are not.
constexpr int LVL_FREEZE_LIMIT = LVL_COIMPL;

const char *const position_refusal[] = {
    "Lie still; you are DEAD!!! :-( \n\r",
    "You are in a pretty bad shape, unable to do anything!\n\r",
    "You are in a pretty bad shape, unable to do anything!\n\r",
    "All you can do right now is think about the stars!\n\r",
    "In your dreams, or what?\n\r",
    "Nah... You feel too relaxed to do that..\n\r",
    "Maybe you should get on your feet first?\n\r",
    "No way!  You're fighting for your life!\n\r",
};

inline bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool above_blank(char c) {
    return static_cast<unsigned char>(c) > ' ';
}
inline char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool is_end_marker(const char *entry) {
    return entry == nullptr || entry[0] == '\n';
}

bool valid_room(int room) {
    return room >= 0 && room < static_cast<int>(world.size());
}

special_proc obj_proc(const obj_data *obj) {
    if (obj == nullptr || obj->extracted || obj->item_number < 0 ||
        obj->item_number >= static_cast<int>(obj_index.size()))
        return nullptr;
    return obj_index[obj->item_number].func;
}

special_proc mob_proc(const char_data *k) {
    if (k->extracted || !IS_NPC(k) || k->nr < 0 || k->nr >= static_cast<int>(mob_index.size()))
        return nullptr;
    return mob_index[k->nr].func;
}

// The command names in byte order; rebuilt when the table is sorted at boot.
name_index command_names;

// The password given with quit must not reach the log.
bool hides_argument(int cmd) {
    return cmd == CMD_QUIT || cmd == CMD_QUI;
}

} // namespace

namespace {

// The end of the leading blanks and of the command word of line.
size_t command_word_end(const std::string &line, size_t &begin) {
    begin = 0;
    while (begin < line.size() && line[begin] == ' ')
        ++begin;
    size_t end = begin;
    while (end < line.size() && above_blank(line[end]))
        ++end;
    return end;
}

constexpr int MASK_DEPTH = 8; // nested forms followed; deeper lines are kept as they are
// Aliases looked into for one line. Aliases that force one another could make the walk
// grow without end; past this many the line is masked rather than looked into further.
constexpr int MASK_ALIAS_BUDGET = 64;

std::string masked_line(const std::string &line, char_data *runner, int depth, int &budget);

// Whether a line naming one of runner's aliases hides its arguments: some command of the
// alias, as written or as this line fills it in, hides some of its own.
bool alias_hides(char_data *runner, const std::string &line, int depth, int &budget) {
    bool alias = false;
    std::vector<std::string> commands = alias_commands(runner, line.c_str(), alias);
    if (!alias) return false;
    if (--budget < 0) return true;
    for (std::string &part : alias_parts(runner, line.c_str()))
        commands.push_back(std::move(part));
    for (const std::string &c : commands)
        if (masked_line(c, runner, depth + 1, budget) != c) return true;
    return false;
}

// runner is who will run the line; nullptr when that is not known (a force or an order
// names its targets), and then an alias of any player may be meant.
bool any_alias_hides(char_data *runner, const std::string &line, int depth, int &budget) {
    if (depth >= MASK_DEPTH) return false;
    if (runner) return alias_hides(runner, line, depth, budget);
    for (char_data *k = character_list; k; k = k->next)
        if (!k->extracted && !IS_NPC(k) && k->aliases && alias_hides(k, line, depth, budget))
            return true;
    return false;
}

std::string masked_line(const std::string &line, char_data *runner, int depth, int &budget) {
    size_t begin;
    const size_t end = command_word_end(line, begin);
    if (any_alias_hides(runner, line, depth, budget)) return line.substr(0, end);
    std::string word = line.substr(begin, end - begin);
    for (char &c : word)
        c = lower(c);
    const int cmd = find_command(word.c_str(), int(word.size()));
    if (hides_argument(cmd)) return line.substr(0, end);
    if (cmd == CMD_SET) return line.substr(0, end) + set_loggable_argument(line.c_str() + end);
    // "at <room> <line>", "force <who> <line>" and "order <who> <line>" run a line of their
    // own: at for the same runner, the others for someone else.
    if ((cmd == CMD_AT || cmd == CMD_FORCE || cmd == CMD_ORDER) && depth < MASK_DEPTH) {
        size_t inner = end;
        while (inner < line.size() && is_white(line[inner]))
            ++inner;
        while (inner < line.size() && !is_white(line[inner]))
            ++inner;
        while (inner < line.size() && is_white(line[inner]))
            ++inner;
        char_data *next = cmd == CMD_AT ? runner : nullptr;
        return line.substr(0, inner) + masked_line(line.substr(inner), next, depth + 1, budget);
    }
    return line;
}

} // namespace

std::string loggable_line(const std::string &line, char_data *runner) {
    int budget = MASK_ALIAS_BUDGET;
    return masked_line(line, runner, 0, budget);
}

std::string line_for_onlookers(const std::string &line, int state, char_data *ch) {
    if (state != CON_PLAYING) return line;
    return loggable_line(line, ch);
}

// ---------------------------------------------------------------------------
// The table

namespace {

// The build's rows laid over the main table. The main names are kept aside on first
// use, so choosing another build later (tests do) starts from them again.
void apply_command_patches() {
    static std::vector<const char *> main_names;
    if (main_names.empty())
        for (int i = 0; i <= MAX_CMD_LIST; ++i) {
            main_names.push_back(command[i]);
            if (is_end_marker(command[i])) break;
        }
    for (size_t i = 0; i < main_names.size(); ++i)
        command[i] = main_names[i];
    const command_patch *p = rules().command_patches;
    if (!p) return;
    int end = int(main_names.size()) - 1; // index of the end marker
    for (; p->number; ++p) {
        if (p->number < 1 || p->number >= MAX_CMD_LIST || p->number > end) continue;
        command_info &entry = cmd_info[p->number];
        // A row without a handler only moves the main command's level or position.
        const command_proc main_handler = entry.command_pointer;
        entry = command_info{};
        if (!p->name) {
            // A dropped last command moves the end of the names before it.
            if (p->number == end) command[--end] = "\n";
            else command[p->number - 1] = "";
            continue;
        }
        command[p->number - 1] = p->name;
        entry.command_pointer = p->handler ? p->handler : main_handler;
        entry.minimum_position = p->minimum_position;
        entry.minimum_level = p->minimum_level;
        entry.subcmd = p->subcmd;
    }
}

} // namespace

void assign_command_pointers() {
    for (auto &entry : cmd_info)
        entry = command_info{};
    for (int i = 0; i < num_main_command_rows; ++i) {
        const command_row &row = main_command_rows[i];
        if (row.number < 1 || row.number >= MAX_CMD_LIST) continue;
        command_info &entry = cmd_info[row.number];
        entry.command_pointer = row.handler;
        entry.minimum_position = row.minimum_position;
        entry.minimum_level = row.minimum_level;
        entry.subcmd = row.subcmd;
        // Rows mark the socials themselves, so the mark holds while their handler is unbuilt.
        entry.is_social = row.social;
    }
    apply_command_patches();
}

void sort_commands() {
    num_of_cmds = 0;
    for (int i = 1; i < MAX_CMD_LIST && cmd_info[i].command_pointer; ++i) {
        cmd_info[i].sort_pos = sh_int(i - 1);
        ++num_of_cmds;
    }
    for (int i = 1; i < num_of_cmds; ++i)
        for (int j = i + 1; j <= num_of_cmds; ++j)
            if (std::strcmp(command[cmd_info[i].sort_pos], command[cmd_info[j].sort_pos]) > 0) {
                sh_int t = cmd_info[i].sort_pos;
                cmd_info[i].sort_pos = cmd_info[j].sort_pos;
                cmd_info[j].sort_pos = t;
            }
    command_names.build(command);
}

void name_index::build(const char *const list[]) {
    source_ = list;
    sorted_.clear();
    lowest_.clear();
    for (int i = 0; !is_end_marker(list[i]); ++i)
        sorted_.push_back({list[i], std::strlen(list[i]), i});
    // Byte order, as strncmp compares; equal names keep table order.
    std::sort(sorted_.begin(), sorted_.end(), [](const entry &a, const entry &b) {
        const int c = std::strcmp(a.name, b.name);
        return c != 0 ? c < 0 : a.pos < b.pos;
    });
    const size_t n = sorted_.size();
    if (n == 0) return;
    lowest_.emplace_back(n);
    for (size_t i = 0; i < n; ++i)
        lowest_[0][i] = sorted_[i].pos;
    for (size_t k = 1; (size_t(1) << k) <= n; ++k) {
        const size_t half = size_t(1) << (k - 1);
        const std::vector<int> &prev = lowest_[k - 1];
        std::vector<int> row(n - 2 * half + 1);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = std::min(prev[i], prev[i + half]);
        lowest_.push_back(std::move(row));
    }
}

int name_index::find(const char *word, size_t length, bool exact) const {
    if (length < 1 || sorted_.empty()) return -1;
    // The names word abbreviates are one run of the sorted table.
    auto below = [&](const entry &e) { return std::strncmp(e.name, word, length) < 0; };
    auto within = [&](const entry &e) { return std::strncmp(e.name, word, length) <= 0; };
    const auto first = std::partition_point(sorted_.begin(), sorted_.end(), below);
    const auto last = std::partition_point(first, sorted_.end(), within);
    if (first == last) return -1;
    // The name equal to word, if any, sorts first in the run, the lowest position first.
    if (exact) return first->length == length ? first->pos : -1;
    const size_t lo = size_t(first - sorted_.begin());
    const size_t count = size_t(last - first);
    size_t k = 0;
    while ((size_t(2) << k) <= count)
        ++k;
    return std::min(lowest_[k][lo], lowest_[k][lo + count - (size_t(1) << k)]);
}

int find_command(const char *word, int length) {
    if (length < 1) return 0;
    if (command_names.source() != command) command_names.build(command);
    const int pos = command_names.find(word, size_t(length), false);
    return pos < 0 ? -1 : pos + 1;
}

// ---------------------------------------------------------------------------
// Running a line

int special(char_data *ch, int cmd, const char *arg) {
    if (!valid_room(ch->in_room)) return 0;
    const int room = ch->in_room;
    // A procedure may kill or move ch, or take away what the walks hold next.
    const victim_seen seen = see_victim(ch);

    if (world[room].funct && world[room].funct(ch, cmd, arg)) return 1;
    if (!still_here(seen)) return 1;

    for (int j = 0; j < MAX_WEAR; ++j)
        if (special_proc f = obj_proc(ch->equipment[j])) {
            if (f(ch, cmd, arg)) return 1;
            if (!still_here(seen)) return 1;
        }

    for (obj_data *i : contents_of(ch->carrying)) {
        if (i->extracted || i->carried_by != ch) continue;
        if (special_proc f = obj_proc(i)) {
            if (f(ch, cmd, arg)) return 1;
            if (!still_here(seen)) return 1;
        }
    }

    for (char_data *k : people_of(room)) {
        if (!char_still_in(k, room)) continue;
        if (special_proc f = mob_proc(k)) {
            if (f(ch, cmd, arg)) return 1;
            if (!still_here(seen)) return 1;
        }
    }

    for (obj_data *i : contents_of(world[room].contents)) {
        if (!obj_still_in_room(i, room)) continue;
        if (special_proc f = obj_proc(i)) {
            if (f(ch, cmd, arg)) return 1;
            if (!still_here(seen)) return 1;
        }
    }
    return 0;
}

namespace {
// The rank behind the line running now; no bound outside run_at_rank.
int held_rank = INT_MAX;
} // namespace

int acting_level(const char_data *ch) {
    int level = GET_LEVEL(ch);
    const descriptor_data *d = ch->desc;
    if (d && d->original && d->character == ch)
        level = std::min(level, int(GET_LEVEL(d->original)));
    return std::min(level, held_rank);
}

void run_at_rank(char_data *ch, const char *argument, int rank) {
    const int outer = held_rank;
    held_rank = rank; // from acting_level, so never above the rank held already
    command_interpreter(ch, argument);
    held_rank = outer;
}

void command_interpreter(char_data *ch, const char *argument) {
    REMOVE_AFFECT(ch, AFF_HIDE);

    // Our own copy: handlers get the rest of it, and nested commands have theirs.
    std::string line = argument ? argument : "";
    size_t begin = 0;
    while (begin < line.size() && line[begin] == ' ')
        ++begin;
    size_t look_at = 0;
    while (begin + look_at < line.size() && above_blank(line[begin + look_at])) {
        line[begin + look_at] = lower(line[begin + look_at]);
        ++look_at;
    }

    const int cmd = find_command(line.c_str() + begin, int(look_at));
    if (cmd == 0) return; // a blank line

    const bool player = !IS_NPC(ch);
    const int level = GET_LEVEL(ch);

    if (player && (ch->specials2.act & PLR_FROZEN) && level <= LVL_FREEZE_LIMIT) {
        send_to_char("You try, but the mind-numbing cold prevents you...\n\r", ch);
        return;
    }

    if (player && (ch->specials2.act & PLR_LOG))
        log(sformat("(LOG) [%s] %s.", GET_NAME(ch), loggable_line(line, ch).c_str()));

    if (player && rules().typing_ends_afk && (ch->specials2.act & PLR_AFK)) {
        send_to_char("You have returned to the keyboard - welcome back.\r\n", ch);
        REMOVE_BIT(ch->specials2.act, PLR_AFK);
    }

    if (player && (ch->specials2.act & PLR_PERMDEAD) && level <= LVL_MAX_MORTAL &&
        cmd != CMD_QUIT) {
        send_to_char("How can you do that when you are Permanantly DEAD???\n\r", ch);
        return;
    }

    if (!player && IS_AFFECTED(ch, AFF_PARALYSIS) && !ch->desc) {
        send_to_char("You are paralyzed, you can't do much like that!\n\r", ch);
        return;
    }

    if (player && IS_AFFECTED(ch, AFF_PARALYSIS) && level <= LVL_MAX_MORTAL && cmd != CMD_CAST &&
        cmd != CMD_RECALL && cmd != CMD_SLASH) {
        send_to_char("How can you do anything while you are paralyzed?!\n\r", ch);
        return;
    }

    if (cmd < 0 || cmd >= MAX_CMD_LIST || acting_level(ch) < cmd_info[cmd].minimum_level) {
        send_to_char("Huh?!?\n\r", ch);
        return;
    }

    const command_info &info = cmd_info[cmd];
    if (!info.command_pointer) {
        send_to_char("Sorry, but that command has yet to be implemented...\n\r", ch);
        return;
    }

    const int pos = GET_POS(ch);
    if (pos < info.minimum_position) {
        if (pos >= 0 && pos < int(sizeof(position_refusal) / sizeof(position_refusal[0])))
            send_to_char(position_refusal[pos], ch);
        return;
    }

    const char *rest = line.c_str() + begin + look_at;
    if (!no_specials && special(ch, cmd, rest)) return;
    if (ch->extracted) return;

    info.command_pointer(ch, rest, cmd, info.subcmd);
}

// ---------------------------------------------------------------------------
// Parsing

int search_block(char *arg, const char *const list[], int exact) {
    for (char *p = arg; *p; ++p)
        *p = lower(*p);
    return search_block(static_cast<const char *>(arg), list, exact);
}

int search_block(std::string &arg, const char *const list[], int exact) {
    for (char &c : arg)
        c = lower(c);
    return search_block(arg.c_str(), list, exact);
}

int search_block(const std::string &arg, const char *const list[], int exact) {
    return search_block(arg.c_str(), list, exact);
}

int search_block(const char *arg, const char *const list[], int exact) {
    std::string word = arg ? arg : "";
    for (char &c : word)
        c = lower(c);
    // An empty word still compares one character, so it finds only an empty entry.
    const size_t l = word.empty() ? 1 : word.size();
    for (int i = 0; !is_end_marker(list[i]); ++i) {
        if (exact ? word == list[i] : std::strncmp(word.c_str(), list[i], l) == 0) return i;
    }
    return -1;
}

int old_search_block(const char *argument, int begin, int length, const char *const list[],
                     int mode) {
    if (length < 1) return 0;
    const char *word = argument + begin;
    for (int i = 0; !is_end_marker(list[i]); ++i) {
        if (std::strncmp(word, list[i], size_t(length)) != 0) continue;
        if (mode && std::strlen(list[i]) != size_t(length)) continue;
        return i + 1;
    }
    return -1;
}

const char *one_argument(const char *argument, std::string &first_arg) {
    const char *p = argument ? argument : "";
    do {
        while (is_white(*p))
            ++p;
        first_arg.clear();
        while (above_blank(*p))
            first_arg += lower(*p++);
    } while (fill_word(first_arg.c_str()));
    return p;
}

void argument_interpreter(const char *argument, std::string &first_arg, std::string &second_arg) {
    const char *p = argument ? argument : "";
    for (std::string *arg : {&first_arg, &second_arg}) {
        do {
            while (*p == ' ')
                ++p;
            arg->clear();
            while (above_blank(*p))
                *arg += lower(*p++);
        } while (fill_word(arg->c_str()));
    }
}

void half_chop(const char *string, std::string &arg1, std::string &arg2) {
    const char *p = string ? string : "";
    while (is_white(*p))
        ++p;
    arg1.clear();
    while (*p && !is_white(*p))
        arg1 += *p++;
    while (is_white(*p))
        ++p;
    arg2 = p;
}

int is_abbrev(const char *arg1, const char *arg2) {
    if (!arg1 || !*arg1) return 0;
    if (!arg2) return 0;
    for (; *arg1; ++arg1, ++arg2)
        if (lower(*arg1) != lower(*arg2)) return 0; // also ends at arg2's NUL
    return 1;
}

int is_number(const char *str) {
    if (!str || !*str) return 0;
    for (; *str; ++str)
        if (*str < '0' || *str > '9') return 0;
    return 1;
}

const char *skip_spaces(const char *s) {
    if (!s) return "";
    while (*s == ' ')
        ++s;
    return s;
}

int fill_word(const char *argument) {
    return search_block(argument, fill, 1) >= 0;
}

// Reading the zone files (both formats) and renumbering their reset commands.
#include "world/zones.h"

#include <cerrno>
#include <climits>
#include <memory>
#include <cstring>
#include <new>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

namespace {
// Longest command line of each format, measured after next has dropped a trailing carriage return.
constexpr size_t V1_LINE_MAX = 255;
constexpr size_t V2_LINE_MAX = 119;

// Follows the reading of one zone. It does not own the stream, and lineno is used in messages and
// stored in the commands.
struct zone_reader {
    FILE *fl;
    int zone;        // rnum
    size_t line_max; // longest command line the format allows
    int lineno = 0;

    // Reads the number from zone_table, so load_zones must store it before either loader runs.
    std::string label() const { return sformat("zone #%d", zone_table[zone].number); }

    // Next line of any kind; false at end of file.
    bool next(std::string &line) {
        if (!fread_line(fl, line, nullptr))
            return false;
        ++lineno;
        // A carriage return left on the line would stick to the last number, and split_line would
        // then drop that number as not numeric.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    // Only command lines have a length limit; comments may run on.
    void check_length(const std::string &line) const {
        if (line.size() > line_max)
            boot_format_error(sformat("%s: line %d is longer than %zu characters", label().c_str(),
                                      lineno, line_max));
    }
};

// The first word of a line and the numbers after it, up to the first word that
// is not a number (the rest of a line may be a comment).
struct parsed_line {
    std::string word;
    std::vector<long> nums;
};

// "M 0 3001 2 3005 guard" gives the word M and the numbers 0, 3001, 2 and 3005. A blank line gives
// an empty word, which callers must test before they look at its first letter.
parsed_line split_line(const std::string &line) {
    parsed_line p;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return p;
    size_t j = line.find_first_of(" \t", i);
    p.word = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
    while (j != std::string::npos) {
        i = line.find_first_not_of(" \t", j);
        if (i == std::string::npos)
            break;
        j = line.find_first_of(" \t", i);
        std::string tok = line.substr(i, j == std::string::npos ? std::string::npos : j - i);
        char *end = nullptr;
        // strtol does not clear errno on success, so an old ERANGE would spoil this test.
        errno = 0;
        long v = strtol(tok.c_str(), &end, 10);
        // The whole token must be a number: "12a" ends the list just as a plain word does.
        if (*end != '\0' || end == tok.c_str())
            break;
        // long can be wider than 32 bits, so ERANGE alone would let too large a value through.
        // Callers must refuse the LONG_MAX marker before they narrow the number.
        if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
            v = LONG_MAX; // refused by the width check
        p.nums.push_back(v);
    }
    return p;
}

// Reset commands live as long as the zone table; the store owns them.
std::vector<std::unique_ptr<reset_cmd>> cmd_store;

// The pointer returned is only borrowed: cmd_store frees the command, so callers must not delete
// it.
reset_cmd *new_cmd() {
    reset_cmd *c = new (std::nothrow) reset_cmd;
    if (!c) {
        printf("OUT OF MEMORY IN ALLOC ZONE CMD\n");
        fflush(stdout);
        exit(1);
    }
    cmd_store.emplace_back(c);
    return c;
}

// Lines of the file before the current position, so commands carry file lines.
int lines_before(FILE *fl) {
    // The header is read without counting lines, so the count is made by reading the file again
    // from its start up to the current position, which is then restored.
    long pos = ftell(fl);
    if (pos < 0)
        return 0;
    rewind(fl);
    int n = 0;
    for (long i = 0; i < pos; ++i)
        if (getc(fl) == '\n')
            ++n;
    fseek(fl, pos, SEEK_SET);
    return n;
}

bool is_chance(int cmd) {
    return cmd == ZCMD_MOB_CHANCE || cmd == ZCMD_OBJ_CHANCE || cmd == ZCMD_GIVE_CHANCE ||
           cmd == ZCMD_EQUIP_CHANCE || cmd == ZCMD_PUT_CHANCE || cmd == ZCMD_DOOR_CHANCE;
}

// Room numbers are 16-bit, mobile and object vnums 32-bit (split_line already refuses
// what does not fit 32 bits); a room that does not fit would be cut later. Slots,
// directions and door states out of range are disabled after renumbering
// (check_zone_commands).
void check_fields(const zone_reader &z, const reset_cmd &c, const std::string &line) {
    // A room number of 32767 passes and 40000 is refused.
    auto room = [&](long v) {
        if (v < SHRT_MIN || v > SHRT_MAX)
            boot_format_error(sformat("%s, line %d: room vnum %ld does not fit: ",
                                      z.label().c_str(), z.lineno, v) +
                              line);
    };
    // Give, equip and put commands name no room. Doors have theirs in arg1, the mobile and object
    // loads in arg3.
    switch (c.cmd) {
    case ZCMD_MOB_CHANCE:
    case ZCMD_MOB:
    case ZCMD_OBJ_CHANCE:
    case ZCMD_OBJ: room(c.arg3); break;
    case ZCMD_DOOR_CHANCE:
    case ZCMD_DOOR: room(c.arg1); break;
    default: break;
    }
}

// Links commands in file order without owning them. A refused command arrives as null and simply
// leaves no entry.
struct cmd_list {
    reset_cmd *head = nullptr, *tail = nullptr;
    void append(reset_cmd *c) {
        if (!c)
            return;
        (tail ? tail->pnext : head) = c;
        tail = c;
    }
};

// ---------------------------------------------------------------------------
// The older format: a letter, an if-flag and the fields.

reset_cmd *AllocOldZoneCmd(const zone_reader &z, const std::string &line, char letter) {
    struct shape {
        char letter;
        int cmd;
        int count; // numbers after the letter, the if-flag included
    };
    static const shape shapes[] = {
        {'M', ZCMD_MOB, 4},   {'W', ZCMD_MOB_CHANCE, 5},   {'O', ZCMD_OBJ, 4},
        {'X', ZCMD_OBJ_CHANCE, 5}, {'G', ZCMD_GIVE, 3},    {'Y', ZCMD_GIVE_CHANCE, 4},
        {'E', ZCMD_EQUIP, 4}, {'Z', ZCMD_EQUIP_CHANCE, 5}, {'P', ZCMD_PUT, 4},
        {'Q', ZCMD_PUT_CHANCE, 5}, {'D', ZCMD_DOOR, 4},
    };
    const shape *s = nullptr;
    for (const shape &sh : shapes)
        if (sh.letter == letter)
            s = &sh;
    if (!s) {
        printf("INVALID COMMAND - %s\n", line.c_str());
        return nullptr;
    }
    // Text after the last number is already cut off, and numbers beyond the count are ignored, so
    // only too few is an error.
    parsed_line p = split_line(line);
    if (int(p.nums.size()) < s->count) {
        printf("Incorrect number of args to %c command %s\n", letter, line.c_str());
        return nullptr;
    }
    // Holds the if-flag, arg1, arg2, arg3 and the chance in that order, with unused places 0. A
    // shape with a count above 5 would write past the end.
    long n[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < s->count; ++i) {
        n[i] = p.nums[i];
        if (n[i] == LONG_MAX)
            boot_format_error(sformat("%s, line %d: number does not fit: ", z.label().c_str(),
                                      z.lineno) +
                              line);
    }
    // n[2] is left out, so a negative maximum or direction passes here; check_zone_commands later
    // disables the bad directions.
    if (n[1] < 0 || n[3] < 0) {
        fprintf(stderr, "Invalid vnum in zone reset cmd: %s\n", line.c_str());
        return nullptr;
    }
    reset_cmd *c = new_cmd();
    c->cmd = s->cmd;
    c->if_flag = int32_t(n[0]);
    c->arg1 = int32_t(n[1]);
    c->arg2 = int32_t(n[2]);
    c->arg3 = int32_t(n[3]);
    c->prob = -1;
    c->line = z.lineno;
    if (is_chance(s->cmd)) {
        // The chance is the last number; the shorter chance commands leave arg3 0.
        c->prob = int32_t(n[s->count - 1]);
        // For "Y 0 3010 5 40" the last number, 40, is the chance, but it has also gone into arg3
        // above and must be taken out again.
        if (s->count == 4)
            c->arg3 = 0;
    }
    check_fields(z, *c, line);
    return c;
}

// ---------------------------------------------------------------------------
// The newer format: a command word (a P second letter for the chance form) and
// the fields, the chance last.

int new_format_code(const std::string &word) {
    bool chance = word.size() > 1 && word[1] == 'P';
    switch (word[0]) {
    case 'M': return chance ? ZCMD_MOB_CHANCE : ZCMD_MOB;
    case 'O': return chance ? ZCMD_OBJ_CHANCE : ZCMD_OBJ;
    case 'G': return chance ? ZCMD_GIVE_CHANCE : ZCMD_GIVE;
    case 'E': return chance ? ZCMD_EQUIP_CHANCE : ZCMD_EQUIP;
    case 'P': return chance ? ZCMD_PUT_CHANCE : ZCMD_PUT;
    case 'D': return chance ? ZCMD_DOOR_CHANCE : ZCMD_DOOR;
    default: return ZCMD_NONE;
    }
}

reset_cmd *AllocZoneCmd(const zone_reader &z, const std::string &line, const std::string &word) {
    int code = new_format_code(word);
    // Returns without a message, so the caller has to report an unknown word.
    if (code == ZCMD_NONE)
        return nullptr;
    parsed_line p = split_line(line);
    // "MP 3001 2 3005 50" needs four numbers and "GP 3010 5 40" three, because a give has no third
    // field.
    int count = 3 + (is_chance(code) ? 1 : 0);
    if (code == ZCMD_GIVE || code == ZCMD_GIVE_CHANCE)
        --count; // object and maximum only
    if (int(p.nums.size()) < count) {
        printf("Incorrect number of args to %s command %s\n", word.c_str(), line.c_str());
        return nullptr;
    }
    for (int i = 0; i < count; ++i)
        if (p.nums[i] == LONG_MAX)
            boot_format_error(sformat("%s, line %d: number does not fit: ", z.label().c_str(),
                                      z.lineno) +
                              line);
    // Made only after the count and width checks, so a line with too few numbers leaves nothing in
    // the store.
    reset_cmd *c = new_cmd();
    c->cmd = code;
    c->line = z.lineno;
    c->arg1 = int32_t(p.nums[0]);
    c->arg2 = int32_t(p.nums[1]);
    // The chance is not a field: "GP 3010 5 40" has two fields and a prob of 40, and arg3 keeps
    // its default.
    int fields = count - (is_chance(code) ? 1 : 0);
    if (fields == 3)
        c->arg3 = int32_t(p.nums[2]);
    c->prob = is_chance(code) ? int32_t(p.nums[count - 1]) : -1;
    check_fields(z, *c, line);
    return c;
}

bool starts_with(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

[[noreturn]] void zone_abort(const char *msg) {
    printf("%s", msg);
    boot_abort();
}

// One IF block; `line` is the IF line, which carries the condition command.
reset_cmd *DoIfZone(zone_reader &z, const std::string &line) {
    size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at);
    // For "IF M 3001 1 3005" this keeps " M 3001 1 3005", which is then parsed like any other
    // command line.
    std::string cond = at == std::string::npos ? std::string() : line.substr(at);
    std::string cword = split_line(cond).word;
    if (cword.empty()) { // the condition on a line of its own
        if (!z.next(cond))
            zone_abort("BAD ERROR IN ZONE FILE, ABORTING\n");
        z.check_length(cond);
        cword = split_line(cond).word;
    }
    // The condition is an ordinary reset command. When the zone resets it is carried out, and its
    // success picks the branch in DoCmds.
    reset_cmd *ifcmd = cword.empty() ? nullptr : AllocZoneCmd(z, cond, cword);
    // A wrong count of numbers was already reported by AllocZoneCmd, so only an unknown word is
    // reported here.
    if (!ifcmd && !cword.empty() && new_format_code(cword) == ZCMD_NONE)
        printf("INVALID OTHER COMMAND - %s\n", line.c_str());

    cmd_list then_list, else_list;
    bool in_else = false;
    std::string l;
    // The block is read up to its F line even if the condition was refused; otherwise its commands
    // would be taken for those of the list around it.
    for (;;) {
        if (!z.next(l))
            zone_abort("BAD ERROR IN ZONE FILE, ABORTING\n");
        std::string word = split_line(l).word;
        if (word.empty())
            continue;
        if (starts_with(word, "EL") || strchr("FSIMODPEG", word[0]))
            z.check_length(l);
        cmd_list &branch = in_else ? else_list : then_list;
        // Must be tested before the single letters, because E alone is an equip command.
        if (starts_with(word, "EL")) {
            if (in_else)
                zone_abort("ERROR IN ZONE FILE NESTED ELSE, ABORTING\n");
            in_else = true;
        } else if (word[0] == 'F') {
            break;
        } else if (word[0] == 'S') {
            // The zone would end with the block still open.
            zone_abort("BAD ERROR IN ZONE FILE, ABORTING\n");
        } else if (word[0] == 'I') {
            // The inner call reads on through the same reader and uses up its own F line, so the
            // next line belongs to this block again.
            branch.append(DoIfZone(z, l));
        } else if (strchr("MODPEG", word[0])) {
            branch.append(AllocZoneCmd(z, l, word));
        }
        // Any other line inside a block, comments included, is passed over.
    }
    // Branch commands already made stay in cmd_store, but no list leads to them.
    if (!ifcmd)
        return nullptr; // a block without a valid condition is dropped whole
    ifcmd->pifcmd = then_list.head;
    ifcmd->pelsecmd = else_list.head;
    return ifcmd;
}

// The older format writes the mode as a number from 0 to 3, the newer one writes the flag bits
// directly. Mode 3 waits for an empty zone and also clears it. Other values are taken as bits.
int translate_old_mode(long mode) {
    switch (mode) {
    case 0: return 0;
    case 1: return ZONE_EMPTY;
    case 2: return ZONE_TIME;
    case 3: return ZONE_EMPTY | ZONE_CMOB | ZONE_COBJ | ZONE_CPC;
    default: return int(mode);
    }
}

// The zone's top must rise above the previous zone's: rooms and zones are both
// found by walking forwards.
void read_top(zone_reader &z) {
    zone_data &zd = zone_table[z.zone];
    zd.top = int32_t(fread_number(z.fl, z.label(), "top", INT32_MIN, INT32_MAX));
    // An equal top is refused too, so zones must be loaded in rising order of their tops. The
    // first zone has nothing to compare with.
    if (z.zone > 0 && zd.top <= zone_table[z.zone - 1].top)
        boot_format_error(sformat("%s: top %d is not above the top %d of zone #%d before it",
                                  z.label().c_str(), zd.top, zone_table[z.zone - 1].top,
                                  zone_table[z.zone - 1].number));
}
} // namespace

void load_zone_V1(FILE *fl, int zone) {
    zone_reader z{fl, zone, V1_LINE_MAX};
    // This reference stays valid because zone_table grows only in load_zones, before the loader is
    // called.
    zone_data &zd = zone_table[zone];
    zd.name = fread_string(fl, z.label().c_str());
    read_top(z);
    zd.lifespan = int32_t(fread_number(fl, z.label(), "lifespan", INT32_MIN, INT32_MAX));
    zd.reset_mode = translate_old_mode(fread_number(fl, z.label(), "reset mode", INT32_MIN,
                                                    INT32_MAX));
    // Drops the rest of the header line, so that the first line read below is a whole one.
    fread_to_eol(fl);
    // Set after the header, so that next counts on from the true file position.
    z.lineno = lines_before(fl);

    cmd_list cmds;
    std::string line;
    for (;;) {
        if (!z.next(line))
            boot_format_error(z.label() + ": end of file before S");
        std::string word = split_line(line).word;
        // Comments are skipped before the length check, since they may be of any length.
        if (word.empty() || word[0] == '*')
            continue;
        z.check_length(line);
        if (word[0] == 'S')
            break;
        cmds.append(AllocOldZoneCmd(z, line, word[0]));
    }
    zd.pcmds = cmds.head;
}

void load_zone_V2(FILE *fl, int zone) {
    zone_reader z{fl, zone, V2_LINE_MAX};
    zone_data &zd = zone_table[zone];
    zd.name = fread_string(fl, z.label().c_str());
    read_top(z);
    zd.lifespan = int32_t(fread_number(fl, z.label(), "lifespan", INT32_MIN, INT32_MAX));
    zd.reset_mode = int32_t(fread_number(fl, z.label(), "reset mode", INT32_MIN, INT32_MAX));
    // This field is the only difference from the older header, and it must be read before the rest
    // of the line is dropped.
    zd.zone_type = int32_t(fread_number(fl, z.label(), "zone type", INT32_MIN, INT32_MAX));
    fread_to_eol(fl);
    z.lineno = lines_before(fl);

    cmd_list cmds;
    std::string line;
    for (;;) {
        if (!z.next(line))
            boot_format_error(z.label() + ": end of file before S");
        std::string word = split_line(line).word;
        if (word.empty() || word[0] == '*')
            continue;
        z.check_length(line);
        if (word[0] == 'S')
            break;
        if (word[0] == 'I')
            cmds.append(DoIfZone(z, line));
        else if (word[0] == 'E' || word[0] == 'G')
            printf("INVALID GEP COMMAND - %s\n", line.c_str());
        else if (strchr("MODP", word[0]))
            cmds.append(AllocZoneCmd(z, line, word));
        else
            printf("INVALID OTHER COMMAND - %s\n", line.c_str());
    }
    zd.pcmds = cmds.head;
}

void load_zones(FILE *fl, const char *filename) {
    std::string first;
    do {
        if (!fread_line(fl, first, nullptr))
            boot_format_error(sformat("zone file %s: no '#' line", filename));
    } while (first.find_first_not_of(" \t\r") == std::string::npos);
    int vnum = 0, marker = 0;
    // How many numbers are found picks the format: "#12" is the older one and "#12 1" the newer.
    // The value of the second number is not used.
    int got = sscanf(first.c_str(), " #%d %d", &vnum, &marker);
    if (got < 1)
        boot_format_error(sformat("zone file %s: bad first line: %s", filename, first.c_str()));

    zone_table.emplace_back();
    int zone = int(zone_table.size()) - 1;
    top_of_zone_table = zone;
    zone_table[zone].number = vnum;
    if (got == 2) {
        load_zone_V2(fl, zone);
    } else {
        // zone_update reads this version to choose reset_zoneV1 over reset_zoneV2.
        zone_table[zone].version = 1;
        load_zone_V1(fl, zone);
    }
}

// Frees the commands that the pcmds of the zones point to, so those lists must not be used
// afterwards.
void clear_zone_commands() { cmd_store.clear(); }

// ---------------------------------------------------------------------------

void RenumCommands(reset_cmd *cmds, int zone) {
    auto room_ok = [](int vnum) { return vnum >= 0 && real_room(vnum) >= 0; };
    for (reset_cmd *c = cmds; c; c = c->pnext) {
        bool ok = true;
        switch (c->cmd) {
        case ZCMD_MOB_CHANCE:
        case ZCMD_MOB:
            // Both lookups come before either argument is changed, so the message for a disabled
            // command still shows the numbers from the file.
            ok = real_mobile(c->arg1) >= 0 && room_ok(c->arg3);
            if (ok)
                c->arg1 = real_mobile(c->arg1), c->arg3 = real_room(c->arg3);
            break;
        case ZCMD_OBJ_CHANCE:
        case ZCMD_OBJ:
            ok = real_object(c->arg1) >= 0 && room_ok(c->arg3);
            if (ok)
                c->arg1 = real_object(c->arg1), c->arg3 = real_room(c->arg3);
            break;
        case ZCMD_PUT_CHANCE:
        case ZCMD_PUT:
            // arg3 is the object number of the container, not a room.
            ok = real_object(c->arg1) >= 0 && real_object(c->arg3) >= 0;
            if (ok)
                c->arg1 = real_object(c->arg1), c->arg3 = real_object(c->arg3);
            break;
        case ZCMD_DOOR_CHANCE:
        case ZCMD_DOOR:
            // Direction and state are no file numbers and stay as they are; check_zone_commands
            // tests them afterwards.
            ok = room_ok(c->arg1);
            if (ok)
                c->arg1 = real_room(c->arg1);
            break;
        case ZCMD_GIVE_CHANCE:
        case ZCMD_GIVE:
        case ZCMD_EQUIP_CHANCE:
        case ZCMD_EQUIP:
            // The receiver is the mobile loaded before, so only the object is looked up. arg3 of
            // an equip is a slot.
            ok = real_object(c->arg1) >= 0;
            if (ok)
                c->arg1 = real_object(c->arg1);
            break;
        default: break;
        }
        if (!ok) {
            // With mini_mud set the command is disabled without a message.
            if (!mini_mud)
                fprintf(stderr,
                        "Invalid vnum in zone reset cmd: zone #%d, cmd %d-%s %d %d %d .. command "
                        "disabled.\n",
                        zone_table[zone].number, c->cmd, zcommands[c->cmd], c->arg1, c->arg2,
                        c->arg3);
            // Must follow the message, which prints the old code. The branches are renumbered
            // anyway, as the ELSE branch of a disabled command still runs.
            c->cmd = ZCMD_BAD;
        }
        RenumCommands(c->pifcmd, zone);
        RenumCommands(c->pelsecmd, zone);
    }
}

// To be run once, when rooms, mobiles and objects can be looked up: a second pass would treat the
// indexes as file numbers.
void renum_zone_table() {
    for (int z = 0; z <= top_of_zone_table; ++z)
        RenumCommands(zone_table[z].pcmds, z);
}

void set_zone_bounds() {
    // A zone without rooms gets an empty range rather than room 0.
    for (zone_data &z : zone_table) {
        z.real_beg = 0;
        z.real_end = -1;
    }
    std::vector<bool> seen(zone_table.size(), false);
    for (int r = 0; r <= top_of_world; ++r) {
        int z = world[r].zone;
        // Rooms that belong to no known zone are left out of the ranges.
        if (z < 0 || z > top_of_zone_table)
            continue;
        // The first room of a zone sets the start and each later one moves the end. Rooms 5 to 9
        // in zone 1 give 5 and 9. The range also takes in whatever lies between the first and the
        // last, so the rooms of a zone should be contiguous.
        if (!seen[z]) {
            seen[z] = true;
            zone_table[z].real_beg = r;
        }
        zone_table[z].real_end = r;
    }
}

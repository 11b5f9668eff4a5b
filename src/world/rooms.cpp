// Rooms: the room files, exit renumbering, the start rooms and real_room.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "builds/rules.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

// Builds the world table from room files and turns room numbers (vnums) into table indexes.
// load_rooms appends the rooms of one file in ascending order, calling setup_dir for each exit,
// and finds each room's zone by a cursor, room_zone, that only moves forward between resets. Exits
// hold vnums until renum_world replaces them with indexes. That step and check_start_rooms look
// rooms up through real_room, a binary search bounded by top_of_world, so both must follow the
// loading of the files.
int r_mortal_start_room = NOWHERE, r_immort_start_room = NOWHERE,
    r_frozen_start_room = NOWHERE, r_newbie_mortal_start_room = NOWHERE;

namespace {
// These four are vnums; check_start_rooms stores the matching table indexes in the r_ variables.
constexpr int mortal_start_room = 1000;
constexpr int newbie_mortal_start_room = 1150;
constexpr int immort_start_room = 1204;
constexpr int frozen_start_room = 1202;

// The zone the room reader is in; carries over from one room file to the next.
int room_zone = 0;

// Passes the limits of a short because callers narrow the result to sh_int.
long fread_sh_int(FILE *fl, const std::string &label, const char *field) {
    return fread_number(fl, label, field, SHRT_MIN, SHRT_MAX);
}

// Flag words may be written with bit 31 as an unsigned number.
int32_t fread_flags(FILE *fl, const std::string &label, const char *field) {
    // Going through uint32_t keeps the bit pattern: 2147483648 and -2147483648 both end up with
    // only bit 31 set.
    return int32_t(uint32_t(fread_number(fl, label, field, INT32_MIN, UINT32_MAX)));
}

// Places the room (by vnum) in its zone, walking the zone table forwards.
int find_room_zone(int vnum) {
    if (zone_table.empty()) {
        fprintf(stderr, "Room %d is outside of any zone.\n", vnum);
        boot_abort();
    }
    // A room must lie above the top of the previous zone, since the cursor never steps back. With
    // zone tops 99 and 199, room 150 moves the cursor to index 1; a following room 50 is then
    // rejected because 50 <= 99.
    if (room_zone == 0 ? vnum < 0 : vnum <= zone_table[room_zone - 1].top) {
        fprintf(stderr, "Room nr %d is below zone %d.\n", vnum, zone_table[room_zone].number);
        boot_abort();
    }
    while (zone_table[room_zone].top < vnum) {
        if (++room_zone > top_of_zone_table) {
            fprintf(stderr, "Room %d is outside of any zone.\n", vnum);
            boot_abort();
        }
    }
    return room_zone;
}

// Any door type outside 1 to 4 gives no flags, so the exit is a plain opening.
int exit_flags_for(long door_type) {
    switch (door_type) {
    case 1: return EX_ISDOOR;
    case 2: return EX_ISDOOR | EX_PICKPROOF;
    case 3: return EX_ISDOOR | EX_SECRET | EX_PICKPROOF;
    case 4: return EX_ISDOOR | EX_SECRET | EX_ACTION | EX_PICKPROOF;
    default: return 0;
    }
}

// The command number (list position plus one) of an exact command name, or 0.
int action_command(const std::string &word) {
    // Position plus one leaves 0 free to mean "no such command": a match on the first entry
    // returns 1. The list ends at an entry starting with a newline.
    if (word.empty())
        return 0;
    for (int i = 0; command[i][0] != '\n'; ++i)
        if (word == command[i])
            return i + 1;
    return 0;
}
} // namespace

// Here room is an index into world, not a vnum. The reads must follow the field order of the file:
// two strings, three numbers, the rest of that line, and two more strings for action exits only.
void setup_dir(FILE *fl, int room, int dir) {
    std::string label = sformat("Room #%d, direction D%d", world[room].number, dir);
    auto ex = std::make_unique<room_direction_data>();
    ex->general_description = fread_string(fl, label.c_str());
    ex->keyword = fread_string(fl, label.c_str());
    long door_type = fread_number(fl, label, "door type", INT32_MIN, INT32_MAX);
    ex->key = sh_int(fread_sh_int(fl, label, "key"));
    // Still a vnum at this point; renum_world converts it once the rooms are loaded.
    ex->to_room = sh_int(fread_sh_int(fl, label, "target room"));
    fread_to_eol(fl);
    ex->exit_info = sh_int(exit_flags_for(door_type));
    if (IS_SET(ex->exit_info, EX_ACTION)) {
        std::string word = fread_string(fl, label.c_str());
        // action_command compares case-sensitively, so the word is lowered first.
        for (char &c : word)
            c = char(tolower(static_cast<unsigned char>(c)));
        ex->action_cmd = action_command(word);
        // With an unknown command the exit stays a secret, pickproof door but loses its action.
        // The description is read all the same, because it is present in the file and would
        // otherwise be taken for the next record.
        if (!ex->action_cmd)
            REMOVE_BIT(ex->exit_info, EX_ACTION);
        ex->action_desc = fread_string(fl, label.c_str());
    }
    // A second D record for the same direction replaces the first and frees it.
    world[room].dir_option[dir] = std::move(ex);
}

void load_rooms(FILE *fl, const char *filename) {
    std::string line;
    for (;;) {
        do {
            if (!fread_line(fl, line, nullptr))
                boot_format_error(sformat("room file %s: end of file before the '$' end record",
                                          filename));
        } while (line.find_first_not_of(" \t\r") == std::string::npos);
        size_t at = line.find_first_not_of(" \t");
        if (line[at] != '#')
            boot_format_error(sformat("room file %s: expected a '#' line, got: %s", filename,
                                      line.c_str()));
        char *end = nullptr;
        errno = 0;
        long vnum = strtol(line.c_str() + at + 1, &end, 10);
        bool has_vnum = end != line.c_str() + at + 1 && errno == 0;
        std::string label = sformat("room #%ld", vnum);
        const std::string &name = fread_string(fl, label.c_str());
        // The end record is recognised by its name, before the number is checked, so a closing
        // record such as #99999 is accepted although 99999 would not fit a room number.
        if (!name.empty() && name[0] == '$')
            break;
        if (!has_vnum || vnum < SHRT_MIN || vnum > SHRT_MAX)
            boot_format_error(sformat("room file %s: room number does not fit: %s", filename,
                                      line.c_str()));

        world.emplace_back();
        int rnum = int(world.size()) - 1;
        room_data &r = world.back();
        r.number = sh_int(vnum);
        r.name = name;
        r.description = fread_string(fl, label.c_str());

        // Must still be read to get past the field; the zone is derived from the vnum instead.
        fread_number(fl, label, "zone", LONG_MIN, LONG_MAX); // not used
        r.zone = sh_int(find_room_zone(int(vnum)));
        // Strictly ascending numbers, across files too, are what the binary search in
        // real_room_quiet relies on. Equal numbers are refused as well.
        if (rnum > 0 && world[rnum - 1].number >= r.number)
            boot_format_error(sformat("%s: rooms out of order (after room #%d)", label.c_str(),
                                      world[rnum - 1].number));

        // The path search owns its mark: a room that came with it would never be reached.
        r.room_flags = fread_flags(fl, label, "room flags") & ~ROOM_BFS_MARK;
        long sector = fread_sh_int(fl, label, "sector");
        // A sector of -1 marks a teleport block; the real sector follows it.
        if (sector == -1) {
            r.tele_time = int32_t(fread_number(fl, label, "tele_time", INT32_MIN, INT32_MAX));
            r.tele_targ = int32_t(fread_number(fl, label, "tele_targ", INT32_MIN, INT32_MAX));
            r.tele_mask = fread_flags(fl, label, "tele_mask");
            // The mask decides which optional numbers are in the file, so these tests must match
            // the file layout or every later field shifts.
            if (IS_SET(r.tele_mask, TELE_COUNT))
                r.tele_cnt = int32_t(fread_number(fl, label, "tele_cnt", INT32_MIN, INT32_MAX));
            if (IS_SET(r.tele_mask, TELE_RANGE | TELE_SPIN)) {
                r.tele_range_beg = int32_t(fread_number(fl, label, "tele_range_beg", INT32_MIN, INT32_MAX));
                r.tele_range_end = int32_t(fread_number(fl, label, "tele_range_end", INT32_MIN, INT32_MAX));
            }
            r.tele_inc = 0;
            sector = fread_sh_int(fl, label, "sector");
        }
        r.sector_type = sh_int(sector);
        fread_to_eol(fl);

        for (;;) {
            if (!fread_line(fl, line, nullptr))
                boot_format_error(label + ": end of file before S");
            size_t w = line.find_first_not_of(" \t\r");
            if (w == std::string::npos)
                continue;
            // When nothing follows the word, the search gives npos, and the count is still large
            // enough for substr to run to the end of the line.
            std::string word = line.substr(w, line.find_first_of(" \t\r", w) - w);
            if (word[0] == 'D') {
                const char *digits = word.c_str() + 1;
                char *dend = nullptr;
                long dir = strtol(digits, &dend, 10);
                // The whole rest of the word must be a direction number: D2 passes, while D and
                // D2x stop the load.
                if (dend == digits || *dend != '\0' || dir < 0 || dir >= NUM_OF_DIRS)
                    boot_format_error(label + ": bad exit direction " + word);
                setup_dir(fl, rnum, int(dir));
            } else if (word[0] == 'E') {
                extra_descr_data ed;
                ed.keyword = fread_string(fl, label.c_str());
                ed.description = fread_string(fl, label.c_str());
                // Inserting at the front leaves the descriptions in reverse file order.
                world[rnum].ex_description.insert(world[rnum].ex_description.begin(),
                                                  std::move(ed));
            } else if (word[0] == 'S') {
                break;
            }
            // Any other word is passed over.
        }
        // Applied after the room is complete: negative sectors become 0, and those above the
        // rules' maximum take the rules' overflow sector.
        if (world[rnum].sector_type < 0)
            world[rnum].sector_type = 0;
        else if (world[rnum].sector_type > rules().max_sector)
            world[rnum].sector_type = sh_int(rules().sector_overflow);
    }
    // Lookups see the rooms of this file only from here on. The cursor stands on the zone of the
    // last room read, whose end is moved to that room.
    top_of_world = int(world.size()) - 1;
    if (top_of_world >= 0 && room_zone <= top_of_zone_table)
        zone_table[room_zone].real_end = top_of_world;
}

// Without putting the cursor back to zone 0, reading the rooms again from the lowest number would
// fail the below-zone check. The world table itself is not cleared here.
void reset_room_reader() {
    room_zone = 0;
    r_mortal_start_room = r_immort_start_room = NOWHERE;
    r_frozen_start_room = r_newbie_mortal_start_room = NOWHERE;
}

// Same lookup as real_room_quiet, but a miss is reported on stderr unless mini_mud is set.
int real_room(int vnum) {
    const int r = real_room_quiet(vnum);
    if (r == NOWHERE && !mini_mud) fprintf(stderr, "Room %d does not exist in database\n", vnum);
    return r;
}

// Returns the index of the room, or NOWHERE. With rooms 100, 105 and 200, looking for 200 tries
// index 1, then finds index 2; looking for 106 tries the same two and ends with bot 2 above top 1.
int real_room_quiet(int vnum) {
    int bot = 0, top = top_of_world;
    while (bot <= top) {
        int mid = bot + (top - bot) / 2;
        if (world[mid].number == vnum)
            return mid;
        if (world[mid].number > vnum)
            top = mid - 1;
        else
            bot = mid + 1;
    }
    return NOWHERE;
}

// Run this once per load: a second pass would take the indexes for vnums. Exits to rooms that do
// not exist become NOWHERE, and exits already NOWHERE are skipped, which also avoids a pointless
// message.
void renum_world() {
    for (int r = 0; r <= top_of_world; ++r)
        for (auto &ex : world[r].dir_option)
            if (ex && ex->to_room != NOWHERE)
                ex->to_room = sh_int(real_room(ex->to_room));
}

// The two mortal rooms are required and stop the boot when absent. The mortal room must be
// resolved before the last two, which fall back to it: without room 1204, immortals start at the
// index of room 1000.
void check_start_rooms() {
    if ((r_newbie_mortal_start_room = real_room(newbie_mortal_start_room)) < 0) {
        log("SYSERR:  Mortal start room does not exist.  Change in config.");
        boot_abort();
    }
    if ((r_mortal_start_room = real_room(mortal_start_room)) < 0) {
        log("SYSERR:  Mortal start room does not exist.  Change in config.");
        boot_abort();
    }
    if ((r_immort_start_room = real_room(immort_start_room)) < 0) {
        if (!mini_mud)
            log("SYSERR:  Warning: Immort start room does not exist.  Change in config.");
        r_immort_start_room = r_mortal_start_room;
    }
    if ((r_frozen_start_room = real_room(frozen_start_room)) < 0) {
        if (!mini_mud)
            log("SYSERR:  Warning: Frozen start room does not exist.  Change in config.");
        r_frozen_start_room = r_mortal_start_room;
    }
}

// Immortal commands: stat and vstat, set, the reports, renaming and quest flags.
#include "immortal/act.wizard.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>

#include "builds/rules.h"
#include "combat/guild.h"
#include "core/ban.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/nanny.h"
#include "core/password.h"
#include "world/clans.h"
#include "core/utils.h"
#include "combat/guild.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

// Takes an R-number, the index into world, not the V-Number a builder types. NOWHERE and stale
// indices must be turned away here before world[r] is read, because the vector does no check of
// its own.
bool valid_room(int r) {
    return r >= 0 && r < int(world.size());
}

// Returns the text sprintbit builds as a value, so a call can sit inside a longer string
// expression. A c_str() taken from the result lasts only to the end of that full expression.
std::string bits(long word, const char *const names[]) {
    std::string s;
    sprintbit(word, names, s);
    return s;
}

// Does for single numbered values what bits does for flag words: sprinttype looks the value up in
// a name table and the text comes back as a temporary.
std::string type_name(int type, const char *const names[]) {
    std::string s;
    sprinttype(type, names, s);
    return s;
}

// The result points either into s or at the literal, so s has to stay alive and unchanged while
// the pointer is used. Callers pass fields of a character or object and use the pointer within the
// same statement.
const char *or_none(const std::string &s, const char *none = "None") {
    return s.empty() ? none : s.c_str();
}

// Entries before the closing "\n" of a name table.
int table_length(const char *const names[]) {
    // There is no length limit: the scan stops at the first entry whose first character is a
    // newline. A table without that closing entry would be read past its end.
    int n = 0;
    while (*names[n] != '\n')
        ++n;
    return n;
}

// The names of the set bits of affect word `word`; its bit b is entry 27 * word + b.
void affect_word_names(int word, int32_t value, std::string &out) {
    // The table comes from build_flag_names and not straight from affected_bits, so its length is
    // measured on the table really used. Entry numbers past that length print UNDEFINED and the
    // table is not read there.
    const char *const *names = build_flag_names(affected_bits);
    const int len = table_length(names);
    for (int b = 0; b < 32; ++b) {
        // Both sides are unsigned because bit 31 is tested too, and a signed 1 shifted that far
        // would land in the sign bit.
        if (!(uint32_t(value) & (uint32_t(1) << b))) continue;
        // Words follow one another in the table 27 entries apart: bit 3 of word 0 is entry 3, bit
        // 3 of word 1 is entry 30, and bit 0 of word 2 is entry 54.
        int idx = 27 * word + b;
        out += idx < len ? names[idx] : "UNDEFINED";
        out += ' ';
    }
}

// A worn object has no carrier: its wearer is found on the character list.
char_data *wearer_of(const obj_data *obj, int *slot = nullptr) {
    // Walks the whole character list and each wear slot, so the cost grows with the number of
    // characters in the game. Null means that no listed character wears the object, for instance
    // when it lies in a room or is a prototype.
    for (char_data *i = character_list; i; i = i->next) {
        // Extracted characters may still be on the list, and they must not be reported as wearers.
        if (i->extracted) continue;
        for (int w = 0; w < MAX_WEAR; ++w)
            if (i->equipment[w] == obj) {
                // Written only on a hit, so a caller has to give its slot variable a starting
                // value of its own.
                if (slot) *slot = w;
                return i;
            }
    }
    return nullptr;
}

// A character read from its player file, with a connection record of its own so
// that the host and the password hash of the file stay with it.
struct file_char {
    // Both records are owned here and deleted in the destructor. They point at each other for as
    // long as the object lives, which lets code that reads ch->desc work on a character who has no
    // connection.
    char_data *ch = nullptr;
    descriptor_data *d = nullptr;
    // Stays false after each early return in the constructor. The character is then allocated and
    // cleared but holds no player, so callers test this before they use ch.
    bool loaded = false;
    explicit file_char(const std::string &name) {
        // The nothrow form gives null when memory runs out, and malloc_failure handles that case
        // for both allocations in one place.
        ch = new (std::nothrow) char_data;
        d = new (std::nothrow) descriptor_data;
        if (!ch || !d) malloc_failure();
        // The record must be cleared before the links are set and before the first early return,
        // because the destructor passes it to free_char whether or not a file was read.
        clear_char(ch);
        ch->desc = d;
        d->character = ch;
        // The name is checked before a path is made from it, so text that is not a legal player
        // name does not reach the file system.
        if (!wizard_name_ok(name)) return;
        std::string path;
        struct stat st;
        if (!GetFilename(name.c_str(), path) || stat(path.c_str(), &st) != 0) return;
        // A negative result or a blank name both count as no such player, so a file that yields no
        // name is not shown or saved as a character.
        if (LoadCharV4(name.c_str(), ch, LOAD_PLAYER) < 0 || ch->player.name.empty()) return;
        // host_name is shared by all loads, so its text is copied into this record's own buffer.
        // snprintf cuts it to fit and closes it with a zero.
        std::snprintf(d->host, sizeof d->host, "%s", host_name);
        // The record stands in no room of the world.
        ch->in_room = NOWHERE;
        loaded = true;
    }
    ~file_char() {
        // The link is cut before the connection record is deleted, so free_char does not meet a
        // pointer to freed memory.
        ch->desc = nullptr;
        delete d;
        free_char(ch);
    }
    // The two raw pointers have one owner. A copy would delete them a second time, so copying is
    // ruled out at compile time.
    file_char(const file_char &) = delete;
    file_char &operator=(const file_char &) = delete;
};

// A name someone in the game, or at the login, already goes by.
bool name_in_use(const std::string &name) {
    // The comparison ignores case and takes in mobiles as well as players, so a new name is
    // refused if it differs from a name in use by its capitals alone.
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !str_cmp(i->player.name.c_str(), name.c_str())) return true;
    // Someone still at the login may have a character that is not on character_list yet. That
    // character is reached through its connection, which may also have no character at all.
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->character && !str_cmp(d->character->player.name.c_str(), name.c_str())) return true;
    return false;
}

bool player_online(const std::string &name) {
    // Compares with exact case, unlike name_in_use. Callers that hold typed text run it through
    // capitalized first, or "bob" would not match the player "Bob".
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && i->player.name == name) return true;
    return false;
}

std::string capitalized(std::string s) {
    // toupper is undefined for negative values other than EOF, and a plain char above 127 can be
    // negative, hence the unsigned cast. Only the first letter changes: "bOB" becomes "BOB".
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

} // namespace

// Gatekeeper for each name here that is about to become a file name: file_char, the rent report
// and namechange all ask it first. Both tests have to pass.
bool wizard_name_ok(const std::string &name) {
    return legal_name(name) && Valid_Name(name.c_str());
}

// The file is opened and read on each call, so an edit takes effect without a restart. A line
// holds a key followed by words; lines that repeat the key add to the result, and a missing file
// gives an empty list, which callers read as nobody or no value.
std::vector<std::string> operator_setting(const char *key) {
    std::vector<std::string> words;
    FILE *fl = std::fopen("misc/rights", "r");
    if (!fl) return words;
    char line[512];
    while (std::fgets(line, sizeof line, fl)) {
        char *save = nullptr;
        // strtok_r writes zeros into line and keeps its place in save, which the inner loop
        // continues from. A blank line gives a null key and is skipped.
        char *k = strtok_r(line, " \t\r\n", &save);
        if (!k || std::strcmp(k, key) != 0) continue;
        while (char *w = strtok_r(nullptr, " \t\r\n", &save))
            words.emplace_back(w);
    }
    std::fclose(fl);
    return words;
}

// Compares with exact case against the names listed under key. With no file or no such key the
// list is empty and the answer is no; mobiles are turned away before the file is read.
bool operator_may(const char_data *ch, const char *key) {
    if (IS_NPC(ch)) return false;
    for (const std::string &name : operator_setting(key))
        if (name == ch->player.name) return true;
    return false;
}

int idnum_lock() {
    // The value -1 stands for no usable setting. If several words are valid, the last one wins.
    int value = -1;
    for (const std::string &w : operator_setting("idnum_lock")) {
        char *end = nullptr;
        errno = 0;
        // A word counts only if it is wholly a number in the range 1 to INT_MAX. "12x" stops at
        // the x and is skipped, as are "0" and a number too big for long, which sets errno.
        long v = std::strtol(w.c_str(), &end, 10);
        if (!*end && errno == 0 && v > 0 && v <= INT_MAX) value = int(v);
    }
    return value;
}

// ---------------------------------------------------------------------------
// Statistics

void do_stat_room(char_data *ch) {
    // The report describes the room the character stands in. With no valid room it ends without a
    // message, and the reference below relies on this test.
    if (!valid_room(ch->in_room)) return;
    const room_data &rm = world[ch->in_room];
    send_to_char(sformat("Room name: %s, Of zone : %d. V-Number : %d, R-number : %d\n\r",
                         rm.name.c_str(), rm.zone, rm.number, ch->in_room),
                 ch);
    send_to_char(
        sformat("Sector type : %s    ", type_name(rm.sector_type, sector_name_table()).c_str()),
        ch);
    send_to_char("Special procedure : ", ch);
    send_to_char(rm.funct ? "Exists\n\r" : "No\n\r", ch);
    send_to_char(sformat("Room flags %d: ", rm.room_flags), ch);
    send_to_char(bits(rm.room_flags, room_bits) + "\n\r", ch);
    // The teleport lines appear only for rooms with a mask, and the range line below only when the
    // mask has TELE_RANGE or TELE_SPIN, so the numbers are shown where the mask gives them a use.
    if (rm.tele_mask) {
        send_to_char("Teleport Room: " + bits(rm.tele_mask, tele_bits) + "\n\r", ch);
        send_to_char(
            sformat("Teleport time: %d   Teleport Target Room %d\n\r", rm.tele_time, rm.tele_targ),
            ch);
        if (rm.tele_mask & (TELE_RANGE | TELE_SPIN))
            send_to_char(
                sformat("Teleport Range : %d %d\n\r", rm.tele_range_beg, rm.tele_range_end), ch);
    }
    send_to_char("Description:\n\r", ch);
    send_to_char(rm.description, ch);
    send_to_char("Extra description keywords(s): ", ch);
    if (rm.ex_description.empty()) {
        send_to_char("None\n\r", ch);
    } else {
        send_to_char("\n\r", ch);
        for (const extra_descr_data &e : rm.ex_description)
            send_to_char(e.keyword + "\n\r", ch);
        send_to_char("\n\r", ch);
    }
    std::string list = "------- Chars present -------\n\r";
    for (char_data *k = rm.people; k; k = k->next_in_room) {
        // The viewer is listed even when is_visible_char would say no. Others the viewer cannot
        // see are left out.
        if (k != ch && !is_visible_char(ch, k)) continue;
        list += GET_NAME(k);
        // A mobile with nr of 0 or more has an entry in the mobile tables and is shown as MOB. A
        // negative nr marks one without a prototype, shown as NPC; do_stat_character draws the
        // same line.
        list += !IS_NPC(k) ? "(PC)\n\r" : (k->nr >= 0 ? "(MOB)\n\r" : "(NPC)\n\r");
    }
    list += "\n\r";
    send_to_char(list, ch);
    // The contents are shown only above a level taken from the build rules, and the same rules
    // decide on the blank line after them.
    if (GET_LEVEL(ch) > rules().stat_room_contents_above) {
        std::string c = "--------- Contents ---------\n\r";
        for (obj_data *o = rm.contents; o; o = o->next_content)
            c += o->name + "\n\r";
        if (rules().stat_room_contents_gap) c += "\n\r";
        send_to_char(c, ch);
    }
    send_to_char("------- Exits defined -------\n\r", ch);
    for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
        // Each direction holds an owning pointer that is empty when there is no exit that way, so
        // it must be tested before the exit is read.
        const room_direction_data *ex = rm.dir_option[dir].get();
        if (!ex) continue;
        std::string t = sformat("Direction %s . Keyword : %s\n\r", dirs[dir], ex->keyword.c_str());
        t += "Description:\n\r  ";
        t += ex->general_description.empty() ? "UNDEFINED\n\r" : ex->general_description;
        int to = ex->to_room;
        t += sformat("Exit flag: %s \n\rKey no: %d\n\rTo room (R-Number): %d\n\r",
                     bits(ex->exit_info, exit_bits).c_str(), ex->key, to);
        if (ex->exit_info & EX_ACTION) {
            const char *name = "";
            // action_cmd counts from 1 while command counts from 0: action 1 is command[0], and
            // num_of_cmds is the last valid action. Zero or an out-of-range number leaves the name
            // empty.
            if (ex->action_cmd > 0 && ex->action_cmd <= num_of_cmds)
                name = command[ex->action_cmd - 1];
            t += sformat("Action command: %s \n\r", name);
            t += sformat("Action Description:\n\r%s\n\r", ex->action_desc.c_str());
        }
        send_to_char(t, ch);
    }
}

void do_stat_object(char_data *ch, obj_data *j, int from_vstat) {
    // Serves both live objects, with from_vstat 0, and prototypes from do_vstat, with 1. The flag
    // skips the level limits: otherwise limited objects need level 33, quest objects 34 and those
    // with ITEM_CIMP_LOAD 35, and an object with several of these flags needs the highest.
    const int lvl = GET_LEVEL(ch);
    const int32_t ex = j->obj_flags.extra_flags;
    if (!from_vstat && (((ex & ITEM_LIMITED) && lvl < 33) || ((ex & ITEM_QUEST) && lvl < 34) ||
                        ((ex & ITEM_CIMP_LOAD) && lvl < 35))) {
        send_to_char("You are unable to stat this item.\r\n", ch);
        return;
    }
    // Stays 0 for an object whose item_number has no entry in obj_index. The same bounds guard the
    // special procedure lookup further down.
    int vnum = 0;
    if (j->item_number >= 0 && j->item_number < int(obj_index.size()))
        vnum = obj_index[j->item_number].virtual_nr;
    std::string t;
    // The keyword list is shown from level 35 up; below that the line has the numbers alone.
    if (lvl < 35)
        t = sformat("R-number: [%d], V-number: [%d] Item type: ", j->item_number, vnum);
    else
        t = sformat("Object name: [%s], R-number: [%d], V-number: [%d] Item type: ",
                    j->name.c_str(), j->item_number, vnum);
    send_to_char(t + type_name(j->obj_flags.type_flag, item_types) + "\n\r", ch);
    send_to_char(sformat("Short description: %s\n\rLong description:\n\r%s\n\r",
                         or_none(j->short_description), or_none(j->description)),
                 ch);
    if (!j->ex_description.empty()) {
        std::string e = "Extra description keyword(s):\n\r----------\n\r";
        for (const extra_descr_data &d : j->ex_description)
            e += d.keyword + "\n\r";
        send_to_char(e + "----------\n\r", ch);
    } else {
        send_to_char("Extra description keyword(s): None\n\r", ch);
    }
    send_to_char(sformat("Object damage: %d/100\n", j->damage), ch);
    send_to_char("Can be worn on :" + bits(j->obj_flags.wear_flags, wear_bits) + "\n\r", ch);
    send_to_char("Set char bits  :" + bits(j->obj_flags.bitvector, affected_bits) + "\n\r", ch);
    send_to_char("Extra flags: " + bits(ex, extra_bits) + "\n\r", ch);
    send_to_char(sformat("Weight: %d, Value: %d, Timer: %d\n\r", j->obj_flags.weight,
                         j->obj_flags.cost, j->obj_flags.timer),
                 ch);

    int slot = -1;
    // carried_by covers the inventory only, so for other objects the character list is searched
    // for a wearer. The result also decides the equipment status line below.
    char_data *holder = j->carried_by ? j->carried_by : wearer_of(j, &slot);
    t = "In room: ";
    t += valid_room(j->in_room) ? std::to_string(world[j->in_room].number) : "Nowhere";
    t += " ,In object: ";
    // An object inside another has a container here and usually no holder of its own: the person
    // carrying the container is not followed.
    t += j->in_obj ? fname(j->in_obj->name.c_str()) : "None";
    t += " ,Carried by:";
    t += holder ? GET_NAME(holder) : "Nobody";
    send_to_char(t + "\n\r", ch);

    // The four values have no fixed meaning. type_flag decides how they are read, so v[3] is a
    // dice size for a weapon, a yes or no for a drink container and the fourth spell of a potion.
    // A new item type shows up under default with its raw numbers.
    const int32_t *v = j->obj_flags.value;
    switch (j->obj_flags.type_flag) {
    case ITEM_LIGHT:
        t = sformat("Colour : [%d]\n\rType : [%d]\n\rHours : [%d]", v[0], v[1], v[2]);
        break;
    case ITEM_SCROLL:
    case ITEM_POTION:
        t = sformat("Spells : %d, %d, %d, %d", v[0], v[1], v[2], v[3]);
        break;
    case ITEM_WAND:
    case ITEM_STAFF:
        t = sformat("Spell : %d\n\rMana : %d", v[0], v[1]);
        break;
    case ITEM_WEAPON:
        t = sformat("ToHit : %d\n\rToDam : %dD%d\n\rType : %d", v[0], v[1], v[2], v[3]);
        break;
    case ITEM_FIREWEAPON:
        t = sformat("Tohit : %d\n\rToDam : %dD%d\n\rType : %d", v[0], v[1], v[2], v[3]);
        break;
    case ITEM_MISSILE:
        t = sformat("Tohit : %d\n\rTodam : %d\n\rType : %d", v[0], v[1], v[3]);
        break;
    case ITEM_ARMOR:
        t = sformat("AC-apply : [%d]", v[0]);
        break;
    case ITEM_TRAP:
        t = sformat("Spell : %d\n\r- Hitpoints : %d", v[0], v[1]);
        break;
    case ITEM_CONTAINER:
        t = sformat("Max-contains : %d\n\rLocktype : %d\n\rCorpse : %s", v[0], v[1],
                    v[3] ? "Yes" : "No");
        break;
    case ITEM_NOTE:
        t = sformat("Tounge : %d", v[0]);
        break;
    case ITEM_DRINKCON:
    case ITEM_FOUNTAIN:
        t = sformat("Max-contains: %d\n\rContains: %d\n\rPoisoned: %s\n\rLiquid: %s", v[0], v[1],
                    v[3] ? "Yes" : "No", type_name(v[2], drinks).c_str());
        break;
    case ITEM_KEY:
        t = sformat("Keytype : %d", v[0]);
        break;
    case ITEM_FOOD:
        t = sformat("Makes full : %d\n\rPoisoned : %d", v[0], v[3]);
        break;
    default:
        t = sformat("Values 0-3 : [%d] [%d] [%d] [%d]", v[0], v[1], v[2], v[3]);
        break;
    }
    if (ex & ITEM_BOND) t += sformat("\n\rOwner IDNum : %u", unsigned(j->owned));
    send_to_char(t, ch);

    t = "\n\rEquipment Status: ";
    // There are three outcomes: no holder gives NONE, a holder with the object in a wear slot
    // gives that slot's text, and a holder without it in a slot gives Inventory.
    if (!holder) {
        t += "NONE";
    } else {
        bool found = false;
        for (int w = 0; w < MAX_WEAR; ++w)
            if (holder->equipment[w] == j) {
                t += equipment_types[w];
                found = true;
            }
        if (!found) t += "Inventory";
    }
    send_to_char(t, ch);
    send_to_char("\n\rSpecial procedure : ", ch);
    bool spec = j->item_number >= 0 && j->item_number < int(obj_index.size()) &&
                obj_index[j->item_number].func;
    send_to_char(spec ? "exists\n\r" : "No\n\r", ch);
    if (j->contains) {
        t = "Contains :\n\r";
        for (obj_data *c = j->contains; c; c = c->next_content)
            t += std::string(fname(c->name.c_str())) + "\n\r";
        send_to_char(t, ch);
    } else {
        send_to_char("Contains : Nothing\n\r", ch);
    }
    send_to_char("Can affect char :\n\r", ch);
    // Each affect entry is printed, the unused ones too, so the list has the same length for every
    // object.
    for (int i = 0; i < MAX_OBJ_AFFECT; ++i)
        send_to_char(sformat("    Affects : %s By %d\n\r",
                             type_name(j->affected[i].location, apply_types).c_str(),
                             j->affected[i].modifier),
                     ch);
}

// Used for live characters, for records read from a player file and for the prototypes in
// mob_proto. The last two stand in no room, so room, opponent, master and connection are each
// tested before they are followed.
void do_stat_character(char_data *ch, char_data *k) {
    const bool npc = IS_NPC(k);
    // True for a mobile with a number in the mobile tables. It selects the V-Number, the long
    // description and the special procedure line; other characters get a title line in place of
    // the first of these.
    const bool proto = npc && k->nr >= 0;
    static const char *const sexes[] = {"NEUTRAL-SEX", "MALE", "FEMALE"};
    std::string t =
        (k->player.sex >= 0 && k->player.sex <= 2) ? sexes[int(k->player.sex)] : "ILLEGAL-SEX!!";
    const char *kind = !npc ? "PC " : (proto ? "MOB" : "NPC");
    // Below level 35 a mobile is shown by its short description, and from 35 by its keyword list,
    // which is what commands match against.
    const char *name =
        (npc && GET_LEVEL(ch) < 35) ? k->player.short_descr.c_str() : k->player.name.c_str();
    std::string room =
        valid_room(k->in_room) ? sformat("%-5d", world[k->in_room].number) : std::string("NOWHERE");
    // Mobiles are shown with IDNum -1 whatever their record holds.
    t += sformat(" %s - Name: %s [IDNum: %-5d] [RNum: %-5d], In room [%s]\n\r", kind, name,
                 npc ? -1 : k->specials2.idnum, k->nr, room.c_str());
    send_to_char(t, ch);

    if (proto) {
        int vnum = k->nr < int(mob_index.size()) ? mob_index[k->nr].virtual_nr : 0;
        send_to_char(sformat("V-Number [%d]\n\r", vnum), ch);
        send_to_char(std::string("Short description: ") + or_none(k->player.short_descr) + "\n\r",
                     ch);
    } else {
        send_to_char(std::string("Title: ") + or_none(k->player.title) + "\n\r", ch);
    }
    if (proto)
        send_to_char(std::string("Long description: ") + or_none(k->player.long_descr) + "\n\r",
                     ch);

    if (npc)
        t = "Monster Race: " + type_name(k->player.race, npc_race_types);
    else
        t = "Race: " + type_name(k->player.race, pc_race_types);
    t += sformat("   Level [%d] Alignment[%d] Remort [%d]\n\r", GET_LEVEL(k),
                 k->specials2.alignment, k->specials2.remortnum);
    send_to_char(t, ch);

    time_info_data a = age(k);
    send_to_char(sformat("Age: [%d] Years,  [%d] Months,  [%d] Days,  [%d] Hours\n\r", a.year,
                         a.month, a.day, a.hours),
                 ch);

    // abilities holds the natural scores and tmpabilities the current ones, and the Mod row is
    // their difference: a natural 16 that now stands at 18 shows 2.
    const char_ability_data &c = k->tmpabilities, &b = k->abilities;
    // The dot with no digits asks for a precision of zero, so a value of 0 prints as blanks. In
    // the Mod row an unchanged score therefore leaves its brackets empty.
    t = sformat("CURRENT Str:[%-3.d/%-4.d]  Int:[%-3.d]  Wis:[%-3.d]  Dex:[%-3.d]  Con:[%-3.d]\n\r",
                c.str, c.str_add, c.intel, c.wis, c.dex, c.con);
    t +=
        sformat("Mod:        [%-3.d/%-4.d]      [%-3.d]      [%-3.d]      [%-3.d]      [%-3.d]\n\r",
                c.str - b.str, c.str_add - b.str_add, c.intel - b.intel, c.wis - b.wis,
                c.dex - b.dex, c.con - b.con);
    send_to_char(t, ch);

    const char_point_data &p = k->points;
    // Each group reads current/maximum+gain, where the gain is worked out by the gain function at
    // the moment of the report and is not stored.
    send_to_char(sformat("Mana p.:[%d/%d+%d]  Hit p.:[%d/%d+%d]  Move p.:[%d/%d+%d]\n\r", p.mana,
                         p.max_mana, mana_gain(k), p.hit, p.max_hit, hit_gain(k), p.move,
                         p.max_move, move_gain(k)),
                 ch);
    // Credits are held in points.exp, the same member that the credits and deltacred rows of the
    // set command write.
    send_to_char(sformat("AC: Body [%d/100] Head [%d/100] Arms[%d/100] Legs[%d/100]\n\rCredits: "
                         "[%d], Hitroll: [%d], Damroll: [%d] Quest Points: [%d]\n\r",
                         p.ac_body, p.ac_head, p.ac_arms, p.ac_legs, p.exp, p.hitroll, p.damroll,
                         k->specials2.questpnts),
                 ch);

    char_data *opp = k->specials.fighting;
    // The pointer can still name a character that is already extracted. It is dropped in the local
    // copy, and the record itself is left as it was. The master below is treated alike.
    if (opp && opp->extracted) opp = nullptr;
    t = "Position: " + type_name(k->specials.position, position_types) +
        ", Fighting: " + (opp ? GET_NAME(opp) : "Nobody");
    if (k->desc) t += ", Connected: " + type_name(k->desc->connected, connected_types);
    t += sformat(" Idle (tics) [%d]", k->specials.timer);
    send_to_char(t, ch);

    // act has two meanings: for a mobile its bits are read from action_bits, for a player from
    // player_bits. The two preference words are shown for players only.
    if (npc) {
        send_to_char("\n\rNPC flags: " + bits(k->specials2.act, action_bits), ch);
        send_to_char(sformat("\n\rHunter Killer?: %s", k->specials.hunt_kill_toggle ? "YES" : "NO"),
                     ch);
    } else {
        // Bit 31 has no name: it is left out of the listing, not cleared.
        send_to_char("\n\rPLR: " + bits(k->specials2.act, player_bits), ch);
        send_to_char("\n\rPRF: " + bits(k->specials2.pref & INT32_MAX, preference_bits), ch);
        send_to_char("\n\rPRF (cont): " + bits(k->specials2.pref2, pref2_bits), ch);
    }
    send_to_char("\n\r", ch);

    if (proto) {
        bool spec = k->nr < int(mob_index.size()) && mob_index[k->nr].func;
        send_to_char(std::string("\n\rMobile Special procedure : ") +
                         (spec ? "Exists\n\r" : "None\n\r"),
                     ch);
    }
    if (npc)
        send_to_char(sformat("NPC Bare Hand Damage %dd%d.\n\r", k->specials.damnodice,
                             k->specials.damsizedice),
                     ch);

    // The objects are counted from the inventory list and the wear slots themselves, and printed
    // beside the stored carry_items, so the two can be compared.
    int inv = 0, eq = 0;
    for (obj_data *o = k->carrying; o; o = o->next_content)
        ++inv;
    for (int w = 0; w < MAX_WEAR; ++w)
        if (k->equipment[w]) ++eq;
    t = sformat("Carried: weight: %d, items: %d; ", k->specials.carry_weight,
                k->specials.carry_items);
    t += sformat("Items in: inventory: %d, ", inv);
    t += sformat("eq: %d\n\r", eq);
    send_to_char(t, ch);

    const float *im = k->specials.adj_immune;
    // The values are fractions and are shown as percentages: 0.25 prints as 25. The last two leave
    // index order, with P taken from entry 9 and S from entry 8.
    send_to_char(sformat("Imm: H:[%2.0f] F:[%2.0f] W:[%2.0f] R:[%2.0f] A:[%2.0f] E:[%2.0f] "
                         "C:[%2.0f] B:[%2.0f] P:[%2.0f] S:[%2.0f]\n\r",
                         double(im[0]) * 100, double(im[1]) * 100, double(im[2]) * 100,
                         double(im[3]) * 100, double(im[4]) * 100, double(im[5]) * 100,
                         double(im[6]) * 100, double(im[7]) * 100, double(im[9]) * 100,
                         double(im[8]) * 100),
                 ch);
    const sh_int *sv = k->specials2.apply_saving_throw;
    send_to_char(sformat("Apply saving throws: [%d] [%d] [%d] [%d] [%d]\n\r", sv[0], sv[1], sv[2],
                         sv[3], sv[4]),
                 ch);

    char_data *m = k->master;
    if (m && m->extracted) m = nullptr;
    send_to_char(sformat("Master is: %s\n\r", m ? GET_NAME(m) : "<none>"), ch);
    send_to_char("Followers are:\n\r", ch);
    // The list is walked without changing it. Followers that are already extracted are passed
    // over, and act puts the name in the place of $N.
    for (follow_type *f = k->followers; f; f = f->next)
        if (f->follower && !f->follower->extracted)
            act("    $N", FALSE, ch, nullptr, f->follower, TO_CHAR);

    t = "Affected by: ";
    // The names of four affect words are gathered into one string, so NOBITS appears once, and
    // only when none of the words gives a name.
    std::string names;
    for (int w = 0; w < 4; ++w)
        if (k->specials.aff_bits[w]) affect_word_names(w, k->specials.aff_bits[w], names);
    t += names.empty() ? "NOBITS" : names;
    send_to_char(t + "\n\r", ch);

    if (k->affected) {
        t = "\n\rAffecting Spells:\n\r--------------\n\r";
        for (const affected_type *af = k->affected; af; af = af->next) {
            const char *spell = "UNKNOWN";
            // The type is checked against the table and the entry against null before the name is
            // read, so an affect of an unknown type is still listed, as UNKNOWN.
            if (af->type >= 0 && af->type < MAX_SKILLS && spell_info[af->type])
                spell = spell_info[af->type]->name.c_str();
            t += sformat("'%s'", spell);
            t += sformat(" modifies %s by %d", type_name(af->location, apply_types).c_str(),
                         af->modifier);
            t += sformat(" [%3d hrs], sets ", af->duration);
            std::string set;
            // An affect packs the word number and the bits into one bitvector. aff_word gives the
            // word and AFF_MASK leaves the bits, the two parts affect_word_names expects
            // separately.
            affect_word_names(aff_word(af->bitvector), af->bitvector & AFF_MASK, set);
            t += set.empty() ? "NOBITS" : set;
            t += "\n\r";
        }
        send_to_char(t, ch);
    }
}

void do_stat(char_data *ch, const char *argument, int, int) {
    // Mobiles get no answer at all. The first word is tried as an abbreviation of room, mob,
    // player, file and object in that order, and as a plain name only after that, so a name that
    // is also such an abbreviation has to be given after its kind.
    if (IS_NPC(ch)) return;
    std::string key, rest;
    half_chop(argument, key, rest);
    std::string name;
    one_word(rest.c_str(), name);
    if (key.empty()) {
        send_to_char("Stats on who or what?\n\r", ch);
    } else if (is_abbrev(key.c_str(), "room")) {
        do_stat_room(ch);
    } else if (is_abbrev(key.c_str(), "mob")) {
        if (name.empty()) {
            send_to_char("Stats on which mobile?\n\r", ch);
        } else if (char_data *k = get_char_vis(ch, name.c_str())) {
            do_stat_character(ch, k);
        } else {
            send_to_char("No such mobile around.\n\r", ch);
        }
    } else if (is_abbrev(key.c_str(), "player")) {
        if (name.empty()) {
            send_to_char("Stats on which player?\n\r", ch);
        } else if (char_data *k = get_player_vis(ch, name.c_str())) {
            do_stat_character(ch, k);
        } else {
            send_to_char("No such player around.\n\r", ch);
        }
    } else if (is_abbrev(key.c_str(), "file")) {
        if (name.empty()) {
            send_to_char("Stats on which player?\n\r", ch);
            return;
        }
        // Player names are compared with exact case in player_online and passed on to the file
        // lookup in this form, so "bob" is turned into "Bob" first.
        name = capitalized(name);
        // Someone in the game may have changed since the last save, so the file is not shown while
        // that player is online.
        if (player_online(name)) {
            send_to_char("That person is online.  Please use stat.\n\r", ch);
            return;
        }
        // The record and its connection live until the end of this branch and are freed there,
        // also on the two refusals below.
        file_char f(name);
        if (!f.loaded)
            send_to_char("There is no such player.\n\r", ch);
        else if (GET_LEVEL(ch) >= GET_LEVEL(f.ch) ||
                 (!rules().stat_file_strict_rank && GET_LEVEL(ch) > 34))
            do_stat_character(ch, f.ch);
        else
            send_to_char("Sorry, you can't do that.\n\r", ch);
    } else if (is_abbrev(key.c_str(), "object")) {
        if (name.empty()) {
            send_to_char("Stats on which object?\n\r", ch);
        } else if (obj_data *o = get_obj_vis(ch, name.c_str())) {
            do_stat_object(ch, o, 0);
        } else {
            send_to_char("No such object around.\n\r", ch);
        }
    } else if (char_data *k = get_char_vis(ch, key.c_str())) {
        do_stat_character(ch, k);
    } else if (obj_data *o = get_obj_vis(ch, key.c_str())) {
        do_stat_object(ch, o, 0);
    } else {
        send_to_char("Nothing around by that name.\n\r", ch);
    }
}

void do_vstat(char_data *ch, const char *argument, int, int) {
    // Shows prototypes by V-number where do_stat shows what is in the game. The steps are the
    // kind, then the number, then the table lookup, and each failure has its own message.
    if (IS_NPC(ch)) return;
    std::string key, rest, num;
    half_chop(argument, key, rest);
    one_word(rest.c_str(), num);
    if (key.empty()) {
        send_to_char("Stats on who or what?\n\r", ch);
        return;
    }
    // mob is tested first, and one flag then carries the choice through the prompts, the lookup
    // and the report.
    const bool mob = is_abbrev(key.c_str(), "mob");
    if (!mob && !is_abbrev(key.c_str(), "object")) {
        send_to_char("What do you really want to vstat?\n\r", ch);
        return;
    }
    if (num.empty()) {
        send_to_char(mob ? "Stats on which mobile?\n\r" : "Stats on which object?\n\r", ch);
        return;
    }
    long vnum = -1;
    // Starts at -1 and stays so when the text is no number or lies outside 0 to INT_MAX. Bad input
    // thus ends in the same message as a number nobody uses, and the cast to int below cannot lose
    // digits.
    int r = -1;
    if (parse_long(num, vnum) && vnum >= 0 && vnum <= INT_MAX)
        r = mob ? real_mobile(int(vnum)) : real_object(int(vnum));
    if (mob) {
        if (r < 0 || r >= int(mob_proto.size()))
            send_to_char("No mobile with that vnum\n\r", ch);
        else
            do_stat_character(ch, &mob_proto[r]);
    } else {
        if (r < 0 || r >= int(obj_proto.size()))
            send_to_char("No object with that vnum\n\r", ch);
        else
            do_stat_object(ch, &obj_proto[r], 1);
    }
}

// ---------------------------------------------------------------------------
// The set command

const set_struct fields[] = {
    {"brief", 33, 1, 1},     {"invstart", 33, 1, 1}, {"title", 33, 1, 0},
    {"nosummon", 34, 1, 1},  {"maxhit", 35, 3, 2},   {"maxmana", 35, 3, 2},
    {"maxmove", 35, 3, 2},   {"hit", 35, 3, 2},      {"mana", 35, 3, 2},
    {"move", 35, 3, 2},      {"align", 34, 3, 2},    {"str", 35, 3, 2},
    {"stradd", 35, 3, 2},    {"int", 35, 3, 2},      {"wis", 35, 3, 2},
    {"dex", 35, 3, 2},       {"con", 35, 3, 2},      {"sex", 35, 3, 0},
    {"ac", 35, 3, 2},        {"credits", 35, 3, 2},  {"hitroll", 35, 3, 2},
    {"damroll", 35, 3, 2},   {"invis", 35, 1, 2},    {"nohassle", 34, 1, 1},
    {"frozen", 34, 1, 1},    {"killer", 34, 1, 1},   {"thief", 34, 1, 1},
    {"level", 35, 3, 2},     {"roomflag", 35, 1, 1}, {"croom", 35, 3, 2},
    {"siteok", 34, 1, 1},    {"deleted", 35, 1, 1},  {"race", 35, 1, 0},
    {"quest", 34, 1, 1},     {"loadroom", 34, 1, 0}, {"color", 34, 1, 1},
    {"idnum", 36, 1, 2},     {"passwd", 35, 1, 0},   {"nodelete", 34, 1, 1},
    {"autoloot", 33, 1, 1},  {"dispdir", 33, 1, 1},  {"noemote", 33, 1, 1},
    {"nosocial", 33, 1, 1},  {"permdead", 35, 1, 1}, {"skill", 34, 1, 0},
    {"deltacred", 34, 3, 2}, {"hunt", 35, 2, 1},     {"clanleader", 35, 1, 1},
    {"assasin", 35, 1, 1},   {"qpnts", 33, 1, 2},    {"deltaqp", 33, 1, 2},
    {"remortnum", 35, 1, 2}, {"clannum", 35, 1, 2},  {"nowho", 35, 1, 1},
    {"log", 36, 1, 1},       {"tester", 35, 1, 1},   {"\n", 0, 3, 0},
};

namespace {

// Each name is the index of its row in fields, because find_field returns an index and perform_set
// switches on these values. A new row must be added at the same place in both lists; swapping two
// rows in only one of them would make a word change the wrong thing.
enum {
    SET_BRIEF,
    SET_INVSTART,
    SET_TITLE,
    SET_NOSUMMON,
    SET_MAXHIT,
    SET_MAXMANA,
    SET_MAXMOVE,
    SET_HIT,
    SET_MANA,
    SET_MOVE,
    SET_ALIGN,
    SET_STR,
    SET_STRADD,
    SET_INT,
    SET_WIS,
    SET_DEX,
    SET_CON,
    SET_SEX,
    SET_AC,
    SET_CREDITS,
    SET_HITROLL,
    SET_DAMROLL,
    SET_INVIS,
    SET_NOHASSLE,
    SET_FROZEN,
    SET_KILLER,
    SET_THIEF,
    SET_LEVEL,
    SET_ROOMFLAG,
    SET_CROOM,
    SET_SITEOK,
    SET_DELETED,
    SET_RACE,
    SET_QUEST,
    SET_LOADROOM,
    SET_COLOR,
    SET_IDNUM,
    SET_PASSWD,
    SET_NODELETE,
    SET_AUTOLOOT,
    SET_DISPDIR,
    SET_NOEMOTE,
    SET_NOSOCIAL,
    SET_PERMDEAD,
    SET_SKILL,
    SET_DELTACRED,
    SET_HUNT,
    SET_CLANLEADER,
    SET_ASSASIN,
    SET_QPNTS,
    SET_DELTAQP,
    SET_REMORTNUM,
    SET_CLANNUM,
    SET_NOWHO,
    SET_LOG,
    SET_TESTER,
    SET_END
};
// Catches a name added or removed here, but it cannot see a change of order, and it does not look
// at the length of fields.
static_assert(SET_END == 56);

// The next blank-separated word, as typed.
const char *next_word(const char *p, std::string &word) {
    // Cleared first, so an empty word tells the caller that the line is at its end. Letters keep
    // their case, and the returned pointer stands on the blank or the closing zero after the word,
    // ready for the next call.
    word.clear();
    while (*p == ' ' || *p == '\t')
        ++p;
    while (*p && *p != ' ' && *p != '\t')
        word += *p++;
    return p;
}

// The patch list ends at a negative row, and a null pointer means there are no patches. The first
// entry for the row wins; without one the level from the table is returned. The set and show
// tables share this.
int patched_level(const build_rules::level_patch *p, int row, int level) {
    for (; p && p->row >= 0; ++p)
        if (p->row == row) return p->level;
    return level;
}

// Gives the level a row needs in this build. Both the option list and the permission check go
// through it, so what is listed is what is allowed.
int set_level(int row) {
    return patched_level(rules().set_level_patches, row, fields[row].level);
}

// The first row whose name the field word begins (case-sensitive), else the end row.
int find_field(const std::string &word) {
    int l = 0;
    // Table order settles an abbreviation: "h" and "hit" both stop at hit, which stands before
    // hitroll, and "in" gives invstart while "int" gives int. Moving a row can therefore change
    // what a short word means. The end row is returned for an empty or unknown word.
    for (; *fields[l].cmd != '\n'; ++l)
        if (!word.empty() && !std::strncmp(fields[l].cmd, word.c_str(), word.size())) break;
    return l;
}

// value and after_field point into the argument line and not into copies, so the line must outlive
// this struct.
struct set_line {
    // At most one of these is set, and neither when the line starts with the target or with the
    // word mob.
    bool file = false, player_only = false;
    std::string target, field;
    const char *value = "";       // the rest of the line, with its case
    const char *after_field = ""; // where the field word ended
};

// Splits a line such as "file bob title The Great" into file true, target "bob", field "title" and
// value "The Great". Both do_set and set_loggable_argument use it, so the log and the command
// agree on where the field ends. A null line gives empty words.
set_line parse_set(const char *argument) {
    set_line s;
    const char *p = next_word(argument ? argument : "", s.target);
    // "file" is matched in lower case only, while player and mob match in either case. After one
    // of them the target is read again from the next word.
    if (s.target == "file") {
        s.file = true;
        p = next_word(p, s.target);
    } else if (!str_cmp(s.target.c_str(), "player") || !str_cmp(s.target.c_str(), "mob")) {
        s.player_only = !str_cmp(s.target.c_str(), "player");
        p = next_word(p, s.target);
    }
    p = next_word(p, s.field);
    // Taken before the blanks are skipped, so a line cut here ends right after the field word.
    s.after_field = p;
    while (*p == ' ' || *p == '\t')
        ++p;
    s.value = p;
    return s;
}

// Applies one row to vict; false when the row refused (its message sent) or needs no reply.
struct set_context {
    // Both pointers are borrowed. For a file edit, vict belongs to the file_char in do_set, which
    // outlives this context.
    char_data *ch, *vict;
    int field;
    bool file;
    // Holds the number as typed on entry. Rows that limit it write the stored number back, so the
    // reply tells what was kept and not what was asked for.
    long long value;
    bool on;
    // Carries text in both directions: on entry the rest of the line as typed, on return the line
    // to send. A row that has already answered for itself empties it.
    std::string reply; // text rows
};

void toggle(int32_t &word, int32_t bit, bool on) {
    if (on)
        word |= bit;
    else
        word &= ~bit;
}

// Brings v into lo to hi, ends included: hold(40, 3, 18) gives 18 and hold(-50, -9, 100) gives -9.
// The low end is tested first.
long long hold(long long v, long long lo, long long hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The test is made on the wide value, before a cast to sh_int would silently drop its upper bits.
bool fits16(long long v) {
    return v >= SHRT_MIN && v <= SHRT_MAX;
}
bool fits32(long long v) {
    return v >= INT_MIN && v <= INT_MAX;
}

const char *const TOO_WIDE = "That value does not fit.\n\r";

// Returns false when the row stops the command (its message already sent).
bool perform_set(set_context &c) {
    char_data *ch = c.ch, *vict = c.vict;
    // These are references, so the toggles below change the character's words directly. For a
    // mobile, act holds mobile flags and not player flags.
    int32_t &act = vict->specials2.act, &pref = vict->specials2.pref;
    const long long v = c.value;
    const bool on = c.on;
    // Mobiles and players above level 33 may have scores up to 25, others up to 18.
    const bool high_ability = IS_NPC(vict) || GET_LEVEL(vict) > 33;
    // Stores one natural score and writes the stored number back for the reply. Asking for 30 on a
    // level 20 player stores 18, and asking for 1 stores 3.
    auto ability = [&](sbyte &field) {
        field = sbyte(hold(v, 3, high_ability ? 25 : 18));
        c.value = field;
    };
    switch (c.field) {
    case SET_BRIEF:
        toggle(pref, PRF_BRIEF, on);
        break;
    case SET_INVSTART:
        toggle(act, PLR_INVSTART, on);
        break;
    case SET_TITLE:
        // The order matters: reply holds the typed title until it is stored, and is then reused
        // for the answer.
        vict->player.title = c.reply;
        c.reply = sformat("%s's title is now: %s", GET_NAME(vict), vict->player.title.c_str());
        break;
    case SET_NOSUMMON:
        toggle(pref, PRF_SUMMONABLE, on);
        break;
    case SET_MAXHIT:
        // The inner assignment puts the limited number into c.value before it is narrowed. The
        // upper ends used in these rows fit the 16-bit field.
        vict->points.max_hit = sh_int(c.value = hold(v, 1, 32000));
        affect_total(vict);
        break;
    case SET_MAXMANA:
        vict->points.max_mana = sh_int(c.value = hold(v, 1, 32000));
        affect_total(vict);
        break;
    case SET_MAXMOVE:
        vict->points.max_move = sh_int(c.value = hold(v, 1, 5000));
        affect_total(vict);
        break;
    case SET_HIT:
        // The present maximum is the upper end, so raising someone beyond it takes maxhit first
        // and hit second. Mana and move work the same way but stop at 0, where hit may go down to
        // -9.
        vict->points.hit = sh_int(c.value = hold(v, -9, vict->points.max_hit));
        affect_total(vict);
        break;
    case SET_MANA:
        vict->points.mana = sh_int(c.value = hold(v, 0, vict->points.max_mana));
        affect_total(vict);
        break;
    case SET_MOVE:
        vict->points.move = sh_int(c.value = hold(v, 0, vict->points.max_move));
        affect_total(vict);
        break;
    case SET_ALIGN:
        vict->specials2.alignment = int32_t(c.value = hold(v, -1000, 1000));
        affect_total(vict);
        break;
    case SET_STR:
        ability(vict->abilities.str);
        // A new strength drops the extra part. Set str first and stradd after it, or the extra
        // part is lost again.
        vict->abilities.str_add = 0;
        affect_total(vict);
        break;
    case SET_STRADD:
        vict->abilities.str_add = sbyte(c.value = hold(v, 0, 100));
        // The extra part goes with a strength of 18, so a value above 0 sets that too: stradd 50
        // leaves 18/50 whatever str was before. A value of 0 leaves str alone.
        if (c.value > 0) vict->abilities.str = 18;
        affect_total(vict);
        break;
    case SET_INT:
        ability(vict->abilities.intel);
        affect_total(vict);
        break;
    case SET_WIS:
        ability(vict->abilities.wis);
        affect_total(vict);
        break;
    case SET_DEX:
        ability(vict->abilities.dex);
        affect_total(vict);
        break;
    case SET_CON:
        ability(vict->abilities.con);
        affect_total(vict);
        break;
    case SET_SEX:
        if (!str_cmp(c.reply.c_str(), "male")) {
            vict->player.sex = SEX_MALE;
        } else if (!str_cmp(c.reply.c_str(), "female")) {
            vict->player.sex = SEX_FEMALE;
        } else if (!str_cmp(c.reply.c_str(), "neutral")) {
            vict->player.sex = SEX_NEUTRAL;
        } else {
            send_to_char("Must be 'male', 'female', or 'neutral'.\n\r", ch);
            return false;
        }
        c.reply = "Okay.";
        break;
    case SET_AC:
        vict->points.ac_body = sh_int(c.value = hold(v, -100, 100));
        affect_total(vict);
        break;
    case SET_CREDITS:
        // The limits keep the sum inside 32 bits. deltacred below adds to the same member, and
        // checks the 32-bit range in place of these limits.
        vict->points.exp = int32_t(c.value = hold(v, -50000000, 100000000));
        break;
    case SET_HITROLL:
        vict->points.hitroll = sbyte(c.value = hold(v, -20, 20));
        affect_total(vict);
        break;
    case SET_DAMROLL:
        vict->points.damroll = sbyte(c.value = hold(v, -20, 20));
        affect_total(vict);
        break;
    case SET_INVIS: {
        // Below level 36 this row works on oneself only. nohassle below has the same condition.
        if (GET_LEVEL(ch) < 36 && ch != vict) {
            send_to_char("You aren't godly enough for that!\n\r", ch);
            return false;
        }
        // The highest level someone can hide from depends on the build rules. It is either the
        // target's own level or, without that rule, the level of the one who sets it, and 38 for
        // those of level 36 and up.
        const int top = rules().set_invis_to_target_level ? GET_LEVEL(vict)
                        : GET_LEVEL(ch) < 36              ? GET_LEVEL(ch)
                                                          : 38;
        vict->specials.invis_level = sh_int(c.value = hold(v, 0, top));
        break;
    }
    case SET_NOHASSLE:
        if (GET_LEVEL(ch) < 36 && ch != vict) {
            send_to_char("You aren't godly enough for that!\n\r", ch);
            return false;
        }
        toggle(pref, PRF_NOHASSLE, on);
        break;
    case SET_FROZEN:
        if (ch == vict) {
            send_to_char("Better not -- could be a long winter!\n\r", ch);
            return false;
        }
        toggle(act, PLR_FROZEN, on);
        break;
    case SET_KILLER:
        toggle(act, PLR_KILLER, on);
        break;
    case SET_THIEF:
        toggle(act, PLR_THIEF, on);
        break;
    case SET_LEVEL: {
        // The number is limited to the valid levels first and then compared, so a request far
        // above the top is judged as the top level. Nobody can give a level above their own, and
        // the refusal leaves the target unchanged.
        long long lv = hold(v, 1, LVL_TOP);
        if (lv > GET_LEVEL(ch)) {
            send_to_char(GET_LEVEL(ch) <= 35 ? "You cannot raise someone above your own level!\n\r"
                                             : "Earn your promos!\n\r",
                         ch);
            return false;
        }
        vict->player.level = sbyte(c.value = lv);
        break;
    }
    case SET_ROOMFLAG:
        toggle(pref, PRF_ROOMFLAGS, on);
        break;
    case SET_CROOM: {
        // The typed V-Number is turned into an R-number, which is what char_to_room gets. The
        // width test comes first because real_room is given an int.
        int r = fits32(v) ? real_room(int(v)) : -1;
        if (r < 0) {
            send_to_char("No room exists with that number.\n\r", ch);
            return false;
        }
        // A character read from its file stands in no room and is not linked into one.
        if (c.file || vict->in_room == NOWHERE) {
            send_to_char("That character is not in the game.\n\r", ch);
            return false;
        }
        // The character is linked into the people list of one room at a time, so it leaves the old
        // room before it enters the new one. The room was checked above, so the move is not left
        // half done.
        char_from_room(vict);
        char_to_room(vict, r);
        break;
    }
    case SET_SITEOK:
        toggle(act, PLR_SITEOK, on);
        break;
    case SET_DELETED:
        toggle(act, PLR_DELETED, on);
        break;
    case SET_RACE: {
        static const char *const races[] = {"human", "cyborg", "beleigh", "darvak", "aldurian"};
        for (int i = 0; i < 5; ++i)
            if (!str_cmp(c.reply.c_str(), races[i])) {
                // Races are numbered from 1 in the order of this list: human is 1 and aldurian is
                // 5. set_race_bits runs after the new number is in place.
                vict->player.race = sbyte(i + 1);
                set_race_bits(vict);
            }
        c.reply = "Okay.";
        break;
    }
    case SET_QUEST:
        toggle(pref, PRF_QUEST, on);
        break;
    case SET_LOADROOM: {
        std::string word;
        // Three forms are taken: "on" and "off" switch PLR_LOADRM and leave the room number, while
        // a number stores the room and leaves the flag.
        next_word(c.reply.c_str(), word);
        if (!str_cmp(word.c_str(), "on")) {
            SET_BIT(act, PLR_LOADRM);
            c.reply = "Okay.";
        } else if (!str_cmp(word.c_str(), "off")) {
            REMOVE_BIT(act, PLR_LOADRM);
            c.reply = "Okay.";
        } else {
            long long room = std::atoll(word.c_str());
            // The room is kept as its V-Number in a 16-bit field, so it must fit there as well as
            // exist. The R-number is used for the check and then dropped.
            if (fits16(room) && real_room(int(room)) >= 0) {
                vict->specials2.load_room = sh_int(room);
                c.reply = sformat("%s will enter at %d.", GET_NAME(vict), int(room));
            } else {
                c.reply = "That room does not exist!";
            }
        }
        break;
    }
    case SET_COLOR:
        // Colour has two bits, and both go on or off together here.
        toggle(pref, PRF_COLOR_1, on);
        toggle(pref, PRF_COLOR_2, on);
        break;
    case SET_IDNUM:
        // Needs three things at once: the one who sets it is a player, holds the id named by the
        // idnum_lock setting, and aims at a mobile. Otherwise the row stops without a message.
        if (IS_NPC(ch) || ch->specials2.idnum != idnum_lock() || !IS_NPC(vict)) return false;
        vict->specials2.idnum = int32_t(v);
        break;
    case SET_PASSWD: {
        // The new hash is written to the connection record that file_char made for the loaded
        // player, so this row works for the file form alone and stops silently otherwise.
        if (!c.file || !vict->desc) return false;
        // A player up to level 33 can be changed by whoever may use this row; higher ones need
        // someone above level 35.
        if (!(GET_LEVEL(vict) <= 33 || GET_LEVEL(ch) > 35)) {
            send_to_char("You cannot change that.\n\r", ch);
            return false;
        }
        char hash[PASSWORD_HASH_LEN + 1];
        // The hash goes into a local buffer first, so an empty password or a failure leaves the
        // old hash in place. The character's name is passed along with the text, so a hash belongs
        // to that name.
        if (c.reply.empty() || !crypt_password(c.reply.c_str(), vict->player.name.c_str(), hash)) {
            send_to_char("The password could not be changed.\n\r", ch);
            return false;
        }
        // The size covers the closing zero as well, one byte more than PASSWORD_HASH_LEN.
        std::memcpy(vict->desc->pwd, hash, sizeof hash);
        // Replaces the typed password in reply, which do_set would otherwise send back to the
        // screen.
        c.reply = "Password changed.";
        break;
    }
    case SET_NODELETE:
        if (rules().set_nodelete_works) toggle(act, PLR_NODELETE, on);
        break;
    case SET_AUTOLOOT:
        toggle(pref, PRF_AUTOLOOT, on);
        break;
    case SET_DISPDIR:
        toggle(pref, PRF_DISPDIR, on);
        break;
    case SET_NOEMOTE:
        toggle(act, PLR_NOEMOTE, on);
        break;
    case SET_NOSOCIAL:
        toggle(act, PLR_NOSOCIAL, on);
        break;
    case SET_PERMDEAD:
        toggle(act, PLR_PERMDEAD, on);
        break;
    case SET_SKILL: {
        std::string num;
        // The value is a number followed by the name, as in "80 fireball": the first word is the
        // percentage and the rest, blanks and all, is the spell or skill to look up.
        const char *rest = next_word(c.reply.c_str(), num);
        rest = skip_spaces(rest);
        spell_info_type *sp = FindSpellSkill(rest);
        if (!sp) {
            send_to_char("No skill or spell by that name\n\r", ch);
            return false;
        }
        // Text that is no number reads as 0, and larger numbers stop at 100, so the result fits
        // the ubyte it is stored in.
        int pct = int(hold(std::atoll(num.c_str()), 0, 100));
        // The skill number is checked against this character's own vector, whose size need not
        // match the spell table.
        if (sp->number >= 0 && sp->number < int(vict->skills.size()))
            vict->skills[sp->number] = ubyte(pct);
        send_to_char(sformat("Set %s's %s to %d\n\r", GET_NAME(vict), sp->name.c_str(), pct), ch);
        // The answer has been sent with the skill's full name, so do_set must find nothing more to
        // send.
        c.reply.clear();
        break;
    }
    case SET_DELTACRED:
        // The sum is taken in 64 bits and tested before it is stored: 2000000000 plus 200000000 is
        // above 2147483647 and is refused, leaving the old amount. deltaqp uses the same test for
        // quest points.
        if (!fits32(vict->points.exp + v)) {
            send_to_char(TOO_WIDE, ch);
            return false;
        }
        vict->points.exp = int32_t(vict->points.exp + v);
        break;
    case SET_HUNT:
        if (!rules().set_hunt_switches) break;
        // Either value switches the mode over.
        if (vict->specials.hunt_kill_toggle) {
            vict->specials.hunt_kill_toggle = 0;
            break;
        }
        vict->specials.hunt_kill_toggle = 1;
        // The home room is recorded when the mode goes on, and only if none is set yet. Switching
        // off and on again therefore keeps the first room, held as a V-Number.
        if (!vict->specials.hunt_kill_homeroom && valid_room(vict->in_room))
            vict->specials.hunt_kill_homeroom = world[vict->in_room].number;
        // The same bit of a player's word is another flag.
        if (IS_NPC(vict)) SET_BIT(vict->specials2.act, MOB_MEMORY);
        break;
    case SET_CLANLEADER:
        toggle(act, PLR_CLANLEADER, on);
        break;
    case SET_ASSASIN:
        toggle(act, PLR_ASSASIN, on);
        break;
    case SET_QPNTS:
        vict->specials2.questpnts = int32_t(v);
        break;
    case SET_DELTAQP:
        if (!fits32(vict->specials2.questpnts + v)) {
            send_to_char(TOO_WIDE, ch);
            return false;
        }
        vict->specials2.questpnts = int32_t(vict->specials2.questpnts + v);
        break;
    case SET_REMORTNUM:
    case SET_CLANNUM:
        // Both counters are 16 bits wide. A number that does not fit is refused and not limited,
        // so the reply matches what was typed.
        if (!fits16(v)) {
            send_to_char(TOO_WIDE, ch);
            return false;
        }
        (c.field == SET_REMORTNUM ? vict->specials2.remortnum : vict->specials2.clannum) =
            sh_int(v);
        break;
    case SET_NOWHO:
        toggle(vict->specials2.pref2, PRF2_NOWHO, on);
        break;
    case SET_LOG:
        toggle(act, PLR_LOG, on);
        break;
    case SET_TESTER:
        toggle(act, PLR_TESTER, on);
        break;
    // Reached by the end row, which find_field returns for an unknown word. That row has level 0
    // and type 0, so it passes the level check and its text would otherwise be echoed as a reply.
    default:
        send_to_char("Can't set that!\n\r", ch);
        c.reply.clear();
        break;
    }
    return true;
}

} // namespace

std::string set_loggable_argument(const char *argument) {
    // Gives the line as it may be logged. For the password row it is cut after the field word:
    // "file bob passwd secret" becomes "file bob passwd". The same parser and field search as in
    // the command are used, so "pas" is cut as well.
    set_line s = parse_set(argument);
    if (s.field.empty() || find_field(s.field) != SET_PASSWD) return argument ? argument : "";
    return std::string(argument, size_t(s.after_field - argument));
}

void do_set(char_data *ch, const char *argument, int, int) {
    // The line goes through four stages: find the target, check the ranks and the row's level,
    // turn the value into the form the row's type asks for, then log, apply, answer and save.
    // Nothing is changed before perform_set.
    set_line s = parse_set(argument);
    if (s.target.empty() || s.field.empty()) {
        std::string t = "Usage: set <victim> <field> <value>\n\rOptions available:\n\r";
        int shown = 0;
        for (int i = 0; *fields[i].cmd != '\n'; ++i) {
            // Rows above the reader's level are not listed. shown counts those printed, not those
            // examined, so the columns stay four wide.
            if (set_level(i) > GET_LEVEL(ch)) continue;
            t += sformat("%-12s", fields[i].cmd);
            if (++shown % 4 == 0) t += "\n\r";
        }
        if (shown % 4) t += "\n\r";
        send_to_char(t, ch);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("None of that!\n\r", ch);
        return;
    }

    // Owns a character read from its file and stays in scope until the function ends, because vict
    // points into it during the save on the last line.
    std::unique_ptr<file_char> fc;
    char_data *vict = nullptr;
    if (s.file) {
        // Brought to the form in which player names are compared, since player_online looks at
        // exact case.
        std::string name = capitalized(s.target);
        if (!wizard_name_ok(name)) {
            send_to_char("There is no such player.\n\r", ch);
            return;
        }
        // The next save of a player in the game would undo a change to the file.
        if (player_online(name) || get_player_vis(ch, name.c_str())) {
            send_to_char("That person is online.\n\r", ch);
            return;
        }
        fc = std::make_unique<file_char>(name);
        if (!fc->loaded) {
            send_to_char("There is no such player.\n\r", ch);
            return;
        }
        // A file target must be of lower level than the one who sets it. Equal level is refused
        // too, and that includes one's own file.
        if (GET_LEVEL(fc->ch) >= GET_LEVEL(ch)) {
            send_to_char("Sorry, you can't do that.\n\r", ch);
            return;
        }
        vict = fc->ch;
    } else if (s.player_only) {
        if (!(vict = get_player_vis(ch, s.target.c_str()))) {
            send_to_char("There is no such player.\n\r", ch);
            return;
        }
    } else if (!(vict = get_char_vis(ch, s.target.c_str()))) {
        send_to_char("There is no such creature.\n\r", ch);
        return;
    }

    // Same rule for someone in the game, except that one may change oneself. Mobiles of any level
    // pass.
    if (!IS_NPC(vict) && vict != ch && GET_LEVEL(vict) >= GET_LEVEL(ch)) {
        send_to_char("Maybe that's not such a great idea...\n\r", ch);
        return;
    }

    const int l = find_field(s.field);
    if (set_level(l) > GET_LEVEL(ch)) {
        send_to_char("You are not godly enough for that!\n\r", ch);
        return;
    }

    set_context c{ch, vict, l, s.file, 0, false, s.value};
    // The type column decides how the value is read: 1 takes on or off, 2 takes a number, and 0
    // hands the text to the row unread.
    if (fields[l].type == 1) {
        // The whole rest of the line is compared in lower case, so "ON" or "on now" is refused.
        std::string word = s.value;
        if (word == "on" || word == "yes") {
            c.on = true;
        } else if (word == "off" || word == "no") {
            c.on = false;
        } else {
            send_to_char("Value must be on or off.\n\r", ch);
            return;
        }
    } else if (fields[l].type == 2) {
        // strtoll reports overflow through errno alone, so it has to be cleared first. Text
        // without a leading number counts as 0, and digits followed by other text are read up to
        // that text.
        errno = 0;
        char *end = nullptr;
        long long v = std::strtoll(s.value, &end, 10);
        if (end == s.value) v = 0;
        // From here on a number is known to fit 32 bits. The rows with a plain int32_t cast, such
        // as qpnts, rely on this.
        if (errno == ERANGE || !fits32(v)) {
            send_to_char(TOO_WIDE, ch);
            return;
        }
        c.value = v;
    }

    // Logged before the row runs, so attempts that the row then refuses are on record too.
    log(sformat("(GC) %s set %s.", GET_NAME(ch),
                set_loggable_argument(skip_spaces(argument)).c_str()));

    // False means the row has refused, so there is neither an answer nor a save.
    if (!perform_set(c)) return;

    if (fields[l].type == 1) {
        // The nosummon row keeps its word in PRF_SUMMONABLE, the opposite sense. "on" sets that
        // bit, and the answer then shows nosummon as OFF.
        bool shown_on = l == SET_NOSUMMON ? !c.on : c.on;
        send_to_char(capitalized(sformat("%s %s for %s.\n\r", fields[l].cmd,
                                         shown_on ? "ON" : "OFF", GET_NAME(vict))),
                     ch);
    } else if (fields[l].type == 2) {
        send_to_char(sformat("%s's %s set to %d.\n\r", GET_NAME(vict), fields[l].cmd, int(c.value)),
                     ch);
    } else if (!c.reply.empty() || l == SET_TITLE) {
        send_to_char(c.reply + "\n\r", ch);
    }

    // Mobiles have no player file, so a change to one lasts only as long as that mobile does.
    if (!IS_NPC(vict)) SaveCharV4(vict, 1, 0, -1);
}

// ---------------------------------------------------------------------------
// Reports and lookups

const show_struct show_fields[] = {
    {"nothing", 0},   {"zones", 31},   {"player", 32},   {"rent", 32},  {"stats", 35},
    {"unused", 35},   {"death", 33},   {"godrooms", 33}, {"snoop", 35}, {"linkdead", 35},
    {"mallinfo", 33}, {"hunting", 33}, {"\n", 0},
};

namespace {

// The name is padded and cut to exactly 30 characters, so the columns line up whatever its length.
// z is an index into zone_table and must be valid.
std::string zone_line(int z) {
    const zone_data &zd = zone_table[z];
    return sformat("%3d %-30.30s Age: %3d; Reset: %3d Top: %5d Mode:", zd.number, zd.name.c_str(),
                   zd.age, zd.lifespan, zd.top) +
           sformat(" %s\n\r", bits(zd.reset_mode, zone_bits).c_str());
}

// The show table's counterpart of set_level, with its own patch list.
int show_level(int row) {
    return patched_level(rules().show_level_patches, row, show_fields[row].level);
}

// A character without a connection has no pager, so the text is dropped.
void page_to(char_data *ch, const std::string &text) {
    if (ch->desc) page_string(ch->desc, text, 1);
}

// r is an R-number and must be valid; the number printed in brackets is the room's V-Number.
std::string room_line(int n, int r) {
    return sformat("%2d: [%5d] %s\n\r", n, world[r].number, world[r].name.c_str());
}

// asctime and ctime end their text with a newline, which would break the line it is placed in.
// Null is taken as empty text.
std::string strip_eol(const char *t) {
    std::string s = t ? t : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

const std::string RULE = std::string(76, '-') + "\n";

} // namespace

void do_show(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Oh no!  None of that stuff!\n\r", ch);
        return;
    }
    std::string field, value;
    const char *p = next_word(argument ? argument : "", field);
    // The second word is read for every report, but only zones and rent use it. It is empty when
    // not given.
    next_word(p, value);
    if (field.empty()) {
        std::string t = "Show options:\n\r";
        int shown = 0;
        // Row 0, nothing, and the closing row are left out of the list.
        for (int i = 1; i <= 11; ++i) {
            if (show_level(i) > GET_LEVEL(ch)) continue;
            t += sformat("%-15s", show_fields[i].cmd);
            if (++shown % 5 == 0) t += "\n\r";
        }
        send_to_char(t + "\n\r", ch);
        return;
    }
    int l = 0;
    // The first row that begins with the word wins, so "s" means stats and snoop needs "sn". An
    // unknown word ends at the closing row, whose level of 0 lets it through to the message under
    // default.
    for (; *show_fields[l].cmd != '\n'; ++l)
        if (!std::strncmp(show_fields[l].cmd, field.c_str(), field.size())) break;
    if (show_level(l) > GET_LEVEL(ch)) {
        send_to_char("You are not godly enough for that!\n\r", ch);
        return;
    }
    std::string t;
    switch (l) {
    case 1: { // zones
        // A dot means the zone of the room one stands in. No valid room or zone leaves the text
        // empty.
        if (value == ".") {
            if (valid_room(ch->in_room)) {
                // A room's zone is an index into zone_table, whereas a number typed by the user is
                // matched against the number member of the zones.
                int z = world[ch->in_room].zone;
                if (z >= 0 && z < int(zone_table.size())) t = zone_line(z);
            }
        } else if (!value.empty() && is_number(value.c_str())) {
            long n = -1;
            parse_long(value, n);
            int z = 0;
            for (; z < int(zone_table.size()); ++z)
                if (zone_table[z].number == n) break;
            if (z >= int(zone_table.size())) {
                send_to_char("That is not a valid zone.\n\r", ch);
                return;
            }
            t = zone_line(z);
        } else {
            for (int z = 0; z < int(zone_table.size()); ++z)
                t += zone_line(z);
        }
        page_to(ch, t);
        return;
    }
    case 3: // rent
        // The name is used to find a player's file, so it is checked before it is passed on.
        if (!wizard_name_ok(value)) {
            send_to_char("There is no such player.\n\r", ch);
            return;
        }
        ListRent(ch, value.c_str());
        return;
    case 4: { // stats
        int players = 0, connected = 0, mobiles = 0, objects = 0;
        // Players the reader cannot see are left out of both player counts. Mobiles and objects
        // are counted without that test.
        for (char_data *i = character_list; i; i = i->next) {
            if (i->extracted) continue;
            if (IS_NPC(i)) {
                ++mobiles;
            } else if (is_visible_char(ch, i)) {
                ++players;
                if (i->desc) ++connected;
            }
        }
        for (obj_data *o = object_list; o; o = o->next)
            if (!o->extracted) ++objects;
        t = "Current stats:\n\r";
        t += sformat("  %5d players in game  %5d connected\n\r", players, connected);
        t += sformat("  %5d registered\n\r", 0 /* no player table is kept */);
        t += sformat("  %5d mobiles          %5d prototypes\n\r", mobiles, int(mob_proto.size()));
        t += sformat("  %5d objects          %5d prototypes\n\r", objects, int(obj_proto.size()));
        t += sformat("  %5d rooms            %5d zones\n\r", int(world.size()),
                     int(zone_table.size()));
        break;
    }
    case 6: { // death
        t = "Death Traps\n\r-----------\n\r";
        int n = 0;
        for (int r = 0; r < int(world.size()); ++r)
            if (world[r].room_flags & ROOM_DEATH) t += room_line(++n, r);
        break;
    }
    case 7: { // godrooms
        t = "Godrooms\n\r--------------------------\n\r";
        int n = 0;
        for (int r = 0; r < int(world.size()); ++r)
            if (world[r].zone == 1) t += room_line(n++, r);
        break;
    }
    case 8: // snoop
        t = "Snoop list\n\r--------------------------------------------------\n\r";
        for (descriptor_data *d = descriptor_list; d; d = d->next) {
            char_data *who = d->character, *by = d->snoop.snoop_by;
            // Both ends of the snoop must be present and still in the game. A connection at the
            // login may have no character yet, so who is tested first.
            if (!who || who->extracted || IS_NPC(who) || !by || by->extracted) continue;
            // Someone of higher level than the reader is not given away as a snooper.
            if (GET_LEVEL(by) > GET_LEVEL(ch)) continue;
            t += sformat("%s is being snooped by %s.\n\r", GET_NAME(who), GET_NAME(by));
        }
        break;
    case 9: // linkdead
        t = "Link-dead list          Lvl  Room\n\r";
        t += "----------------------- ---- -----------------------------------------------\n\r";
        for (char_data *i = character_list; i; i = i->next) {
            // Link-dead means a player still in the game whose connection is gone. Mobiles
            // normally have none either, so they are ruled out first.
            if (i->extracted || IS_NPC(i) || i->desc) continue;
            bool in = valid_room(i->in_room);
            t += sformat("%23s [%2d] [%5d] %21s\n\r", GET_NAME(i), GET_LEVEL(i),
                         in ? world[i->in_room].number : -1,
                         in ? world[i->in_room].name.c_str() : "");
        }
        break;
    case 10: { // mallinfo
        struct rusage ru;
        struct rlimit rl;
        if (getrusage(RUSAGE_SELF, &ru) != 0) {
            send_to_char("Error in getrusage!\n\r", ch);
            return;
        }
        // A failed call shows as -1 and does not stop the rest of the report.
        long files = getrlimit(RLIMIT_NOFILE, &rl) == 0 ? long(rl.rlim_cur) : -1;
        t = "Rusage info:\n\r";
        // Linux gives this figure in kilobytes and leaves the shared, data, stack and swap figures
        // below at zero.
        t += sformat("  Max resident set size: %8ld(k)\n\r", ru.ru_maxrss);
        t += sformat("  Shared text memory size: %8ld{k}\n\r", ru.ru_ixrss);
        t += sformat("  Unshared data size: %8ld(k)\n\r", ru.ru_idrss);
        t += sformat("  Unshared stack size: %8ld(k)\n\r", ru.ru_isrss);
        t += sformat("  Swaps: %8ld\n\r", ru.ru_nswap);
        t += sformat("  Soft limit: files: %8ld\n\r", files);
        break;
    }
    case 11: // hunting
        t = "Hunting list\n\r----------------------------------------------------------------\n\r";
        for (char_data *i = character_list; i; i = i->next) {
            char_data *h = i->specials.hunting;
            // i is on the list and may be read even when extracted, so hunting is fetched first
            // and the tests follow in one place.
            if (i->extracted || !h || h->extracted) continue;
            t += sformat("%s is hunting %s\n\r", GET_NAME(i), GET_NAME(h));
        }
        break;
    case 2:
    case 5:
        return;
    default:
        send_to_char("Sorry, I don't understand that.\n\r", ch);
        return;
    }
    page_to(ch, t);
}

// Returns an index into zone_table, or -1 for none. Zone numbers are hundreds of V-Numbers: 3054
// divided by 100 gives 30, so the zone numbered 30 is chosen, or the nearest lower one if there is
// no 30.
int get_zon_num(int vnum) {
    int found = -1;
    for (int z = 0; z < int(zone_table.size()); ++z)
        if (zone_table[z].number <= vnum / 100) found = z;
    // Rooms may lie in a gap between two zones. A number above the top of the chosen zone belongs
    // to none.
    if (found >= 0 && vnum > zone_table[found].top) return -1;
    return found;
}

void do_showme(char_data *ch, const char *argument, int, int) {
    std::string kind;
    one_argument(argument, kind);
    if (kind.empty()) {
        send_to_char("Usage: showme <mobs|objects|rooms>\r\n", ch);
        return;
    }
    // The index chosen here selects the heading and the table searched for each number. mobs is
    // tried first, then objects, then rooms.
    const int which = is_abbrev(kind.c_str(), "mobs")      ? 0
                      : is_abbrev(kind.c_str(), "objects") ? 1
                      : is_abbrev(kind.c_str(), "rooms")   ? 2
                                                           : -1;
    if (which < 0) {
        send_to_char("Invalid argument.\r\n", ch);
        send_to_char("Usage: showme <mobs|objects|rooms> <zone #>\r\n", ch);
        return;
    }
    // The zone is worked out from the room's V-Number and not from its zone member.
    int z = valid_room(ch->in_room) ? get_zon_num(world[ch->in_room].number) : -1;
    if (z < 0) {
        send_to_char("This room lies in no zone.\r\n", ch);
        return;
    }
    const zone_data &zd = zone_table[z];
    static const char *const heads[] = {"Mobs in zone #%d:\r\n\r\n", "Objects in zone #%d:\r\n\r\n",
                                        "Rooms in zone #%d:\r\n\r\n"};
    std::string t = sformat(heads[which], zd.number);
    bool any = false;
    // Each number the zone may use is tried, from its number times 100 up to its top: a zone 30
    // with top 3099 covers 3000 to 3099. Most of the work is lookups of numbers that may have no
    // entry.
    for (long v = long(zd.number) * 100; v <= zd.top; ++v) {
        int r;
        // r is set inside the condition. A number without an entry makes the test fail, the other
        // two tests fail on which, and the loop goes on without marking anything as found.
        if (which == 0 && (r = real_mobile(int(v))) >= 0) {
            t += sformat("[%5ld]  %s (%2d)\r\n", v, mob_proto[r].player.short_descr.c_str(),
                         GET_LEVEL(&mob_proto[r]));
        } else if (which == 1 && (r = real_object(int(v))) >= 0) {
            t += sformat("[%5ld]  %s\r\n", v, obj_proto[r].short_description.c_str());
        } else if (which == 2 && (r = real_room(int(v))) >= 0) {
            t += sformat("[%5ld]  %s\r\n", v, world[r].name.c_str());
        } else {
            continue;
        }
        any = true;
    }
    if (!any) t += "None!\r\n";
    page_to(ch, t);
}

void do_vnum(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("What would a monster do with a vnum?\n\r", ch);
        return;
    }
    std::string kind, name;
    const char *rest = one_argument(argument, kind);
    one_argument(rest, name);
    // The empty word is ruled out first, so a missing kind leads to the usage text and is not
    // treated as an abbreviation.
    const bool mob = !kind.empty() && is_abbrev(kind.c_str(), "mob");
    const bool obj = !kind.empty() && is_abbrev(kind.c_str(), "obj");
    if (name.empty() || (!mob && !obj)) {
        send_to_char("Usage: vnum { obj | mob } <name>\n\r", ch);
        return;
    }
    // The search is given ch to report its matches to, and a result of 0 means there were none.
    if (mob && !vnum_mobile(name.c_str(), ch)) send_to_char("No mobiles by that name.\n\r", ch);
    if (obj && !vnum_object(name.c_str(), ch)) send_to_char("No objects by that name.\n\r", ch);
}

void do_last(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("For whom do you wish to search?\n\r", ch);
        return;
    }
    // The player is read from the file even when in the game, so level and race are those of the
    // last save. The record is freed when the function ends.
    file_char f(name);
    if (!f.loaded) {
        send_to_char("There is no such player.\n\r", ch);
        return;
    }
    // Players of higher level may be looked up only by someone above a level taken from the build
    // rules.
    if (GET_LEVEL(ch) < GET_LEVEL(f.ch) && GET_LEVEL(ch) <= rules().last_higher_above) {
        send_to_char("You are not sufficiently godly for that!\n\r", ch);
        return;
    }
    int race = f.ch->player.race;
    // The abbreviations used here cover races 0 to 5, and any other number is shown as race 0.
    if (race < 0 || race > 5) race = 0;
    // The time of the last login and the host are shared variables and not part of f, so they must
    // be used before another player file is read.
    time_t when = last_plr_logon;
    send_to_char(sformat("[%5d] [%2d %s] %-12s : %-18s : %-20s\n\r", f.ch->specials2.idnum,
                         GET_LEVEL(f.ch), race_abbrevs[race], f.ch->player.name.c_str(), host_name,
                         strip_eol(std::ctime(&when)).c_str()),
                 ch);
}

void do_qstat(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    // The lookup is made without ch, so it does not depend on what the one who asks can see.
    char_data *k = name.empty() ? nullptr : get_char(name.c_str());
    if (!k) {
        send_to_char("That person isn't around.\n\r", ch);
        return;
    }
    const char_point_data &p = k->points;
    const char_ability_data &c = k->tmpabilities, &b = k->abilities;
    std::string t = sformat("Name: [%s]  --  Level [%d]  --  Credits: [%d]\n", GET_NAME(k),
                            GET_LEVEL(k), p.exp);
    t += RULE;
    t += sformat("AC: BODY [%d] HEAD [%d] ARMS [%d] LEGS [%d]\n", p.ac_body, p.ac_head, p.ac_arms,
                 p.ac_legs);
    // For a mobile the combat bonuses and the natural scores are left out, and the spheres are
    // shown at the end. Players get the reverse.
    if (!IS_NPC(k)) t += sformat("Hitroll: [%d]     Damroll: [%d]\n", p.hitroll, p.damroll);
    t += RULE;
    t += sformat("Current Stats:     Str:[%d/%d]  Int:[%d]  Wis:[%d]  Dex:[%d]  Con:[%d]\n", c.str,
                 c.str_add, c.intel, c.wis, c.dex, c.con);
    if (!IS_NPC(k))
        t += sformat("Natural Stats:     Str:[%d/%d]  Int:[%d]  Wis:[%d]  Dex:[%d]  Con:[%d]\n",
                     b.str, b.str_add, b.intel, b.wis, b.dex, b.con);
    t += RULE;
    t += sformat("Current:      Mana:[%d/%d]       Hit:[%d/%d]       Move:[%d/%d]\n", p.mana,
                 p.max_mana, p.hit, p.max_hit, p.move, p.max_move);
    t += RULE;
    if (IS_NPC(k)) t += sformat("Mob Spheres: %s\n", bits(k->specials.sphere, sphere_bits).c_str());
    send_to_char(t, ch);
}

void do_date(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    time_t now = time(nullptr);
    // asctime and localtime share static buffers, so the text is copied by strip_eol within the
    // same statement.
    send_to_char(sformat("Current machine time: %s\n\r",
                         strip_eol(std::asctime(std::localtime(&now))).c_str()),
                 ch);
}

void do_uptime(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    time_t now = time(nullptr);
    long up = long(now - boot_time);
    // The wall clock can be set back while the program runs, which would give a negative time.
    if (up < 0) up = 0;
    // The remainder is shown as hours and minutes: 93784 seconds are 1 day, 26 hours taken modulo
    // 24 give 2, and 1563 minutes modulo 60 give 3, so the line ends in "1 day, 2:03".
    long days = up / 86400;
    send_to_char(sformat("Up since %s: %ld day%s, %ld:%02ld\n\r",
                         strip_eol(std::asctime(std::localtime(&boot_time))).c_str(), days,
                         days == 1 ? "" : "s", (up / 3600) % 24, (up / 60) % 60),
                 ch);
}

// ---------------------------------------------------------------------------
// Renaming and quest flags

void do_rename(char_data *ch, const char *argument, int, int) {
    // The lock comes from the build rules. While it is on, only the player whose id the idnum_lock
    // setting names may rename.
    if (IS_NPC(ch) || (rules().rename_locked && ch->specials2.idnum != idnum_lock())) {
        send_to_char("Renaming disabled for debugging.\r\n", ch);
        return;
    }
    std::string key, text;
    half_chop(argument, key, text);
    if (text.empty()) {
        send_to_char("Rename it to what?\r\n", ch);
        return;
    }
    if (text.size() >= 255) {
        send_to_char("Descript too long.\r\n", ch);
        return;
    }
    std::string line;
    // Objects carried by the one who renames come first, and characters in the room are tried only
    // when none matches.
    if (obj_data *obj = get_obj_in_list_vis(ch, key.c_str(), ch->carrying)) {
        // The log line is put together before the change, because it quotes the old short
        // description.
        line = sformat(" (GC) %s has renamed %s '%s'.", GET_NAME(ch),
                       obj->short_description.c_str(), text.c_str());
        // The keywords in name stay as they are, so the object is still called by its old words in
        // commands. The text seen on the ground is rebuilt from the new one: "a red ball" gives "A
        // red ball lies here, discarded."
        obj->short_description = text;
        obj->description = sformat("%s lies here, discarded.", capitalized(text).c_str());
    } else {
        char_data *k = get_char_room_vis(ch, key.c_str());
        if (!k) {
            send_to_char("No such object or mobile around.\r\n", ch);
            return;
        }
        // A player's name is also the name of a file, which this command does not move.
        if (!IS_NPC(k)) {
            send_to_char("Use namechange for that.\r\n", ch);
            return;
        }
        line = sformat("%s has renamed %s '%s'.", GET_NAME(ch), k->player.short_descr.c_str(),
                       text.c_str());
        k->player.short_descr = text;
        k->player.long_descr = sformat("%s is standing here.\r\n", capitalized(text).c_str());
    }
    send_to_char("Make it so!\r\n", ch);
    // The level of the message is at least 35 and rises with the renamer's invisibility, so that
    // the line does not reveal a hidden immortal to lower levels.
    mudlog(line, CMP, MAX(35, ch->specials.invis_level), TRUE);
}

void do_namechange(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string oldname, newname;
    const char *rest = next_word(argument ? argument : "", oldname);
    // Read with next_word, so the new name keeps the capitals as typed.
    next_word(rest, newname);
    char_data *vict = oldname.empty() ? nullptr : get_char(oldname.c_str());
    // The new name is checked before a path is made from it. An unknown player, a mobile and an
    // unusable name share one message.
    if (!vict || IS_NPC(vict) || !wizard_name_ok(newname)) {
        send_to_char("That person is not around\n\r", ch);
        return;
    }
    if (vict != ch && GET_LEVEL(vict) >= GET_LEVEL(ch)) {
        send_to_char("You can't do that to someone of your level or above.\n\r", ch);
        return;
    }
    std::string from, to;
    struct stat st;
    // rename replaces an existing file without a word, so the target must be shown to be free
    // first. The second part covers people in the game or at the login whose file may not have
    // been written yet.
    if (!GetFilename(vict->player.name.c_str(), from) || !GetFilename(newname.c_str(), to) ||
        stat(to.c_str(), &st) == 0 || name_in_use(newname)) {
        send_to_char("That name already exists\n\r", ch);
        return;
    }
    // The saved objects live in the player file; the letters waiting move beside it.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        send_to_char("The player file could not be moved; the name stays.\n\r", ch);
        log(sformat("SYSERR: namechange could not move %s to %s", from.c_str(), to.c_str()));
        return;
    }
    const std::string from_mail = from + ".mail", to_mail = to + ".mail";
    // Having no mail file is normal and skips the move. If there is one and it cannot be moved,
    // the player file goes back to its old name, so the two stay together under one name.
    if (stat(from_mail.c_str(), &st) == 0 && std::rename(from_mail.c_str(), to_mail.c_str()) != 0) {
        std::rename(to.c_str(), from.c_str());
        send_to_char("The mail file could not be moved; the name stays.\n\r", ch);
        log(sformat("SYSERR: namechange could not move %s to %s", from_mail.c_str(),
                    to_mail.c_str()));
        return;
    }
    // Kept because the clan roll and the log below need the old name after it has been
    // overwritten.
    std::string was = vict->player.name;
    // The name changes only after both files have moved, so each failure above leaves the
    // character as it was.
    vict->player.name = newname;
    // The moved file says the new name at once, so a crash cannot leave the old one in it.
    SaveCharV4(vict, 1, 0, -1);
    // The clan keeps member names of its own, which have to follow the new name.
    if (vict->specials2.clannum > 0) ChangeClanMemberName(vict, was.c_str(), newname.c_str());
    log(sformat("(GC) %s just namechanged %s to %s\n\r", GET_NAME(ch), was.c_str(),
                newname.c_str()));
    send_to_char("Name changed.\n\r", ch);
    send_to_char("Your name has been changed.\n\r", vict);
}

namespace {

// Finds the object for the three commands below among what ch carries, worn things not included.
// It sends the message for a miss itself, so callers simply return on null.
obj_data *carried_object(char_data *ch, const char *argument) {
    std::string name;
    one_argument(argument, name);
    obj_data *obj = name.empty() ? nullptr : get_obj_in_list_vis(ch, name.c_str(), ch->carrying);
    if (!obj) send_to_char("No such object found.\n\r", ch);
    return obj;
}

} // namespace

void do_questoff(char_data *ch, const char *argument, int, int) {
    obj_data *obj = carried_object(ch, argument);
    if (!obj) return;
    // This works one way: the flag is taken off and cannot be put back with this command. Clearing
    // it also lifts the level limit of 34 in do_stat_object.
    if (obj->obj_flags.extra_flags & ITEM_QUEST) {
        REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_QUEST);
        send_to_char("Done!\n\r", ch);
    } else {
        send_to_char("That's not a quest item!\n\r", ch);
    }
}

void do_qbuy(char_data *ch, const char *argument, int, int) {
    obj_data *obj = carried_object(ch, argument);
    if (!obj) return;
    // Switches on the state of ITEM_QBOUGHT alone, but sets and clears it together with ITEM_BOND,
    // so an object that was merely bonded becomes both.
    if (obj->obj_flags.extra_flags & ITEM_QBOUGHT) {
        REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_QBOUGHT | ITEM_BOND);
        // The owner goes with the bond. Left in place, it would count again as soon as the object
        // is bonded once more.
        obj->owned = 0;
        send_to_char("QBUY Removed!\n\r", ch);
    } else {
        SET_BIT(obj->obj_flags.extra_flags, ITEM_QBOUGHT | ITEM_BOND);
        send_to_char("QBUY Added!\n\r", ch);
    }
}

void do_bond(char_data *ch, const char *argument, int, int) {
    obj_data *obj = carried_object(ch, argument);
    if (!obj) return;
    // Switches the bond alone and leaves ITEM_QBOUGHT as it is. Adding the bond sets no owner
    // here.
    if (obj->obj_flags.extra_flags & ITEM_BOND) {
        REMOVE_BIT(obj->obj_flags.extra_flags, ITEM_BOND);
        obj->owned = 0;
        send_to_char("Bond Removed!\n\r", ch);
    } else {
        SET_BIT(obj->obj_flags.extra_flags, ITEM_BOND);
        send_to_char("This item is now bondable!\n\r", ch);
    }
}

void do_agg(char_data *ch, const char *argument, int, int subcmd) {
    // In builds where the rule is off the command ends without a word.
    if (!rules().agg_works) return;
    std::string name;
    one_argument(argument, name);
    char_data *mob = name.empty() ? nullptr : get_char_vis(ch, name.c_str());
    if (!mob || !IS_NPC(mob)) {
        send_to_char("No such mobile around.\n\r", ch);
        return;
    }
    // One function serves two commands: subcmd 1 makes the mobile aggressive, and any other value
    // calms it.
    if (subcmd == 1) {
        SET_BIT(mob->specials2.act, MOB_AGGRESSIVE);
        send_to_char("Made mob aggressive.\n\r", ch);
        mudlog(
            sformat("(GC) %s made %s aggressive.", GET_NAME(ch), mob->player.short_descr.c_str()),
            CMP, 33, TRUE);
    } else {
        // The three alignment variants are cleared as well, since a mobile that kept one of them
        // would still carry an aggressive flag. Turning it on sets the general flag alone, so
        // calming and provoking does not bring a variant back.
        REMOVE_BIT(mob->specials2.act, MOB_AGGRESSIVE | MOB_AGGRESSIVE_EVIL | MOB_AGGRESSIVE_GOOD |
                                           MOB_AGGRESSIVE_NEUTRAL);
        send_to_char("Made mob non-aggressive.\n\r", ch);
        mudlog(sformat("(GC) %s made %s non-aggressive.", GET_NAME(ch),
                       mob->player.short_descr.c_str()),
               CMP, 33, TRUE);
    }
}

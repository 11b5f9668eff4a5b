/*
 * Keeps the player clans in a linked list loaded from one text file, gives each clan an object
 * locker with its own binary file, and carries out the clan and locker commands. Membership is
 * recorded twice, as a name in the clan's record and as a clan number on the player. Commands that
 * change it alter both in memory first, then write the clan file and the player files in one step,
 * and put memory back if that write fails. Locker deposits and withdrawals follow the same
 * pattern. Join requests are held in memory only.
 */
#include "world/clans.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sstream>
#include <unistd.h>

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/filefmt.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/objsave.h"
#include "world/playerfile.h"

clan *pclan_list = nullptr;

namespace {

// A relative path, so it is resolved against the working directory. LoadClans spells out the name
// of the kept copy separately, so renaming this file means changing both.
constexpr const char *CLAN_FILE = "clan.dat";

// Join requests: a player's id number to the clan it asked to join. A request
// lasts until it is accepted or withdrawn, or the clan goes.
std::map<int32_t, int> join_requests;

// Ignores case but needs the full length: "Bob" matches "bob" and not "Bobby". The size test also
// keeps a name with an embedded NUL from matching its shorter front part, where strcasecmp stops.
bool same_name(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Set when the last load refused clan.dat (or found only its kept copy): a clan number
// the table lacks may then belong to a clan the operator can still restore.
bool clans_damaged = false;

// Promises that nothing changed, so a caller sends it only after memory has been put back as it
// was.
constexpr const char *CLAN_REFUSED = "The clan file cannot be written; nothing was changed.\n\r";

// Drops every entry that matches the name, ignoring case, and leaves the list alone if there is
// none. num_members is recomputed from the vector, which keeps the two in step.
void remove_member(clan *c, const std::string &name) {
    std::vector<std::string> kept;
    for (const std::string &m : c->members)
        if (!same_name(m, name)) kept.push_back(m);
    c->members.swap(kept);
    c->num_members = int(c->members.size());
}

// Extracts the objects in memory only; the locker's file is not touched. The next pointer has to
// be read first, because the object's own link is cleared and the object extracted before the loop
// moves on.
void empty_locker(clan *c) {
    obj_data *next;
    for (obj_data *obj = c->plocker; obj; obj = next) {
        next = obj->next_content;
        obj->next_content = nullptr;
        extract_obj(obj);
    }
    c->plocker = nullptr;
    c->numitems = 0;
}

// Ends a clan that the caller has already unlinked from pclan_list; otherwise the list would keep
// a dangling pointer. Requests to join it go too, so none can later point to a number that no
// longer has a clan.
void free_clan(clan *c) {
    empty_locker(c);
    for (auto it = join_requests.begin(); it != join_requests.end();)
        it = it->second == c->id ? join_requests.erase(it) : std::next(it);
    delete c;
}

// Matches the whole name, ignoring case, and passes over mobiles and characters already marked as
// extracted. A null result is how the callers here recognise a member who is offline.
char_data *online_player(const std::string &name) {
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && same_name(i->player.name, name)) return i;
    return nullptr;
}

// A player found by name anywhere, never a mobile.
char_data *player_anywhere(const char *name) {
    char_data *vict = get_char(name);
    return vict && !IS_NPC(vict) ? vict : nullptr;
}

// Everything a file of the clan change holds: clan.dat, and the full save of the clan's
// members in the game and of the others named (who just left it), with the files of the
// players they received objects from, in one step.
bool save_clans_with(const clan *c, std::vector<char_data *> extra) {
    // Each clan is a header line followed by one line per member, for example "# Wolves 1201 Ann
    // 2" and then two names. The count comes from the vector itself, because LoadClans reads
    // exactly that many lines after the header.
    std::string out;
    for (clan *k = pclan_list; k; k = k->pnext) {
        out += sformat("# %s %d %s %d\n", k->name.c_str(), k->id, k->leader.c_str(),
                       int(k->members.size()));
        for (const std::string &m : k->members)
            out += m + "\n";
    }
    std::vector<file_change> changes{{CLAN_FILE, out, false}};
    std::vector<char_data *> players;
    // The leader is looked up separately because c->members does not hold the leader's name. With
    // a null clan, only the players in extra are saved along with clan.dat.
    if (c) {
        if (char_data *l = online_player(c->leader)) players.push_back(l);
        for (const std::string &m : c->members)
            if (char_data *p = online_player(m)) players.push_back(p);
    }
    // The pointer check keeps a player from being written twice in one step: a founder, for
    // instance, is both the leader of c and named in extra.
    for (char_data *p : extra)
        if (p && !IS_NPC(p) && std::find(players.begin(), players.end(), p) == players.end())
            players.push_back(p);
    std::vector<char_data *> saved;
    for (char_data *p : players) {
        file_change f;
        // A player whose image cannot be made is left out and flagged, and the clan change still
        // goes ahead for the others.
        if (!player_save_image(p, f.path, f.data)) {
            SET_BIT(p->specials2.act, PLR_CRASH); // the next save takes it
            continue;
        }
        changes.push_back(std::move(f));
        saved.push_back(p);
    }
    // Marks where the fully saved players end, since add_giver_files can append givers to saved.
    // With 3 players and 2 givers, entries 0 to 2 lose PLR_CRASH below, while all 5 go through
    // objects_on_file.
    const size_t members = saved.size();
    add_giver_files(saved, changes);
    // Flags are cleared only after the whole group is written, so on false the callers can restore
    // memory without any player having been marked as saved.
    if (!write_files_together(changes)) {
        log("Problem opening clan data");
        return false;
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        if (i < members) REMOVE_BIT(saved[i]->specials2.act, PLR_CRASH);
        objects_on_file(saved[i]);
    }
    return true;
}

// Takes the clan out of the list without freeing it. The head needs its own case because no
// earlier clan points to it; a clan that is not in the list changes nothing.
void unlink_clan(clan *pclan) {
    if (pclan_list == pclan) {
        pclan_list = pclan->pnext;
        return;
    }
    for (clan *c = pclan_list; c; c = c->pnext)
        if (c->pnext == pclan) {
            c->pnext = pclan->pnext;
            return;
        }
}

// An offline member leaves the disbanded clan in its player file; the rest of
// the file (its password hash included) is written back as read.
void clear_offline_member(const std::string &name, bool leader) {
    std::string path;
    // A name without a player file has nothing to clear, so it ends here before any loading.
    if (!GetFilename(name.c_str(), path) || access(path.c_str(), F_OK) != 0) return;
    char_data *ch = new (std::nothrow) char_data;
    descriptor_data *d = new (std::nothrow) descriptor_data;
    if (!ch || !d) malloc_failure();
    // This character and descriptor are temporary and point at each other while the file is read
    // and written back. They are not put on character_list here and are released at the end.
    clear_char(ch);
    ch->desc = d;
    d->character = ch;
    // If the load fails or yields no name, the file is left as it is rather than overwritten with
    // a blank character.
    if (LoadCharV4(name.c_str(), ch, LOAD_PLAYER) >= 0 && !ch->player.name.empty()) {
        ch->in_room = NOWHERE;
        ch->specials2.clannum = 0;
        if (leader) REMOVE_BIT(ch->specials2.act, PLR_CLANLEADER);
        SaveCharV4(ch, 1, 0, -1);
    }
    // The link is cut before the descriptor is deleted, so free_char does not meet a dangling
    // pointer.
    ch->desc = nullptr;
    delete d;
    free_char(ch);
}

// Accepts exactly five fields separated by blanks: the hash, name, number, leader and member
// count. "# Wolves 1201 Ann 2" passes, while "# Red Wolves 1201 Ann 2" fails because "Wolves" is
// read where the number belongs. This is why a clan name has to be one word.
bool parse_header(const std::string &line, clan &c) {
    std::istringstream in(line);
    std::string hash, extra;
    long id = 0, count = 0;
    if (!(in >> hash >> c.name >> id >> c.leader >> count) || hash != "#" || (in >> extra))
        return false;
    // Players hold their clan number in 16 bits, so a number outside that range could never match
    // one. The count limit also bounds how many member lines LoadClans will read for this clan.
    if (id < INT16_MIN || id > INT16_MAX || count < 0 || count > MAX_CLAN_MEMBERS) return false;
    if (c.name.size() > size_t(MAX_CLAN_NAME) || c.leader.size() > size_t(MAX_CLAN_NAME))
        return false;
    c.id = int(id);
    c.num_members = int(count);
    return true;
}

std::string roster_of(const clan *c) {
    std::string t = sformat("CLAN # %d: %s\n", c->id, c->name.c_str());
    t += sformat("LEADER: %s\n", c->leader.c_str());
    t += sformat("%d members:\n", c->num_members);
    // Names are padded to 15 columns, five to a row: with 7 members the line breaks after the
    // fifth and the last two stand on a second row. The leader appears only on the line above, not
    // among the members.
    for (int i = 0; i < int(c->members.size()); ++i) {
        t += sformat("%-15s", c->members[i].c_str());
        if ((i + 1) % 5 == 0) t += "\n";
    }
    t += "\n\n";
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The list and its file

clan *FindClan(int id) {
    // Clan number 0 is "no clan" on every player.
    if (!id) return nullptr;
    for (clan *c = pclan_list; c; c = c->pnext)
        if (c->id == id) return c;
    return nullptr;
}

// Compares the full name without regard to case; a null name finds nothing, and the first match
// from the head of the list wins.
clan *FindClanByName(const char *name) {
    if (!name) return nullptr;
    for (clan *c = pclan_list; c; c = c->pnext)
        if (same_name(c->name, name)) return c;
    return nullptr;
}

// The pointer refers to the clan's own string, so it must not be kept across a rename or the end
// of the clan. Null means there is no such clan.
const char *clan_name_by_id(int id) {
    clan *c = FindClan(id);
    return c ? c->name.c_str() : nullptr;
}

// Writes id only when it returns true; on false the caller's value is untouched.
bool clan_id_by_name(const char *name, int &id) {
    clan *c = FindClanByName(name);
    if (!c || !c->id) return false;
    id = c->id;
    return true;
}

// Empties memory without writing anything, so clan.dat and the locker files stay as they are. The
// head moves on before each clan is freed, so pclan_list never points to a freed one.
void clear_clans() {
    while (clan *c = pclan_list) {
        pclan_list = c->pnext;
        free_clan(c);
    }
    join_requests.clear();
}

// Takes the file whole or not at all: clans are parsed into a separate vector and reach pclan_list
// only once every line has passed. Clans already in the list are not cleared here, so a reload has
// to call clear_clans first.
void LoadClans() {
    std::string data;
    clans_damaged = false;
    if (!read_whole_file(CLAN_FILE, data)) {
        log("No clan data");
        // Only the kept copy of a refused file: its clans may still come back.
        clans_damaged = access("clan.dat.bad", F_OK) == 0;
        return;
    }
    std::vector<clan *> loaded;
    std::istringstream in(data);
    std::string line;
    // A NUL cannot stand in a name of the text file.
    bool bad = data.find('\0') != std::string::npos;
    while (!bad && std::getline(in, line)) {
        // Blank lines may stand between clans but not inside a member list, where a line without a
        // name makes the file corrupt.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        clan *c = new (std::nothrow) clan;
        if (!c) {
            log("Problem with memory in load clan");
            std::exit(1);
        }
        // Stored before it is parsed, so the cleanup of a refused file also frees the clan whose
        // header failed.
        loaded.push_back(c);
        if (!parse_header(line, *c)) {
            bad = true;
            break;
        }
        // The count in the header decides how many lines belong to the clan. If it says 2 and only
        // one name follows, the next clan's header is read as a member and refused for its leading
        // '#'.
        for (int i = 0; i < c->num_members; ++i) {
            std::string member, extra;
            if (!std::getline(in, line)) {
                bad = true;
                break;
            }
            std::istringstream ml(line);
            if (!(ml >> member) || (ml >> extra) || member.size() > size_t(MAX_CLAN_NAME) ||
                member[0] == '#') {
                bad = true;
                break;
            }
            c->members.push_back(member);
        }
        if (bad) break;
    }
    // A plain delete is enough here because lockers are loaded only after the table is accepted,
    // so these clans own no objects yet.
    if (bad) {
        // Nothing of a refused file is used, and the file itself is kept.
        for (clan *c : loaded)
            delete c;
        std::string copy = set_damaged_file_aside(CLAN_FILE);
        log(sformat("SYSERR: clan.dat is corrupt; no clans loaded, file kept as %s",
                    copy.empty() ? CLAN_FILE : copy.c_str()));
        clans_damaged = true;
        return;
    }
    // Each clan goes on the front, which reverses the order: a file with A, B, C gives the list C,
    // B, A, and the next save writes them in that order.
    for (clan *c : loaded) {
        c->pnext = pclan_list;
        pclan_list = c;
    }
    // Lockers come last, so no objects are created for clans of a file that is then refused.
    for (clan *c = pclan_list; c; c = c->pnext)
        LoadClanLocker(c);
}

// Writes clan.dat alone, with no player files, for changes that touch only the clan records.
bool SaveClans() {
    return save_clans_with(nullptr, {});
}

// Disbands a clan. On true the clan has been freed and the caller must not use the pointer again;
// on false the list and the online players are as they were. Offline members are handled only
// after the main write succeeds.
bool ResetClan(clan *pclan) {
    // The list keeps its order if the clan has to go back.
    clan *before = nullptr;
    for (clan *c = pclan_list; c && c != pclan; c = c->pnext)
        before = c;
    unlink_clan(pclan);
    // Keeps what a failed write has to restore. The whole flag word is stored, so a flag that was
    // already clear or set comes back exactly as it was.
    struct was {
        char_data *ch;
        sh_int clannum;
        int32_t act;
    };
    std::vector<was> online;
    std::vector<std::pair<std::string, bool>> offline;
    // The leader goes in first, which is why index 0 identifies the leader in the loop below.
    std::vector<std::string> names{pclan->leader};
    names.insert(names.end(), pclan->members.begin(), pclan->members.end());
    for (size_t i = 0; i < names.size(); ++i) {
        const bool leader = i == 0;
        if (char_data *vict = online_player(names[i])) {
            online.push_back({vict, vict->specials2.clannum, vict->specials2.act});
            // Cleared only if the player still carries this clan's number, so someone listed here
            // who now belongs to another clan keeps that one.
            if (vict->specials2.clannum == pclan->id) vict->specials2.clannum = 0;
            if (leader) REMOVE_BIT(vict->specials2.act, PLR_CLANLEADER);
        } else {
            offline.emplace_back(names[i], leader);
        }
    }
    std::vector<char_data *> saved;
    for (const was &w : online)
        saved.push_back(w.ch);
    // The clan is already unlinked, so the file is written without it. Its online players are
    // passed by hand for the same reason.
    if (!save_clans_with(nullptr, saved)) {
        for (const was &w : online) {
            w.ch->specials2.clannum = w.clannum;
            w.ch->specials2.act = w.act;
        }
        // After unlinking P from A, P, B the list is A, B, so A's link already gives P its
        // successor B. P takes that link before A is pointed back at P.
        pclan->pnext = before ? before->pnext : pclan_list;
        (before ? before->pnext : pclan_list) = pclan;
        return false;
    }
    for (const was &w : online)
        send_to_char("Your clan has been disbanded\n\r", w.ch);
    // These files are rewritten one at a time, outside the joint write, so this waits until the
    // disbanding can no longer be rolled back.
    for (const auto &[name, leader] : offline) {
        mudlog(sformat("Didn't find %s", name.c_str()), NRM, rules().clan_offline_log_level, 1);
        clear_offline_member(name, leader);
    }
    // The locker file stays on disk; the objects in memory go with the clan.
    free_clan(pclan);
    return true;
}

// Follows a player's rename into the clan record. The clan is found through the player's clan
// number, not the old name, and the name is either the leader's or one of the members', never
// looked for in both.
void ChangeClanMemberName(char_data *ch, const char *oldname, const char *newname) {
    clan *c = FindClan(ch->specials2.clannum);
    if (!c) {
        // Only an undamaged table shows that the clan is really gone; after a refused load the
        // number is kept.
        if (!clans_damaged) ch->specials2.clannum = 0;
        return;
    }
    if (same_name(c->leader, oldname)) {
        c->leader = newname;
    } else {
        for (std::string &m : c->members)
            if (same_name(m, oldname)) {
                m = newname;
                break;
            }
    }
    SaveClans();
}

// ---------------------------------------------------------------------------
// Lockers

std::string clan_locker_path(int id) {
    // The file is named by clan number, so renaming a clan leaves its locker in place.
    return sformat("plrobjs/clanlock/%d.locker", id);
}

// The cheap test comes first: an object in a room, carried or inside another object cannot be a
// locker entry. Otherwise every locker is searched for this very object, at top level only.
bool in_clan_locker(const obj_data *obj) {
    if (obj->in_room != NOWHERE || obj->carried_by || obj->in_obj) return false;
    for (clan *c = pclan_list; c; c = c->pnext)
        for (obj_data *o = c->plocker; o; o = o->next_content)
            if (o == obj) return true;
    return false;
}

namespace {
// The locker's file as it should now be: removed when the locker is empty.
file_change locker_change(clan *pclan) {
    file_change f{clan_locker_path(pclan->id), {}, false};
    // A count of zero or an empty list is enough to treat the locker as empty, and both are then
    // reset so that they agree.
    if (pclan->numitems <= 0 || !pclan->plocker) {
        pclan->plocker = nullptr;
        pclan->numitems = 0;
        f.remove = true;
        return f;
    }
    BinWriter fl;
    for (obj_data *obj = pclan->plocker; obj; obj = obj->next_content)
        SaveObjectV4(obj, fl, 0);
    // The mark closes the file after the last object; an empty locker has no file at all, not one
    // holding just the mark.
    fl.put_i32(F_OBJ_MARK);
    f.data = std::move(fl.data());
    return f;
}
} // namespace

// Writes the locker alone, and a failure is only reported, not returned. The locker command uses
// save_locker_move instead, because there the player's file has to change in the same step.
void SaveClanLocker(clan *pclan) {
    file_change f = locker_change(pclan);
    if (f.remove) {
        if (!remove_save_file(f.path)) perror(f.path.c_str());
        return;
    }
    if (!write_file_atomic(f.path, f.data))
        mudlog(sformat("ERROR: can't open clan locker - %s\n", f.path.c_str()), BRF, 31, 1);
}

void LoadClanLocker(clan *pclan) {
    pclan->numitems = 0;
    const std::string path = clan_locker_path(pclan->id);
    std::string data;
    // A missing file is the normal state of an empty locker, since saving an empty one removes it.
    if (!read_whole_file(path, data)) {
        mudlog(sformat("ERROR: can't open clan locker must be empty- %s\n", path.c_str()), BRF, 31,
               1);
        return;
    }
    BinReader rd(data);
    // The loader is handed the addresses of the list head and the count, so it fills the clan
    // directly.
    locker_target target{&pclan->plocker, &pclan->numitems};
    if (!Load_ObjsV4(&target, 0, rd)) {
        std::string copy = set_damaged_file_aside(path);
        mudlog(sformat("SYSERR: clan locker %s is corrupt; kept as %s", path.c_str(),
                       copy.empty() ? path.c_str() : copy.c_str()),
               BRF, 31, 1);
    }
}

// The object must already be detached from its former holder, because its next_content link is
// overwritten here. The item limit is not checked, and the locker file is written at once.
void obj_to_locker(obj_data *obj, clan *pclan) {
    obj->next_content = pclan->plocker;
    pclan->plocker = obj;
    obj->in_room = NOWHERE;
    obj->carried_by = nullptr;
    obj->in_obj = nullptr;
    ++pclan->numitems;
    SaveClanLocker(pclan);
}

// Returns the first object whose keywords match, already unlinked and with the locker file
// rewritten, or null. The object then belongs to nobody, so the caller has to place it.
obj_data *obj_from_locker(clan *pclan, const char *name, char_data *) {
    obj_data *prev = nullptr;
    for (obj_data *obj = pclan->plocker; obj; prev = obj, obj = obj->next_content) {
        if (!isname(name, obj->name.c_str())) continue;
        (prev ? prev->next_content : pclan->plocker) = obj->next_content;
        obj->next_content = nullptr;
        obj->carried_by = nullptr;
        --pclan->numitems;
        SaveClanLocker(pclan);
        return obj;
    }
    return nullptr;
}

namespace {
// The locker file, the player's file and its givers' files change as one step, so a stop
// at any moment leaves the object in exactly one of them; false (nothing written) when
// any fails.
bool save_locker_move(char_data *ch, clan *c) {
    file_change player;
    // Both images are taken from memory as it stands, so the caller must move the object first and
    // move it back on false. Unlike a clan change, a failed player image stops everything here,
    // since a locker written alone would lose or double the object.
    if (!player_save_image(ch, player.path, player.data)) return false;
    std::vector<file_change> changes{locker_change(c), player};
    std::vector<char_data *> written{ch};
    add_giver_files(written, changes);
    if (!write_files_together(changes)) {
        mudlog(sformat("ERROR: can't open clan locker - %s\n", clan_locker_path(c->id).c_str()),
               BRF, 31, 1);
        return false;
    }
    REMOVE_BIT(ch->specials2.act, PLR_CRASH);
    for (char_data *w : written)
        objects_on_file(w);
    return true;
}

// Undoes obj_from_char: the object goes back after `after` (at the head without one).
void back_to_inventory(obj_data *obj, char_data *ch, obj_data *after) {
    // With A, B, C carried and B taken out, after is A. The object returns at the head as B, A, C
    // and is then relinked behind A, which restores A, B, C. If it did not land at the head, it
    // stays where it was put.
    obj_to_char(obj, ch);
    if (!after || ch->carrying != obj) return;
    ch->carrying = obj->next_content;
    obj->next_content = after->next_content;
    after->next_content = obj;
}
} // namespace

int locker(char_data *ch, int cmd, const char *argument) {
    // Zero means the command is not one of the three handled here; every other path returns 1,
    // refusals included.
    if (cmd != CMD_BROWSE && cmd != CMD_DEPOSIT && cmd != CMD_WITHDRAW) return 0;
    clan *c = FindClan(ch->specials2.clannum);
    if (!c) {
        send_to_char("You're not in a clan!\n\r", ch);
        // A number the damaged table only lost stays, so a restored file brings it back.
        if (!clans_damaged && ch->specials2.clannum) {
            ch->specials2.clannum = 0;
            SET_BIT(ch->specials2.act, PLR_CRASH);
        }
        return 1;
    }
    std::string word;
    one_argument(argument ? argument : "", word);
    if (cmd == CMD_BROWSE) {
        send_to_char("Your locker contains:\n\r", ch);
        list_obj_to_char(c->plocker, ch, 1, TRUE);
    } else if (cmd == CMD_DEPOSIT) {
        if (c->numitems >= MAX_LOCKER_ITEMS) {
            send_to_char("The locker is full\n\r", ch);
            return 1;
        }
        obj_data *obj = get_obj_in_list_vis(ch, word.c_str(), ch->carrying);
        if (!obj) {
            send_to_char("You don't have that!\n\r", ch);
        } else if (!IsRentable(obj)) {
            send_to_char("You can't put that in the locker\n\r", ch);
        } else if (obj->obj_flags.type_flag == ITEM_CONTAINER && obj->contains) {
            send_to_char("You can't store full containers\n\r", ch);
        } else {
            // The neighbour in front of the object has to be noted before obj_from_char breaks the
            // chain; back_to_inventory needs it to restore the order.
            obj_data *after = nullptr;
            for (obj_data *o = ch->carrying; o && o != obj; o = o->next_content)
                after = o;
            obj_from_char(obj);
            // Linked by hand rather than through obj_to_locker, which would write the locker file
            // on its own before the player's file.
            obj->next_content = c->plocker;
            c->plocker = obj;
            obj->in_room = NOWHERE;
            obj->in_obj = nullptr;
            ++c->numitems;
            if (!save_locker_move(ch, c)) {
                // The object is still the head of the locker, so its link holds the old head. That
                // link is cleared before the object goes back to the player.
                c->plocker = obj->next_content;
                obj->next_content = nullptr;
                --c->numitems;
                back_to_inventory(obj, ch, after);
                act("The clan locker cannot be saved right now; you keep $p.", FALSE, ch, obj,
                    nullptr, TO_CHAR);
                return 1;
            }
            act("You put $p in the clan locker.", FALSE, ch, obj, nullptr, TO_CHAR);
        }
    } else {
        obj_data *obj = nullptr, *prev = nullptr;
        // Without a word the search is skipped and obj stays null, which gives the same answer as
        // an object that is not there.
        if (!word.empty())
            for (obj = c->plocker; obj && !isname(word.c_str(), obj->name.c_str());
                 obj = obj->next_content)
                prev = obj;
        if (!obj) {
            send_to_char("That object is not in your locker\n\r", ch);
            return 1;
        }
        (prev ? prev->next_content : c->plocker) = obj->next_content;
        obj->next_content = nullptr;
        --c->numitems;
        // The object must be with the player before the save, because the player's image is taken
        // from memory.
        obj_to_char(obj, ch);
        if (!save_locker_move(ch, c)) {
            // prev has not moved, so its link still leads to the old successor. Taking X from A,
            // X, B leaves A, B; X then takes B as its successor and A points to X again, in its
            // old place.
            obj_from_char(obj);
            obj->next_content = prev ? prev->next_content : c->plocker;
            (prev ? prev->next_content : c->plocker) = obj;
            ++c->numitems;
            act("The clan locker cannot be saved right now; $p stays in it.", FALSE, ch, obj,
                nullptr, TO_CHAR);
            return 1;
        }
        act("You get $p from the clan locker.", FALSE, ch, obj, nullptr, TO_CHAR);
        mudlog(sformat("LOCKER: %s removed %s from the %s clan locker", GET_NAME(ch),
                       obj->short_description.c_str(), c->name.c_str()),
               CMP, 31, 1);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Commands

void do_addclan(char_data *ch, const char *argument, int, int) {
    std::string who, rest, name;
    half_chop(argument, who, rest);
    one_argument(rest.c_str(), name);
    char_data *vict = player_anywhere(who.c_str());
    if (!vict) {
        send_to_char("No one by that name\n\r", ch);
        return;
    }
    // The founder's id in 16 bits is the clan number; 0 would read as "no clan", and a
    // number in use would merge two clans.
    const sh_int id = sh_int(vict->specials2.idnum);
    // A founder's id number of 70000 gives clan number 70000 - 65536 = 4464, while 65536 gives 0
    // and is refused. The level must match exactly. The clash test covers only a clanless player;
    // one who has a clan gets the more precise message below.
    if (vict->points.exp < CLAN_FOUND_COST || GET_LEVEL(vict) != CLAN_FOUND_LEVEL || !id ||
        (!vict->specials2.clannum && FindClan(id))) {
        send_to_char("That player can't be a clanleader!\n\r", ch);
        return;
    }
    if (vict->specials2.clannum != 0) {
        send_to_char("The PC must first quit his clan\n\r", ch);
        return;
    }
    if (name.empty() || name.size() > size_t(MAX_CLAN_NAME)) {
        send_to_char(sformat("A clan name is one word of 1 to %d characters.\n\r", MAX_CLAN_NAME),
                     ch);
        return;
    }
    clan *c = new (std::nothrow) clan;
    if (!c) {
        send_to_char("Memory problems in do_addclan\n\r", ch);
        log("Memory problems in do_addclan");
        std::exit(1);
    }
    // The full flag word is kept, so a failed save can restore it without knowing which flags
    // changed.
    const int32_t act_was = vict->specials2.act;
    vict->points.exp -= CLAN_FOUND_COST;
    SET_BIT(vict->specials2.act, PLR_CLANLEADER);
    vict->specials2.clannum = id;
    c->id = id;
    c->name = name;
    c->leader = vict->player.name;
    // The clan has to be in the list before the save, because save_clans_with writes what the list
    // holds. The founder is stored as leader only and not added to the members.
    c->pnext = pclan_list;
    pclan_list = c;
    if (!save_clans_with(c, {vict})) {
        // The new clan is still the head, so stepping past it removes it, and it has no locker or
        // requests that would need free_clan.
        pclan_list = c->pnext;
        delete c;
        vict->points.exp += CLAN_FOUND_COST;
        vict->specials2.act = act_was;
        vict->specials2.clannum = 0;
        send_to_char(CLAN_REFUSED, ch);
        return;
    }
    join_requests.erase(vict->specials2.idnum);
    send_to_char(sformat("%s is now leader of clan %s\n", GET_NAME(vict), c->name.c_str()), ch);
    send_to_char(sformat("You are now the leader of clan %s\n", c->name.c_str()), vict);
}

void do_accept(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    if (IS_NPC(ch)) {
        send_to_char("You aren't a clanleader!\n\r", ch);
        return;
    }
    // The command works in both directions: a leader accepts a player, while anyone else with no
    // clan uses it to ask a leader in the same room.
    if (!PLR_FLAGGED(ch, PLR_CLANLEADER)) {
        // A clanless player asks a leader in the room to take it in.
        char_data *leader = ch->specials2.clannum ? nullptr : get_char_room_vis(ch, name.c_str());
        clan *c = leader && !IS_NPC(leader) && PLR_FLAGGED(leader, PLR_CLANLEADER)
                      ? FindClan(leader->specials2.clannum)
                      : nullptr;
        if (!c) {
            send_to_char("You aren't a clanleader!\n\r", ch);
            return;
        }
        // Stored by id number, so a player has one open request at a time and asking a second clan
        // replaces the first.
        join_requests[ch->specials2.idnum] = c->id;
        send_to_char(sformat("You ask to join the %s clan.\n\r", c->name.c_str()), ch);
        send_to_char(sformat("%s asks to join your clan.\n\r", GET_NAME(ch)), leader);
        return;
    }
    char_data *vict = get_char_room_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No one here by that name\n\r", ch);
        return;
    }
    if (GET_LEVEL(vict) > 30) {
        send_to_char("Immorts can't be in clans silly!\n\r", ch);
        return;
    }
    clan *c = FindClan(ch->specials2.clannum);
    if (!c) {
        send_to_char("You don't have a clan!\n\r", ch);
        return;
    }
    if (vict->specials2.clannum > 0) {
        send_to_char("That person is already a clan member.\n\r", ch);
        return;
    }
    // A mobile is treated as having no request. A request made to another clan gets the same
    // refusal as none at all.
    auto req = IS_NPC(vict) ? join_requests.end() : join_requests.find(vict->specials2.idnum);
    if (req == join_requests.end() || req->second != c->id) {
        send_to_char("That person has not asked to join your clan.\n\r", ch);
        return;
    }
    if (vict->points.exp < CLAN_JOIN_COST) {
        send_to_char("That person doesn't have enough credits to join your clan\n\r", ch);
        return;
    }
    // The leader is not in this list, so a full clan is MAX_CLAN_MEMBERS players plus the leader.
    if (int(c->members.size()) >= MAX_CLAN_MEMBERS) {
        send_to_char("You already have your max number of members.\n\r", ch);
        return;
    }
    vict->points.exp -= CLAN_JOIN_COST;
    vict->specials2.clannum = sh_int(c->id);
    c->members.push_back(vict->player.name);
    c->num_members = int(c->members.size());
    if (!save_clans_with(c, {vict})) {
        // The new name was added last, so removing the last entry undoes exactly this change.
        c->members.pop_back();
        c->num_members = int(c->members.size());
        vict->specials2.clannum = 0;
        vict->points.exp += CLAN_JOIN_COST;
        send_to_char(CLAN_REFUSED, ch);
        return;
    }
    // Erased only after the save, so after a failed write the request still stands and the leader
    // can accept again.
    join_requests.erase(req);
    send_to_char(sformat("You have now joined the %s clan.\n\r", c->name.c_str()), vict);
    send_to_char(sformat("You have initiated %s into your clan.\n\r", GET_NAME(vict)), ch);
}

void do_relinquish(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch) || !PLR_FLAGGED(ch, PLR_CLANLEADER)) {
        send_to_char("You aren't a clan leader!\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    char_data *vict = player_anywhere(name.c_str());
    if (!vict) {
        send_to_char("No one here by that name\n\r", ch);
        return;
    }
    if (vict == ch) {
        send_to_char("You can't kick yourself out!\n\r", ch);
        return;
    }
    clan *c = FindClan(ch->specials2.clannum);
    if (!c) {
        send_to_char("You don't have a clan!\n\r", ch);
        return;
    }
    if (vict->specials2.clannum != c->id) {
        send_to_char("That person is not a member of your clan.\n\r", ch);
        return;
    }
    // The name may be taken from the middle of the list, so the whole list is copied to bring back
    // the old order if the write fails.
    const std::vector<std::string> members = c->members;
    vict->specials2.clannum = 0;
    remove_member(c, vict->player.name);
    // The player is no longer among the clan's members, so it has to be named here for its own
    // file to be saved in the same step.
    if (!save_clans_with(c, {vict})) {
        vict->specials2.clannum = sh_int(c->id);
        c->members = members;
        c->num_members = int(c->members.size());
        send_to_char(CLAN_REFUSED, ch);
        return;
    }
    send_to_char("You have been kicked out of the clan.\n\r", vict);
    send_to_char("You have kicked them out of the clan.\n\r", ch);
}

// Takes a character out of its clan before it is deleted: a leader's clan is disbanded, a member
// leaves. False means the clan file could not be written and the character is still in the clan.
bool leave_clan_for_deletion(char_data *ch) {
    if (IS_NPC(ch)) return true;
    if (PLR_FLAGGED(ch, PLR_CLANLEADER)) {
        clan *c = FindClan(int(ch->specials2.idnum));
        if (c && !ResetClan(c)) {
            send_to_char(CLAN_REFUSED, ch);
            return false;
        }
        return true;
    }
    // do_separate returns nothing, so the result is read from the number afterwards. If it was
    // 1201, is still 1201 and clan 1201 exists, the departure was rolled back and the answer is
    // false.
    const sh_int was = ch->specials2.clannum;
    if (!was) return true;
    do_separate(ch, "", 0, 0);
    // The number stays only when the clan is there and its file could not be written
    // (do_separate has said so), or when a damaged table lost the clan.
    return ch->specials2.clannum != was || !FindClan(was);
}

void do_separate(char_data *ch, const char *, int, int) {
    if (PLR_FLAGGED(ch, PLR_CLANLEADER)) {
        send_to_char("You're the clan leader have an IMP disband your clan\n\r", ch);
        return;
    }
    // For a player without a clan the command withdraws an open request instead.
    if (!ch->specials2.clannum && !IS_NPC(ch)) {
        auto req = join_requests.find(ch->specials2.idnum);
        if (req != join_requests.end()) {
            // The clan is looked up before the erase, which invalidates the iterator.
            clan *asked = FindClan(req->second);
            join_requests.erase(req);
            if (asked) {
                send_to_char(sformat("You withdraw your request to join the %s clan.\n\r",
                                     asked->name.c_str()),
                             ch);
                return;
            }
        }
    }
    const sh_int was = ch->specials2.clannum;
    clan *c = FindClan(was);
    if (!c) {
        // A number the damaged table only lost stays, so a restored file brings it back.
        if (!clans_damaged && was) {
            ch->specials2.clannum = 0;
            SET_BIT(ch->specials2.act, PLR_CRASH);
        }
        send_to_char("You don't have a clan!\n\r", ch);
        return;
    }
    const std::vector<std::string> members = c->members;
    ch->specials2.clannum = 0;
    remove_member(c, ch->player.name);
    // As the name has just left the member list, the player is passed separately so that the
    // cleared clan number reaches its file together with clan.dat.
    if (!save_clans_with(c, {ch})) {
        ch->specials2.clannum = was;
        c->members = members;
        c->num_members = int(c->members.size());
        send_to_char(CLAN_REFUSED, ch);
        return;
    }
    send_to_char("You have left the clan.\n\r", ch);
}

void do_roster(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    std::string text;
    // A name shows that one clan; without a name the rosters of all clans are joined into one text
    // before paging.
    if (!name.empty()) {
        clan *c = FindClanByName(name.c_str());
        if (!c) {
            send_to_char("No clan by that name\n\r", ch);
            return;
        }
        text = roster_of(c);
    } else {
        for (clan *c = pclan_list; c; c = c->pnext)
            text += roster_of(c);
    }
    page_string(ch->desc, text, 1);
}

void do_clanlist(char_data *ch, const char *, int, int) {
    std::string text;
    for (clan *c = pclan_list; c; c = c->pnext) {
        text += sformat("CLAN # %d: %s\n", c->id, c->name.c_str());
        text += sformat("LEADER: %s\n\n", c->leader.c_str());
    }
    page_string(ch->desc, text, 1);
}

void do_disband(char_data *ch, const char *argument, int, int) {
    int id = 0;
    if (std::sscanf(argument ? argument : "", "%d", &id) == 1)
        if (clan *c = FindClan(id); c && !ResetClan(c)) {
            send_to_char(CLAN_REFUSED, ch);
            return;
        }
    send_to_char("done\n\r", ch);
}

void do_clanname(char_data *ch, const char *argument, int, int) {
    int id = 0;
    // The scan below stores up to 255 characters and a closing NUL, so MAX_INPUT_LENGTH must not
    // fall below 256.
    char name[MAX_INPUT_LENGTH] = {};
    clan *c = nullptr;
    // Both a number and a name are needed. With either missing, c stays null and the answer is the
    // same as for an unknown clan. Words after the first of the name are ignored.
    if (std::sscanf(argument ? argument : "", "%d %255s", &id, name) == 2) c = FindClan(id);
    if (!c) {
        send_to_char("No such clan.\n\r", ch);
        return;
    }
    if (std::strlen(name) > size_t(MAX_CLAN_NAME)) {
        send_to_char(sformat("A clan name is one word of 1 to %d characters.\n\r", MAX_CLAN_NAME),
                     ch);
        return;
    }
    const std::string was = c->name;
    // Players and the locker file refer to the clan by number, so a new name needs only clan.dat
    // to be written.
    c->name = name;
    if (!SaveClans()) {
        c->name = was;
        send_to_char(CLAN_REFUSED, ch);
        return;
    }
    send_to_char("Changed clan name.\n\r", ch);
}

// Leaves every clan as it is. Among the commands here, leadership starts in do_addclan and ends in
// ResetClan.
void do_changeleader(char_data *ch, const char *, int, int) {
    send_to_char("This has been disabled until it can be fixed...--Morvane\n\r", ch);
}

/*
 * Keeps two lists in memory and answers questions about them: sites whose players are banned, and
 * words that a new character name may not contain. The bans form a singly linked list that
 * load_banned fills from disk, isbanned searches for a host, and do_ban and do_unban change on
 * behalf of a player. Both commands change the list first and then call write_ban_list, which
 * rewrites the whole file from memory, so the list must be loaded before either of them runs or
 * the saved bans are replaced. The name words follow a simpler path: Read_Invalid_List loads them
 * and Valid_Name searches them, with num_invalid as the shared count.
 */
#include "core/ban.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/filefmt.h"

// Head of the list, which owns its nodes: they come from new in load_banned and do_ban, and go
// through delete in free_ban_list and do_unban. New nodes go in at the head, so the newest ban
// comes first.
ban_list_element *ban_list = nullptr;
std::vector<std::string> invalid_list;
// Must equal invalid_list.size(), because Valid_Name uses it as its loop bound and indexes the
// vector without a further check. Read_Invalid_List sets both together.
int num_invalid = 0;

namespace {

// Relative paths, so both files are found only when the process runs with the directory above misc
// as its working directory.
const char *const BAN_FILE = "misc/badsites";
const char *const XNAME_FILE = "misc/xnames";

// Copies at most cap - 1 characters and ends the result with a NUL, so the fixed char arrays of a
// ban always hold a proper string. cap must be at least 1, since cap - 1 is unsigned and would
// wrap at 0. With the 51-byte site field, a 60-character source gives n = 50: characters 0 to 49
// are copied and the NUL lands at index 50.
void copy_cut(char *dest, size_t cap, const std::string &src) {
    size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
    std::memcpy(dest, src.data(), n);
    dest[n] = '\0';
}

// Takes its argument by value and changes that copy, so the caller's string stays as it was. The
// cast to unsigned char is needed because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lowered(std::string s) {
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The level handed to mudlog is never below LVL_GOD, and it rises to the actor's own invis_level
// when that is higher. ch is dereferenced here, so it must not be null.
void ban_log(char_data *ch, const std::string &text) {
    mudlog(text, NRM, MAX(LVL_GOD, ch->specials.invis_level), 1);
}

} // namespace

// Safe to call on an empty list, and it leaves ban_list null, so load_banned can start from
// nothing. Any pointer to a node kept elsewhere dangles afterwards.
void free_ban_list() {
    while (ban_list) {
        // The successor has to be read before the delete, as the node's memory is gone after it.
        ban_list_element *next = ban_list->next;
        delete ban_list;
        ban_list = next;
    }
}

// Replaces the list in memory with the records of the file. Each record is four words: kind, site,
// date as a number, and the name of whoever set the ban. Each node is pushed on the front, which
// reverses the file's order; since the file is written tail first, the list comes back in the
// order it had when it was saved.
void load_banned() {
    // The old list goes before the file is opened, so when the open fails the list is left empty
    // and isbanned returns BAN_NOT for each host.
    free_ban_list();
    FILE *fl = fopen(BAN_FILE, "r");
    if (!fl) {
        perror("Unable to open banfile");
        return;
    }
    // The width 255 in the format below leaves one byte of each buffer for the NUL. The two
    // numbers have to change together.
    char kind[256], site[256], name[256];
    int date = 0;
    // Reading ends at the first record that does not give all four fields, for example one whose
    // date is not a number. Records after that point are not loaded.
    while (fscanf(fl, " %255s %255s %d %255s ", kind, site, &date, name) == 4) {
        // A word starting with a NUL reads as empty: an empty site would match every host,
        // and an empty word written back would shift every record after it.
        if (!site[0] || !name[0]) continue;
        auto *b = new ban_list_element;
        // Site and name are cut to their fields, to 50 and 15 characters, so an overlong word in
        // the file cannot run past the node.
        copy_cut(b->site, sizeof b->site, site);
        copy_cut(b->name, sizeof b->name, name);
        b->date = date;
        // A kind that matches none of the words for BAN_NEW to BAN_ALL keeps BAN_NOT. Such a node
        // stays in the list and is listed and saved, but it has no effect in isbanned, where a ban
        // counts only if its type is above BAN_NOT.
        b->type = BAN_NOT;
        for (int i = BAN_NEW; i <= BAN_ALL; ++i)
            if (!std::strcmp(kind, ban_types[i])) b->type = i;
        b->next = ban_list;
        ban_list = b;
    }
    fclose(fl);
}

// Does a substring search, not a match on whole host names: a site of "dial" matches the host
// "dial7.campus". The whole list is walked because several sites can match one host and the
// strictest kind must win. If one match is BAN_NEW (1) and another BAN_ALL (3), the result is 3 in
// whichever order they stand. A null or empty host gives 0, which is BAN_NOT.
int isbanned(char *hostname) {
    if (!hostname || !*hostname) return 0;
    // strstr is case-sensitive and do_ban stores its sites in lower case, so the host has to be
    // lowered before the search. The caller's buffer must be writable.
    for (char *p = hostname; *p; ++p)
        *p = char(std::tolower(static_cast<unsigned char>(*p)));
    int level = BAN_NOT;
    for (const ban_list_element *b = ban_list; b; b = b->next)
        if (std::strstr(hostname, b->site) && b->type > level) level = b->type;
    return level;
}

// Collects pointers to the nodes on the way down the list and prints them on the way back. A list
// A, B, C is written as C, B, A; load_banned then pushes C, B and A on the front in turn and ends
// with A, B, C again. A null node writes nothing. The line format must stay in step with the
// fscanf in load_banned: four words parted by blanks, none of them empty.
void _write_one_node(FILE *fp, const ban_list_element *node) {
    // Tail first, without recursing once per ban.
    std::vector<const ban_list_element *> order;
    for (; node; node = node->next)
        order.push_back(node);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        fprintf(fp, "%s %s %d %s\n", ban_types[(*it)->type], (*it)->site, int((*it)->date),
                (*it)->name);
}

// Saves the list as it stands in memory, so it has to be called after the list has changed. An
// empty list gives an empty text, which clears the file once the last ban is lifted. A failure is
// reported through perror alone: the caller is not told, and the change in memory stays.
void write_ban_list() {
    // Built in memory, then through the one writer: synced and renamed over the old list,
    // so a crash never leaves half a list.
    char *text = nullptr;
    // open_memstream keeps the addresses of text and len and fills them in on a flush or close.
    // Both variables must therefore outlive the stream.
    size_t len = 0;
    FILE *mem = open_memstream(&text, &len);
    bool ok = mem != nullptr;
    if (mem) {
        _write_one_node(mem, ban_list);
        // ferror has to be asked while the stream is still open. The fclose below can fail by
        // itself when the last data is flushed, so its result counts as well.
        ok = !ferror(mem);
        // Only after this close are text and len final, so the string below must not be built any
        // earlier.
        if (fclose(mem) != 0) ok = false;
    }
    if (!ok || !write_file_atomic(BAN_FILE, std::string(text ? text : "", len)))
        perror("write_ban_list");
    // The buffer of open_memstream belongs to the caller and is not released by fclose. It is
    // freed on the failure path too, and free accepts the null pointer left when the stream could
    // not be opened.
    free(text);
}

// Has two uses: without an argument it lists the bans, and with a kind and a site it adds one. All
// checks on the input come before the new node is made, so a rejected command leaves both the list
// and the file untouched.
void do_ban(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("You Beast!!\n\r", ch);
        return;
    }
    // A null argument is turned into an empty string and so takes the listing path.
    const char *p = skip_spaces(argument ? argument : "");
    if (!*p) {
        if (!ban_list) {
            send_to_char("No sites are banned.\n\r", ch);
            return;
        }
        // The precision after the point cuts a value and the width before it pads, so columns line
        // up whatever the length. A 50-character site shows its first 25 characters here, though
        // the whole site is stored and matched.
        const char *fmt = "%-25.25s  %-8.8s  %-10.10s  %-16.16s\n\r";
        // Longer than the widest column, so one string serves all four: the format cuts it to 25,
        // 8, 10 and 16 dashes.
        const char *dashes = "---------------------------------";
        std::string out = sformat(fmt, "Banned Site Name", "Ban Type", "Banned On", "Banned By");
        out += sformat(fmt, dashes, dashes, dashes, dashes);
        for (const ban_list_element *b = ban_list; b; b = b->next) {
            std::string date = "Unknown";
            // A stored date of 0 means that no date is known and is shown as "Unknown", as is a
            // date the library cannot convert.
            if (b->date) {
                time_t t = b->date;
                struct tm tmv;
                char when[64];
                // asctime_r gives text such as "Wed Jun 30 21:49:08 1993" and needs at least 26
                // bytes of room. The first 10 characters are kept, here "Wed Jun 30", so the year
                // is not shown.
                if (localtime_r(&t, &tmv) && asctime_r(&tmv, when))
                    date.assign(when, strnlen(when, 10));
            }
            out += sformat(fmt, b->site, ban_types[b->type], date.c_str(), b->name);
        }
        send_to_char(out, ch);
        return;
    }

    std::string flag, site;
    // The first word becomes the kind and the rest of the line the site. That rest may still hold
    // blanks, which is why the trimming and the one-word check follow.
    half_chop(p, flag, site);
    // Blanks at the end are dropped first, so that "all somesite " passes the check below while
    // "all some site" gets the usage message.
    while (!site.empty() && is_blank(site.back()))
        site.pop_back();
    // A site is one word, so that misc/badsites reads back whole.
    bool one_word = true;
    for (char c : site)
        if (is_blank(c)) one_word = false;
    if (flag.empty() || site.empty() || !one_word) {
        send_to_char("Usage: ban {all | select | new} site_name\n\r", ch);
        return;
    }
    // str_cmp returns 0 for equal strings, so the condition holds only when the flag differs from
    // all three words.
    if (str_cmp(flag.c_str(), "select") && str_cmp(flag.c_str(), "all") &&
        str_cmp(flag.c_str(), "new")) {
        send_to_char("Flag must be ALL, SELECT, or NEW.\n\r", ch);
        return;
    }
    // Compared as it would be stored, so a long site cannot be banned twice.
    char stored[BANNED_SITE_LENGTH + 1];
    // Lowered and then cut, in the same form the node will hold. Two sites that agree in their
    // first 50 characters count as the same ban.
    copy_cut(stored, sizeof stored, lowered(site));
    for (const ban_list_element *b = ban_list; b; b = b->next)
        if (!str_cmp(b->site, stored)) {
            send_to_char(
                "That site has already been banned -- unban it to change the ban type.\n\r", ch);
            return;
        }

    // The node's own initialisers set type and date to 0 and next to null, so each field has a
    // defined value before it is filled in.
    auto *b = new ban_list_element;
    // stored and b->site have the same size, BANNED_SITE_LENGTH + 1, so the whole array is copied,
    // including the NUL that copy_cut placed.
    std::memcpy(b->site, stored, sizeof b->site);
    copy_cut(b->name, sizeof b->name, GET_NAME(ch));
    b->date = int32_t(time(nullptr));
    // Turns the word into its index: a flag equal to ban_types[2] gives type 2, BAN_SELECT. The
    // loop starts at BAN_NEW, so BAN_NOT cannot be chosen by its word.
    for (int i = BAN_NEW; i <= BAN_ALL; ++i)
        if (!str_cmp(flag.c_str(), ban_types[i])) b->type = i;
    b->next = ban_list;
    ban_list = b;
    ban_log(ch, sformat("(GC) %s has banned %s for %s players.", GET_NAME(ch), b->site,
                        ban_types[b->type]));
    send_to_char("Site banned.\n\r", ch);
    // Comes after the node is linked in, since the writer walks ban_list. The player has been told
    // "Site banned." by then, whatever becomes of the write.
    write_ban_list();
}

// Removes the first ban whose site equals the given word as a whole. Unlike isbanned it does not
// accept a part of the site, so the site has to be typed as it is stored.
void do_unban(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("You are not godly enough for that!\n\r", ch);
        return;
    }
    std::string site;
    one_argument(argument, site);
    if (site.empty()) {
        send_to_char("A site to unban might help.\n\r", ch);
        return;
    }
    // link points at the pointer that leads to the current node: first at ban_list itself, later
    // at the next field of the node before. Unlinking is then one assignment and the head needs no
    // special case. In a list A, B, C with B sought, link ends at A's next field, which is set to
    // C.
    ban_list_element **link = &ban_list;
    while (*link && str_cmp((*link)->site, site.c_str()))
        link = &(*link)->next;
    if (!*link) {
        send_to_char("That site is not currently banned.\n\r", ch);
        return;
    }
    // The node is kept in b because the next assignment overwrites the last pointer in the list
    // that leads to it.
    ban_list_element *b = *link;
    *link = b->next;
    send_to_char("Site unbanned.\n\r", ch);
    ban_log(ch, sformat("(GC) %s removed the %s-player ban on %s.", GET_NAME(ch),
                        ban_types[b->type], b->site));
    // The log line above reads b->type and b->site, so the node may not be deleted before it. The
    // save below needs only the list, which no longer holds the node.
    delete b;
    write_ban_list();
}

// Returns 1 when the name may be used and 0 when it contains one of the listed words anywhere. A
// listed "orc" rejects "Sorcha", since "sorcha" contains it. A null name, or an empty list such as
// the one left by a failed load, gives 1.
int Valid_Name(const char *newname) {
    if (invalid_list.empty() || !newname) return 1;
    // Looks at no more than the first 15 characters, and strnlen also stops there, so a longer
    // buffer is not read any further. A word that begins within the 15 but ends beyond them does
    // not match.
    std::string name = lowered(std::string(newname, strnlen(newname, 15)));
    // Empty words are passed over because find reports an empty string at position 0 of any name,
    // and one such entry would reject them all.
    for (int i = 0; i < num_invalid; ++i)
        if (!invalid_list[i].empty() && name.find(invalid_list[i]) != std::string::npos) return 0;
    return 1;
}

// Reloads the words from the start; calling it again replaces the list and does not add to it.
// When the file cannot be opened, the list stays empty and Valid_Name accepts each name.
void Read_Invalid_List() {
    invalid_list.clear();
    num_invalid = 0;
    FILE *fl = fopen(XNAME_FILE, "r");
    if (!fl) {
        perror("Unable to open invalid name file");
        return;
    }
    char word[256];
    while (fscanf(fl, " %255s", word) == 1) {
        // A word longer than its slot could never be what the file meant: it is skipped.
        if (std::strlen(word) > size_t(INVALID_WORD_LENGTH)) continue;
        invalid_list.emplace_back(word);
    }
    // Taken from the vector after the loop, so words skipped for their length are not counted and
    // the bound in Valid_Name fits.
    num_invalid = int(invalid_list.size());
    fclose(fl);
}

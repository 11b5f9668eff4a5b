/*
 * Stores players' letters in one mailbox file per recipient and hands them out through a
 * postmaster mobile. A letter on file is its text length, the sender's line, the recipient's line,
 * the text and the date, and the reader and writer below must agree on that order. Sending only
 * prepares the player's connection for writing; mail_write is what adds a finished letter to the
 * mailbox. Receiving takes letters out of the file first and then turns each one into a note
 * object. A mailbox file stands for waiting mail by merely existing, so it is deleted when its
 * last letter is taken.
 */
#include "world/mail.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "builds/rules.h"
#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/nanny.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/filefmt.h"
#include "world/handler.h"
#include "world/playerfile.h"

// A pointer instead of a direct call, so the source of a letter's date can be replaced. mail_write
// calls it once per letter.
time_t (*mail_clock)() = [] { return time(nullptr); };
int max_mailbox_letters = 100;

namespace {

constexpr int CMD_MAIL = 251, CMD_CHECK = 252, CMD_RECEIVE = 253;
constexpr size_t MAX_NAME_LINE = 2047;
// The editor's letter (2048 characters and a line end) fits many times over.
constexpr int32_t MAX_STORED_LETTER = 65536;

bool file_exists(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Keeps the line end in the result, because put_letter writes the names back as they are and the
// printed letter relies on it. A line without an end within 2048 characters fails, so damaged data
// cannot make it read on without limit.
bool read_line(BinReader &rd, std::string &line) {
    line.clear();
    char c;
    while (line.size() <= MAX_NAME_LINE) {
        if (!rd.get_bytes(&c, 1)) return false;
        line += c;
        if (c == '\n') return true;
    }
    return false;
}

// One record from the reader; false when it is short or does not make sense.
bool read_letter(BinReader &rd, mail_struct &m) {
    // The length is checked before the text buffer is sized from it, so a damaged number does not
    // lead to a huge or negative allocation.
    if (!rd.get_i32(m.textlength) || m.textlength < 0 || m.textlength > MAX_STORED_LETTER)
        return false;
    if (!read_line(rd, m.from) || !read_line(rd, m.to)) return false;
    m.text.assign(size_t(m.textlength), '\0');
    if (m.textlength && !rd.get_bytes(m.text.data(), size_t(m.textlength))) return false;
    return rd.get_i32(m.date);
}

// The letters a mailbox holds, up to the first damaged one.
int letters_in(const std::string &data) {
    BinReader rd(data);
    int n = 0;
    mail_struct m;
    while (!rd.at_end() && read_letter(rd, m))
        ++n;
    return n;
}

// The length is taken from the text itself, not from textlength, which mail_write leaves unset.
// Both names must already end in a line end, or read_letter would run them into what follows.
void put_letter(BinWriter &fl, const mail_struct &m) {
    fl.put_i32(int32_t(m.text.size()));
    fl.put_bytes(m.from.data(), m.from.size());
    fl.put_bytes(m.to.data(), m.to.size());
    fl.put_bytes(m.text.data(), m.text.size());
    fl.put_i32(m.date);
}

char_data *find_mailman(char_data *ch) {
    if (ch->in_room < 0 || ch->in_room >= int(world.size())) return nullptr;
    // A mobile is recognised by its special procedure, not its number, so any mobile with
    // postmaster attached will serve. The index is checked first because nr selects an entry in
    // mob_index.
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && IS_NPC(k) && k->nr >= 0 && k->nr < int(mob_index.size()) &&
            mob_index[k->nr].func == postmaster)
            return k;
    return nullptr;
}

// The postmaster answers as a tell: the first word names the one told.
void mail_tell(char_data *mailman, char_data *ch, const std::string &text) {
    tell_straight(mailman, ch, text);
}

} // namespace

// An empty result means the name cannot be turned into a file, and callers test for that before
// they touch the disk.
std::string mail_file_name(const char *name) {
    std::string path;
    if (!GetFilename(name, path) || path.empty()) return "";
    return path + ".mail";
}

// Looks only for the file and does not open it, so the answer is cheap but says nothing about how
// many letters there are.
int mail_check(const char *name) {
    return file_exists(mail_file_name(name)) ? 1 : 0;
}

void delete_mail_file(const char *name) {
    const std::string path = mail_file_name(name);
    if (!path.empty() && unlink(path.c_str()) < 0 && errno != ENOENT)
        perror(sformat("SYSERR: deleting mail file %s", path.c_str()).c_str());
}

// Returns 1 when the letter is stored, MAIL_FULL when the mailbox has no room and 0 for every
// other failure.
int mail_write(const char *from, const char *to, const char *text) {
    if (!from || !to || !text) return 0;
    mudlog(sformat("Mail delivery -- From: %s To: %s", from, to), CMP, 35, 1);
    const std::string path = mail_file_name(to);
    if (path.empty()) return 0;
    // The letter joins the others in a new copy of the file, put in place at once.
    std::string data;
    // A mailbox that does not exist yet is fine and leaves data empty for the first letter. One
    // that exists but cannot be read stops the delivery, since writing now would replace the
    // letters in it.
    if (!read_whole_file(path, data) && file_exists(path)) return 0;
    if (letters_in(data) >= max_mailbox_letters) return MAIL_FULL;
    mail_struct m;
    // The line ends are part of the stored format: read_line finds the end of each name by them.
    m.from = std::string(from) + "\n";
    m.to = std::string(to) + "\n";
    m.text = text;
    m.date = int32_t(mail_clock());
    BinWriter fl;
    fl.put_bytes(data.data(), data.size());
    put_letter(fl, m);
    return write_file_atomic(path, fl.data()) ? 1 : 0;
}

namespace {

// Takes the first letter, or all of them, out of the mailbox with one rewrite of it;
// nullptr when there is none or the mailbox could not be changed.
std::unique_ptr<std::vector<mail_struct>> take_letters(const char *name, bool all) {
    const std::string path = mail_file_name(name);
    std::string data;
    if (path.empty() || !read_whole_file(path, data)) return nullptr;

    BinReader rd(data);
    std::vector<mail_struct> letters;
    bool damaged = false;
    while (!rd.at_end()) {
        mail_struct m;
        // A letter cannot be skipped when it is damaged, because the start of the next one is
        // known only from this one's length.
        if (!read_letter(rd, m)) {
            damaged = true;
            break;
        }
        letters.push_back(std::move(m));
    }
    if (damaged) {
        // The letters before the damage go on; the file itself is kept aside whole.
        log(sformat("Mail error in file %s!  Keeping it as %s.bad...", path.c_str(), path.c_str()));
        // If the copy cannot be made, the mailbox stays untouched and no letter is handed out,
        // since the steps below would delete or rewrite the only one.
        if (keep_damaged_copy(path, data).empty()) return nullptr;
    }
    // An empty file, or one damaged from its first letter, is removed so that mail_check stops
    // announcing mail.
    if (letters.empty()) {
        if (unlink(path.c_str()) < 0 && errno != ENOENT) perror(path.c_str());
        return nullptr;
    }
    // With three letters and all unset, one is taken and the other two are written back. With all
    // set, or with a single letter, nothing remains and the file is deleted instead.
    const size_t taken = all ? letters.size() : 1;
    if (letters.size() == taken) {
        // A mailbox that stays would hand the same letters out again.
        if (unlink(path.c_str()) < 0 && errno != ENOENT) {
            perror(path.c_str());
            return nullptr;
        }
    } else {
        BinWriter fl;
        for (size_t i = taken; i < letters.size(); ++i)
            put_letter(fl, letters[i]);
        // Until the rest is in place the letter stays in the file: nothing is lost.
        if (!write_file_atomic(path, fl.data())) return nullptr;
    }
    // The letters beyond those taken are back in the file by now, so they are dropped from the
    // result.
    letters.resize(taken);
    return std::make_unique<std::vector<mail_struct>>(std::move(letters));
}

} // namespace

std::unique_ptr<mail_struct> mail_read(const char *name) {
    std::unique_ptr<std::vector<mail_struct>> taken = take_letters(name, false);
    if (!taken) return nullptr;
    // front() needs no test: take_letters returns nullptr instead of an empty list.
    return std::make_unique<mail_struct>(std::move(taken->front()));
}

// An empty list can mean no mail as well as a mailbox that could not be changed; in the second
// case the letters are still in the file.
std::vector<mail_struct> mail_read_all(const char *name) {
    std::unique_ptr<std::vector<mail_struct>> taken = take_letters(name, true);
    return taken ? std::move(*taken) : std::vector<mail_struct>();
}

std::unique_ptr<std::string> mail_read_to_string(const mail_struct *letter) {
    if (!letter) {
        log("Null string passed to mail_read_to_string!");
        return nullptr;
    }
    time_t when = letter->date;
    char date[64] = {};
    // asctime ends its text with a line end, and the stored names carry theirs, so none is added
    // below. If the date cannot be converted, the field stays empty.
    if (struct tm *tm = localtime(&when)) std::snprintf(date, sizeof date, "%s", asctime(tm));
    auto out = std::make_unique<std::string>(
        "* * * * * * * * * *VrellMUD Mail System* * * * * * * * * *\n\r\n\r");
    *out += "From: " + letter->from;
    *out += "To: " + letter->to;
    *out += std::string("Date: ") + date;
    *out += letter->text + "\n\r\n\r";
    return out;
}

obj_data *mail_make_mail(const char *name) {
    std::unique_ptr<mail_struct> letter = mail_read(name);
    return letter ? mail_to_object(*letter) : nullptr;
}

// Makes a note that can be picked up and held, with the whole letter as its text. The object is
// linked into object_list but lies nowhere yet, so the caller has to place it.
obj_data *mail_to_object(const mail_struct &letter) {
    std::unique_ptr<std::string> text = mail_read_to_string(&letter);
    obj_data *obj = new (std::nothrow) obj_data;
    if (!obj) malloc_failure();
    // Clearing comes before the fields are filled, as it would wipe them otherwise.
    clear_object(obj);
    obj->name = "mail paper letter";
    obj->short_description = "a piece of mail";
    obj->description = "Someone has left a piece of mail here.";
    obj->obj_flags.type_flag = ITEM_NOTE;
    obj->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_HOLD;
    obj->obj_flags.weight = 1;
    obj->obj_flags.cost = 30;
    obj->obj_flags.timer = -1;
    obj->damage = -1;
    obj->action_description = text ? *text : "Mail system error - please report.  Error #11.\n\r";
    obj->next = object_list;
    object_list = obj;
    return obj;
}

void mailman_send_mail(char_data *mailman, char_data *ch, const char *arg) {
    if (GET_LEVEL(ch) < rules().min_mail_level) {
        mail_tell(mailman, ch,
                  sformat("Sorry, you have to be at least level %d to send mail!",
                          rules().min_mail_level));
        return;
    }
    std::string word;
    one_argument(arg ? arg : "", word);
    if (word.empty()) {
        mail_tell(mailman, ch, "You can't mail anyone without an address!");
        return;
    }
    std::string recipient;
    std::string path;
    // The recipient must have a player file of his own, so mail goes only to names that exist,
    // whether or not they are online.
    if (_parse_name(arg, recipient) || !GetFilename(recipient.c_str(), path) ||
        !file_exists(path)) {
        mail_tell(mailman, ch, "Nobody plays here by that name, sorry!");
        return;
    }
    std::string box;
    // The mailbox is checked before the player starts to write, so the work is not wasted.
    // mail_write counts again, because others may fill the mailbox in the meantime.
    if (read_whole_file(mail_file_name(recipient.c_str()), box) &&
        letters_in(box) >= max_mailbox_letters) {
        mail_tell(mailman, ch, "That mailbox is full.");
        return;
    }
    if (!ch->desc) return;
    act("$n begins to write some mail.", TRUE, ch, nullptr, nullptr, TO_ROOM);
    mail_tell(mailman, ch, "Write your message and type @ when done.");
    // From here on the connection is in writing mode: the flags mark the text as mail, and the
    // recipient's name waits on the descriptor until the letter is done.
    SET_BIT(ch->specials2.act, PLR_WRITING | PLR_MAILING);
    ch->desc->name = recipient;
    ch->desc->str = new std::string; // the editor frees a letter's text
    ch->desc->max_str = MAX_MAIL_LENGTH;
    ch->desc->str_one_line = false;
}

// Returns 0 for commands it does not handle, or when no postmaster is in the room, and 1 once it
// has dealt with the command, even if the answer was a refusal.
int postmaster(char_data *ch, int cmd, const char *argument) {
    if (!cmd || (cmd != CMD_MAIL && cmd != CMD_CHECK && cmd != CMD_RECEIVE)) return 0;
    char_data *mailman = find_mailman(ch);
    if (!mailman) {
        log("postmaster proc called but no mailman found!");
        return 0;
    }
    if (cmd == CMD_MAIL) {
        mailman_send_mail(mailman, ch, argument);
    } else if (cmd == CMD_CHECK) {
        send_to_char(mail_check(GET_NAME(ch)) ? "You have mail waiting!\n\r"
                                              : "Sorry, you have no mail waiting.\n\r",
                     ch);
    } else if (!mail_check(GET_NAME(ch))) {
        send_to_char("Sorry, you have no mail waiting.\n\r", ch);
    } else {
        // One rewrite of the mailbox for all of them: a full one would take a rewrite each.
        for (const mail_struct &letter : mail_read_all(GET_NAME(ch))) {
            // The letters are already out of the mailbox here, so each one must become an object
            // and reach the player within this loop.
            obj_data *obj = mail_to_object(letter);
            obj_to_char(obj, ch);
            act("$n hands you a piece of mail.", FALSE, mailman, nullptr, ch, TO_VICT);
            act("You hand $N a piece of mail.", FALSE, mailman, nullptr, ch, TO_CHAR);
            act("$N hands $n a piece of mail.", FALSE, ch, nullptr, mailman, TO_ROOM);
        }
    }
    return 1;
}

/*
 * Runs the bulletin boards: headings live in msg_index, texts in the slots of msg_storage, and
 * each board has one file. gen_board is the way in for players; it sets the boards up on first
 * use, finds the one in the room and passes the command on. Writing only opens an editor on a
 * slot, and the message stays out of the file until board_note_finished saves it or
 * board_note_abandoned drops it. Saving compares the new bytes with those last known on disk and
 * writes only a difference. A file that cannot be parsed is set aside and its board starts empty.
 */
#include "world/boards.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "builds/rules.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/filefmt.h"
#include "world/find.h"

// The main build's boards, in their order; a build drops rows from them.
extern const board_info_type main_board_info[NUM_OF_BOARDS];

namespace {

// A heading is a date, a name and one typed line; a text is one editor's worth.
constexpr int32_t MAX_STORED_HEADING = 1024;
// Both limits include the closing NUL. The reader refuses a record that claims more before it
// makes room for the bytes.
constexpr int32_t MAX_STORED_TEXT = MAX_STRING_LENGTH;

// Stays false until init_boards has finished, and gen_board sets the boards up when it finds it
// so.
bool boards_initialised = false;
int boards_in_use = 0;

// This build's boards: the main rows without those it drops, in the main order.
void lay_out_boards() {
    // Kept rows close up, so a board_type is a place in board_info and need not match the row's
    // place in the main table.
    boards_in_use = 0;
    for (const board_info_type &row : main_board_info) {
        bool dropped = false;
        // The list of dropped numbers ends at 0, and a null list drops nothing.
        if (const int *d = rules().boards_dropped)
            for (; *d; ++d)
                dropped = dropped || *d == row.vnum;
        if (!dropped) board_info[boards_in_use++] = row;
    }
}

// The bytes each board's file holds, as this process last wrote or read them ("" for no
// file): every look saves the board, and a rewrite with a sync is paid only for a change.
std::string on_disk[NUM_OF_BOARDS];
// While this is false the remembered bytes are not relied on, and the next save goes to the disk
// whatever they say.
bool on_disk_known[NUM_OF_BOARDS] = {};

bool valid_slot(int slot) {
    return slot >= 0 && slot < text_slots();
}

void clear_entry(board_msginfo &m) {
    m = board_msginfo();
}

// Keeps a file the reader refused, so nobody loses it to the next save.
void keep_aside(const char *path) {
    set_damaged_file_aside(path);
}

// The number rule of read and remove: the first word starts with a digit and is not 0.
int message_number(const char *arg) {
    std::string word;
    one_argument(arg, word);
    // A result of 0 tells read and remove that no message was meant, and they leave the command
    // unclaimed. "3rd" gives 3 and "sword" gives 0. The cast is needed because isdigit is
    // undefined for negative characters.
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0]))) return 0;
    return std::atoi(word.c_str());
}

// A slot whose text an editor is still writing.
bool in_edit(int slot) {
    // An open editor is recognised by the address it writes to, not by its text.
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->str == &msg_storage[slot]) return true;
    return false;
}

// The board and message that own a text slot; false when no message names it.
bool message_of(const std::string *text, int &board_type, int &msg) {
    // The slot is found by comparing addresses, so a copy of the text would not be recognised. The
    // two results mean something only when true is returned.
    int slot = 0;
    while (slot < text_slots() && text != &msg_storage[slot])
        ++slot;
    if (slot == text_slots()) return false;
    for (board_type = 0; board_type < board_count(); ++board_type)
        for (msg = 0; msg < num_of_msgs[board_type]; ++msg)
            if (msg_index[board_type][msg].slot_num == slot) return true;
    return false;
}

// An entry without a valid slot is simply cleared; otherwise its text and its claim on the slot go
// as well.
void release_message(board_msginfo &m) {
    if (valid_slot(m.slot_num)) {
        msg_storage[m.slot_num].clear();
        msg_storage_taken[m.slot_num] = false;
    }
    clear_entry(m);
}

// Takes message i off the board; the later ones move up.
void drop_message(int board_type, int i) {
    // Only the index entries move. The texts keep their slots, so an editor open on a later
    // message still writes to the right place.
    const int n = num_of_msgs[board_type];
    release_message(msg_index[board_type][i]);
    for (; i < n - 1; ++i)
        msg_index[board_type][i] = std::move(msg_index[board_type][i + 1]);
    // After the shift the last place is left over and must not go on naming a slot that now
    // belongs to the entry before it.
    clear_entry(msg_index[board_type][n - 1]);
    --num_of_msgs[board_type];
}

// Puts a dropped message back at place i, with its text in its old slot.
void restore_message(int board_type, int i, board_msginfo kept, std::string text) {
    // The shift runs from the end downwards so that no entry is overwritten. It needs one free
    // place and the old slot still free, which holds right after drop_message.
    for (int j = num_of_msgs[board_type]; j > i; --j)
        msg_index[board_type][j] = std::move(msg_index[board_type][j - 1]);
    msg_storage[kept.slot_num] = std::move(text);
    msg_storage_taken[kept.slot_num] = true;
    msg_index[board_type][i] = std::move(kept);
    ++num_of_msgs[board_type];
}

// The board's messages are dropped from memory; its file is kept aside when the
// drop came from a refused file.
void empty_board(int board_type) {
    // Covers every place and not just the counted ones, so each slot an entry still names is given
    // back.
    for (int i = 0; i < MAX_BOARD_MESSAGES; ++i)
        release_message(msg_index[board_type][i]);
    num_of_msgs[board_type] = 0;
}

} // namespace

// These rows never change. lay_out_boards copies the kept ones to board_info, and init_boards
// fills in rnum there.
const board_info_type main_board_info[NUM_OF_BOARDS] = {
    {3099, 0, 0, 33, "boards/Board.mort", -1},      {3098, 31, 31, 34, "boards/Board.immort", -1},
    {3097, 31, 33, 36, "boards/Board.freeze", -1},  {3096, 0, 0, 31, "boards/Board.social", -1},
    {3095, 0, 0, 31, "boards/Board.bug", -1},       {3094, 0, 0, 31, "boards/Board.idea", -1},
    {3092, 35, 35, 35, "boards/Board.god", -1},     {3077, 0, 36, 36, "boards/Board.announce", -1},
    {3078, 0, 0, 31, "boards/Board.trade", -1},     {3079, 36, 0, 36, "boards/Board.concern", -1},
    {3087, 31, 31, 31, "boards/Board.qstgrp", -1},  {3088, 31, 31, 31, "boards/Board.btgrp", -1},
    {3089, 31, 31, 31, "boards/Board.ideagrp", -1}, {3093, 0, 0, 31, "boards/Board.typo", -1},
    {3084, 0, 0, 36, "boards/Board.areagrp", -1},   {3083, 31, 31, 31, "boards/Board.infogrp", -1},
    {21200, 0, 0, 30, "boards/Board.clan0", -1},    {21201, 0, 0, 30, "boards/Board.clan1", -1},
    {21202, 0, 0, 30, "boards/Board.clan2", -1},    {21203, 0, 0, 30, "boards/Board.clan3", -1},
    {21204, 0, 0, 30, "boards/Board.clan4", -1},    {21205, 0, 0, 30, "boards/Board.clan5", -1},
    {21206, 0, 0, 30, "boards/Board.clan6", -1},    {21207, 0, 0, 30, "boards/Board.clan7", -1},
    {21208, 0, 0, 30, "boards/Board.clan8", -1},    {21209, 0, 0, 30, "boards/Board.clan9", -1},
};
board_info_type board_info[NUM_OF_BOARDS];
board_msginfo msg_index[NUM_OF_BOARDS][MAX_BOARD_MESSAGES];
int num_of_msgs[NUM_OF_BOARDS] = {};
// A fixed array, because open editors hold pointers to its strings and those must not move.
std::string msg_storage[INDEX_SIZE];
bool msg_storage_taken[INDEX_SIZE] = {};

// The slot is marked as taken before it is returned, so a caller that gives up must clear the mark
// itself. -1 means all are taken.
int find_slot() {
    for (int i = 0; i < text_slots(); ++i)
        if (!msg_storage_taken[i]) {
            msg_storage_taken[i] = true;
            return i;
        }
    return -1;
}

bool boards_ready() {
    return boards_initialised;
}

// Clears memory only and leaves the files alone. Setting boards_in_use to 0 is what makes
// board_count lay the rows out again.
void forget_boards() {
    // Every row and slot, whatever build laid them out; the next use lays them out again.
    for (int b = 0; b < NUM_OF_BOARDS; ++b) {
        empty_board(b);
        board_info[b].rnum = -1;
        on_disk_known[b] = false;
    }
    boards_in_use = 0;
    for (int i = 0; i < INDEX_SIZE; ++i) {
        msg_storage[i].clear();
        msg_storage_taken[i] = false;
    }
    boards_initialised = false;
}

// A count of 0 means not laid out yet, so this can be called before init_boards.
int board_count() {
    if (!boards_in_use) lay_out_boards();
    return boards_in_use;
}

// Enough for every board in use to be full, with five slots to spare.
int text_slots() {
    return board_count() * MAX_BOARD_MESSAGES + 5;
}

// All slots are freed before the first board loads, because loading takes slots from the same
// store. Clearing them later would wipe boards already read.
void init_boards() {
    lay_out_boards();
    for (int i = 0; i < text_slots(); ++i) {
        msg_storage[i].clear();
        msg_storage_taken[i] = false;
    }
    std::string missing;
    for (int b = 0; b < board_count(); ++b) {
        board_info[b].rnum = real_object(board_info[b].vnum);
        // A missing board object disables that board alone; the game goes on.
        if (board_info[b].rnum < 0) missing += sformat(" %d", board_info[b].vnum);
        for (int i = 0; i < MAX_BOARD_MESSAGES; ++i)
            clear_entry(msg_index[b][i]);
        num_of_msgs[b] = 0;
        // A disabled board is not loaded, so its file stays untouched.
        if (board_info[b].rnum >= 0) Board_load_board(b);
    }
    if (!missing.empty()) log("Boards without their object, disabled:" + missing);
    boards_initialised = true;
}

// The first object on the floor that matches a board wins. A disabled board has a negative rnum
// and never matches.
int find_board(char_data *ch) {
    if (ch->in_room < 0 || ch->in_room >= int(world.size())) return -1;
    for (obj_data *obj = world[ch->in_room].contents; obj; obj = obj->next_content) {
        if (obj->extracted || obj->item_number < 0) continue;
        for (int b = 0; b < board_count(); ++b)
            if (board_info[b].rnum >= 0 && board_info[b].rnum == obj->item_number) return b;
    }
    return -1;
}

int gen_board(char_data *ch, int cmd, const char *argument) {
    // A character without a connection cannot use a board, so mobiles normally pass through.
    if (!ch->desc) return 0;
    if (cmd != CMD_LOOK && cmd != CMD_READ && cmd != CMD_REMOVE && cmd != CMD_WRITE) return 0;
    if (!boards_initialised) init_boards();
    const int board_type = find_board(ch);
    if (board_type < 0) {
        if (rules().degenerate_board_log) log("SYSERR:  degenerate board!  (what the hell..)");
        return 0;
    }
    switch (cmd) {
    case CMD_WRITE:
        Board_write_message(board_type, ch, argument);
        return 1;
    // Looking saves first, whatever the look is aimed at. The result of the show is passed on, so
    // a look at something else stays unclaimed.
    case CMD_LOOK:
        Board_save_board(board_type);
        return Board_show_board(board_type, ch, argument);
    case CMD_READ:
        return Board_display_msg(board_type, ch, argument);
    default:
        return Board_remove_msg(board_type, ch, argument);
    }
}

void Board_write_message(int board_type, char_data *ch, const char *arg) {
    const board_info_type &bi = board_info[board_type];
    // A forced or triggered write in the middle of another text would orphan that one.
    if (ch->desc->str) {
        send_to_char("You are already writing something.\n\r", ch);
        return;
    }
    if (GET_LEVEL(ch) < bi.write_lvl) {
        send_to_char("You are not holy enough to write on this board.\n\r", ch);
        return;
    }
    // Checked before a slot is taken; it also guarantees that the new entry's place lies inside
    // the row.
    if (num_of_msgs[board_type] >= MAX_BOARD_MESSAGES) {
        send_to_char("The board is full.\n\r", ch);
        return;
    }
    const int slot = find_slot();
    if (slot < 0) {
        send_to_char("The board is malfunctioning - sorry.\n\r", ch);
        log("SYSERR: Board: failed to find empty slot on write.");
        return;
    }
    const char *headline = skip_spaces(arg ? arg : "");
    if (!*headline) {
        send_to_char("We must have a headline!\n\r", ch);
        // The slot was already claimed above and would stay taken for good if it were not given
        // back here.
        msg_storage_taken[slot] = false;
        return;
    }
    const time_t now = time(nullptr);
    char when[32] = {};
    // ctime gives weekday, month, day, time and a newline. The heading below keeps the first ten
    // characters, such as "Tue Mar 14", which cuts off the time and the newline.
    std::snprintf(when, sizeof when, "%s", ctime(&now));
    // The parentheses matter: Board_remove_msg looks for this same form to recognise the author.
    const std::string author = sformat("(%s)", GET_NAME(ch));
    board_msginfo &m = msg_index[board_type][num_of_msgs[board_type]];
    clear_entry(m);
    m.slot_num = slot;
    m.heading = sformat("%6.10s %-12s :: %s", when, author.c_str(), headline);
    m.level = GET_LEVEL(ch);
    msg_storage[slot].clear();

    send_to_char("Write your message.  Terminate with a @.\n\r\n\r", ch);
    act("$n starts to write a message.", TRUE, ch, nullptr, nullptr, TO_ROOM);
    if (!IS_NPC(ch)) SET_BIT(ch->specials2.act, PLR_WRITING);
    // The editor writes straight into the slot, so no copy is needed when it ends. From here until
    // then in_edit keeps the message out of the file.
    ch->desc->str = &msg_storage[slot];
    ch->desc->max_str = MAX_MESSAGE_LENGTH;
    ch->desc->str_one_line = false;
    // The message counts at once, so it shows in the list while its text is still being written.
    ++num_of_msgs[board_type];
}

// Returns 0 when the argument does not name the board, which leaves the look to others. Once it
// does, each way out returns 1, refusals included.
int Board_show_board(int board_type, char_data *ch, const char *arg) {
    std::string word;
    one_argument(arg ? arg : "", word);
    if (word.empty() || !isname(word.c_str(), "board bulletin")) return 0;
    if (GET_LEVEL(ch) < board_info[board_type].read_lvl) {
        send_to_char("You try but fail to understand the holy words.\n\r", ch);
        return 1;
    }
    act("$n studies the board.", TRUE, ch, nullptr, nullptr, TO_ROOM);
    std::string text =
        "This is a bulletin board.  Usage: READ/REMOVE <messg #>, WRITE <header>.\n\r"
        "You will need to look at the board to save your message.\n\r";
    const int n = num_of_msgs[board_type];
    if (!n) {
        text += "The board is empty.\n\r";
    } else {
        text += sformat("There are %d messages on the board.\n\r", n);
        for (int i = 0; i < n; ++i) {
            const board_msginfo &m = msg_index[board_type][i];
            // One entry without a heading stops the whole list, and the player gets the apology
            // instead of a part of it.
            if (m.heading.empty()) {
                log("SYSERR: The board is fubar'd.");
                send_to_char("Sorry, the board isn't working.\n\r", ch);
                return 1;
            }
            text += sformat("%-2d : %s\n\r", i + 1, m.heading.c_str());
        }
    }
    page_string(ch->desc, text, 1);
    return 1;
}

// Without a message number it returns 0, so reading something else is not claimed. Players count
// from 1 and the index from 0, so message 1 is entry 0.
int Board_display_msg(int board_type, char_data *ch, const char *arg) {
    const int msg = message_number(arg);
    if (!msg) return 0;
    if (GET_LEVEL(ch) < board_info[board_type].read_lvl) {
        send_to_char("You try but fail to understand the holy words.\n\r", ch);
        return 1;
    }
    if (!num_of_msgs[board_type]) {
        send_to_char("The board is empty!\n\r", ch);
        return 1;
    }
    if (msg < 1 || msg > num_of_msgs[board_type]) {
        send_to_char("That message exists only in your imagination..\n\r", ch);
        return 1;
    }
    const board_msginfo &m = msg_index[board_type][msg - 1];
    if (!valid_slot(m.slot_num)) {
        send_to_char("Sorry, the board is not working.\n\r", ch);
        log("SYSERR: Board is screwed up.");
        return 1;
    }
    if (m.heading.empty()) {
        send_to_char("That message appears to be screwed up.\n\r", ch);
        return 1;
    }
    // This is also what a reader sees while the author has not yet entered any text.
    if (msg_storage[m.slot_num].empty()) {
        send_to_char("That message seems to be empty.\n\r", ch);
        return 1;
    }
    page_string(ch->desc,
                sformat("Message %d : %s\n\r\n\r%s\n\r", msg, m.heading.c_str(),
                        msg_storage[m.slot_num].c_str()),
                1);
    return 1;
}

// Every refusal comes before the first change, so a refused removal leaves the board as it was.
// After that the message leaves memory, the file is saved, and a failed save puts it back.
int Board_remove_msg(int board_type, char_data *ch, const char *arg) {
    const int msg = message_number(arg);
    if (!msg) return 0;
    const int n = num_of_msgs[board_type];
    if (!n) {
        send_to_char("The board is empty!\n\r", ch);
        return 1;
    }
    if (msg < 1 || msg > n) {
        send_to_char("That message exists only in your imagination..\n\r", ch);
        return 1;
    }
    board_msginfo &m = msg_index[board_type][msg - 1];
    if (m.heading.empty()) {
        send_to_char("That message appears to be screwed up.\n\r", ch);
        return 1;
    }
    // The author's right rests on the name in parentheses anywhere in the heading.
    const std::string author = sformat("(%s)", GET_NAME(ch));
    if (GET_LEVEL(ch) < board_info[board_type].remove_lvl &&
        m.heading.find(author) == std::string::npos) {
        send_to_char("You are not holy enough to remove other people's messages.\n\r", ch);
        return 1;
    }
    // A level of 0 turns the exception off. If it were 34, a character of level 34 could remove a
    // message written at level 36; otherwise the writer's level is the limit.
    const int holier = rules().remove_holier_level;
    if (GET_LEVEL(ch) < m.level && !(holier && GET_LEVEL(ch) >= holier)) {
        send_to_char("You can't remove a message holier than yourself.\n\r", ch);
        return 1;
    }
    if (!valid_slot(m.slot_num)) {
        log("SYSERR: The board is seriously screwed up.");
        send_to_char("That message is majorly screwed up.\n\r", ch);
        return 1;
    }
    // Dropping the message would clear the text under an editor still writing to it.
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->connected == CON_PLAYING && d->str == &msg_storage[m.slot_num]) {
            send_to_char("At least wait until the author is finished before removing it!\n\r", ch);
            return 1;
        }
    // The file must lose the message too, or it comes back at the next boot.
    const board_msginfo kept = m;
    // Text and entry are copied beforehand, because drop_message clears the slot and m then refers
    // to whatever moved into its place.
    const std::string text = msg_storage[m.slot_num];
    drop_message(board_type, msg - 1);
    if (!Board_save_board(board_type)) {
        restore_message(board_type, msg - 1, kept, text);
        send_to_char("The board is malfunctioning - sorry.\n\r", ch);
        return 1;
    }
    send_to_char("Message removed.\n\r", ch);
    act(sformat("$n just removed message %d.", msg).c_str(), FALSE, ch, nullptr, nullptr, TO_ROOM);
    return 1;
}

// An empty result means the board should have no file. Messages still being written are left out
// of both the count and the records.
std::string board_file_bytes(int board_type) {
    BinWriter fl;
    int n = 0;
    // The count stands ahead of the records, so it is worked out first. Its test must stay the
    // exact opposite of the skip in the second loop, or the file would announce a wrong number.
    for (int i = 0; i < num_of_msgs[board_type]; ++i)
        if (!valid_slot(msg_index[board_type][i].slot_num) ||
            !in_edit(msg_index[board_type][i].slot_num))
            ++n;
    if (!n) return "";
    fl.put_i32(n);
    for (int i = 0; i < num_of_msgs[board_type]; ++i) {
        board_msginfo &m = msg_index[board_type][i];
        // Its headline reaches the file with its text, when the author's editor ends.
        if (valid_slot(m.slot_num) && in_edit(m.slot_num)) continue;
        // Lengths include the closing NUL, and 0 means there is nothing to write. A heading of 20
        // characters and a text of 100 take 20 bytes of numbers, then 21 and 101, or 142 in all.
        m.heading_len = m.heading.empty() ? 0 : int(m.heading.size()) + 1;
        const bool has_text = valid_slot(m.slot_num) && !msg_storage[m.slot_num].empty();
        m.message_len = has_text ? int(msg_storage[m.slot_num].size()) + 1 : 0;
        // The slot and the heading reference mean nothing on disk.
        fl.put_i32(0);
        fl.put_i32(0);
        fl.put_i32(m.level);
        fl.put_i32(m.heading_len);
        fl.put_i32(m.message_len);
        if (m.heading_len) fl.put_bytes(m.heading.c_str(), size_t(m.heading_len));
        if (m.message_len) fl.put_bytes(msg_storage[m.slot_num].c_str(), size_t(m.message_len));
    }
    return fl.data();
}

// Returns true when the file holds the board as it now stands, leaving out messages still being
// edited. No bytes means the file is removed rather than written empty.
bool Board_save_board(int board_type) {
    const char *path = board_info[board_type].filename;
    const std::string bytes = board_file_bytes(board_type);
    if (on_disk_known[board_type] && on_disk[board_type] == bytes) return true;
    // Lowered before the disk is touched, so after a failure the next save tries again instead of
    // relying on the old bytes.
    on_disk_known[board_type] = false;
    if (bytes.empty() ? !remove_save_file(path) : !write_file_atomic(path, bytes)) {
        perror("Error writing board");
        return false;
    }
    on_disk[board_type] = bytes;
    on_disk_known[board_type] = true;
    return true;
}

// False means the text belongs to no board. The editor must have let go of the slot before this
// call, or the save would still leave the message out. A failed save also returns true, because
// the text was a board's and has been dealt with.
bool board_note_finished(const std::string *text, char_data *writer) {
    int board_type, msg;
    if (!message_of(text, board_type, msg)) return false;
    if (Board_save_board(board_type)) return true;
    // The file still has the board without it: the note goes, as the writer is told.
    drop_message(board_type, msg);
    if (writer) send_to_char("The board is malfunctioning - sorry.\n\r", writer);
    return true;
}

// Nothing is saved here: a message being written for the first time never reached the file.
bool board_note_abandoned(const std::string *text) {
    int board_type, msg;
    if (!message_of(text, board_type, msg)) return false;
    drop_message(board_type, msg);
    return true;
}

// Takes a board whole or not at all: one bad record empties it again, including the messages
// already read.
bool board_read_bytes(int board_type, const std::string &bytes) {
    empty_board(board_type);
    BinReader fl(bytes);
    int32_t count = 0;
    // A count of 0 is refused too, since a board without messages is stored as no file.
    if (!fl.get_i32(count) || count < 1 || count > MAX_BOARD_MESSAGES) {
        log("SYSERR: Board file corrupt.  Resetting.");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int32_t slot_ref, heading_ref, level, hlen, tlen;
        // The first two numbers are read only to step over them. A heading needs at least one
        // byte, while a text may be missing.
        if (!fl.get_i32(slot_ref) || !fl.get_i32(heading_ref) || !fl.get_i32(level) ||
            !fl.get_i32(hlen) || !fl.get_i32(tlen) || hlen <= 0 || hlen > MAX_STORED_HEADING ||
            tlen < 0 || tlen > MAX_STORED_TEXT) {
            log("SYSERR: Board file corrupt!  Resetting.");
            empty_board(board_type);
            return false;
        }
        std::string heading(size_t(hlen), '\0');
        if (!fl.get_bytes(heading.data(), size_t(hlen))) {
            log("SYSERR: Board file corrupt!  Resetting.");
            empty_board(board_type);
            return false;
        }
        // Cuts the string at its first NUL. That drops the stored closing NUL, and a heading saved
        // without one is still read correctly.
        heading.resize(std::strlen(heading.c_str()));
        if (heading.empty()) { // a heading of NULs alone is no heading
            log("SYSERR: Board file corrupt!  Resetting.");
            empty_board(board_type);
            return false;
        }
        const int slot = find_slot();
        if (slot < 0) {
            log("SYSERR: Out of slots booting board!  Resetting..");
            empty_board(board_type);
            return false;
        }
        board_msginfo &m = msg_index[board_type][i];
        // The slot goes into the entry before anything else can fail, so that empty_board finds it
        // and gives it back.
        m.slot_num = slot;
        m.heading = heading;
        m.level = level;
        m.heading_len = hlen;
        m.message_len = tlen;
        num_of_msgs[board_type] = i + 1;
        if (tlen) {
            std::string text(size_t(tlen), '\0');
            if (!fl.get_bytes(text.data(), size_t(tlen))) {
                log("SYSERR: Board file corrupt!  Resetting.");
                empty_board(board_type);
                return false;
            }
            text.resize(std::strlen(text.c_str()));
            msg_storage[slot] = text;
        }
    }
    return true;
}

// A file that cannot be read leaves the board as it is and is not set aside; only one that was
// read and then refused goes to Board_reset_board.
void Board_load_board(int board_type) {
    std::string bytes;
    on_disk_known[board_type] = false;
    if (!read_whole_file(board_info[board_type].filename, bytes)) {
        perror("Error reading board");
        return;
    }
    if (!board_read_bytes(board_type, bytes)) {
        Board_reset_board(board_type);
        return;
    }
    // The bytes just read are remembered, so the first look after loading does not write the same
    // file again.
    on_disk[board_type] = bytes;
    on_disk_known[board_type] = true;
}

// Memory is emptied and the refused file is moved out of the way, so a later save cannot overwrite
// it.
void Board_reset_board(int board_type) {
    empty_board(board_type);
    keep_aside(board_info[board_type].filename);
}

// Message boards: the board objects of the world, their message index, the
// shared pool of message texts and the board files.
#pragma once

#include <string>

#include "world/filefmt.h"
#include "world/structs.h"

// The tables are sized for the main build, the largest; a build uses the first
// board_count() rows and text_slots() slots of them.
constexpr int NUM_OF_BOARDS = 26;
constexpr int MAX_BOARD_MESSAGES = 80;
constexpr int INDEX_SIZE = 2085; // text slots shared by every board
constexpr int MAX_BOARD_TEXT = 4096;

struct board_info_type {
    int vnum;
    int read_lvl;
    int write_lvl;
    int remove_lvl;
    char filename[50];
    int rnum; // -1 while unresolved or when the object is missing
};

struct board_msginfo {
    int slot_num = -1;
    std::string heading; // empty: no heading
    int level = 0;
    int heading_len = 0;
    int message_len = 0;
};

extern board_info_type board_info[NUM_OF_BOARDS];
extern board_msginfo msg_index[NUM_OF_BOARDS][MAX_BOARD_MESSAGES];
extern int num_of_msgs[NUM_OF_BOARDS];
// The editor writes a message's text straight into its slot.
extern std::string msg_storage[INDEX_SIZE];
extern bool msg_storage_taken[INDEX_SIZE];

int board_count();
int text_slots(); // board_count() x 80 + 5
int gen_board(char_data *ch, int cmd, const char *argument);
int find_board(char_data *ch);
int find_slot();
void init_boards();
bool boards_ready();
// Forgets every board and slot, so the next use loads them again (tests, reboots).
void forget_boards();

int Board_show_board(int board_type, char_data *ch, const char *arg);
int Board_display_msg(int board_type, char_data *ch, const char *arg);
int Board_remove_msg(int board_type, char_data *ch, const char *arg);
void Board_write_message(int board_type, char_data *ch, const char *arg);
// False when the file could not be written (or removed); the board in memory is as it was.
bool Board_save_board(int board_type);
void Board_load_board(int board_type);
void Board_reset_board(int board_type);

// A message's text is written by its author's editor: the note reaches the file when the
// editor ends, and one abandoned meanwhile (the connection closed) leaves no headline.
// Both take the editor's target; a target outside the text pool is not a note and is
// left alone (false).
bool board_note_finished(const std::string *text, char_data *writer);
bool board_note_abandoned(const std::string *text);

// The file bytes of a board as saving writes them (a note still being written is left out), and the
// reader of such bytes into the board (false when they are corrupt; the board is left empty then).
std::string board_file_bytes(int board_type);
bool board_read_bytes(int board_type, const std::string &bytes);

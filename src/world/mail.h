// Mail: one file of letters per recipient beside its player file, and the post
// office procedure that starts, checks and hands over letters.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "world/structs.h"

struct mail_struct {
    int32_t textlength = 0;
    std::string from; // each name line keeps its newline
    std::string to;
    std::string text;
    int32_t date = 0;
};

// The clock of sending times; tests replace it.
extern time_t (*mail_clock)();
// The most letters a mailbox holds; mail to a full one is refused.
extern int max_mailbox_letters;
constexpr int MAIL_FULL = -1; // mail_write's answer for a full mailbox

// The recipient's mail file ("" when the name cannot name a file).
std::string mail_file_name(const char *name);
int mail_write(const char *from, const char *to, const char *text);
int mail_check(const char *name);
std::unique_ptr<mail_struct> mail_read(const char *name);
// Every letter, taken out of the mailbox with one rewrite; empty when there is none.
std::vector<mail_struct> mail_read_all(const char *name);
obj_data *mail_to_object(const mail_struct &letter);
// nullptr when letter is nullptr (logged).
std::unique_ptr<std::string> mail_read_to_string(const mail_struct *letter);
obj_data *mail_make_mail(const char *name);
void mailman_send_mail(char_data *mailman, char_data *ch, const char *arg);
int postmaster(char_data *ch, int cmd, const char *argument);
// A character that is deleted takes its letters with it.
void delete_mail_file(const char *name);

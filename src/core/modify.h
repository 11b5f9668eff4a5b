// The line editor, the pager, and the immortal commands string and skillset.
#pragma once

#include <string>

#include "world/structs.h"

// Editor limits the callers use.
constexpr int MAX_NOTE_LENGTH = 1000;
constexpr int MAX_DESC_LENGTH = 240;
constexpr int MAX_MAIL_LENGTH = 2048;
constexpr int MAX_MESSAGE_LENGTH = 4096;
constexpr int MAX_EXDESC_LENGTH = 8192;

// Page size of the pager, in counted lines, and its longest page.
constexpr int PAGE_LENGTH = 22;
constexpr size_t PAGE_MAX_CHARS = 8191;

// One typed line for the editor of d. A letter (MAILING set) owns its text: the
// caller allocates *d->str with new and the editor deletes it when the letter ends.
void string_add(descriptor_data *d, const char *str);
// Starts paging str on d. The pager always keeps its own copy, so a text that
// can be reloaded meanwhile (news, help) stays intact; keep_internal is kept
// for the callers' sake.
void page_string(descriptor_data *d, const std::string &str, int keep_internal);
// One typed line for the pager (an empty line shows the next page).
void show_string(descriptor_data *d, const char *input);

extern const char *const string_fields[];
extern const int string_length[];
extern const char *const skillset_spheres[];

void do_string(char_data *ch, const char *argument, int cmd, int subcmd);
void do_skillset(char_data *ch, const char *argument, int cmd, int subcmd);

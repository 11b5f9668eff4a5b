// Searching the server's log files from inside the game: the log viewer, which
// reads a few lines per pass, and qlog, which writes its matches to a file.
#pragma once

#include <cstdio>
#include <string>

#include "world/structs.h"

constexpr int VIEWLOG_SEARCH_FIELD = 80; // searchstr holds 79 characters
constexpr int VIEWLOG_LINE = 119;        // one read takes at most this much of a line
constexpr int VIEWLOG_READS = 30;        // reads per step

// The search of one connection, owned by it (descriptor_data::pviewlog).
struct viewlog_data {
    char searchstr[VIEWLOG_SEARCH_FIELD] = {};
    FILE *fp = nullptr;
    sh_int mode = 0;   // 1 one file; 6 the two system logs; 7 every file
    sh_int fileon = 0; // index into logfiles
    // The end of an unfinished line, so that a match split between two reads is found.
    std::string carry;
    bool carry_shown = false; // the read that carry came from was a match
};

extern const char *const logs[];
extern const char *const logfiles[];

void do_newviewlog(char_data *ch, const char *argument, int cmd, int subcmd);
// One step of the search of d; a connection without a character is left alone.
void viewlog_progress(descriptor_data *d);
// Closes the search's file and frees d's search record.
void viewlog_close(descriptor_data *d);

// qlog reads at most this much of the logs per call.
constexpr long QLOG_BUDGET = 4L * 1024 * 1024;
// A line longer than this is matched over its first part only.
constexpr size_t QLOG_LINE = 8192;
void do_qlog(char_data *ch, const char *argument, int cmd, int subcmd);

// The help index: a sorted keyword table with file offsets, and the help command.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world/structs.h"

struct help_index_element {
    std::string keyword; // lower case
    long pos = 0;        // offset of the entry's keyword line
};

// Reads fl from its current position; num is the index of the last element (-1: none).
std::vector<help_index_element> build_help_index(FILE *fl, int &num);
extern std::vector<help_index_element> help_index, wizhelp_index;
extern int top_of_helpt, top_of_wizhelpt;

// Index of the entry for arg: an exact keyword first (case ignored), else one that
// arg abbreviates (the bisection's first hit); -1 when none.
int help_search(const std::vector<help_index_element> &index, int top, const char *arg);
// The entry at pos up to its "#" line, each piece of at most 79 characters followed by "\r".
std::string help_read_entry(FILE *fl, long pos);

void do_help(char_data *ch, const char *argument, int cmd, int subcmd);

// Votes: one poll at a time, the booth procedure, the administration command
// olv and the tally, kept across reboots in the vote files.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

struct vote_dat {
    std::string descript; // the issue text; empty when there is none
    sh_int max_choice = 0;
    sh_int min_level = 0;
};

struct vote_res {
    sh_int idnum = 0;
    sh_int vote = 0;
};

extern vote_dat vote_data;
extern std::vector<vote_res> vote_results; // newest first
extern int voting_toggle;

constexpr const char *VOTE_RESULTS_FILE = "misc/vote_results";
constexpr const char *VOTE_ISSUE_FILE = "misc/vote_issue";
constexpr const char *NOVOTE_FILE = "./.NOVOTE";
constexpr const char *VOTE_FINAL_FILE = "text/vote-final";

void init_vote();
int votebooth(char_data *ch, int cmd, const char *argument);
void save_vote(const vote_res &vote);
std::string tally_info();
// False when the tally could not be appended (voting is then left as it was).
bool tally_to_file(char_data *ch);
void enable_vote();
void disable_vote();
void clear_votes();
void clear_vote_data();
// The bytes of the issue file for the vote data, and the reader of such bytes.
std::string vote_issue_bytes(const vote_dat &v);
bool vote_issue_read(const std::string &bytes, vote_dat &v);

void do_tally(char_data *ch, const char *argument, int cmd, int subcmd);
void olv(char_data *ch, const char *argument, int cmd, int subcmd);

// Aliases (saved with the player) and action triggers (memory only).
#pragma once

#include <string>
#include <vector>

#include "world/filefmt.h"
#include "world/structs.h"

enum {
    F_ALIAS_START = 5000,
    F_ALIAS_NUM,
    F_ALIAS,
    F_ALI_NAME,
    F_ALI_COMM,
    F_ALI_ARGS,
    F_ALI_COMS,
    F_ALI_MARK
};

constexpr int MAX_ALIAS_NAME = 10;
constexpr int MAX_ALIAS_COMM = 80;
constexpr int MAX_ALIAS_EXPANSION = 120; // one expanded command must stay below this

void do_alias(char_data *ch, const char *argument, int cmd, int subcmd);
void Add_Alias(char_data *ch, const char *alias_name, const char *alias_comm, int loading);
void Delete_Alias(char_data *ch, const char *alias_name, int message);
void Parse_Alias(char_data *ch, const char *comm, txt_q &queue);
// The commands an alias line of ch expands to (alias set when the line names one), nothing run.
std::vector<std::string> alias_commands(char_data *ch, const char *comm, bool &alias);
// The commands of the alias a line of ch names, as the alias is written (arguments not
// filled in); none when the line names no alias.
std::vector<std::string> alias_parts(char_data *ch, const char *comm);
void half_star_chop(const char *string, std::string &arg1, std::string &arg2);
void Save_AliasesV4(char_data *ch, BinWriter &bfp);
void Load_AliasesV4(char_data *ch, BinReader &bfp);
void Free_Aliases(char_data *ch);

void do_trigger(char_data *ch, const char *argument, int cmd, int subcmd);
void Add_Action(char_data *ch, const char *trigger, const char *action, int loading);
void Delete_Action(char_data *ch, const char *action_trigger, int message);
void Ax_Action(char_data *ch, action_str *paction);
void Check_Actions(char_data *ch, const char *comm, txt_q &queue);
void half_chop_bracket(const char *string, std::string &arg1, std::string &arg2);
void Free_Actions(char_data *ch);

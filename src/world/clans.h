// Clans: the clan list and clan.dat, membership commands, and the clan lockers
// with their files and the locker procedure.
#pragma once

#include <string>
#include <vector>

#include "world/structs.h"

constexpr int MAX_CLAN_MEMBERS = 40; // beyond the leader
constexpr int MAX_LOCKER_ITEMS = 40;
constexpr int MAX_CLAN_NAME = 19; // characters of a clan, leader or member name
constexpr int32_t CLAN_FOUND_COST = 25000000;
constexpr int32_t CLAN_JOIN_COST = 10000000;
constexpr int CLAN_FOUND_LEVEL = 30;

struct clan {
    std::string name;
    int id = 0;
    std::string leader;
    int num_members = 0;
    std::vector<std::string> members;
    clan *pnext = nullptr;
    int32_t numitems = 0;
    obj_data *plocker = nullptr;
};

extern clan *pclan_list;

void LoadClans();
// False (logged, the list in memory as it was) when clan.dat cannot be written.
bool SaveClans();
void clear_clans();
clan *FindClan(int id);
clan *FindClanByName(const char *name);
// False, with the clan and its members as they were, when the change cannot be written.
bool ResetClan(clan *pclan);
// A player about to be deleted leaves its clan; a leader's clan is disbanded. False
// (the player told, clan and files as they were) when the change cannot be written: the
// deletion must then be refused.
bool leave_clan_for_deletion(char_data *ch);
void ChangeClanMemberName(char_data *ch, const char *oldname, const char *newname);
void LoadClanLocker(clan *pclan);
void SaveClanLocker(clan *pclan);
void obj_to_locker(obj_data *obj, clan *pclan);
obj_data *obj_from_locker(clan *pclan, const char *name, char_data *ch);
// True when obj lies in a clan locker (such objects never fade).
bool in_clan_locker(const obj_data *obj);
std::string clan_locker_path(int id);
int locker(char_data *ch, int cmd, const char *argument);

// As the who list reads them: nullptr / false when there is no such clan.
const char *clan_name_by_id(int id);
bool clan_id_by_name(const char *name, int &id);

void do_addclan(char_data *ch, const char *argument, int cmd, int subcmd);
void do_accept(char_data *ch, const char *argument, int cmd, int subcmd);
void do_relinquish(char_data *ch, const char *argument, int cmd, int subcmd);
void do_separate(char_data *ch, const char *argument, int cmd, int subcmd);
void do_roster(char_data *ch, const char *argument, int cmd, int subcmd);
void do_disband(char_data *ch, const char *argument, int cmd, int subcmd);
void do_clanname(char_data *ch, const char *argument, int cmd, int subcmd);
void do_clanlist(char_data *ch, const char *argument, int cmd, int subcmd);
void do_changeleader(char_data *ch, const char *argument, int cmd, int subcmd);

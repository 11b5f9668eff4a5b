// The player save file: a container of three sections (aliases, objects, the
// player section), the file naming, the two save modes and the section reader.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "world/filefmt.h"
#include "world/structs.h"

// Tags of the player section.
enum {
    F_PLR_START = 1000,
    F_PLR_NAME,
    F_PLR_LOADROOM,
    F_PLR_DESC,
    F_PLR_TITLE,
    F_PLR_SEX,
    F_PLR_RACE,
    F_PLR_LEVEL,
    F_PLR_HOST,
    F_PLR_BIRTH,
    F_PLR_STR,
    F_PLR_STRADD,
    F_PLR_INT,
    F_PLR_WIS,
    F_PLR_DEX,
    F_PLR_CON,
    F_PLR_MANA,
    F_PLR_MAXMANA,
    F_PLR_HIT,
    F_PLR_MAXHIT,
    F_PLR_MOVE,
    F_PLR_MAXMOVE,
    F_PLR_AC_BODY,
    F_PLR_AC_HEAD,
    F_PLR_AC_ARMS,
    F_PLR_AC_LEGS,
    F_PLR_EXP,
    F_PLR_HITROLL,
    F_PLR_DAMROLL,
    F_PLR_SKILLS,
    F_PLR_AFFECTED,
    F_PLR_IDNUM,
    F_PLR_LOADROOM2,
    F_PLR_ALIGN,
    F_PLR_ACT,
    F_PLR_PREF1,
    F_PLR_PREF2,
    F_PLR_WIMPLEV,
    F_PLR_FREEZELEV,
    F_PLR_BADPW,
    F_PLR_AP_SAVE,
    F_PLR_POOFIN,
    F_PLR_POOFOUT,
    F_PLR_CLANNUM,
    F_PLR_REMORTNUM,
    F_PLR_QUESTPTS,
    F_PLR_LOGON_TM,
    F_PLR_PLAY_TM,
    F_PLR_PASSWD,
    F_PLR_REG_STS,
    F_PLR_REG_KEY,
    F_PLR_MOBKL_STS,
    F_PLR_MOBKL_NUM,
    F_PLR_RATING,
    F_PLR_DTS,
    F_PLR_DEATHS,
    F_PLR_ASS_KLS,
    F_PLR_ASS_DTHS,
    F_PLR_MARK,
    F_PLR_IMMUNE
};
static_assert(F_PLR_MARK == 1058 && F_PLR_IMMUNE == 1059);

constexpr int PLRFILE_MAGIC = 1;
constexpr int PLRFILE_VERSION = 4;
constexpr int MAX_SAVED_AFFECTS = 32;
constexpr int SAVED_AFFECT_SIZE = 24;

// Load masks.
constexpr int LOAD_PLAYER = 1, LOAD_OBJECTS = 2, LOAD_ALIASES = 4;

// Periodic save settings.
extern int auto_save;

// Host and previous save time of the last player section read.
extern char host_name[30];
extern time_t last_plr_logon;
// The clock of save and load times; tests replace it.
extern time_t (*save_clock)();

int GetFilename(const char *orig_name, std::string &filename);
int SaveCharV4(char_data *ch, int savemode, int objmode, int location);
// damaged, when given, receives the mask bits of the requested sections that could
// not be read whole (cut short, unknown tag, offset out of the file).
int LoadCharV4(const char *name, char_data *ch, int mask, int *damaged = nullptr);
void SavePlayerV4(BinWriter &fl, char_data *ch, int location);
// True when the section was read up to its end tag.
bool LoadPlayerV4(char_data *ch, BinReader &fl);
// The automatic save: a round starts with the players flagged now; each step
// saves at most `max_files` of them and tells whether any are left. AutoSave
// runs a whole round at once.
constexpr int AUTOSAVE_SLICE = 64; // players saved per pass
void AutoSaveStart();
bool AutoSaveStep(int max_files);
void AutoSave();
// A full save of a character without a connection: the hash and host kept at link
// loss stand in for the connection's. Other modes and connected characters go to
// SaveCharV4 as they are.
int SaveCharLinkless(char_data *ch, int savemode, int objmode, int location);
// The path and bytes of a full save of ch (as SaveCharV4 or SaveCharLinkless would write
// them), for a caller that writes them together with other files. False for a mobile or a
// player that cannot be saved (no connection and no kept hash).
bool player_save_image(char_data *ch, std::string &path, std::string &data);
// Objects that passed between players: a player's full file may hold objects whose
// giver's file still lists them. Whoever writes full files of the players in `written`
// calls add_giver_files to put the givers' files (and theirs in turn) into the same
// write_files_together step, and objects_on_file for everyone in `written` once the step
// is made, so no stop leaves an object in two files. A giver whose file cannot be built is
// logged and left out.
void add_giver_files(std::vector<char_data *> &written, std::vector<file_change> &changes);
void objects_on_file(char_data *ch);
// The login's save at the password prompt: re-reads the current file and changes in
// it only the failed-login counter (one more, or 0 after the right password) and the
// host. before receives the counter as the file held it. 1 when written, else 0 (the
// file is left as it is).
int SaveLoginRecord(const char *name, bool failed, const char *host, int *before = nullptr);
// Removes the temporaries a crash left between the write and the rename of a save (player
// directories, lockers, boards, clan.dat, the vote and id files); run at boot. Returns how many were removed (and logs it).
int remove_stale_player_temporaries();

// Saved objects: the object section of the player file (also the clan locker
// records), the rent rules, and the routines that move or destroy object trees.
#pragma once

#include "world/filefmt.h"
#include "world/structs.h"

enum {
    F_OBJ_START = 9000,
    F_OBJ_ITEM_NUM,
    F_OBJ_FLG_VAL,
    F_OBJ_FLG_EX,
    F_OBJ_FLG_INITWT,
    F_OBJ_FLG_TIMER,
    F_OBJ_FLG_BITVEC,
    F_OBJ_AFFECTED,
    F_OBJ_OWNED,
    F_OBJ_DAMAGE,
    F_OBJ_RATING,
    F_OBJ_WORN_LOC,
    F_OBJ_NUMOBJS,
    F_OBJ_MARK,
    F_OBJ_SHORT
};

// The longest own short description a record holds: the longest text rename gives. Every
// program reads and writes it whole, so a file carried between them loses nothing.
constexpr size_t OWN_SHORT_LIMIT = 254;
extern int max_obj_save; // the rent limit
extern int num_objs;     // records of the section being written, plus one

// Where Load_ObjsV4 puts objects when the target is not a character (a clan locker).
struct locker_target {
    obj_data **list = nullptr;
    int32_t *count = nullptr;
};
constexpr int LOAD_TO_CHAR = 1;

// Mode 1 (forced rent) flattens the tree and writes what stays, but only chooses what
// is destroyed: ForceRentCommit destroys it once the file is written, ForceRentCancel
// forgets the choice after a failed write (the objects stay with the player).
void SaveObjsV4(BinWriter &fl, char_data *ch, int mode);
void ForceRentCommit(char_data *ch);
void ForceRentCancel();
void SaveObjectV4(obj_data *obj, BinWriter &fl, int location);
void SaveContainObjsV4(obj_data *list, BinWriter &fl, int location);
// target is a char_data for kind 1, else a locker_target.
int Load_ObjsV4(void *target, int kind, BinReader &fl);
bool IsRentable(const obj_data *obj);
int CountObjs(char_data *ch);
int CountInventory(obj_data *list);
void ExtractOverLimit(char_data *ch, obj_data *list);
void ListRent(char_data *viewer, const char *name);
void do_rent(char_data *ch, const char *argument, int cmd, int subcmd);

void all_to_inventory(char_data *ch);
void all_to_inv(char_data *ch, obj_data *list);
void ExtractUnrentables(obj_data *list);
void ExtractObjs(obj_data *obj);
void ExtractObject(obj_data *obj);
void ExtractObjects(char_data *ch);

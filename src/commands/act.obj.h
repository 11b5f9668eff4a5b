// Handling objects: taking and putting, wearing and removing, drinking, eating
// and pouring, dropping, junking, donating, giving and assembling.
#pragma once

#include <string>

#include "world/structs.h"

// Donation rooms by virtual number; donating picks the first or the second.
extern int donation_room_1, donation_room_2, donation_room_3;

// Credits are experience; a total never wraps past its field.
void add_credits(char_data *ch, long amount);

// Taking and putting. Modes of the container's place: SEEK_OBJ_INV 4, SEEK_OBJ_ROOM 8.
int can_take_obj(char_data *ch, obj_data *obj);
void get_check_money(char_data *ch, obj_data *obj);
void perform_get_from_container(char_data *ch, obj_data *obj, obj_data *cont, int mode);
void get_from_container(char_data *ch, obj_data *cont, const char *arg, int mode);
int perform_get_from_room(char_data *ch, obj_data *obj);
void get_from_room(char_data *ch, const char *arg);
void perform_put(char_data *ch, obj_data *obj, obj_data *cont);
void do_get(char_data *ch, const char *argument, int cmd, int subcmd);
void do_put(char_data *ch, const char *argument, int cmd, int subcmd);

// Wearing and removing.
int find_eq_pos(char_data *ch, obj_data *obj, const char *arg);
void wear_message(char_data *ch, obj_data *obj, int where);
void perform_wear(char_data *ch, obj_data *obj, int where);
// As perform_wear, but what is worn at the slot comes off first.
void perform_wear2(char_data *ch, obj_data *obj, int where);
void perform_remove(char_data *ch, int pos, int regardless);
void do_wear(char_data *ch, const char *argument, int cmd, int subcmd);
void do_wield(char_data *ch, const char *argument, int cmd, int subcmd);
void do_grab(char_data *ch, const char *argument, int cmd, int subcmd);
void do_remove(char_data *ch, const char *argument, int cmd, int subcmd);

// Drinking, eating and pouring.
void name_from_drinkcon(obj_data *obj);
void name_to_drinkcon(obj_data *obj, int type);
void do_drink(char_data *ch, const char *argument, int cmd, int subcmd);
void do_eat(char_data *ch, const char *argument, int cmd, int subcmd);
void do_pour(char_data *ch, const char *argument, int cmd, int subcmd);

// Dropping, junking, donating, giving and assembling. perform_drop's mode is
// SCMD_DROP, SCMD_JUNK or SCMD_DONATE; RDR is the real donation room.
int perform_drop(char_data *ch, obj_data *obj, int mode, const char *sname, int RDR);
void do_drop(char_data *ch, const char *argument, int cmd, int subcmd);
int FIND_QUEST(const obj_data *obj);
void perform_give(char_data *ch, char_data *vict, obj_data *obj);
// The receiver named by the second word, or nullptr after telling ch why; the
// first word is left in `arg`.
char_data *give_find_vict(char_data *ch, const char *argument, std::string &arg);
void do_give(char_data *ch, const char *argument, int cmd, int subcmd);
void do_assemble(char_data *ch, const char *argument, int cmd, int subcmd);

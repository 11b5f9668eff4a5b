// Fights: the fight list and its round, one attack, damage, death, corpses and
// the experience a kill pays.
#pragma once

#include "world/structs.h"

extern char_data *combat_list;
extern char_data *combat_next_dude;

// Configuration of fights and deaths.
extern int pk_allowed;
extern int max_npc_corpse_time;
extern int max_pc_corpse_time;
extern int LOGBUG; // the immortals' debugging switch (act.wizard2)

struct dex_app_type {
    sh_int reaction;
    sh_int miss_att;
    sh_int defensive;
};
constexpr int THACO_LEVELS = 38; // levels 0-37; the last row holds beyond
extern const int thaco[THACO_LEVELS];
extern const int backstab_mult[THACO_LEVELS];
extern const dex_app_type dex_app[36];
// Level-indexed rows held to the table.
int thaco_of(int level);
int backstab_mult_of(int level);

// The round and one attack.
void perform_violence();
void generic_hit(char_data *ch);
void hit(char_data *ch, char_data *victim, int type);
int parry(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location, int avoided);
int dodge(char_data *ch, char_data *victim, int avoided);
void set_fighting(char_data *ch, char_data *vict);
void stop_fighting(char_data *ch);
void update_pos(char_data *victim);
void appear(char_data *ch);
char_data *FindVictim(char_data *ch);
void DamageEQ(char_data *ch, char_data *victim, int hit_location);
void WeaponSpell(char_data *c, char_data *v, int type);

// Damage.
void damage(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location);

// Death, corpses and experience.
void check_killer(char_data *ch, char_data *vict);
int assasin_kill_check(char_data *ch, char_data *victim);
void group_gain(char_data *ch, char_data *victim);
void change_alignment(char_data *ch, char_data *victim);
void die(char_data *ch);
void die_assasin(char_data *ch);
void raw_kill(char_data *ch);
void death_cry(char_data *ch);
obj_data *make_corpse(char_data *ch);
int hp_crash_check(char_data *ch);

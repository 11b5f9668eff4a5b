// Small shared services: random numbers, bounds, strings, the logs, name tables,
// game time, and the accessors that every module uses on the records.
#pragma once

#include <cstdarg>
#include <string>

#include "world/structs.h"

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Random numbers: one generator for the whole server.
void set_random_seed(unsigned long seed);
int number(int from, int to);
int dice(int number, int size);
inline int MIN(int a, int b) { return a < b ? a : b; }
inline int MAX(int a, int b) { return a > b ? a : b; }
int bit_to_index(int32_t word);

// printf-style formatting into a std::string. Never pass outside text as the format.
std::string sformat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vsformat(const char *fmt, va_list ap);

char *str_dup(const char *source);
int str_cmp(const char *a, const char *b);
int strn_cmp(const char *a, const char *b, int n);

// Logs.
void log(const std::string &str);
void ilog(const std::string &str);
void mudlog(const std::string &str, int type, int level, int file);
void log_death_trap(char_data *ch);
constexpr int BRF = 1, NRM = 2, CMP = 3; // mudlog detail levels

// Name tables are arrays of texts closed by an entry "\n".
// The build's own table in place of a main flag-name table (affected_bits differs).
const char *const *build_flag_names(const char *const names[]);
void sprintbit(long vektor, const char *const names[], std::string &result);
void sprinttype(int type, const char *const names[], std::string &result);

// Game time.
time_info_data real_time_passed(time_t t2, time_t t1);
time_info_data mud_time_passed(time_t t2, time_t t1);
time_info_data age(const char_data *ch);

bool in_group(const char_data *a, const char_data *b);
int silent_crimecheck(char_data *ch, char_data *victim);
int crimecheck(char_data *ch, char_data *victim);
double average_damage_weapon(const obj_data *obj);

// Allocation failure: "malloc failure", a process listing, and an abnormal end.
[[noreturn]] void malloc_failure();

// ---------------------------------------------------------------------------
// Accessors on the records.

inline bool IS_SET(long flag, long bit) { return (flag & bit) != 0; }
#define SET_BIT(var, bit) ((var) |= (bit))
#define REMOVE_BIT(var, bit) ((var) &= ~(bit))
#define TOGGLE_BIT(var, bit) ((var) ^= (bit))
#define BIT(n) (int32_t(uint32_t(1) << (n)))

inline bool IS_NPC(const char_data *ch) { return (ch->specials2.act & BIT(3)) != 0; }
inline int GET_LEVEL(const char_data *ch) { return ch->player.level; }
// Display name: a mobile's short description, a player's name.
inline const char *GET_NAME(const char_data *ch) {
    return IS_NPC(ch) ? ch->player.short_descr.c_str() : ch->player.name.c_str();
}
inline bool PLR_FLAGGED(const char_data *ch, int32_t bit) {
    return !IS_NPC(ch) && (ch->specials2.act & bit);
}
inline bool MOB_FLAGGED(const char_data *ch, int32_t bit) {
    return IS_NPC(ch) && (ch->specials2.act & bit);
}
inline bool PRF_FLAGGED(const char_data *ch, int32_t bit) { return (ch->specials2.pref & bit) != 0; }
inline bool PRF2_FLAGGED(const char_data *ch, int32_t bit) {
    return (ch->specials2.pref2 & bit) != 0;
}
// Affect bit vectors carry the word index in the top six bits and the mask in the low 26.
constexpr int32_t AFF_WORD_SHIFT = 26;
constexpr int32_t AFF_MASK = (1 << 26) - 1;
constexpr int32_t AFFBIT(int word, int bit) { return (word << AFF_WORD_SHIFT) | (1 << bit); }
inline int aff_word(int32_t bv) { return (uint32_t(bv) >> AFF_WORD_SHIFT) & 3; }
inline bool IS_AFFECTED(const char_data *ch, int32_t bv) {
    return (ch->specials.aff_bits[aff_word(bv)] & (bv & AFF_MASK)) != 0;
}
inline void SET_AFFECT(char_data *ch, int32_t bv) {
    ch->specials.aff_bits[aff_word(bv)] |= (bv & AFF_MASK);
}
inline void REMOVE_AFFECT(char_data *ch, int32_t bv) {
    ch->specials.aff_bits[aff_word(bv)] &= ~(bv & AFF_MASK);
}
inline int GET_POS(const char_data *ch) { return ch->specials.position; }
inline bool AWAKE(const char_data *ch) { return ch->specials.position > 4; }

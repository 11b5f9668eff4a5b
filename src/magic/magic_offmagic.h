// The engine of the single-target damage spells and its two helpers, which the
// area and wild spells share.
#pragma once

#include <span>

#include "world/structs.h"

void generic_offensive(int level, char_data *ch, char_data *victim, int type);

// Everything generic_offensive does between the crime check and damage(): the
// roll, shields, immunity, side effects, save, counterspell and enhanced offense.
// `lands` is false when nothing reaches damage() (absorbed, unknown spell).
struct offensive_blow {
    bool lands;
    char_data *victim; // dispel evil and good may turn on the caster
    int dam;
};
offensive_blow offensive_roll(int level, char_data *ch, char_data *victim, int type);
// Tells the victim which of its shields answers the element (42-47); returns dam.
int xshield(char_data *victim, int spell_type, int dam);
// 1 when a counterspell on victim absorbs ch's spell (spending one charge).
int checkcounterspell(char_data *ch, char_data *victim);

// How a damage spell rolls: number(a, b); dice(L x a / b, sides); the magic
// missiles; the dispels' 100 or 10 by alignment and level; or dice(a, sides) + L.
struct damage_roll {
    enum kind_t { RANGE, DICE, MISSILES, ALIGNMENT, DICE_PLUS_LEVEL } kind;
    int a, b, sides;
};
// One damage spell: its roll and the element (an immunity location) it strikes with.
struct offensive_row {
    int spell;
    damage_roll roll;
    int element;
};
// Every damage spell with a fixed roll: those generic_offensive knows, the base rolls of
// the wild bolts, and the area spells' rows (see magic_area.h), which it is never called with.
std::span<const offensive_row> offensive_rows();
const offensive_row *offensive_row_of(int spell);
bool strikes_a_room(int spell);
// The row's roll at casting level L (0 for the dispels, which roll by alignment).
int roll_damage(const offensive_row &row, int level);

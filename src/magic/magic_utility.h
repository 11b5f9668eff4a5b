// Utility spells.
#pragma once

#include "world/structs.h"

// The object a scrying caster must hold.
constexpr int SCRY_FOCUS_VNUM = 5243;

// The 24 routines from here to spell_farsee share one parameter list: power level, caster, target
// body, target object. One function-pointer type can therefore hold a pointer to any of them, and
// a change to one signature breaks that match. Both targets are plain pointers, so the declaration
// does not say which of the two a routine reads; check its body before passing null for either.
void spell_identify(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_detect_evil(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_detect_good(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_detect_invisibility(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_detect_magic(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_detect_poison(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_sense_life(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_water_breathe(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_resist_heat(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_resist_cold(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_resist_pressure(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_antacid(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_strength(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_quickfoot(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_mana(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_second_wind(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_enchant_weapon(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_dispel_magic(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_locate_object(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_know_alignment(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_faerie_fog(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_commune(int level, char_data *ch, char_data *victim, obj_data *obj);
// Two other names in this header belong to this spell: SCRY_FOCUS_VNUM, the object the caster must
// hold, and scry_view, the view it gets on arrival. That view is reached through a mutable global
// pointer, so code that swaps it must put the old value back or later casts keep the replacement.
void spell_scry(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_farsee(int level, char_data *ch, char_data *victim, obj_data *obj);

// What a scrying caster is shown once it stands in the far room (a look); tests
// put a deadlier view in its place.
extern void (*scry_view)(char_data *ch);

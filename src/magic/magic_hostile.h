// The hostile affect spells: single-target routines that stun, drain, strip,
// slow, blind, curse, sleep, charm, weaken, paralyse, frighten, outline or
// poison, and their cast wrappers.
#pragma once

#include "magic/spells.h"

// Each spell has two entry points here: a spell_ routine that takes an int level with the caster,
// victim and object, and a cast_ routine that also receives the argument text and a cast type.
// Within each set the signatures are identical, so a whole set fits one function-pointer type.
void spell_pwordstun(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_energy_drain(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_dispel_sanctuary(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_slow(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_blindness(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_curse(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_sleep(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_charm_person(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_weakness(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_paralyze(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_fear(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_faerie_fire(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_poison(int level, char_data *ch, char_data *victim, obj_data *obj);

// Holds the cast_ signature in one place. A definition whose parameters differ from these would
// compile as a separate overload and leave the declared function undefined at link time. The name
// is undefined after the last use so that it does not reach including files.
#define HOSTILE_WRAPPER(name)                                                                      \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)
HOSTILE_WRAPPER(cast_pwordstun);
HOSTILE_WRAPPER(cast_energy_drain);
HOSTILE_WRAPPER(cast_dispel_sanctuary);
HOSTILE_WRAPPER(cast_slow);
HOSTILE_WRAPPER(cast_blindness);
HOSTILE_WRAPPER(cast_curse);
HOSTILE_WRAPPER(cast_sleep);
HOSTILE_WRAPPER(cast_charm_person);
HOSTILE_WRAPPER(cast_weakness);
HOSTILE_WRAPPER(cast_paralyze);
HOSTILE_WRAPPER(cast_fear);
HOSTILE_WRAPPER(cast_faerie_fire);
HOSTILE_WRAPPER(cast_poison);
#undef HOSTILE_WRAPPER

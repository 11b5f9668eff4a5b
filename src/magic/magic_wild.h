// Wild magic: spells whose outcome is drawn from bands of one percentile roll,
// so the same cast may heal, harm, help or backfire.
#pragma once

#include "magic/spells.h"
#include "world/structs.h"

// number(1, 100) plus five times the caster's small bonus in `spell`: -9 to 110.
int wild_roll(const char_data *ch, int spell);

void spell_wildfire(int level, char_data *ch, char_data *victim);
void spell_wildinspire(int level, char_data *ch, char_data *victim);
void spell_wildshield(int level, char_data *ch, char_data *victim);
void spell_wildheal(int level, char_data *ch, char_data *victim);
void spell_wildaura(int level, char_data *ch, char_data *victim);
void spell_wildcurse(int level, char_data *ch, char_data *victim);
void spell_wildlightning(int level, char_data *ch, char_data *victim);
void spell_wildice(int level, char_data *ch, char_data *victim);
void spell_wild_poly(int level, char_data *ch, char_data *victim);

#define WILD_WRAPPER(name)                                                                         \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)
WILD_WRAPPER(cast_wildfire);
WILD_WRAPPER(cast_wildinspire);
WILD_WRAPPER(cast_wildshield);
WILD_WRAPPER(cast_wildheal);
WILD_WRAPPER(cast_wildaura);
WILD_WRAPPER(cast_wildcurse);
WILD_WRAPPER(cast_wildlightning);
WILD_WRAPPER(cast_wildice);
WILD_WRAPPER(cast_wild_poly);
#undef WILD_WRAPPER

// Remort and quest spells, and the statues' charm.
#pragma once

#include "magic/spells.h"
#include "world/structs.h"

void spell_mirror_image(int level, char_data *ch, char_data *victim, obj_data *obj);
// A null victim means the caster. Hit points rise by at most 300 and don't pass the maximum.
void spell_restoration(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_enhance_offense(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_enhance_regen(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_super_sanc(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_enhance_damage(int level, char_data *ch, char_data *victim, obj_data *obj);
// Needs a victim and does nothing without one. The crime check or the level roll may stop it.
void spell_silence(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_spell_imm(int level, char_data *ch, char_data *victim, obj_data *obj);
// Draws one of mirror image, restoration, super sanctuary, enhance damage or spell immunity, and
// casts it on ch.
void spell_wild_remort(int level, char_data *ch, char_data *victim, obj_data *obj);
// Acts on the people in the caster's room; victim and obj are ignored.
void spell_mystic(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_counterspell(int level, char_data *ch, char_data *victim, obj_data *obj);
// The charming statue ch takes victim as its follower.
void dalvi_charm(char_data *ch, char_data *victim);

// Spells out the wrapper signature once, so that a change to it reaches all the prototypes below.
// It is undefined afterwards to keep the name out of other headers.
#define REMORT_WRAPPER(name)                                                                       \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)
REMORT_WRAPPER(cast_mirror_image);
REMORT_WRAPPER(cast_restoration);
REMORT_WRAPPER(cast_enhance_offense);
REMORT_WRAPPER(cast_enhance_regen);
REMORT_WRAPPER(cast_super_sanc);
REMORT_WRAPPER(cast_enhance_damage);
REMORT_WRAPPER(cast_silence);
REMORT_WRAPPER(cast_spell_imm);
REMORT_WRAPPER(cast_wild_remort);
REMORT_WRAPPER(cast_mystic);
REMORT_WRAPPER(cast_counterspell);
#undef REMORT_WRAPPER

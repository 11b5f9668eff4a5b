// Defensive spells: affect records that protect their target until they run out.
#pragma once

#include "world/structs.h"

// Puts protective effects on a character, or in one case on an object, through routines that share
// one signature. The caster ch supplies the skill that sets or lengthens the duration, and the
// effect runs out by itself later. A target that already has the protection is normally refused,
// so casting again does not stack it.
void spell_armor(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_bless(int level, char_data *ch, char_data *victim, obj_data *obj);
// A given obj is the target and victim is then ignored.
void spell_invisibility(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_protection_from_evil(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_protection_from_good(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_sanctuary(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_haven(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_fireshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_iceshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_stoneshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_windshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_energyshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_acidshield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_infravision(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_shield(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_inspire(int level, char_data *ch, char_data *victim, obj_data *obj);
// Casting again on an aided victim lengthens the effect.
void spell_aid(int level, char_data *ch, char_data *victim, obj_data *obj);
// Both group spells ignore victim and reach ch and the group members in the same room.
void spell_group_invis(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_group_sanctuary(int level, char_data *ch, char_data *victim, obj_data *obj);
// Acts on ch alone and is refused while spiritualize runs, and the other way round.
void spell_cannibalize(int level, char_data *ch, char_data *victim, obj_data *obj);
void spell_spiritualize(int level, char_data *ch, char_data *victim, obj_data *obj);
// Any elemental protection already on ch: the shields and the ritual of defense refuse it.
bool has_elemental_protection(const char_data *ch);

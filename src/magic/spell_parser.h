// The cast command and the small formulas every spell routine shares.
#pragma once

#include "magic/spells.h"

void do_cast(char_data *ch, const char *argument, int cmd, int subcmd);
// 1 when the cast succeeds.
int GoodCast(const char_data *ch, const spell_info_type *pspell);
// The mana the spell costs this caster.
int USE_MANA(const char_data *ch, const spell_info_type *pspell);
// -2 to +2 from the caster's learned percent in spell `type`; 0 without a skill table.
int SmallBonus(const char_data *ch, int type);
// The garbled words of a spell as mortals hear them.
std::string spell_utterance(const char *name);
void say_spell(char_data *ch, const spell_info_type *pspell);
// The learned percent of skill `n`, read as the signed byte it is; -1 without a table.
int learned(const char_data *ch, int n);

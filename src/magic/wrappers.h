// Cast wrappers: the one door through which the cast command, potions, wands,
// staves, scrolls and mobiles start a spell. Each takes (level, user, argument,
// invocation kind, character target, object target).
#pragma once

#include "magic/spells.h"

// Declares the entry points of the offensive, defensive and healing spells and a few utility ones,
// stamping one signature out of a single macro. A caller can treat the wrappers alike: it passes
// the invocation kind in type along with both possible targets, and the wrapper decides which of
// them matter. A change to the parameter list has to be made here, in the twin macros of
// wrappers_transport.h and wrappers_utility.h, and in the definitions. The macro is undefined at
// the end, so its name does not leak into the files that include this header.
#define WRAPPER(name)                                                                              \
    void name(sbyte level, char_data *ch, const char *arg, int type, char_data *victim,            \
              obj_data *tar_obj)

// Offensive.
WRAPPER(cast_magic_missile);
WRAPPER(cast_chill_touch);
WRAPPER(cast_burning_hands);
WRAPPER(cast_shocking_grasp);
WRAPPER(cast_lightning_bolt);
WRAPPER(cast_colour_spray);
WRAPPER(cast_fireball);
WRAPPER(cast_dispel_evil);
WRAPPER(cast_dispel_good);
WRAPPER(cast_harm);
WRAPPER(cast_insect_swarm);
WRAPPER(cast_wind_fist);
WRAPPER(cast_disintegrate);
WRAPPER(cast_poison_gas);
WRAPPER(cast_flame_strike);
WRAPPER(cast_ice_cone);
WRAPPER(cast_acid_spray);
WRAPPER(cast_swamp_gas);
WRAPPER(cast_heat_blast);
WRAPPER(cast_ice_lance);
WRAPPER(cast_stone_spear);
WRAPPER(cast_razor_wind);
WRAPPER(cast_acid_arrows);
WRAPPER(cast_frostbite);
WRAPPER(cast_zot);
WRAPPER(cast_acid_blast);
WRAPPER(cast_dehydration);
WRAPPER(cast_petrification);
WRAPPER(cast_pwordkill);
// Defensive.
WRAPPER(cast_armor);
WRAPPER(cast_bless);
WRAPPER(cast_invisibility);
WRAPPER(cast_protection_from_evil);
WRAPPER(cast_protection_from_good);
WRAPPER(cast_sanctuary);
WRAPPER(cast_haven);
WRAPPER(cast_fireshield);
WRAPPER(cast_iceshield);
WRAPPER(cast_stoneshield);
WRAPPER(cast_windshield);
WRAPPER(cast_energyshield);
WRAPPER(cast_acidshield);
WRAPPER(cast_infravision);
WRAPPER(cast_shield);
WRAPPER(cast_inspire);
WRAPPER(cast_aid);
WRAPPER(cast_group_invis);
WRAPPER(cast_group_sanctuary);
WRAPPER(cast_cannibalize);
WRAPPER(cast_spiritualize);
// Healing.
WRAPPER(cast_cure_light);
// The names mix two styles, as cure_light beside cureminor and remove_curse beside removeweakness,
// so a definition has to copy the spelling here letter for letter.
WRAPPER(cast_cureminor);
WRAPPER(cast_cureserious);
WRAPPER(cast_curemajor);
WRAPPER(cast_cure_critic);
WRAPPER(cast_minorheal);
WRAPPER(cast_heal);
WRAPPER(cast_majorheal);
WRAPPER(cast_cure_blind);
WRAPPER(cast_remove_curse);
WRAPPER(cast_remove_poison);
WRAPPER(cast_remove_paralysis);
WRAPPER(cast_removeweakness);
WRAPPER(cast_removefaerie);
WRAPPER(cast_rejuvenation);
WRAPPER(cast_relief);
// Utility and transport.
WRAPPER(cast_identify);
WRAPPER(cast_haste);

#undef WRAPPER

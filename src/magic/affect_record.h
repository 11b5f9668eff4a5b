// The affect records the spell routines lay on a character.
#pragma once

#include <algorithm>

#include "world/constants.h"
#include "world/handler.h"
#include "world/structs.h"

// Durations live in a signed 16-bit field where -1 means permanent, so no
// sum (nor a negative level, an item's) may reach it.
inline sh_int affect_ticks(long d) {
    return sh_int(std::clamp<long>(d, 0, 32767));
}

inline affected_type make_affect(int type, long duration, int modifier, int location,
                                 int32_t bits) {
    affected_type af;
    af.type = type;
    af.duration = affect_ticks(duration);
    af.modifier = modifier;
    af.location = location;
    af.bitvector = bits;
    return af;
}

inline void add_affect(char_data *ch, int type, long duration, int modifier, int location,
                       int32_t bits) {
    const affected_type af = make_affect(type, duration, modifier, location, bits);
    affect_to_char(ch, &af);
}

// A record that only carries its bit.
inline void add_affect(char_data *ch, int type, long duration, int32_t bits) {
    add_affect(ch, type, duration, 0, APPLY_NONE, bits);
}

// Durations and modifiers added to a record of the same spell already there.
inline void join_affect(char_data *ch, int type, long duration, int modifier, int location,
                        int32_t bits) {
    affected_type af = make_affect(type, duration, modifier, location, bits);
    affect_join(ch, &af, false, false);
}

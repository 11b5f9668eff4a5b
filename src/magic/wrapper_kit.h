// The pieces the cast wrappers of every spell family share. Kinds: 0 spell,
// 1 potion, 2 wand, 3 staff, 4 scroll; U is the user (ch), T the character
// target, O the object target, R everyone else in U's room.
#pragma once

#include "magic/spells.h"
#include "world/handler.h"

using spell_routine = void (*)(int level, char_data *ch, char_data *victim, obj_data *obj);

// The log line of a wrapper asked for a kind it does not serve.
void screw_up(const char *what);

// Kind 4: T when there is one; nothing when aimed at an object; else U.
char_data *scroll_target(char_data *ch, char_data *victim, obj_data *tar_obj);

// Kind 0 only, on the given target and object; any other kind is logged.
void spell_only(spell_routine r, int level, char_data *ch, int kind, char_data *victim,
                obj_data *obj, const char *log_text);

// Both inspirations are cast only, on a T not inspired by either; false after
// the refusal.
bool inspirable(char_data *ch, int kind, char_data *victim);

// The two shortest wrapper shapes: kind 0 only, on T or on U; any other kind logs `text`.
#define ON_T(wrapper, routine_fn, text)                                                            \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *victim,            \
                 obj_data *) {                                                                     \
        spell_only(routine_fn, level, ch, kind, victim, nullptr, text);                            \
    }
#define ON_U(wrapper, routine_fn, text)                                                            \
    void wrapper(sbyte level, char_data *ch, const char *, int kind, char_data *, obj_data *) {    \
        spell_only(routine_fn, level, ch, kind, ch, nullptr, text);                                \
    }

// Each of R in the room's order. A walk stops once U itself is gone (a blow
// thrown back, a death); a member that died or left is passed over.
template <typename F> void on_room(char_data *ch, F each) {
    if (!ch || ch->in_room == NOWHERE) return;
    const int room = ch->in_room;
    const victim_seen user = see_victim(ch);
    for (char_data *k : people_of(room)) {
        if (!still_here(user)) return;
        if (k == ch || !char_still_in(k, room)) continue;
        each(k);
    }
}

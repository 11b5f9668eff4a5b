// A small world for the magic tests: two rooms, the spell table, and casters with
// connections whose output is read back.
#pragma once

#include <string>

#include "core/utils.h"
#include "magic/spells.h"
#include "world_fixture.h"

namespace magic_test {

class MagicTest : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(7);
        vrell_test::make_rooms(2, 3000);
        assign_spell_pointers();
    }

    // A player with a skill table where every spell is known at `pct`, 18 in
    // intelligence and wisdom, and full points.
    char_data *caster(const char *name, int level, int pct = 100, int room = 0) {
        char_data *ch = player(name, level, room);
        ch->skills.assign(MAX_SKILLS, ubyte(pct));
        ch->abilities.intel = ch->abilities.wis = 18; // affect_total starts from these
        ch->abilities.str = ch->abilities.dex = ch->abilities.con = 12;
        ch->tmpabilities = ch->abilities;
        ch->points.mana = ch->points.max_mana = 500;
        ch->points.hit = ch->points.max_hit = 100;
        return ch;
    }
    char_data *mobile(const char *keywords, const char *short_descr, int room = 0) {
        char_data *m = place(new_mobile(keywords, short_descr), room);
        connect(m); // reads what it is told; mobiles without a connection cast no spells
        m->desc->character = m;
        m->points.hit = m->points.max_hit = 100;
        return m;
    }
    obj_data *carried(char_data *ch, const char *name, int type) {
        obj_data *o = new_object(name, type);
        obj_to_char(o, ch);
        return o;
    }
    static affected_type *find_affect(char_data *ch, int type) {
        for (affected_type *af = ch->affected; af; af = af->next)
            if (af->type == type) return af;
        return nullptr;
    }
    static int count_affects(char_data *ch, int type) {
        int n = 0;
        for (affected_type *af = ch->affected; af; af = af->next)
            n += af->type == type;
        return n;
    }
    // The seed for which the next number(from, to) gives `want`; tests use it to
    // put a roll exactly where a boundary lies.
    static unsigned seed_for(int from, int to, int want) {
        for (unsigned s = 1;; ++s) {
            set_random_seed(s);
            if (number(from, to) == want) {
                set_random_seed(s);
                return s;
            }
        }
    }
};

} // namespace magic_test

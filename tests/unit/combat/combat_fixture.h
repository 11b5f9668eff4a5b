// A hand-built arena for the combat tests: five rooms in a row joined east and
// west, characters with connections where output matters, and a working
// directory of its own for the saves that deaths and kills make.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "combat/fight.h"
#include "combat/messages.h"
#include "magic/spells.h"
#include "world_fixture.h"

class Combat : public vrell_test::WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(11);
        vrell_test::make_rooms(5, 3000);
        for (int i = 0; i + 1 < 5; ++i) {
            exit(i, EAST, i + 1);
            exit(i + 1, WEST, i);
        }
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_NE(mkdtemp(dir_), nullptr);
        ASSERT_EQ(chdir(dir_), 0);
    }
    void TearDown() override {
        WorldTest::TearDown();
        free_messages();
        ASSERT_EQ(chdir(cwd_), 0);
        std::string cmd = std::string("rm -rf ") + dir_;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // A fighter with plain abilities (no strength bonus) and plenty of hit points.
    static void plain(char_data *ch, int hp = 1000) {
        ch->abilities.str = ch->tmpabilities.str = 13;
        ch->abilities.dex = ch->tmpabilities.dex = 11;
        ch->points.hit = ch->points.max_hit = sh_int(hp);
        ch->points.ac_head = ch->points.ac_body = ch->points.ac_arms = ch->points.ac_legs = 100;
    }
    char_data *fighter(const char *name, int level, int room = 0) {
        char_data *ch = player(name, level, room);
        plain(ch);
        ch->player.race = RACE_HUMAN;
        ch->points.exp = 1000;
        return ch;
    }
    char_data *mob(const char *keywords, int level, int room = 0) {
        char_data *ch = place(new_mobile(keywords, keywords), room);
        ch->player.level = sbyte(level);
        plain(ch);
        return ch;
    }
    // A weapon of `kind` with dice n d s, in condition `cond`, wielded by ch.
    obj_data *wield(char_data *ch, int kind, int n, int s, int cond = 100) {
        obj_data *w = new_object("blade", ITEM_WEAPON);
        w->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_WIELD;
        w->obj_flags.value[1] = n;
        w->obj_flags.value[2] = s;
        w->obj_flags.value[3] = kind;
        w->damage = sh_int(cond);
        equip_char(ch, w, WIELD);
        return w;
    }
    static void add_affect(char_data *ch, int type, int modifier, int32_t bits, int duration = 5) {
        affected_type af;
        af.type = type;
        af.duration = sh_int(duration);
        af.modifier = modifier;
        af.bitvector = bits;
        affect_to_char(ch, &af);
    }
    static bool has(const std::string &text, const std::string &part) {
        return text.find(part) != std::string::npos;
    }
    static void end_fights() {
        for (char_data *k = character_list; k; k = k->next)
            if (!k->extracted && k->specials.fighting) stop_fighting(k);
    }
    static void load_messages_text(const char *text) {
        FILE *fl = fmemopen(const_cast<char *>(text), strlen(text), "r");
        ASSERT_NE(fl, nullptr);
        load_messages_from(fl, "test messages");
        fclose(fl);
    }

  private:
    char cwd_[PATH_MAX] = {};
    char dir_[32] = "/tmp/vrell_combat_XXXXXX";
};

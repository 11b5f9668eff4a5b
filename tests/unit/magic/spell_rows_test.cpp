// The spell table walked row by row: every spell row has a wrapper of its own, and
// the wrapper's plain cast reaches that row's own routine. A probe stage tells which
// routine answered: the affects it left (owner and type), the blows it dealt (every
// attack type announces itself), what everyone was told and what was logged.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "combat/messages.h"
#include "magic/saves.h"
#include "magic/spells.h"
#include "magic_fixture.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

using magic_test::MagicTest;

struct stage {
    char_data *me, *rat, *imp, *bat;
    obj_data *sword;
};

// Rows whose routine leaves no affect or blow of the row's own number, or leaves one
// another row's routine leaves too: the mark only that routine leaves on the stage.
struct probe_row {
    int nr;
    const char *mark;
    void (*dress)(stage &) = nullptr; // the stage that routine needs to show itself
    int kind = SPELL_TYPE_SPELL;
    bool borrows = false; // it answers through other rows' routines, so its mark is theirs
};

// The bat joins the room, as hardy as the rat and as sure never to save.
void with_bat(stage &s) {
    char_from_room(s.bat);
    char_to_room(s.bat, 1);
    s.bat->points.hit = s.bat->points.max_hit = 1000;
    for (int t = 0; t < 5; ++t)
        s.bat->specials2.apply_saving_throw[t] = 100;
}

const probe_row probes[] = {
    {SPELL_CURE_BLIND, "[imp]Your vision returns!"},
    {SPELL_CURE_CRITIC, "You no longer feel quite so beaten up!"},
    {SPELL_CURE_LIGHT, "You feel slightly better!"},
    {SPELL_CURE_MINOR, "You feel a bit better!"},
    {SPELL_CURE_SERIOUS, "You definitely feel better!"},
    {SPELL_CURE_MAJOR, "You definitely feel much better!"},
    {SPELL_HEAL, "You gesture and an imp is healed!"},
    {SPELL_MINOR_HEAL, "You feel a slight tingling sensation as your wounds close."},
    {SPELL_MAJOR_HEAL, "Your body literally glows with energy as your wounds disappear."},
    {SPELL_WILD_HEAL, "A blue haze descends on"},
    {SPELL_REMOVE_CURSE, "An imp briefly glows red, then blue."},
    {SPELL_REMOVE_POISON, "-imp:33;"},
    {SPELL_REMOVE_PARALYSIS, "-imp:98;"},
    {SPELL_REMOVE_FAERIE_FIRE, "You dispel the pink outline surrounding an imp."},
    {SPELL_REMOVE_WEAKNESS, "You dispel the weakness."},
    {SPELL_RITUAL_OF_RESTORATION, "You restore a rat to full health."},
    {SPELL_RESTORATION, "[Mira]A rat looks better!"},
    {SPELL_DETECT_POISON, "You sense that it is healthy."},
    {SPELL_ENCHANT_WEAPON, "A sword glows yellow."},
    {SPELL_LOCATE_OBJECT, "a sword carried by Mira."},
    {SPELL_IDENTIFY, "You learn nothing new."},
    {SPELL_DISPEL_MAGIC, "sword:64->0;",
     [](stage &s) { s.sword->obj_flags.extra_flags = ITEM_MAGIC; }},
    {SPELL_SUMMON, "You can not summon mobs, sorry."},
    {SPELL_SUCCOR, "You cannot teleport to a mob."},
    {SPELL_MONSUMI, "Nothing answers your call."},
    {SPELL_ANIMATE_DEAD, "The magic fails abruptly!"},
    {SPELL_VENTRILOQUATE, "[rat]Someone says, ''"},
    {SPELL_DISPEL_SANCTUARY, "A rat is not affected by Sanctuary. Doh!"},
    {SPELL_POWERWORD_BLIND, "A bat seems to be blinded!", with_bat},
    {SPELL_CHAIN_LIGHTNING, "[bat]<struck 30>", with_bat},
    {SPELL_CALM, "You gesture and everything seems peaceful here now."},
    {SPELL_MANA, "You concentrate and draw mana from the surrounding area."},
    {SPELL_SECOND_WIND, "You concentrate and a rat seems refreshed."},
    {SPELL_GROUP_INVISIBILITY, "+Mira:29;"},
    {SPELL_GROUP_SANCTUARY, "+Mira:36;"},
    {SPELL_GROUP_HASTE, "+Mira:65;"},
    {SPELL_GROUP_FLY, "+Mira:80;"},
    {SPELL_KNOW_ALIGNMENT, "doesn't seem to have a firm moral commitment"},
    {SPELL_FEAR, "[rat]ARGGH!! Help!  Runaway!"},
    {SPELL_CONFUSION, "You feel afraid, but the effect fades.",
     [](stage &s) { s.rat->specials2.apply_saving_throw[SAVING_SPELL] = -100; }},
    {SPELL_FAERIE_FOG, "a cloud of purple smoke billows forth"},
    {SPELL_HOLY_WORD, "Try again with an EVIL mob!"},
    {SPELL_UNHOLY_WORD, "<blow 72>", [](stage &s) { s.rat->specials2.alignment = 1000; }},
    {SPELL_COMMUNE, "a rat is in Room 1"},
    {SPELL_SCRY, "You must hold the correct item to be able to scry!"},
    {SPELL_FARSEE, "You attempt to peek at the inventory"},
    {SPELL_SPIRITUALIZE, "you feel your ability to cast spells increase!"},
    {SPELL_WILD_CURSE, "Its not polite to wild curse other mortals"},
    // Only a wand or a scroll releases it.
    {SPELL_WILD_REMORT, "+Mira:", nullptr, SPELL_TYPE_WAND, true},
};

class SpellRows : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        saved = std::to_array(fight_messages);
        // Every attack type of the spells announces itself, to the striker and the struck.
        size_t slot = 0;
        for (const spell_row &r : main_spell_rows) {
            if (!r.func || slot >= std::size(fight_messages) || tagged.count(r.nr)) continue;
            if (!(r.spelsph & (SPHERE_OFFMAGIC | SPHERE_WILD_MAGIC | SPHERE_QUEST | SPHERE_REMORT |
                               SPHERE_RITUAL)))
                continue;
            message_type &m = blow_texts[slot];
            for (msg_type *p : {&m.die_msg, &m.miss_msg, &m.hit_msg, &m.god_msg}) {
                p->attacker_msg = "<blow " + std::to_string(r.nr) + ">";
                p->victim_msg = "<struck " + std::to_string(r.nr) + ">";
            }
            fight_messages[slot] = {r.nr, 1, &m};
            tagged.insert(r.nr);
            ++slot;
        }
    }
    void TearDown() override {
        MagicTest::TearDown();
        std::copy(saved.begin(), saved.end(), fight_messages);
    }

    // A fresh stage: Mira (35, so the rituals cost her nothing) with a sword, a rat
    // that never saves beside her, a hurt and afflicted imp (beside her only for the
    // healing rows) and a bat next door.
    stage build(const spell_row &r) {
        vrell_test::clear_world();
        vrell_test::make_rooms(3, 3000);
        for (int n = 0; n < 3; ++n) {
            world[size_t(n)].name = "Room " + std::to_string(n);
            world[size_t(n)].zone = 1;
        }
        stage s;
        s.me = caster("Mira", 35, 100, 1);
        s.me->points.hit = 50;
        s.sword = carried(s.me, "sword", ITEM_WEAPON);
        s.rat = mobile("rat", "a rat", 1);
        s.rat->points.hit = s.rat->points.max_hit = 1000;
        for (int t = 0; t < 5; ++t)
            s.rat->specials2.apply_saving_throw[t] = 100;
        s.imp = mobile("imp", "an imp", r.spelsph == SPHERE_HEALING ? 1 : 2);
        s.imp->points.max_hit = 1000;
        s.imp->points.hit = 10;
        for (int type : {SPELL_BLINDNESS, SPELL_CURSE, SPELL_POISON, SPELL_PARALYZE,
                         SPELL_FAERIE_FIRE, SPELL_WEAKNESS}) {
            affected_type af;
            af.type = type;
            af.duration = 5;
            affect_to_char(s.imp, &af);
        }
        for (int32_t bit : {AFF_BLIND, AFF_POISON, AFF_PARALYSIS})
            SET_AFFECT(s.imp, bit);
        s.bat = mobile("bat", "a bat", 2);
        return s;
    }

    // What the cast of row r left on the stage, as one text.
    std::string cast(const spell_row &r, const probe_row *p) {
        stage s = build(r);
        if (p && p->dress) p->dress(s);
        char_data *victim = nullptr;
        obj_data *obj = nullptr;
        if (r.tar & (TARGET_CHAR_HERE | TARGET_CHAR_ANYWHERE | TARGET_FOE_IN_FIGHT))
            victim = r.spelsph == SPHERE_HEALING ? s.imp : s.rat;
        else if (r.tar & (TARGET_SELF_ONLY | TARGET_SELF_IN_FIGHT))
            victim = s.me;
        else if (r.tar & (TARGET_OBJ_CARRIED | TARGET_OBJ_HERE | TARGET_OBJ_ANYWHERE))
            obj = s.sword;
        const std::array<char_data *, 4> cast_of = {s.me, s.rat, s.imp, s.bat};
        auto affects = [&] {
            std::multiset<std::string> a;
            for (char_data *c : cast_of)
                if (!c->extracted)
                    for (affected_type *af = c->affected; af; af = af->next)
                        a.insert(c->player.name + ":" + std::to_string(af->type) + ";");
            return a;
        };
        const std::multiset<std::string> before = affects();
        const int flags = s.sword->obj_flags.extra_flags;
        for (char_data *c : cast_of)
            out(c);
        set_random_seed(3);
        testing::internal::CaptureStderr();
        r.func(35, s.me, "", p ? p->kind : SPELL_TYPE_SPELL, victim, obj);
        std::string trace = "{" + testing::internal::GetCapturedStderr() + "}";
        for (char_data *c : cast_of)
            if (!c->extracted) trace += "[" + c->player.name + "]" + out(c);
        const std::multiset<std::string> after = affects();
        added.clear();
        for (const std::string &a : after)
            if (after.count(a) > before.count(a)) {
                trace += "+" + a;
                added.insert(std::stoi(a.substr(a.find(':') + 1)));
            }
        for (const std::string &a : before)
            if (before.count(a) > after.count(a)) trace += "-" + a;
        if (!s.sword->extracted && s.sword->obj_flags.extra_flags != flags)
            trace += sformat("sword:%d->%d;", flags, s.sword->obj_flags.extra_flags);
        return trace;
    }

    std::array<message_list, MAX_MESSAGES> saved;
    std::array<message_type, MAX_MESSAGES> blow_texts;
    std::set<int> tagged;
    std::set<int> added; // the affect types the last cast added
};

const probe_row *probe_of(int nr) {
    for (const probe_row &p : probes)
        if (p.nr == nr) return &p;
    return nullptr;
}

// The rows without a wrapper are the skills their own commands use. A row's own
// routine leaves an affect or a blow of the row's number, or the mark of its probe,
// and a mark is left by no other row's cast.
TEST_F(SpellRows, EverySpellRowHasAWrapperOfItsOwnThatReachesItsOwnRoutine) {
    const std::set<int> skills = {SKILL_CHANNEL,
                                  SKILL_RITUAL_OF_CLEANSING,
                                  SKILL_RITUAL_OF_THE_BITTER_ROSE,
                                  SKILL_PARRY,
                                  SKILL_CONJURE,
                                  SKILL_FOCUS,
                                  SKILL_TRACK,
                                  SKILL_DIVEBOMB};
    std::set<cast_proc> seen;
    struct cast_seen {
        const spell_row *row;
        std::string trace;
        std::set<int> added;
    };
    std::vector<cast_seen> traces;
    for (const spell_row &r : main_spell_rows) {
        if (r.spelsph & (SPHERE_WARRIOR | SPHERE_THIEF)) continue;
        if (skills.count(r.nr)) {
            EXPECT_EQ(r.func, nullptr) << r.name;
            continue;
        }
        ASSERT_NE(r.func, nullptr) << r.name;
        EXPECT_TRUE(seen.insert(r.func).second) << r.name << " shares its wrapper";
        std::string trace = cast(r, probe_of(r.nr));
        traces.push_back({&r, trace, added});
    }
    for (const cast_seen &c : traces) {
        const spell_row *r = c.row;
        const probe_row *p = probe_of(r->nr);
        if (!p) {
            EXPECT_TRUE(c.added.count(r->nr) ||
                        c.trace.find("<blow " + std::to_string(r->nr) + ">") != std::string::npos)
                << r->name << ": " << c.trace;
            continue;
        }
        EXPECT_NE(c.trace.find(p->mark), std::string::npos) << r->name << ": " << c.trace;
        if (p->borrows) continue;
        for (const cast_seen &o : traces) {
            if (o.row == r) continue;
            EXPECT_EQ(o.trace.find(p->mark), std::string::npos)
                << r->name << "'s mark is left by " << o.row->name << " too";
        }
    }
}

} // namespace

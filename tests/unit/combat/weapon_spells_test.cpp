#include "build_scope.h"
#include "combat_fixture.h"

#include "magic/spell_parser.h"
#include "magic/wrappers.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

class WeaponSpells : public Combat {
  protected:
    void SetUp() override {
        Combat::SetUp();
        assign_spell_pointers();
    }
    // A tester with a sword whose slots hold the given spell numbers, in order.
    char_data *tester(std::initializer_list<int> spells, int kind = 3, bool flag = true) {
        char_data *ann = fighter("Ann", 20);
        if (flag) SET_BIT(ann->specials2.act, PLR_TESTER);
        spell_sword(ann, spells, kind);
        return ann;
    }
    obj_data *spell_sword(char_data *ch, std::initializer_list<int> spells, int kind = 3) {
        obj_data *w = wield(ch, kind, 1, 1);
        int i = 0;
        for (int s : spells) {
            w->affected[i].location = APPLY_WEAPON_SPELL;
            w->affected[i++].modifier = s;
        }
        return w;
    }
};

// A weapon spell is the wand's cast of that spell at level 6, in the third build
// only: the victim loses what a level-6 wand of magic missile takes, to the point,
// with no reduction for coming from a weapon.
TEST_F(WeaponSpells, CastAsAWandOfLevelSixInTheThirdBuildOnly) {
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        char_data *ann = tester({SPELL_MAGIC_MISSILE});
        char_data *orc = mob("orc", 10);
        char_data *twin = mob("twin", 10);
        set_random_seed(5);
        cast_magic_missile(6, ann, "", SPELL_TYPE_WAND, twin, nullptr);
        const int wand = 1000 - twin->points.hit;
        end_fights();
        set_random_seed(5);
        WeaponSpell(ann, orc, TYPE_SLASH);
        const int taken = 1000 - orc->points.hit;
        if (build == 3) {
            EXPECT_EQ(taken, wand);
            EXPECT_GT(taken, 0);
            EXPECT_LE(taken, 18); // three missiles at level 6
        } else {
            EXPECT_EQ(taken, 0) << build;
        }
        end_fights();
        for (char_data *k : {ann, orc, twin}) {
            k->desc = nullptr;
            extract_char(k);
        }
    }
}

// The round calls the weapon spell only for a TESTER player, and only with an
// attack type of 101 to 110: kind 13 is a plain hit, kind 14 a pierce.
TEST_F(WeaponSpells, OnlyATesterPlayersWeaponCastsAfterTheRound) {
    struct row {
        int build;
        bool npc, flag;
        int kind;
        bool cast;
    };
    const row rows[] = {
        {3, false, true, 3, true},   {3, false, false, 3, false}, {3, true, true, 3, false},
        {3, false, true, 13, false}, {3, false, true, 14, true},  {3, false, true, 0, true},
        {1, false, true, 3, false},  {2, false, true, 3, false},
    };
    for (const row &r : rows) {
        vrell_test::BuildScope scope(r.build);
        char_data *ch = r.npc ? mob("bandit", 20) : fighter("Ann", 20);
        if (r.flag) SET_BIT(ch->specials2.act, PLR_TESTER);
        spell_sword(ch, {SPELL_ARMOR}, r.kind);
        char_data *orc = mob("orc", 10);
        set_fighting(ch, orc);
        generic_hit(ch);
        EXPECT_EQ(affected_by_spell(orc, SPELL_ARMOR) != 0, r.cast)
            << r.build << " npc " << r.npc << " flag " << r.flag << " kind " << r.kind;
        end_fights();
        ch->desc = nullptr;
        extract_char(ch);
        extract_char(orc);
    }
}

// Slots are taken in order; a number without a row, or a skill's row, is logged and
// skipped and the slots after it still cast; other apply slots are no spells.
TEST_F(WeaponSpells, IllegalNumbersAreLoggedAndSkipped) {
    vrell_test::BuildScope scope(3);
    char_data *ann = tester({290, SKILL_BACKSTAB, SPELL_ARMOR, SPELL_MAGIC_MISSILE});
    obj_data *w = ann->equipment[WIELD];
    w->affected[4].location = APPLY_STR;
    w->affected[4].modifier = SPELL_BLESS;
    char_data *orc = mob("orc", 10);
    testing::internal::CaptureStderr();
    WeaponSpell(ann, orc, TYPE_SLASH);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("Illegal weapon spell found"); at != std::string::npos;
         at = log.find("Illegal weapon spell found", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_TRUE(affected_by_spell(orc, SPELL_ARMOR));
    EXPECT_FALSE(affected_by_spell(orc, SPELL_BLESS));
    EXPECT_LT(orc->points.hit, 1000);
    // Bare hands or a plain hit never cast.
    for (int type : {TYPE_HIT, 111}) {
        orc->points.hit = 1000;
        testing::internal::CaptureStderr();
        WeaponSpell(ann, orc, type);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(orc->points.hit, 1000) << type;
    }
}

// What the wrapper is handed, and a cast that takes the sword out of the hand: the
// slots after it are not walked.
struct seen_cast {
    int calls = 0, level = 0, kind = -1;
    std::string arg;
    char_data *caster = nullptr, *victim = nullptr;
    obj_data *obj = reinterpret_cast<obj_data *>(1);
} probe;
void disarming_cast(sbyte level, char_data *ch, const char *arg, int kind, char_data *victim,
                    obj_data *obj) {
    probe = {probe.calls + 1, level, kind, arg, ch, victim, obj};
    if (ch->equipment[WIELD]) obj_to_char(unequip_char(ch, WIELD), ch);
}

TEST_F(WeaponSpells, TheWrapperIsHandedAWandCastAndTheWeaponIsAskedForEachSlot) {
    vrell_test::BuildScope scope(3);
    SpellO(295, 12, 7, SPHERE_OFFMAGIC, 1, 15, 18, disarming_cast, "test disarm");
    char_data *ann = tester({295, 295});
    char_data *orc = mob("orc", 10);
    WeaponSpell(ann, orc, TYPE_SLASH);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.level, 6);
    EXPECT_EQ(probe.kind, SPELL_TYPE_WAND);
    EXPECT_EQ(probe.arg, "");
    EXPECT_EQ(probe.caster, ann);
    EXPECT_EQ(probe.victim, orc);
    EXPECT_EQ(probe.obj, nullptr);
    EXPECT_EQ(ann->equipment[WIELD], nullptr);
}

// A first missile that kills the victim ends the walk: the later slots never reach
// the corpse, and the fight is over.
TEST_F(WeaponSpells, AVictimKilledByOneSlotGetsNoMore) {
    vrell_test::BuildScope scope(3);
    char_data *ann = tester({SPELL_MAGIC_MISSILE, SPELL_MAGIC_MISSILE, SPELL_ARMOR});
    char_data *orc = mob("orc", 10);
    orc->points.hit = 1;
    set_fighting(ann, orc);
    set_fighting(orc, ann);
    testing::internal::CaptureStderr();
    WeaponSpell(ann, orc, TYPE_SLASH);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(orc->extracted);
    EXPECT_FALSE(affected_by_spell(orc, SPELL_ARMOR)); // the record lives until the pass ends
    EXPECT_EQ(ann->specials.fighting, nullptr);
    EXPECT_FALSE(has(log, "Attempt to damage a corpse")) << log;
    int corpses = 0;
    for (obj_data *o = world[0].contents; o; o = o->next_content)
        if (has(o->name, "corpse")) ++corpses;
    EXPECT_EQ(corpses, 1);
}

// A weapon's hit is told from the build's table: 30 rows in the third build.
TEST_F(WeaponSpells, WeaponHitRowsByBuild) {
    struct row {
        int build, dam;
        const char *to_char;
    };
    const row rows[] = {
        {1, 27, "You mangle orc's body with your hit."},
        {3, 27, "You butcher orc to little tiny pieces with your hit."},
        {1, 90, "You VAPORIZE orc with your incredible hit!!"},
        {2, 90, "You VAPORIZE orc with your incredible hit!!"},
        {3, 87, "You FUBAR orc with your amazing hit!!"},
        {3, 86, "You LOBOTOMIZE orc with your incredible hit!!"},
        {3, 5000, "You FUBAR orc with your amazing hit!!"},
        {3, 0, "You miss orc with your hit."},
        {3, 1, "You tickle orc as you hit it."}, // a blow that did damage is no miss
        {3, 30, "You lacerate orc as you hit it."},
    };
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    for (const row &r : rows) {
        vrell_test::BuildScope scope(r.build);
        dam_message(r.dam, ann, orc, TYPE_HIT, 1);
        EXPECT_EQ(out(ann), std::string(r.to_char) + "\n\r") << r.build << " " << r.dam;
    }
    // The victim's and the room's texts of the same row, with verb and body part.
    vrell_test::BuildScope scope(3);
    char_data *bob = fighter("Bob", 10);
    char_data *eve = fighter("Eve", 10);
    ann->player.sex = SEX_FEMALE;
    dam_message(45, ann, bob, TYPE_SLASH, 2);
    EXPECT_EQ(out(bob), "Ann SHREDS your arm with her devastating slash!!\n\r");
    EXPECT_EQ(out(eve), "Ann SHREDS Bob's arm with her devastating slash!!\n\r");
}

// An image destroyed: the count is told in the main and second builds only, and the
// last image takes the affect with it in every build.
TEST_F(WeaponSpells, MirrorImageCountByBuild) {
    unsigned long take = 1; // a seed where number(0, 1) is 1: an image takes the blow
    for (;; ++take) {
        set_random_seed(take);
        if (number(0, 1) != 0) break;
    }
    SET_BIT(world[0].room_flags, ROOM_CRIMEOK);
    pk_allowed = 1;
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        char_data *ann = fighter("Ann", 10);
        char_data *bob = fighter("Bob", 10);
        add_affect(bob, SPELL_MIRROR_IMAGE, 1, AFF_MIRROR);
        set_random_seed(take);
        damage(ann, bob, 20, -1, 1);
        EXPECT_EQ(bob->points.hit, 1000);
        const std::string seen = out(bob);
        EXPECT_TRUE(has(seen, "Ann DESTROYS an image of you!\n\r")) << build;
        EXPECT_EQ(has(seen, "0 image(s) remain!\r\n"), build != 3) << build;
        EXPECT_FALSE(affected_by_spell(bob, SPELL_MIRROR_IMAGE)) << build;
        end_fights();
        for (char_data *k : {ann, bob}) {
            k->desc = nullptr;
            extract_char(k);
        }
    }
    pk_allowed = 0;
}

// Death takes the ritual-mana store in the third build; a permanent affect stays.
TEST_F(WeaponSpells, DeathAndTheRitualManaStore) {
    r_mortal_start_room = 4;
    for (int build : {1, 2, 3}) {
        vrell_test::BuildScope scope(build);
        char_data *ann = fighter("Ann", 10);
        add_affect(ann, SKILL_CHANNEL, 5, AFF_CHANNELEE);
        add_affect(ann, SPELL_ARMOR, 0, 0, -1);
        add_affect(ann, SPELL_BLESS, 0, 0);
        ann->points.hit = -11;
        ann->specials.position = POS_DEAD;
        raw_kill(ann);
        EXPECT_EQ(affected_by_spell(ann, SKILL_CHANNEL) != 0, build != 3) << build;
        EXPECT_TRUE(affected_by_spell(ann, SPELL_ARMOR)) << build;
        EXPECT_FALSE(affected_by_spell(ann, SPELL_BLESS)) << build;
        ann->desc = nullptr;
        extract_char(ann);
    }
}

} // namespace

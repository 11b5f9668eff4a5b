// Smart mobiles: shaking off paralysis and sleep, the healing order, sphere spells and
// warrior skills, calm and remort defences, looting, the inventory walk and its weapons,
// and a mobile that dies in the middle of its own turn. Spells are stubbed in the table,
// so each test sees which wrapper was called on whom.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "combat/act.offensive.h"
#include "combat/skills.h"
#include "commands/act.obj.h"
#include "core/interpreter.h"
#include "magic/spells.h"
#include "mobiles/shop.h"
#include "mobiles/smartmob.h"
#include "world/find.h"
#include "world_fixture.h"

using namespace vrell_test;

namespace {

// What the stub wrappers saw: spell number and victim, in cast order.
std::vector<std::pair<int, char_data *>> casts;
// A stub may do harm to someone, as a real spell might.
char_data *dies_on_cast = nullptr, *hurt_on_cast = nullptr;

template <int N>
void record(sbyte, char_data *, const char *, int type, char_data *victim, obj_data *) {
    EXPECT_EQ(type, SPELL_TYPE_SPELL);
    casts.emplace_back(N, victim);
    if (hurt_on_cast) {
        hurt_on_cast->points.hit = sh_int(hurt_on_cast->points.hit - 10);
        hurt_on_cast = nullptr;
    }
    if (dies_on_cast) {
        char_data *gone = dies_on_cast;
        dies_on_cast = nullptr;
        extract_char(gone);
    }
}

class SmartMobTest : public WorldTest {
  protected:
    char_data *mob = nullptr, *watcher = nullptr;
    void SetUp() override {
        make_rooms(2, 3000);
        assign_spell_pointers();
        for (int n :
             {SPELL_CURE_LIGHT, SPELL_CURE_CRITIC, SPELL_HEAL, SPELL_RESTORATION, SPELL_CURE_BLIND,
              SPELL_REMOVE_PARALYSIS, SPELL_REMOVE_POISON, SPELL_REMOVE_CURSE, SPELL_CALM,
              SPELL_SUPER_SANCTUARY, SPELL_SPELL_IMMUNITY, SPELL_MIRROR_IMAGE, SPELL_ENHANCE_DAMAGE,
              SPELL_MUTE, SPELL_ARMOR, SPELL_MAGIC_MISSILE})
            stub(n);
        casts.clear();
        dies_on_cast = hurt_on_cast = nullptr;
        set_random_seed(5);
        mob = smart("healer old", "an old healer", 20, SPHERE_HEALING);
        connect(mob);
        watcher = player("Watcher", 10, 0);
    }
    static void stub(int n) {
        static const std::pair<int, cast_proc> stubs[] = {
            {SPELL_CURE_LIGHT, record<SPELL_CURE_LIGHT>},
            {SPELL_CURE_CRITIC, record<SPELL_CURE_CRITIC>},
            {SPELL_HEAL, record<SPELL_HEAL>},
            {SPELL_RESTORATION, record<SPELL_RESTORATION>},
            {SPELL_CURE_BLIND, record<SPELL_CURE_BLIND>},
            {SPELL_REMOVE_PARALYSIS, record<SPELL_REMOVE_PARALYSIS>},
            {SPELL_REMOVE_POISON, record<SPELL_REMOVE_POISON>},
            {SPELL_REMOVE_CURSE, record<SPELL_REMOVE_CURSE>},
            {SPELL_CALM, record<SPELL_CALM>},
            {SPELL_SUPER_SANCTUARY, record<SPELL_SUPER_SANCTUARY>},
            {SPELL_SPELL_IMMUNITY, record<SPELL_SPELL_IMMUNITY>},
            {SPELL_MIRROR_IMAGE, record<SPELL_MIRROR_IMAGE>},
            {SPELL_ENHANCE_DAMAGE, record<SPELL_ENHANCE_DAMAGE>},
            {SPELL_MUTE, record<SPELL_MUTE>},
            {SPELL_ARMOR, record<SPELL_ARMOR>},
            {SPELL_MAGIC_MISSILE, record<SPELL_MAGIC_MISSILE>}};
        for (const auto &[spell, f] : stubs)
            if (spell == n) spell_info[n]->spell_pointer = f;
    }
    char_data *smart(const char *keywords, const char *short_descr, int level, int32_t sphere) {
        char_data *m = place(new_mobile(keywords, short_descr), 0);
        m->player.level = sbyte(level);
        m->specials.sphere = sphere;
        m->points.hit = m->points.max_hit = 500;
        m->points.mana = m->points.max_mana = 500;
        m->specials.damnodice = 2; // bare hands: 2 x 6 / 2 = 6
        m->specials.damsizedice = 5;
        m->specials2.apply_saving_throw[0] = 20; // never saves
        return m;
    }
    static int affects_of(const char_data *ch, int spell) {
        int n = 0;
        for (const affected_type *af = ch->affected; af; af = af->next)
            n += af->type == spell;
        return n;
    }
    static void afflict(char_data *ch, int spell, int32_t bit) {
        affected_type af;
        af.type = spell;
        af.duration = 5;
        af.bitvector = bit;
        affect_to_char(ch, &af);
    }
    obj_data *carried(char_data *ch, const char *name, int type, int32_t wear = ITEM_WEAR_TAKE) {
        obj_data *o = new_object(name, type);
        o->obj_flags.wear_flags = wear;
        obj_to_char(o, ch);
        return o;
    }
    obj_data *on_floor(const char *name, int type, int32_t wear = ITEM_WEAR_TAKE) {
        obj_data *o = new_object(name, type);
        o->obj_flags.wear_flags = wear;
        obj_to_room(o, 0);
        return o;
    }
    // A ring on no list yet; it rates 5 a point of hitroll.
    obj_data *ring(const char *name, int hitroll) {
        obj_data *o = new_object(name, ITEM_ARMOR);
        o->obj_flags.wear_flags = ITEM_WEAR_TAKE | ITEM_WEAR_FINGER;
        o->affected[0] = {APPLY_HITROLL, hitroll};
        return o;
    }
    static obj_data *weapon(int dice, int size, int32_t extra = 0,
                            int32_t wear = ITEM_WEAR_TAKE | ITEM_WEAR_WIELD) {
        obj_data *o = new_object("sword", ITEM_WEAPON);
        o->obj_flags.wear_flags = wear;
        o->obj_flags.value[1] = dice;
        o->obj_flags.value[2] = size;
        o->obj_flags.extra_flags = extra;
        return o;
    }
};

TEST_F(SmartMobTest, AtLevel32PARALYSISIsThrownOffAndTheTurnEnds) {
    mob->player.level = 32;
    mob->points.hit = 100; // would heal, and there is something to loot
    afflict(mob, SPELL_PARALYZE, AFF_PARALYSIS);
    obj_data *loot = on_floor("gem", ITEM_OTHER);
    loot->affected[0] = {APPLY_HITROLL, 2};
    out(watcher);
    SmartMob(mob);
    EXPECT_FALSE(IS_AFFECTED(mob, AFF_PARALYSIS));
    EXPECT_FALSE(affected_by_spell(mob, SPELL_PARALYZE));
    EXPECT_EQ(out(watcher), "An old healer fights off the paralysis!\n\r");
    EXPECT_EQ(out(mob), "You shake off the affects of the paralysis!\n\r");
    EXPECT_TRUE(casts.empty());
    EXPECT_EQ(loot->in_room, 0);

    // Below 32 with no save it stays paralysed and does nothing at all.
    mob->player.level = 31;
    afflict(mob, SPELL_PARALYZE, AFF_PARALYSIS);
    SmartMob(mob);
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_PARALYSIS));
    EXPECT_EQ(out(watcher) + out(mob), "");
    EXPECT_TRUE(casts.empty());
    EXPECT_EQ(loot->in_room, 0);
}

TEST_F(SmartMobTest, HitPointHealingTakesTheFirstSpellItQualifiesFor) {
    struct Case {
        int level;
        int32_t sphere;
        bool self;
        int missing, mana;
        int want; // -1: nothing cast
    } cases[] = {
        {31, SPHERE_HEALING | SPHERE_REMORT, true, 200, 500, -1}, // restoration wants > 300
        {31, SPHERE_HEALING | SPHERE_REMORT, true, 300, 500, -1},
        {31, SPHERE_HEALING | SPHERE_REMORT, true, 301, 500, SPELL_RESTORATION},
        {31, SPHERE_HEALING | SPHERE_REMORT, false, 301, 500, SPELL_HEAL}, // only on itself
        {26, SPHERE_HEALING, true, 100, 500, -1},                          // heal wants > 100
        {26, SPHERE_HEALING, true, 101, 500, SPELL_HEAL},
        {26, SPHERE_HEALING, true, 101, 69, -1}, // too little mana: no cheaper cure instead
        {20, SPHERE_HEALING, true, 5, 500, SPELL_CURE_CRITIC},
        {10, SPHERE_HEALING, false, 5, 500, SPELL_CURE_LIGHT},
        {1, SPHERE_HEALING, true, 5, 500, -1}, // must be above cure light's level
        {20, SPHERE_OFFMAGIC, true, 5, 500, -1},
        {20, SPHERE_HEALING, true, 0, 500, -1},
    };
    char_data *ally = smart("guard", "a guard", 5, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " missing " << c.missing);
        casts.clear();
        mob->player.level = sbyte(c.level);
        mob->specials.sphere = c.sphere;
        mob->points.mana = sh_int(c.mana);
        char_data *targ = c.self ? mob : ally;
        mob->points.hit = ally->points.hit = 500;
        targ->points.hit = sh_int(500 - c.missing);
        mob_sphere_heal(mob, targ);
        if (c.want < 0) {
            EXPECT_TRUE(casts.empty());
            EXPECT_EQ(mob->points.mana, c.mana);
        } else {
            ASSERT_EQ(casts.size(), 1u);
            EXPECT_EQ(casts[0].first, c.want);
            EXPECT_EQ(casts[0].second, targ);
            EXPECT_EQ(mob->points.mana, c.mana - spell_info[c.want]->min_usesmana);
        }
    }
}

TEST_F(SmartMobTest, SphereSpellsGoToTheFoeOrToTheCasterAsTheirRowSays) {
    // At level 1 each sphere has a single spell: magic missile, and armor (self in a fight).
    char_data *foe = smart("foe", "a foe", 5, 0);
    struct Case {
        int sphere, mana;
        int32_t caster_aff, foe_aff;
        int wait;
        int want;
        bool on_self;
    } cases[] = {
        {2, 500, 0, 0, 0, SPELL_MAGIC_MISSILE, false},
        {2, 14, 0, 0, 0, -1, false}, // below its cost of 15
        {2, 500, 0, AFF_SPELL_IMM, 0, -1, false},
        {2, 500, AFF_SILENCE, 0, 0, -1, false},
        {2, 500, 0, 0, 2, -1, false}, // a switched-in immortal still waiting
        {1, 500, 0, AFF_SPELL_IMM, 1, SPELL_ARMOR, true},
        {1, 500, AFF_SILENCE, 0, 0, -1, true},
    };
    mob->player.level = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "sphere " << c.sphere << " want " << c.want);
        casts.clear();
        mob->points.mana = sh_int(c.mana);
        mob->specials.aff_bits[1] = foe->specials.aff_bits[1] = 0;
        if (c.caster_aff) SET_AFFECT(mob, c.caster_aff);
        if (c.foe_aff) SET_AFFECT(foe, c.foe_aff);
        mob->desc->wait = c.wait;
        random_skill(mob, c.sphere, foe);
        if (c.want < 0) {
            EXPECT_TRUE(casts.empty());
            EXPECT_EQ(mob->points.mana, c.mana);
            continue;
        }
        ASSERT_EQ(casts.size(), 1u);
        EXPECT_EQ(casts[0], std::make_pair(c.want, c.on_self ? mob : foe));
        EXPECT_EQ(mob->points.mana, c.mana - spell_info[c.want]->min_usesmana);
    }
}

TEST_F(SmartMobTest, CuresFollowAtFullHitPointsAndSilenceStopsAll) {
    afflict(mob, SPELL_BLINDNESS, AFF_BLIND);
    afflict(mob, SPELL_POISON, AFF_POISON);
    mob_sphere_heal(mob, mob);
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0].first, SPELL_CURE_BLIND);
    EXPECT_EQ(casts[1].first, SPELL_REMOVE_POISON);

    casts.clear();
    mob->points.hit = 10;
    SET_AFFECT(mob, AFF_SILENCE);
    mob_sphere_heal(mob, mob);
    REMOVE_AFFECT(mob, AFF_SILENCE);
    SET_BIT(world[0].room_flags, ROOM_NO_MAGIC);
    mob_sphere_heal(mob, mob);
    EXPECT_TRUE(casts.empty());
}

TEST_F(SmartMobTest, OutOfAFightItHealsItselfThenItsRoomsMobiles) {
    char_data *ally = smart("guard", "a guard", 5, 0);
    char_data *pet = smart("dog", "a dog", 5, 0); // charmed by a player: passed by
    SET_AFFECT(pet, AFF_CHARM);
    pet->master = watcher;
    mob->points.hit = ally->points.hit = pet->points.hit = 490;
    out(watcher);
    SmartMob(mob);
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0].second, mob);
    EXPECT_EQ(casts[1].second, ally);
    pet->master = nullptr;
}

// The job's healers crowded in a room: each heals itself, then the room's other
// mobiles in need in the room's order, as a full walk of the room would.
class HealingPass : public SmartMobTest {
  protected:
    void SetUp() override {
        SmartMobTest::SetUp();
        mob_index.assign(1, {});
        mob->nr = 0;
    }
    char_data *in_job(char_data *m) {
        m->nr = 0;
        return m;
    }
    // The victims of the casts, in cast order.
    static std::vector<char_data *> victims() {
        std::vector<char_data *> v;
        for (const auto &c : casts)
            v.push_back(c.second);
        return v;
    }
};

TEST_F(HealingPass, EachHealerTendsTheRoomInOrder) {
    char_data *a = in_job(smart("guard", "a guard", 5, 0));
    char_data *pet = in_job(smart("dog", "a dog", 5, 0)); // charmed by a player: passed by
    SET_AFFECT(pet, AFF_CHARM);
    pet->master = watcher;
    char_data *b = in_job(smart("sage", "a sage", 5, 0));
    char_data *fine = in_job(smart("clerk", "a clerk", 5, 0));
    char_data *second = in_job(smart("healer young", "a young healer", 20, SPHERE_HEALING));
    // Job order (the character list): second, fine, b, pet, a, mob; room order the same.
    a->points.hit = b->points.hit = pet->points.hit = 490;
    afflict(b, SPELL_BLINDNESS, AFF_BLIND);
    (void)fine;
    (void)second;
    mobile_smartmob();
    const std::vector<char_data *> want = {b, b, a,  // the young healer: b's wounds, b's eyes, a
                                           b, b, a}; // the old one the same
    EXPECT_EQ(victims(), want);
    pet->master = nullptr;
}

// A mobile poisoned by its own meal in the pass is tended by a healer whose turn comes
// later in it.
TEST_F(HealingPass, AMealPoisonedInThePassIsTendedLaterInIt) {
    char_data *eater = in_job(smart("glutton", "a glutton", 5, 0));
    obj_data *pie = carried(eater, "pie", ITEM_FOOD);
    pie->obj_flags.value[3] = 1;
    char_data *first = in_job(smart("healer young", "a young healer", 20, SPHERE_HEALING));
    // Job order: first, eater, mob.
    mobile_smartmob();
    EXPECT_TRUE(pie->extracted);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0], std::make_pair(int(SPELL_REMOVE_POISON), eater));
    (void)first;
}

// A healer killed by its own cure leaves the rest of the room's patients to the next.
TEST_F(HealingPass, PatientsOutliveAHealerKilledMidWalk) {
    char_data *later = in_job(smart("sage", "a sage", 5, 0));
    char_data *sooner = in_job(smart("guard", "a guard", 5, 0));
    char_data *doomed = in_job(smart("healer young", "a young healer", 20, SPHERE_HEALING));
    // Job and room order: doomed, sooner, later, watcher, mob.
    sooner->points.hit = later->points.hit = 490;
    dies_on_cast = doomed;
    mobile_smartmob();
    EXPECT_TRUE(doomed->extracted);
    const std::vector<char_data *> want = {sooner, sooner, later};
    EXPECT_EQ(victims(), want);
    release_extracted();
}

// Where a fight goes on, a mobile hurt after the room's first healer walked it is
// tended by the next one.
TEST_F(HealingPass, InARoomWithAFightEachHealerWalksItAfresh) {
    char_data *foe = in_job(smart("brute", "a brute", 5, 0));
    char_data *wounded = in_job(smart("sage", "a sage", 5, 0));
    char_data *ally = in_job(smart("guard", "a guard", 5, 0));
    char_data *first = in_job(smart("healer young", "a young healer", 20, SPHERE_HEALING));
    // Job and room order: first, ally, wounded, foe, watcher, mob.
    wounded->points.hit = 490;
    set_fighting(foe, watcher);
    hurt_on_cast = ally; // the first healer's cure hurts the guard, whom it has passed
    mobile_smartmob();
    const std::vector<char_data *> want = {wounded, ally, wounded};
    EXPECT_EQ(victims(), want);
    (void)first;
    stop_fighting(foe);
}

TEST_F(SmartMobTest, AnAllyThatDiesOfOneCureGetsNoOther) {
    char_data *ally = smart("guard", "a guard", 5, 0);
    afflict(ally, SPELL_PARALYZE, AFF_PARALYSIS);
    afflict(ally, SPELL_BLINDNESS, AFF_BLIND);
    dies_on_cast = ally;
    mob_sphere_heal(mob, ally);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].first, SPELL_REMOVE_PARALYSIS);
}

TEST_F(SmartMobTest, AMobileThatDiesInItsTurnStopsAndTheJobGoesOn) {
    mob_index.assign(2, {});
    char_data *rat = smart("rat", "a rat", 5, 0);
    rat->nr = 1;
    char_data *doomed = smart("priest", "a priest", 20, SPHERE_HEALING); // before the rat
    doomed->nr = 0;
    doomed->points.hit = 10;
    obj_data *gem = on_floor("gem", ITEM_OTHER);
    gem->affected[0] = {APPLY_HITROLL, 2};
    dies_on_cast = doomed; // its own cure kills it
    testing::internal::CaptureStderr();
    mobile_smartmob();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(doomed->extracted);
    EXPECT_EQ(casts.size(), 1u);
    EXPECT_EQ(log.find("SYSERR"), std::string::npos) << log;
    EXPECT_EQ(gem->carried_by, rat); // the next mobile still had its turn
    release_extracted();
}

TEST_F(SmartMobTest, ShopKeepersAndNOSMARTMOBMobilesNeverLoot) {
    mob_index.assign(2, {});
    mob_index[0].func = shop_keeper;
    mob->nr = 0;
    char_data *clerk = smart("clerk", "a clerk", 20, SPHERE_HEALING);
    clerk->nr = 1;
    SET_BIT(clerk->specials2.act, MOB_NOSMARTMOB);
    clerk->points.hit = 400;
    obj_data *gem = on_floor("gem", ITEM_OTHER);
    gem->affected[0] = {APPLY_HITROLL, 2};
    obj_data *band = ring("band", 3);
    obj_to_char(band, clerk);
    mobile_smartmob();
    EXPECT_EQ(gem->in_room, 0);
    EXPECT_EQ(band->carried_by, clerk); // not worn either
    ASSERT_EQ(casts.size(), 1u);        // but it still heals, by its spheres
    EXPECT_EQ(casts[0].second, clerk);
}

TEST_F(SmartMobTest, LootingTakesTheBestItMaySeeAndUse) {
    mob->specials.sphere = 0;
    obj_data *good = on_floor("amulet", ITEM_OTHER);
    good->affected[0] = {APPLY_HITROLL, 1};
    obj_data *better = on_floor("charm", ITEM_OTHER); // anti-neutral: counts -1
    better->affected[0] = {APPLY_HITROLL, 4};
    better->obj_flags.extra_flags = ITEM_ANTI_NEUTRAL;
    obj_data *hidden = on_floor("idol", ITEM_OTHER); // invisible: counts -1
    hidden->affected[0] = {APPLY_HITROLL, 3};
    hidden->obj_flags.extra_flags = ITEM_INVISIBLE;
    out(watcher);
    SmartMob(mob);
    EXPECT_EQ(good->carried_by, mob);
    EXPECT_EQ(out(watcher), "An old healer gets a amulet.\n\r");
    EXPECT_EQ(out(mob), "You get a amulet.\n\r");

    // The best thing is MOBNOTAKE: nothing is taken.
    SET_BIT(hidden->obj_flags.extra_flags, ITEM_MOBNOTAKE);
    REMOVE_BIT(hidden->obj_flags.extra_flags, ITEM_INVISIBLE);
    SmartMob(mob);
    EXPECT_EQ(hidden->in_room, 0);
}

TEST_F(SmartMobTest, AFullContainerIsEmptiedAndEndsTheTurn) {
    mob->specials.sphere = 0;
    obj_data *band = ring("band", 3);
    obj_to_char(band, mob); // behind the bag: not worn this turn
    obj_data *bag = carried(mob, "bag", ITEM_CONTAINER);
    obj_data *coin = new_object("coin");
    obj_to_obj(coin, bag);
    SmartMob(mob);
    EXPECT_EQ(coin->carried_by, mob);
    EXPECT_EQ(bag->contains, nullptr);
    EXPECT_EQ(band->carried_by, mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], nullptr);

    // Empty, the bag still ends the turn; so does a key.
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], nullptr);
    extract_obj(bag);
    extract_obj(coin);
    obj_data *key = carried(mob, "key", ITEM_KEY);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], nullptr);
    extract_obj(key);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], band);
}

TEST_F(SmartMobTest, LightsAreNeverWornAndBetterRingsReplaceWorseOnes) {
    mob->specials.sphere = 0;
    obj_data *torch = carried(mob, "torch", ITEM_LIGHT, ITEM_WEAR_TAKE | ITEM_WEAR_HOLD);
    torch->affected[0] = {APPLY_HITROLL, 5};
    obj_data *a = ring("copper", 1), *b = ring("silver", 2), *c = ring("gold", 4);
    obj_to_char(a, mob);
    SmartMob(mob);
    obj_to_char(b, mob);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], a);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_L], b);
    EXPECT_EQ(mob->equipment[WEAR_LIGHT], nullptr);
    EXPECT_EQ(torch->carried_by, mob);

    // Both fingers taken: the lower-rated ring (copper, on the right) makes way for
    // gold and is donated.
    donation_room_1 = world[1].number;
    obj_to_char(c, mob);
    out(mob);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_R], c);
    EXPECT_EQ(mob->equipment[WEAR_FINGER_L], b);
    EXPECT_EQ(a->in_room, 1);
    EXPECT_NE(out(mob).find("Hey...this is better!"), std::string::npos);
    EXPECT_EQ(mob->equipment[WEAR_LIGHT], nullptr);
}

TEST_F(SmartMobTest, WeaponsAreWieldedOnlyWhenBetterThanBareHands) {
    mob->specials.sphere = 0;
    obj_data *even = weapon(2, 5); // average 6: the bare hands' own
    obj_to_char(even, mob);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_WIELD], nullptr);
    EXPECT_EQ(even->carried_by, mob);
    extract_obj(even);

    obj_data *better = weapon(2, 6); // 7
    obj_to_char(better, mob);
    out(mob);
    SmartMob(mob);
    EXPECT_EQ(mob->equipment[WEAR_WIELD], better);
    EXPECT_NE(out(mob).find("Hey!  What a find!"), std::string::npos);

    // A wielded weapon worse than bare hands is put away in a fight.
    better->obj_flags.value[2] = 1; // 2
    char_data *foe = smart("foe", "a foe", 5, 0);
    mob->specials.fighting = foe;
    out(watcher);
    SmartMob(mob);
    mob->specials.fighting = nullptr;
    EXPECT_EQ(mob->equipment[WEAR_WIELD], nullptr);
    EXPECT_EQ(better->carried_by, mob);
    EXPECT_EQ(out(watcher), "An old healer says 'Bah!  Why am I wielding this?\?'\n\r"
                            "An old healer stops using a sword\n\r");
}

TEST_F(SmartMobTest, AWeaponThatCannotBeWieldedIsJunkedUnlessItIsPrecious) {
    mob->specials.sphere = 0;
    for (int32_t extra : {0, ITEM_QUEST, ITEM_LIMITED}) {
        SCOPED_TRACE(extra);
        obj_data *w = weapon(3, 6, extra | ITEM_NOMORT); // mortals cannot wield it
        obj_to_char(w, mob);
        SmartMob(mob);
        EXPECT_EQ(mob->equipment[WEAR_WIELD], nullptr);
        if (extra) {
            EXPECT_EQ(w->in_room, 0) << "dropped, not destroyed";
            extract_obj(w);
        } else {
            EXPECT_TRUE(w->extracted);
        }
    }
}

TEST_F(SmartMobTest, PoisonedFoodIsEatenByTheNaiveAndJunkedByTheWary) {
    mob->specials.sphere = 0;
    obj_data *pie = carried(mob, "pie", ITEM_FOOD);
    pie->obj_flags.value[3] = 1;
    out(watcher);
    SmartMob(mob);
    EXPECT_TRUE(pie->extracted);
    EXPECT_EQ(out(mob), "You eat the pie.\n\rOops, that tasted rather strange!\n\r");
    EXPECT_EQ(out(watcher), "An old healer eats a pie.\n\r"
                            "An old healer coughs and utters some strange sounds.\n\r");
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_POISON));

    mob->player.level = 31;
    obj_data *tart = carried(mob, "tart", ITEM_FOOD);
    tart->obj_flags.value[3] = 1;
    SmartMob(mob);
    EXPECT_TRUE(tart->extracted);
    EXPECT_NE(out(watcher).find("Hey...this crap is poisoned!"), std::string::npos);
    EXPECT_EQ(affects_of(mob, SPELL_POISON), 1);
}

TEST_F(SmartMobTest, WarriorSkillsNameTheirTargetByAKeywordThatFindsIt) {
    char_data *first = smart("troll cave", "the cave troll", 5, 0);
    char_data *second = smart("troll cave", "the cave troll", 5, 0);
    char_data *imp = smart("imp", "the imp", 5, 0);
    // people: second, first... placed at the head: imp, second, first, watcher, mob
    EXPECT_EQ(target_keyword(mob, imp), "imp");
    EXPECT_EQ(target_keyword(mob, second), "troll");
    EXPECT_EQ(target_keyword(mob, first), "2.troll");
    EXPECT_EQ(target_keyword(mob, watcher), "Watcher");
    EXPECT_EQ(get_char_room_vis(mob, target_keyword(mob, first).c_str()), first);
}

TEST_F(SmartMobTest, WarriorSkillsLandOnTheirTargetNotOnItsNamesake) {
    char_data *fighter = smart("fighter", "a fighter", 10, SPHERE_WARRIOR);
    char_data *target = smart("troll cave", "the cave troll", 10, 0);
    char_data *other = smart("troll cave", "the cave troll", 10, 0); // first in the room
    set_fighting(fighter, target);
    set_fighting(target, fighter);
    for (int turn = 0; turn < 60 && target->in_room == 0; ++turn)
        random_skill(fighter, 32, target);
    EXPECT_LT(target->points.hit, 500);
    EXPECT_EQ(other->points.hit, 500);
    EXPECT_EQ(other->specials.fighting, nullptr);
}

// A mobile has no skill table and counts as knowing each of its moves at 80: a roll of
// 80 lands, 81 fails.
TEST_F(SmartMobTest, AMobilesMovesSucceedUpToEighty) {
    struct move {
        const char *name;
        void (*use)(char_data *, const char *);
        int low;    // the first number the move's roll draws from
        int damage; // hit points the victim loses on success
    } moves[] = {
        {"kick", [](char_data *c, const char *a) { do_kick(c, a, 0, 0); }, 1, 10},
        {"bash", [](char_data *c, const char *a) { do_bash(c, a, 0, 0); }, 1, 1},
        {"pound", [](char_data *c, const char *a) { do_gen_off(c, a, 0, SCMD_POUND); }, 1, 1},
        {"berserk", [](char_data *c, const char *) { do_berserk(c, "", 0, 0); }, 17, 0},
    };
    for (const move &m : moves)
        for (int roll : {80, 81}) {
            SCOPED_TRACE(testing::Message() << m.name << " roll " << roll);
            char_data *fighter = smart("fighter", "a fighter", 20, SPHERE_WARRIOR);
            char_data *foe = player("Foe", 10, 0);
            fighter->tmpabilities.str = fighter->tmpabilities.dex = 16; // no change to the roll
            fighter->abilities = fighter->tmpabilities;
            fighter->points.move = 100;
            foe->points.hit = foe->points.max_hit = 500;
            foe->points.ac_body = 100; // no change to the kick's roll either
            obj_data *sword = weapon(1, 4);
            obj_to_char(sword, fighter);
            perform_wear(fighter, sword, WEAR_WIELD);
            set_fighting(fighter, foe);
            unsigned seed = 1;
            for (;; ++seed) {
                set_random_seed(seed);
                if (number(m.low, 101) == roll) break;
            }
            set_random_seed(seed);
            m.use(fighter, "foe");
            const bool landed =
                m.damage ? foe->points.hit == 500 - m.damage : IS_AFFECTED(fighter, AFF_BERSERK);
            EXPECT_EQ(landed, roll == 80) << foe->points.hit;
            vrell_test::clear_world();
            SetUp();
        }
}

TEST_F(SmartMobTest, ARemortMobileTradesSanctuaryForSuperSanctuary) {
    SET_BIT(mob->specials2.act, MOB_RESANCT);
    SET_AFFECT(mob, AFF_SANCTUARY);
    smartmob_defense_init(mob); // not REMORT: untouched
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_SANCTUARY));
    mob->specials.sphere |= SPHERE_REMORT;
    smartmob_defense_init(mob);
    EXPECT_FALSE(IS_AFFECTED(mob, AFF_SANCTUARY));
    EXPECT_FALSE(MOB_FLAGGED(mob, MOB_RESANCT));
    EXPECT_TRUE(IS_AFFECTED(mob, AFF_SUPER_SANC));
}

TEST_F(SmartMobTest, ASleeperWakesToANoisyPlayerOnly) {
    mob->specials.sphere = 0;
    mob->specials.position = POS_SLEEPING;
    char_data *imm = player("Quiet", LVL_IMMORT, 0);
    imm->specials2.pref = PRF_NOHASSLE;
    SET_AFFECT(watcher, AFF_SNEAK);
    for (int turn = 0; turn < 30; ++turn)
        SmartMob(mob);
    EXPECT_EQ(GET_POS(mob), POS_SLEEPING);

    // Under magical sleep a noise wakes nobody; the sleep itself may be shaken off.
    REMOVE_AFFECT(watcher, AFF_SNEAK);
    SET_AFFECT(mob, AFF_SLEEP);
    mob->player.level = 31; // never throws it off: no save, below 32
    out(watcher);
    for (int turn = 0; turn < 30; ++turn)
        SmartMob(mob);
    EXPECT_EQ(GET_POS(mob), POS_SLEEPING);
    EXPECT_NE(out(watcher).find("An old healer tosses and turns fighting the magical sleep.\n\r"),
              std::string::npos);

    REMOVE_AFFECT(mob, AFF_SLEEP);
    out(mob);
    for (int turn = 0; turn < 30 && GET_POS(mob) == POS_SLEEPING; ++turn)
        SmartMob(mob);
    EXPECT_GT(GET_POS(mob), POS_SLEEPING);
    EXPECT_NE(out(mob).find("You hear a sound an awaken!\n\r"), std::string::npos);
    EXPECT_NE(out(watcher).find("You were just a bit too noisy...try sneaking!\n\r"),
              std::string::npos);
}

TEST_F(SmartMobTest, ALevel34MobileCalmsAMobileFoeAndTakesItAsFollower) {
    mob->player.level = 34;
    char_data *foe = smart("brute", "a brute", 10, 0);
    mob->specials.fighting = foe;
    foe->specials.fighting = mob;
    out(watcher);
    SmartMob(mob);
    ASSERT_FALSE(casts.empty());
    EXPECT_EQ(casts[0].first, SPELL_CALM);
    EXPECT_EQ(foe->master, mob);
    EXPECT_TRUE(IS_AFFECTED(foe, AFF_CHARM));
    const std::string seen = out(watcher);
    EXPECT_NE(seen.find("An old healer says, 'You idiot!  We should be allies!'\n\r"),
              std::string::npos)
        << seen;
    EXPECT_NE(out(mob).find("You convince a brute to ally with you!\n\r"), std::string::npos);
}

TEST_F(SmartMobTest, ACharmedSmartMobileLeavesItsPlayerMaster) {
    add_follower(mob, watcher);
    SET_AFFECT(mob, AFF_CHARM);
    SmartMob(mob);
    EXPECT_EQ(mob->master, nullptr);

    // Without a sphere it stays.
    mob->specials.sphere = 0;
    add_follower(mob, watcher);
    SmartMob(mob);
    EXPECT_EQ(mob->master, watcher);
    stop_follower(mob);
}

TEST_F(SmartMobTest, RemortMobilesRaiseTheirDefencesAndSilenceTheirAttacker) {
    mob->player.level = 31;
    mob->specials.sphere = SPHERE_REMORT;
    SET_AFFECT(mob, AFF_MIRROR); // leaves out the one drawn step
    out(watcher);
    SmartMob(mob);
    ASSERT_EQ(casts.size(), 3u);
    EXPECT_EQ(casts[0], std::make_pair(SPELL_SUPER_SANCTUARY, mob));
    EXPECT_EQ(casts[1], std::make_pair(SPELL_SPELL_IMMUNITY, mob));
    EXPECT_EQ(casts[2], std::make_pair(SPELL_ENHANCE_DAMAGE, mob));
    EXPECT_EQ(mob->points.mana, 500 - 75 - 75 - 75);
    EXPECT_EQ(out(watcher),
              "An old healer mutters the words, 'Raise Shields!'\n\r"
              "An old healer mutters the words, 'If players can increase damage...so can I!'\n\r");

    // Shields up; the player fighting it is the one silenced, sooner or later.
    SET_AFFECT(mob, AFF_SUPER_SANC);
    SET_AFFECT(mob, AFF_SPELL_IMM);
    SET_AFFECT(mob, AFF_ENHANCEDMG);
    mob->specials.fighting = watcher;
    watcher->specials.fighting = mob;
    casts.clear();
    for (int turn = 0; turn < 30 && casts.empty(); ++turn)
        SmartMob(mob);
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0], std::make_pair(SPELL_MUTE, watcher));
    EXPECT_EQ(out(watcher), "An old healer points at you and says, 'Silence fool!'\n\r");
    EXPECT_EQ(out(mob), "You point at Watcher and say, 'Silence fool!'\n\r");

    // A silenced player is not silenced again.
    SET_AFFECT(watcher, AFF_SILENCE);
    casts.clear();
    for (int turn = 0; turn < 30; ++turn)
        SmartMob(mob);
    EXPECT_TRUE(casts.empty());
}

} // namespace

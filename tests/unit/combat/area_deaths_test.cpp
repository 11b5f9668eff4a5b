// Area spells in a room where every blow may kill: the walk goes on past the dead,
// and ends when the caster itself falls to a throw-back.
#include "combat_fixture.h"

#include "magic/magic_area.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

TEST_F(Combat, AnEarthquakeThatKillsTheWholeRoom) {
    // Walk order: orc, guard, Zed, rat, then the caster (placed first, so last in the room).
    world[1].room_flags |= ROOM_CRIMEOK; // so the immortal is struck too
    char_data *ann = fighter("Ann", 20, 1);
    char_data *rat = mob("rat", 5, 1);
    char_data *zed = fighter("Zed", 31, 1); // mortalized: blows reach it, and it dies
    zed->specials2.act |= PLR_MORTALIZED;
    char_data *guard = mob("guard", 5, 1);
    char_data *orc = mob("orc", 5, 1);
    for (char_data *m : {rat, guard, orc, zed})
        m->points.hit = m->points.max_hit = 1;
    const uint32_t zed_life = zed->life;
    // The guard's stone shield throws a blow back; Ann takes it and lives.
    SET_AFFECT(guard, AFF_STONESHIELD);
    const victim_seen seen[] = {see_victim(orc), see_victim(guard), see_victim(rat)};
    cast_earthquake(20, ann, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    for (const victim_seen &s : seen)
        EXPECT_FALSE(still_here(s));
    for (char_data *m : {rat, guard, orc})
        EXPECT_TRUE(m->extracted);
    EXPECT_EQ(zed->life, zed_life + 1); // a dead player is moved, not extracted
    EXPECT_NE(zed->in_room, 1);
    EXPECT_EQ(ann->in_room, 1);
    EXPECT_LT(ann->points.hit, 1000); // the throw-back landed
    release_extracted();

    world[1].room_flags &= ~ROOM_CRIMEOK;
    // Now the throw-back kills her: the walk ends with her, the rat after the guard is spared.
    char_data *rat2 = mob("rat", 5, 1);
    char_data *guard2 = mob("guard", 5, 1);
    char_data *orc2 = mob("orc", 5, 1);
    orc2->points.hit = 1;
    SET_AFFECT(guard2, AFF_FIRESHIELD);
    wield(guard2, 3, 1, 1); // slashing
    ann->points.hit = 4; // above the throw-back, which is held back from a blow that kills outright
    ann->specials.adj_immune[IMMUNE_INDEX(APPLY_IMM_SLASHING)] = -20; // and Ann is weak to it
    const uint32_t life = ann->life;
    cast_earthquake(20, ann, "", SPELL_TYPE_SPELL, nullptr, nullptr);
    EXPECT_EQ(ann->life, life + 1); // she died
    EXPECT_TRUE(orc2->extracted);
    EXPECT_FALSE(guard2->extracted);
    EXPECT_EQ(guard2->points.hit, 1000); // its blow never landed: the throw-back came first
    EXPECT_EQ(rat2->points.hit, 1000);
    EXPECT_EQ(rat2->specials.fighting, nullptr);
}

// Chain lightning jumps past a bolt that kills, and the next mobile is still struck.
TEST_F(Combat, ChainLightningWalksPastTheDead) {
    char_data *ann = fighter("Ann", 20, 1);
    char_data *c = mob("c", 5, 1);
    char_data *b = mob("b", 5, 1);
    char_data *a = mob("a", 5, 1);
    for (char_data *m : {a, b})
        m->points.hit = m->points.max_hit = 1;
    const victim_seen sa = see_victim(a), sb = see_victim(b);
    spell_chain_lightning(20, ann, a);
    EXPECT_FALSE(still_here(sa));
    EXPECT_FALSE(still_here(sb));
    EXPECT_LT(c->points.hit, 1000);
    EXPECT_EQ(c->specials.fighting, ann);
}

} // namespace

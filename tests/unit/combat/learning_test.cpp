/*
 * Checks two rules of a character's growth: how far a failed use can raise a skill, and how many
 * more followers there is room for. The learning table runs with a seeded random generator, so the
 * roll is known beforehand. The follower limit is read again after add_follower() calls to show
 * which mobiles count against it.
 */
#include "combat_fixture.h"

#include "combat/learning.h"
#include "world/handler.h"

namespace {

TEST_F(Combat, LearningFromMistakesStopsAtTheRaceCap) {
    struct row {
        int race, sphere, skill, str, learned;
    };
    const row rows[] = {
        {RACE_CYBORG, SPHERE_WARRIOR, 90, 18, 97},  // capped by 97
        {RACE_CYBORG, SPHERE_WARRIOR, 97, 18, 97},  // at the cap: no more
        {RACE_BELEIGH, SPHERE_WARRIOR, 60, 18, 70}, // warriors stop at 70
        {RACE_HUMAN, SPHERE_QUEST, 40, 18, 40},     // quest skills never teach
        {RACE_HUMAN, SPHERE_WARRIOR, 0, 18, 0},     // unknown: nothing
    };
    for (const row &r : rows) {
        char_data *ch = fighter("Ann", 10);
        ch->player.race = sbyte(r.race);
        ch->tmpabilities.str = sbyte(r.str);
        ch->skills.assign(MAX_SKILLS, 0);
        ch->skills[SKILL_BASH] = ubyte(r.skill);
        // A seed whose first draw teaches (30 or below).
        for (unsigned long seed = 1;; ++seed) {
            set_random_seed(seed);
            if (number(1, 100) <= 30) {
                // Seeding again puts the tested draw back, so learn_from_mistake() rolls the same
                // number of 30 or below.
                set_random_seed(seed);
                break;
            }
        }
        learn_from_mistake(ch, SKILL_BASH, r.sphere);
        EXPECT_EQ(ch->skills[SKILL_BASH], r.learned) << r.race << " " << r.skill;
        ch->desc = nullptr;
        extract_char(ch);
    }
}

TEST_F(Combat, FollowerRoomCountsPrototypeMobiles) {
    char_data *ann = fighter("Ann", 10);
    EXPECT_EQ(max_follow(ann), 3);
    for (int i = 0; i < 3; ++i) {
        char_data *pet = mob("pet", 5);
        pet->nr = 0;
        add_follower(pet, ann);
        EXPECT_EQ(max_follow(ann), 2 - i);
    }
    add_follower(mob("stray", 5), ann); // no prototype: not counted
    EXPECT_EQ(max_follow(ann), 0);
    // The three pets carry nr 0, so mob_index gets a row 0 whose count of 3 matches them.
    mob_index.emplace_back();
    mob_index[0].number = 3;
}

} // namespace

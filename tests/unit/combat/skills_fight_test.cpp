// The fighting skills against the real combat engine.
#include <gtest/gtest.h>

#include "combat/skills.h"
#include "combat_fixture.h"
#include "core/interpreter.h"
#include "core/utils.h"

namespace {

class SkillFight : public Combat {
  protected:
    char_data *trained(const char *name, int level) {
        char_data *ch = fighter(name, level);
        ch->skills.assign(MAX_SKILLS, 0);
        // Relies on the fighting skills being numbered in one run from SKILL_CIRCLE to
        // SKILL_PROTECT; a skill outside that run stays at 0.
        for (int n = SKILL_CIRCLE; n <= SKILL_PROTECT; ++n)
            ch->skills[size_t(n)] = 102; // no roll fails
        ch->points.move = 100;
        ch->abilities.dex = ch->tmpabilities.dex = 18;
        return ch;
    }
};

// Lead is spared for being the one Ber follows, as he never gets the group bit himself, while Pal
// is spared as a fellow group member. Stranger is left alone at first because the room does not
// allow crime.
TEST_F(SkillFight, BerserkSparesTheLeaderAndTheGroup) {
    char_data *lead = trained("Lead", 20);
    char_data *ber = trained("Ber", 20);
    char_data *pal = trained("Pal", 20);
    char_data *stranger = trained("Stranger", 20);
    char_data *orc = mob("orc", 5);
    char_data *rat = mob("rat", 5);
    for (char_data *f : {ber, pal}) {
        add_follower(f, lead);
        SET_AFFECT(f, AFF_GROUP);
    }
    set_fighting(ber, orc);
    set_fighting(orc, ber);
    do_berserk(ber, "", 0, 0);
    EXPECT_EQ(rat->specials.fighting, ber); // attacked, and fights back
    for (char_data *k : {lead, pal, stranger})
        EXPECT_EQ(k->specials.fighting, nullptr) << GET_NAME(k);

    // In a room where crime is allowed, an ungrouped player is attacked too.
    world[0].room_flags |= ROOM_CRIMEOK;
    // Both the bit and the wait left by the first berserk have to go, or the second call would end
    // before attacking anyone.
    REMOVE_AFFECT(ber, AFF_BERSERK);
    ber->desc->wait = 0;
    do_berserk(ber, "", 0, 0);
    EXPECT_EQ(stranger->specials.fighting, ber);
    EXPECT_EQ(pal->specials.fighting, nullptr);
    EXPECT_EQ(lead->specials.fighting, nullptr);
}

TEST_F(SkillFight, QuickdrawWithAWeaponStrikesFirstAndTwice) {
    char_data *ann = trained("Ann", 20);
    char_data *orc = mob("orc", 5);
    // Enough hit points to outlast the blows, so that the fight is still on when it is checked.
    orc->points.hit = orc->points.max_hit = 30000;
    wield(ann, 3, 1, 1);
    out(ann);
    quickdraw(ann, orc);
    const std::string seen = out(ann);
    // rfind with position 0 matches only at the start, so the line must come first and the blows'
    // texts may follow.
    EXPECT_EQ(seen.rfind("You sense orc's hostile intentions and spring to the attack!\n\r", 0), 0u)
        << seen;
    EXPECT_EQ(ann->specials.fighting, orc);
}

TEST_F(SkillFight, AMoveFromTheFloorStandsTheFighterUpAgain) {
    char_data *ann = trained("Ann", 20);
    char_data *orc = mob("orc", 5);
    orc->points.hit = orc->points.max_hit = 30000;
    set_fighting(ann, orc);
    set_fighting(orc, ann);
    // Ann starts the pound sitting. The move must leave her in the fighting position, still facing
    // the orc, and charge its wait of 24.
    ann->specials.position = POS_SITTING;
    do_gen_off(ann, "", 0, SCMD_POUND);
    EXPECT_EQ(ann->specials.fighting, orc);
    EXPECT_EQ(ann->specials.position, POS_FIGHTING);
    EXPECT_EQ(ann->desc->wait, 24);
}

} // namespace

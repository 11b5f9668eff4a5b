// The ritual spells: paying from channelee records, and what each ritual leaves.
#include <gtest/gtest.h>

#include "magic/magic_rituals.h"
#include "magic/spell_parser.h"
#include "magic/transport.h"
#include "magic/wrappers_transport.h"
#include "magic_fixture.h"
#include "world/constants.h"

namespace {

using magic_test::MagicTest;

// A level-30 caster performs the rituals and a level-10 character receives them. SetUp empties
// both outputs because out() hands back whatever text has gathered since it was last read, and the
// tests compare it with exact strings.
class Rituals : public MagicTest {
  protected:
    void SetUp() override {
        MagicTest::SetUp();
        me = caster("Mira", 30, 80); // learned 80: SmallBonus 0
        tobin = caster("Tobin", 10, 80);
        out(me);
        out(tobin);
    }
    // Ritual points live in the modifier of a SKILL_CHANNEL affect. The pointer returned is the
    // record in the character's own list, not the local af, so a test can watch it fall as rituals
    // are paid. After several calls, me->affected is the record stored last.
    static affected_type *store(char_data *ch, int points, int32_t bits = AFF_CHANNELEE) {
        affected_type af;
        af.type = SKILL_CHANNEL;
        af.duration = 12;
        af.modifier = points;
        af.bitvector = bits;
        affect_to_char(ch, &af);
        return ch->affected; // affect_to_char puts the new record first
    }
    char_data *me = nullptr, *tobin = nullptr;
};

TEST_F(Rituals, RitualManaPaysFromOneRecordThatHoldsEnough) {
    // Records are not pooled: 2 + 2 would cover a cost of 4, yet the payment is refused and
    // neither record loses a point.
    affected_type *a = store(me, 2), *b = store(me, 2);
    EXPECT_EQ(ritual_mana(me, 4), 0);
    EXPECT_EQ(out(me), "You do not have enough ritual mana to cast this!\n\r");
    EXPECT_EQ(a->modifier + b->modifier, 4);

    affected_type *other = store(me, 9, AFF_CHANNELEE | AFF_CHANNELER); // not a store
    affected_type *five = store(me, 5);
    EXPECT_EQ(ritual_mana(me, 4), 1);
    EXPECT_EQ(five->modifier, 1);
    EXPECT_EQ(other->modifier, 9);
    // From front to back the modifiers are now 1, 9, 2, 2. The 1 is too small and the 9 is passed
    // over for its AFF_CHANNELER bit, so a 2 pays in full and the two old records add up to 2.
    // This call proves that the 9 is skipped; in the one before, five stood in front of it.
    EXPECT_EQ(ritual_mana(me, 2), 1); // the first record from the front that holds enough
    EXPECT_EQ(five->modifier, 1);
    EXPECT_EQ(b->modifier + a->modifier, 2);

    char_data *god = caster("Zed", 35);
    EXPECT_EQ(ritual_mana(god, 5), 1); // level 35 pays nothing, with no record at all
    EXPECT_EQ(out(god), "");
}

// The ritual first takes a share of the target's hit points, then strikes for 40. A quarter of the
// ogre's 800 leaves 600, and the blow leaves 560. The single store of 8 pays for two casts at 4
// each, the ogre's and the rat's; the refused cast between them must not touch it.
TEST_F(Rituals, SlayingTakesItsShareThenStrikes) {
    char_data *ogre = mobile("ogre", "an ogre");
    ogre->player.level = 50; // twice its level is past any roll: always a quarter
    ogre->points.hit = ogre->points.max_hit = 800;
    store(me, 8);
    spell_ritual_slaying(30, me, ogre, nullptr);
    EXPECT_EQ(ogre->points.hit, 600 - 40);
    EXPECT_TRUE(affected_by_spell(ogre, SPELL_RITUAL_OF_SLAYING));
    EXPECT_NE(out(me).find("Your ritual calls down the wrath of the gods on an ogre."),
              std::string::npos);
    EXPECT_EQ(me->specials.fighting, ogre);
    spell_ritual_slaying(30, me, ogre, nullptr); // again within its 12 ticks: free refusal
    EXPECT_EQ(out(me), "The universe takes pity on your victim and prevents you from using that "
                       "ritual on them again.\n\r");
    // 8 - 4 = 4: the check for an earlier slaying runs before payment. The rat's cast below needs
    // these 4 points.
    EXPECT_EQ(me->affected->modifier, 4);

    // A level-10 target: a roll above 20 takes an eighth.
    char_data *rat = mobile("rat", "a rat");
    rat->points.hit = rat->points.max_hit = 800;
    // Seed directly before the cast, so that the ritual's roll is the next draw. 21 is the lowest
    // roll above twice the rat's level, so 800 loses 100 instead of 200, and the blow brings it to
    // 660.
    seed_for(1, 100, 21);
    spell_ritual_slaying(30, me, rat, nullptr);
    EXPECT_EQ(rat->points.hit, 700 - 40);
}

TEST_F(Rituals, SlayingWhereViolenceIsRefusedLosesThePoints) {
    store(me, 4);
    spell_ritual_slaying(30, me, tobin, nullptr); // a player outside player killing
    EXPECT_EQ(out(me), "You cannot perform acts of violence here!\n\r");
    // Here payment comes before the check on violence, so 4 points are lost though the victim is
    // unhurt. A spent record stays in the list at 0, which is why me->affected can still be read.
    EXPECT_EQ(me->affected->modifier, 0);
    EXPECT_EQ(tobin->points.hit, 100);
}

// One record of 9 carries the first three casts: defense takes 4 twice and vision takes the last
// 1. Reordering the casts changes what is left for the next.
TEST_F(Rituals, DefenseVisionAndRestoration) {
    store(me, 9);
    spell_ritual_defense(30, me, tobin, nullptr);
    EXPECT_EQ(out(tobin), "The forces of magic gather around you protectively.\n\r");
    const int locations[] = {APPLY_IMM_FIRE, APPLY_IMM_WATER,  APPLY_IMM_EARTH,
                             APPLY_IMM_AIR,  APPLY_IMM_ENERGY, APPLY_IMM_CORRUPTION};
    // The array is in the order the six records were added, so the index counts down as the list
    // is walked. ASSERT_GE stops a seventh record from reading before the array, and ending at -1
    // shows that none of the six is missing.
    int i = 5; // the newest record first
    for (affected_type *af = tobin->affected; af; af = af->next, --i) {
        ASSERT_GE(i, 0);
        EXPECT_EQ(af->location, locations[i]);
        EXPECT_EQ(af->modifier, 50);
        EXPECT_EQ(af->duration, 4);
        EXPECT_EQ(af->bitvector, AFF_RITUALSHIELD);
    }
    EXPECT_EQ(i, -1);
    EXPECT_EQ(out(me), "Tobin is surrounded by protective forces of magic.\n\r");
    spell_ritual_defense(30, me, tobin, nullptr); // protected already: the points are gone
    EXPECT_EQ(out(me), "You already have a elemental aura of protection!\n\r");
    EXPECT_EQ(me->affected->modifier, 1);

    spell_ritual_vision(30, me, me, nullptr); // on itself: both of its lines
    EXPECT_EQ(out(me), "You have gained a superb clarity of vision.\n\rYour ritual has blessed "
                       "Mira with a superb clarity of vision.\n\r");
    EXPECT_EQ(count_affects(me, SPELL_RITUAL_OF_VISION), 5);
    EXPECT_TRUE(IS_AFFECTED(me, AFF_DETECT_INVISIBLE) && IS_AFFECTED(me, AFF_SENSE_LIFE));

    spell_ritual_restoration(30, me, tobin, nullptr); // 0 points left
    EXPECT_EQ(out(me), "You do not have enough ritual mana to cast this!\n\r");
    // The new record goes in front of the spent one, and its 3 points are enough for a
    // restoration.
    store(me, 3);
    tobin->points.hit = 3;
    // Movement must be refilled to its own maximum, so that maximum is set to a value different
    // from the 100 expected for hit points.
    tobin->points.max_move = 90;
    spell_ritual_restoration(30, me, tobin, nullptr);
    EXPECT_EQ(tobin->points.hit, 100);
    EXPECT_EQ(tobin->points.move, 90);
    EXPECT_NE(out(tobin).find("You have been restored to full health.\n\r"), std::string::npos);
}

// The caster's level changes the result: at 30 the target gets 5 ticks and loses 50 movement, at
// 35 it gets 30 ticks and no movement penalty.
TEST_F(Rituals, TimeDistortion) {
    store(me, 8);
    spell_time_distortion(30, me, tobin, nullptr);
    affected_type *td = find_affect(tobin, SPELL_RITUAL_OF_TIME_DISTORTION);
    ASSERT_TRUE(td);
    EXPECT_EQ(td->duration, 5);
    EXPECT_EQ(td->location, APPLY_MOVE);
    EXPECT_EQ(td->modifier, -50);
    EXPECT_TRUE(IS_AFFECTED(tobin, AFF_HASTE));
    EXPECT_EQ(out(tobin), "You feel yourself moving much faster!\n\rEverything slows to a crawl "
                          "as the affects of the time distortion take hold.\n\r");
    // Drops the text of the first cast, so that both outputs together stay empty if the second
    // does nothing.
    out(me);
    spell_time_distortion(30, me, tobin, nullptr); // METAHIT already: nothing, nothing paid
    EXPECT_EQ(out(me) + out(tobin), "");
    EXPECT_EQ(me->affected->modifier, 4);

    char_data *god = caster("Zed", 35);
    char_data *ada = caster("Ada", 10);
    out(ada);
    spell_time_distortion(35, god, ada, nullptr);
    EXPECT_EQ(find_affect(ada, SPELL_RITUAL_OF_TIME_DISTORTION)->duration, 30);
    EXPECT_EQ(find_affect(ada, SPELL_RITUAL_OF_TIME_DISTORTION)->location, APPLY_NONE);
    EXPECT_EQ(out(god), "Ada wavers in and out of existance as the time distortion takes hold of "
                        "them.\n\r");
}

// The roll plus the small bonus picks the outcome. The rows sit on the edges of bands: an adjusted
// 5 silences and 6 slows, 30 hastes and 31 brings the mirror image.
TEST_F(Rituals, WildRitualOfPowerByItsRoll) {
    struct {
        int pct, roll; // learned percent (its small bonus) and the roll
        int32_t bit;
        const char *to_vict;
    } cases[] = {
        {60, 7, AFF_SILENCE,
         "As the last words of the ritual are uttered, you find yourself "
         "speechless.\n\r"}, // 7 - 2 = 5
        {80, 6, AFF_SLOW, "Wow! What a long ritual, you feel so sleepy.\n\r"},
        {80, 30, AFF_HASTE, "Your are invigorated by the words of power.\n\r"},
        {80, 31, 0, "You suddenly feel beside yourself.\n\r"},
        {80, 87, AFF_ENHANCEDMG, "You have the sudden urge to kill something.\n\r"},
        {80, 98, AFF_SPELL_IMM, "You feel an anti-magic field spring up around you.\n\r"},
        {100, 97, AFF_SUPER_SANC, "You have been granted the protection of the gods.\n\r"},
    };
    for (const auto &c : cases) {
        char_data *t = caster("Ada", 10);
        out(t);
        // Fills the whole skill table, so the ritual's own entry has the row's percentage. At 60
        // the bonus is -2 and the affect lasts 2 * -2 + 6 = 2 ticks; at 80 the bonus is 0 and it
        // lasts 6.
        me->skills.assign(MAX_SKILLS, ubyte(c.pct));
        store(me, 5);
        seed_for(1, 100, c.roll);
        spell_wild_ritual_power(30, me, t, nullptr);
        affected_type *af = find_affect(t, SPELL_WILD_RITUAL_OF_POWER);
        ASSERT_TRUE(af) << c.roll;
        EXPECT_EQ(af->bitvector, c.bit) << c.roll;
        EXPECT_EQ(out(t), c.to_vict);
        EXPECT_EQ(af->duration, 2 * SmallBonus(me, SPELL_WILD_RITUAL_OF_POWER) + 6);
        // The mirror image outcome sets no bit in the ritual's record and is known by a second
        // affect instead; no other outcome may leave that one.
        EXPECT_EQ(affected_by_spell(t, SPELL_MIRROR_IMAGE) != 0, c.bit == 0) << c.roll;
        out(me);
        spell_wild_ritual_power(30, me, t, nullptr);
        EXPECT_EQ(out(me), "That person has already has the benefit of this ritual.");
        char_from_room(t);
    }
}

} // namespace

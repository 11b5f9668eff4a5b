/*
 * Tests the way of a combat message from its source text to the players. The sample file, or a
 * string put together by record(), is parsed into the shared fight_messages table, and damage()
 * then picks a text from it by attack type and outcome. Plain weapon blows are tested apart from
 * the table: dam_message() words them by the amount of damage, and replace_string() fills in verbs
 * and body parts. A test must load the table before it calls damage() for a text from it, and
 * out() shows what a character received.
 */
#include "combat_fixture.h"

#include <cstdio>
#include <vector>

#include "magic/magic_offmagic.h"
#include "world/limits.h"

namespace {

// One record of the message file: its type and twelve texts, each on its own line.
std::string record(int type, std::initializer_list<const char *> texts) {
    // A "~" closes every text, empty ones too, so a text left blank still keeps its place among
    // the twelve.
    std::string r = "M\n" + std::to_string(type) + "\n";
    for (const char *t : texts)
        r += std::string(t) + "~\n";
    return r;
}

void load_sample_messages() {
    const std::string path = std::string(VRELL_SAMPLE) + "/misc/messages";
    FILE *fl = fopen(path.c_str(), "r");
    // ASSERT_NE needs a function that returns void. When it fails it leaves this function at once,
    // so neither the load nor fclose() runs on a null file.
    ASSERT_NE(fl, nullptr) << path;
    load_messages_from(fl, path.c_str());
    fclose(fl);
}

const message_list *row_of(int type) {
    // A row in use is told by its number_of_attacks and not by its type, since 0 is also a type
    // that a record may have.
    for (const message_list &m : fight_messages)
        if (m.number_of_attacks && m.a_type == type) return &m;
    return nullptr;
}

TEST_F(Combat, TheSampleMessageFileIsReadWithItsCounts) {
    load_sample_messages();
    struct row {
        int type, count;
    };
    const row rows[] = {{48, 2},  {50, 1},  {51, 1}, {119, 1}, {154, 1},
                        {173, 1}, {174, 1}, {33, 1}, {200, 1}, {220, 1}};
    int used = 0;
    for (const message_list &m : fight_messages)
        used += m.number_of_attacks > 0;
    // This counts rows, not message sets: type 48 holds two sets but adds one to the 64.
    EXPECT_EQ(used, 64);
    for (const row &r : rows) {
        const message_list *found = nullptr;
        for (const message_list &m : fight_messages)
            if (m.number_of_attacks && m.a_type == r.type) found = &m;
        ASSERT_NE(found, nullptr) << r.type;
        EXPECT_EQ(found->number_of_attacks, r.count) << r.type;
        // The table keeps $N and $E as they are written in the file; names are filled in when the
        // message is sent.
        if (r.type == 50) {
            EXPECT_EQ(found->msg->die_msg.attacker_msg,
                      "Your kick catches $N square in the chest, and $E does not get up.");
        }
    }
}

// Every blow the game deals outside the weapon table is told from the file: each
// damage spell, the shields that throw blows back (the numbers of their spells),
// the skills that strike, and the harm a body does itself.
TEST_F(Combat, EveryAttackTypeDealtHasItsTexts) {
    load_sample_messages();
    std::vector<int> types;
    for (const offensive_row &r : offensive_rows())
        types.push_back(r.spell);
    for (int t : {SKILL_BACKSTAB, SKILL_KICK, SKILL_BASH, SKILL_CIRCLE, SKILL_DIVEBOMB,
                  SKILL_PAINTOUCH, TYPE_SUFFERING, TYPE_POISON, SPELL_SPIRITUALIZE})
        types.push_back(t);
    // The hostile spells that deal blows without a damage row.
    for (int t : {SPELL_ENERGY_DRAIN, SPELL_POWERWORD_STUN, SPELL_HOLY_WORD, SPELL_UNHOLY_WORD})
        types.push_back(t);
    // SKILL_GRAPPLE lies inside this range but is left out, so no texts are demanded for it.
    for (int t = SKILL_POUND; t <= SKILL_IRON_FIST; ++t) // the warrior's moves
        if (t != SKILL_GRAPPLE) types.push_back(t);
    for (int t = 171; t <= 176; ++t) // the elemental shields' throw-backs
        types.push_back(t);
    types.push_back(SPELL_MYSTIC_MOTES); // the quest motes' black touch
    // A text for either the attacker or the victim is enough; a set with nothing but a room text
    // would fail.
    auto told = [](const msg_type &m) { return !m.attacker_msg.empty() || !m.victim_msg.empty(); };
    for (int t : types) {
        const message_list *row = row_of(t);
        // A missing row has to end the test here, because the loop below reads row->msg.
        ASSERT_NE(row, nullptr) << "no texts for attack type " << t;
        for (const message_type *m = row->msg; m; m = m->next) {
            EXPECT_TRUE(told(m->die_msg)) << t;
            EXPECT_TRUE(told(m->hit_msg)) << t;
        }
    }
    // And the texts reach the fighters.
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    // Eve neither strikes nor is struck, so what reaches her is the text for the room.
    char_data *eve = fighter("Eve", 10);
    damage(ann, orc, 5, SPELL_MAGIC_MISSILE, 1);
    EXPECT_EQ(out(ann), "Your magic missiles slam into orc.\n\r");
    EXPECT_EQ(out(eve), "Ann's magic missiles slam into orc.\n\r");
}

TEST_F(Combat, SetsOfOneTypeGatherInReverseOrderAndTypeZeroKeepsItsRow) {
    // The types come as 0, 48, 50, 48. Rows are taken in order of first appearance, so the second
    // 48 joins row 1 and row 3 stays unused.
    const std::string text =
        record(0, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}) +
        record(48, {"first", "", "", "", "", "", "", "", "", "", "", ""}) +
        record(50, {"kick", "", "", "", "", "", "", "", "", "", "", ""}) +
        record(48, {"second", "", "", "", "", "", "", "", "", "", "", ""}) + "$\n";
    load_messages_text(text.c_str());
    EXPECT_EQ(fight_messages[0].a_type, 0);
    EXPECT_EQ(fight_messages[0].number_of_attacks, 1);
    // The twelve texts fill four groups, die, miss, hit and god, with attacker, victim and room in
    // each. The twelfth, "l", is therefore the room text of the god group.
    EXPECT_EQ(fight_messages[0].msg->god_msg.room_msg, "l");
    EXPECT_EQ(fight_messages[1].a_type, 48);
    ASSERT_EQ(fight_messages[1].number_of_attacks, 2);
    // message_set() counts from 1, and a later set goes in front of the earlier one, so "second"
    // is set 1 and "first" is set 2.
    EXPECT_EQ(message_set(fight_messages[1], 1)->die_msg.attacker_msg, "second");
    EXPECT_EQ(message_set(fight_messages[1], 2)->die_msg.attacker_msg, "first");
    EXPECT_EQ(fight_messages[2].a_type, 50);
    EXPECT_EQ(fight_messages[3].number_of_attacks, 0);
}

TEST_F(Combat, ReplaceStringFillsTheCodes) {
    struct row {
        const char *in, *out;
    };
    // Here #w gives "slash", #W gives "slashes" and #l gives "arm". In "#x" the unknown letter is
    // swallowed and the "#" stays. In "##w" the second "#" is that swallowed letter, so the "w"
    // after it comes out as plain text.
    const row rows[] = {
        {"$n #W your #l with #w.", "$n slashes your arm with slash."},
        {"#x marks", "# marks"},
        {"ends in #", "ends in #"},
        {"##w", "#w"},
        {"", ""},
    };
    for (const row &r : rows)
        EXPECT_EQ(replace_string(r.in, "slash", "slashes", "arm"), r.out) << r.in;
}

TEST_F(Combat, WeaponMessagesByDamageBand) {
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    char_data *eve = fighter("Eve", 10);
    struct row {
        int dam;
        const char *to_char, *to_room;
    };
    const row rows[] = {
        {0, "You miss orc with your hit.", "Ann misses orc's body with his hit."},
        // A blow that did any damage never reads as a miss.
        {1, "You tickle orc as you hit it.", "Ann tickles orc's body with his hit."},
        {2, "You tickle orc as you hit it.", "Ann tickles orc's body with his hit."},
        {3, "You tickle orc as you hit it.", "Ann tickles orc's body with his hit."},
        {17, "You hit orc.", "Ann hits orc's body."},
        {101, "You *IMPALE* orc with your painful hit!!",
         "Ann *IMPALES* orc's body with his painful hit!!"},
        {5000, "You *FUBAR* orc with your amazing hit!!",
         "Ann *FUBARS* orc's body with his amazing hit!!"},
    };
    // The room texts say "his", which follows Ann's sex, so it must be set before the loop.
    ann->player.sex = SEX_MALE;
    for (const row &r : rows) {
        // The last argument picks the body part: 1 gives "body" here, while 3 gives "leg" and 0
        // gives "head" further down.
        dam_message(r.dam, ann, orc, TYPE_HIT, 1);
        EXPECT_EQ(out(ann), std::string(r.to_char) + "\n\r") << r.dam;
        EXPECT_EQ(out(eve), std::string(r.to_room) + "\n\r") << r.dam;
    }
    // The victim's side, with the verb of the weapon and the body part.
    char_data *bob = fighter("Bob", 10);
    char_data *rat = mob("rat", 5);
    rat->player.sex = SEX_NEUTRAL;
    dam_message(40, rat, bob, TYPE_BITE, 3);
    EXPECT_EQ(out(bob), "Rat mutilates your leg as it bites you.\n\r");
    SET_BIT(bob->specials2.pref, PRF_COLOR_1 | PRF_COLOR_2); // the capital goes past the colour
    dam_message(40, rat, bob, TYPE_BITE, 0);
    EXPECT_EQ(out(bob), "\x1b[31mRat mutilates your head as it bites you.\x1b[0m\n\r");
}

TEST_F(Combat, SkillBlowsUseTheFileTexts) {
    const std::string text = record(50, {"die", "", "", "miss $N", "", "", "hit $N", "hit by $n",
                                         "$n hits $N", "god", "", ""}) +
                             "$\n";
    load_messages_text(text.c_str());
    char_data *ann = fighter("Ann", 10);
    char_data *orc = mob("orc", 5);
    char_data *eve = fighter("Eve", 10);
    damage(ann, orc, 0, SKILL_KICK, 1);
    EXPECT_EQ(out(ann), "Miss orc\n\r");
    damage(ann, orc, 5, SKILL_KICK, 1);
    EXPECT_EQ(out(ann), "Hit orc\n\r");
    // Eve's output was not read after the miss, so this exact match also shows that the empty room
    // text of the miss sent her nothing.
    EXPECT_EQ(out(eve), "Ann hits orc\n\r");
    orc->points.hit = -5;
    // Writing points.hit by hand does not move the position, so it is set as well; the doubling of
    // the next blow depends on it.
    orc->specials.position = POS_INCAP;
    damage(ann, orc, 5, SKILL_KICK, 1); // doubled to 10: -15, dead
    EXPECT_TRUE(has(out(ann), "Die\n\r"));
    damage(ann, ann, 3, 999, 1); // a type without a row prints nothing
    EXPECT_EQ(out(ann), "");
}

} // namespace

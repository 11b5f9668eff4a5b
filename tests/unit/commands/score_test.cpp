// Score, affects, time and weather: the exact texts, built from hand-set records.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "commands/act.info.h"
#include "world/limits.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

// Checks score, affects, time and weather against the exact text a player sees. The stats helper
// fills a player's record with fixed values, so expected numbers can be worked out by hand; a test
// then changes the few fields it is about, runs the command and reads the reply with out. That
// call also empties the buffer, so one character can serve several commands in a row. The time and
// weather tests set the global time_info and weather_info instead.
class Score : public WorldTest {
  protected:
    void SetUp() override {
        // A fixed seed keeps whatever is rolled while players and mobiles are made the same from
        // run to run.
        set_random_seed(5);
        vrell_test::make_rooms(2, 4000);
    }
    // Returns its argument so that it can wrap the call to player. Fields set here overwrite what
    // player chose, so changes for a single test must come after it.
    char_data *stats(char_data *ch) {
        ch->player.race = RACE_HUMAN;
        ch->player.sex = SEX_MALE;
        ch->player.title = "the Newbie";
        // Two game days old: the age is 17 years and no birthday, whatever the clock.
        ch->player.time.birth = int32_t(time(nullptr) - 2 * 24 * 75);
        // Logging on at this moment means the running session adds nothing that shows, and the
        // online time is the 3 days and 5 hours of played.
        ch->player.time.logon = int32_t(time(nullptr));
        ch->player.time.played = 3 * 86400 + 5 * 3600;
        // The order is strength, its extra part, intelligence, wisdom, dexterity, constitution.
        // The second set differs by 2 in strength and 1 in intelligence, which gives the Stat Mods
        // line two numbers and otherwise blanks.
        ch->abilities = {16, 0, 12, 11, 14, 15};
        ch->tmpabilities = {18, 0, 13, 11, 14, 15};
        ch->points.hit = 20, ch->points.max_hit = 25;
        ch->points.mana = 100, ch->points.max_mana = 100;
        ch->points.move = 80, ch->points.max_move = 82;
        ch->points.ac_body = 90, ch->points.ac_head = 100;
        ch->points.ac_arms = 100, ch->points.ac_legs = 95;
        ch->points.hitroll = 2;
        ch->points.damroll = 1;
        ch->specials2.alignment = 350;
        return ch;
    }
    // Gives a readable marker when the text is missing, so the comparison fails with a message;
    // substr would throw on npos.
    static std::string after(const std::string &s, const std::string &from) {
        size_t at = s.find(from);
        return at == std::string::npos ? "<missing " + from + ">" : s.substr(at);
    }
};

const std::string SEP =
    "-------------------------------------------------------------------------\n\r";

TEST_F(Score, LevelOneShortForm) {
    char_data *ch = stats(player("Ann", 1));
    // With 1 credit the score shows 2499 to go, so the second level costs 2500.
    ch->points.exp = 1;
    do_score(ch, "", 20, 0);
    std::string s = out(ch);
    // The head is compared up to the online time and the tail from the hit points, with the time
    // itself searched for in between. HitRoll is the stored 2 plus 1 for strength 18, DamRoll the
    // stored 1 plus 2.
    EXPECT_EQ(s.substr(0, s.find("Online")),
              "You are: Ann the Newbie.\n\rLevel:[ 1 ]  Race:[ Human ]  Age:[ 17y ]  ");
    EXPECT_NE(s.find("Online Time:[ 3d, 5h ]\n\r" + SEP), std::string::npos);
    // A strength bonus and a modifier of 0 print as blanks; strength 18/0 uses row 18.
    EXPECT_EQ(after(s, "Hit Points"),
              "Hit Points:[20(25)] Mana Points:[100(100)] Move Points:[80(82)]\n\r"
              "Stats - Str:[18 /    ]  Int:[13 ]  Wis:[11 ]  Dex:[14 ]  Con:[15 ]\n\r"
              "Stat Mods - [2  /    ]      [1  ]      [   ]      [   ]      [   ]\n\r"
              "AC - Body:[90/100] Head:[100/100] Arms:[100/100] Legs:[95/100]\n\r"
              "HitRoll:[  3 ]  DamRoll:[  3 ]  Alignment:[ 350 ]  \n\r"
              "Credits:[ 1 ]  Credits to Level:[ 2499 ]  Quest Points:[ 0 ]\n\r" +
                  SEP + "You are standing.\n\r");
}

// The ritual mana is the modifier of the affect of type 214. The credits to level go below zero
// and are not cut off: 60000000 held against a price of 55000000 shows -5000000.
TEST_F(Score, LevelThirtyLongFormAndRitualMana) {
    char_data *ch = stats(player("Bo", 30));
    ch->points.exp = 60000000;
    ch->specials2.pref = PRF_BRIEF | PRF_COLOR_2 | PRF_NOGOSS | PRF_SUMMONABLE | PRF_DEAF;
    // The AFK mark comes from act while the other marks come from pref. PRF_SUMMONABLE leaves the
    // second line empty, because the mark printed there is the one for its absence.
    ch->specials2.act = PLR_AFK;
    affected_type af;
    af.type = 214;
    af.modifier = 45;
    af.duration = 3;
    af.bitvector = AFF_CHANNELEE;
    affect_to_char(ch, &af);
    ch->tmpabilities = {18, 60, 13, 11, 14, 15}; // 18/60 is row 27: +2/+3 (after the totals)
    ch->specials.position = POS_RESTING;
    do_score(ch, "long", 20, 0);
    std::string s = out(ch);
    EXPECT_NE(s.find("HitRoll:[  4 ]  DamRoll:[  4 ]  Alignment:[ 350 ]  Ritual Mana:[ 45 ]\n\r"),
              std::string::npos);
    EXPECT_NE(s.find("Credits:[ 60000000 ]  Credits to Level:[ -5000000 ]  "), std::string::npos);
    EXPECT_EQ(after(s, "PLR Prefs"),
              "PLR Prefs: <AFK> <Brief> <ColorNrm>\n\r"
              "         :\n\r"
              "Channels : <Asay> <Clan> <Grtz> <New> <Trade>\n\r" +
                  SEP +
                  "You must use the AFFECTS command to see the spells you are affected by.\n\r"
                  "You are resting.\n\r");
    EXPECT_EQ(s.find("WIZ Prefs"), std::string::npos);
}

// The third build shows the stored rolls without the strength table's bonus.
TEST_F(Score, RollsWithStrengthBonusByBuild) {
    char_data *ch = stats(player("Ann", 10));
    ch->tmpabilities.str_add = 100; // 18/100: row 30, +3 to hit and +6 to damage
    // Rows with zero rolls show the bare bonus, the others how it is added: 2 + 3 = 5 and -1 + 6 =
    // 5. In build 3 the same record prints 2 and -1.
    const struct {
        int build, hitroll, damroll;
        const char *line;
    } cases[] = {
        {1, 0, 0, "HitRoll:[  3 ]  DamRoll:[  6 ]  "},
        {2, 0, 0, "HitRoll:[  3 ]  DamRoll:[  6 ]  "},
        {3, 0, 0, "HitRoll:[  0 ]  DamRoll:[  0 ]  "},
        {1, 2, -1, "HitRoll:[  5 ]  DamRoll:[  5 ]  "},
        {3, 2, -1, "HitRoll:[  2 ]  DamRoll:[ -1 ]  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        ch->points.hitroll = sbyte(c.hitroll);
        ch->points.damroll = sbyte(c.damroll);
        do_score(ch, "", 20, 0);
        const std::string s = out(ch);
        // The line end in front ties the match to the start of a line, and the alignment behind it
        // shows that nothing stands between.
        EXPECT_NE(s.find(std::string("]\n\r") + c.line + "Alignment:[ 350 ]"), std::string::npos)
            << s;
    }
}

// LOG1 and LOG2 together give the single mark SysCmp, and the holy light flag is read from pref2.
// PRF_SUMMONABLE is not set here, so the !Summon mark appears.
TEST_F(Score, ImmortalSeesWizPrefsAndNoCreditsToLevel) {
    char_data *ch = stats(player("Cy", 33));
    ch->specials2.pref = PRF_LOG1 | PRF_LOG2 | PRF_NOHASSLE;
    ch->specials2.pref2 = PRF2_HOLYLIGHT;
    // "lx" starts with l too; any other word gives the short form.
    do_score(ch, "lx", 20, 0);
    std::string s = out(ch);
    EXPECT_NE(s.find("WIZ Prefs: <HolyLi> <NoHass> <SysCmp>\n\r"), std::string::npos);
    EXPECT_NE(s.find("<Wiz>\n\r"), std::string::npos);
    EXPECT_NE(s.find("         : <!Summon>\n\r"), std::string::npos);
    EXPECT_EQ(s.find("Credits to Level"), std::string::npos);
    // The preferences belong to the long form, for immortals too.
    do_score(ch, "short", 20, 0);
    EXPECT_EQ(out(ch).find("Prefs"), std::string::npos);
}

TEST_F(Score, FightingLineNamesHiddenOpponentSomeone) {
    char_data *ch = stats(player("Di", 5));
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    ch->specials.position = POS_FIGHTING;
    ch->specials.fighting = mob;
    do_score(ch, "", 20, 0);
    EXPECT_NE(out(ch).find("You are fighting an orc.\n\r"), std::string::npos);
    SET_AFFECT(mob, AFF_INVISIBLE);
    do_score(ch, "", 20, 0);
    EXPECT_NE(out(ch).find("You are fighting someone.\n\r"), std::string::npos);
    // The position still says fighting but there is no opponent, so the command must cope with a
    // null pointer.
    ch->specials.fighting = nullptr;
    do_score(ch, "", 20, 0);
    EXPECT_NE(out(ch).find("You are fighting thin air.\n\r"), std::string::npos);
}

// Immunities are stored as fractions and shown as percentages, 0.25 as 25%. Pierce is printed
// before slash although its index is the higher one. Flags and the affect list both add lines
// under Spells: poison comes from a flag, bless from the list.
TEST_F(Score, AffectsListsImmunitiesRegensAndSpellsWithoutDealingPoison) {
    char_data *ch = stats(player("Ed", 10));
    ch->specials.adj_immune[0] = 0.5f;
    ch->specials.adj_immune[8] = 0.25f; // slashing
    ch->specials.adj_immune[9] = 0.1f;  // piercing
    SET_AFFECT(ch, AFF_POISON);
    SET_AFFECT(ch, AFF_RELIEF);
    SET_AFFECT(ch, AFF_ENHANCEDMG);
    SET_AFFECT(ch, AFF_SLEEP); // no line of its own
    affected_type af;
    af.type = 3; // bless
    af.duration = 2;
    affect_to_char(ch, &af);
    // Read before hit_gain is first called, so health lost to poison in that call would show as
    // well as a loss inside do_affects.
    int hp = ch->points.hit;
    // Has to follow the flags and the affect, so that it is worked out from the same state the
    // command will see.
    int expected_gain = hit_gain(ch);
    do_affects(ch, "", 713, 0);
    std::string s = out(ch);
    EXPECT_EQ(ch->points.hit, hp);
    EXPECT_EQ(s, "Immunities-\n\r----------\n\r"
                 "Healing:[ 50% ] Fire:   [  0% ] Water:[  0% ] Earth: [  0% ] Air:  [  0% ]\n\r"
                 "Energy: [  0% ] Corrupt:[  0% ] Blunt:[  0% ] Pierce:[ 10% ] Slash:[ 25% ]\n\r"
                 "\n\rRegens-\n\r------\n\r" +
                     sformat("HP Regen: [ %d ]  MA Regen: [ %d ]  MV Regen: [ %d ]\n\r",
                             expected_gain, mana_gain(ch), move_gain(ch)) +
                     "\n\rSpells-\n\r------\n\r"
                     "Your mind is at ease!\r\n"
                     "You are poisoned!\n\r"
                     "Hulk SMASH!!!!!!!!!\n\r"
                     "You feel blessed.\n\r");
}

// Hours run from 0 to 23, and day and month count from 0. The two texts are what stands before the
// weekday and before the month name.
struct TimeCase {
    int hours, day, month;
    const char *first, *second;
};

TEST_F(Score, TimeAcrossTheDayAndTheMonth) {
    char_data *ch = player("Fa", 3);
    // Covers the hours that turn into 12, and the endings of the day: 1st, 2nd and 3rd, then 11th
    // to 13th, which break that pattern, then 21st and 22nd, which take it up again. Day 34 is the
    // last of a 35-day month.
    const TimeCase cases[] = {
        {0, 0, 0, "It is 12 o'clock am, on ", "The 1st Day of the "},
        {12, 1, 0, "It is 12 o'clock pm, on ", "The 2nd Day of the "},
        {23, 2, 0, "It is 11 o'clock pm, on ", "The 3rd Day of the "},
        {5, 10, 1, "It is 5 o'clock am, on ", "The 11th Day of the "},
        {13, 11, 1, "It is 1 o'clock pm, on ", "The 12th Day of the "},
        {13, 12, 1, "It is 1 o'clock pm, on ", "The 13th Day of the "},
        {13, 20, 1, "It is 1 o'clock pm, on ", "The 21st Day of the "},
        {13, 21, 1, "It is 1 o'clock pm, on ", "The 22nd Day of the "},
        {13, 29, 1, "It is 1 o'clock pm, on ", "The 30th Day of the "},
        {13, 34, 1, "It is 1 o'clock pm, on ", "The 35th Day of the "},
    };
    for (const TimeCase &c : cases) {
        time_info.hours = sbyte(c.hours);
        time_info.day = sbyte(c.day);
        time_info.month = sbyte(c.month);
        time_info.year = 640;
        do_time(ch, "", 80, 0);
        // Since 35 is a multiple of 7, the month does not move the weekday: day 10 of month 1
        // gives 46 % 7 = 4, the same as 11 % 7 in month 0.
        std::string want = std::string(c.first) + weekdays[(c.day + 35 * c.month + 1) % 7] +
                           "\n\r" + c.second + month_name[c.month] + ", Year 640.\n\r";
        EXPECT_EQ(out(ch), want) << c.hours << " " << c.day;
    }
}

TEST_F(Score, WeatherOutdoorsAndIndoors) {
    char_data *ch = player("Gi", 3);
    weather_info.sky = SKY_LIGHTNING;
    // The sign of change picks the second half of the sentence: -3 announces bad weather, while 0
    // further down gives the warm wind.
    weather_info.change = -3;
    do_weather(ch, "", 66, 0);
    EXPECT_EQ(out(ch), "The sky is lit by flashes of lightning and your foot tells you bad "
                       "weather is due.\n\r");
    weather_info.sky = SKY_CLOUDLESS;
    weather_info.change = 0;
    do_weather(ch, "", 66, 0);
    EXPECT_EQ(out(ch), "The sky is cloudless and you feel a warm wind from south.\n\r");
    // Room 0 is where the player stands. The lightning is set again to show that indoors the sky
    // no longer matters.
    world[0].room_flags = ROOM_INDOORS;
    weather_info.sky = SKY_LIGHTNING;
    do_weather(ch, "", 66, 0);
    EXPECT_EQ(out(ch), "You have no feeling about the weather at all.\n\r");
}

} // namespace

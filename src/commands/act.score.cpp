// What a player reads about itself and the world's clock: score, affects, time
// and weather. Each reply is built whole and sent once; nothing here changes state.
#include <ctime>
#include <string>

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/weather.h"

namespace {

const char *const SEPARATOR =
    "-------------------------------------------------------------------------\n\r";

// Indexed by weather_info.sky; do_weather checks the range 0 to 3 before reading it.
const char *const sky_look[4] = {"cloudless", "cloudy", "rainy", "lit by flashes of lightning"};

// The same number as SKILL_CHANNEL in act.other.cpp. do_score looks for an affect of this type to
// show the ritual mana.
constexpr int SPELL_CHANNEL_RITUAL = 214;

// The bits of a preference word that form a level of two bits: L1 + 2 x L2.
int two_bit_level(int32_t word, int32_t b1, int32_t b2) {
    // The result lies between 0 and 3 and indexes the four-entry tables below: the first bit alone
    // gives 1, the second alone 2, both together 3.
    return (IS_SET(word, b1) ? 1 : 0) + (IS_SET(word, b2) ? 2 : 0);
}

// Appends the preference lists that do_score adds when asked for the long form. Flags come from
// three places: the pref word, the PRF2 flags and the PLR flags. Some bits mean that a thing is
// switched off, so their tags appear when the bit is clear; check the sense of a bit before adding
// a tag.
void score_long_form(char_data *ch, std::string &buf) {
    const int32_t pref = ch->specials2.pref;
    if (GET_LEVEL(ch) >= LVL_IMMORT) {
        buf += "WIZ Prefs:";
        if (PRF2_FLAGGED(ch, PRF2_HOLYLIGHT)) buf += " <HolyLi>";
        if (PLR_FLAGGED(ch, PLR_INVST)) buf += " <InvsSt>";
        if (PLR_FLAGGED(ch, PLR_LOADRM)) buf += " <LoadRm>";
        if (IS_SET(pref, PRF_NOHASSLE)) buf += " <NoHass>";
        if (PRF2_FLAGGED(ch, PRF2_NOWHO)) buf += " <No Who>";
        if (IS_SET(pref, PRF_ROOMFLAGS)) buf += " <RoomFl>";
        static const char *const logs[4] = {"", " <SysBrf>", " <SysNrm>", " <SysCmp>"};
        // With PRF_LOG2 set and PRF_LOG1 clear the index is 2 and <SysNrm> is shown. With neither
        // set the entry is empty and no tag appears.
        buf += logs[two_bit_level(pref, PRF_LOG1, PRF_LOG2)];
        buf += "\n\r";
    }
    buf += "PLR Prefs:";
    if (PLR_FLAGGED(ch, PLR_AFK)) buf += " <AFK>";
    if (IS_SET(pref, PRF_AUTOCOND)) buf += " <AutoCond>";
    if (IS_SET(pref, PRF_AUTOLOOT)) buf += " <AutoLoot>";
    if (IS_SET(pref, PRF_BRIEF)) buf += " <Brief>";
    if (IS_SET(pref, PRF_BRIEFBATTLE)) buf += " <BattleBrf>";
    if (IS_SET(pref, PRF_NOBATTLE)) buf += " <BattleOff>";
    static const char *const colors[4] = {"", " <ColorSpa>", " <ColorNrm>", " <ColorCmp>"};
    buf += colors[two_bit_level(pref, PRF_COLOR_1, PRF_COLOR_2)];
    buf += "\n\r";
    buf += "         :";
    if (IS_SET(pref, PRF_COMPACT)) buf += " <Compact>";
    if (IS_SET(pref, PRF_NOLDFLEE)) buf += " <!LDFlee>";
    // The tag is a negative one while the bit is a permission, so it is shown when the bit is
    // clear.
    if (!IS_SET(pref, PRF_SUMMONABLE)) buf += " <!Summon>";
    if (IS_SET(pref, PRF_NOREPEAT)) buf += " <!Repeat>";
    if (IS_SET(pref, PRF_NOTELL)) buf += " <!Tell>";
    if (PRF2_FLAGGED(ch, PRF2_INFO)) buf += " <Info>";
    buf += "\n\r";
    buf += "Channels :";
    // A channel is listed when it can be heard. Most of these bits silence a channel, hence the
    // negated tests; the quest bit works the other way and lists its channel when set.
    if (!IS_SET(pref, PRF_NOASAY)) buf += " <Asay>";
    if (!IS_SET(pref, PRF_NOCLANSAY)) buf += " <Clan>";
    if (!IS_SET(pref, PRF_NOGOSS)) buf += " <Gos>";
    if (!IS_SET(pref, PRF_NOGRATZ)) buf += " <Grtz>";
    if (!IS_SET(pref, PRF_NONEWBIE)) buf += " <New>";
    if (IS_SET(pref, PRF_QUEST)) buf += " <Quest>";
    if (!IS_SET(pref, PRF_DEAF)) buf += " <Shout>";
    if (!IS_SET(pref, PRF_NOAUCT)) buf += " <Trade>";
    // The level test keeps mortals, whose PRF_NOWIZ bit may well be clear, from seeing this
    // channel listed.
    if (GET_LEVEL(ch) >= LVL_IMMORT && !IS_SET(pref, PRF_NOWIZ)) buf += " <Wiz>";
    buf += "\n\r";
    buf += SEPARATOR;
    buf += "You must use the AFFECTS command to see the spells you are affected by.\n\r";
}

// Adds one line for the position, the last line of the score. A position without a case of its own
// gets the floating line, so the reply has an ending whatever the value.
void position_line(char_data *ch, std::string &buf) {
    switch (GET_POS(ch)) {
    case POS_DEAD:
        buf += "You are DEAD!\n\r";
        break;
    case POS_MORTALLYW:
        buf += "You are mortally wounded!  You should seek help!\n\r";
        break;
    case POS_INCAP:
        buf += "You are incapacitated, slowly fading away...\n\r";
        break;
    case POS_STUNNED:
        buf += "You are stunned!  You can't move!\n\r";
        break;
    case POS_SLEEPING:
        buf += "You are sleeping.\n\r";
        break;
    case POS_RESTING:
        buf += "You are resting.\n\r";
        break;
    case POS_SITTING:
        buf += "You are sitting.\n\r";
        break;
    case POS_FIGHTING: {
        char_data *opp = ch->specials.fighting;
        // The opponent is checked for null and for extraction before its name is read. One the
        // player can't see is called "someone", so the score does not give away who it is.
        if (opp && !opp->extracted)
            buf += sformat("You are fighting %s.\n\r",
                           is_visible_char(ch, opp) ? GET_NAME(opp) : "someone");
        else
            buf += "You are fighting thin air.\n\r";
        break;
    }
    case POS_STANDING:
        buf += "You are standing.\n\r";
        break;
    default:
        buf += "You are floating.\n\r";
        break;
    }
}

// One line of the spells list: an affect bit, or an affect of a spell number.
struct affect_line {
    // A nonzero bit decides the row and the spell number is then not looked at, so a row meant to
    // go by spell must leave this 0.
    int32_t bit; // 0: use spell
    int spell;
    const char *text;
};

// The order of the rows is the order of the lines in do_affects. Rows are tested independently, so
// one spell can show several lines if it matches several rows. A null text means the line from
// enhancedmg_text, so a new row needs its own text unless it wants that one.
const affect_line affect_lines[] = {
    {AFF_BLIND, 0, "You have been blinded!\n\r"},
    {AFF_INVISIBLE, 0, "You are invisible.\n\r"},
    {AFF_DETECT_EVIL, 0, "You can tell who's evil.\n\r"},
    {AFF_DETECT_GOOD, 0, "You can tell who's good.\n\r"},
    {AFF_DETECT_INVISIBLE, 0, "You are sensitive to the presence of invisible things.\n\r"},
    {0, 20, "You can detect magic.\n\r"},
    {AFF_SENSE_LIFE, 0, "You sense the presence of hidden players.\n\r"},
    {AFF_FLY, 0, "You are walking on thin air!\n\r"},
    {AFF_SANCTUARY, 0, "You are protected by Sanctuary.\n\r"},
    {AFF_HAVEN, 0, "You are tucked away within your Haven.\n\r"},
    {AFF_REJUVENATION, 0, "You feel young and alive!\n\r"},
    {AFF_RELIEF, 0, "Your mind is at ease!\r\n"},
    {AFF_GROUP, 0, "You are grouped.\n\r"},
    {0, 17, "You are cursed!\n\r"},
    {AFF_RITUALSHIELD, 0, "You are surrounded by protective forces of magic!\n\r"},
    {AFF_FIRESHIELD, 0, "You are surrounded by burning flames!\n\r"},
    {AFF_ICESHIELD, 0, "You are surrounded by freezing ice!\n\r"},
    {AFF_STONESHIELD, 0, "You are surrounded by unyielding stone!\n\r"},
    {AFF_WINDSHIELD, 0, "You are surrounded by forceful winds!\n\r"},
    {AFF_ENERGYSHIELD, 0, "You are surrounded by pulsing energy!\n\r"},
    {AFF_ACIDSHIELD, 0, "You are surrounded by corrosive acid!\n\r"},
    {AFF_COUNTERSPELL, 0, "You are protected by chromium bands of light!\n\r"},
    {AFF_POISON, 0, "You are poisoned!\n\r"},
    {0, 34, "You are protected against evil!\n\r"},
    {0, 197, "You are protected against good!\n\r"},
    {AFF_PARALYSIS, 0, "You are paralyzed!\n\r"},
    {AFF_WATERBR, 0, "You are able to breathe water like air.\n\r"},
    {AFF_RESIST_HEAT, 0, "You are wearing your asbestos undies.\n\r"},
    {AFF_RESIST_COLD, 0, "You are bundled in a warm parka.\n\r"},
    {AFF_RESIST_PRESSURE, 0, "You are wearing a space suit.\n\r"},
    {AFF_ANTACID, 0, "You are eating antacid tablets like candy.\n\r"},
    {AFF_CHARM, 0, "You have been charmed!\n\r"},
    {AFF_INFRARED, 0, "You can see in the dark.\n\r"},
    {AFF_HASTE, 0, "You are moving very rapidly!\n\r"},
    {AFF_METAHIT, 0, "You are wavering in and out of the timestream!\n\r"},
    {AFF_MEDITATE, 0, "You are meditating.\n\r"},
    {AFF_MIRROR, 0, "There are multiple images of you.\n\r"},
    {AFF_SUPER_SANC, 0, "You are surrounded by a pearly aura.\n\r"},
    {AFF_ENHANCEDMG, 0, nullptr}, // by sex, below
    {AFF_SILENCE, 0, "You can't seem to utter a word!\n\r"},
    {0, 1, "You feel protected.\n\r"},
    {AFF_FOCUS, 0, "You have found your meditative focus.\n\r"},
    {AFF_SPELL_IMM, 0, "You are immune to offensive magic.\n\r"},
    {AFF_NO_TELEPORT, 0, "You feel that time and space are warped near you.\n\r"},
    {0, 3, "You feel blessed.\n\r"},
    {0, 95, "You are surrounded by a force shield.\n\r"},
    {0, 147, "You are surrounded by a wild shield.\n\r"},
    {0, 99, "You are highlighted by an annoying aura.\n\r"},
    {0, 61, "You feel someone aiding you.\n\r"},
    {0, 62, "You feel inspired!\n\r"},
    {0, 149, "You feel wildly inspired!\n\r"},
    {0, 134, "You feel like a potent warrior!\n\r"},
    {0, 198, "You feel like a potent spellcaster!\n\r"},
    {0, 151, "You are surrounded by multi-colored sparkles!\n\r"},
    {0, 196, "You are wildly polymorphed!\n\r"},
    {0, 96, "You feel very weak!\n\r"},
    {0, 218, "You are surrounded by a cloud of poisonous red dust!\n\r"},
};

// Supplies the text for the table row whose text is null, since that line depends on the
// character's sex. Any value other than the two named gets the neutral line.
const char *enhancedmg_text(const char_data *ch) {
    switch (ch->player.sex) {
    case SEX_MALE:
        return "Hulk SMASH!!!!!!!!!\n\r";
    case SEX_FEMALE:
        return "She-Hulk SMASH!!!!!!!!\n\r";
    default:
        return "You feel as if you can SMASH things!\n\r";
    }
}

// Takes a day counted from 1. The test for under 20 comes before the last digit is looked at, so
// 11, 12 and 13 get "th"; 21 gives "st" and 32 gives "nd". The last-digit rule would be wrong for
// 111 to 113, beyond the 35-day months do_time reckons with.
const char *day_suffix(int day) {
    if (day == 1) return "st";
    if (day == 2) return "nd";
    if (day == 3) return "rd";
    if (day < 20) return "th";
    switch (day % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

} // namespace

// Builds the reply from top to bottom in one string: identity, points and stats, armour and rolls,
// credits, then the long form if asked for, and the position. Several pieces leave their line open
// for the next one to finish, so moving a piece means checking where the line ends.
void do_score(char_data *ch, const char *argument, int, int) {
    std::string opt;
    one_argument(argument, opt);
    // Just the first letter counts, so "l", "long" and "list" all ask for the long form.
    const bool long_form = !opt.empty() && opt[0] == 'l';

    std::string buf = sformat("You are: %s %s.\n\rLevel:[ %d ]  ", GET_NAME(ch),
                              ch->player.title.c_str(), GET_LEVEL(ch));
    int race = ch->player.race;
    // The race is checked against the table's bounds before it is used as an index; a value
    // outside them shows as "Undefined".
    buf += sformat("Race:[ %s ]  ",
                   race >= 0 && race < NUM_PC_RACES ? pc_race_types[race] : "Undefined");
    time_info_data a = age(ch);
    buf += sformat("Age:[ %dy ]  ", a.year);
    // Adds the time since this logon to the time stored from earlier sessions, then splits the sum
    // into real days and hours: 25 hours in total show as 1d, 1h.
    time_info_data played =
        real_time_passed(time(nullptr) - ch->player.time.logon + ch->player.time.played, 0);
    buf += sformat("Online Time:[ %dd, %dh ]\n\r", played.day, played.hours);
    // Month and day of the age count from zero, so both are zero on the day a full year is
    // completed.
    if (a.month == 0 && a.day == 0) buf += "It's your birthday today.\n\r";
    buf += SEPARATOR;
    buf += sformat("Hit Points:[%d(%d)] Mana Points:[%d(%d)] Move Points:[%d(%d)]\n\r",
                   ch->points.hit, ch->points.max_hit, ch->points.mana, ch->points.max_mana,
                   ch->points.move, ch->points.max_move);
    // t holds the stats as they now stand and b the ones beneath them. The second stats row prints
    // t minus b, so strength 18 over a base of 16 shows a modifier of 2.
    const char_ability_data &t = ch->tmpabilities, &b = ch->abilities;
    buf +=
        sformat("Stats - Str:[%-3.d/%-4.d]  Int:[%-3.d]  Wis:[%-3.d]  Dex:[%-3.d]  Con:[%-3.d]\n\r",
                t.str, t.str_add, t.intel, t.wis, t.dex, t.con);
    // The lone dot in the format is a precision of zero, which prints the number 0 as blanks. An
    // unmodified stat therefore shows an empty field of the same width, and the columns stay in
    // line.
    buf +=
        sformat("Stat Mods - [%-3.d/%-4.d]      [%-3.d]      [%-3.d]      [%-3.d]      [%-3.d]\n\r",
                t.str - b.str, t.str_add - b.str_add, t.intel - b.intel, t.wis - b.wis,
                t.dex - b.dex, t.con - b.con);
    buf += sformat("AC - Body:[%d/100] Head:[%d/100] Arms:[%d/100] Legs:[%d/100]\n\r",
                   ch->points.ac_body, ch->points.ac_head, ch->points.ac_arms, ch->points.ac_legs);
    // The strength bonuses are added to the shown rolls when the rule asks for it. A hitroll of 5
    // with a strength bonus of 2 reads 7 under the rule and 5 without it; the stored values do not
    // change.
    const str_app_type &s = str_app[strength_apply_index(ch)];
    const bool str_rolls = rules().score_strength_rolls;
    buf += sformat("HitRoll:[ %2d ]  DamRoll:[ %2d ]  ",
                   ch->points.hitroll + (str_rolls ? s.tohit : 0),
                   ch->points.damroll + (str_rolls ? s.todam : 0));
    buf += sformat("Alignment:[ %d ]  ", ch->specials2.alignment);
    const affected_type *ritual = nullptr;
    // The flag alone does not tell how much mana there is, so the affect list is searched for the
    // entry that carries it. Both the type and the exact bit pattern must match, and the loop
    // stops at the first such entry, whose modifier is the figure shown.
    if (IS_AFFECTED(ch, AFF_CHANNELEE))
        for (const affected_type *af = ch->affected; af && !ritual; af = af->next)
            if (af->type == SPELL_CHANNEL_RITUAL && af->bitvector == 0x4200000) ritual = af;
    // Without a ritual the line begun by the rolls and alignment still has to be closed, hence the
    // bare line end.
    buf += ritual ? sformat("Ritual Mana:[ %d ]\n\r", ritual->modifier) : std::string("\n\r");
    buf += sformat("Credits:[ %d ]  ", ch->points.exp);
    // The level bounds protect the index into titles, and immortals get no such figure. The
    // threshold is the one do_gain tests: with 700 credits and 1000 needed this shows 300. It goes
    // negative when the player has more than enough and has not yet used the gain command.
    if (GET_LEVEL(ch) >= 0 && GET_LEVEL(ch) < LVL_IMMORT)
        buf += sformat("Credits to Level:[ %d ]  ", titles[GET_LEVEL(ch) + 1].exp - ch->points.exp);
    buf += sformat("Quest Points:[ %d ]\n\r", ch->specials2.questpnts);
    buf += SEPARATOR;
    // Goes in after the separator and before the position line; score_long_form closes its own
    // section with another separator.
    if (long_form) score_long_form(ch, buf);
    position_line(ch, buf);
    send_to_char(buf, ch);
}

// Reports immunities, regeneration and current affects in one reply. The spell section goes
// through affect_lines, so an affect with no row there is not mentioned.
void do_affects(char_data *ch, const char *, int, int) {
    // The values are fractions and are multiplied by 100 for display: 0.25 shows as 25%. The
    // format rounds to whole percents.
    const float *im = ch->specials.adj_immune;
    std::string buf = "Immunities-\n\r----------\n\r";
    buf += sformat("Healing:[ %2.0f%% ] Fire:   [ %2.0f%% ] Water:[ %2.0f%% ] Earth: [ %2.0f%% ] "
                   "Air:  [ %2.0f%% ]\n\r",
                   im[0] * 100.0, im[1] * 100.0, im[2] * 100.0, im[3] * 100.0, im[4] * 100.0);
    // Pierce reads entry 9 and Slash entry 8, so the last two arguments are not in index order.
    // Keep each argument with its label when changing this line.
    buf += sformat("Energy: [ %2.0f%% ] Corrupt:[ %2.0f%% ] Blunt:[ %2.0f%% ] Pierce:[ %2.0f%% ] "
                   "Slash:[ %2.0f%% ]\n\r",
                   im[5] * 100.0, im[6] * 100.0, im[7] * 100.0, im[9] * 100.0, im[8] * 100.0);
    buf += "\n\r";
    buf += "Regens-\n\r------\n\r";
    buf += sformat("HP Regen: [ %d ]  MA Regen: [ %d ]  MV Regen: [ %d ]\n\r", hit_gain(ch),
                   mana_gain(ch), move_gain(ch));
    buf += "\n\r";
    buf += "Spells-\n\r------\n\r";
    for (const affect_line &l : affect_lines) {
        // A row with a bit asks about the character's affect flags, and a row without one asks
        // whether a spell of that number is at work.
        bool on = l.bit ? IS_AFFECTED(ch, l.bit) : affected_by_spell(ch, l.spell) != 0;
        if (on) buf += l.text ? l.text : enhancedmg_text(ch);
    }
    send_to_char(buf, ch);
}

void do_time(char_data *ch, const char *, int, int) {
    // Turns the 24-hour clock into a 12-hour one. Hour 0 leaves 0 and is shown as 12 am, hour 12
    // also leaves 0 and is shown as 12 pm, and hour 15 becomes 3 pm.
    int hour = time_info.hours % 12;
    // Day and month count from zero. Day 9 of month 2 gives (9 + 70 + 1) % 7 = 3. As 35 days are
    // exactly five weeks, a given day falls on the same weekday in each month.
    int weekday = (time_info.day + 35 * time_info.month + 1) % 7;
    send_to_char(sformat("It is %d o'clock %s, on %s\n\r", hour == 0 ? 12 : hour,
                         time_info.hours >= 12 ? "pm" : "am", weekdays[weekday]),
                 ch);
    // The stored day starts at 0, so one is added for display and for the suffix: stored day 21
    // reads "22nd".
    int day = time_info.day + 1;
    int month = time_info.month;
    // A month outside the 17 names leaves the name blank instead of reading past the table.
    send_to_char(sformat("The %d%s Day of the %s, Year %d.\n\r", day, day_suffix(day),
                         month >= 0 && month < 17 ? month_name[month] : "", time_info.year),
                 ch);
}

void do_weather(char_data *ch, const char *, int, int) {
    // Must come before the room flags are read, since NOWHERE is not a room that world can be
    // indexed with.
    if (ch->in_room == NOWHERE) return;
    if (IS_SET(world[ch->in_room].room_flags, ROOM_INDOORS)) {
        send_to_char("You have no feeling about the weather at all.\n\r", ch);
        return;
    }
    int sky = weather_info.sky;
    // A sky value out of range prints an empty word. A change of exactly 0 counts with the rising
    // values and gives the warm wind; a negative one announces bad weather.
    send_to_char(sformat("The sky is %s and %s.\n\r", sky >= 0 && sky < 4 ? sky_look[sky] : "",
                         weather_info.change >= 0 ? "you feel a warm wind from south"
                                                  : "your foot tells you bad weather is due"),
                 ch);
}

#include "immortal/start.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "builds/rules.h"
#include "combat/guild.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"

namespace {

// Hit and mana maxima after a remort, by race.
struct remort_points {
    sh_int hit, mana;
};
const remort_points remort_maxima[NUM_PC_RACES] = {
    {0, 0}, {15, 15}, {21, 9}, {9, 21}, {12, 18}, {18, 12},
};

// Skills of each path by the remort count before the remort; 0 ends a row.
const int tank_path[3][5] = {
    {137, 152, 0},
    {140, 137, 152, 0},
    {139, 140, 137, 152, 0},
};
const int mana_path[3][5] = {
    {152, 234, 0},
    {152, 234, 140, 0},
    {152, 234, 140, 235, 0},
};

// What sets the four remorts apart inside the reset they share.
struct remort_form {
    const int (*skills)[5]; // the path's skills by the count before the remort
    bool resets_first;      // affects, race bits and ASSASIN are reset before the rest
    bool draws_maxima;      // both maxima from number(30, 40), in place of the race table
    bool floors_abilities;  // base abilities stay at 3 or above (the single remorts)
};
const remort_form tank_form{tank_path, true, false, false};
const remort_form mana_form{mana_path, true, false, false};
const remort_form second_form{tank_path, true, false, true};
const remort_form third_form{tank_path, false, true, true};

// Base abilities of the single remort never fall below the lowest the set command
// allows (3); one already below it is left where it is.
sbyte lowered(sbyte value, int by) {
    const int floor = value < 3 ? value : 3;
    return sbyte(std::max(value - by, floor));
}

// The character a remort's argument names, or null once the caller is told why not.
// Only mortal players are remorted: an immortal or a mobile would lose what no remort
// is meant to take.
char_data *remort_target(char_data *ch, const char *argument, std::string &race_word) {
    std::string name, rest, ignored;
    half_chop(argument, name, rest);
    half_chop(rest.c_str(), race_word, ignored);
    char_data *vict = name.empty() ? nullptr : get_char(name.c_str());
    if (!vict) {
        send_to_char("No one by that name\n\r", ch);
        return nullptr;
    }
    if (IS_NPC(vict) || GET_LEVEL(vict) > LVL_MAX_MORTAL) {
        send_to_char("You can only remort a mortal player.\n\r", ch);
        return nullptr;
    }
    if (GET_LEVEL(vict) >= GET_LEVEL(ch)) {
        send_to_char("You can only remort someone below your own level.\n\r", ch);
        return nullptr;
    }
    return vict;
}

// Everything every remort does, from taking the objects to setting the new race.
void remort_reset(char_data *vict, const remort_form &form, const std::string &race) {
    for (int i = 0; i < MAX_WEAR; ++i)
        if (vict->equipment[i]) extract_obj(unequip_char(vict, i));
    while (vict->carrying)
        extract_obj(vict->carrying);

    if (form.resets_first) {
        affect_remove_all(vict);
        set_race_bits(vict);
        affect_total(vict);
        REMOVE_BIT(vict->specials2.act, PLR_ASSASIN);
    }

    vict->points.max_mana = vict->points.mana = 0;
    vict->points.max_move = vict->points.move = 50;
    vict->points.ac_body = vict->points.ac_head = vict->points.ac_arms = vict->points.ac_legs = 100;
    if (form.draws_maxima) {
        vict->points.max_hit = sh_int(number(30, 40));
        vict->points.max_mana = vict->points.mana = sh_int(number(30, 40));
    }

    // Quest skills survive; slots without a row of the spell table are left alone.
    for (size_t i = 0; i < vict->skills.size() && i < size_t(MAX_SKILLS); ++i)
        if (spell_info[i] && spell_info[i]->sphere != SPHERE_QUEST) vict->skills[i] = 0;

    for (int32_t &w : vict->specials.aff_bits)
        w = 0;
    for (sh_int &s : vict->specials2.apply_saving_throw)
        s = 0;

    vict->player.level = 1;
    vict->points.exp = NEWBIE_CREDITS;
    mark_for_save(vict); // credits changed, objects may not have been there to mark it

    char_ability_data &base = vict->abilities;
    auto lower = [&](sbyte &value, int by) {
        value = form.floors_abilities ? lowered(value, by) : sbyte(value - by);
    };
    lower(base.intel, 2);
    lower(base.wis, 2);
    lower(base.dex, 2);
    lower(base.con, 2);
    if (base.str_add <= 0) {
        lower(base.str, 2);
    } else {
        base.str_add = sbyte(base.str_add - 20);
        if (base.str_add < 0) {
            base.str_add = 0;
            lower(base.str, 1);
        }
    }
    affect_total(vict);

    const int before = vict->specials2.remortnum;
    vict->specials2.remortnum = sh_int(before + 1);
    if (before >= 0 && before < 3 && !vict->skills.empty())
        for (const int *row = form.skills[before]; *row; ++row)
            vict->skills[*row] = REMORT_SKILL_LEARNED;

    affect_remove_all(vict);

    if (!str_cmp(race.c_str(), "human"))
        vict->player.race = RACE_HUMAN;
    else if (!str_cmp(race.c_str(), "aldurian"))
        vict->player.race = RACE_ALDURIAN;
    else if (!str_cmp(race.c_str(), "darvak"))
        vict->player.race = RACE_DARVAK;
    else if (!str_cmp(race.c_str(), "beleigh"))
        vict->player.race = RACE_BELEIGH;
    else if (!str_cmp(race.c_str(), "cyborg"))
        vict->player.race = RACE_CYBORG;
    set_race_bits(vict);

    vict->points.hitroll = 0;
    vict->points.damroll = 0;
}

// The race table's maxima; a race outside it gets 15 hit points, the given mana, and
// the caller is asked to set them by hand.
void race_maxima(char_data *ch, char_data *vict, sh_int fallback_mana, const char *syserr) {
    const int r = vict->player.race;
    if (r >= RACE_HUMAN && r <= RACE_ALDURIAN) {
        vict->points.max_hit = remort_maxima[r].hit;
        vict->points.max_mana = remort_maxima[r].mana;
        return;
    }
    vict->points.max_hit = 15;
    vict->points.max_mana = fallback_mana;
    send_to_char("Remort error: Please set hit/mana by hand.\n\r", ch);
    log(syserr);
}

// The paths refill the points; the single remorts leave them to the ticks.
void refill(char_data *vict) {
    vict->points.hit = vict->points.max_hit;
    vict->points.mana = vict->points.max_mana;
    vict->points.move = vict->points.max_move;
}

void single_done(char_data *ch, char_data *vict) {
    send_to_char("You have been remorted!\n\r", vict);
    send_to_char("Remort Complete\n\r", ch);
    mudlog(sformat("(GC) %s remorted %s.", GET_NAME(ch), GET_NAME(vict)), BRF, GET_LEVEL(ch), TRUE);
}

} // namespace

void roll_abilities(char_data *ch) {
    int race = ch->player.race;
    if (race < 0 || race >= NUM_PC_RACES) race = 0;
    const int *row = BaseStats[race];
    ch->abilities.str_add = 0;
    ch->abilities.intel = sbyte(row[BASE_INT]);
    ch->abilities.wis = sbyte(row[BASE_WIS]);
    ch->abilities.dex = sbyte(row[BASE_DEX]);
    ch->abilities.str = sbyte(row[BASE_STR]);
    ch->abilities.con = sbyte(row[BASE_CON]);
    ch->tmpabilities = ch->abilities;
}

void auto_newbie(char_data *ch) {
    if (IS_NPC(ch) || GET_LEVEL(ch) > 1) return;
    if (ch->points.exp < NEWBIE_CREDITS) ch->points.exp = NEWBIE_CREDITS;
}

void do_start(char_data *ch) {
    send_to_char("Welcome.  This is now your character in VrellMUD.\n\rYou can now earn credits "
                 "and lots more...\n\r",
                 ch);
    ch->player.level = 1;
    ch->points.exp = 1;
    set_title(ch);
    roll_abilities(ch);
    ch->points.max_hit = 10;
    advance_level(ch);
    ch->points.hit = ch->points.max_hit;
    ch->points.mana = ch->points.max_mana;
    ch->points.move = ch->points.max_move;
    ch->player.time.played = 0;
    ch->player.time.logon = int32_t(time(nullptr));
    auto_newbie(ch);
    set_race_bits(ch);
}

void do_remort1(char_data *ch, const char *argument, int, int) {
    std::string race;
    char_data *vict = remort_target(ch, argument, race);
    if (!vict) return;
    remort_reset(vict, tank_form, race);
    race_maxima(ch, vict, 15, "SYSERR: Bad race sent to setting of stats in do_remort.");
    refill(vict);
    send_to_char("You have been remorted (Tank Path)!\n\r", vict);
    send_to_char("Remort Complete\n\r", ch);
}

void do_remort2(char_data *ch, const char *argument, int, int) {
    std::string race;
    char_data *vict = remort_target(ch, argument, race);
    if (!vict) return;
    remort_reset(vict, mana_form, race);
    race_maxima(ch, vict, 215, "SYSERR: Bad race sent to setting of stats in do_remort2.");
    if (vict->specials2.remortnum == 3) vict->points.max_mana = sh_int(vict->points.max_mana + 150);
    refill(vict);
    send_to_char("You have been remorted (Mana Path)!\n\r", vict);
    send_to_char("Remort Complete\n\r", ch);
}

// The single remort of the second and third builds; the record says which of the two.
void do_remort(char_data *ch, const char *argument, int, int) {
    std::string race;
    char_data *vict = remort_target(ch, argument, race);
    if (!vict) return;
    if (rules().remort_random_maxima) {
        remort_reset(vict, third_form, race); // the maxima were drawn in the reset
    } else {
        remort_reset(vict, second_form, race);
        race_maxima(ch, vict, 15, "SYSERR: Bad race sent to setting of stats in do_remort.");
    }
    single_done(ch, vict);
}

#include "combat/fight.h"

#include <cstdio>
#include <cstdlib>

#include "builds/rules.h"
#include "combat/act.offensive.h"
#include "combat/learning.h"
#include "combat/messages.h"
#include "commands/act.comm.h"
#include "commands/act.info.h"
#include "commands/act.obj.h"
#include "core/color.h"
#include "core/comm.h"
#include "mobiles/nymph.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "mobiles/mobact.h"
#include "mobiles/statues.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

char_data *combat_list = nullptr;
char_data *combat_next_dude = nullptr;

int pk_allowed = 0;
int max_npc_corpse_time = 5;
int max_pc_corpse_time = 10;

const int thaco[THACO_LEVELS] = {100, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9,
                                 9,   8,  8,  7,  7,  6,  6,  5,  5,  4,  4,  3,  3,
                                 2,   2,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1};
const int backstab_mult[THACO_LEVELS] = {1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4,
                                         4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

const dex_app_type dex_app[36] = {
    {-7, -7, 6}, {-6, -6, 5}, {-4, -4, 5}, {-3, -3, 4}, {-2, -2, 3}, {-1, -1, 2},
    {0, 0, 1},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, -1},  {1, 1, -2},  {2, 2, -3},
    {2, 2, -4},  {3, 3, -4},  {3, 3, -4},  {4, 4, -5},  {4, 4, -5},  {4, 4, -5},
    {5, 5, -6},  {5, 5, -6},  {5, 5, -6},  {5, 5, -6},  {6, 6, -7},  {6, 6, -7},
    {6, 6, -7},  {6, 6, -7},  {7, 7, -8},  {7, 7, -8},  {7, 7, -8},  {7, 7, -6},
};

int thaco_of(int level) {
    return thaco[MIN(MAX(level, 0), THACO_LEVELS - 1)];
}
int backstab_mult_of(int level) {
    return backstab_mult[MIN(MAX(level, 0), THACO_LEVELS - 1)];
}

namespace {

int dex_defensive(const char_data *ch) {
    return dex_app[MIN(MAX(ch->tmpabilities.dex, 0), 35)].defensive;
}

bool wields_weapon(const char_data *ch) {
    const obj_data *w = ch->equipment[WIELD];
    return w && w->obj_flags.type_flag == ITEM_WEAPON;
}

int weapon_attack_type(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
        return TYPE_WHIP;
    case 3:
        return TYPE_SLASH;
    case 4:
    case 5:
    case 6:
        return TYPE_CRUSH;
    case 7:
        return TYPE_POUND;
    case 8:
    case 9:
    case 10:
        return TYPE_BLAST;
    case 11:
        return TYPE_PIERCE;
    case 12:
        return TYPE_STAB;
    default:
        return TYPE_HIT;
    }
}

// The attack type of a round, as the weapon spells read it: unlike a blow's own
// type, kind 14 counts as a pierce.
int round_attack_type(const char_data *ch) {
    if (wields_weapon(ch)) {
        const int kind = ch->equipment[WIELD]->obj_flags.value[3];
        return kind == 14 ? TYPE_STAB : weapon_attack_type(kind);
    }
    return ch->specials.attack_type >= TYPE_HIT ? ch->specials.attack_type : TYPE_HIT;
}

bool is_sneak(int type) {
    return type == SKILL_BACKSTAB || type == SKILL_CIRCLE || type == SKILL_DIVEBOMB;
}

// Green for wear lines, wrapped when the wearer's colour level asks for it.
std::string green(const char_data *ch, const std::string &s, int from_level) {
    if (colour_level(ch) >= from_level) return "\x1b[32m" + s + "\x1b[0m";
    return s;
}

// Alive, not extracted and the same life as when seen, wherever it stands now.
bool alive_since(const victim_seen &seen) {
    return seen.ch && !seen.ch->extracted && seen.ch->life == seen.life &&
           GET_POS(seen.ch) > POS_DEAD;
}

} // namespace

// ---------------------------------------------------------------------------
// The round

void perform_violence() {
    for (char_data *ch = combat_list; ch; ch = combat_next_dude) {
        combat_next_dude = ch->next_fighting;
        if (ch->extracted || !ch->specials.fighting) continue;
        generic_hit(ch);
    }
    combat_next_dude = nullptr;
}

void WeaponSpell(char_data *c, char_data *v, int type) {
    if (!rules().weapon_spells_for_testers) return;
    if (!c || !v || type < TYPE_POUND || type > TYPE_CRUSH) return;
    // A cast may kill or move either side or take the weapon away: every slot asks again.
    const victim_seen me = see_victim(c);
    const victim_seen them = see_victim(v);
    for (int i = 0; i < MAX_OBJ_AFFECT; ++i) {
        if (!still_here(me) || !still_here(them) || c->in_room != v->in_room) return;
        const obj_data *weapon = c->equipment[WIELD];
        if (!weapon) return;
        if (weapon->affected[i].location != APPLY_WEAPON_SPELL) continue;
        const spell_info_type *row = FindSpellByNumber(weapon->affected[i].modifier);
        if (!row || !row->spell_pointer) {
            log("Illegal weapon spell found");
            continue;
        }
        row->spell_pointer(6, c, "", SPELL_TYPE_WAND, v, nullptr);
    }
}

void generic_hit(char_data *ch) {
    if (IS_AFFECTED(ch, AFF_PARALYSIS)) {
        send_to_char("You can't do anything, you're paralyzed!\n\r", ch);
        return;
    }
    char_data *opp = ch->specials.fighting;
    if (GET_POS(ch) == POS_DEAD || GET_POS(opp) == POS_DEAD || opp->in_room != ch->in_room ||
        GET_POS(ch) < POS_RESTING) {
        stop_fighting(ch);
        return;
    }
    int attacks = 1;
    if (IS_AFFECTED(ch, AFF_HASTE)) ++attacks;
    if (MOB_FLAGGED(ch, MOB_DHIT)) ++attacks;
    if (MOB_FLAGGED(ch, MOB_THIT)) attacks += 2;
    if (IS_AFFECTED(ch, AFF_METAHIT)) ++attacks;
    if (IS_AFFECTED(ch, AFF_SLOW)) --attacks;
    attacks = MAX(1, attacks);

    // A riposte or a throw-back may kill the fighter in the middle of its round.
    const victim_seen me = see_victim(ch);
    for (int i = 0; i < attacks && ch->specials.fighting; ++i) {
        hit(ch, ch->specials.fighting, -1);
        if (!still_here(me)) return;
    }
    if (!ch->specials.fighting) return;
    if (!rules().weapon_spells_for_testers || PLR_FLAGGED(ch, PLR_TESTER)) {
        WeaponSpell(ch, ch->specials.fighting, round_attack_type(ch));
        if (!still_here(me)) return;
    }
    if (PRF_FLAGGED(ch, PRF_AUTOCOND) && ch->specials.fighting) {
        const bool colour = colour_level(ch) == 3;
        if (colour) send_to_char("\x1b[36m", ch);
        diag_char_to_char(ch->specials.fighting, ch);
        if (colour) send_to_char("\x1b[0m", ch);
    }
}

void hit(char_data *ch, char_data *victim, int type) {
    if (!ch || !victim || ch->in_room != victim->in_room) return;

    obj_data *weapon = wields_weapon(ch) ? ch->equipment[WIELD] : nullptr;
    int w_type;
    if (weapon)
        w_type = weapon_attack_type(weapon->obj_flags.value[3]);
    else
        w_type = ch->specials.attack_type >= TYPE_HIT ? ch->specials.attack_type : TYPE_HIT;

    if (IS_AFFECTED(ch, AFF_NOHIT)) {
        REMOVE_AFFECT(ch, AFF_NOHIT);
        return;
    }
    if (IS_AFFECTED(victim, AFF_BLOCK) && victim->specials.fighting == ch) {
        REMOVE_AFFECT(victim, AFF_BLOCK);
        return;
    }
    if (IS_AFFECTED(victim, AFF_GRAPPLE) && victim->specials.fighting == ch) {
        REMOVE_AFFECT(victim, AFF_GRAPPLE);
        return;
    }
    if (IS_AFFECTED(ch, AFF_BERSERK)) {
        REMOVE_AFFECT(ch, AFF_BERSERK);
        act("$n goes BERSERK!!", 0, ch, nullptr, nullptr, TO_ROOM);
        send_to_char("Aaarrrgh...You go BERSERK!!\n\r", ch);
    }

    const int thac0 = IS_NPC(ch) ? 20 : thaco_of(GET_LEVEL(ch));
    const int tohit = str_app[strength_apply_index(ch)].tohit;
    const int hitroll = ch->points.hitroll;

    const int roll = number(1, 20);
    const int r = number(1, 100);
    int location, ac;
    if (r < 20) {
        location = 0;
        ac = victim->points.ac_head;
    } else if (r < 60) {
        location = 1;
        ac = victim->points.ac_body;
    } else if (r < 80) {
        location = 2;
        ac = victim->points.ac_arms;
    } else {
        location = 3;
        ac = victim->points.ac_legs;
    }
    ac /= 10;
    const bool awake = GET_POS(victim) >= POS_RESTING;
    if (awake) ac += dex_defensive(victim);
    ac = MAX(-10, ac);

    const victim_seen me = see_victim(ch);
    const victim_seen them = see_victim(victim);

    if (roll < 20 && awake && (roll == 1 || ac < thac0 - tohit - hitroll - roll)) {
        damage(ch, victim, 0, is_sneak(type) ? type : w_type, location);
        if (!still_here(me) || !still_here(them)) return;
        if (roll == 1 && GET_LEVEL(victim) > 30 && number(1, 3) == 1) DamageEQ(victim, ch, 4);
        return;
    }

    int dam = str_app[strength_apply_index(ch)].todam + ch->points.damroll;
    if (weapon) {
        int d = dice(weapon->obj_flags.value[1], weapon->obj_flags.value[2]);
        if (weapon->damage <= 75) d = int(d * weapon->damage / 100.0);
        dam += d;
    } else if (IS_NPC(ch)) {
        dam += dice(ch->specials.damnodice, ch->specials.damsizedice);
    } else {
        dam += number(0, 2);
    }
    if (GET_POS(victim) < POS_STANDING) dam *= (7 - GET_POS(victim)) / 3 + 1;
    dam = MAX(1, dam);
    update_pos(victim);
    if (GET_POS(victim) == POS_DEAD) return;

    bool avoided = false;
    const int mult = backstab_mult_of(GET_LEVEL(ch));
    switch (type) {
    case SKILL_BACKSTAB:
        dam *= mult;
        if (!IS_NPC(ch) && !IS_NPC(victim)) dam /= 3;
        damage(ch, victim, dam, SKILL_BACKSTAB, location);
        break;
    case SKILL_CIRCLE:
        damage(ch, victim, dam * (mult / 2), SKILL_CIRCLE, location);
        break;
    case SKILL_DIVEBOMB:
        damage(ch, victim, int(mult / 1.3 * dam), SKILL_DIVEBOMB, location);
        break;
    default: {
        const bool can_parry = IS_NPC(victim)
                                   ? (victim->specials.sphere & SPHERE_QUEST) != 0
                                   : (victim->skills.empty() || victim->skills[SKILL_PARRY] > 0);
        if (can_parry) avoided = parry(ch, victim, dam, w_type, location, 0) != 0;
        if (!still_here(me) || !still_here(them)) return;
        if (!avoided) {
            const bool can_dodge =
                IS_NPC(victim) ? (victim->specials.sphere & SPHERE_THIEF) != 0
                               : (victim->skills.empty() || victim->skills[SKILL_DODGE] > 0);
            if (can_dodge) avoided = dodge(ch, victim, 0) != 0;
        }
        if (!avoided) damage(ch, victim, dam, w_type, location);
        break;
    }
    }
    if (!still_here(me) || !still_here(them)) return;
    if (roll == 20 && GET_LEVEL(ch) > 30 && !avoided && number(1, 3) == 1)
        DamageEQ(ch, victim, location);
}

int parry(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location, int) {
    if (ch == victim) return 1;
    const int skill = victim->skills.empty() ? 80 : victim->skills[SKILL_PARRY];
    if (number(1, 100) >= skill) return 0;
    int r = number(1, 100);
    if (!IS_NPC(victim) && GET_LEVEL(victim) > 30) r = 24;
    if (r <= 20) {
        act("$n flourishes his weapon and parries $N's attack.", 0, victim, nullptr, ch,
            TO_NOTVICT);
        act("You deftly parry $N's attack with a quick motion!", 0, victim, nullptr, ch, TO_CHAR);
        act("$n quickly moves his weapon aside parrying your attack!", 0, victim, nullptr, ch,
            TO_VICT);
        return 1;
    }
    if (r <= 25) {
        if (ch->in_room == victim->in_room) {
            act("$n moves so fast you can hardly see them somehow injuring $N!", 0, victim, nullptr,
                ch, TO_NOTVICT);
            act("With a lightning fast movement you force $N's attack back upon themselves.", 0,
                victim, nullptr, ch, TO_CHAR);
            act("$n's weapon moves into a blur somehow forcing you to hit yourself!", 0, victim,
                nullptr, ch, TO_VICT);
            const victim_seen me = see_victim(ch);
            if (dam < ch->points.hit)
                damage(ch, ch, dam, attacktype, hit_location);
            else
                ch->points.hit = 1;
            if (still_here(me)) update_pos(ch);
        }
        return 1;
    }
    return 0;
}

int dodge(char_data *ch, char_data *victim, int) {
    if (ch == victim) return 1;
    int chance = GET_LEVEL(victim) - GET_LEVEL(ch) + 17 + victim->tmpabilities.dex;
    chance += victim->skills.empty() ? -20 : victim->skills[SKILL_DODGE] - 100;
    if (chance < number(1, 100)) {
        learn_from_mistake(victim, SKILL_DODGE, SPHERE_THIEF);
        return 0;
    }
    act("$n quickly steps aside avoiding $N's attack.", 0, victim, nullptr, ch, TO_NOTVICT);
    act("You nimbly dodge $N's attack with a quick sidestep!", 0, victim, nullptr, ch, TO_CHAR);
    act("$n quickly steps to the side avoiding your attack!", 0, victim, nullptr, ch, TO_VICT);
    return 1;
}

void set_fighting(char_data *ch, char_data *vict) {
    if (ch == vict) return;
    if (ch->specials.fighting) {
        log("SYSERR: set_fighting on a character already fighting (fight, set_fighting)");
        abort();
    }
    bool listed = false;
    for (char_data *k = combat_list; k && !listed; k = k->next_fighting)
        listed = k == ch;
    if (!listed) {
        ch->next_fighting = combat_list;
        combat_list = ch;
    }
    if (IS_AFFECTED(ch, AFF_SLEEP)) affect_from_char(ch, SPELL_SLEEP);
    ch->specials.fighting = vict;
    ch->specials.position = POS_FIGHTING;
    if (!pk_allowed) check_killer(ch, vict);

    if (IS_NPC(ch)) return;
    // Typed input lines carry no line end, so neither does the queued one.
    const std::string text = sformat("assist %s", GET_NAME(ch));
    auto queue_assist = [&](char_data *k) {
        k->desc->wait = 24;
        write_to_q(text, k->desc->input);
    };
    char_data *leader = ch->master ? ch->master : ch;
    if (ch->master && IS_AFFECTED(ch->master, AFF_ASSIST) && ch->master->in_room == ch->in_room &&
        ch->master->desc && ch->master->desc->wait < 2)
        queue_assist(ch->master);
    for (follow_type *f = leader->followers; f; f = f->next) {
        char_data *k = f->follower;
        if (k == ch || k->extracted || !IS_AFFECTED(k, AFF_ASSIST) || k->specials.fighting ||
            k->in_room != ch->in_room || !k->desc || k->desc->wait >= 2)
            continue;
        queue_assist(k);
    }
}

void stop_fighting(char_data *ch) {
    if (!ch->specials.fighting) return;
    REMOVE_AFFECT(ch, AFF_GRAPPLE);
    REMOVE_AFFECT(ch, AFF_BLOCK);
    REMOVE_AFFECT(ch, AFF_BERSERK);
    REMOVE_AFFECT(ch, AFF_NOHIT);
    if (combat_next_dude == ch) combat_next_dude = ch->next_fighting;
    char_data **link = &combat_list;
    while (*link && *link != ch)
        link = &(*link)->next_fighting;
    if (!*link) {
        log("SYSERR: Char fighting not found (fight, stop_fighting)");
        abort();
    }
    *link = ch->next_fighting;
    ch->next_fighting = nullptr;
    ch->specials.fighting = nullptr;
    ch->specials.position = POS_STANDING;
    update_pos(ch);
}

void update_pos(char_data *victim) {
    const int hp = victim->points.hit;
    if (hp > 0 && GET_POS(victim) >= POS_SLEEPING) return;
    if (hp > 0)
        victim->specials.position = POS_STANDING;
    else if (hp >= -2)
        victim->specials.position = POS_STUNNED;
    else if (hp >= -5)
        victim->specials.position = POS_INCAP;
    else if (hp >= -10)
        victim->specials.position = POS_MORTALLYW;
    else
        victim->specials.position = POS_DEAD;
}

void appear(char_data *ch) {
    act("$n slowly fades into existence.", 0, ch, nullptr, nullptr, TO_ROOM);
    affect_from_char(ch, SPELL_INVISIBILITY);
    REMOVE_AFFECT(ch, AFF_INVISIBLE);
}

char_data *FindVictim(char_data *ch) {
    if (ch->in_room == NOWHERE) return nullptr;
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room) {
        if (IS_NPC(k) || !is_visible_char(ch, k) || PRF_FLAGGED(k, PRF_NOHASSLE)) continue;
        if (MOB_FLAGGED(ch, MOB_WIMPY) && GET_POS(k) >= POS_RESTING) continue;
        return k;
    }
    return nullptr;
}

void DamageEQ(char_data *ch, char_data *victim, int hit_location) {
    int slot = -1;
    const int r = number(1, 100);
    switch (hit_location) {
    case 0:
        slot = r <= 59   ? WEAR_HEAD
               : r <= 67 ? WEAR_NECK_1
               : r <= 75 ? WEAR_NECK_2
               : r <= 90 ? WEAR_FACE
               : r <= 95 ? WEAR_EARS
               : r <= 97 ? HOLD
                         : WEAR_LIGHT;
        break;
    case 1:
        slot = r <= 2    ? WEAR_PIN
               : r <= 45 ? WEAR_BODY
               : r <= 70 ? WEAR_ABOUT
               : r <= 95 ? WEAR_SHIELD
               : r <= 97 ? HOLD
                         : WEAR_LIGHT;
        break;
    case 2:
        slot = r <= 49   ? WEAR_ARMS
               : r <= 64 ? WEAR_WRIST_R
               : r <= 79 ? WEAR_WRIST_L
               : r <= 87 ? WEAR_FINGER_R
               : r <= 95 ? WEAR_FINGER_L
               : r <= 97 ? HOLD
                         : WEAR_LIGHT;
        break;
    case 3:
        slot = r <= 49   ? WEAR_LEGS
               : r <= 79 ? WEAR_FEET
               : r <= 95 ? WEAR_WAIST
               : r <= 97 ? HOLD
                         : WEAR_LIGHT;
        break;
    default:
        slot = WIELD;
        break;
    }
    obj_data *obj = victim->equipment[slot];
    if (!obj) return;
    if (obj->damage == 1) {
        act(green(victim, "$N DESTROYS $p!", 2).c_str(), 0, victim, obj, ch, TO_CHAR);
        extract_obj(unequip_char(victim, slot));
        return;
    }
    if (obj->damage <= 100) {
        unequip_char(victim, slot);
        --obj->damage;
        equip_char(victim, obj, slot);
    } else {
        --obj->damage;
    }
    if (!victim->equipment[slot]) {
        act("$n fumbles around with his equipment.  What a klutz!", 0, victim, nullptr, nullptr,
            TO_ROOM);
        send_to_char(
            green(victim, "You feel like a complete klutz as you fumble with your equipment.", 3) +
                "\n\r",
            victim);
    } else if (slot == WIELD) {
        act(green(victim, "You miss so badly you dent your $o!", 3).c_str(), 0, victim, obj, ch,
            TO_CHAR);
    } else {
        act(green(victim, "$N dents your $o!", 3).c_str(), 0, victim, obj, ch, TO_CHAR);
    }
}

// ---------------------------------------------------------------------------
// Damage

namespace {

// The corpse the last death made, for the killer's autoloot.
obj_data *fresh_corpse = nullptr;

struct shield_row {
    int32_t bit;
    int type;
};
const shield_row elemental_shields[6] = {
    {AFF_FIRESHIELD, 173}, {AFF_ICESHIELD, 174},    {AFF_STONESHIELD, 172},
    {AFF_WINDSHIELD, 175}, {AFF_ENERGYSHIELD, 171}, {AFF_ACIDSHIELD, 176},
};

bool reached_next_level(const char_data *ch) {
    return !IS_NPC(ch) && GET_LEVEL(ch) <= 30 &&
           ch->points.exp >= titles[MIN(GET_LEVEL(ch) + 1, NUM_LEVELS - 1)].exp;
}

void announce_blow(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location) {
    if (attacktype >= TYPE_HIT && attacktype <= TYPE_CRUSH) {
        dam_message(dam, ch, victim, ch->equipment[WIELD] ? attacktype : TYPE_HIT, hit_location);
        return;
    }
    for (const message_list &row : fight_messages) {
        if (row.number_of_attacks <= 0 || row.a_type != attacktype) continue;
        const message_type *m = message_set(row, dice(1, row.number_of_attacks));
        if (!m) continue;
        const msg_type *part;
        if (!IS_NPC(victim) && GET_LEVEL(victim) > 30)
            part = &m->god_msg;
        else if (dam == 0)
            part = &m->miss_msg;
        else if (victim->points.hit <= -10)
            part = &m->die_msg;
        else
            part = &m->hit_msg;
        obj_data *wield = ch->equipment[WIELD];
        shield_msg(part->attacker_msg.c_str(), 0, ch, wield, victim, TO_CHAR, attacktype, victim);
        shield_msg(part->victim_msg.c_str(), 0, ch, wield, victim, TO_VICT, attacktype, victim);
        shield_msg(part->room_msg.c_str(), 0, ch, wield, victim, TO_NOTVICT, attacktype, victim);
    }
}

void autoloot(char_data *ch, obj_data *corpse) {
    for (obj_data *o : contents_of(corpse->contains)) {
        if (o->extracted || o->in_obj != corpse) continue;
        if (o->obj_flags.type_flag == ITEM_MONEY && o->obj_flags.value[0] <= 0) continue;
        perform_get_from_container(ch, o, corpse, 8);
    }
}

bool in_same_room(const char_data *a, const char_data *b) {
    return a->in_room == b->in_room;
}

} // namespace

void damage(char_data *ch, char_data *victim, int dam, int attacktype, int hit_location) {
    // 1.
    if (!ch || !victim) return;
    if (GET_POS(victim) == POS_DEAD) {
        log("SYSERR: Attempt to damage a corpse.");
        return;
    }
    // 2.
    if (ch != victim) {
        if (GET_POS(ch) > POS_STUNNED) {
            if (!ch->specials.fighting) set_fighting(ch, victim);
            if (IS_NPC(ch) && IS_NPC(victim) && victim->master && number(0, 10) == 0 &&
                IS_AFFECTED(victim, AFF_CHARM) && victim->master->in_room == ch->in_room) {
                if (ch->specials.fighting) stop_fighting(ch);
                hit(ch, victim->master, -1);
                return;
            }
        }
        if (GET_POS(victim) > POS_STUNNED) {
            if (!victim->specials.fighting) set_fighting(victim, ch);
            if (MOB_FLAGGED(victim, MOB_MEMORY) && !IS_NPC(ch) && GET_LEVEL(ch) <= 30)
                remember(victim, ch);
            victim->specials.position = POS_FIGHTING;
        }
    }
    // 3.
    if (victim->master == ch) stop_follower(victim);
    // 4.
    if (IS_AFFECTED(ch, AFF_INVISIBLE)) appear(ch);
    // 5.
    for (char_data *k : {ch, victim}) {
        if (IS_AFFECTED(k, AFF_MEDITATE)) {
            REMOVE_AFFECT(k, AFF_MEDITATE);
            send_to_char("You stop meditating\n\r", k);
        }
        if (IS_AFFECTED(k, AFF_FOCUS)) {
            REMOVE_AFFECT(k, AFF_FOCUS);
            send_to_char("You stop focusing.\n\r", k);
        }
        if (ch == victim) break;
    }

    // 6-7. A throw-back may kill either side.
    const victim_seen me = see_victim(ch);
    const victim_seen them = see_victim(victim);
    const int raw = dam;
    for (const shield_row &s : elemental_shields) {
        if (!IS_AFFECTED(victim, s.bit) || IS_AFFECTED(ch, s.bit)) continue;
        if (GET_POS(ch) <= POS_DEAD || GET_POS(victim) <= POS_DEAD || raw <= 0 ||
            IS_AFFECTED(ch, AFF_RITUALSHIELD) || !in_same_room(ch, victim) ||
            raw / 10 >= ch->points.hit)
            continue;
        damage(victim, ch, raw / 10, s.type, 1);
        if (!still_here(me) || !still_here(them)) return;
        update_pos(ch);
    }
    if (GET_POS(ch) > POS_DEAD && GET_POS(victim) > POS_DEAD && raw > 0 &&
        IS_AFFECTED(victim, AFF_RITUALSHIELD) && !IS_AFFECTED(ch, AFF_RITUALSHIELD) &&
        in_same_room(ch, victim) && raw / 5 < ch->points.hit) {
        damage(victim, ch, raw / 5, -1, 1);
        if (!still_here(me) || !still_here(them)) return;
        act("$n gestures and the forces of magic reflect your assault!", 0, victim, nullptr, ch,
            TO_VICT);
        act("You gesture and the forces of magic reflect $N assault!", 0, victim, nullptr, ch,
            TO_CHAR);
        act("$n gestures and the forces of magic reflect $N's assault!", 0, victim, nullptr, ch,
            TO_NOTVICT);
        update_pos(ch);
    }

    // 8.
    if (!IS_NPC(victim) && IS_AFFECTED(victim, AFF_SANCTUARY) &&
        IS_AFFECTED(victim, AFF_SUPER_SANC)) {
        dam *= 3;
        send_to_char("Your Sanctuary and Super Sanctuary short circuit!\n", victim);
        send_to_char("The damage done to you by that last attack multiplies!\n", victim);
    } else if (IS_AFFECTED(victim, AFF_SANCTUARY)) {
        dam /= 2;
    } else if (IS_AFFECTED(victim, AFF_SUPER_SANC)) {
        dam /= 3;
    } else if (IS_AFFECTED(victim, AFF_HAVEN)) {
        dam = (dam / 3) * 3;
    }
    // 9.
    if (!IS_NPC(victim) && GET_LEVEL(victim) > 30 && !PLR_FLAGGED(victim, PLR_MORTALIZED)) dam = 0;
    // 10.
    if (IS_AFFECTED(victim, AFF_WILDAURA)) {
        const int r = number(1, 100);
        if (r <= 5)
            dam = int(dam * 0.85);
        else if (r <= 31)
            dam = int(dam * 0.95);
        else if (r >= 90)
            dam = int(dam * 1.1);
        else if (r >= 75)
            dam = int(dam * 1.05);
    }
    // 11.
    if (GET_POS(victim) < POS_SLEEPING) dam *= 2;
    // 12.
    if (!pk_allowed) {
        check_killer(ch, victim);
        if (PLR_FLAGGED(ch, PLR_KILLER)) dam = 0;
    }
    // 13.
    update_pos(victim);
    dam = MIN(MAX(dam, 0), 10000);
    // 14.
    if (IS_AFFECTED(victim, AFF_MIRROR)) {
        affected_type *images = nullptr;
        for (affected_type *af = victim->affected; af && !images; af = af->next)
            if (af->type == SPELL_MIRROR_IMAGE) images = af;
        if (images && number(0, images->modifier) != 0) {
            act("$n hits an image of $N", 0, ch, nullptr, victim, TO_NOTVICT);
            act("$n DESTROYS an image of you!", 0, ch, nullptr, victim, TO_VICT);
            act("You DESTROY an image of $n!", 0, victim, nullptr, ch, TO_VICT);
            const int left = --images->modifier;
            if (left <= 0) affect_remove(victim, images);
            if (rules().mirror_image_count)
                send_to_char(sformat("%d image(s) remain!\r\n", MAX(left, 0)), victim);
            return;
        }
    }
    // 15.
    if (IS_AFFECTED(ch, AFF_ENHANCEDMG)) dam = int(dam * 1.35);
    // 16.
    if (wields_weapon(ch)) {
        const int kind = ch->equipment[WIELD]->obj_flags.value[3];
        if (kind >= 0 && kind <= 3)
            dam = apply_imm(victim, APPLY_IMM_SLASHING, dam);
        else if (kind >= 4 && kind <= 10)
            dam = apply_imm(victim, APPLY_IMM_BLUNT, dam);
        else if (kind == 11 || kind == 12)
            dam = apply_imm(victim, APPLY_IMM_PIERCING, dam);
    }
    // The cap holds for the blow as it lands, after every multiplier.
    dam = MIN(MAX(dam, 0), 10000);
    // 17.
    victim->points.hit = sh_int(MAX(victim->points.hit - dam, -32768));
    // 18.
    if (ch != victim && !PLR_FLAGGED(ch, PLR_ASSASIN)) gain_exp(ch, dam * 10, 0);
    // 19.
    announce_blow(ch, victim, dam, attacktype, hit_location);

    // 20.
    update_pos(victim);
    switch (GET_POS(victim)) {
    case POS_MORTALLYW:
        act("$n is mortally wounded, and will die soon, if not aided.", 1, victim, nullptr, nullptr,
            TO_ROOM);
        send_to_char("You are mortally wounded, and will die soon, if not aided.\n\r", victim);
        break;
    case POS_INCAP:
        act("$n is incapacitated and will slowly die, if not aided.", 1, victim, nullptr, nullptr,
            TO_ROOM);
        send_to_char("You are incapacitated an will slowly die, if not aided.\n\r", victim);
        break;
    case POS_STUNNED:
        act("$n is stunned, but will probably regain consciousness again.", 1, victim, nullptr,
            nullptr, TO_ROOM);
        send_to_char("You're stunned, but will probably regain consciousness again.\n\r", victim);
        break;
    case POS_DEAD:
        act("$n is dead!  R.I.P.", 1, victim, nullptr, nullptr, TO_ROOM);
        send_to_char("You are dead!  Sorry...\n\r", victim);
        break;
    default:
        if (hp_crash_check(victim)) return;
        if (dam > victim->points.max_hit / 5)
            act("That Really did HURT!", 0, victim, nullptr, nullptr, TO_CHAR);
        if (victim->points.hit < victim->points.max_hit / 5) {
            act("You wish that your wounds would stop BLEEDING so much!", 0, victim, nullptr,
                nullptr, TO_CHAR);
            if (MOB_FLAGGED(victim, MOB_WIMPY)) {
                do_flee(victim, "", 0, 0);
                if (!still_here(them)) return;
            }
        }
        if (!IS_NPC(victim) && GET_POS(victim) == POS_FIGHTING &&
            victim->specials2.wimp_level > 0 && victim != ch &&
            victim->points.hit < victim->specials2.wimp_level) {
            send_to_char("You wimp out, and attempt to flee!\n\r", victim);
            do_flee(victim, "", 0, 0);
            if (!still_here(them)) return;
        }
        break;
    }

    // 21. Only a living victim is carried off.
    if (!IS_NPC(victim) && !victim->desc && !PRF_FLAGGED(victim, PRF_NOLDFLEE) &&
        GET_POS(victim) > POS_DEAD) {
        do_flee(victim, "", 0, 0);
        if (!alive_since(them)) return;
        if (!victim->specials.fighting) {
            act("$n is rescued by divine forces.", 0, victim, nullptr, nullptr, TO_ROOM);
            victim->specials.was_in_room = victim->in_room;
            char_from_room(victim);
            char_to_room(victim, 0);
        }
        if (!still_here(them)) return;
    }

    // 22.
    if (GET_POS(victim) == POS_DEAD && ch->specials.fighting == victim) stop_fighting(ch);
    if (GET_POS(victim) < POS_RESTING && victim->specials.fighting) stop_fighting(victim);

    // 23.
    if (dam != 0) {
        switch (attacktype) {
        case SKILL_PUMMEL:
            if (victim->desc) victim->desc->wait = 12;
            [[fallthrough]];
        case SKILL_POUND:
            if (GET_POS(victim) > POS_RESTING) victim->specials.position = POS_RESTING;
            break;
        case SKILL_HURL:
        case SKILL_STUN_TOUCH:
            if (GET_POS(victim) > POS_STUNNED) victim->specials.position = POS_STUNNED;
            break;
        default:
            break;
        }
    }

    // 24.
    if (GET_POS(victim) != POS_DEAD) return;
    if (IS_NPC(victim) || victim->desc) {
        if (IS_AFFECTED(ch, AFF_GROUP)) {
            group_gain(ch, victim);
        } else if (ch != victim) {
            const int exp = MIN(MAX(victim->points.exp, 1), 1000000);
            if (assasin_kill_check(ch, victim))
                send_to_char("You receive 0 credits for the death of another Assasin!\n\r", ch);
            else if (IS_NPC(ch) || IS_NPC(victim))
                gain_exp(ch, exp, 1);
            if (reached_next_level(ch))
                send_to_char("You have enough credits to rise a level.\n\r", ch);
            change_alignment(ch, victim);
            if (auto_save && number(0, 1) == 0 && !IS_NPC(ch)) SaveCharV4(ch, 1, 0, -1);
        }
    }
    if (!IS_NPC(victim)) {
        const room_data &room = world[victim->in_room];
        mudlog(sformat("%s killed by %s at [%5d] %s%s", GET_NAME(victim), GET_NAME(ch),
                       int(room.number), room.name.c_str(),
                       (!IS_NPC(ch) && ch != victim) ? " <PKILL>" : ""),
               BRF, 31, 1);
        gen_nfo(ch, victim, 0);
    }
    if (IS_NPC(ch) && !IS_NPC(victim)) forget(ch, victim);
    if (IS_NPC(victim) && !IS_NPC(ch)) forget(victim, ch);
    if (!IS_NPC(victim) && IS_NPC(ch) &&
        ch->player.short_descr.find("Morvane") != std::string::npos)
        morvane_taunt_pc(ch, victim);
    if (IS_NPC(victim) && victim->player.short_descr.find("Nymph") != std::string::npos)
        ResetNymph();

    fresh_corpse = nullptr;
    if (assasin_kill_check(ch, victim))
        die_assasin(victim);
    else
        die(victim);
    obj_data *corpse = fresh_corpse;
    fresh_corpse = nullptr;
    if (!IS_NPC(ch) && ch != victim && PRF_FLAGGED(ch, PRF_AUTOLOOT) && corpse &&
        !corpse->extracted && !ch->extracted)
        autoloot(ch, corpse);
}

// ---------------------------------------------------------------------------
// Death, corpses and experience

void check_killer(char_data *ch, char_data *vict) {
    if (!ch || !vict) return;
    if (!crimecheck(ch, vict) || IS_NPC(ch)) return;
    SET_BIT(ch->specials2.act, PLR_KILLER);
    const int room = vict->in_room;
    mudlog(sformat("<PK> on %s for attacking %s at [%5d] %s.", GET_NAME(ch), GET_NAME(vict),
                   room >= 0 ? int(world[room].number) : -1,
                   room >= 0 ? world[room].name.c_str() : ""),
           BRF, 31, 1);
    send_to_char("If you want to be a PLAYER KILLER, so be it...\n\r", ch);
}

int assasin_kill_check(char_data *ch, char_data *victim) {
    return (PLR_FLAGGED(ch, PLR_ASSASIN) && PLR_FLAGGED(victim, PLR_ASSASIN)) ? 1 : 0;
}

void change_alignment(char_data *ch, char_data *victim) {
    if (IS_NPC(ch)) return;
    const int al = ch->specials2.alignment - victim->specials2.alignment / 100;
    ch->specials2.alignment = MIN(MAX(al, -1000), 1000);
}

void group_gain(char_data *ch, char_data *victim) {
    if (!IS_NPC(victim)) return;
    char_data *leader = ch->master ? ch->master : ch;
    std::vector<char_data *> members;
    if (IS_AFFECTED(leader, AFF_GROUP) && leader->in_room == ch->in_room) members.push_back(leader);
    for (follow_type *f = leader->followers; f; f = f->next)
        if (!f->follower->extracted && IS_AFFECTED(f->follower, AFF_GROUP) &&
            f->follower->in_room == ch->in_room)
            members.push_back(f->follower);
    int total = 0;
    for (char_data *m : members)
        total += GET_LEVEL(m);
    const int share = MAX(1, victim->points.exp / MAX(1, total));
    for (char_data *m : members) {
        if (GET_LEVEL(m) <= 30)
            gain_exp(m, int(MIN(int64_t(1000000), int64_t(share) * GET_LEVEL(m))), 1);
        if (reached_next_level(m)) send_to_char("You have enough credits to gain a level.\n\r", m);
        change_alignment(m, victim);
        if (auto_save && number(0, 3) == 0 && !IS_NPC(m)) SaveCharV4(m, 1, 0, -1);
    }
}

namespace {

// The death cry sounds where the body fell, even when the loss of experience has
// already taken a permanently dead player out of that room.
void raw_kill_in(char_data *ch, int fell_in);

} // namespace

void die(char_data *ch) {
    const int fell_in = ch->in_room;
    gain_exp(ch, -(titles[MIN(MAX(GET_LEVEL(ch), 0), NUM_LEVELS - 1)].exp / 8), 1);
    if (!IS_NPC(ch)) REMOVE_BIT(ch->specials2.act, PLR_KILLER | PLR_THIEF);
    raw_kill_in(ch, fell_in);
}

void die_assasin(char_data *ch) {
    if (!IS_NPC(ch)) REMOVE_BIT(ch->specials2.act, PLR_KILLER | PLR_THIEF);
    raw_kill(ch);
}

void raw_kill(char_data *ch) {
    raw_kill_in(ch, ch->in_room);
}

namespace {

void raw_kill_in(char_data *ch, int fell_in) {
    for (affected_type *af = ch->affected, *next; af; af = next) {
        next = af->next;
        if (af->duration == -1) continue;
        if (rules().death_keeps_ritual_mana && af->type == SKILL_CHANNEL &&
            af->bitvector == AFF_CHANNELEE)
            continue;
        affect_remove(ch, af);
    }
    if (ch->specials.fighting) stop_fighting(ch);
    for (char_data *k = combat_list, *next; k; k = next) {
        next = k->next_fighting;
        if (k->specials.fighting == ch) stop_fighting(k);
    }
    // Only for the message: the room lists are not touched.
    const sh_int now_in = ch->in_room;
    if (fell_in != NOWHERE) ch->in_room = sh_int(fell_in);
    death_cry(ch);
    ch->in_room = now_in;
    if (PLR_FLAGGED(ch, PLR_PERMDEAD)) return;
    make_corpse(ch);
    if (IS_NPC(ch))
        extract_char(ch);
    else
        kill_pc(ch);
}

} // namespace

void death_cry(char_data *ch) {
    if (LOGBUG) printf("DEAD CHAR %s\n", GET_NAME(ch));
    act("Your blood freezes as you hear $n's death cry.", 0, ch, nullptr, nullptr, TO_ROOM);
    const int was_in = ch->in_room;
    if (was_in == NOWHERE) return;
    for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
        const room_direction_data *ex = world[was_in].dir_option[dir].get();
        if (!ex || ex->to_room == NOWHERE || IS_SET(ex->exit_info, EX_CLOSED)) continue;
        // Only for the message: the room lists are not touched.
        ch->in_room = ex->to_room;
        act("Your blood freezes as you hear someone's death cry.", 0, ch, nullptr, nullptr,
            TO_ROOM);
        ch->in_room = sh_int(was_in);
    }
}

obj_data *make_corpse(char_data *ch) {
    auto *corpse = new obj_data;
    corpse->item_number = NOTHING;
    corpse->in_room = NOWHERE;
    corpse->damage = 100;
    corpse->name = "corpse";
    corpse->description = sformat("The corpse of %s is lying here.", GET_NAME(ch));
    corpse->short_description = sformat("the corpse of %s", GET_NAME(ch));
    corpse->obj_flags.type_flag = ITEM_CONTAINER;
    corpse->obj_flags.wear_flags = ITEM_WEAR_TAKE;
    corpse->obj_flags.extra_flags = ITEM_NODONATE;
    corpse->obj_flags.value[0] = 0;
    corpse->obj_flags.value[3] = 1;
    corpse->obj_flags.weight = 0;
    corpse->obj_flags.timer = IS_NPC(ch) ? max_npc_corpse_time : max_pc_corpse_time;

    if (IS_NPC(ch)) {
        corpse->contains = ch->carrying;
        ch->carrying = nullptr;
        for (obj_data *o = corpse->contains; o; o = o->next_content) {
            o->in_obj = corpse;
            corpse->obj_flags.weight = add_weights(corpse->obj_flags.weight, o->obj_flags.weight);
        }
        object_list_new_owner(corpse->contains, nullptr);
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i]) obj_to_obj(unequip_char(ch, i), corpse);
        ch->specials.carry_weight = 0;
        ch->specials.carry_items = 0;
    }
    corpse->next = object_list;
    object_list = corpse;
    obj_to_room(corpse, ch->in_room);
    fresh_corpse = corpse;
    return corpse;
}

int hp_crash_check(char_data *ch) {
    if (!ch || ch->points.max_hit > 0) return 0;
    mudlog(sformat("[CHEAT] Possible crash attempt by %s, -hp gear", GET_NAME(ch)), BRF, 32, 1);
    if (IS_NPC(ch)) return 1;
    raw_kill(ch);
    all_to_inventory(ch);
    ch->points.exp = int32_t(MAX(int64_t(ch->points.exp) - 5000000, int64_t(-20000000)));
    send_to_char("Your body falls apart from the trauma of too many unhealthy items!", ch);
    send_to_char("You feel permanantly weaker!\n", ch);
    ch->abilities.con = sbyte(MAX(3, ch->abilities.con - 5));
    affect_total(ch);
    // Once is enough: a body left without hit points would pay again at every prompt.
    if (ch->points.max_hit <= 0) ch->points.max_hit = 1;
    return 1;
}

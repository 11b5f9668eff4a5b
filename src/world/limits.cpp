/*
 * Advances the world by one tick and handles experience, permanent death, level gains and titles.
 * point_update walks the character list first: suffering and poison do their damage, the gains are
 * added, then players have their objects and idle time updated. After that it walks the object
 * list and counts down the timers of things that fade. Each gain is built in stages, from a base
 * through position, spells and worn objects, and the bitter-rose ritual turns the result into a
 * loss at the very end. The gain functions change nothing themselves; point_update applies what
 * they return and caps it at the character's maximum.
 */
#include "world/limits.h"
#include "combat/fight.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "builds/rules.h"
#include "commands/act.comm.h"
#include "core/comm.h"
#include "commands/act.social.h"
#include "world/clans.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

constexpr int CMD_HOP = 188;

// A room number outside the world table counts as no regen room, so the lookup stays in range for
// a character who stands nowhere.
bool in_regen_room(const char_data *ch) {
    return ch->in_room >= 0 && ch->in_room < int(world.size()) &&
           (world[ch->in_room].room_flags & ROOM_REGEN);
}

// +1 per worn object with the good flag, -1 per object with the bad one.
int regen_count(const char_data *ch, int32_t good, int32_t bad) {
    int count = 0;
    for (int i = 0; i < MAX_WEAR; ++i) {
        const obj_data *obj = ch->equipment[i];
        if (!obj) continue;
        // Both flags are tested on the same object, so one that carries both adds nothing.
        if (obj->obj_flags.extra_flags & good) ++count;
        if (obj->obj_flags.extra_flags & bad) --count;
    }
    return count;
}

// Single precision after every step, as the tables were tuned that way.
float step(float g, double factor) {
    return float(double(g) * factor);
}

// Each count compounds: 100 with a count of 2 goes to 110 and then 121. A count of zero or less
// leaves g alone, so objects with the bad flag can cancel good ones but do not push the gain below
// where it started.
float apply_count(float g, int count) {
    for (int i = 0; i < count; ++i)
        g = step(g, 1.1);
    return g;
}

// The integer form drops the fraction after every step, so it grows more slowly than the float
// one: 29 becomes 31 and then 34. A gain of 9 stays at 9 whatever the count, since 9.9 is cut back
// to 9.
int apply_count(int g, int count) {
    for (int i = 0; i < count; ++i)
        g = int(g * 1.1);
    return g;
}

bool bitter_rose(const char_data *ch) {
    return affected_by_spell(ch, SPELL_BITTER_ROSE) != 0;
}

// The wearer of obj, or nobody.
char_data *find_wearer(const obj_data *obj, int &slot) {
    // This searches the whole character list because the object is asked about without a pointer
    // to its wearer. slot is written only when a wearer is found.
    for (char_data *ch = character_list; ch; ch = ch->next) {
        if (ch->extracted) continue;
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i] == obj) {
                slot = i;
                return ch;
            }
    }
    return nullptr;
}

// Says goodbye to an object by where it is, then destroys it.
void vanish(obj_data *obj, const char *carried_msg, const char *other_msg) {
    if (obj->carried_by) {
        act(carried_msg, 0, obj->carried_by, obj, nullptr, TO_CHAR);
    } else if (obj->in_room != NOWHERE && obj->in_room < int(world.size()) &&
               world[obj->in_room].people) {
        // The act call needs an actor, so the first person in the room lends himself: TO_ROOM
        // reaches the others and TO_CHAR reaches him.
        char_data *first = world[obj->in_room].people;
        act(other_msg, 1, first, obj, nullptr, TO_ROOM);
        act(other_msg, 1, first, obj, nullptr, TO_CHAR);
    } else if (!obj->in_obj) {
        // An object inside another one skips this branch as well and is destroyed without a
        // message.
        int slot = -1;
        if (char_data *wearer = find_wearer(obj, slot)) {
            // The object comes off the body before it is destroyed, so the equipment slot does not
            // keep pointing at it. The messages follow while obj still exists.
            unequip_char(wearer, slot);
            act(other_msg, 1, wearer, obj, nullptr, TO_ROOM);
            act(other_msg, 1, wearer, obj, nullptr, TO_CHAR);
        }
    }
    extract_obj(obj);
}

// How a player's mana or hit point gain depends on race and position: humans gain
// ability x factor + 20, the other races (ability + 20) x their factor; then the
// position scales it (resting under focus or meditation by 4 or 3).
struct gain_factors {
    double human, cyborg, beleigh, darvak, aldurian;
    double sleeping, resting, sitting;
};
// The values are positional: the races in the order of the fields, then sleeping, resting and
// sitting. A new field has to be added at the same place in both tables.
constexpr gain_factors mana_factors = {1.15, 0.5, 2.0, 1.5, 0.75, 2, 1.5, 1.25};
constexpr gain_factors hit_factors = {1.35, 3.0, 0.5, 0.75, 1.5, 1.5, 1.25, 1.125};

// Takes wisdom for mana and constitution for hit points. With an ability of 20, a cyborg gets (20
// + 20) x 0.5 = 20 mana but 40 x 3 = 120 hit points. A human gets 20 x 1.15 + 20 = 43 mana when
// human_regen_scaled is on and 40 when it is off.
float race_base(const char_data *ch, int ability, const gain_factors &f) {
    switch (ch->player.race) {
    case RACE_HUMAN:
        return float((rules().human_regen_scaled ? ability * f.human : ability) + 20);
    case RACE_CYBORG: return float((ability + 20) * f.cyborg);
    case RACE_BELEIGH: return float((ability + 20) * f.beleigh);
    case RACE_DARVAK: return float((ability + 20) * f.darvak);
    case RACE_ALDURIAN: return float((ability + 20) * f.aldurian);
    default: return 0; // no base for an unknown race
    }
}

float position_step(const char_data *ch, float g, const gain_factors &f) {
    switch (GET_POS(ch)) {
    case POS_SLEEPING: return step(g, f.sleeping);
    case POS_RESTING:
        // Focus is tested first, so a character with both affects gets the factor 4. Either one
        // replaces the plain resting factor instead of multiplying with it.
        if (IS_AFFECTED(ch, AFF_FOCUS)) return step(g, 4);
        if (IS_AFFECTED(ch, AFF_MEDITATE)) return step(g, 3);
        return step(g, f.resting);
    case POS_SITTING: return step(g, f.sitting);
    default: return g;
    }
}

} // namespace

// A resting human with wisdom 20 under the scaled rule starts at 43, rests to 64.5, and with two
// good objects reaches about 78.05, which is returned as 78. The fraction is dropped only once, at
// the end. A mobile starts from five times its level, and its position does not matter.
int mana_gain(const char_data *ch) {
    if (ch->points.max_mana < 1) return 0;
    float g;
    if (IS_NPC(ch)) {
        g = float(GET_LEVEL(ch) * 5);
    } else {
        g = race_base(ch, ch->tmpabilities.wis, mana_factors);
        g = position_step(ch, g, mana_factors);
    }
    if (IS_AFFECTED(ch, AFF_POISON)) g = step(g, 0.25);
    // Relief wins over enhanced regeneration: the second is looked at only without the first, so
    // the factors 1.2 and 2 do not combine.
    if (IS_AFFECTED(ch, AFF_RELIEF))
        g = step(g, 1.2);
    else if (rules().enh_regen_mana && IS_AFFECTED(ch, AFF_ENH_REGEN) &&
             (GET_POS(ch) == POS_FIGHTING || GET_POS(ch) == POS_STANDING))
        g = step(g, 2);
    int count = regen_count(ch, ITEM_REGEN_MANA, ITEM_REGEN_NEG_MANA);
    // The room is worth two good objects, and it can also offset two bad ones. Mobiles get nothing
    // from it here.
    if (!IS_NPC(ch) && in_regen_room(ch)) count += 2;
    g = apply_count(g, count);
    int gain = int(g);
    return bitter_rose(ch) ? -gain : gain;
}

namespace {

// The gain before the bitter-rose ritual, which depends on the hit points left
// after this tick's poison damage.
int hit_gain_base(const char_data *ch) {
    // Without a maximum there is nothing to regain, and a mobile's level would otherwise still
    // count as a gain.
    if (ch->points.max_hit < 1) return 0;
    int gain;
    // Mobiles ignore position, worn objects and the room. MOB_REGEN1 is tested before MOB_REGEN2,
    // and the division is whole: with 100 maximum hit points they give 5 and 6, and a MOB_REGEN1
    // mobile with fewer than 20 gains nothing. Poison then cuts a gain of 5 to 1.
    if (IS_NPC(ch)) {
        if (MOB_FLAGGED(ch, MOB_REGEN1))
            gain = ch->points.max_hit / 20;
        else if (MOB_FLAGGED(ch, MOB_REGEN2))
            gain = ch->points.max_hit / 15;
        else
            gain = GET_LEVEL(ch);
        if (IS_AFFECTED(ch, AFF_POISON)) gain = int(step(float(gain), 0.25));
    } else {
        float g = race_base(ch, ch->tmpabilities.con, hit_factors);
        g = position_step(ch, g, hit_factors);
        if (IS_AFFECTED(ch, AFF_REJUVENATION)) g = step(g, 1.2);
        if (IS_AFFECTED(ch, AFF_POISON)) g = step(g, 0.25);
        int count = regen_count(ch, ITEM_REGEN_HIT, ITEM_REGEN_NEG_HIT);
        if (in_regen_room(ch)) count += 2;
        gain = int(apply_count(g, count));
    }
    return gain;
}

// Turns a gain into a loss that leaves at least one hit point: with 30 left, a gain of 50 is cut
// to 29 and returned as -29. It must see the hit points as they are when the loss is applied,
// which is why it is split from hit_gain_base.
int bitter_rose_hit(const char_data *ch, int gain) {
    if (!bitter_rose(ch)) return gain;
    // The ritual never takes the last hit point.
    if (gain >= ch->points.hit) gain = ch->points.hit - 1;
    return -gain;
}

} // namespace

int hit_gain(const char_data *ch) {
    // This test is needed although hit_gain_base has the same one. Under the ritual a base of 0
    // with 0 hit points would be cut to -1 and come back as a gain of 1.
    if (ch->points.max_hit < 1) return 0;
    return bitter_rose_hit(ch, hit_gain_base(ch));
}

// Works in whole numbers throughout, so every stage drops its fraction. A resting darvak with
// dexterity 18 goes from 28 to 31 and then to 38, and two good objects make that 41 and then 45.
int move_gain(const char_data *ch) {
    // With the rule off, a player without maximum move still gets a figure here, and
    // point_update's cap deals with it.
    if (rules().move_gain_needs_max && ch->points.max_move < 1) return 0;
    if (IS_NPC(ch)) return bitter_rose(ch) ? -GET_LEVEL(ch) : GET_LEVEL(ch);
    int gain;
    switch (ch->player.race) {
    case RACE_DARVAK:
        gain = 28;
        break;
    case RACE_ALDURIAN:
        gain = 30;
        break;
    default:
        gain = 29;
        break;
    }
    // Two points of dexterity above 12 give one point of move, so 13 adds nothing. The lower bound
    // keeps a dexterity below 12 from costing any.
    gain += MAX(0, (ch->tmpabilities.dex - 12) / 2);
    switch (GET_POS(ch)) {
    case POS_RESTING:
        if (IS_AFFECTED(ch, AFF_FOCUS))
            gain *= 4;
        else if (IS_AFFECTED(ch, AFF_MEDITATE))
            gain *= 3;
        else
            gain = int(gain * 1.25);
        break;
    case POS_SLEEPING:
        gain = int(gain * 1.5);
        break;
    case POS_SITTING:
        gain = int(gain * 1.125);
        break;
    }
    if (IS_AFFECTED(ch, AFF_POISON)) gain = int(gain * 0.25);
    // The count comes from worn objects alone; a regen room does not speed up move as it does mana
    // and hit points.
    gain = apply_count(gain, regen_count(ch, ITEM_REGEN_MOVE, ITEM_REGEN_NEG_MOV));
    return bitter_rose(ch) ? -gain : gain;
}

void point_update() {
    char_data *next_ch;
    for (char_data *i = character_list; i; i = next_ch) {
        // The next link is taken before anything happens to i, since the damage and idling below
        // can remove i from the game.
        next_ch = i->next;
        if (i->extracted) continue;
        // Suffering and poison may kill: a dead player stands elsewhere afterwards.
        const victim_seen seen = see_victim(i);
        // The position is read once, before any damage, so one tick takes a single branch even if
        // the character gets worse during it.
        int pos = GET_POS(i);
        if (pos == POS_INCAP) {
            damage(i, i, 1, TYPE_SUFFERING, 1);
            if (!still_here(seen)) continue;
        } else if (pos == POS_MORTALLYW) {
            // A mortally wounded mobile takes no suffering damage here, while an incapacitated one
            // does.
            if (!IS_NPC(i)) {
                damage(i, i, 2, TYPE_SUFFERING, 1);
                if (!still_here(seen)) continue;
            }
        } else if (pos >= POS_STUNNED) {
            if (MOB_FLAGGED(i, MOB_RESANCT) && !IS_AFFECTED(i, AFF_SANCTUARY)) {
                do_say(i, "Now why aren't I glowing?", 0, 0);
                do_action(i, "", CMD_HOP, 0);
                // The description is text, not codes.
                const std::string name = act_escape(i->player.short_descr);
                act(sformat("%s gestures and is surrounded by a glowing aura!", name.c_str())
                        .c_str(),
                    0, i, nullptr, nullptr, TO_ROOM);
                SET_AFFECT(i, AFF_SANCTUARY);
            }
            // The base gain is worked out before the poison strikes, so it rests on the position
            // held until then. Mana and move are worked out after the damage.
            int gain = hit_gain_base(i);
            if (IS_AFFECTED(i, AFF_POISON) && i->points.max_hit >= 1) {
                damage(i, i, 5, TYPE_POISON, 1);
                if (!still_here(seen)) continue;
            }
            // The ritual's cap counts the hit points the poison left.
            if (i->points.max_hit >= 1) gain = bitter_rose_hit(i, gain);
            // The cap also lets losses through and pulls a value above the maximum back down to
            // it. With 95 of 100 and a gain of 20 the result is 100.
            i->points.hit = sh_int(MIN(i->points.hit + gain, i->points.max_hit));
            i->points.mana = sh_int(MIN(i->points.mana + mana_gain(i), i->points.max_mana));
            i->points.move = sh_int(MIN(i->points.move + move_gain(i), i->points.max_move));
            // The new hit points may be enough to end the stun, so the position is worked out
            // again.
            if (GET_POS(i) == POS_STUNNED) update_pos(i);
        }
        // This runs for players in every position, also the dying ones, unless the damage above
        // already took them away.
        if (!IS_NPC(i)) {
            update_char_objects(i);
            if (GET_LEVEL(i) <= LVL_AVATAR) check_idling(i);
        }
    }

    obj_data *next_obj;
    for (obj_data *j = object_list; j; j = next_obj) {
        next_obj = j->next;
        if (j->extracted) continue;
        if (in_clan_locker(j)) continue; // a locker keeps exactly what was put in
        // A conjured object that is a container does not enter this branch; it fades only through
        // the next one, and only if its value[3] is set.
        if (j->obj_flags.type_flag != ITEM_CONTAINER &&
            (j->obj_flags.extra_flags & ITEM_CONJURED)) {
            if (j->in_room == 0) continue; // kept as a store: nothing fades there
            // The timer is lowered and then tested, so an object with 1 left goes in this tick,
            // and so does one that already stood at 0. A negative timer is left alone and does not
            // reach 0, which makes the object lasting.
            if (j->obj_flags.timer > 0) --j->obj_flags.timer;
            if (j->obj_flags.timer == 0)
                vanish(j, "$p fades and disappears.", "$p fades away into nothingness...");
        } else if (j->obj_flags.type_flag == ITEM_CONTAINER && j->obj_flags.value[3]) {
            if (j->obj_flags.timer > 0) --j->obj_flags.timer;
            if (j->obj_flags.timer == 0)
                vanish(j, "$p decays in your hands.",
                       "$p begins to flicker and slowly fades away with everything in it.");
        }
    }
}

void check_idling(char_data *ch) {
    // The counter goes up by one on every call and is not reset here. With a limit of 16 the
    // seventeenth idle tick is the first to go further.
    if (++ch->specials.timer <= IDLE_VOID_TICKS) return;
    if (ch->in_room != NOWHERE && ch->specials.was_in_room == NOWHERE) {
        int ret = real_room(VOID_RETURN_VNUM);
        // was_in_room gets the fixed return room, not the room the player is leaving. Once set it
        // also marks the player as already pulled into the void, which sends later ticks to the
        // rent branch.
        ch->specials.was_in_room = sh_int(ret >= 0 ? ret : 0);
        if (ch->specials.fighting) {
            // The opponent is stopped first, while ch still holds the pointer that names him.
            stop_fighting(ch->specials.fighting);
            stop_fighting(ch);
        }
        act("$n disappears into the void.", 1, ch, nullptr, nullptr, TO_ROOM);
        send_to_char("You have been idle, and are pulled into a void.\n\r", ch);
        // The room flags, the message and the save all come before char_from_room, while
        // ch->in_room still names the room being left.
        if (world[ch->in_room].room_flags & ROOM_QUEST) {
            delete_all_quest(ch);
            mudlog(sformat("%s idled from a Quest zone.", GET_NAME(ch)), CMP, LVL_DEMIGOD, 1);
        }
        SaveCharV4(ch, 3, 0, -1);
        char_from_room(ch);
        char_to_room(ch, 1);
    } else if (ch->specials.timer > IDLE_RENT_TICKS) {
        if (ch->in_room != NOWHERE) char_from_room(ch);
        char_to_room(ch, 3);
        // Without a connection the hash kept at link loss stands in: objects that
        // reached the player since then are in the file before they are destroyed.
        int saved = SaveCharLinkless(ch, 7, 1, -1);
        if (saved <= 0) {
            // Nothing leaves the world unless the file holds it; try again next tick.
            send_to_char("Your belongings could not be saved; you are kept in the void.\n\r", ch);
            mudlog(sformat("SYSERR: idle rent save failed for %s", GET_NAME(ch)), CMP, LVL_DEMIGOD,
                   1);
            return;
        }
        // Saved objects leave with the character rather than fall into the void room.
        ExtractObjects(ch);
        if (ch->desc) {
            ch->desc->connected = CON_IDLE;
            close_socket(ch->desc);
        }
        // The pointer is cleared so that nothing below reaches the closed connection. The log line
        // has to come before extract_char because it still needs the name.
        ch->desc = nullptr;
        mudlog(sformat("%s force-rented and extracted (idle).", GET_NAME(ch)), CMP, LVL_DEMIGOD, 1);
        extract_char(ch);
    }
}

void tick_warn() {
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->connected == CON_PLAYING && d->character && !IS_NPC(d->character) &&
            PRF2_FLAGGED(d->character, PRF2_TICKCOUNT))
            write_to_q("Your watch beeps as the hour approaches.\n\r", d->output);
}

void gain_exp(char_data *ch, int gain, int show_message) {
    // Mobiles, characters below level 1 and those above the mortal levels keep their experience
    // unchanged.
    if (IS_NPC(ch) || GET_LEVEL(ch) < 1 || GET_LEVEL(ch) > LVL_MAX_MORTAL) return;
    // Bounded before the conversion, so a large remort count cannot overflow it.
    double scaled = gain * (1 - 0.25 * ch->specials2.remortnum);
    // Every remort takes a quarter off: a gain of 1000 counts as 500 after two remorts and as 0
    // after four. One call can then move the total by at most 2,000,000 down or 1,000,000 up.
    int g = int(std::clamp(scaled, -2000000.0, 1000000.0));
    long long total = (long long)ch->points.exp + g;
    // Debt stops at 20,000,000. From -19,500,000 a loss of 1,000,000 ends at the floor, and the
    // message below reports -500,000.
    if (total < -20000000) total = -20000000;
    if (show_message) {
        // A loss cut by the floor is told as the loss it made.
        const int lost = g < 0 ? int(total - ch->points.exp) : 0;
        if (g == 1)
            send_to_char("You gain 1 credit, how pathetic!\n\r", ch);
        else if (g < 0)
            send_to_char(sformat("You LOSE %d credits because of your blunder!\n\r", lost), ch);
        else
            send_to_char(sformat("You gain %d credits for your achievement!\n\r", g), ch);
    }
    if (g != 0) mark_for_save(ch);
    if (total > INT32_MAX) total = INT32_MAX; // cut to 65,000,000 below
    // The total is stored before the death roll, which reads it back from the character.
    ch->points.exp = int32_t(total);
    // Permanent death needs both one large loss and a deep debt. At level 30 with -10,000,000 the
    // chance is 30 + 5 = 35 in 100.
    if (g < -1000000 && ch->points.exp < -2000000) {
        int chance = GET_LEVEL(ch) + ch->points.exp / -2000000;
        if (number(1, 100) <= chance) {
            kill_pc_forever(ch);
            return;
        }
    }
    if (ch->points.exp > 65000000) ch->points.exp = 65000000;
}

// Unlike gain_exp it has no level test, remort scaling or message, and no cap at 65,000,000. Its
// floor is 0, so a debt is wiped out by any call: -500 with a gain of 100 ends at 0.
void gain_exp_regardless(char_data *ch, int gain) {
    if (IS_NPC(ch)) return;
    if (gain != 0) mark_for_save(ch);
    long long total = (long long)ch->points.exp + gain;
    if (total < 0) total = 0;
    if (total > INT32_MAX) total = INT32_MAX;
    ch->points.exp = int32_t(total);
}

void kill_pc_forever(char_data *ch) {
    if (IS_NPC(ch)) return;
    // The mark is set first, so each later step finds the player already permanently dead.
    SET_BIT(ch->specials2.act, PLR_PERMDEAD);
    // The notice is an act line with ch as the actor: send it while ch still
    // stands where it fell, since kill_pc takes it out of that room.
    gen_nfo(ch, nullptr, 1);
    kill_pc(ch);
    mudlog(sformat("%s has died PERMANANTLY", GET_NAME(ch)), BRF, LVL_IMMORT, 1);
    send_to_char("Ahhh the pain!  Your life slips away...\n\r", ch);
    send_to_char("You die permanantly!  R.I.P.\n\r", ch);
    // ExtractObjs is handed the carried list alone, so everything worn has to be moved there
    // first.
    all_to_inventory(ch);
    ExtractObjs(ch->carrying);
}

void advance_level(char_data *ch) {
    // The ranges mix both sets of abilities: cur holds the values in force now, base the
    // character's own. Temporary changes at the moment of levelling therefore alter a lasting
    // gain.
    const char_ability_data &cur = ch->tmpabilities;
    const char_ability_data &base = ch->abilities;
    int hp = 0, mana = 0;
    switch (ch->player.race) {
    case RACE_HUMAN:
    case RACE_DARVAK:
        // Strength and constitution of 18 give 36 x 0.55 = 19.8, so the roll is from 6 to 19.
        hp = number(6, int((cur.str + cur.con) * 0.55));
        mana = number((base.intel + base.wis) / 12 + 10,
                      int((base.intel + base.wis) / 12 + (cur.intel + cur.wis) * 0.65));
        break;
    case RACE_CYBORG:
        // With all four values at 18 the low end is 36 / 6 + 11 = 17 and the high end is 6 + 23.4
        // + 1, cut to 30. The first division is whole, so base points that do not fill a six are
        // lost.
        hp = number((base.str + base.con) / 6 + 11,
                    int((base.str + base.con) / 6 + (cur.con + cur.str) * 0.65 + 1));
        mana = number(3, (cur.intel + cur.wis) / 2 - 1);
        break;
    case RACE_BELEIGH:
        hp = number(3, (cur.con + cur.str) / 2 - 1);
        mana = number((base.intel + base.wis) / 6 + 11,
                      int((base.intel + base.wis) / 6 + (cur.intel + cur.wis) * 0.65 + 1));
        break;
    case RACE_ALDURIAN:
        hp = number((base.con + base.str) / 12 + 10,
                    int((base.con + base.str) / 12 + (cur.str + cur.con) * 0.65));
        mana = number(6, int((cur.intel + cur.wis) * 0.55));
        break;
    // An unknown race gains no hit points or mana, but still gets its move points and is saved.
    default:
        break;
    }
    // The maxima rise, not the current points; those catch up through the tick. The save comes
    // after all three so that it holds the new values.
    ch->points.max_hit = sh_int(ch->points.max_hit + hp);
    ch->points.max_mana = sh_int(ch->points.max_mana + mana);
    ch->points.max_move = sh_int(ch->points.max_move + number(1, 3));
    SaveCharV4(ch, 1, 0, -1);
    send_to_char(sformat("You gain (%d) hp's and (%d) mana.\n\r", hp, mana), ch);
    log(sformat("%s advanced to level %d", GET_NAME(ch), GET_LEVEL(ch)));
}

void set_title(char_data *ch) {
    int race = ch->player.race;
    // A race out of range borrows the first race's title so the table is not overrun, while a
    // level out of range leaves the old title as it was.
    if (race < 0 || race >= NUM_PC_RACES) race = 0;
    int level = GET_LEVEL(ch);
    if (level < 0 || level >= NUM_LEVELS) return;
    const char *lt = ch->player.sex == SEX_MALE ? titles[level].title_m : titles[level].title_f;
    ch->player.title = sformat("%s %s", race_titles[race], lt);
}

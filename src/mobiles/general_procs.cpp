/*
 * Carries out what happens when players use certain rooms and objects, and what certain mobiles do
 * on their own turn. The procedures get the acting character, a command number and its argument. A
 * command of 0 marks a mobile's own turn, a result of 1 means the turn or command has been dealt
 * with, and 0 leaves it to others. What must outlast a call lives in the game's own records: a
 * gate's values, a mobile's `generic` field, a player's flags and experience. Speech, spells and
 * commands may remove a character, so the code takes a `see_victim` handle first and asks
 * `still_here` before it touches that character again.
 */
#include "mobiles/general_procs.h"

#include <algorithm>
#include <string>

#include "combat/fight.h"
#include "commands/act.comm.h"
#include "commands/act.info.h"
#include "commands/act.obj.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/mob_cast.h"
#include "magic/spells.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/weather.h"

namespace {

// Tests a real room number, which is an index into `world`, and not the virtual number builders
// use. The upper bound is inclusive because `top_of_world` is the last index itself, not a count.
bool valid_room_nr(int room) {
    return room >= 0 && room <= top_of_world;
}

// Turns the object's prototype index back into its virtual number. An object whose index lies
// outside the table gives -1, so callers can print or compare the result without a check of their
// own.
int vnum_of(const obj_data *obj) {
    if (obj->item_number < 0 || obj->item_number >= int(obj_index.size())) return -1;
    return obj_index[obj->item_number].virtual_nr;
}

// Says each line in turn; false once the speaker is gone.
bool say_lines(char_data *ch, std::initializer_list<const char *> lines) {
    // The handle has to be taken before the first line is spoken, while the speaker is known to be
    // present. After a false result the caller must not touch `ch` again.
    const victim_seen seen = see_victim(ch);
    for (const char *line : lines) {
        do_say(ch, line, 0, 0);
        if (!still_here(seen)) return false;
    }
    return true;
}

// Only raises the flag that asks for a save; nothing is written here. Mobiles are passed over
// because the PLR_ flags belong to players.
void mark_for_saving(char_data *ch) {
    if (!IS_NPC(ch)) SET_BIT(ch->specials2.act, PLR_CRASH);
}

// The dump's own sight rule for the objects it destroys.
bool sees_vanishing(const char_data *ch, const obj_data *obj, int room) {
    // The order of these tests is the rule. Holylight comes first and so overrides invisibility,
    // blindness and darkness alike.
    if (PRF2_FLAGGED(ch, PRF2_HOLYLIGHT)) return true;
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_INVISIBLE) &&
        !IS_AFFECTED(ch, AFF_DETECT_INVISIBLE))
        return false;
    if (IS_AFFECTED(ch, AFF_BLIND)) return false;
    // From here on only the room's light matters, and the first test that applies settles it. A
    // lit room shows everything, even one flagged dark. An unlit city room flagged ROOM_DARK needs
    // infrared, because that flag is tested before the sector type.
    const room_data &r = world[room];
    if (r.light) return true;
    if (IS_SET(r.room_flags, ROOM_DARK)) return IS_AFFECTED(ch, AFF_INFRARED);
    if (r.sector_type == SECT_INSIDE || r.sector_type == SECT_CITY) return true;
    // What remains is unlit ground that is neither inside nor city, so the sun decides: after
    // sunset and in the dark it takes infrared, at other times anyone not blind can see.
    if (weather_info.sunlight == SUN_DARK || weather_info.sunlight == SUN_SET)
        return IS_AFFECTED(ch, AFF_INFRARED);
    return true;
}

// Destroys the floor of the room, head first; the sum of the objects' worth.
int clear_floor(int room) {
    int sum = 0;
    // Reads the head of the list afresh on each pass, so no next pointer has to be kept across
    // `extract_obj`. The loop relies on that call taking the object off the floor, which makes the
    // following object the new head.
    while (obj_data *obj = world[room].contents) {
        // The text is built once, before the object is destroyed, because it needs the object's
        // name.
        const std::string msg =
            sformat("The %s vanishes in a puff of smoke.\n\r", fname(obj->name.c_str()));
        for (char_data *k = world[room].people; k; k = k->next_in_room)
            if (sees_vanishing(k, obj, room)) send_to_char(msg, k);
        // Worth is a tenth of the cost, held between 1 and 50: a cost of 5 gives 0 and is raised
        // to 1, 300 gives 30, and 9000 gives 900 and is cut to 50.
        sum += std::max(1, std::min(50, obj->obj_flags.cost / 10));
        extract_obj(obj);
    }
    return sum;
}

// Rooms a random gate (and its kin) may open into.
bool gate_may_land(int room) {
    // The caller must pass a valid real room number, as the table is read without a check. Any one
    // of the four flags rules the room out. The range test is on the virtual number, so 1199 and
    // 1300 are allowed while 1200 and 1299 are not.
    const room_data &r = world[room];
    if (IS_SET(r.room_flags, ROOM_PRIVATE | ROOM_GODROOM | ROOM_QUEST | ROOM_DEATH)) return false;
    return r.number < 1200 || r.number > 1299;
}

// One draw among the rooms a gate may land in; NOWHERE when there are none. A
// draw the gate keeps skips real room 0, which value 1 cannot hold (0 there
// means none chosen yet), unless it is the only room there is.
int draw_gate_room(bool kept) {
    // Two passes give each permitted room the same chance without building a list: the first
    // counts them, the second walks to the one picked. With rooms 3, 7 and 9 permitted the count
    // is 3; a pick of 1 drops to 0 at room 3 and is met at room 7. `pick` goes down only for
    // permitted rooms because `&&` tests `may(i)` first, so both passes must use the same test.
    auto may = [kept](int i) { return gate_may_land(i) && !(kept && i == 0 && top_of_world > 0); };
    int count = 0;
    for (int i = 0; i <= top_of_world; ++i)
        if (may(i)) ++count;
    if (count == 0) return NOWHERE;
    int pick = number(0, count - 1);
    for (int i = 0; i <= top_of_world; ++i)
        if (may(i) && pick-- == 0) return i;
    return NOWHERE;
}

// Values 2 and 3 are virtual numbers, but the draw runs over the real numbers between them, both
// ends included. A missing end or a reversed range gives NOWHERE. The flags that `gate_may_land`
// looks at play no part here.
int draw_gate_range(const obj_data *gate, bool kept) {
    int lo = real_room_quiet(gate->obj_flags.value[2]);
    const int hi = real_room_quiet(gate->obj_flags.value[3]);
    if (lo < 0 || hi < 0 || lo > hi) return NOWHERE;
    // A kept 0 would read as no choice made yet. A real range of 0 to 5 is therefore drawn from 1
    // to 5, while 0 to 0 has nothing else to offer and stays as it is.
    if (kept && lo == 0 && hi > 0) lo = 1;
    return number(lo, hi);
}

// The destination value 1 names now: a real room, or NOWHERE.
int current_gate_room(const obj_data *gate) {
    // Type 1 holds a virtual number in value 1 and has to look it up; the other types are read as
    // a real room number. Nothing is drawn here, so a type 3 or 5 gate that has not chosen yet
    // reports room 0.
    const int v = gate->obj_flags.value[1];
    if (gate->obj_flags.value[0] == 1) return real_room_quiet(v);
    return valid_room_nr(v) ? v : NOWHERE;
}

// Each type is checked for just the values its destination is worked out from, so this must stay
// in step with `gate_destination`. An unknown type is refused.
bool gate_values_good(const obj_data &g) {
    const int type = g.obj_flags.value[0], v1 = g.obj_flags.value[1];
    switch (type) {
    case 0:
        return valid_room_nr(v1);
    case 1:
        return real_room_quiet(v1) >= 0;
    case 2:
        // A type 2 gate draws from the whole world at each use and needs no numbers.
        return true;
    case 3:
        // Zero is accepted because the gate has yet to choose; any other value must already be a
        // real room.
        return v1 == 0 || valid_room_nr(v1);
    case 4:
    case 5: {
        // Type 5 is type 4 with a kept choice, so it gets the extra test on value 1 and then
        // shares the range test. The range must be good even when a room has already been kept.
        if (type == 5 && v1 != 0 && !valid_room_nr(v1)) return false;
        const int lo = real_room_quiet(g.obj_flags.value[2]);
        const int hi = real_room_quiet(g.obj_flags.value[3]);
        return lo >= 0 && hi >= 0 && lo <= hi;
    }
    default:
        return false;
    }
}

} // namespace

int dump(char_data *ch, int cmd, const char *argument) {
    const int room = ch->in_room;
    if (!valid_room_nr(room)) return 0;
    // Done for whatever command brings us here, before that command runs. It also means that the
    // second clearing, after a drop, counts only what lies there as a result of that drop.
    clear_floor(room);
    if (cmd != CMD_DROP) return 0;

    const victim_seen seen = see_victim(ch);
    // The drop is performed here and not left to the interpreter, since the reward depends on what
    // is on the floor afterwards. From this point the procedure has to return 1, or the command
    // would be carried out twice.
    do_drop(ch, argument, cmd, SCMD_DROP);
    if (!still_here(seen)) return 1;
    const int sum = clear_floor(room);
    if (sum > 0) {
        send_to_char("You are awarded for outstanding performance.\n\r", ch);
        act("$n has been awarded for being a good citizen.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        // A third of the worth becomes experience. A sum of 2 gives 0, so the player is praised
        // but gains nothing and needs no saving; a sum of 50 gives 16.
        if (sum / 3 > 0) {
            gain_exp(ch, sum / 3, 0);
            mark_for_saving(ch);
        }
    }
    return 1;
}

// On a fighting turn one of six acts is drawn. The turn counts as used even when the drawn act
// finds nothing to do, for instance sanctuary when it is already up.
int god_procs(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    char_data *opp = ch->specials.fighting;
    // The room number is tested before `world` is indexed with it, so the order of these
    // conditions matters.
    if (!opp || IS_AFFECTED(ch, AFF_SILENCE) || !valid_room_nr(ch->in_room) ||
        IS_SET(world[ch->in_room].room_flags, ROOM_NO_MAGIC))
        return 0;
    const victim_seen self = see_victim(ch);
    switch (number(1, 6)) {
    case 1:
        if (!IS_AFFECTED(ch, AFF_SANCTUARY)) {
            act("$n says, 'Foolish mortal.  Did you think I would fight you with\n\r$n says, 'no "
                "Sanctuary?'",
                FALSE, ch, nullptr, nullptr, TO_ROOM);
            mob_cast(SPELL_SANCTUARY, GET_LEVEL(ch), ch, ch);
        }
        break;
    case 2:
        // The spell is tried only where it can matter: the opponent has sanctuary and is not
        // immune to spells. The taunt follows the cast, which is why the caster's presence is
        // checked in between.
        if (IS_AFFECTED(opp, AFF_SANCTUARY) && !IS_AFFECTED(opp, AFF_SPELL_IMM)) {
            mob_cast(SPELL_DISPEL_SANCTUARY, GET_LEVEL(ch), ch, opp);
            if (!still_here(self)) return 1;
            act("$n says, 'Lets see how well YOU fight with no Sanctuary!!'", FALSE, ch, nullptr,
                nullptr, TO_ROOM);
        }
        break;
    case 3:
        act("$n says, 'You can't kill me fool, I'm IMMORTAL!'", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        if (ch->points.hit < ch->points.max_hit) mob_cast(SPELL_HEAL, GET_LEVEL(ch), ch, ch);
        break;
    case 4:
        if (!IS_AFFECTED(opp, AFF_SPELL_IMM)) {
            act("$n says, 'You are beginning to bore me.  Time to die!'", FALSE, ch, nullptr,
                nullptr, TO_ROOM);
            mob_cast(SPELL_FIREBALL, GET_LEVEL(ch), ch, opp);
        }
        break;
    case 5:
        act("$n says, 'I believe in everyone taking a turn to tank don't you?'", FALSE, ch, nullptr,
            nullptr, TO_ROOM);
        break;
    default:
        // Five heals in a row are kept for when less than a fifth of the hit points is left: with
        // a maximum of 500, below 100. The loop asks before each heal whether the caster is still
        // here.
        if (ch->points.hit < ch->points.max_hit / 5) {
            act("$n says, 'You know one of the nicest things about being all powerful?'\n\r$n "
                "says, 'It's that you can get away with almost anything...'",
                FALSE, ch, nullptr, nullptr, TO_ROOM);
            for (int i = 0; i < 5 && still_here(self); ++i) {
                act("$n makes a magical gesture...", FALSE, ch, nullptr, nullptr, TO_ROOM);
                mob_cast(SPELL_HEAL, GET_LEVEL(ch), ch, ch);
            }
        }
        break;
    }
    return 1;
}

// Chooses one spell for a fighting turn. The two rarer spells are rolled for first, and only when
// both fail does the caster's level pick the ordinary attack.
int magic_user(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    char_data *opp = ch->specials.fighting;
    if (!opp || IS_AFFECTED(ch, AFF_SILENCE) || !valid_room_nr(ch->in_room) ||
        IS_SET(world[ch->in_room].room_flags, ROOM_NO_MAGIC))
        return 0;
    // Against an immune opponent the turn is used up without a cast, before any dice are rolled.
    if (IS_AFFECTED(opp, AFF_SPELL_IMM)) return 1;
    const int level = GET_LEVEL(ch);
    // One chance in six from level 8 on. `number` is not called for lower levels, because `&&`
    // stops at the level test.
    if (level >= 8 && number(0, 5) == 0) {
        act("$n utters the words 'koholian dia'.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        mob_cast(SPELL_BLINDNESS, GET_LEVEL(ch), ch, opp);
        return 1;
    }
    // Reached only when blindness was not chosen. It then takes level 13, an alignment of -350 or
    // lower, and one chance in nine.
    if (level >= 13 && number(0, 8) == 0 && ch->specials2.alignment <= -350) {
        act("$n utters the words 'ib er dranker'.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        mob_cast(SPELL_ENERGY_DRAIN, GET_LEVEL(ch), ch, opp);
        return 1;
    }
    const char *words = nullptr;
    int spell = 0;
    // Levels 1 to 3 use the turn and cast nothing. Above that each band has its own spell, so
    // level 12 gets lightning bolt and level 18 and up gets fireball. The words and the spell are
    // set together, as the shared lines after the chain use both.
    if (level >= 1 && level <= 3) {
        return 1;
    } else if (level == 4 || level == 5) {
        words = "$n utters the words 'hahili duvini'!", spell = SPELL_MAGIC_MISSILE;
    } else if (level == 6 || level == 7) {
        words = "$n utters the words 'fridra enton'!", spell = SPELL_CHILL_TOUCH;
    } else if (level == 8 || level == 9) {
        words = "$n utters the words 'grynt oef'!", spell = SPELL_BURNING_HANDS;
    } else if (level == 10 || level == 11) {
        words = "$n utters the words 'juier vrahe'!", spell = SPELL_SHOCKING_GRASP;
    } else if (level == 12 || level == 13) {
        words = "$n utters the words 'sjulk divi'!", spell = SPELL_LIGHTNING_BOLT;
    } else if (level >= 14 && level <= 17) {
        words = "$n utters the words 'nasson hof'!", spell = SPELL_COLOR_SPRAY;
    } else {
        words = "$n utters the words 'tuborg luca'!", spell = SPELL_FIREBALL;
    }
    act(words, TRUE, ch, nullptr, nullptr, TO_ROOM);
    mob_cast(spell, GET_LEVEL(ch), ch, opp);
    return 1;
}

// Lets a player join or leave the guild when its master is in the room. Both fees come out of
// experience points, although the master speaks of credits. On leaving, a player with less than
// the fee drops to 0, and one already below 0 keeps the same figure.
int assasin(char_data *ch, int cmd, const char *) {
    if (cmd != CMD_JOIN && cmd != CMD_LEAVE) return 0;
    // Mobiles cannot be members, since membership is a player flag.
    if (IS_NPC(ch)) return 0;
    char_data *master = find_mobile_here_with_spec_proc(assasin, ch->in_room);
    if (!master) return 0;
    // `do_tell` takes its target from the front of the argument, so the player's name is put
    // before the text.
    auto tell = [&](const std::string &text) {
        const std::string line = std::string(GET_NAME(ch)) + " " + text;
        do_tell(master, line.c_str(), CMD_TELL, 0);
    };
    if (cmd == CMD_LEAVE) {
        if (!PLR_FLAGGED(ch, PLR_ASSASIN)) {
            tell("You aren't in my guild! Begone!");
            return 1;
        }
        tell(sformat("Very well, I will let you leave the guild for %d credits.",
                     ASSASIN_LEAVE_FEE));
        // The fee takes what there is, never more, and a debt stays as it was.
        ch->points.exp = std::min(ch->points.exp, std::max(0, ch->points.exp - ASSASIN_LEAVE_FEE));
        REMOVE_BIT(ch->specials2.act, PLR_ASSASIN);
        mark_for_saving(ch);
        send_to_char("You have been kicked out of the guild.\n\r", ch);
        return 1;
    }
    // The first test that applies gives the answer: membership, then the fee, then immortal rank.
    // An immortal who is short of experience therefore hears about the fee.
    if (PLR_FLAGGED(ch, PLR_ASSASIN)) {
        tell("You are already in my guild.");
    } else if (ch->points.exp < ASSASIN_JOIN_FEE) {
        tell("It doesn't look like you can afford to be in my guild.");
    } else if (GET_LEVEL(ch) >= LVL_IMMORT && GET_LEVEL(ch) <= LVL_IMPL) {
        tell("Take a hike bud...Immortals can't become assassins!");
    } else {
        tell(sformat("This membership comes at a price and that price is %d credits.",
                     ASSASIN_JOIN_FEE));
        tell("Remember, as a member you are only safe in Brellik's and on the vrelldeck.");
        // This cannot take the total below 0, because anyone with less than the fee was turned
        // away above.
        ch->points.exp -= ASSASIN_JOIN_FEE;
        SET_BIT(ch->specials2.act, PLR_ASSASIN);
        mark_for_saving(ch);
        send_to_char("You are now marked an assasin.\n\r", ch);
    }
    return 1;
}

int puff(char_data *ch, int cmd, const char *) {
    if (cmd) return 0;
    static const char *const lines[] = {
        "My god!  It's full of stars!",       "How'd all those fish get up here?",
        "I'm a very female dragon.",          "I've got a peaceful, easy feeling.",
        "So, like, what's your sign anyway?",
    };
    // The draw has 61 outcomes and only 0 to 4 name a line, so the dragon speaks on about one turn
    // in twelve. On the others it returns 0 and leaves the turn free.
    const int pick = number(0, 60);
    if (pick > 4) return 0;
    do_say(ch, lines[pick], 0, 0);
    return 1;
}

// Eats at most one corpse a turn. It returns straight after destroying it, so the loop never
// follows the `next_content` of an object that is gone.
int fido(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || !valid_room_nr(ch->in_room)) return 0;
    const int room = ch->in_room;
    for (obj_data *obj = world[room].contents; obj; obj = obj->next_content) {
        // A corpse is told from an ordinary container by a nonzero value 3.
        if (obj->obj_flags.type_flag != ITEM_CONTAINER || obj->obj_flags.value[3] == 0) continue;
        act("$n savagely devours a corpse.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        // The contents are moved to the floor before the corpse is extracted, so that they outlast
        // it. Each pass takes the new head, since `obj_from_obj` unlinks the old one.
        while (obj_data *inside = obj->contains) {
            obj_from_obj(inside);
            obj_to_room(inside, room);
        }
        extract_obj(obj);
        return 1;
    }
    return 0;
}

// An idle, waking guard looks for flagged players first and for a fight to break up second. It
// strikes one target at most and returns at once, as the blow may change the list of people it was
// walking.
int cityguard(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || ch->specials.fighting || !valid_room_nr(ch->in_room)) return 0;
    const int room = ch->in_room;
    // The flag is the outer loop, so any killer in the room is attacked before any thief, wherever
    // they stand in the list.
    for (int32_t flag : {PLR_KILLER, PLR_THIEF})
        for (char_data *k = world[room].people; k; k = k->next_in_room)
            if (PLR_FLAGGED(k, flag)) {
                act(flag == PLR_KILLER
                        ? "$n screams 'HEY!!!  You're one of those PLAYER KILLERS!!!!!!'"
                        : "$n screams 'HEY!!!  You're one of those PLAYER THIEVES!!!!!!'",
                    FALSE, ch, nullptr, nullptr, TO_ROOM);
                hit(ch, k, -1);
                return 1;
            }

    char_data *evil = nullptr;
    // Looks for the fighter with the lowest alignment. The comparison is strict, so the first of
    // two equals is kept.
    int lowest = 1000;
    for (char_data *k = world[room].people; k; k = k->next_in_room) {
        char_data *opp = k->specials.fighting;
        // Fights between two players are left alone; at least one side must be a mobile.
        if (!opp || !(IS_NPC(k) || IS_NPC(opp))) continue;
        if (k->specials2.alignment < lowest) {
            lowest = k->specials2.alignment;
            evil = k;
        }
    }
    // The guard steps in only when the worst fighter is a player whose opponent is not evil. A
    // player at -400 fighting a mobile at 200 is attacked. If that mobile stood at -600 it would
    // be the lowest itself, and nobody would be struck.
    if (evil && !IS_NPC(evil) && !IS_AFFECTED(ch, AFF_BLIND) &&
        evil->specials.fighting->specials2.alignment >= 0) {
        act("$n screams 'PROTECT THE INNOCENT!  BANZAI!  CHARGE!  ARARARAGGGHH!'", FALSE, ch,
            nullptr, nullptr, TO_ROOM);
        hit(ch, evil, -1);
        return 1;
    }
    return 0;
}

// Gives the real room a traveller goes to, or NOWHERE. It may write to the gate, so call it only
// for an actual passage; looking uses `current_gate_room` instead.
int gate_destination(obj_data *gate) {
    switch (gate->obj_flags.value[0]) {
    case 0:
    case 1:
        return current_gate_room(gate);
    case 2:
        return draw_gate_room(false);
    case 3:
    case 5: {
        // Types 3 and 5 draw once and then keep leading to the same room.
        if (gate->obj_flags.value[1] != 0) return current_gate_room(gate);
        const int to =
            gate->obj_flags.value[0] == 3 ? draw_gate_room(true) : draw_gate_range(gate, true);
        // A failed draw is not stored, so value 1 stays 0 and the next traveller causes a new
        // draw.
        if (to != NOWHERE) gate->obj_flags.value[1] = to;
        return to;
    }
    case 4:
        return draw_gate_range(gate, false);
    default:
        return NOWHERE;
    }
}

int gateway(char_data *ch, int cmd, const char *argument) {
    if (cmd != CMD_ENTER && cmd != CMD_LOOK) return 0;
    const int room = ch->in_room;
    if (!valid_room_nr(room)) return 0;
    // The gate is found by its own keyword first, and the player's word must then lead to that
    // same object. Looking at or entering anything else returns 0 and goes on as usual.
    obj_data *gate = get_obj_in_list_vis(ch, "gate_keyword", world[room].contents);
    if (!gate) return 0;
    std::string word;
    one_argument(argument, word);
    if (word.empty() || get_obj_in_list_vis(ch, word.c_str(), world[room].contents) != gate)
        return 0;

    if (cmd == CMD_LOOK) {
        // Looking never makes a gate choose. The test below 1 covers both NOWHERE and 0, so a type
        // 3 gate that has not been used yet gives the headache.
        const int d = current_gate_room(gate);
        if (d < 1) {
            send_to_char("After peering into the gateway for a while the rapidly shifting\n\rview "
                         "gives you a splitting headache.\n\r",
                         ch);
            act("$n peers into the gateway for a brief moment then backs off holding $s head.",
                FALSE, ch, nullptr, nullptr, TO_ROOM);
            // Costs 5 hit points but never the last one: 20 becomes 15, 4 becomes 1, and a
            // character at 1 or below is left alone.
            if (ch->points.hit > 1) ch->points.hit = sh_int(std::max(1, ch->points.hit - 5));
        } else {
            send_to_char(
                "After peering into the gateway for a while you think you can make out,\n\r", ch);
            act("$n peers into the gateway for a brief moment.", FALSE, ch, nullptr, nullptr,
                TO_ROOM);
            send_to_char(world[d].name + "\n\r", ch);
        }
        return 1;
    }

    const int type = gate->obj_flags.value[0];
    int to = gate_destination(gate);
    // `gate_destination` has already answered NOWHERE for such a type, so the traveller comes back
    // to this room and the bad gate is reported.
    if (type < 0 || type > 5)
        mudlog(sformat("[GATE] Improperly formatted Gate [# %d ]", vnum_of(gate)), CMP, 35, TRUE);
    // A gate that leads nowhere returns the traveller where it stood.
    if (to == NOWHERE) to = room;
    act("You step through the gateway and find yourself somewhere else.", FALSE, ch, nullptr,
        nullptr, TO_CHAR);
    act("$n steps through the gateway and disappears!", FALSE, ch, nullptr, nullptr, TO_ROOM);
    // Fighting is ended on both sides before the move, the traveller's own and that of everyone
    // here attacking him; otherwise opponents would be left fighting across two rooms.
    if (ch->specials.fighting) stop_fighting(ch);
    for (char_data *k = world[room].people; k; k = k->next_in_room)
        if (k->specials.fighting == ch) stop_fighting(k);
    char_from_room(ch);
    char_to_room(ch, to);
    // Sent after the move, so it reaches the people in the room of arrival; the departure message
    // had to go out before it.
    act("A gateway swirls open and $n steps out, behind him the gateway closes.", FALSE, ch,
        nullptr, nullptr, TO_ROOM);
    do_look(ch, "", 0, 0);
    return 1;
}

// Unbinds gates whose prototype values are unusable. It has to run once rooms and objects are
// loaded and the object procedures are bound, because it looks for `gateway` in the index and
// resolves room numbers.
void check_gates() {
    for (size_t r = 0; r < obj_index.size() && r < obj_proto.size(); ++r) {
        if (obj_index[r].func != gateway) continue;
        if (gate_values_good(obj_proto[r])) continue;
        log(sformat("SYSERR: gate #%d has values (%d %d %d %d) that name no room; it stays shut",
                    obj_index[r].virtual_nr, obj_proto[r].obj_flags.value[0],
                    obj_proto[r].obj_flags.value[1], obj_proto[r].obj_flags.value[2],
                    obj_proto[r].obj_flags.value[3]));
        // With the binding gone, this object no longer answers to enter or look through `gateway`.
        obj_index[r].func = nullptr;
    }
}

// Answers all three banking commands with the same refusal and returns 1, so none of them goes any
// further.
int bank(char_data *ch, int cmd, const char *) {
    if (cmd != CMD_BROWSE && cmd != CMD_DEPOSIT && cmd != CMD_WITHDRAW) return 0;
    send_to_char("The bank is out of business, there is no gold in the game!\n\r", ch);
    return 1;
}

namespace {

// The walk of the two mobiles that attach themselves to a player, kept in `generic`:
// 0 seeks a victim and greets it, 1 talks to it (`talk` gives the turn's result and
// may set 2), 2 says goodbye and lets go.
int hanger_on(char_data *ch, int cmd, special_proc self, bool (*greet)(char_data *me),
              const char *farewell, int (*talk)(char_data *me, char_data *victim, int32_t &state)) {
    if (cmd || !valid_room_nr(ch->in_room)) return 0;
    // Works on the mobile found by its procedure and not on `ch`. The caller therefore has to pass
    // the very function that is bound to the mobile.
    char_data *me = find_mobile_here_with_spec_proc(self, ch->in_room);
    if (!me || GET_POS(me) < POS_RESTING || me->specials.fighting) return 0;
    // A reference, so what `talk` writes to its `state` argument lands in the mobile and is there
    // on the next turn.
    int32_t &state = me->specials.generic;

    if (state == 1 || state == 2) {
        // The one it followed has gone or shaken it off: it looks for another.
        if (!me->master || me->master->in_room != me->in_room) {
            if (me->master) stop_follower(me);
            state = 0;
            return 0;
        }
    }
    if (state == 0) {
        char_data *victim = FindVictim(me);
        // Following must not form a ring, so a victim who already follows this mobile, directly or
        // through others, is refused.
        if (!victim || circle_follow(me, victim)) return 0;
        if (me->master) stop_follower(me);
        add_follower(me, victim);
        // Set before the greeting, because the mobile may be gone once it has spoken. The result
        // of `greet` is not needed: the turn is used either way.
        state = 1;
        greet(me);
        return 1;
    }
    if (state == 2) {
        // False means that the mobile went while speaking, so its master and state must not be
        // touched.
        if (!say_lines(me, {farewell})) return 1;
        if (me->master) stop_follower(me);
        state = 0;
        return 1;
    }
    // Any other number in the field is put back to 0, and the search starts on the next turn.
    if (state != 1) {
        state = 0;
        return 0;
    }
    // The master cannot be null here: in state 1 the check above has just found one in the same
    // room.
    return talk(me, me->master, state);
}

bool luser_greets(char_data *me) {
    return say_lines(
        me, {"Thank god, I've been on hold forever!", "You know how I hate being on hold."});
}

// Draws one of 21 outcomes: 7 and 8 lead to the goodbye, the rest up to 11 say or do something,
// and 12 to 20 return 0, so the mobile is often quiet.
int luser_talks(char_data *me, char_data *victim, int32_t &state) {
    const victim_seen seen = see_victim(me);
    switch (number(0, 20)) {
    case 0:
        if (victim->player.sex == SEX_MALE) {
            if (!say_lines(me, {"I can't seem to deliver any mail.",
                                "I say deliver and nothing happens.  Help!"}))
                return 1;
        } else if (victim->player.sex == SEX_FEMALE) {
            if (!say_lines(me, {"Can't I speak to someone with more authority?", "Like a man?"}))
                return 1;
        } else if (!say_lines(me, {"Wow, I didn't know AOL hired its!"})) {
            return 1;
        }
        // Speaking may have ended the attachment. The victim is only compared as a pointer here,
        // and is used again only if the mobile still follows it.
        if (!still_here(seen) || me->master != victim) return 1;
        act("You display your incompetance to $N", FALSE, me, nullptr, victim, TO_CHAR);
        act("$n displays his incompetance to you.", FALSE, me, nullptr, victim, TO_VICT);
        act("$n displays his incompetance to $N.", FALSE, me, nullptr, victim, TO_NOTVICT);
        break;
    case 1:
        say_lines(me, {"I tried what you said last time and it just didn't",
                       "work.  What should I do now?"});
        break;
    case 2:
        say_lines(me,
                  {"Do what?  Isn't that bad?", "Well yeah this is your job but I know more about",
                   "it than you do anyway."});
        break;
    case 3:
        say_lines(me, {"Is it bad when my computer just refuses to start up?"});
        break;
    case 4:
        say_lines(me, {"For some reason the CD won't fit into the disk drive.",
                       "What should I do about it??"});
        break;
    case 5:
        say_lines(me, {"The lights are off and my computer won't turn on.",
                       "What can I do to fix this?"});
        break;
    case 6:
        say_lines(me, {"What do you mean i have to pay the other 400 dollars?",
                       "I thought the first month was free!"});
        break;
    case 7:
    case 8:
        // Nothing is said now; `hanger_on` finds state 2 on the next turn and says the farewell.
        state = 2;
        return 0;
    case 9:
        say_lines(me, {"What GIVES?!?!?!?"
                       "?!"});
        break;
    case 10:
        act("You begin ranting and raving to $N about the service.", FALSE, me, nullptr, victim,
            TO_CHAR);
        act("$n begins ranting and raving at you about the service", FALSE, me, nullptr, victim,
            TO_VICT);
        act("$n begins ranting and raving at $N about the service", FALSE, me, nullptr, victim,
            TO_NOTVICT);
        say_lines(me, {"Can I speak to your supervisor?"});
        break;
    case 11:
        say_lines(me,
                  {"The Internet is down.", "Is this Internet technical support?",
                   "But I was given this number to call if I had", "a problem with the internet."});
        break;
    default:
        return 0;
    }
    return 1;
}

} // namespace

int lUser(char_data *ch, int cmd, const char *) {
    return hanger_on(ch, cmd, lUser, luser_greets,
                     "I'm not sure that will work but I guess I'll try.", luser_talks);
}

namespace {

// One nudge or wink of the mobile at the one it follows; false once either is gone.
bool nudge(char_data *me, char_data *victim, const char *to_me, const char *to_victim,
           const char *to_room) {
    // The order protects the victim pointer: its room is read only once the mobile is known to be
    // present and still following it. That makes the call usable right after speech.
    if (me->extracted || me->master != victim || victim->in_room != me->in_room) return false;
    act(to_me, FALSE, me, nullptr, victim, TO_CHAR);
    act(to_victim, FALSE, me, nullptr, victim, TO_VICT);
    act(to_room, FALSE, me, nullptr, victim, TO_NOTVICT);
    return true;
}

// Stops at the first nudge that fails and passes the failure on, so callers can chain further
// steps with `&&`.
bool nudges(char_data *me, char_data *victim, int times, const char *to_me = "You nudge $N.") {
    for (int i = 0; i < times; ++i)
        if (!nudge(me, victim, to_me, "$n nudges you.", "$n nudges $N.")) return false;
    return true;
}

bool winks(char_data *me, char_data *victim, int times) {
    for (int i = 0; i < times; ++i)
        if (!nudge(me, victim, "You wink at $N.", "$n winks at you.", "$n winks at $N."))
            return false;
    return true;
}

bool nudger_greets(char_data *me) {
    // The victim is noted before the greeting, so that `nudge` can tell whether the mobile still
    // follows the same one afterwards.
    char_data *victim = me->master;
    return say_lines(me, {"Good Evenin' Squire!"}) && nudges(me, victim, 1);
}

// Of 21 draws, 0 to 6 act, 7 and 8 arrange the farewell for the next turn, and 9 to 20 stay
// silent. Within a case each step runs only if the one before succeeded, so a mobile that has gone
// is not used again.
int nudger_talks(char_data *me, char_data *victim, int32_t &state) {
    switch (number(0, 20)) {
    case 0:
        if (say_lines(me, {victim->player.sex == SEX_FEMALE
                               ? "Is your husband a goer?  Know what I mean, eh?"
                               : "Is your wife a goer?  Know what I mean, eh?"}))
            nudges(me, victim, 1, "You nudge $N");
        break;
    case 1:
        if (winks(me, victim, 2) && nudges(me, victim, 2))
            say_lines(me, {"Say no more!  Say no MORE!"});
        break;
    case 2:
        if (say_lines(me, {"You been around, eh?", "...I mean you've ..... done it, eh?"}))
            nudges(me, victim, 2);
        break;
    case 3:
        if (say_lines(me, {"A nod's as good as a wink to a blind bat, eh?"})) nudges(me, victim, 2);
        break;
    case 4:
        if (say_lines(me, {"You're WICKED, eh!  WICKED!"})) winks(me, victim, 2);
        break;
    case 5:
        say_lines(me, {"Wink. Wink."});
        break;
    case 6:
        say_lines(me, {"Nudge. Nudge."});
        break;
    case 7:
    case 8:
        state = 2;
        return 0;
    default:
        return 0;
    }
    return 1;
}

} // namespace

int NudgeNudge(char_data *ch, int cmd, const char *) {
    return hanger_on(ch, cmd, NudgeNudge, nudger_greets, "Evening, Squire", nudger_talks);
}

// Handles one particular gift, the sword handed back to its owner, and rewards it. Until all the
// checks are passed it returns 0 and changes nothing, so any other gift goes through the ordinary
// give command.
int dartagnan_trains(char_data *ch, int cmd, const char *argument) {
    if (cmd != CMD_GIVE || IS_NPC(ch) || !valid_room_nr(ch->in_room)) return 0;
    char_data *musk = find_mobile_here_with_spec_proc(dartagnan_trains, ch->in_room);
    if (!musk) return 0;
    std::string what, whom;
    argument = one_argument(argument, what);
    one_argument(argument, whom);
    if (what.empty() || whom.empty()) return 0;
    obj_data *sword = get_obj_in_list_vis(ch, what.c_str(), ch->carrying);
    // The word typed must name the same object that the sword's own keyword finds, so another item
    // in the player's hands does not count.
    if (!sword || sword != get_obj_vis(ch, "D'Artagnan")) return 0;
    if (get_char_vis(ch, whom.c_str()) != musk) return 0;

    // The transfer is made here because returning 1 keeps the ordinary give from running. The
    // sword leaves one inventory before it enters the other.
    obj_from_char(sword);
    obj_to_char(sword, musk);
    mark_for_saving(ch);
    act("You give $N his sword back.", FALSE, ch, nullptr, musk, TO_CHAR);
    act("$n gives you your sword back.", FALSE, ch, nullptr, musk, TO_VICT);
    act("$n gives $N his sword back.", FALSE, ch, nullptr, musk, TO_NOTVICT);

    // Two handles are needed, since either of them may be gone after the grab and the speeches. If
    // the giver has left, the musketeer keeps the sword and no lesson is given.
    const victim_seen giver = see_victim(ch), master = see_victim(musk);
    do_grab(musk, "D'Artagnan", 0, 0);
    if (!still_here(master)) return 1;
    if (!say_lines(musk,
                   {"My thanks goodsirs.", "In return I shall teach you the art of swordplay."}))
        return 1;
    if (!still_here(giver)) return 1;

    // Training never takes away a parry already better than the lesson.
    if (size_t(SKILL_PARRY) < ch->skills.size() && ch->skills[SKILL_PARRY] < 95)
        ch->skills[SKILL_PARRY] = 95;
    act("You take $N to the training room and spar with him for quite a while.", FALSE, musk,
        nullptr, ch, TO_CHAR);
    act("$n takes you to the training room and spars with you for quite a while.", FALSE, musk,
        nullptr, ch, TO_VICT);
    act("$n takes $N to the training room, after a while they come back.", FALSE, musk, nullptr, ch,
        TO_NOTVICT);

    // The two rewards are independent: one without a prototype is skipped and the other is still
    // handed over. `real_object` has already done the lookup, hence REAL in the call that loads
    // it.
    for (int vnum : {12540, 12541}) {
        const int r = real_object(vnum);
        if (r < 0) continue;
        if (obj_data *o = read_object(r, REAL)) obj_to_char(o, ch);
    }
    act("D'Artagnan presents you with your musketeer tunic and sword, then bids you farewell.",
        FALSE, ch, nullptr, musk, TO_CHAR);
    act("D'Artagnan presents $n with $s musketeer tunic and sword, then bids them farewell.", FALSE,
        ch, nullptr, musk, TO_NOTVICT);
    act("You present $n with $s musketeer tunic and sword, then bids $s farewell.", FALSE, ch,
        nullptr, musk, TO_VICT);
    return 1;
}

// On the smith's turn, forges the sword from the pieces he carries and passes it to his assistant.
// All conditions are checked before anything is assembled.
int ouroba(char_data *ch, int cmd, const char *) {
    if (cmd || !valid_room_nr(ch->in_room)) return 0;
    const int room = ch->in_room;
    char_data *smith = find_mobile_here_with_spec_proc(ouroba, room);
    if (!smith) return 0;
    char_data *assistant = nullptr;
    // The assistant is known by the exact short description, so changing that text in the world
    // files would stop the forge. With several present, the last in the list is taken.
    for (char_data *k = world[room].people; k; k = k->next_in_room)
        if (IS_NPC(k) && k != smith && k->player.short_descr == "an Assistant") assistant = k;
    if (!assistant) return 0;

    // Exactly six pieces, one of each: a seventh, even a spare copy, stops the forge,
    // and a spare does not stand in for a missing piece.
    const int first = real_object(12501), last = real_object(12506);
    if (first < 0 || last < 0) return 0;
    // Two tallies are kept because neither is enough alone. With two of 12503 and none of 12506,
    // `pieces` is 6 but only five entries of `have` are set, and the forge stays cold.
    bool have[6] = {};
    int pieces = 0;
    for (obj_data *o = smith->carrying; o; o = o->next_content) {
        if (o->item_number < first || o->item_number > last) continue;
        ++pieces;
        const int v = vnum_of(o);
        if (v >= 12501 && v <= 12506) have[v - 12501] = true;
    }
    if (pieces != 6 || std::count(std::begin(have), std::end(have), true) != 6) return 0;

    // The head of the inventory is remembered so that the new sword can be recognised afterwards.
    // This relies on a newly received object being put at the front of the list.
    obj_data *before = smith->carrying;
    const victim_seen seen = see_victim(smith), helper = see_victim(assistant);
    do_assemble(smith, "o125", 0, 0);
    if (!still_here(seen)) return 1;
    // A refused assembly leaves the pieces, and nothing moves.
    obj_data *sword = smith->carrying;
    // The head must have changed and must also carry the sword's name; otherwise the assembly is
    // taken as refused and nothing is announced.
    if (!sword || sword == before || !isname("D'Artagnan", sword->name.c_str())) return 0;
    send_to_room("Ouroba heats up his forge and using his bare hands reforges the sword.\n\r",
                 room);
    send_to_room("The blacksmith admires his handiwork and then hands it to his assistant.\n\r",
                 room);
    // Without the helper the sword stays with the smith, and the turn still counts as used.
    if (!still_here(helper)) return 1;
    obj_from_char(sword);
    obj_to_char(sword, assistant);
    send_to_room("Ouroba says, 'My assistant will help you now, goodbye.\n\r", room);
    return 1;
}

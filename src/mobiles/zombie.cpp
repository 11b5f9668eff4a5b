/*
 * Runs three mobiles that act on their own turn and ignore typed commands, since a nonzero cmd
 * returns 0 at once. The zombie master first sends his charmed followers at carrion eaters and
 * attackers, and only when there is no fight does he rest, raise corpses, wait for stunned
 * followers or walk towards another body. The two hunters share the hunting field, which each
 * clears and fills again from character_list: one looks within its own zone, the other across the
 * world and then jumps to its prey. Since blows and spells can remove a character, the code takes
 * a victim_seen beforehand and asks still_here before going on.
 */
#include "mobiles/zombie.h"

#include "combat/fight.h"
#include "commands/act.comm.h"
#include "commands/act.info.h"
#include "commands/act.movement.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "magic/follower_protos.h"
#include "magic/mob_cast.h"
#include "magic/spells.h"
#include "mobiles/graph.h"
#include "mobiles/spec_assign.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// The fido rows of the mobile table name the procedure the master hates; it is
// read from there so that the master follows whatever the table binds.
constexpr int FIDO_VNUMS[] = {1033, 1034};

// The first of the two mobiles that exists and has a procedure decides. Null means neither has
// one, and zm_kill_fidos then does nothing.
special_proc fido_proc() {
    for (int vnum : FIDO_VNUMS) {
        const int r = real_mobile(vnum);
        if (r >= 0 && mob_index[size_t(r)].func) return mob_index[size_t(r)].func;
    }
    return nullptr;
}

// Callers ask this before using in_room as an index into world; top_of_world is itself a valid
// index.
bool in_a_room(const char_data *ch) {
    return ch && !ch->extracted && ch->in_room >= 0 && ch->in_room <= top_of_world;
}

// One of the two flags is enough, and mobiles never count.
bool outlaw(const char_data *ch) {
    return !IS_NPC(ch) && !ch->extracted &&
           (PLR_FLAGGED(ch, PLR_KILLER) || PLR_FLAGGED(ch, PLR_THIEF));
}

// The terminator neither acts in nor hunts into the low rooms and the 1200s.
bool ignored_room(int room) {
    // A room outside the world counts as ignored, which also keeps the index on the next line in
    // range.
    if (room < 0 || room > top_of_world) return true;
    const int vnum = world[size_t(room)].number;
    return (vnum >= 1 && vnum <= 399) || (vnum >= 1200 && vnum <= 1299);
}

} // namespace

// Fights are ended in both directions because the opponents stay behind in the old room. The next
// link is read first, as stop_fighting may take k off combat_list.
void move_body(char_data *ch, int room) {
    if (ch->specials.fighting) stop_fighting(ch);
    for (char_data *k = combat_list, *next; k; k = next) {
        next = k->next_fighting;
        if (k->specials.fighting == ch) stop_fighting(k);
    }
    char_from_room(ch);
    char_to_room(ch, room);
}

// The result follows object_list order, so it need not be the nearest corpse. The name must be
// exactly "corpse". Real room 0 can never be returned as a find, because 0 is the answer for none.
int find_corpse_in_same_zone(char_data *ch) {
    if (!in_a_room(ch)) return 0;
    const int zone = world[size_t(ch->in_room)].zone;
    for (obj_data *o = object_list; o; o = o->next) {
        if (o->extracted || o->name != "corpse") continue;
        // Only a corpse lying on a floor: carried or contained ones have no room.
        if (o->in_room <= 0 || o->in_room > top_of_world) continue;
        if (world[size_t(o->in_room)].zone == zone) return o->in_room;
    }
    return 0;
}

// The half is a whole-number division: with a maximum of 101 the limit is 50, so 49 is tired and
// 50 is not.
bool zm_tired(const char_data *ch) {
    return ch->points.hit < ch->points.max_hit / 2;
}

bool zm_stunned_followers(const char_data *ch) {
    for (follow_type *f = ch->followers; f; f = f->next)
        if (f->follower && GET_POS(f->follower) == POS_STUNNED) return true;
    return false;
}

// Standing followers strike at once, while resting or sitting ones only get up and can strike on a
// later call. The target may die from any of the blows, so it is checked again before each
// follower looks at its room.
void zm_init_combat(char_data *master, char_data *target) {
    const victim_seen prey = see_victim(target);
    for (char_data *f : followers_of(master)) {
        if (!still_here(prey)) return;
        // Checked for each follower in turn, since the blows before it may have removed or freed
        // this one.
        if (f->extracted || f->master != master || !IS_AFFECTED(f, AFF_CHARM)) continue;
        if (f->specials.fighting || f->in_room != target->in_room) continue;
        if (GET_POS(f) == POS_STANDING)
            hit(f, target, -1);
        else if (GET_POS(f) == POS_RESTING || GET_POS(f) == POS_SITTING)
            do_stand(f, "", 0, 0);
    }
}

// Returns true once the order is shouted, even if no follower was able to strike, so the master's
// turn is spent.
bool zm_kill_fidos(char_data *master) {
    const special_proc proc = fido_proc();
    if (!proc) return false;
    char_data *fido = find_mobile_here_with_spec_proc(proc, master->in_room);
    if (!fido || fido == master) return false;
    act("$n shrilly screams 'Kill that carrion beast!'", FALSE, master, nullptr, nullptr, TO_ROOM);
    zm_init_combat(master, fido);
    return true;
}

// The master's own opponent comes first; otherwise the first charmed follower found fighting names
// the target. It returns straight after zm_init_combat, so the follower links are not walked on
// after blows that may have changed them.
bool zm_kill_aggressor(char_data *master) {
    if (char_data *opp = master->specials.fighting) {
        act("$n bellows 'Kill that mortal that dares lay hands on me!'", FALSE, master, nullptr,
            nullptr, TO_ROOM);
        zm_init_combat(master, opp);
        return true;
    }
    for (follow_type *f = master->followers; f; f = f->next) {
        char_data *k = f->follower;
        if (!k || !k->specials.fighting || !IS_AFFECTED(k, AFF_CHARM)) continue;
        act("$n bellows 'Assist your brethren, my loyal servants!'", FALSE, master, nullptr,
            nullptr, TO_ROOM);
        zm_init_combat(master, k->specials.fighting);
        return true;
    }
    return false;
}

int zombie_master(char_data *ch, int cmd, const char *) {
    if (cmd || !in_a_room(ch)) return 0;
    // With several masters in one room only the one this search returns acts, and he must be
    // awake.
    if (find_mobile_here_with_spec_proc(zombie_master, ch->in_room) != ch || !AWAKE(ch)) return 0;

    // Taken before any fighting starts, because the master himself may be gone by the time he
    // would stand up.
    const victim_seen self = see_victim(ch);
    if (zm_kill_fidos(ch) || zm_kill_aggressor(ch)) {
        if (still_here(self)) do_stand(ch, "", 0, 0);
        return 1;
    }

    switch (GET_POS(ch)) {
    // Entered when he was tired; he stays down until he has at least half of his hit points again.
    case POS_RESTING:
        if (!zm_tired(ch)) do_stand(ch, "", 0, 0);
        return 0;
    // He sat down for stunned followers and gets up once none of them is stunned.
    case POS_SITTING:
        if (zm_stunned_followers(ch)) return 0;
        act("$n says 'It took you long enough...'", FALSE, ch, nullptr, nullptr, TO_ROOM);
        do_stand(ch, "", 0, 0);
        return 0;
    case POS_STANDING:
        break;
    // Any other position, fighting or stunned for example, leaves him nothing to do here.
    default:
        return 0;
    }

    if (zm_tired(ch)) {
        do_rest(ch, "", 0, 0);
        return 1;
    }
    // Where no zombie can rise the master neither boasts nor spends over a corpse.
    const bool can_raise = !follower_prototype_missing(SPELL_ANIMATE_DEAD);
    if (obj_data *corpse = get_obj_in_list_vis(ch, "corpse", world[size_t(ch->in_room)].contents)) {
        if (!can_raise) return 0;
        // Each raising costs one point of mana, taken before the cast. With none left he stays
        // beside the corpse, sighing about once in twenty turns, because the turn is claimed
        // either way.
        if (ch->points.mana > 0) {
            act("$n says 'Wonderful, another loyal follower!' and grins maniacly.", FALSE, ch,
                nullptr, nullptr, TO_ROOM);
            ch->points.mana = sh_int(ch->points.mana - 1);
            mob_cast(SPELL_ANIMATE_DEAD, GET_LEVEL(ch), ch, nullptr, corpse);
        } else if (dice(1, 20) == 1) {
            act("$n says 'So many bodies, so little time' and sighs.", FALSE, ch, nullptr, nullptr,
                TO_ROOM);
        }
        return 1;
    }
    if (zm_stunned_followers(ch)) {
        do_sit(ch, "", 0, 0);
        return 1;
    }
    if (dice(1, 20) == 1) {
        act("$n searches for bodies.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        return 1;
    }
    // The room is 0 when there is no corpse or no way to raise one, and the walk is then skipped.
    // Directions from find_first_step count from 0 but do_move takes them from 1, so direction 2
    // is passed as 3. Without a usable step he goes on to the complaint below.
    if (const int room = can_raise ? find_corpse_in_same_zone(ch) : 0) {
        const int dir = find_first_step(ch->in_room, room);
        if (dir >= 0 && dir < NUM_OF_DIRS) {
            do_move(ch, "", dir + 1, 0);
            return 1;
        }
    }
    if (dice(1, 5) == 1) {
        act("$n can't find any bodies.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        return 1;
    }
    return 0;
}

// The loop has no break, so the last matching outlaw in character_list becomes the prey. With no
// match hunting stays null, and the turn is claimed all the same.
int hunt_outlaw(char_data *ch, int cmd, const char *) {
    if (cmd || !in_a_room(ch)) return 0;
    ch->specials.hunting = nullptr;
    const int zone = world[size_t(ch->in_room)].zone;
    for (char_data *i = character_list; i; i = i->next)
        if (outlaw(i) && in_a_room(i) && world[size_t(i->in_room)].zone == zone)
            ch->specials.hunting = i;
    return 1;
}

namespace {

// Pairs the flag that shows a shield with the spell whose affects must go with it.
struct shield_row {
    int32_t bit;
    int spell;
    const char *text;
};
const shield_row shields[] = {
    {AFF_FIRESHIELD, SPELL_FIRESHIELD, "$n says, 'Your flames cannot protect you.'"},
    {AFF_ICESHIELD, SPELL_ICESHIELD, "$n says, 'Your ice cannot protect you.'"},
    {AFF_STONESHIELD, SPELL_STONESHIELD, "$n says, 'Your stone cannot protect you.'"},
    {AFF_WINDSHIELD, SPELL_WINDSHIELD, "$n says, 'Your wind cannot protect you.'"},
    {AFF_ENERGYSHIELD, SPELL_ENERGYSHIELD, "$n says, 'Your energy cannot protect you.'"},
    {AFF_ACIDSHIELD, SPELL_ACIDSHIELD, "$n says, 'Your acid cannot protect you.'"},
};

// Each round first restores him to full hit points. A mobile opponent dies at once; a player meets
// one of three moves: sanctuary dispelled, shields stripped, or the fight calmed so that he can
// turn on his real prey.
int terminator_fights(char_data *ch) {
    ch->points.hit = ch->points.max_hit;
    char_data *opp = ch->specials.fighting;
    if (IS_NPC(opp)) {
        act("$n reaches out with both hands and ruthlessly snaps $N's neck!", TRUE, ch, nullptr,
            opp, TO_ROOM);
        opp->points.hit = 0;
        die(opp);
        // Leaves at once, since opp must not be used after die.
        return 1;
    }
    switch (number(1, 3)) {
    case 1:
        if (IS_AFFECTED(opp, AFF_SANCTUARY)) {
            act("$n says, 'Magic is no match for technology.", FALSE, ch, nullptr, nullptr,
                TO_ROOM);
            mob_cast(SPELL_DISPEL_SANCTUARY, GET_LEVEL(ch), ch, opp, nullptr);
        }
        break;
    case 2:
        // Every shield in the table is tried in the same round. The flag and the affect both go:
        // an affect left on the list would set the flag again at the next affect_total.
        for (const shield_row &s : shields)
            if (IS_AFFECTED(opp, s.bit)) {
                act(s.text, FALSE, ch, nullptr, nullptr, TO_ROOM);
                REMOVE_AFFECT(opp, s.bit);
                affect_from_char(opp, s.spell);
            }
        break;
    default: {
        char_data *target = ch->specials.hunting;
        // With no prey, or when the opponent is the prey, there is no reason to calm the fight.
        if (!target || target == opp) break;
        act("$n says, 'You are not my prey.  Stop fighting fool!'", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        // The calm can remove the caster too, so his own presence is checked before his fields are
        // touched again.
        const victim_seen self = see_victim(ch);
        mob_cast(SPELL_CALM, GET_LEVEL(ch), ch, nullptr, nullptr);
        if (!still_here(self)) return 1;
        ch->points.hit = ch->points.max_hit;
        target = ch->specials.hunting; // the calm may have sent it away
        if (target && in_a_room(target) && target->in_room == ch->in_room) {
            act("$s says, 'You are $N?  Yes, I see by this picture that you are...'", FALSE, ch,
                nullptr, target, TO_ROOM);
            hit(ch, target, -1);
        }
        break;
    }
    }
    return 1;
}

} // namespace

int terminator(char_data *ch, int cmd, const char *) {
    if (cmd || !in_a_room(ch)) return 0;
    if (!ch->specials.fighting) do_say(ch, "Scanning the world for hoodlums...", 0, 0);
    // Checked ahead of the fight, so in an ignored room he makes none of his special moves either.
    if (ignored_room(ch->in_room)) return 0;
    if (ch->specials.fighting) return terminator_fights(ch);

    // The prey is chosen afresh on each turn outside a fight, and the first outlaw found outside
    // the ignored rooms is taken.
    ch->specials.hunting = nullptr;
    for (char_data *i = character_list; i; i = i->next)
        if (outlaw(i) && in_a_room(i) && !ignored_room(i->in_room)) {
            ch->specials.hunting = i;
            do_tell(ch,
                    (std::string(GET_NAME(i)) + " You have been targeted for termination.").c_str(),
                    CMD_TELL, 0);
            break;
        }
    char_data *target = ch->specials.hunting;
    if (!target || !in_a_room(target)) {
        // A room numbered below 400 counts as put away already, so the farewell and the move to
        // real room 0 are not repeated there.
        if (world[size_t(ch->in_room)].number >= 400) {
            act("$n vanishes suddenly...his mission is complete.", FALSE, ch, nullptr, nullptr,
                TO_ROOM);
            act("Your mission is complete...no current target.", FALSE, ch, nullptr, nullptr,
                TO_CHAR);
            move_body(ch, 0);
            act("$n appears and deactivates...all is quiet now.", FALSE, ch, nullptr, nullptr,
                TO_ROOM);
            do_look(ch, "", 0, 0);
        }
        return 0;
    }
    // The departure is shown before move_body and the arrival after it, so each message reaches
    // the right room. Prey already in the room needs no jump.
    if (target->in_room != ch->in_room) {
        act("You have been assigned a target to terminate.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n steps through a hole in the space-time continuum!", FALSE, ch, nullptr, nullptr,
            TO_ROOM);
        move_body(ch, target->in_room);
        do_look(ch, "", 0, 0);
        act("$n appears in a burst of lightning and flame!", FALSE, ch, nullptr, nullptr, TO_ROOM);
        act("You appear in a burst of lightning and flame!", FALSE, ch, nullptr, nullptr, TO_CHAR);
    }
    static const char *const asks[] = {"Have you seen this person?", "Have you seen this man?",
                                       "Have you seen this woman?"};
    // The value picks the question, and anything outside 0 to 2 falls back to the one about a
    // person.
    const int sex = target->player.sex;
    do_say(ch, asks[(sex >= 0 && sex <= 2) ? sex : 0], 0, 0);
    do_emote(ch, sformat("flashes a picture of %s at you.", GET_NAME(target)).c_str(), CMD_EMOTE,
             0);
    return 1;
}

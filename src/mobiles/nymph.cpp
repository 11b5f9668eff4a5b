/*
 * Runs a thieving mobile as a two-state machine, decides who may pass a clan guard, and scatters
 * special objects over the world on countdowns. The mobile's procedure spends one shared counter,
 * a step per call: run out while idle it leads to a theft, run out while wandering it leads to a
 * cleanup that destroys the loot and sends the mobile back to rest. The remembered victim and item
 * are bare pointers to things owned elsewhere, so the forget functions have to be called before
 * either goes away. The two distributors hold separate counters and work on the call that finds
 * theirs at 0.
 */
#include "mobiles/nymph.h"

#include <set>
#include <vector>

#include "builds/rules.h"
#include "combat/fight.h"
#include "commands/act.comm.h"
#include "commands/act.obj.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/mob_cast.h"
#include "magic/spells.h"
#include "mobiles/rating.h"
#include "mobiles/spec_procs.h"
#include "mobiles/zombie.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/objsave.h"

int nymph_state = NYMPH_IDLE;
// Calls left in the present state. The procedure acts on the first call that finds it at 0 or
// below.
int nymph_counter = 1080;
char_data *pcurnymphvict = nullptr;
obj_data *pcurnymphobj = nullptr;
// Both distribution counters start at 0, so the first call of each distributor places objects at
// once.
int dist_counter = 0;
int component_counter = 0;

namespace {

constexpr int RITUAL_FOCUS_VNUM = 39801;

void forget_theft() {
    pcurnymphvict = nullptr;
    pcurnymphobj = nullptr;
}

void gossip(char_data *ch, const std::string &text) {
    do_gen_com(ch, text.c_str(), 0, SCMD_GOSSIP);
}

// A missing prototype is logged the first time only.
int distributed_proto(int vnum) {
    static std::set<int> reported;
    const int r = real_object(vnum);
    if (r < 0 && reported.insert(vnum).second)
        log(sformat("SYSERR: distribution object %d does not exist; not placed.", vnum));
    return r;
}

// The rooms special objects may land in.
bool may_hold_special(int room) {
    const room_data &r = world[size_t(room)];
    if (IS_SET(r.room_flags, ROOM_PRIVATE | ROOM_GODROOM | ROOM_QUEST | ROOM_DEATH)) return false;
    // Tests the room's own number, not its index in world: 1199 and 1300 pass, 1200 to 1299 do
    // not.
    return r.number < 1200 || r.number > 1299;
}

// One point of hitroll or damroll weighs as much as ten of mana or hit points: 20 hitroll, 30
// damroll, 400 mana and 500 hit points give 500 + 400 + 500 = 1400.
int score_of(const char_data *ch) {
    return (ch->points.hitroll + ch->points.damroll) * 10 + ch->points.max_mana +
           ch->points.max_hit;
}

// Returns 0 with state and counter untouched when there are too few players or nothing to take.
// The idle counter then stays at 0, so the next call tries again.
int steal(char_data *ch) {
    forget_theft();
    char_data *victim = nullptr;
    int eligible = 0, best = 0;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || IS_NPC(i) || GET_LEVEL(i) > LVL_MAX_MORTAL || !i->desc) continue;
        if (i->in_room < 0 || i->in_room > top_of_world) continue;
        ++eligible;
        // Strictly greater than a best that starts at 0: the first of equals in the list wins, and
        // a score of 0 or less counts as eligible but is never picked.
        if (score_of(i) > best) {
            best = score_of(i);
            victim = i;
        }
    }
    if (!victim || eligible < NYMPH_MIN_PLAYERS) return 0;

    int slot = -1, rating = 0;
    for (int i = 0; i < MAX_WEAR; ++i) {
        if (!victim->equipment[i]) continue;
        const int r = rate_item(victim->equipment[i]);
        // The slot < 0 test takes the first worn item whatever its rating. Without it, a victim
        // wearing only items rated -1 would seem to wear nothing.
        if (slot < 0 || r > rating) {
            slot = i;
            rating = r;
        }
    }
    if (slot < 0) return 0;

    // Comes before the messages, because TO_ROOM text reaches the room its actor stands in.
    move_body(ch, victim->in_room);
    act("A cute little nymph shimmers into existance.", FALSE, ch, nullptr, nullptr, TO_ROOM);
    act("The Nymph winks at $N and they begin to undress...", FALSE, victim, nullptr, victim,
        TO_ROOM);
    send_to_char("The Nymph winks at you and you begin to undress.\n\r", victim);
    obj_data *obj = unequip_char(victim, slot);
    send_to_char(sformat("You gladly hand over %s\n\r", obj->short_description.c_str()), victim);
    act("$N gladly hands over $p to the nymph.", FALSE, victim, obj, victim, TO_ROOM);
    mudlog(sformat("[NYMPH] %s has had %s seduced from them.", GET_NAME(victim),
                   obj->short_description.c_str()),
           BRF, LVL_IMMORT, TRUE);
    obj_to_char(obj, ch);
    perform_wear(ch, obj, slot);

    // Notes which life ch is in before the spell is cast; the closing taunt is sent only if ch is
    // still in the world and in that same life.
    const victim_seen self = see_victim(ch);
    if (ch->specials.fighting) stop_fighting(ch);
    mob_cast(SPELL_TELEPORT, 35, ch, ch, nullptr);
    nymph_state = NYMPH_WANDER;
    nymph_counter = 180;
    // Checked after the teleport, so that a victim or item lost in the meantime is not remembered.
    pcurnymphvict = victim->extracted ? nullptr : victim;
    pcurnymphobj = obj->extracted ? nullptr : obj;
    if (!ch->extracted && self.life == ch->life) nymph_taunt_pc(ch, pcurnymphvict, pcurnymphobj);
    return 1;
}

} // namespace

// Calls carrying a player's command return 0 at once and do not spend the counter; only calls with
// cmd 0 drive the machine.
int nymph(char_data *ch, int cmd, const char *) {
    if (cmd || ch->extracted || ch->in_room < 0) return 0;
    if (nymph_state == NYMPH_IDLE) {
        if (nymph_counter > 0) {
            --nymph_counter;
            return 1;
        }
        return steal(ch);
    }
    if (nymph_state != NYMPH_WANDER) return 1;
    // A fight delays the departure. The counter goes on falling below 0 meanwhile, and the first
    // call out of combat does the cleanup.
    if (nymph_counter <= 0 && !ch->specials.fighting) {
        // Clears the item pointer before the extraction below destroys the item.
        forget_theft();
        act("A cute little nymph disappears.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        const int rest = real_room_quiet(NYMPH_REST_ROOM);
        if (rest >= 0) move_body(ch, rest);
        // Only the carrying list is extracted, so what is worn, the stolen item included, has to
        // be brought into it first.
        all_to_inventory(ch);
        ExtractObjs(ch->carrying);
        nymph_state = NYMPH_IDLE;
        nymph_counter = number(1080, 3240);
        gossip(ch, "bye bye! Thanks for the item");
        return 1;
    }
    --nymph_counter;
    if (number(1, 100) <= 9) nymph_taunt_pc(ch, pcurnymphvict, pcurnymphobj);
    return 1;
}

// Without a victim and an item nothing is said, not even the line that names neither. This
// silences the taunts once one of the two is forgotten.
void nymph_taunt_pc(char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch || !victim || !obj || !IS_NPC(ch)) return;
    switch (number(0, 2)) {
    case 0:
        gossip(ch,
               sformat("Oh %s, I just love %s!", GET_NAME(victim), obj->short_description.c_str()));
        break;
    case 1:
        gossip(ch,
               sformat("Thank you %s for %s!", GET_NAME(victim), obj->short_description.c_str()));
        break;
    default:
        gossip(ch, "Wheeee!  I just love seducing people!");
        break;
    }
}

// Only the shared state is reset; the mobile's body and belongings are not touched here.
void ResetNymph() {
    forget_theft();
    nymph_state = NYMPH_IDLE;
    nymph_counter = number(1080, 3240);
}

// Compares addresses only, so it may be called for any character. The item pointer is kept, but
// taunts stop because they need both.
void nymph_forget_char(const char_data *ch) {
    if (ch == pcurnymphvict) pcurnymphvict = nullptr;
}

void nymph_forget_obj(const obj_data *obj) {
    if (obj == pcurnymphobj) pcurnymphobj = nullptr;
}

// Returning 1 blocks the step south, 0 lets it happen.
int clan_guard(char_data *ch, int cmd, const char *) {
    if (cmd != CMD_SOUTH) return 0;
    char_data *guard = find_mobile_here_with_spec_proc(clan_guard, ch->in_room);
    if (!guard) return 0;
    // The clan is the number the guard's keywords start with; a guard without
    // one, or of clan 0, keeps every mortal out.
    int clan = 0;
    const std::string &name = guard->player.name;
    // Stopping after six digits keeps the sum at 999999 or less, well inside an int. Keywords "12
    // guard" give 1, then 1 * 10 + 2 = 12.
    for (size_t i = 0; i < name.size() && i < 6 && isdigit(static_cast<unsigned char>(name[i]));
         ++i)
        clan = clan * 10 + (name[i] - '0');
    if (clan > 0) {
        if (ch->specials2.clannum == clan) return 0;
    } else if (GET_LEVEL(ch) >= LVL_IMMORT) {
        return 0;
    }
    act("The guard humiliates $n, and blocks $s way.", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("The guard humiliates you, and blocks your way.\n\r", ch);
    return 1;
}

void SpecDistribute() {
    if (dist_counter > 0) {
        --dist_counter;
        return;
    }
    const int *protos = rules().distributed_objects;
    int made[8] = {};
    std::vector<int> rooms;
    for (int r = 0; r <= top_of_world && r < int(world.size()); ++r)
        if (may_hold_special(r)) rooms.push_back(r);
    if (rooms.empty()) log("SYSERR: no room may hold a distributed object.");
    for (int n = 0; n < 24; ++n) {
        const int roll = number(1, 38);
        // Weights run from 10 in 38 for entry 0 (rolls 29 to 38) through 7, 6, 5, 4, 3 and 2 down
        // to 1 in 38 for entry 7.
        const int k = roll == 1    ? 7
                      : roll <= 3  ? 6
                      : roll <= 6  ? 5
                      : roll <= 10 ? 4
                      : roll <= 15 ? 3
                      : roll <= 21 ? 2
                      : roll <= 28 ? 1
                                   : 0;
        const int r = distributed_proto(protos[k]);
        // A roll that cannot be placed is lost, not repeated, so a run may place fewer than 24.
        if (r < 0 || rooms.empty()) continue;
        obj_data *o = read_object(r, REAL);
        if (!o) continue;
        obj_to_room(o, rooms[size_t(number(0, int(rooms.size()) - 1))]);
        ++made[k];
    }
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->connected == CON_PLAYING && d->character && !IS_NPC(d->character))
            send_to_char(rules().distribution_notice, d->character);
    for (int k = 0; k < 8; ++k)
        mudlog(sformat("[CDIST] %d (%d) were distributed.", made[k], protos[k]), CMP, 35, TRUE);
    dist_counter = number(1080, 3240);
}

void ComponentDistribute() {
    if (component_counter > 0) {
        --component_counter;
        return;
    }
    const int r = distributed_proto(RITUAL_FOCUS_VNUM);
    int placed = 0;
    for (int n = 0; r >= 0 && n < 50; ++n) {
        // Ten rolls in a hundred pass, 11 to 20, so 50 tries place about five on average.
        const int roll = number(1, 100);
        if (roll < 11 || roll > 20) continue;
        // Room 0 is left out when there is any other.
        const int room = top_of_world >= 1 ? number(1, top_of_world) : 0;
        obj_data *o = read_object(r, REAL);
        if (!o) continue;
        obj_to_room(o, room);
        ++placed;
    }
    if (placed)
        mudlog(sformat("[CDIST] %d Ritual Foci (39801) were distributed.", placed), CMP, 35, TRUE);
    component_counter = number(1080, 3240);
}

// Idle with a counter of 0 makes the next procedure call go straight to the theft. The remembered
// victim and item stay until that attempt clears them.
void nymph_hunt(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    nymph_state = NYMPH_IDLE;
    nymph_counter = 0;
}

void do_nymphstat(char_data *ch, const char *, int, int) {
    if (nymph_state == NYMPH_IDLE) {
        send_to_char(sformat("Nymph state is idle.\nNymph counter at %d\n\r", nymph_counter), ch);
        return;
    }
    send_to_char(
        sformat("Nymph state is wander.\nNymph counter at %d\nVictim is %s\nObject is %s.\n\r",
                nymph_counter, pcurnymphvict ? GET_NAME(pcurnymphvict) : "gone",
                pcurnymphobj ? pcurnymphobj->short_description.c_str() : "gone"),
        ch);
}

void do_checkdist(char_data *ch, const char *, int, int) {
    // Shows a quarter of the counter, rounded down: 1083 calls left reads 270.
    send_to_char(sformat("Distribution counter %d\n\r", dist_counter / 4), ch);
}

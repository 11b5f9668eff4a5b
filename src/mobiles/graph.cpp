/*
 * Finds the way between two rooms by a breadth-first search over their exits, and uses it to
 * answer tracking and to drive hunting mobiles. Searches share one queue and one set of room
 * marks, so they cannot be nested. npc_hunt only stores the prey in specials.hunting; hunt_victim
 * then walks one room towards it per call, searching afresh because the prey may have moved.
 */
#include "mobiles/graph.h"

#include <vector>

#include "combat/fight.h"
#include "combat/learning.h"
#include "commands/act.comm.h"
#include "commands/act.movement.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "mobiles/mobact.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

namespace {

// dir is the direction taken out of the source room, not the last step that reached this room.
struct bfs_queue_struct {
    sh_int room;
    sbyte dir;
};

// The queue and the rooms marked by the running search. Both are emptied before
// find_first_step returns, so no mark outlives a search and a search costs only
// the rooms it reaches. The storage is kept between searches.
std::vector<bfs_queue_struct> queue;
size_t queue_head = 0;
std::vector<sh_int> marked;

// The flag sits on the shared world table, so each marked room is also listed for unmark_all to
// find it again.
void mark(int room) {
    SET_BIT(world[room].room_flags, ROOM_BFS_MARK);
    marked.push_back(sh_int(room));
}

void unmark_all() {
    for (sh_int r : marked)
        if (r >= 0 && r <= top_of_world) REMOVE_BIT(world[r].room_flags, ROOM_BFS_MARK);
    marked.clear();
}

// The room an exit leads to when the search may use it, else NOWHERE.
int usable_edge(int room, int dir) {
    const room_direction_data *ex = world[room].dir_option[dir].get();
    if (!ex) return NOWHERE;
    const int to = ex->to_room;
    if (to < 0 || to > top_of_world) return NOWHERE;
    // Refusing marked rooms stops the search from circling. A ROOM_NO_TRACK room is refused even
    // as the target, so prey standing in one gives BFS_NO_PATH from any other room.
    if (IS_SET(world[to].room_flags, ROOM_BFS_MARK | ROOM_NO_TRACK)) return NOWHERE;
    return to;
}

const char *pronoun(const char_data *ch) {
    switch (ch->player.sex) {
    case SEX_MALE:
        return "him";
    case SEX_FEMALE:
        return "her";
    default:
        return "it";
    }
}

} // namespace

void bfs_enqueue(int room, int dir) {
    queue.push_back({sh_int(room), sbyte(dir)});
}

void bfs_dequeue() {
    if (queue_head < queue.size()) ++queue_head;
    if (queue_head == queue.size()) {
        queue.clear();
        queue_head = 0;
    }
}

void bfs_clear_queue() {
    queue.clear();
    queue_head = 0;
}

// Each queued room inherits the first direction of its path. If exit 1 of src leads to A and exit
// 2 of A leads to target, the queue gets A with 1, then target with 1, and the result is 1.
int find_first_step(int src, int target) {
    if (src < 0 || src > top_of_world || target < 0 || target > top_of_world) {
        log("Illegal value passed to find_first_step (graph)");
        return BFS_ERROR;
    }
    if (src == target) return BFS_ALREADY_THERE;
    unmark_all();
    bfs_clear_queue();
    mark(src);
    for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
        const int to = usable_edge(src, dir);
        if (to == NOWHERE) continue;
        mark(to);
        bfs_enqueue(to, dir);
    }
    int result = BFS_NO_PATH;
    while (queue_head < queue.size()) {
        // This must be a copy: bfs_enqueue below may reallocate the vector and leave a reference
        // dangling.
        const bfs_queue_struct head = queue[queue_head];
        // Rooms leave the queue in order of distance, so the first match lies on a path with the
        // fewest rooms.
        if (head.room == target) {
            result = head.dir;
            break;
        }
        for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
            const int to = usable_edge(head.room, dir);
            if (to == NOWHERE) continue;
            mark(to);
            bfs_enqueue(to, head.dir);
        }
        bfs_dequeue();
    }
    // A hit breaks out with entries still queued, so the queue has to be emptied here.
    bfs_clear_queue();
    unmark_all();
    return result;
}

void do_track(char_data *ch, const char *argument, int, int) {
    if (!IS_NPC(ch) && skill_of(ch, SKILL_TRACK) <= 0) {
        send_to_char("You have no sense of direction!\n\r", ch);
        return;
    }
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        send_to_char("Whom are you trying to track?\n\r", ch);
        return;
    }
    char_data *vict = get_char_vis(ch, arg.c_str());
    if (!vict) {
        send_to_char("No-one around by that name.\n\r", ch);
        return;
    }
    if (IS_SET(vict->specials2.act, MOB_NOTRACK) && GET_LEVEL(ch) < LVL_AVATAR) {
        send_to_char("You can't track that!\n\r", ch);
        return;
    }
    const int dir = find_first_step(ch->in_room, vict->in_room);
    switch (dir) {
    case BFS_ERROR:
        send_to_char("Hmm.. something seems to be wrong.\n\r", ch);
        break;
    case BFS_ALREADY_THERE:
        send_to_char("You're already in the same room!!\n\r", ch);
        break;
    case BFS_NO_PATH:
        send_to_char(sformat("You can't sense a trail to %s from here.\n\r", pronoun(vict)), ch);
        break;
    // The error codes are all negative, so what arrives here is a valid index into dirs.
    default:
        send_to_char(sformat("You sense a trail %s from here!\n\r", dirs[dir]), ch);
        break;
    }
}

void npc_hunt(char_data *ch, const char *argument, int, int) {
    if (!IS_NPC(ch)) {
        send_to_char("This is currently a mob only skill...\n\r", ch);
        return;
    }
    std::string arg;
    one_argument(argument, arg);
    if (arg.empty()) {
        ch->specials.hunting = nullptr;
        send_to_char("Ok, you stop hunting.\n\r", ch);
        return;
    }
    char_data *vict = get_char_vis(ch, arg.c_str());
    if (!vict) {
        send_to_char("Nobody around to hunt by that name.\n\r", ch);
        return;
    }
    const int dir = find_first_step(ch->in_room, vict->in_room);
    // Prey in the same room leaves the current hunting target as it was.
    if (dir == BFS_ALREADY_THERE) {
        send_to_char("They are right in front of you!\n\r", ch);
    } else if (dir < 0) {
        send_to_char("You can't seem to pick up the trail...sorry.\n\r", ch);
        ch->specials.hunting = nullptr;
    } else {
        ch->specials.hunting = vict;
    }
}

void hunt_victim(char_data *ch) {
    if (!ch || ch->extracted || !ch->specials.hunting || ch->in_room == NOWHERE) return;
    char_data *target = ch->specials.hunting;
    bool on_list = false;
    // The stored prey may be gone, so its pointer is compared with the live list before anything
    // is read through it.
    for (char_data *k = character_list; k && !on_list; k = k->next)
        on_list = k == target && !k->extracted;
    if (!on_list || target->in_room == NOWHERE) {
        ch->specials.hunting = nullptr;
        do_say(ch, "Damn!  My prey is gone!!", 0, 0);
        return;
    }
    if (target->in_room == ch->in_room) {
        ch->specials.hunting = nullptr;
        if (!ch->specials.fighting && !crimecheck(ch, target)) hit(ch, target, -1);
        return;
    }
    const int dir = find_first_step(ch->in_room, target->in_room);
    if (dir < 0) {
        do_say(ch, "Damn! They got away!", 0, 0);
        ch->specials.hunting = nullptr;
        return;
    }
    send_to_char(sformat("You sense your prey %s from here!\n\r", dirs[dir]), ch);
    // A fighting mobile stays put but keeps its prey for later calls.
    if (ch->specials.fighting) return;
    // do_move takes directions counted from 1, so direction 0 is passed as 1.
    do_move(ch, "", dir + 1, 0);
    // The move can remove the mobile or change its prey, so both are checked before the attack.
    if (ch->extracted || ch->specials.hunting != target) return;
    if (target->in_room == ch->in_room && !crimecheck(ch, target)) hit(ch, target, -1);
}

/*
 * Runs the mobiles of King Welmar's castle: the king's timed walks, guards who defend the staff
 * and bar passages, servants who collect rubbish, and small scenes among pupils, guards and
 * gamblers. assign_kings_castle binds the procedures to mobile numbers. A call with cmd zero is an
 * idle turn, while a non-zero cmd is a command that block_way may refuse. Where a procedure has a
 * scene or walk to play, banzaii is tried first, so defence comes before routine. The king's
 * progress lives in the shared king_walk, which lasts between calls and is cleared when he is
 * extracted.
 */
#include "mobiles/castle.h"

#include <cctype>
#include <sstream>

#include "combat/fight.h"
#include "commands/act.movement.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/mob_cast.h"
#include "magic/spells.h"
#include "mobiles/spec_procs.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/weather.h"

// There is one walk for the whole game, not one per mobile, so two kings at once would advance the
// same path.
king_walk_state king_walk;

namespace {

// Gives -1 for null, for a player and for an index outside mob_index. Since -1 lies outside the
// staff and guard numbers, the membership tests below accept such input without a check of their
// own.
int proto_vnum(const char_data *ch) {
    if (!ch || !IS_NPC(ch) || ch->nr < 0 || ch->nr >= int(mob_index.size())) return -1;
    return mob_index[ch->nr].virtual_nr;
}

bool same_word(const std::string &a, const std::string &b) {
    // Equal lengths are what allow the loop to index b by the size of a.
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative values, which a plain char may
    // hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Every word of name is one of the keywords: "King Welmar" finds "king welmar".
bool has_keywords(const char_data *ch, const std::string &name) {
    std::istringstream want(name);
    std::string word;
    // Stays false when name holds no words, so a blank name matches nobody instead of everybody.
    bool any = false;
    while (want >> word) {
        any = true;
        // A fresh stream per wanted word restarts the scan at the first keyword, so the order of
        // the words does not matter.
        std::istringstream have(ch->player.name);
        std::string key;
        bool found = false;
        while (!found && have >> key)
            found = same_word(word, key);
        if (!found) return false;
    }
    return any;
}

// The king is known by his keywords and not by his number, so another mobile carrying both words
// would pass as well.
bool is_the_king(const char_data *ch) {
    return IS_NPC(ch) && !ch->player.short_descr.empty() && has_keywords(ch, "King Welmar");
}

// True for a character whose current opponent belongs to the staff; these are the ones get_victim
// chooses from.
bool fights_staff(const char_data *k) {
    return k->specials.fighting && member_of_staff(k->specials.fighting);
}

} // namespace

// The numbers 15002, 15015 and 15018 are left out of the span from 15001 to 15029. Membership
// decides whose fights draw help through get_victim.
bool member_of_staff(const char_data *ch) {
    const int v = proto_vnum(ch);
    return v == 15001 || (v >= 15003 && v <= 15014) || v == 15016 || v == 15017 ||
           (v >= 15019 && v <= 15029);
}

// A subset of the staff. It serves find_guard, which supplies the guard whom peter inspects.
bool member_of_royal_guard(const char_data *ch) {
    const int v = proto_vnum(ch);
    return v == 15003 || v == 15006 || (v >= 15008 && v <= 15011) || v == 15024 || v == 15025;
}

// The length is that of the name given; keywords are whole words, so it adds nothing.
char_data *find_npc_by_name(char_data *ch, const char *name, int length) {
    if (!ch || ch->in_room == NOWHERE || !name) return nullptr;
    // A negative length is clamped to zero and then matches nobody. A length greater than the name
    // would read past its end, so the counts at the call sites, such as 11 for King Welmar, must
    // follow any change of the text.
    const std::string want(name, size_t(std::max(0, length)));
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && IS_NPC(k) && !k->player.short_descr.empty() && has_keywords(k, want))
            return k;
    return nullptr;
}

// Takes the first guard in room order who is not fighting. Mobile 15012, to which peter is bound,
// is not in the guard set, so he does not pick himself.
char_data *find_guard(char_data *ch) {
    if (!ch || ch->in_room == NOWHERE) return nullptr;
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && !k->specials.fighting && member_of_royal_guard(k)) return k;
    return nullptr;
}

// Picks at random among those fighting the staff, with one extra outcome for nobody: n candidates
// give n chances in n + 1.
char_data *get_victim(char_data *ch) {
    if (!ch || ch->in_room == NOWHERE) return nullptr;
    int count = 0;
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && fights_staff(k)) ++count;
    if (!count) return nullptr;
    int pick = number(0, count);
    if (!pick) return nullptr;
    // Counts pick down over the same candidates. With three of them and a pick of 2, the first
    // lowers it to 1 and the second to 0, so the second is returned. Both loops must keep the same
    // test, or the count would not fit.
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && fights_staff(k) && --pick == 0) return k;
    return nullptr;
}

// Returns true once an attack has been made, which tells the caller to leave its other business
// for this turn. A sleeping or already fighting mobile declines, and so does one for whom
// get_victim draws nobody.
bool banzaii(char_data *ch) {
    if (!AWAKE(ch) || ch->specials.fighting) return false;
    char_data *victim = get_victim(ch);
    if (!victim) return false;
    act("$n roars: 'Protect the Kingdom of Great King Welmar!  BANZAIIII!!!'", FALSE, ch, nullptr,
        nullptr, TO_ROOM);
    hit(ch, victim, -1);
    return true;
}

// Here ch is the one trying to move, and true means the move was refused. Commands are directions
// plus one, so dir 1 answers to cmd 2. An idle call with cmd 0 fails that first test, before ch is
// looked at.
bool block_way(char_data *ch, int cmd, const char *, int room_vnum, int dir) {
    if (cmd != dir + 1 || !ch || ch->in_room == NOWHERE) return false;
    if (is_the_king(ch) || world[ch->in_room].number != room_vnum) return false;
    // Staff are turned back too, but without the line to the room; the king was let through above.
    if (!member_of_staff(ch))
        act("The guard roars at $n and pushes $m back.", FALSE, ch, nullptr, nullptr, TO_ROOM);
    send_to_char("The guard roars: 'Entrance is Prohibited!', and pushes you back.\n\r", ch);
    return true;
}

// A drink container counts whatever it costs, other things up to a cost of 10, so 11 is spared.
// Both must be takeable. Null gives false, which covers a room without contents.
bool is_trash(const obj_data *obj) {
    return obj && IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_TAKE) &&
           (obj->obj_flags.type_flag == ITEM_DRINKCON || obj->obj_flags.cost <= 10);
}

// Casts one spell for 10 mana, hence the refusal at 9 or less. The checks on silence, the room and
// the victim's immunity come before the draw, so they hold back the healing as well.
void fry_victim(char_data *ch) {
    if (ch->points.mana <= 9) return;
    char_data *victim = get_victim(ch);
    if (!victim || IS_AFFECTED(ch, AFF_SILENCE) ||
        IS_SET(world[ch->in_room].room_flags, ROOM_NO_MAGIC) || IS_AFFECTED(victim, AFF_SPELL_IMM))
        return;
    // A spell can have consequences for the caster himself, so his presence is recorded before the
    // cast and tested before his mana is touched.
    const victim_seen king = see_victim(ch);
    // Of nine outcomes, three give colour spray, two harm and two fireball. The remaining 0 and 8
    // reach the default, where half the draws heal and half do nothing.
    switch (number(0, 8)) {
    case 1:
    case 2:
    case 3:
        act("You raise your hand in a dramatical gesture.", TRUE, ch, nullptr, nullptr, TO_CHAR);
        act("$n raises $s hand in a dramatical gesture.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        mob_cast(SPELL_COLOR_SPRAY, GET_LEVEL(ch), ch, victim);
        break;
    case 4:
    case 5:
        act("You concentrate and mumble to yourself.", TRUE, ch, nullptr, nullptr, TO_CHAR);
        act("$n concentrates, and mumbles to $mself.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        mob_cast(SPELL_HARM, GET_LEVEL(ch), ch, victim);
        break;
    case 6:
    case 7:
        act("You look deep into the eyes of $N.", TRUE, ch, nullptr, victim, TO_CHAR);
        act("$n looks deep into the eyes of $N.", TRUE, ch, nullptr, victim, TO_NOTVICT);
        act("You see an ill-boding flame in the eye of $n.", TRUE, ch, nullptr, victim, TO_VICT);
        mob_cast(SPELL_FIREBALL, GET_LEVEL(ch), ch, victim);
        break;
    default:
        // This leaves the switch and not the method, so a turn without a spell still costs the
        // mana.
        if (number(0, 1)) break;
        act("You utter the words, 'pzar', to heal yourself.", TRUE, ch, nullptr, nullptr, TO_CHAR);
        act("$n utters the words, 'pzar'", TRUE, ch, nullptr, nullptr, TO_ROOM);
        mob_cast(SPELL_HEAL, GET_LEVEL(ch), ch, ch);
        break;
    }
    if (still_here(king)) ch->points.mana = sh_int(ch->points.mana - 10);
}

namespace {

// Paths are read by walk_step, one character per turn. This one wakes the king, moves him, opens a
// door, passes it and locks it behind him, greets, walks on through 5, 2, 2, 1, 1, sits down,
// greets again and ends at the dot.
const char *const throne_path = "W3o3cG52211rg.";
const char *const bedroom_path = "s33004o1c1S.";
// P has no case in walk_step, so the last four turns pass in silence. While they last the walk
// still counts as running, and king_welmar cannot start another. With no dot, the path ends by its
// length.
const char *const monolog_path = "ABCDPPPP";

// Indexed by the step letter minus A, so the lines must stay in step with the cases A to D.
const char *const monolog[] = {
    "$n proclaims 'Primus in regnis Geticis coronam'.",
    "$n proclaims 'regiam gessi, subiique regis'.",
    "$n proclaims 'munus et mores colui sereno'.",
    "$n proclaims 'principe dignos'.",
};

void start_walk(const char *path) {
    king_walk.move = true;
    king_walk.path = path;
    king_walk.index = 0;
}

// Putting back a default state clears flag, path and position together, so nothing of the old walk
// is left for the next one.
void end_walk() {
    king_walk = king_walk_state{};
}

void room_line(char_data *ch, const char *text) {
    act(text, FALSE, ch, nullptr, nullptr, TO_ROOM);
}

// Plays one character of the path per call, which spreads a walk over as many turns as it has
// steps.
void walk_step(char_data *ch) {
    if (king_walk.index >= king_walk.path.size()) {
        end_walk();
        return;
    }
    // The index moves on before the step is played, so a step is not repeated on the next turn
    // whatever comes of it.
    const char step = king_walk.path[king_walk.index++];
    switch (step) {
    case '.':
        end_walk();
        return;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        // A direction's command is its number plus one, as for every mover.
        do_move(ch, "", step - '0' + 1, 0);
        break;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
        room_line(ch, monolog[step - 'A']);
        break;
    case 'G':
        room_line(ch, "$n says 'Good morning, trusted friends.'");
        break;
    case 'S':
        ch->specials.position = POS_SLEEPING;
        room_line(ch, "$n lies down on $s beautiful bed and instantly falls asleep.");
        break;
    case 'W':
        ch->specials.position = POS_STANDING;
        room_line(ch, "$n awakens and stands up.");
        break;
    // Closing may have effects that remove the king, so he is checked again before the lock. The
    // door has to be shut before it is locked.
    case 'c': {
        const victim_seen seen = see_victim(ch);
        do_close(ch, "door", CMD_CLOSE, 0);
        if (still_here(seen)) do_lock(ch, "door", CMD_LOCK, 0);
        break;
    }
    case 'g':
        room_line(ch, "$n says 'Good morning, dear subjects.'");
        break;
    // The reverse order of c: unlock first, since a locked door does not open, with the same check
    // in between.
    case 'o': {
        const victim_seen seen = see_victim(ch);
        do_unlock(ch, "door", CMD_UNLOCK, 0);
        if (still_here(seen)) do_open(ch, "door", CMD_OPEN, 0);
        break;
    }
    case 'r':
        ch->specials.position = POS_SITTING;
        room_line(ch, "$n sits down on his great throne.");
        break;
    case 's':
        ch->specials.position = POS_STANDING;
        room_line(ch, "$n stands up.");
        break;
    default:
        break;
    }
    // Ends a path without a dot right after its last step. The flag is tested first because
    // extraction during the step may already have reset the walk.
    if (king_walk.move && king_walk.index >= king_walk.path.size()) end_walk();
}

} // namespace

// Clears the walk when a king is removed, so a later king does not take it up in the middle. He is
// known by his procedure, so this depends on assign_kings_castle having bound it.
void castle_char_extracted(const char_data *ch) {
    if (IS_NPC(ch) && ch->nr >= 0 && ch->nr < int(mob_index.size()) &&
        mob_index[ch->nr].func == king_welmar)
        end_walk();
}

int king_welmar(char_data *ch, int cmd, const char *) {
    // A walk needs both hour and room: 8 in room 15051, 21 or 12 in room 15017. The room test
    // keeps him from following a path from the wrong starting point, and a running walk is not
    // replaced.
    if (!king_walk.move && ch->in_room != NOWHERE) {
        const int room = world[ch->in_room].number;
        if (time_info.hours == 8 && room == 15051)
            start_walk(throne_path);
        else if (time_info.hours == 21 && room == 15017)
            start_walk(bedroom_path);
        else if (time_info.hours == 12 && room == 15017)
            start_walk(monolog_path);
    }
    if (cmd) return 0;
    // A sleeping king may act once a walk has begun, because the first step of the morning path is
    // what wakes him.
    if (GET_POS(ch) <= POS_STUNNED || (GET_POS(ch) == POS_SLEEPING && !king_walk.move)) return 0;
    // A fight halts the walk without ending it; the index stays, and later turns go on from there.
    if (ch->specials.fighting) {
        fry_victim(ch);
        return 0;
    }
    if (!banzaii(ch) && king_walk.move) walk_step(ch);
    return 0;
}

// After the call to arms, about one idle turn in three plays a scene, and it needs both pupils
// present and out of combat. The result is 0 in every case, so commands are not held up.
int training_master(char_data *ch, int cmd, const char *) {
    if (!AWAKE(ch) || ch->specials.fighting || cmd) return 0;
    if (banzaii(ch) || number(0, 2)) return 0;
    char_data *pupil1 = find_npc_by_name(ch, "Brian", 5);
    char_data *pupil2 = find_npc_by_name(ch, "Mick", 4);
    if (!pupil1 || !pupil2 || pupil1->specials.fighting || pupil2->specials.fighting) return 0;
    // Either pupil may take the active part, so the texts below need no mirrored copies.
    if (number(0, 1)) std::swap(pupil1, pupil2);
    // Sends three views of one event: to onlookers, to pupil1 as the actor and to pupil2 as the
    // other party.
    const auto scene = [&](const char *notvict, const char *actor, const char *victim) {
        act(notvict, FALSE, pupil1, nullptr, pupil2, TO_NOTVICT);
        act(actor, FALSE, pupil1, nullptr, pupil2, TO_CHAR);
        act(victim, FALSE, pupil1, nullptr, pupil2, TO_VICT);
    };
    switch (number(0, 7)) {
    case 0:
        scene("$n hits $N on $s head with a powerful blow.",
              "You hit $N on $s head with a powerful blow.",
              "$n hits you on your head with a powerful blow.");
        break;
    case 1:
        scene("$n hits $N in $s chest with a thrust.", "You manage to thrust $N in the chest.",
              "$n manages to thrust you in your chest.");
        break;
    case 2:
        act("You command your pupils to bow\n\r.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n commands his pupils to bow.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        act("$n bows before $N.", FALSE, pupil1, nullptr, pupil2, TO_NOTVICT);
        // The actor is still pupil1; swapping $N and $n in the text is what shows the second pupil
        // returning the bow.
        act("$N bows before $n.", FALSE, pupil1, nullptr, pupil2, TO_NOTVICT);
        act("You bow before $N, who returns your gesture.", FALSE, pupil1, nullptr, pupil2,
            TO_CHAR);
        act("You bow before $n, who returns your gesture.", FALSE, pupil1, nullptr, pupil2,
            TO_VICT);
        break;
    case 3:
        // Here the master takes the place of the second pupil, so $N is the one who yells and
        // pupil1 the one who fumbles.
        act("$N yells at $n, as he fumbles and drops his sword.", FALSE, pupil1, nullptr, ch,
            TO_NOTVICT);
        act("$n quickly picks up his weapon.", FALSE, pupil1, nullptr, ch, TO_ROOM);
        act("$N yells at you, as you fumble, losing your weapon.", FALSE, pupil1, nullptr, ch,
            TO_CHAR);
        send_to_char("You quickly pick up your weapon again.\n\r", pupil1);
        act("You yell at $n, as he fumbles, losing his weapon.", FALSE, pupil1, nullptr, ch,
            TO_VICT);
        break;
    case 4:
        scene("$N tricks $n, and slashes him across the back.",
              "$N tricks you, and slashes you across your back.",
              "You trick $n, and quickly slash him across his back.");
        break;
    case 5:
        scene("$n lunges a blow at $N but $N parries skillfully.",
              "You lunge a blow at $N but $E parries skillfully.",
              "$n lunges a blow at you, but you skillfully parry it.");
        break;
    case 6:
        scene("$n clumsily tries to kick $N, but misses.",
              "You clumsily miss $N with your poor excuse for a kick.",
              "$n fails an unusually clumsy attempt at kicking you.");
        break;
    default:
        act("You show your pupils an advanced technique.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        act("$n shows his pupils an advanced technique.", FALSE, ch, nullptr, nullptr, TO_ROOM);
        break;
    }
    return 0;
}

namespace {

// The king's bodyguards: stay with him, shield him and each other, and bar east.
int bodyguard(char_data *ch, int cmd, const char *arg, const char *partner_name) {
    if (!AWAKE(ch)) return 0;
    if (!cmd) {
        // Follow and rescue belong to idle turns; on a command the method goes straight to the
        // barrier.
        if (char_data *king = find_npc_by_name(ch, "King Welmar", 11)) {
            // As a player would follow: the king and the room see it, and a king
            // the bodyguard cannot see is not followed.
            if (!ch->master) do_follow(ch, "King Welmar", 0, 0);
            if (king->specials.fighting) do_npc_rescue(ch, king);
        }
        char_data *partner = find_npc_by_name(ch, partner_name, 3);
        // The partner is rescued when he has less than half the hit points of this bodyguard:
        // against 100, 49 qualifies and 50 does not.
        if (partner && partner != ch && partner->specials.fighting &&
            partner->points.hit * 2 < ch->points.hit)
            do_npc_rescue(ch, partner);
        // Tested again here because a rescue above may already have brought the bodyguard into the
        // fight.
        if (!ch->specials.fighting) banzaii(ch);
    }
    return block_way(ch, cmd, arg, 15049, 1);
}

// Same three views as in the training scenes, with both parties passed in. In all three texts $n
// is the actor and $N the victim.
void scene3(char_data *actor, char_data *victim, const char *notvict, const char *ch_line,
            const char *vict_line) {
    act(notvict, FALSE, actor, nullptr, victim, TO_NOTVICT);
    act(ch_line, FALSE, actor, nullptr, victim, TO_CHAR);
    act(vict_line, FALSE, actor, nullptr, victim, TO_VICT);
}

// Looks at the first object in the room alone, so one piece goes per turn and trash lying beneath
// something else waits. A null said drops the opening remark.
bool pick_up_trash(char_data *ch, const char *said, const char *done) {
    obj_data *obj = world[ch->in_room].contents;
    if (!is_trash(obj)) return false;
    if (said) room_line(ch, said);
    room_line(ch, done);
    // The object leaves the room's list before it joins the carrier's, so it is not held in two
    // places at once.
    obj_from_room(obj);
    obj_to_char(obj, ch);
    return true;
}

} // namespace

// The two bodyguards share one routine and name each other as the partner to rescue.
int tom(char_data *ch, int cmd, const char *arg) {
    return bodyguard(ch, cmd, arg, "Tim");
}

int tim(char_data *ch, int cmd, const char *arg) {
    return bodyguard(ch, cmd, arg, "Tom");
}

// Unlike the bodyguards, these two follow nobody and rescue nobody; they answer attacks on staff
// and bar direction 1 out of room 15036.
int DicknDavid(char_data *ch, int cmd, const char *arg) {
    if (!AWAKE(ch)) return 0;
    if (!cmd && !ch->specials.fighting) banzaii(ch);
    return block_way(ch, cmd, arg, 15036, 1);
}

// Returns 1 when an attack was made, where the king and the trainer return 0 after theirs.
int CastleGuard(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || ch->specials.fighting) return 0;
    return banzaii(ch) ? 1 : 0;
}

int James(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || ch->specials.fighting) return 0;
    return pick_up_trash(ch, "$n says: 'My oh my!  I ought to fire that lazy cleaning woman!'",
                         "$n picks up a piece of trash.")
               ? 1
               : 0;
}

int cleaning(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch)) return 0;
    return pick_up_trash(ch, nullptr, "$n picks up some trash.") ? 1 : 0;
}

int peter(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || ch->specials.fighting) return 0;
    // The order matters: defence is tried on each idle turn that gets this far, and the draw then
    // lets about one in four go on to an inspection.
    if (banzaii(ch) || number(0, 3)) return 0;
    char_data *guard = find_guard(ch);
    if (!guard) return 0;
    const int pick = number(0, 5);
    switch (pick) {
    case 0:
        scene3(ch, guard, "$N comes sharply into attention as $n inspects $M.",
               "$N comes sharply into attention as you inspect $M.",
               "You go sharply into attention as $n inspects you.");
        break;
    case 1:
        scene3(ch, guard, "$N looks very small, as $n roars at $M.",
               "$N looks very small as you roar at $M.", "You feel very small as $N roars at you.");
        break;
    case 2:
        scene3(ch, guard, "$n gives $N some Royal directions.", "You give $N some Royal directions.",
               "$n gives you some Royal directions.");
        break;
    default: {
        const char *const growls[] = {"$n growls: 'Those boots need polishing!'",
                                      "$n growls: 'Straighten that collar!'",
                                      "$n growls: 'That chain mail looks rusty!  CLEAN IT !!!'"};
        act("$n looks at you.", FALSE, ch, nullptr, guard, TO_VICT);
        act("$n looks at $N.", FALSE, ch, nullptr, guard, TO_NOTVICT);
        // Picks 3 to 5 reach this case, so subtracting 3 gives the index 0 to 2. A new growl needs
        // a wider draw above as well.
        act(growls[pick - 3], FALSE, ch, nullptr, guard, TO_ROOM);
        act("You growl at $N.", FALSE, ch, nullptr, guard, TO_CHAR);
        break;
    }
    }
    return 0;
}

// Mirrors the training scenes for two gamblers: about one idle turn in three, with a partner who
// is present, not this mobile itself and not fighting.
int jerry(char_data *ch, int cmd, const char *) {
    if (cmd || !AWAKE(ch) || ch->specials.fighting) return 0;
    if (banzaii(ch) || number(0, 2)) return 0;
    char_data *partner = find_npc_by_name(ch, "Michael", 7);
    if (!partner || partner == ch || partner->specials.fighting) return 0;
    char_data *actor = ch, *victim = partner;
    if (number(0, 1)) std::swap(actor, victim);
    // Each row holds the texts for onlookers, actor and victim, in the order scene3 takes them.
    static const char *const scenes[][3] = {
        {"$n rolls the dice and cheers loudly at the result.", "You roll the dice and cheer. GREAT!",
         "$n cheers loudly as $e rolls the dice."},
        {"$n curses the Goddess of Luck roundly as he sees $N's roll.",
         "You curse the Goddess of Luck as $N rolls.", "$n swears angrily. You are in luck!"},
        {"$n sighs loudly and gives $N some gold.",
         "You sigh loudly at the pain of having to give $N some gold.",
         "$n sighs loudly as $e gives you your rightful win."},
        {"$n smiles remorsefully as $N's roll tops his.",
         "You smile sadly as you see that $N beats you. Again.",
         "$n smiles remorsefully as your roll tops his."},
        {"$n excitedly follows the dice with his eyes.",
         "You excitedly follow the dice with your eyes.",
         "$n excitedly follows the dice with his eyes."},
        {"$n says 'Well, my luck has to change soon', as he shakes the dice.",
         "You say 'Well, my luck has to change soon' and shake the dice.",
         "$n says 'Well, my luck has to change soon', as he shakes the dice."},
    };
    // The upper bound is the last row, so it has to grow along with the table.
    const auto &s = scenes[number(0, 5)];
    scene3(actor, victim, s[0], s[1], s[2]);
    return 0;
}

namespace {

// A span of mobile numbers, both ends included, that share one procedure.
struct castle_row {
    int first, last;
    special_proc proc;
};

// The spans do not overlap; if they did, the later row would win. Staff numbers 15014, 15019,
// 15022 and 15023 have no row and get no procedure from here.
const castle_row castle_rows[] = {
    {15001, 15001, king_welmar}, {15003, 15011, CastleGuard}, {15027, 15029, CastleGuard},
    {15012, 15012, peter},       {15013, 15013, training_master}, {15016, 15016, James},
    {15017, 15017, cleaning},    {15020, 15020, tim},         {15021, 15021, tom},
    {15024, 15025, DicknDavid},  {15026, 15026, jerry},
};

} // namespace

// Needs mob_index to be filled already, since it writes the procedures into its entries.
void assign_kings_castle() {
    for (const castle_row &row : castle_rows)
        for (int vnum = row.first; vnum <= row.last; ++vnum) {
            // A number absent from the loaded world comes back negative and is skipped, which
            // keeps it from being used as an index.
            const int rnum = real_mobile(vnum);
            if (rnum >= 0) mob_index[rnum].func = row.proc;
        }
}

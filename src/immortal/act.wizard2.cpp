// Immortal commands: moving people, loading and purging, zones, advancing and
// restoring, snooping, switching and forcing, echoes and the immortal channels,
// shutdown and the game locks.
#include "immortal/act.wizard2.h"
#include "combat/fight.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "immortal/act.wizard.h"
#include "immortal/start.h"
#include "magic/saves.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"
#include "world/weather.h"
#include "world/zone_reset.h"

// Runs the immortal commands that act on the live game: moving, loading and purging, zone resets,
// changes to players, borrowed bodies, echoes, channels, shutdown and locks. A command usually
// splits its argument, finds its target and compares ranks before it changes anything, and tells
// the caller which step failed. The "all" forms of transfer, restore and force work from a copied
// list of connections, because one turn may close a later one. A borrowed body hangs on two
// descriptor pointers, character and original, so the code that removes bodies first hands the
// connection back through do_return.
int LOGBUG = 0;

namespace {

// Takes an index into world, as kept in in_room, not the room number a player types. Negative
// results of a failed lookup are refused too, so callers can test a location without checking for
// -1 first.
bool valid_room(int r) {
    return r >= 0 && r < int(world.size());
}

// Copies at most size-1 characters of src and ends the copy.
void copy_text(char *dst, size_t size, const char *src) {
    // strnlen stops at size-1, which leaves a byte for the terminator: with size 5, "abcdefg" is
    // kept as "abcd" and dst[4] ends it. The size must be at least 1, because 0 would wrap round
    // to a huge limit.
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// The integer a typed word starts with, held to the int range.
int int_value(const std::string &word) {
    errno = 0;
    // strtol reads as far as the digits go, so "12abc" gives 12 and a word without leading digits
    // gives 0. Numbers too long for a long come back as its largest or smallest value, and the two
    // tests below then bring them to the ends of int.
    long v = std::strtol(word.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// The character that owns a connection: the immortal while it is switched.
const char_data *owner_of(const descriptor_data *d) {
    // While an immortal is switched, original holds its own body and character the borrowed one;
    // otherwise original is null. The result is null for a connection that has no character yet,
    // so a caller must test it before reading a level.
    return d->original ? d->original : d->character;
}

bool connection_listed(const descriptor_data *d) {
    // Compares addresses and never reads through d, so the question may be asked about a
    // connection that has already been closed and freed.
    for (descriptor_data *i = descriptor_list; i; i = i->next)
        if (i == d) return true;
    return false;
}

// A connection taken from a snapshot of the list, still in the game with the same body.
bool still_playing(const descriptor_data *d, const char_data *ch) {
    // The order of the tests matters. The list search must come first because d may be gone by
    // now, and ch is read last, after d has been found to hold it still.
    return connection_listed(d) && d->character == ch && d->connected == CON_PLAYING &&
           !ch->extracted;
}

// The pairs are copied out so that callers can run commands that close connections without
// following the next pointer of a dead one. The copy goes stale as soon as such a command runs,
// which is why callers ask still_playing about an entry before acting on it.
std::vector<std::pair<descriptor_data *, char_data *>> playing_connections() {
    std::vector<std::pair<descriptor_data *, char_data *>> v;
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->connected == CON_PLAYING && d->character && !d->character->extracted)
            v.emplace_back(d, d->character);
    return v;
}

// The room must be a valid index, which callers check beforehand. A character that stands in no
// room skips the removal. Nothing is shown here, so callers send the departure text before the
// call and the arrival text after it, and each room sees its own half.
void move_char(char_data *ch, int room) {
    if (ch->in_room != NOWHERE) char_from_room(ch);
    char_to_room(ch, room);
}

// A switched-out immortal gets its connection back before its body leaves the world.
void return_switched_owner(char_data *body) {
    // Handles both ends of a switch. If somebody else is driving this body, the driver gets its
    // connection back. If this body is the one left behind, it has no desc, so the loop finds the
    // connection whose original it is and returns it from the body being driven.
    if (body->desc && body->desc->original) do_return(body, "", 0, 0);
    // A mobile cannot be a left-behind owner, as do_switch refuses mobiles as callers, and a body
    // that still has a desc here is on its own connection. Neither needs the search.
    if (IS_NPC(body) || body->desc) return;
    for (descriptor_data *t = descriptor_list; t; t = t->next)
        if (t->original == body && t->character) {
            do_return(t->character, "", 0, 0);
            return;
        }
}

// Saves a player in full with its objects, through a stand-in connection when it has
// lost its link (the host and hash the file keeps are then the character's own).
int save_with_objects(char_data *ch, int objmode) {
    if (ch->desc) return SaveCharV4(ch, 3, objmode, -1);
    descriptor_data stand_in;
    copy_text(stand_in.host, sizeof stand_in.host, ch->tmp_host);
    copy_text(stand_in.pwd, sizeof stand_in.pwd, ch->tmp_pwd);
    stand_in.character = ch;
    ch->desc = &stand_in;
    int r = SaveCharV4(ch, 3, objmode, -1);
    ch->desc = nullptr;
    return r;
}

void item_log_destroyed(char_data *ch, obj_data *obj) {
    // item_number is an index into obj_index, so it is checked against both ends before use.
    // Objects without a prototype there, or whose prototype has number 0, are destroyed without a
    // log line. Callers log before extract_obj because the description is read from the object
    // itself.
    if (obj->item_number < 0 || obj->item_number >= int(obj_index.size())) return;
    int vnum = obj_index[obj->item_number].virtual_nr;
    if (vnum == 0) return;
    ilog(sformat("[D_ITEM] %s just purged [%d] %s.", GET_NAME(ch), vnum,
                 obj->short_description.c_str()));
}

void send_line(char_data *to, const std::string &text) {
    send_to_char(text, to);
}

bool is_writing(const char_data *ch) {
    // The mobile test comes first because mobiles keep their own MOB_ flags in the same act field,
    // where a player bit could mean something else. The channels use this to leave people alone
    // while they compose text or mail.
    return !IS_NPC(ch) && (PLR_FLAGGED(ch, PLR_WRITING) || PLR_FLAGGED(ch, PLR_MAILING));
}

std::string in_colour(const char_data *to, const std::string &line) {
    // The first sequence turns the text cyan and the last one resets it. The line already carries
    // its line end, so the reset is sent after that and the colour does not run on into what
    // follows.
    if (PRF_FLAGGED(to, PRF_COLOR_2)) return "\x1b[36m" + line + "\x1b[0m";
    return line;
}

const char *him_her(const char_data *ch) {
    switch (ch->player.sex) {
    case SEX_MALE:
        return "him";
    case SEX_FEMALE:
        return "her";
    default:
        return "it";
    }
}

// Creates an empty marker file, or renews the time of an existing one.
void touch_marker(const char *path) {
    // Opened without truncation, so an existing marker keeps its contents. futimens with a null
    // pointer then sets both file times to now, which makes a repeated shutdown renew the marker
    // as well.
    int fd = open(path, O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return; // a marker that cannot be made does not stop the shutdown
    futimens(fd, nullptr);
    close(fd);
}

} // namespace

// ---------------------------------------------------------------------------
// Moving

int find_target_room(char_data *ch, const char *rawroomstr) {
    // Resolves a typed place for goto, at and teleport: a room number first, then a visible
    // character, then a visible object. It returns an index into world, or -1 after telling ch
    // why, so callers just stop on a negative result. Access is judged by the rank of ch, even
    // when someone else is to be sent there.
    std::string word;
    one_argument(rawroomstr, word);
    if (word.empty()) {
        send_to_char("You must supply a room number or name.\n\r", ch);
        return -1;
    }
    int location = -1;
    // A leading digit means a room number unless the word holds a dot: "3001" goes to real_room,
    // while "2.guard" is passed on whole to the name searches.
    if (std::isdigit(static_cast<unsigned char>(word[0])) && word.find('.') == std::string::npos) {
        location = real_room(int_value(word));
        if (location < 0) {
            send_to_char("No room exists with that number.\n\r", ch);
            return -1;
        }
    } else if (char_data *target = get_char_vis(ch, word.c_str())) {
        location = target->in_room;
    } else if (obj_data *obj = get_obj_vis(ch, word.c_str())) {
        if (obj->in_room == NOWHERE) {
            send_to_char("That object is not available.\n\r", ch);
            return -1;
        }
        location = obj->in_room;
    }
    // Serves two cases: no name matched, which leaves location at -1, and a character was found
    // whose in_room is not a usable index.
    if (!valid_room(location)) {
        send_to_char("No such creature or object around.\n\r", ch);
        return -1;
    }
    const room_data &r = world[location];
    // The two flags are tested separately, so a room that carries both asks for the higher of the
    // two ranks.
    if ((IS_SET(r.room_flags, ROOM_GODROOM) && GET_LEVEL(ch) < LVL_GOD) ||
        (IS_SET(r.room_flags, ROOM_IMPROOM) && GET_LEVEL(ch) < LVL_COIMPL)) {
        send_to_char("You are not godly enough to use that room!\n\r", ch);
        return -1;
    }
    // A private room is closed once two people are in it: people is the first and next_in_room the
    // second. An empty room, or one with a single occupant, can still be entered.
    if (GET_LEVEL(ch) < LVL_COIMPL && IS_SET(r.room_flags, ROOM_PRIVATE) && r.people &&
        r.people->next_in_room) {
        send_to_char("There's a private conversation going on in that room.\n\r", ch);
        return -1;
    }
    return location;
}

void do_goto(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    int location = find_target_room(ch, argument);
    if (location < 0) return;
    // The target was resolved above, so a refused goto shows nothing to the room. The departure
    // text has to go out before the move and the arrival text after it, since TO_ROOM reaches the
    // room where ch stands at that moment.
    act(sformat("$n %s", act_escape(ch->specials2.poofOut).c_str()).c_str(), TRUE, ch, nullptr,
        nullptr, TO_ROOM);
    move_char(ch, location);
    act(sformat("$n %s", act_escape(ch->specials2.poofIn).c_str()).c_str(), TRUE, ch, nullptr,
        nullptr, TO_ROOM);
    do_look(ch, "", 0, 0);
}

void do_at(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string where, line;
    half_chop(argument, where, line);
    if (where.empty()) {
        send_to_char("You must supply a room number or a name.\n\r", ch);
        return;
    }
    int location = find_target_room(ch, where.c_str());
    if (location < 0) return;
    const int original = ch->in_room;
    move_char(ch, location);
    // Taken after the arrival and before the command, so the later check compares with the visited
    // room and not with the one ch came from.
    const victim_seen seen = see_victim(ch);
    command_interpreter(ch, line.c_str());
    // A command that killed, extracted or moved ch ends the visit where it left ch.
    if (still_here(seen) && valid_room(original)) move_char(ch, original);
}

namespace {

void transfer_one(char_data *ch, char_data *victim) {
    // Both ch and victim must be in a room when this is called, and the callers check that. The
    // smoke messages are sent on either side of the move, so the old room sees the departure and
    // the new one the arrival.
    act("$n disappears in a mushroom cloud.", FALSE, victim, nullptr, nullptr, TO_ROOM);
    move_char(victim, ch->in_room);
    act("$n arrives from a puff of smoke.", FALSE, victim, nullptr, nullptr, TO_ROOM);
    act("$n has transferred you!", FALSE, ch, nullptr, victim, TO_VICT);
    do_look(victim, "", 0, 0);
}

} // namespace

void do_trans(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Whom do you wish to transfer?\n\r", ch);
        return;
    }
    if (!str_cmp(name.c_str(), "all")) {
        // One of two gates applies, chosen by the build rules: either the caller's name is listed
        // under transfer_all_name, whatever its level, or its level must be strictly above
        // LVL_COIMPL.
        if (rules().transfer_all_by_name ? !operator_may(ch, "transfer_all_name")
                                         : GET_LEVEL(ch) <= LVL_COIMPL) {
            send_to_char("NOT.\n\r", ch);
            return;
        }
        for (auto [d, victim] : playing_connections()) {
            if (victim == ch || GET_LEVEL(victim) >= GET_LEVEL(ch)) continue;
            // A look or an arrival may have closed a connection further down.
            if (!still_playing(d, victim) || victim->in_room == NOWHERE) continue;
            // The caller's room is the destination, so the loop ends as soon as the caller has
            // left the world or has no valid room.
            if (ch->extracted || !valid_room(ch->in_room)) break;
            transfer_one(ch, victim);
        }
        send_to_char("Ok.\n\r", ch);
        return;
    }
    // For a single target the rank test looks at players alone: a mobile may be fetched whatever
    // its level, while a player of equal level is refused.
    char_data *victim = get_char_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("No-one by that name around.\n\r", ch);
    } else if (victim == ch) {
        send_to_char("That doesn't make much sense, does it?\n\r", ch);
    } else if (!IS_NPC(victim) && GET_LEVEL(victim) >= GET_LEVEL(ch)) {
        send_to_char("Go transfer someone your own size.\n\r", ch);
    } else if (victim->in_room != NOWHERE) {
        transfer_one(ch, victim);
        log(sformat("(GC) %s has transferred %s to %d.", GET_NAME(ch), GET_NAME(victim),
                    int(world[ch->in_room].number)));
    }
}

void do_teleport(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name, where;
    half_chop(argument, name, where);
    // The chain below stops at the first problem. A mobile may be of the caller's own level but
    // not above it, whereas a player must be strictly below: at level 33 a caller can send a level
    // 33 mobile but not a level 33 player.
    char_data *victim = nullptr;
    if (name.empty()) {
        send_to_char("Who do you wish to teleport?\n\r", ch);
    } else if (!(victim = get_char_vis(ch, name.c_str()))) {
        send_to_char("No-one by that name around.\n\r", ch);
    } else if (victim == ch) {
        send_to_char("Use 'goto' to teleport yourself.\n\r", ch);
    } else if (where.empty()) {
        send_to_char("Where do you wish to send this person?\n\r", ch);
    } else if (GET_LEVEL(victim) > GET_LEVEL(ch) ||
               (!IS_NPC(victim) && GET_LEVEL(victim) >= GET_LEVEL(ch))) {
        send_to_char("No, you really don't want to do that.\n\r", ch);
    } else {
        // The room is checked with the caller's rights, and before any message, so a refused
        // destination leaves the victim where it is with nothing shown to the room.
        int target = find_target_room(ch, where.c_str());
        if (target < 0 || victim->in_room == NOWHERE) return;
        act("$n disappears in a puff of smoke.", FALSE, victim, nullptr, nullptr, TO_ROOM);
        move_char(victim, target);
        act("$n arrives from a puff of smoke.", FALSE, victim, nullptr, nullptr, TO_ROOM);
        act("$n has teleported you!", FALSE, ch, nullptr, victim, TO_VICT);
        do_look(victim, "", 0, 0);
        log(sformat("(GC) %s has teleported %s to %d.", GET_NAME(ch), GET_NAME(victim),
                    int(world[target].number)));
    }
}

void do_poofset(char_data *ch, const char *argument, int, int subcmd) {
    char *field;
    if (subcmd == SCMD_POOFIN)
        field = ch->specials2.poofIn;
    else if (subcmd == SCMD_POOFOUT)
        field = ch->specials2.poofOut;
    else
        return;
    const char *text = skip_spaces(argument ? argument : "");
    // A text of exactly the buffer's size is refused too, since the terminator needs the last
    // byte. Both fields are measured by poofIn, so the two arrays must keep the same length. An
    // empty text passes and clears the field.
    if (std::strlen(text) >= sizeof ch->specials2.poofIn) {
        send_to_char(sformat("That is too long; a poof text holds at most %d characters.\n\r",
                             int(sizeof ch->specials2.poofIn) - 1),
                     ch);
        return;
    }
    copy_text(field, sizeof ch->specials2.poofIn, text);
    send_to_char("Ok.\n\r", ch);
}

// ---------------------------------------------------------------------------
// Loading, purging, zones

void do_load(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string type, num;
    argument_interpreter(argument, type, num);
    if (type.empty() || num.empty()) {
        send_to_char("Usage: load { obj | mob } <number>\n\r", ch);
        if (GET_LEVEL(ch) >= LVL_COIMPL) send_to_char("Usage: load player <playername>\n\r", ch);
        return;
    }
    const int number = int_value(num);
    if (number < 0) {
        send_to_char("A NEGATIVE number??\n\r", ch);
        return;
    }
    if (!valid_room(ch->in_room)) return;
    // The typed word may be shortened, so "m" is enough for mob and "o" for obj. real_mobile turns
    // the number into an index, and REAL tells read_mobile that it is being given that index.
    if (is_abbrev(type.c_str(), "mob")) {
        int r = real_mobile(number);
        if (r < 0) {
            send_to_char("There is no monster with that number.\n\r", ch);
            return;
        }
        if (number == 40000 && GET_LEVEL(ch) < LVL_COIMPL) {
            send_to_char("Sorry, only 35+ can load Terminators...\n\r", ch);
            return;
        }
        // Read from the prototype, before read_mobile, so that a refusal leaves no mobile behind
        // to be removed.
        if (IS_SET(mob_proto[r].specials2.act, MOB_CIMP_LOAD) && GET_LEVEL(ch) < LVL_COIMPL) {
            send_to_char("Sorry, only 35+ can load this mob...\n\r", ch);
            return;
        }
        char_data *mob = read_mobile(r, REAL);
        if (!mob) return;
        mob->specials.hunt_kill_toggle = 0;
        // Kept as the room's number, unlike in_room, which is an index into world.
        mob->specials.hunt_kill_homeroom = world[ch->in_room].number;
        char_to_room(mob, ch->in_room);
        act("$n makes a quaint, magical gesture with one hand.", TRUE, ch, nullptr, nullptr,
            TO_ROOM);
        act("$n has created $N!", FALSE, ch, nullptr, mob, TO_ROOM);
        act("You create $N.", FALSE, ch, nullptr, mob, TO_CHAR);
    } else if (is_abbrev(type.c_str(), "obj")) {
        int r = real_object(number);
        if (r < 0) {
            send_to_char("There is no object with that number.\n\r", ch);
            return;
        }
        // Both ends are included, and the caller's level makes no difference to this refusal.
        if (number >= 40000 && number <= 40999) {
            send_to_char("You cannot load this object -- use conjure.\n\r", ch);
            return;
        }
        obj_data *obj = read_object(r, REAL);
        if (!obj) return;
        // The flags are read from the object that was just made, not from a prototype, so each
        // refusal below has to extract it again. The first matching flag picks the message: an
        // item that is both quest and limited tells a caller below LVL_GOD about the quest flag.
        const int32_t extra = obj->obj_flags.extra_flags;
        const char *refusal = nullptr;
        if (IS_SET(extra, ITEM_QUEST) && GET_LEVEL(ch) < LVL_GOD)
            refusal = "That is a quest only item -- you can't load that.\n\r";
        else if (IS_SET(extra, ITEM_CIMP_LOAD) && GET_LEVEL(ch) < LVL_COIMPL)
            refusal = "That is a cimp load only item -- you can't load that.\n\r";
        else if (IS_SET(extra, ITEM_LIMITED) && GET_LEVEL(ch) < LVL_DEMIGOD)
            refusal = "That is a limited item -- sorry you can't load that.\n\r";
        if (refusal) {
            send_to_char(refusal, ch);
            extract_obj(obj);
            return;
        }
        // An object that cannot be taken is put on the floor of the caller's room instead of into
        // the inventory.
        if (IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_TAKE))
            obj_to_char(obj, ch);
        else
            obj_to_room(obj, ch->in_room);
        act("$n makes a strange magical gesture.", TRUE, ch, nullptr, nullptr, TO_ROOM);
        act("$n has created $p!", FALSE, ch, obj, nullptr, TO_ROOM);
        act("You create $p.", FALSE, ch, obj, nullptr, TO_CHAR);
        if (IS_SET(extra, ITEM_LIMITED))
            mudlog(sformat("(GC)%s has loaded limited item: %s", GET_NAME(ch),
                           obj->short_description.c_str()),
                   NRM, GET_LEVEL(ch), TRUE);
    } else if (is_abbrev(type.c_str(), "player")) {
        send_to_char("Don't do that yet. :P\n\r", ch);
    }
}

namespace {

// A player leaves the world with its objects: saved once, then its objects are
// destroyed with it, so nothing is left on the floor.
void purge_player(char_data *victim) {
    // The connections are sorted out first, so that a victim away in another body has its link
    // again and an immortal driving the victim gets its own body back. The save must then precede
    // ExtractObjects, because it writes the objects the player still carries. extract_char comes
    // last, when nothing refers to a connection any more.
    return_switched_owner(victim);
    save_with_objects(victim, 0);
    ExtractObjects(victim);
    if (descriptor_data *d = victim->desc) {
        // Detached first: the close must not save the emptied character again.
        victim->desc = nullptr;
        // Both directions of the link are cut, so that the close finds no character on the
        // connection.
        d->character = nullptr;
        close_socket(d);
    }
    extract_char(victim);
}

void purge_mobile(char_data *victim) {
    // An immortal may be driving this mobile. Its connection is handed back while the body still
    // exists, otherwise it would go on pointing at a removed character.
    if (victim->desc && victim->desc->original) do_return(victim, "", 0, 0);
    if (victim->specials.fighting) stop_fighting(victim);
    extract_char(victim);
}

void purge_room_contents(char_data *ch, int room) {
    // Works from a list made beforehand, and asks whether each entry is still in the room, because
    // removing one may take others along. Players are spared. A null ch, as do_zclear passes,
    // leaves the destroyed items out of the item log.
    for (char_data *k : people_of(room))
        if (char_still_in(k, room) && IS_NPC(k)) purge_mobile(k);
    for (obj_data *o : contents_of(world[room].contents))
        if (obj_still_in_room(o, room)) {
            if (ch) item_log_destroyed(ch, o);
            extract_obj(o);
        }
}

} // namespace

void do_purge(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch) || !valid_room(ch->in_room)) return;
    std::string name;
    one_argument(argument, name);
    const int room = ch->in_room;
    if (!name.empty()) {
        // Characters are tried before objects, so a name that fits both destroys the character. A
        // mobile may be of any level; a player must be below the caller.
        if (char_data *victim = get_char_room_vis(ch, name.c_str())) {
            if (!IS_NPC(victim) && GET_LEVEL(victim) >= GET_LEVEL(ch)) {
                send_to_char("Fuuuuuuuuu!\n\r", ch);
                return;
            }
            // The messages and the log line come before the removal because they take their names
            // from the victim.
            act("$n disintegrates $N.", FALSE, ch, nullptr, victim, TO_NOTVICT);
            act("You disintegrate $N.", FALSE, ch, nullptr, victim, TO_CHAR);
            if (IS_NPC(victim)) {
                purge_mobile(victim);
            } else {
                mudlog(sformat("(GC) %s has purged %s.", GET_NAME(ch), GET_NAME(victim)), NRM,
                       LVL_DEMIGOD, TRUE);
                purge_player(victim);
            }
            send_to_char("Ok.\n\r", ch);
            return;
        }
        obj_data *obj = get_obj_in_list_vis(ch, name.c_str(), world[room].contents);
        if (!obj) {
            send_to_char("I don't know anyone or anything by that name.\n\r", ch);
            return;
        }
        act("$n destroys $p.", FALSE, ch, obj, nullptr, TO_ROOM);
        act("You destroy $p.", FALSE, ch, obj, nullptr, TO_CHAR);
        // Logged while the object still exists, as in the clearing of a whole room.
        item_log_destroyed(ch, obj);
        extract_obj(obj);
        send_to_char("Ok.\n\r", ch);
        return;
    }
    // Reached when no name was given: the whole room is cleared of mobiles and objects, and the
    // players in it stay.
    act("$n gestures... You are surrounded by scorching flames!", FALSE, ch, nullptr, nullptr,
        TO_ROOM);
    send_to_room("The world seems a little cleaner.\n\r", room);
    purge_room_contents(ch, room);
}

namespace {

// Turns a zone's own number into its index in zone_table, which is what the reset functions and a
// room's zone field use. The first match wins if a number occurs twice, and -1 means there is
// none.
int zone_by_number(int n) {
    for (int z = 0; z < int(zone_table.size()); ++z)
        if (zone_table[z].number == n) return z;
    return -1;
}

void reset_one_zone(int z) {
    zone_data &zone = zone_table[z];
    // Any one of the three mode bits asks for a clearing, which has to come before the reset: done
    // afterwards, it could sweep away what the reset had just loaded.
    if (zone.reset_mode & (ZONE_CMOB | ZONE_COBJ | ZONE_CPC)) clear_zone(z, zone.reset_mode);
    if (zone.version == 1)
        reset_zoneV1(z);
    else
        reset_zoneV2(z);
}

} // namespace

void do_zreset(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Homie don't play that!\n\r", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        send_to_char("You must specify a zone.\n\r", ch);
        return;
    }
    if (word == "*") {
        for (int z = 0; z < int(zone_table.size()); ++z)
            reset_one_zone(z);
        send_to_char("Reset world.\n\r", ch);
        return;
    }
    int z = -1;
    if (word == ".") {
        // A dot means the zone the caller stands in. The room already stores an index, so no
        // search by number is needed, but it is still checked against the table before use.
        if (valid_room(ch->in_room)) z = world[ch->in_room].zone;
        if (z >= int(zone_table.size())) z = -1;
    } else {
        z = zone_by_number(int_value(word));
    }
    if (z < 0) {
        send_to_char("Invalid zone number.\n\r", ch);
        return;
    }
    reset_one_zone(z);
    const std::string name = zone_table[z].name;
    send_to_char(sformat("Reset zone %d: %s.\n\r", z, name.c_str()), ch);
    // Logged at LVL_GOD, or at the caller's invisibility level when that is higher.
    mudlog(sformat("(GC) %s reset zone %d (%s)", GET_NAME(ch), z, name.c_str()), NRM,
           MAX(LVL_GOD, ch->specials.invis_level), TRUE);
}

void do_zclear(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Homie don't play that!\n\r", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    if (word.empty()) {
        send_to_char("You must specify a zone.\n\r", ch);
        return;
    }
    int z = zone_by_number(int_value(word));
    if (z < 0) {
        send_to_char("Invalid zone number.\n\r", ch);
        return;
    }
    // Zones keep no list of their rooms here, so the whole world is walked and each room is
    // compared by its zone index. Players and what they carry are left alone.
    for (int r = 0; r < int(world.size()); ++r)
        if (world[r].zone == z) purge_room_contents(nullptr, r);
}

void do_zcmdlist(char_data *, const char *, int, int) {}

// ---------------------------------------------------------------------------
// Advancing, restoring, disciplining

void do_advance(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name, rest, level_word;
    half_chop(argument, name, rest);
    // half_chop keeps the rest whole: the level is its first word.
    one_argument(rest.c_str(), level_word);
    if (name.empty()) {
        send_to_char("Advance who?\n\r", ch);
        return;
    }
    char_data *victim = get_char_vis(ch, name.c_str());
    if (!victim) {
        send_to_char("That player is not here.\n\r", ch);
        return;
    }
    if (IS_NPC(victim)) {
        send_to_char("NO!  Not on NPC's.\n\r", ch);
        return;
    }
    // A character at level 0 is to be started, not advanced: the target becomes 1 without a number
    // being typed, and a number that was typed is ignored.
    int newlevel = 1;
    if (GET_LEVEL(victim) != 0) {
        if (level_word.empty()) {
            send_to_char("You must supply a level number.\n\r", ch);
            return;
        }
        if (!std::isdigit(static_cast<unsigned char>(level_word[0]))) {
            send_to_char("Second argument must be a positive integer.\n\r", ch);
            return;
        }
        newlevel = int_value(level_word);
        // Level 0 is the unstarted state, not a level one can be put back to.
        if (newlevel < 1) {
            send_to_char("Second argument must be a positive integer.\n\r", ch);
            return;
        }
    }
    // Up to and including LVL_GOD, a caller can start a new character or put somebody to level 1,
    // and nothing higher.
    if (newlevel >= 2 && GET_LEVEL(ch) <= LVL_GOD) {
        send_to_char("Thou art not godly enough.\n\r", ch);
        return;
    }
    if (newlevel >= LVL_TOP) {
        send_to_char("36 is the highest possible level.\n\r", ch);
        return;
    }
    // Nobody changes the level of someone of its own rank or above (itself included).
    if (newlevel > GET_LEVEL(ch) || GET_LEVEL(victim) >= GET_LEVEL(ch)) {
        send_to_char("Ummmm...no, I don't think so.\n\r", ch);
        return;
    }
    act("$n makes some strange gestures.\n\rA strange feeling comes upon you,\n\rLike a giant "
        "hand, light comes down from\n\rabove, grabbing your body, that begins\n\rto pulse with "
        "colored lights from inside.\n\rYour head seems to be filled with demons\n\rfrom another "
        "plane as your body dissolves\n\rto the elements of time and space itself.\n\rSuddenly a "
        "silent explosion of light snaps\n\ryou back to reality.  You feel slightly\n\rdifferent.",
        FALSE, ch, nullptr, victim, TO_VICT);
    send_to_char("Ok.\n\r", ch);
    if (GET_LEVEL(victim) == 0) {
        do_start(victim);
        return;
    }
    if (GET_LEVEL(victim) >= LVL_IMPL) {
        send_to_char("Some idiot just tried to advance your level.\n\r", victim);
        send_to_char("IMPOSSIBLE!  IDIOTIC!\n\r", ch);
        return;
    }
    const int old = GET_LEVEL(victim);
    mudlog(sformat("(GC) %s has advanced %s to level %d (from %d)", GET_NAME(ch), GET_NAME(victim),
                   newlevel, old),
           BRF, GET_LEVEL(ch), TRUE);
    // Covers a lower level and also the same one: the level is written directly and experience
    // goes back to 1. advance_level is not called on this path.
    if (newlevel <= old) {
        victim->points.exp = 1;
        victim->player.level = sbyte(newlevel);
    } else {
        // The gains come from advance_level, one call for each level, with the new level already
        // set. From 5 to 8 it runs at 6, 7 and 8; a single jump to 8 would call it once.
        for (int l = old + 1; l <= newlevel; ++l) {
            victim->player.level = sbyte(l);
            advance_level(victim);
        }
    }
    // Set before the save, so that the file gets the title belonging to the new level.
    set_title(victim);
    SaveCharV4(victim, 1, 0, -1);
}

namespace {

void heal_fully(char_data *vict) {
    // The points are set to their maximum, not added to, so a value above the maximum comes down.
    // The position does not follow by itself, and callers run update_pos afterwards.
    vict->points.hit = vict->points.max_hit;
    vict->points.mana = vict->points.max_mana;
    vict->points.move = vict->points.max_move;
}

} // namespace

void do_restore(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Whom do you wish to restore?\n\r", ch);
        return;
    }
    if (!str_cmp(name.c_str(), "all")) {
        // The caller is left out, and the others get their points back and nothing more: the skill
        // and ability gifts further down belong to the form that names one person.
        for (auto [d, vict] : playing_connections()) {
            if (vict == ch || !still_playing(d, vict)) continue;
            heal_fully(vict);
            update_pos(vict);
            act("You have been fully healed by $N!", FALSE, vict, nullptr, ch, TO_CHAR);
        }
        send_to_char("Okay, you make it so!\r\n", ch);
        mudlog(sformat("(GC) %s restored everyone.", GET_NAME(ch)), NRM,
               MAX(LVL_GOD, ch->specials.invis_level), TRUE);
        return;
    }
    char_data *vict = get_char_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No-one by that name in the world.\n\r", ch);
        return;
    }
    heal_fully(vict);
    // Both sides must qualify: the caller above LVL_DEMIGOD and the target above LVL_MAX_MORTAL.
    // Otherwise this is a plain healing.
    if (GET_LEVEL(ch) > LVL_DEMIGOD && GET_LEVEL(vict) > LVL_MAX_MORTAL) {
        for (ubyte &s : vict->skills)
            s = 100;
        if (GET_LEVEL(vict) > LVL_DEMIGOD) {
            vict->abilities.intel = 25;
            vict->abilities.wis = 25;
            vict->abilities.dex = 25;
            vict->abilities.str = 25;
            vict->abilities.con = 25;
            vict->abilities.str_add = 100;
        }
        // The working abilities are overwritten from the base ones, even when the block above left
        // those unchanged, so differences held in tmpabilities alone are lost.
        vict->tmpabilities = vict->abilities;
    }
    update_pos(vict);
    send_to_char("Done.\n\r", ch);
    act("You have been fully healed by $N!", FALSE, vict, nullptr, ch, TO_CHAR);
    // Only restores of characters below LVL_IMMORT are logged.
    if (GET_LEVEL(vict) < LVL_IMMORT)
        mudlog(sformat("(GC) %s just restored %s", GET_NAME(ch), GET_NAME(vict)), BRF,
               GET_LEVEL(ch), TRUE);
}

void do_wizutil(char_data *ch, const char *argument, int, int subcmd) {
    if (IS_NPC(ch)) {
        send_to_char("You're just an unfrozen caveman NPC.\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Yes, but for whom?!?\n\r", ch);
        return;
    }
    char_data *vict = get_char_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("There is no such player.\n\r", ch);
        return;
    }
    if (IS_NPC(vict)) {
        send_to_char("You can't do that to a mob!\n\r", ch);
        return;
    }
    // Acting on oneself is let through here; freezing refuses it in its own case. A case that
    // changes something ends in break and reaches the save at the bottom, while a refusal returns
    // and leaves the file untouched.
    if (vict != ch && GET_LEVEL(vict) >= GET_LEVEL(ch)) {
        send_to_char("Hmmm...you'd better not.\n\r", ch);
        return;
    }
    const int loglevel = MAX(LVL_DEMIGOD, ch->specials.invis_level);
    switch (subcmd) {
    case SCMD_PARDON:
        if (!PLR_FLAGGED(vict, PLR_THIEF | PLR_KILLER)) {
            send_to_char("Your victim is not flagged.\n\r", ch);
            return;
        }
        REMOVE_BIT(vict->specials2.act, PLR_THIEF | PLR_KILLER);
        // Mobiles already on the player's trail are called off too; clearing the flags alone would
        // leave their hunting pointer set.
        for (char_data *i = character_list; i; i = i->next)
            if (!i->extracted && i->specials.hunting == vict) i->specials.hunting = nullptr;
        send_to_char("Pardoned.\n\r", ch);
        send_to_char("You have been pardoned by the Gods!\n\r", vict);
        mudlog(sformat("(GC) %s pardoned by %s", GET_NAME(vict), GET_NAME(ch)), BRF, loglevel,
               TRUE);
        break;
    case SCMD_NOTITLE: {
        TOGGLE_BIT(vict->specials2.act, PLR_NOTITLE);
        vict->player.title = "[NOTITLED DUE TO STUPIDITY]";
        std::string line =
            sformat("(GC) Notitle %s for %s by %s.", PLR_FLAGGED(vict, PLR_NOTITLE) ? "ON" : "OFF",
                    GET_NAME(vict), GET_NAME(ch));
        mudlog(line, NRM, loglevel, TRUE);
        send_to_char(line + "\n\r", ch);
        break;
    }
    case SCMD_MUTE: {
        TOGGLE_BIT(vict->specials2.act, PLR_NOSHOUT);
        // The flag is read after the toggle, so ON and OFF name the new state.
        std::string line =
            sformat("(GC) Squelch %s for %s by %s.", PLR_FLAGGED(vict, PLR_NOSHOUT) ? "ON" : "OFF",
                    GET_NAME(vict), GET_NAME(ch));
        mudlog(line, BRF, loglevel, TRUE);
        send_to_char(line + "\n\r", ch);
        break;
    }
    case SCMD_FREEZE:
        if (ch == vict) {
            send_to_char("Oh, yeah, THAT'S real smart...\n\r", ch);
            return;
        }
        if (PLR_FLAGGED(vict, PLR_FROZEN)) {
            send_to_char("Your victim is already pretty cold.\n\r", ch);
            return;
        }
        SET_BIT(vict->specials2.act, PLR_FROZEN);
        // Remembers the rank of whoever froze the player, and the thaw compares against it: after
        // a freeze at level 35, a caller of level 34 is refused while one of level 35 may thaw.
        vict->specials2.freeze_level = sbyte(GET_LEVEL(ch));
        send_to_char("A bitter wind suddenly rises and drains every erg of heat from your "
                     "body!\n\rYou feel frozen!\n\r",
                     vict);
        send_to_char("Frozen.\n\r", ch);
        act("A sudden cold wind conjured from nowhere freezes $n!", FALSE, vict, nullptr, nullptr,
            TO_ROOM);
        mudlog(sformat("(GC) %s frozen by %s.", GET_NAME(vict), GET_NAME(ch)), BRF, loglevel, TRUE);
        break;
    case SCMD_THAW:
        if (!PLR_FLAGGED(vict, PLR_FROZEN)) {
            send_to_char("Sorry, your victim is not morbidly encased in ice at the moment.\n\r",
                         ch);
            return;
        }
        if (vict->specials2.freeze_level > GET_LEVEL(ch)) {
            send_to_char(sformat("Sorry, a level %d God froze %s... you can't unfreeze %s.\n\r",
                                 int(vict->specials2.freeze_level), GET_NAME(vict), him_her(vict)),
                         ch);
            return;
        }
        mudlog(sformat("(GC) %s un-frozen by %s.", GET_NAME(vict), GET_NAME(ch)), BRF, loglevel,
               TRUE);
        REMOVE_BIT(vict->specials2.act, PLR_FROZEN);
        send_to_char("A fireball suddenly explodes in front of you, melting the ice!\n\rYou feel "
                     "thawed.\n\r",
                     vict);
        send_to_char("Thawed.\n\r", ch);
        act("A sudden fireball conjured from nowhere thaws $n!", FALSE, vict, nullptr, nullptr,
            TO_ROOM);
        break;
    case SCMD_UNAFFECT:
        if (!vict->affected) {
            send_to_char("Your victim does not have any affections!\n\r", ch);
            return;
        }
        // The head of the list is removed until none is left, so the loop relies on affect_remove
        // unlinking what it is given. set_race_bits follows the loop, so that no later removal can
        // undo what it sets.
        while (vict->affected)
            affect_remove(vict, vict->affected);
        set_race_bits(vict);
        send_to_char("All spells removed.\n\r", ch);
        send_to_char("There is a brief flash of light!\n\rYou feel slightly different.\n\r", vict);
        break;
    case SCMD_REROLL:
        send_to_char("Rerolled...\n\r", ch);
        roll_abilities(vict);
        log(sformat("(GC) %s has rerolled %s.", GET_NAME(ch), GET_NAME(vict)));
        break;
    case SCMD_SHOWSKILL: {
        std::string text = "skill             percent\n\r";
        // Walks one linked list per spell level, joined through plevel. A character with no skill
        // table is shown 80 for each entry. Otherwise the number is checked against the table's
        // size before it is used as an index, and skills at 0 are left out.
        for (int lev = 0; lev < SPELL_LEVELS; ++lev)
            for (spell_info_type *s = spell_level[lev]; s; s = s->plevel) {
                int value = 80;
                if (!vict->skills.empty()) {
                    if (s->number < 0 || s->number >= int(vict->skills.size())) continue;
                    value = vict->skills[s->number];
                }
                if (value) text += sformat("%30s %5d\n\r", s->name.c_str(), value);
            }
        send_to_char(text, ch);
        break;
    }
    // An unknown subcommand leaves here, before the save.
    default:
        return;
    }
    // Shared by the cases that end in break.
    SaveCharV4(vict, 1, 0, -1);
}

// ---------------------------------------------------------------------------
// Connections and bodies

namespace {

void end_snoop(char_data *ch, int loglevel) {
    // The call also reports who was being snooped, and null means there was no snoop to end. ch
    // must have a connection, which do_snoop tests first. Callers at LVL_IMPL or above stop
    // without a log line.
    char_data *target = end_snoop_of(ch->desc);
    if (!target) return;
    if (GET_LEVEL(ch) < LVL_IMPL)
        mudlog(sformat("%s has stopped snooping %s.", GET_NAME(ch), GET_NAME(target)), NRM,
               loglevel, TRUE);
}

} // namespace

void do_snoop(char_data *ch, const char *argument, int, int) {
    if (!ch->desc) return;
    std::string name;
    one_argument(argument, name);
    // Without a name the caller is its own target, which is how a running snoop is ended.
    char_data *victim = ch;
    if (!name.empty() && !(victim = get_char_vis(ch, name.c_str()))) {
        send_to_char("No such person around.\n\r", ch);
        return;
    }
    if (!victim->desc) {
        send_to_char("There's no link.. nothing to snoop.\n\r", ch);
        return;
    }
    if (victim == ch) {
        send_to_char("Ok, you just snoop yourself.\n\r", ch);
        end_snoop(ch, LVL_IMPL);
        return;
    }
    // A connection has room for one snooper, so a second one is turned away.
    if (victim->desc->snoop.snoop_by) {
        send_to_char("Busy already. \n\r", ch);
        return;
    }
    // The rank that counts is the connection's owner's, even behind a switched body, on
    // both sides.
    const char_data *owner = owner_of(victim->desc);
    const int rank = acting_level(ch);
    // Both the body and its owner must be below the caller: an immortal of level 34 inside a level
    // 5 mobile still counts as 34.
    if (GET_LEVEL(victim) >= rank || (owner && GET_LEVEL(owner) >= rank)) {
        send_to_char("You failed.\n\r", ch);
        return;
    }
    send_to_char("Ok. \n\r", ch);
    // A connection follows one target at a time, so the old snoop is closed before the new
    // pointers are written. The link has two ends, snooping on this side and snoop_by on the
    // other, and they must be set and cleared together.
    end_snoop(ch, GET_LEVEL(ch));
    ch->desc->snoop.snooping = victim;
    victim->desc->snoop.snoop_by = ch;
    if (GET_LEVEL(ch) < LVL_IMPL)
        mudlog(sformat("%s has started snooping %s.", GET_NAME(ch), GET_NAME(victim)), NRM,
               GET_LEVEL(ch), TRUE);
}

void do_switch(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    // From a borrowed body the return would land in that body, not the immortal's.
    if (ch->desc && ch->desc->original) {
        send_to_char("You are switched already; return first.\n\r", ch);
        return;
    }
    std::string name;
    one_argument(argument, name);
    if (name.empty()) {
        send_to_char("Switch with who?\n\r", ch);
        return;
    }
    // Looked up by name alone, without asking whether ch can see the target.
    char_data *victim = get_char(name.c_str());
    if (!victim) {
        send_to_char("They aren't here.\n\r", ch);
    } else if (ch == victim) {
        send_to_char("He he he... We are jolly funny today, eh?\n\r", ch);
    } else if (GET_LEVEL(victim) > GET_LEVEL(ch) ||
               (!IS_NPC(victim) && GET_LEVEL(victim) >= GET_LEVEL(ch))) {
        send_to_char("Go find a mob your own size to switch with..\n\r", ch);
    } else if (!ch->desc || ch->desc->snoop.snoop_by || ch->desc->snoop.snooping) {
        send_to_char("Mixing snoop & switch is bad for your health.\n\r", ch);
    } else if (victim->desc || (!IS_NPC(victim) && GET_LEVEL(ch) < LVL_COIMPL)) {
        send_to_char("You can't do that, the body is already in use!\n\r", ch);
    } else {
        send_to_char("Ok.\n\r", ch);
        mudlog(sformat("(GC) %s has switched with %s.", GET_NAME(ch), GET_NAME(victim)), NRM,
               LVL_DEMIGOD, TRUE);
        // The descriptor stays the same and changes bodies. Afterwards character is the borrowed
        // body, original is the caller's own, and that own body stands in the world with no desc,
        // which is why return_switched_owner has to search for it. The checks above made sure
        // victim had no connection that would be overwritten.
        descriptor_data *d = ch->desc;
        snoop_unlink(d);
        d->character = victim;
        d->original = ch;
        victim->desc = d;
        ch->desc = nullptr;
    }
}

void do_return(char_data *ch, const char *, int, int) {
    descriptor_data *d = ch->desc;
    // A body without a connection is ignored silently, so other code may call this without testing
    // for one.
    if (!d) return;
    if (!d->original) {
        send_to_char("Yeah, right...\n\r", ch);
        return;
    }
    // Sent while ch still holds the connection; after the swap below, ch has none to receive it.
    send_to_char("You return to your original body.\n\r", ch);
    snoop_unlink(d); // its snoops name the borrowed body, which may go
    d->character = d->original;
    d->original = nullptr;
    d->character->desc = d;
    // Callers that are about to remove the borrowed body count on this: it is left with no
    // connection to close or save through.
    ch->desc = nullptr;
}

void do_force(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Umm.... no.\n\r", ch);
        return;
    }
    std::string target, line;
    half_chop(argument, target, line);
    if (target.empty() || line.empty()) {
        send_to_char("Whom do you wish to force do what?\n\r", ch);
        return;
    }
    const std::string seen_text =
        sformat("%s has forced you to %s.\n\r", GET_NAME(ch), line.c_str());
    const std::string unseen_text = sformat("Someone has forced you to %s.\n\r", line.c_str());
    // A forcer that is itself held (forced or ordered) forces at that rank.
    const int rank = acting_level(ch);
    // Above LVL_COIMPL the force is silent: the target is not told and no log line is written.
    // Both lambdas follow this one flag.
    const bool announce = rank <= LVL_COIMPL;
    auto announce_to = [&](char_data *vict) {
        if (announce) send_to_char(is_visible_char(vict, ch) ? seen_text : unseen_text, vict);
    };
    auto log_force = [&](char_data *runner) {
        if (announce)
            mudlog(sformat("(GC) %s forced %s to %s", GET_NAME(ch), target.c_str(),
                           loggable_line(line, runner).c_str()),
                   NRM, rank, TRUE);
    };
    const bool all = !str_cmp(target.c_str(), "all");
    const bool room = !str_cmp(target.c_str(), "room");
    if (!all && !room) {
        char_data *vict = get_char_vis(ch, target.c_str());
        if (!vict) {
            send_to_char("No-one by that name here...\n\r", ch);
            return;
        }
        // A caller at LVL_GOD or above can also force mobiles of its own level or higher, provided
        // they have a prototype index (nr of 0 or more). For players the level must be strictly
        // below the rank.
        bool may = GET_LEVEL(vict) < rank || (rank >= LVL_GOD && IS_NPC(vict) && vict->nr >= 0);
        if (!IS_NPC(vict) && GET_LEVEL(vict) >= rank) may = false;
        if (!may) {
            send_to_char("No, no, no!\n\r", ch);
            return;
        }
        send_to_char("Ok.\n\r", ch);
        announce_to(vict);
        log_force(vict);
        run_at_rank(vict, line.c_str(), rank);
        return;
    }
    send_to_char("Okay.\n\r", ch);
    // Logged once, before the commands run, with a null runner because the line is meant for many.
    log_force(nullptr);
    // Noted before the loop because a forced command may move the caller. The room form then keeps
    // to the people of the starting room and does not follow the caller elsewhere.
    const int here = ch->in_room;
    // A forced command may close or empty any connection after it: each one is
    // checked against the live list before its turn.
    for (auto [d, vict] : playing_connections()) {
        if (vict == ch || GET_LEVEL(vict) >= rank) continue;
        if (!still_playing(d, vict)) continue;
        if (room && (ch->extracted || vict->in_room != here)) continue;
        announce_to(vict);
        run_at_rank(vict, line.c_str(), rank);
    }
}

void do_force_idle(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name;
    one_argument(argument, name);
    char_data *vict = name.empty() ? nullptr : get_char(name.c_str());
    if (!vict) {
        send_to_char("That person isn't around.\n\r", ch);
        return;
    }
    if (GET_LEVEL(vict) >= GET_LEVEL(ch) || vict == ch) {
        send_to_char("Nice try............NOT!\n\r", ch);
        send_to_char("Some doofus just tried to force idle you.\n\r", vict);
        return;
    }
    // As with a purge, switched connections are sorted out before the body goes, so the connection
    // closed further down is the target's own.
    return_switched_owner(vict);
    if (vict->in_room == NOWHERE) return;
    // This 3 is an index into world, not a room number. If the world is too small to have it, the
    // character is removed from where it stands.
    if (valid_room(3)) move_char(vict, 3);
    if (!IS_NPC(vict)) {
        // Saved once with the forced-rent reduction; the objects leave with it.
        save_with_objects(vict, 1);
        ExtractObjects(vict);
    }
    if (descriptor_data *d = vict->desc) {
        // The state is set before the close, so close_socket sees the connection as idle and no
        // longer as playing.
        d->connected = CON_IDLE;
        close_socket(d);
    }
    // The connection is closed by now, so the pointer is dropped before the character is
    // extracted.
    vict->desc = nullptr;
    extract_char(vict);
}

void do_dc(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Monsters can't cut connections... leave me alone.\n\r", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    // A missing word and one that is no number both read as 0, which brings up the usage text.
    const int num = int_value(word);
    const char *usage = "Usage: DC <connection number> (type USERS for a list)\n\r";
    if (num == 0) {
        send_to_char(usage, ch);
        return;
    }
    descriptor_data *d = descriptor_list;
    while (d && d->desc_num != num)
        d = d->next;
    if (!d) {
        send_to_char("No such connection.\n\r", ch);
        return;
    }
    const char_data *owner = owner_of(d);
    if (!owner) {
        send_to_char(usage, ch);
        return;
    }
    // Both the owner and the body in use must be below the caller, so a high-ranking immortal
    // cannot be cut off through a low-level mobile it is driving.
    if (GET_LEVEL(owner) >= GET_LEVEL(ch) ||
        (d->character && GET_LEVEL(d->character) >= GET_LEVEL(ch))) {
        send_to_char("Umm.. maybe that's not such a good idea...\n\r", ch);
        return;
    }
    // d must not be read after this, and the reply therefore uses the typed number.
    close_socket(d);
    send_to_char(sformat("Connection #%d closed.\n\r", num), ch);
    log(sformat("(GC) Connection closed by %s.", GET_NAME(ch)));
}

void do_invis(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Yeah.. like a mob knows how to bend light.\n\r", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    if (!word.empty()) {
        // A level from 1 up to the caller's own is accepted. Zero, a negative number or a word
        // that is no number makes the caller fully visible.
        int v = int_value(word);
        if (v > GET_LEVEL(ch)) {
            send_to_char("You can't go invisible above your own level.\n\r", ch);
        } else if (v > 0) {
            ch->specials.invis_level = sh_int(v);
            send_to_char(sformat("Your invisibility level is now %d.\n\r", v), ch);
        } else {
            ch->specials.invis_level = 0;
            send_to_char("You are now fully visible.\n\r", ch);
        }
        return;
    }
    // Without a word the command is a switch: from visible to hidden at the caller's own level,
    // and from any invisibility level back to visible.
    if (ch->specials.invis_level <= 0) {
        ch->specials.invis_level = sh_int(GET_LEVEL(ch));
        send_to_char(sformat("Your invisibility level is %d.\n\r", GET_LEVEL(ch)), ch);
    } else {
        ch->specials.invis_level = 0;
        send_to_char("You are now fully visible.\n\r", ch);
    }
}

// ---------------------------------------------------------------------------
// Echoes and channels

void do_emote(char_data *ch, const char *argument, int, int) {
    if (PLR_FLAGGED(ch, PLR_NOEMOTE)) {
        send_to_char("The gods have prevented you from doing emotes!\n\r", ch);
        return;
    }
    const char *text = skip_spaces(argument ? argument : "");
    if (!*text) {
        send_to_char("Yes.. But what?\n\r", ch);
        return;
    }
    // $n is the code that act replaces with the name. The typed text is escaped, so that a dollar
    // sign in it appears as written and is not taken for another code.
    const std::string line = sformat("$n %s", act_escape(text).c_str());
    act(line.c_str(), FALSE, ch, nullptr, nullptr, TO_ROOM);
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        act(line.c_str(), FALSE, ch, nullptr, nullptr, TO_CHAR);
}

namespace {

bool sees_echo_name(const char_data *to) {
    // Decides who sees the name in front of an echo: those above LVL_GOD and mobiles with a
    // prototype index. Others get the bare text.
    return GET_LEVEL(to) > LVL_GOD || (IS_NPC(to) && to->nr >= 0);
}

void echo_to_caller(char_data *ch, const std::string &named, const std::string &plain) {
    // The caller sees the version its own level would receive, so it can tell what others of that
    // rank were shown. With PRF_NOREPEAT a short "Ok." takes its place.
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(GET_LEVEL(ch) > LVL_GOD ? named : plain, ch);
}

} // namespace

void do_echo(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch) || !valid_room(ch->in_room)) return;
    const char *text = skip_spaces(argument ? argument : "");
    if (!*text) {
        send_to_char("That must be a mistake...\n\r", ch);
        return;
    }
    const std::string named = sformat("%s echo: %s\n\r", GET_NAME(ch), text);
    const std::string plain = sformat("%s\n\r", text);
    // People without a connection are passed over. The caller is left out too and gets its copy
    // from echo_to_caller, so it is not shown the text twice.
    for (char_data *i = world[ch->in_room].people; i; i = i->next_in_room)
        if (i != ch && i->desc) send_to_char(sees_echo_name(i) ? named : plain, i);
    echo_to_caller(ch, named, plain);
}

void do_gecho(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    const char *text = skip_spaces(argument ? argument : "");
    if (!*text) {
        send_to_char("That must be a mistake...\n\r", ch);
        return;
    }
    const std::string named = sformat("%s gecho: %s\n\r", GET_NAME(ch), text);
    const std::string plain = sformat("%s\n\r", text);
    // Goes by connection and its present character, so a switched immortal reads the echo in the
    // borrowed body.
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (d->connected == CON_PLAYING && d->character && d->character != ch)
            send_to_char(sees_echo_name(d->character) ? named : plain, d->character);
    echo_to_caller(ch, named, plain);
}

void do_send(char_data *ch, const char *argument, int, int) {
    std::string name, message;
    half_chop(argument, name, message);
    if (name.empty()) {
        send_to_char("Send what to who?\n\r", ch);
        return;
    }
    char_data *vict = get_char_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No such person around.\n\r", ch);
        return;
    }
    // The sender's name is sent ahead, without a line end, so that the message continues the same
    // line. Recipients who fail this test get the message with nothing to show who sent it.
    if (GET_LEVEL(vict) > LVL_GOD && (!IS_NPC(vict) || vict->nr < 0))
        send_to_char(sformat("%s send: ", GET_NAME(ch)), vict);
    send_to_char(message + "\n\r", vict);
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Sent.\n\r", ch);
    else
        send_to_char(sformat("You send '%s' to %s.\n\r", message.c_str(), GET_NAME(vict)), ch);
}

void do_wiznet(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Yeah - like the Gods are interested in listening to mobs.\n\r", ch);
        return;
    }
    const char *arg = skip_spaces(argument ? argument : "");
    if (!*arg) {
        send_to_char("Usage: wiznet <text> | #<level> <text> | *<emotetext> |\n\r        wiznet "
                     "@<level> *<emotetext> | wiz @ | wiz - | wiz +\n\r",
                     ch);
        return;
    }
    int level = LVL_IMMORT;
    bool emote = false;
    std::string message;
    // The first character picks the form. The signs +, - and @ are handled completely inside the
    // switch and return, while the others set level, emote and message and go on to the sending
    // below.
    switch (*arg) {
    case '+':
        if (PRF_FLAGGED(ch, PRF_NOWIZ)) {
            REMOVE_BIT(ch->specials2.pref, PRF_NOWIZ);
            send_to_char("You can now hear the wizline again.\n\r", ch);
        } else {
            send_to_char("You are already online!\n\r", ch);
        }
        return;
    case '-':
        if (PRF_FLAGGED(ch, PRF_NOWIZ)) {
            send_to_char("You are already offline!\n\r", ch);
        } else {
            SET_BIT(ch->specials2.pref, PRF_NOWIZ);
            send_to_char("You will no longer hear the wizline.\n\r", ch);
        }
        return;
    case '@': {
        std::string online, offline;
        for (descriptor_data *d = descriptor_list; d; d = d->next) {
            char_data *i = d->character;
            if (d->connected != CON_PLAYING || !i || GET_LEVEL(i) <= LVL_MAX_MORTAL) continue;
            // A caller at exactly LVL_IMPL is shown everyone; at another level the list leaves out
            // those the caller cannot see.
            if (GET_LEVEL(ch) != LVL_IMPL && !is_visible_char(ch, i)) continue;
            if (PRF_FLAGGED(i, PRF_NOWIZ)) {
                offline += sformat("  %s\n\r", GET_NAME(i));
                continue;
            }
            const char *state = "\n\r";
            if (PLR_FLAGGED(i, PLR_WRITING))
                state = " (Writing)\n\r";
            else if (PLR_FLAGGED(i, PLR_MAILING))
                state = " (Writing mail)\n\r";
            online += sformat("  %s%s", GET_NAME(i), state);
        }
        std::string text;
        if (!online.empty()) text += "Gods online:\n\r" + online;
        if (!offline.empty()) text += "Gods offline:\n\r" + offline;
        send_to_char(text, ch);
        return;
    }
    case '*':
    case '#': {
        emote = *arg == '*';
        std::string word;
        const char *rest = one_argument(arg + 1, word);
        // With a number, "#35 hello" sends "hello" to level 35 and up, and numbers below
        // LVL_IMMORT are raised to it. Without one, "#hello" goes out whole with its sign, while
        // "*waves" loses the star and is sent as an emote.
        if (!word.empty() && is_number(word.c_str())) {
            level = MAX(LVL_IMMORT, int_value(word));
            if (level > GET_LEVEL(ch)) {
                send_to_char("You can't wizline above your own level.\n\r", ch);
                return;
            }
            message = rest;
        } else {
            message = emote ? arg + 1 : arg;
        }
        break;
    }
    case '\\':
        // The backslash is dropped and the rest taken literally, so a message may begin with one
        // of the signs: "\@home" is sent as "@home".
        message = arg + 1;
        break;
    default:
        message = arg;
        break;
    }
    // Tested after the switch, so that a caller who is offline can still use + to come back and @
    // to see the list.
    if (PRF_FLAGGED(ch, PRF_NOWIZ)) {
        send_to_char("You are offline!\n\r", ch);
        return;
    }
    // Spaces left behind a prefix are removed first, so "* " counts as an empty message.
    message = skip_spaces(message.c_str());
    if (message.empty()) {
        send_to_char("Don't bother the gods like that!\n\r", ch);
        return;
    }
    const char *sign = emote ? "<--- " : "";
    std::string named, someone;
    // The level is shown in the line only when it is above the usual one, so that readers know the
    // message had a narrower audience.
    if (level == LVL_IMMORT) {
        named = sformat("%s: %s%s%s\n\r", GET_NAME(ch), sign, message.c_str(), "");
        someone = sformat("Someone: %s%s%s\n\r", sign, message.c_str(), "");
    } else {
        named = sformat("%s: <%d> %s%s%s\n\r", GET_NAME(ch), level, sign, message.c_str(), "");
        someone = sformat("Someone: <%d> %s%s%s\n\r", level, sign, message.c_str(), "");
    }
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        char_data *i = d->character;
        if (d->connected != CON_PLAYING || !i || GET_LEVEL(i) < level) continue;
        if (PRF_FLAGGED(i, PRF_NOWIZ) || is_writing(i)) continue;
        // With PRF_NOREPEAT the caller's own connection is skipped here and gets "Ok." after the
        // loop.
        if (d == ch->desc && PRF_FLAGGED(ch, PRF_NOREPEAT)) continue;
        send_to_char(in_colour(i, is_visible_char(i, ch) ? named : someone), i);
    }
    if (PRF_FLAGGED(ch, PRF_NOREPEAT)) send_to_char("Ok.\n\r", ch);
}

namespace {

void upper_channel(char_data *ch, const char *argument, const char *format, int above) {
    const char *text = skip_spaces(argument ? argument : "");
    if (!*text) {
        send_to_char("Don't bother the gods like that!\n\r", ch);
        return;
    }
    // The format must take two strings, the name and then the text. The typed text goes in as a
    // value, so percent signs in it are printed as they stand.
    const std::string line = sformat(format, GET_NAME(ch), text);
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        char_data *i = d->character;
        // The limit is exclusive: with above set to LVL_GOD, a listener at LVL_GOD hears nothing.
        // Unlike the wiznet, the speaker's name is shown even to listeners who cannot see it.
        if (d->connected != CON_PLAYING || !i || GET_LEVEL(i) <= above || is_writing(i)) continue;
        if (d == ch->desc && PRF_FLAGGED(ch, PRF_NOREPEAT)) continue;
        send_line(i, in_colour(i, line));
    }
    if (PRF_FLAGGED(ch, PRF_NOREPEAT)) send_to_char("Ok.\n\r", ch);
}

} // namespace

void do_cimpsay(char_data *ch, const char *argument, int, int) {
    upper_channel(ch, argument, "[- %s -] %s\n\r", LVL_GOD);
}

void do_impsay(char_data *ch, const char *argument, int, int) {
    // The build rules decide how high a listener must be, again as a level that has to be
    // exceeded.
    upper_channel(ch, argument, "<%s> %s\n\r", rules().impsay_above);
}

void do_logbug(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    // The text is picked before the flip, so it names the state that is about to begin.
    send_to_char(LOGBUG ? "Log off\n\r" : "Log on\n\r", ch);
    LOGBUG = !LOGBUG;
}

// ---------------------------------------------------------------------------
// Shutdown, locks, ticks

void do_shutdown(char_data *ch, const char *argument, int, int subcmd) {
    if (IS_NPC(ch)) return;
    if (subcmd != SCMD_SHUTDOWN) {
        send_to_char("If you want to shut something down, say so!\n\r", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    // Shared by the plain, "die" and "pause" forms. It tells the players, writes the log and
    // raises the flag; the command itself then returns normally and does not end the program here.
    auto plain_shutdown = [&] {
        const std::string text = sformat("(GC) Shutdown by %s.", GET_NAME(ch));
        send_to_all(text);
        log(text);
        dremmel_shutdown = 1;
    };
    if (word.empty()) {
        plain_shutdown();
    } else if (!str_cmp(word.c_str(), "reboot")) {
        // "reboot" is accepted in any mixture of cases, whereas "die" and "pause" must be typed in
        // lower case. The markers are placed one directory above the working one, and a reboot
        // raises both flags.
        log(sformat("(GC) Reboot by %s.", GET_NAME(ch)));
        send_to_all("Rebooting.. come back in a minute or two.\n\r");
        touch_marker("../.fastboot");
        dremmel_reboot = dremmel_shutdown = 1;
    } else if (word == "die") {
        plain_shutdown();
        touch_marker("../.killscript");
    } else if (word == "pause") {
        plain_shutdown();
        touch_marker("../pause");
    } else {
        send_to_char("Unknown shutdown option.\n\r", ch);
    }
}

void do_wizlock(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    // Below LVL_COIMPL the command works only if the build allows named helpers and the caller's
    // name is in wizlock_names. Others get the answer for an unknown command.
    if (GET_LEVEL(ch) < LVL_COIMPL &&
        !(rules().wizlock_named_right && operator_may(ch, "wizlock_names"))) {
        send_to_char("Huh?!\r\n", ch);
        return;
    }
    std::string word;
    one_argument(argument, word);
    const char *when = "currently";
    // Without a value the lock is only reported, with "currently"; a new value is stored first and
    // reported with "now".
    if (!word.empty()) {
        int value = int_value(word);
        if (value < 0 || value > rules().wizlock_max) {
            send_to_char("Invalid wizlock value.\n\r", ch);
            return;
        }
        restrict_game = value;
        when = "now";
    }
    // The one number has three meanings: 0 is open, 1 keeps out new players, and from 2 upward it
    // is the lowest level that may enter.
    if (restrict_game == 0)
        send_to_char(sformat("The game is %s completely open.\n\r", when), ch);
    else if (restrict_game == 1)
        send_to_char(sformat("The game is %s closed to new players.\n\r", when), ch);
    else
        send_to_char(
            sformat("Only level %d and above may enter the game %s.\n\r", restrict_game, when), ch);
}

void do_undeny(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    // Exactly 1 becomes 0, and any other value becomes 1, so the setting is back to 0 or 1 after
    // one use.
    deny_login = deny_login == 1 ? 0 : 1;
    send_to_char("Toggled deny_login.\r\n", ch);
    if (rules().undeny_reports)
        send_to_char(sformat("DENY_LOGIN: %s\r\n", deny_login ? "ON" : "OFF"), ch);
}

void do_tick(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    weather_and_time(1);
    // The clock and weather move on by one in either case. Under this rule the point and affection
    // updates run as well, so that the forced tick also counts for characters.
    if (rules().tickadd_full_tick) {
        point_update();
        affect_update();
    }
    send_to_char("Exerting your infinite power, you accelerate the flow of time!\n\r", ch);
}

// The send functions and the act formatter.
#include <cstring>

#include "core/color.h"
#include "core/comm.h"
#include "mobiles/nymph.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

// ---------------------------------------------------------------------------
// The send family

void send_to_char(const std::string &msg, char_data *ch) {
    // A null character, a character with no descriptor and an empty message are dropped here, so
    // callers need not test for them.
    if (ch && ch->desc && !msg.empty()) write_to_q(msg, ch->desc->output);
}

void send_to_all(const std::string &msg) {
    for (descriptor_data *i = descriptor_list; i; i = i->next)
        if (i->connected == CON_PLAYING) write_to_q(msg, i->output);
}

// Reaches playing clan members who have not set PRF_NOCLANSAY. The null test on ch must stay ahead
// of IS_NPC and the flag tests, which read through the pointer.
void send_to_clan(const std::string &msg, int clan) {
    for (descriptor_data *i = descriptor_list; i; i = i->next) {
        char_data *ch = i->character;
        if (i->connected != CON_PLAYING || !ch || IS_NPC(ch)) continue;
        if (PRF_FLAGGED(ch, PRF_NOCLANSAY) || ch->specials2.clannum != clan) continue;
        write_to_q(msg, i->output);
    }
}

void send_to_info(const std::string &msg) {
    for (descriptor_data *i = descriptor_list; i; i = i->next)
        if (i->connected == CON_PLAYING && i->character && PRF2_FLAGGED(i->character, PRF2_INFO))
            write_to_q(msg, i->output);
}

void send_to_outdoor(const std::string &msg) {
    for (descriptor_data *i = descriptor_list; i; i = i->next) {
        if (i->connected != CON_PLAYING || !i->character) continue;
        // in_room is used directly as an index into world, so its range has to be tested before
        // the room flags are read.
        int room = i->character->in_room;
        if (room < 0 || room > top_of_world) continue; // nowhere is neither in nor out
        if (!IS_SET(world[room].room_flags, ROOM_INDOORS)) write_to_q(msg, i->output);
    }
}

namespace {
// top_of_world is itself a usable index, hence the "<=". The size test keeps the index inside the
// vector even if the two disagree.
bool valid_room(int room) {
    return room >= 0 && room <= top_of_world && room < int(world.size());
}

// Either skip pointer may be null: no one in the list compares equal to null, so nobody is left
// out for it. Unlike perform_act, this does not test position, so sleepers get the text too.
void room_send(const std::string &msg, int room, const char_data *skip1, const char_data *skip2) {
    if (!valid_room(room)) return;
    for (char_data *i = world[room].people; i; i = i->next_in_room)
        if (i->desc && i != skip1 && i != skip2) write_to_q(msg, i->desc->output);
}
} // namespace

void send_to_room(const std::string &msg, int room) {
    room_send(msg, room, nullptr, nullptr);
}

// The comparison is between descriptors. A null ch, or one without a descriptor, excludes nobody.
void send_to_except(const std::string &msg, char_data *ch) {
    for (descriptor_data *i = descriptor_list; i; i = i->next)
        if (i->connected == CON_PLAYING && (!ch || i != ch->desc)) write_to_q(msg, i->output);
}

void send_to_room_except(const std::string &msg, int room, char_data *ch) {
    room_send(msg, room, ch, nullptr);
}

void send_to_room_except_two(const std::string &msg, int room, char_data *ch1, char_data *ch2) {
    room_send(msg, room, ch1, ch2);
}

// ---------------------------------------------------------------------------
// act

std::string act_escape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Doubling works because format_act turns "$$" back into one "$": "5$ each" becomes "5$$
        // each" here and reaches the reader as "5$ each". Player text put into an act format
        // unescaped would have its "$" read as a code.
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

namespace {

// ACT_PLAIN lets the message type choose the receivers. The other two walk the room and also drop
// listeners by preference: ACT_FIGHT for PRF_NOBATTLE or PRF_BRIEFBATTLE, ACT_SHIELD for
// PRF_NOBATTLE alone.
enum act_filter { ACT_PLAIN, ACT_FIGHT, ACT_SHIELD };

// The name depends on who is reading, which is why perform_act formats a message anew for each
// receiver.
const char *pers(const char_data *target, const char_data *viewer) {
    if (!target) return "someone";
    return is_visible_char(viewer, target) ? GET_NAME(target) : "someone";
}

const char *objs(const obj_data *obj, const char_data *viewer) {
    if (!obj) return "something";
    return is_visible_obj(viewer, obj) ? obj->short_description.c_str() : "something";
}

// Works from the object's keyword list, where objs uses its short description.
const char *objn(const obj_data *obj, const char_data *viewer) {
    if (!obj) return "something";
    return is_visible_obj(viewer, obj) ? fname(obj->name.c_str()) : "something";
}

// Any sex other than male or female gives the neuter form, as does a null character; the next two
// helpers follow the same rule.
const char *hmhr(const char_data *c) {
    if (!c) return "it";
    return c->player.sex == SEX_MALE ? "him" : c->player.sex == SEX_FEMALE ? "her" : "it";
}
const char *hshr(const char_data *c) {
    if (!c) return "its";
    return c->player.sex == SEX_MALE ? "his" : c->player.sex == SEX_FEMALE ? "her" : "its";
}
const char *hssh(const char_data *c) {
    if (!c) return "it";
    return c->player.sex == SEX_MALE ? "he" : c->player.sex == SEX_FEMALE ? "she" : "it";
}
const char *ana(const obj_data *obj) {
    // The letter tested comes from the keyword list, not the short description, and "y" counts as
    // a vowel. The empty test is needed because strchr also finds the terminating zero and would
    // answer "an".
    if (obj && !obj->name.empty() && strchr("aeiouyAEIOUY", obj->name[0])) return "an";
    return "a";
}

// Where a line's text starts past the colour codes in front of it (terminal
// sequences, "&x" and "\cNN"), so that a coloured line keeps its capital. The
// codes for a literal "&" or "\" are text.
size_t first_letter(const std::string &s) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            // Skips the parameter bytes up to the final byte. In "\x1b[1;31mhello" j stops at 6,
            // on the "m", so i becomes 7, the "h".
            size_t j = i + 2;
            while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x3f)
                ++j;
            // The sequence is cut off before its final byte. Its start is returned, and as that is
            // no letter nothing gets capitalised.
            if (j == s.size()) return i;
            i = j + 1;
        } else if (s[i] == '&' && i + 1 < s.size() && is_colour(s[i + 1]) >= 0 && s[i + 1] != '&' &&
                   s[i + 1] != '\\') {
            i += 2;
        } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'c' && isnum(s[i + 2]) &&
                   isnum(s[i + 3]) && s.compare(i + 2, 2, "22") != 0 &&
                   s.compare(i + 2, 2, "23") != 0) {
            i += 4;
        } else {
            return i;
        }
    }
    // The string is empty or holds nothing but codes; 0 keeps the result usable as an index.
    return 0;
}

// One message for one receiver, from the receiver's point of view.
std::string format_act(const char *str, char_data *ch, obj_data *obj, const void *vict_obj,
                       char_data *to) {
    // The same pointer is read in three ways, and the code letter picks which: N, M, S and E take
    // a character, O, P and A an object, T and F a C string. Nothing checks this, so the caller
    // must pass what its format names.
    const char_data *vict = static_cast<const char_data *>(vict_obj);
    const obj_data *vobj = static_cast<const obj_data *>(vict_obj);
    const char *vtext = static_cast<const char *>(vict_obj);
    std::string out;
    for (const char *p = str; *p; p++) {
        if (*p != '$') {
            out += *p;
            continue;
        }
        // Steps onto the letter after the "$". At the end of the format this is the terminating
        // zero, which falls to the default case.
        const char c = *++p;
        const char *i = nullptr;
        switch (c) {
        case 'n':
            // The actor reads the real name without a visibility test, so someone who cannot see
            // themselves is not called "someone".
            i = (to == ch) ? GET_NAME(ch) : pers(ch, to);
            break;
        case 'N':
            i = pers(vict, to);
            break;
        case 'm':
            i = hmhr(ch);
            break;
        case 'M':
            i = hmhr(vict);
            break;
        case 's':
            i = hshr(ch);
            break;
        case 'S':
            i = hshr(vict);
            break;
        case 'e':
            i = hssh(ch);
            break;
        case 'E':
            i = hssh(vict);
            break;
        case 'o':
            i = objn(obj, to);
            break;
        case 'O':
            i = objn(vobj, to);
            break;
        case 'p':
            i = objs(obj, to);
            break;
        case 'P':
            i = objs(vobj, to);
            break;
        case 'a':
            i = ana(obj);
            break;
        case 'A':
            i = ana(vobj);
            break;
        case 'T':
            i = vtext ? vtext : "";
            break;
        case 'F':
            i = vtext ? fname(vtext) : "";
            break;
        case '$':
            i = "$";
            break;
        default:
            // i stays null, so an unknown code adds nothing and the rest of the message still goes
            // out.
            log("SYSERR: Illegal $-code to act():");
            log(std::string("SYSERR: ") + str);
            break;
        }
        if (i) out += i;
        // p already stands on the terminating zero; another turn of the loop would step past it.
        if (!c) break; // a "$" at the very end ends the message
    }
    out += "\n\r";
    // The cut comes before the capital, so first_letter works on the text as it will be sent.
    if (out.size() > size_t(MAX_STRING_LENGTH - 1)) out.resize(MAX_STRING_LENGTH - 1);
    char &first = out[first_letter(out)];
    if (first >= 'a' && first <= 'z') first = char(first - 'a' + 'A');
    return out;
}

bool in_a_room(const char_data *ch) {
    return ch && ch->in_room >= 0 && ch->in_room <= top_of_world && ch->in_room < int(world.size());
}

// Picks where to start, then tests each candidate. The room check comes first because world is
// indexed with ch->in_room below.
void perform_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                 const void *vict_obj, int type, act_filter filter) {
    if (!str || !*str || !in_a_room(ch)) return;

    char_data *to;
    if (filter != ACT_PLAIN)
        to = world[ch->in_room].people;
    else if (type == TO_VICT)
        to = const_cast<char_data *>(static_cast<const char_data *>(vict_obj));
    else if (type == TO_CHAR)
        to = ch;
    else
        to = world[ch->in_room].people;

    // A lone receiver still has next_in_room set to a neighbour, so the loop must stop after one
    // turn or the message would spread down the room.
    const bool single = filter == ACT_PLAIN && (type == TO_VICT || type == TO_CHAR);
    for (; to; to = to->next_in_room) {
        // ch hears nothing unless the type is TO_CHAR. With hide_invisible set, those who cannot
        // see ch are left out, except ch and a TO_VICT receiver. Sleepers and players who are
        // writing are left out too; the PLR flag is tested on players alone.
        bool receives =
            to->desc && (to != ch || type == TO_CHAR) &&
            (to == ch || !hide_invisible || type == TO_VICT || is_visible_char(to, ch)) &&
            GET_POS(to) > POS_SLEEPING && (IS_NPC(to) || !PLR_FLAGGED(to, PLR_WRITING)) &&
            !(type == TO_NOTVICT && to == vict_obj);
        if (receives && filter == ACT_FIGHT &&
            (PRF_FLAGGED(to, PRF_NOBATTLE) || PRF_FLAGGED(to, PRF_BRIEFBATTLE)))
            receives = false;
        if (receives && filter == ACT_SHIELD && PRF_FLAGGED(to, PRF_NOBATTLE)) receives = false;
        if (receives) write_to_q(format_act(str, ch, obj, vict_obj, to), to->desc->output);
        if (single) break;
    }
}

} // namespace

void act(const char *str, int hide_invisible, char_data *ch, obj_data *obj, const void *vict_obj,
         int type) {
    perform_act(str, hide_invisible, ch, obj, vict_obj, type, ACT_PLAIN);
}

void fight_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
               const void *vict_obj, int type) {
    perform_act(str, hide_invisible, ch, obj, vict_obj, type, ACT_FIGHT);
}

void shield_act(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type) {
    perform_act(str, hide_invisible, ch, obj, vict_obj, type, ACT_SHIELD);
}

void shield_msg(const char *str, int hide_invisible, char_data *ch, obj_data *obj,
                const void *vict_obj, int type, int attacktype, char_data *victim) {
    // Attack types 171 to 176 inclusive go through the preference tests below; 170 or 177, say, is
    // sent by plain act.
    if (attacktype < 171 || attacktype > 176) {
        act(str, hide_invisible, ch, obj, vict_obj, type);
        return;
    }
    switch (type) {
    case TO_NOTVICT:
        shield_act(str, hide_invisible, ch, obj, vict_obj, type);
        break;
    case TO_CHAR:
        if (ch && !PRF_FLAGGED(ch, PRF_NOBATTLE)) act(str, hide_invisible, ch, obj, vict_obj, type);
        break;
    case TO_VICT:
        // The preference is read from victim while the receiver is vict_obj, so for TO_VICT both
        // should be the same character.
        if (victim && !PRF_FLAGGED(victim, PRF_NOBATTLE))
            act(str, hide_invisible, ch, obj, vict_obj, type);
        break;
    default:
        break; // the room line of a shield spell is not sent
    }
}

// ---------------------------------------------------------------------------
// Commands

void do_togaction(char_data *ch, const char *, int, int) {
    // One command serves both ways: each call flips ACTIONS_ON and reports the new state.
    if (ACTIONS_ON) {
        ACTIONS_ON = 0;
        send_to_char("Actions will not be checked\n\r", ch);
    } else {
        ACTIONS_ON = 1;
        send_to_char("Actions will now be checked\n\r", ch);
    }
}

void do_forcedist(char_data *, const char *, int, int) {
    // Zeroed first, so that SpecDistribute does not start from the value the last run left.
    dist_counter = 0;
    SpecDistribute();
}

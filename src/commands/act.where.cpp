// where: the players nearby, or a character or an object by name. The reply is
// built as one text and paged once.
#include <string>

#include "commands/act.info.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

namespace {

// in_room is a position in world, not a room number, and a character placed nowhere has a value
// outside the array. Test this before indexing world with it.
bool in_a_room(const char_data *ch) {
    return ch->in_room >= 0 && ch->in_room < int(world.size());
}

// Turns a position in world into the room number shown in the replies. The position must have been
// checked beforehand.
int room_vnum(int room) {
    return world[room].number;
}

// A character without a connection has nothing to page to and gets no reply.
void page_once(char_data *ch, const std::string &text) {
    if (ch->desc) page_string(ch->desc, text, 1);
}

// Walks the connections rather than the character list, so a player whose connection is gone does
// not appear. From LVL_IMMORT up the viewer sees all zones with room numbers; below that, only
// players in the viewer's own zone.
void where_players(char_data *ch) {
    const int level = GET_LEVEL(ch);
    std::string out = level < LVL_AVATAR ? "Players in your Zone\n\r--------------------\n\r"
                                         : "Players\n\r-------\n\r";
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        char_data *i = d->character;
        if (d->connected != CON_PLAYING || !i || i->extracted || !is_visible_char(ch, i) ||
            !in_a_room(i))
            continue;
        if (level >= LVL_IMMORT) {
            // original is set while a player controls another body. The line then gives the
            // player's own name but the room where the body stands.
            if (d->original)
                out +=
                    (sformat("%-20s - [%5d] %s (in body of %s)\n\r", GET_NAME(d->original),
                             room_vnum(i->in_room), world[i->in_room].name.c_str(), GET_NAME(i)));
            else
                out += (sformat("%-20s - [%5d] %s\n\r", GET_NAME(i), room_vnum(i->in_room),
                                world[i->in_room].name.c_str()));
            continue;
        }
        // Lower levels do not see switched players. The viewer's own room is checked too, since
        // its zone is read from world.
        if (d->original || !in_a_room(ch) || world[i->in_room].zone != world[ch->in_room].zone)
            continue;
        // Assassins stay off the list for lower levels only; the immortal branch has already
        // printed its line and moved on.
        if (PLR_FLAGGED(i, PLR_ASSASIN)) continue;
        out += sformat("%-20s - %s\n\r", GET_NAME(i), world[i->in_room].name.c_str());
    }
    page_once(ch, out);
}

// The place of an object inside containers: the outermost container decides.
std::string contained_line(int num, const obj_data *obj) {
    // Needs an object that is inside another, as object_line makes sure. For a ring in a pouch in
    // a chest on the floor, the line names the pouch as the holder but gives the room of the
    // chest.
    const obj_data *outer = obj->in_obj;
    while (outer->in_obj)
        outer = outer->in_obj;
    const char *self = obj->short_description.c_str();
    const char *holder = obj->in_obj->short_description.c_str();
    if (char_data *c = outer->carried_by) {
        if (in_a_room(c))
            return sformat("%3d. - [%5d] - %s carried in %s by %s\n\r", num, room_vnum(c->in_room),
                           self, holder, GET_NAME(c));
        return sformat("%3d. - [  ?  ] - %s carried in a %s by %s\n\r", num, self, holder,
                       GET_NAME(c));
    }
    if (outer->in_room >= 0 && outer->in_room < int(world.size()))
        return sformat("%3d. - [%5d] - %s in %s\n\r", num, room_vnum(outer->in_room), self, holder);
    // Asked last because finding a wearer means searching the whole character list, while the
    // other places are read from the object itself.
    if (char_data *w = GetObjEquip(outer))
        return sformat("%3d. - [%5d] - %s in %s equipped by %s\n\r", num,
                       in_a_room(w) ? room_vnum(w->in_room) : -1, self, holder, GET_NAME(w));
    return sformat("%3d. - [  ?  ] - %s in Limbo somewhere\n\r", num, self);
}

// Tries floor, carrier, container and wearer in that order and ends in Limbo when none applies. A
// carrier or wearer who is in no room is shown with room number -1.
std::string object_line(int num, const obj_data *obj) {
    if (obj->in_room >= 0 && obj->in_room < int(world.size()))
        return sformat("%3d.- [%5d] - %-30s\n\r", num, room_vnum(obj->in_room),
                       obj->short_description.c_str());
    if (char_data *c = obj->carried_by)
        return sformat("%3d. - [%5d] - %s carried by %s\n\r", num,
                       in_a_room(c) ? room_vnum(c->in_room) : -1, obj->short_description.c_str(),
                       GET_NAME(c));
    if (obj->in_obj) return contained_line(num, obj);
    if (char_data *w = GetObjEquip(obj))
        return sformat("%3d. - [%5d] - %s equipped by %s\n\r", num,
                       in_a_room(w) ? room_vnum(w->in_room) : -1, obj->short_description.c_str(),
                       GET_NAME(w));
    return sformat("%3d. - [  ?  ] -  %s in Limbo somewhere\n\r", num,
                   obj->short_description.c_str());
}

} // namespace

// Finds the wearer by comparing pointers in every slot of every character, so the object itself
// must be meant, not one of the same kind. Gives null when nobody wears it.
char_data *GetObjEquip(const obj_data *obj) {
    for (char_data *i = character_list; i; i = i->next)
        for (int j = 0; j < MAX_WEAR; ++j)
            if (i->equipment[j] == obj) return i;
    return nullptr;
}

void do_where(char_data *ch, const char *argument, int, int) {
    std::string name;
    one_argument(argument, name);
    // The whole word is compared: "o" alone is refused, but "orc" is searched for.
    if (!str_cmp(name.c_str(), "m") || !str_cmp(name.c_str(), "o")) {
        send_to_char("That's not such a good idea. Try without the m or o.\n\r", ch);
        return;
    }
    if (name.empty()) {
        where_players(ch);
        return;
    }
    bool found = false;
    // Below LVL_AVATAR the answer is at most one character from the viewer's own zone, sent
    // directly. Objects are never searched for these levels.
    if (GET_LEVEL(ch) < LVL_AVATAR) {
        for (char_data *i = character_list; i; i = i->next) {
            if (i->extracted || !isname(name.c_str(), i->player.name.c_str()) ||
                !is_visible_char(ch, i) || !in_a_room(i) || !in_a_room(ch) ||
                world[i->in_room].zone != world[ch->in_room].zone)
                continue;
            // A hidden match ends the search all the same.
            if (!PLR_FLAGGED(i, PLR_ASSASIN) && !(i->specials2.act & BIT(25)))
                send_to_char(sformat("%-30s- %s\n\r", GET_NAME(i), world[i->in_room].name.c_str()),
                             ch);
            return;
        }
        send_to_char("No one around by that name.\n\r", ch);
        return;
    }
    std::string out;
    int num = 0;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || !isname(name.c_str(), i->player.name.c_str()) ||
            !is_visible_char(ch, i) || !in_a_room(i))
            continue;
        // The heading waits for the first match, so an empty section leaves no trace in the reply.
        if (num == 0) out += "Characters\n\r-------\n\r";
        found = true;
        out += (sformat("%3d. %-30s - [%5d] %s\n\r", ++num, GET_NAME(i), room_vnum(i->in_room),
                        world[i->in_room].name.c_str()));
    }
    // Numbering starts again for the objects. They are matched against the whole argument and
    // characters against one word: "long sword" looks for characters called "long" but for objects
    // by both words.
    num = 0;
    const char *whole = skip_spaces(argument);
    for (obj_data *o = object_list; o; o = o->next) {
        if (o->extracted || !is_fullname(whole, o->name.c_str()) || !is_visible_obj(ch, o))
            continue;
        if (num == 0) out += "\n\rObjects:\n\r-------\n\r";
        found = true;
        out += object_line(++num, o);
    }
    // found covers both sections, so the failure message appears only when neither had a match.
    if (!found)
        send_to_char("Couldn't find any such thing.\n\r", ch);
    else
        page_once(ch, out);
}

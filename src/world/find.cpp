/*
 * Resolves a typed word such as "2.sword" to a character or object by walking the linked lists of
 * the world. The numbered lookups copy the name, let get_number split the count off the copy, test
 * the list entries with isname and return the match at which the count is reached. Lookups through
 * a viewer's eyes run the sight tests before counting, so an unseen match uses up no number.
 * generic_find sits on top, picks one word out of a phrase and tries several places in a fixed
 * order. Results point at the live list entries themselves, and nullptr means no match.
 */
#include "world/find.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/weather.h"

namespace {


bool is_letter(char c) {
    // The cast matters: isalpha is undefined for a negative value, which a plain char above 127
    // can be.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
char lower(char c) {
    // Folds A to Z only, whatever the locale; other bytes compare as they are.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The lookups work on a private copy of at most 255 characters.
std::string private_copy(const char *name) {
    // A null name becomes an empty one. Callers need the copy because get_number cuts the count
    // off the string it is given.
    std::string s = name ? name : "";
    if (s.size() > 255) s.resize(255);
    return s;
}

bool sees_in_room_dark(const char_data *viewer) {
    // True when darkness stops the viewer from seeing. The room tested is the viewer's own, so a
    // viewer in the dark without infrared also fails to see targets in lit rooms elsewhere.
    return viewer->in_room != NOWHERE && room_is_dark(viewer->in_room) &&
           !IS_AFFECTED(viewer, AFF_INFRARED);
}

// World-wide character lookups match mobiles by their short description.
bool world_name_match(const char *word, const char_data *i) {
    // The room lookups test player.name for mobiles as well, so a word may find a mobile in the
    // room and miss it in a world search, or the other way round.
    return isname(word, IS_NPC(i) ? i->player.short_descr.c_str() : i->player.name.c_str());
}

bool is_fill(const std::string &w) {
    static const char *const fill[] = {"in", "from", "with", "the", "on", "at", "to"};
    for (const char *f : fill)
        if (!str_cmp(w.c_str(), f)) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Sight tests

bool room_is_dark(int room) {
    // An index outside the world counts as not dark, which also keeps the lookup below within
    // bounds.
    if (room < 0 || room >= int(world.size())) return false;
    const room_data &r = world[room];
    // Any light outranks both the dark flag and the hour, so this test has to come first.
    if (r.light != 0) return false;
    if (IS_SET(r.room_flags, ROOM_DARK)) return true;
    // The sun matters only outside the inside and city sectors; those two are dark through
    // ROOM_DARK alone.
    if (r.sector_type != SECT_INSIDE && r.sector_type != SECT_CITY) {
        int sun = weather_sunlight();
        if (sun == SUN_SET || sun == SUN_DARK) return true;
    }
    return false;
}

// The order of the tests is the rule. Viewers see themselves even when blind; invis_level then
// hides the target from lower levels, holy light or not; holy light in turn overrides blindness,
// invisibility and darkness. Moving the holy light test up would expose characters hidden by
// level.
bool is_visible_char(const char_data *viewer, const char_data *target) {
    if (viewer == target) return true;
    if (target->specials.invis_level > GET_LEVEL(viewer)) return false;
    if (PRF2_FLAGGED(viewer, PRF2_HOLYLIGHT)) return true;
    if (IS_AFFECTED(viewer, AFF_BLIND)) return false;
    if (IS_AFFECTED(target, AFF_INVISIBLE) && !IS_AFFECTED(viewer, AFF_DETECT_INVISIBLE))
        return false;
    return !sees_in_room_dark(viewer);
}

// Follows the same order as is_visible_char but has no level test, so holy light shows every
// object.
bool is_visible_obj(const char_data *viewer, const obj_data *obj) {
    if (PRF2_FLAGGED(viewer, PRF2_HOLYLIGHT)) return true;
    if (IS_AFFECTED(viewer, AFF_BLIND)) return false;
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_INVISIBLE) &&
        !IS_AFFECTED(viewer, AFF_DETECT_INVISIBLE))
        return false;
    return !sees_in_room_dark(viewer);
}

// ---------------------------------------------------------------------------
// Word functions

const char *fname(const char *namelist) {
    // The buffer is shared by all calls: the next call overwrites the result, so copy it if it
    // must last. The word ends at the first non-letter or after 29 letters, and a null list gives
    // an empty string.
    static char holder[30];
    int n = 0;
    for (const char *p = namelist; p && is_letter(*p) && n < 29; ++p)
        holder[n++] = *p;
    holder[n] = '\0';
    return holder;
}

// Matches a whole word of namelist, ignoring ASCII case; abbreviations fail. For "bob" in "big
// bob", the b matches, o against i fails, the rest of "big" and the space are skipped, and "bob"
// then matches up to the end. "bo" fails there because a letter still follows it.
int isname(const char *str, const char *namelist) {
    if (!str || !namelist) return 0;
    const char *s = str, *w = namelist;
    for (;;) {
        if (!*s && !is_letter(*w)) return 1;
        if (!*w) return 0;
        // A space in namelist never matches, so a str of several words cannot match here;
        // is_fullname splits such input first.
        if (*s && *w != ' ' && lower(*s) == lower(*w)) {
            ++s;
            ++w;
            continue;
        }
        while (is_letter(*w))
            ++w;
        if (!*w) return 0;
        // Steps over one separator and starts the word again. Any non-letter separates, so "known"
        // is found in "well-known".
        ++w;
        s = str;
    }
}

// Each space-separated word of str must be in namelist, in any order: "big bob" fits "bob ogre
// big". With no words at all the answer is 1.
int is_fullname(const char *str, const char *namelist) {
    std::string all = str ? str : "";
    size_t pos = 0;
    while (pos < all.size()) {
        size_t start = all.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        size_t end = all.find(' ', start);
        if (end == std::string::npos) end = all.size();
        if (!isname(all.substr(start, end - start).c_str(), namelist)) return 0;
        pos = end;
    }
    return 1;
}

// Splits "2.sword" into 2 and "sword", changing name in place. Without a dot the result is 1 and
// name stays whole. A non-digit before the dot gives -1 with name unchanged. "0.bob" and ".bob"
// both give 0, which the character lookups take as "players only" and the object lookups refuse.
int get_number(std::string &name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return 1;
    long n = 0;
    for (size_t i = 0; i < dot; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        if (n < INT_MAX) n = MIN(int(n * 10 + (name[i] - '0')), INT_MAX);
    }
    name = name.substr(dot + 1);
    return int(n);
}

// "all" gives 1 and is left alone, "all.sword" gives 2 and leaves "sword", anything else gives 0.
// The comparison is case-sensitive.
int find_all_dots(std::string &arg) {
    if (arg == "all") return 1;
    if (arg.compare(0, 4, "all.") == 0) {
        arg.erase(0, 4);
        return 2;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Lookups without regard to sight

obj_data *get_obj_in_list(const char *name, obj_data *list) {
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number <= 0) return nullptr;
    // Counts matches only, since ++j is reached after isname succeeds: "2.sword" returns the
    // second sword in list order.
    int j = 0;
    for (obj_data *i = list; i; i = i->next_content)
        if (isname(tmp.c_str(), i->name.c_str()) && ++j == number) return i;
    return nullptr;
}

obj_data *get_obj(const char *name) {
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number <= 0) return nullptr;
    int j = 0;
    // Objects marked extracted can still be on object_list; they are passed over and take no
    // number.
    for (obj_data *i = object_list; i; i = i->next)
        if (!i->extracted && isname(tmp.c_str(), i->name.c_str()) && ++j == number) return i;
    return nullptr;
}

// Looks at this one level of the list; get_obj_in_contains also goes into containers.
obj_data *get_obj_in_list_num(int num, obj_data *list) {
    for (obj_data *i = list; i; i = i->next_content)
        if (i->item_number == num) return i;
    return nullptr;
}

obj_data *get_obj_num(int nr) {
    for (obj_data *i = object_list; i; i = i->next)
        if (!i->extracted && i->item_number == nr) return i;
    return nullptr;
}

// Takes the head of a list, not a single object: it follows next_content and goes down into each
// container before moving to the next sibling. A container is therefore found before its contents.
obj_data *get_obj_in_contains(obj_data *obj, int num) {
    for (obj_data *i = obj; i; i = i->next_content) {
        if (i->item_number == num) return i;
        if (i->contains)
            if (obj_data *found = get_obj_in_contains(i->contains, num)) return found;
    }
    return nullptr;
}

obj_data *get_obj_on_player(char_data *ch, int vnum) {
    // Objects carry the real number, not the vnum, so it is translated once here; a negative
    // result means there is nothing to search for.
    int num = real_object(vnum);
    if (num < 0) return nullptr;
    for (int j = 0; j < MAX_WEAR; ++j) {
        obj_data *o = ch->equipment[j];
        if (!o) continue;
        if (o->item_number == num) return o;
        // Starts from o->contains because passing o itself would also walk o's next_content chain.
        // Worn items and their contents come before anything carried.
        if (obj_data *found = get_obj_in_contains(o->contains, num)) return found;
    }
    return get_obj_in_contains(ch->carrying, num);
}

char_data *get_char_room(const char *name, int room) {
    if (room < 0 || room >= int(world.size())) return nullptr;
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number < 0) return nullptr;
    int j = 0;
    for (char_data *i = world[room].people; i; i = i->next_in_room) {
        if (!isname(tmp.c_str(), i->player.name.c_str())) continue;
        // Number 0 asks for the first matching player and skips mobiles without counting them.
        if (number == 0) {
            if (!IS_NPC(i)) return i;
        } else if (++j == number) {
            return i;
        }
    }
    return nullptr;
}

char_data *get_char(const char *name) {
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number < 0) return nullptr;
    int j = 0;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || !world_name_match(tmp.c_str(), i)) continue;
        if (number == 0) {
            if (!IS_NPC(i)) return i;
        } else if (++j == number) {
            return i;
        }
    }
    return nullptr;
}

// Finds a player by idnum; mobiles are never compared.
char_data *get_char_num(int nr) {
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && i->specials2.idnum == nr) return i;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Lookups through ch's eyes

namespace {

// Counts visible matches of the room; *count carries on into the world search.
char_data *room_vis(char_data *ch, const std::string &word, int number, int *count) {
    if (ch->in_room == NOWHERE || ch->in_room >= int(world.size())) return nullptr;
    for (char_data *i = world[ch->in_room].people; i; i = i->next_in_room) {
        if (!isname(word.c_str(), i->player.name.c_str()) || !is_visible_char(ch, i)) continue;
        if (number == 0) {
            // In the players-only case *count stays untouched.
            if (!IS_NPC(i)) return i;
        } else if (++*count == number) {
            return i;
        }
    }
    return nullptr;
}

} // namespace

char_data *get_char_room_vis(char_data *ch, const char *name) {
    std::string tmp = private_copy(name);
    if (tmp.empty()) return nullptr;
    int number = get_number(tmp);
    if (number < 0) return nullptr;
    int count = 0;
    return room_vis(ch, tmp, number, &count);
}

// The room comes first; the world search goes on counting from there and
// passes over the characters the room search has counted already, so each
// character is counted once.
char_data *get_char_vis(char_data *ch, const char *name) {
    std::string tmp = private_copy(name);
    if (tmp.empty()) return nullptr;
    int number = get_number(tmp);
    if (number < 0) return nullptr;
    int count = 0;
    // If "3.guard" meets two visible guards in the room, count is 2 here and the first one found
    // outside makes it 3.
    if (char_data *i = room_vis(ch, tmp, number, &count)) return i;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || !is_visible_char(ch, i)) continue;
        // Must be the same name test as in room_vis. A mobile in this room that matches only by
        // its short description was not counted there, so it goes on to the test below.
        if (ch->in_room != NOWHERE && i->in_room == ch->in_room &&
            isname(tmp.c_str(), i->player.name.c_str()))
            continue; // counted by the room search
        if (!world_name_match(tmp.c_str(), i)) continue;
        if (number == 0) {
            if (!IS_NPC(i)) return i;
        } else if (++count == number) {
            return i;
        }
    }
    return nullptr;
}

// Compares the entire name and reads no "2." prefix, unlike the numbered lookups.
char_data *get_player_vis(char_data *ch, const char *name) {
    for (char_data *i = character_list; i; i = i->next)
        if (!i->extracted && !IS_NPC(i) && !str_cmp(i->player.name.c_str(), name) &&
            is_visible_char(ch, i))
            return i;
    return nullptr;
}

char_data *get_char_tell(char_data *ch, const char *name) {
    std::string tmp = private_copy(name);
    // Has to be read before get_number removes the prefix. A leading digit asks for strict list
    // order, mobiles included, so "1.bob" may return a mobile where plain "bob" prefers a player.
    bool numbered = !tmp.empty() && std::isdigit(static_cast<unsigned char>(tmp[0]));
    int number = get_number(tmp);
    if (number < 0) return nullptr;
    if (numbered) {
        int j = 0;
        for (char_data *i = character_list; i; i = i->next) {
            if (i->extracted || !world_name_match(tmp.c_str(), i) || !is_visible_char(ch, i))
                continue;
            if (number == 0) {
                if (!IS_NPC(i)) return i;
            } else if (++j == number) {
                return i;
            }
        }
        return nullptr;
    }
    // Without a leading digit the first visible player wins wherever it stands in the list; the
    // first visible mobile is kept as a fallback.
    char_data *mob = nullptr;
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || !world_name_match(tmp.c_str(), i) || !is_visible_char(ch, i)) continue;
        if (!IS_NPC(i)) return i;
        if (!mob) mob = i;
    }
    return mob;
}

obj_data *get_obj_in_list_vis(char_data *ch, const char *name, obj_data *list) {
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number <= 0) return nullptr;
    int j = 0;
    for (obj_data *i = list; i; i = i->next_content)
        if (isname(tmp.c_str(), i->name.c_str()) && is_visible_obj(ch, i) && ++j == number)
            return i;
    return nullptr;
}

// Searches carried objects, then the room, then the whole object list, and each pass counts from 1
// again. With one sword carried and one on the floor, "2.sword" is settled by the order of
// object_list.
obj_data *get_obj_vis(char_data *ch, const char *name) {
    if (obj_data *i = get_obj_in_list_vis(ch, name, ch->carrying)) return i;
    if (ch->in_room != NOWHERE && ch->in_room < int(world.size()))
        if (obj_data *i = get_obj_in_list_vis(ch, name, world[ch->in_room].contents)) return i;
    std::string tmp = private_copy(name);
    int number = get_number(tmp);
    if (number <= 0) return nullptr;
    int j = 0;
    for (obj_data *i = object_list; i; i = i->next)
        if (!i->extracted && isname(tmp.c_str(), i->name.c_str()) && is_visible_obj(ch, i) &&
            ++j == number)
            return i;
    return nullptr;
}

obj_data *get_object_in_equip_vis(char_data *ch, const char *arg, obj_data *equipment[], int *j) {
    // On success *j is the slot of the object found, otherwise MAX_WEAR. ch is only the viewer;
    // the equipment array may belong to someone else. arg goes to isname as it is, without a count
    // prefix.
    for (*j = 0; *j < MAX_WEAR; ++*j)
        if (equipment[*j] && isname(arg, equipment[*j]->name.c_str()) &&
            is_visible_obj(ch, equipment[*j]))
            return equipment[*j];
    return nullptr;
}

// The target is the word after the first fill word ("look at bob" -> bob);
// without a fill word it is the last word ("big bob" -> bob).
int generic_find(const char *arg, int bitvector, char_data *ch, char_data **tar_ch,
                 obj_data **tar_obj) {
    std::string target;
    bool after_fill = false;
    const char *p = arg ? arg : "";
    while (*p) {
        while (*p == ' ')
            ++p;
        if (!*p) break;
        const char *start = p;
        while (*p && *p != ' ')
            ++p;
        std::string word(start, p);
        if (is_fill(word)) {
            // Several fill words in a row are skipped, so "look at the bob" gives bob. If nothing
            // follows the fill word, the word before it stays the target.
            after_fill = true;
            continue;
        }
        target = word;
        if (after_fill) break;
    }
    // The two result pointers are written only past this point, so callers should go by the return
    // value first.
    if (target.empty()) return 0;
    if (target.size() > 255) target.resize(255);

    *tar_ch = nullptr;
    *tar_obj = nullptr;

    // The places are tried in the order written here, not by bit value, and the bit returned names
    // the search that succeeded.
    if (IS_SET(bitvector, SEEK_CHAR_ROOM))
        if ((*tar_ch = get_char_room_vis(ch, target.c_str()))) return SEEK_CHAR_ROOM;
    // get_char_vis begins with the room, so this bit alone can return someone standing next to ch.
    if (IS_SET(bitvector, SEEK_CHAR_WORLD))
        if ((*tar_ch = get_char_vis(ch, target.c_str()))) return SEEK_CHAR_WORLD;
    if (IS_SET(bitvector, SEEK_OBJ_EQUIP)) {
        for (int i = 0; i < MAX_WEAR; ++i)
            if (ch->equipment[i] && !str_cmp(target.c_str(), ch->equipment[i]->name.c_str())) {
                *tar_obj = ch->equipment[i];
                return SEEK_OBJ_EQUIP;
            }
    }
    if (IS_SET(bitvector, SEEK_OBJ_INV))
        if ((*tar_obj = get_obj_in_list_vis(ch, target.c_str(), ch->carrying))) return SEEK_OBJ_INV;
    if (IS_SET(bitvector, SEEK_OBJ_ROOM) && ch->in_room != NOWHERE &&
        ch->in_room < int(world.size()))
        if ((*tar_obj = get_obj_in_list_vis(ch, target.c_str(), world[ch->in_room].contents)))
            return SEEK_OBJ_ROOM;
    // get_obj_vis covers carried and room objects too, so SEEK_OBJ_WORLD does not mean the object
    // is far away.
    if (IS_SET(bitvector, SEEK_OBJ_WORLD))
        if ((*tar_obj = get_obj_vis(ch, target.c_str()))) return SEEK_OBJ_WORLD;
    return 0;
}

/*
 * Writes a character's objects as tagged binary records, reads them back, prunes them for forced
 * rent and carries out the rent command. Nesting is kept only through a location in each record: a
 * wear slot, -1 for the inventory, or the number of the container, whose own record must come
 * first. Forced rent has two steps: SaveObjsV4 in mode 1 only chooses what to destroy, then
 * ForceRentCommit destroys it or ForceRentCancel forgets the choice. Records without a prototype
 * travel on the character as raw bytes and return to the file with the next save.
 */
#include "world/objsave.h"
#include "combat/fight.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "builds/rules.h"
#include "core/comm.h"
#include "commands/act.info.h"
#include "core/nanny.h"
#include "core/utils.h"
#include "immortal/act.wizard2.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/playerfile.h"
#include "mobiles/rating.h"

// The limit do_rent enforces; forced rent lets ten more through.
int max_obj_save = 52;
// Running count of a save. SaveObjsV4 starts it at 1, not 0, and SaveObjectV4 raises it per
// record.
int num_objs = 0;

namespace {

// The number of the zone in which characters up to level 30 may rent.
constexpr int RENT_ZONE = 10;
// A text past the bound (never written by a program of this tree) is cut with a word.
void own_short_cut(int vnum) {
    log(sformat("SYSERR: own short description of object %d cut to %zu characters", vnum,
                OWN_SHORT_LIMIT));
}

int obj_vnum(const obj_data *obj) {
    // An object without a prototype has no number and gives -1. Used as the location of its
    // contents, that same -1 means the inventory, so they load as loose objects.
    if (obj->item_number < 0 || obj->item_number >= int(obj_index.size())) return -1;
    return obj_index[obj->item_number].virtual_nr;
}

// Fields of a record read from the file, applied to a fresh instance.
void read_record_field(int32_t tag, obj_data *obj, BinReader &fl, bool &ok) {
    // Reads the value behind one tag. ok turns false on a failed read or an unknown tag, and
    // Load_ObjsV4 then stops reading.
    switch (tag) {
    case F_OBJ_FLG_VAL: {
        // The four values are stored as one 16-byte block, read whole and then taken apart by a
        // second reader. raw starts as zeros, and ok reports only on the block itself.
        uint8_t raw[16] = {};
        ok = fl.get_block(raw, sizeof raw);
        BinReader rd(std::string(reinterpret_cast<char *>(raw), sizeof raw));
        for (int i = 0; i < 4; ++i)
            rd.get_i32(obj->obj_flags.value[i]);
        break;
    }
    case F_OBJ_FLG_EX:
        ok = fl.get_i32(obj->obj_flags.extra_flags);
        break;
    case F_OBJ_FLG_INITWT:
        // The file holds init_weight, but it is loaded into weight; init_weight keeps what the
        // prototype gave it.
        ok = fl.get_i32(obj->obj_flags.weight);
        break;
    case F_OBJ_FLG_TIMER:
        ok = fl.get_i32(obj->obj_flags.timer);
        break;
    case F_OBJ_FLG_BITVEC:
        ok = fl.get_i32(obj->obj_flags.bitvector);
        break;
    case F_OBJ_AFFECTED: {
        // Eight bytes per apply, four for the location and four for the modifier, so
        // MAX_OBJ_AFFECT is part of the file format.
        uint8_t raw[8 * MAX_OBJ_AFFECT] = {};
        ok = fl.get_block(raw, sizeof raw);
        BinReader rd(std::string(reinterpret_cast<char *>(raw), sizeof raw));
        for (int i = 0; i < MAX_OBJ_AFFECT; ++i) {
            rd.get_i32(obj->affected[i].location);
            rd.get_i32(obj->affected[i].modifier);
        }
        break;
    }
    case F_OBJ_OWNED:
        ok = fl.get_u16(obj->owned);
        break;
    case F_OBJ_DAMAGE:
        ok = fl.get_i16(obj->damage);
        break;
    case F_OBJ_RATING:
        ok = fl.get_i16(obj->rating);
        break;
    case F_OBJ_SHORT: {
        // One byte more than kept tells a text past the bound.
        ok = fl.get_text(obj->short_description, OWN_SHORT_LIMIT + 1);
        if (ok && obj->short_description.size() > OWN_SHORT_LIMIT) {
            own_short_cut(obj_vnum(obj));
            obj->short_description.resize(OWN_SHORT_LIMIT);
        }
        break;
    }
    default:
        ok = false;
        break;
    }
}

void place_obj(void *target, int kind, obj_data *obj, int location) {
    // Lockers ignore the location: each object goes to the head of one flat list, which ends up in
    // reverse order, and the caller's count is raised.
    if (kind != LOAD_TO_CHAR) {
        auto *lk = static_cast<locker_target *>(target);
        obj->next_content = *lk->list;
        *lk->list = obj;
        ++*lk->count;
        return;
    }
    auto *ch = static_cast<char_data *>(target);
    if (location >= 0 && location < MAX_WEAR) {
        equip_char(ch, obj, location);
        // A refused object (slot taken, wrong alignment) must still land somewhere.
        if (ch->equipment[location] != obj && !obj->carried_by && obj->in_room == NOWHERE &&
            !obj->in_obj)
            obj_to_char(obj, ch);
    } else if (location < 22) {
        // Numbers below 22 that are no wear slot, -1 among them, mean the inventory. From 22 on
        // the location is read as a container's number.
        obj_to_char(obj, ch);
    } else {
        // Works only because containers are written before their contents and are already on the
        // player. If the container is missing or the object found is none, the object goes to the
        // inventory and is not lost.
        obj_data *cont = get_obj_on_player(ch, location);
        if (cont && cont->obj_flags.type_flag == ITEM_CONTAINER)
            obj_to_obj(obj, cont);
        else
            obj_to_char(obj, ch);
    }
}

// Writes pairs of tag and value. The number and the location must come first, since loading
// creates the object at the location tag and applies the later fields to it.
void write_record(obj_data *obj, BinWriter &fl, int location) {
    fl.put_i32(F_OBJ_ITEM_NUM);
    fl.put_i32(obj_vnum(obj));
    fl.put_i32(F_OBJ_WORN_LOC);
    fl.put_i32(location);
    BinWriter vals;
    for (int i = 0; i < 4; ++i)
        vals.put_i32(obj->obj_flags.value[i]);
    fl.put_i32(F_OBJ_FLG_VAL);
    fl.put_block(vals.data().data(), 16);
    fl.put_i32(F_OBJ_FLG_EX);
    fl.put_i32(obj->obj_flags.extra_flags);
    fl.put_i32(F_OBJ_FLG_INITWT);
    fl.put_i32(obj->obj_flags.init_weight);
    fl.put_i32(F_OBJ_FLG_TIMER);
    fl.put_i32(obj->obj_flags.timer);
    fl.put_i32(F_OBJ_FLG_BITVEC);
    fl.put_i32(obj->obj_flags.bitvector);
    BinWriter aff;
    for (int i = 0; i < MAX_OBJ_AFFECT; ++i) {
        aff.put_i32(obj->affected[i].location);
        aff.put_i32(obj->affected[i].modifier);
    }
    fl.put_i32(F_OBJ_AFFECTED);
    fl.put_block(aff.data().data(), 8 * MAX_OBJ_AFFECT);
    fl.put_i32(F_OBJ_OWNED);
    fl.put_u16(obj->owned);
    fl.put_i32(F_OBJ_DAMAGE);
    fl.put_i16(obj->damage);
    fl.put_i32(F_OBJ_RATING);
    fl.put_i16(obj->rating);
    // The short description is written only when it differs from the prototype's, so an object
    // with the ordinary text follows later changes in the object files. The index tests come first
    // and keep obj_proto from being read out of range.
    bool own_short = obj->item_number < 0 || obj->item_number >= int(obj_proto.size()) ||
                     obj->short_description != obj_proto[obj->item_number].short_description;
    if (own_short) {
        std::string s = obj->short_description;
        if (s.size() > OWN_SHORT_LIMIT) {
            own_short_cut(obj_vnum(obj));
            s.resize(OWN_SHORT_LIMIT);
        }
        fl.put_i32(F_OBJ_SHORT);
        fl.put_string(s);
    }
}

} // namespace

// Decides what may go into a file. No object at all counts as rentable; an object without a
// prototype does not, nor does a key or anything flagged no-rent or quest.
bool IsRentable(const obj_data *obj) {
    if (!obj) return true;
    if (obj->item_number < 0) return false;
    if (obj->obj_flags.extra_flags & (ITEM_NORENT | ITEM_QUEST)) return false;
    return obj->obj_flags.type_flag != ITEM_KEY;
}

void SaveObjectV4(obj_data *obj, BinWriter &fl, int location) {
    write_record(obj, fl, location);
    ++num_objs;
}

// Gives each object the number of its direct container as location: a gem in pouch 3011 in bag
// 3010 is written with 3011, the pouch with 3010. The contents of an unrentable container are
// still written; without that container on loading they land in the inventory.
void SaveContainObjsV4(obj_data *list, BinWriter &fl, int location) {
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        if (IsRentable(obj)) SaveObjectV4(obj, fl, location);
        if (obj->contains) SaveContainObjsV4(obj->contains, fl, obj_vnum(obj));
    }
}

namespace {

// Forced rent's choice, kept until the save is written: unrentable subtrees of the
// inventory (each root once) and the carried objects over the limit, in order.
std::vector<obj_data *> forcerent_unrentable, forcerent_over;

// An object chosen for the limit is doomed by itself, while an unrentable one dooms whatever is
// inside it at any depth, hence the walk up through in_obj.
bool doomed(const obj_data *obj) {
    for (const obj_data *o : forcerent_over)
        if (o == obj) return true;
    for (const obj_data *o = obj; o; o = o->in_obj)
        for (const obj_data *u : forcerent_unrentable)
            if (u == o) return true;
    return false;
}

// An unrentable object goes with everything still inside it, as its destruction would take it.
void mark_unrentables(obj_data *list, bool inside_doomed) {
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        if (obj->extracted) continue;
        bool gone = inside_doomed || !IsRentable(obj);
        // Only the outermost unrentable object is listed. Its contents are left out because
        // extracting it takes them along, and listing them too would name them twice.
        if (gone && !inside_doomed) forcerent_unrentable.push_back(obj);
        mark_unrentables(obj->contains, gone);
    }
}

// all_to_inv over the objects that stay: a doomed object keeps its contents.
void flatten_kept(char_data *ch, obj_data *list) {
    // Works from the end of the list forwards: obj_to_char relinks next_content, so the rest of
    // the list has to be dealt with before this object moves.
    if (!list) return;
    flatten_kept(ch, list->next_content);
    // Comes after the call for the rest of the list, so a doomed object does not keep its
    // neighbours from being flattened.
    if (doomed(list)) return;
    flatten_kept(ch, list->contains);
    if (list->carried_by != ch) {
        if (list->in_obj) obj_from_obj(list);
        obj_to_char(list, ch);
    }
}

// ExtractOverLimit's choice among the carried objects not yet chosen.
obj_data *lowest_rated(obj_data *list) {
    // Returns nullptr when nothing is left to choose. Of equal ratings the first in the list wins,
    // since only a strictly lower score replaces it.
    obj_data *lowest = nullptr;
    int low_score = 0;
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        if (obj->extracted || doomed(obj)) continue;
        int score = rate_item(obj);
        if (!lowest || score < low_score) {
            lowest = obj;
            low_score = score;
        }
    }
    return lowest;
}

void log_over_limit(char_data *ch, obj_data *obj) {
    // An object the character cannot see is logged as "something".
    const char *what = is_visible_obj(ch, obj) ? obj->short_description.c_str() : "something";
    mudlog(
        sformat("%s had [%5d] %22s extracted: over item limit.", GET_NAME(ch), obj_vnum(obj), what),
        CMP, 32, 1);
}

} // namespace

// Second step of forced rent, for use once the file is written: destroys what the save has left
// out. Only objects over the limit are logged.
void ForceRentCommit(char_data *ch) {
    std::vector<obj_data *> unrentable, over;
    // The lists are emptied into locals first, so no choice is left over while the objects are
    // being extracted.
    unrentable.swap(forcerent_unrentable);
    over.swap(forcerent_over);
    for (obj_data *obj : unrentable)
        if (!obj->extracted) extract_obj(obj);
    for (obj_data *obj : over) {
        if (obj->extracted) continue;
        log_over_limit(ch, obj);
        extract_obj(obj);
    }
}

// Drops the choice and destroys nothing. SaveObjsV4 also calls it before choosing anew, so
// pointers from an earlier save are never mixed in.
void ForceRentCancel() {
    forcerent_unrentable.clear();
    forcerent_over.clear();
}

// Mode 1 is forced rent and rearranges the character: contents of kept and worn containers move to
// the inventory, and they stay there even if the choice is cancelled. Other modes only read the
// objects.
void SaveObjsV4(BinWriter &fl, char_data *ch, int mode) {
    num_objs = 1;
    // Holds the place of the count, which is known only at the end and is written over this one.
    size_t count_pos = fl.tell();
    fl.put_i32(F_OBJ_NUMOBJS);
    fl.put_i16(int16_t(num_objs));

    int count;
    if (mode != 1) {
        for (int i = 0; i < MAX_WEAR; ++i) {
            obj_data *obj = ch->equipment[i];
            if (!obj) continue;
            if (IsRentable(obj)) SaveObjectV4(obj, fl, i);
            // The contents are saved even when the worn object itself is not rentable.
            SaveContainObjsV4(obj->contains, fl, obj_vnum(obj));
        }
        for (obj_data *obj = ch->carrying; obj; obj = obj->next_content) {
            if (IsRentable(obj)) SaveObjectV4(obj, fl, -1);
            SaveContainObjsV4(obj->contains, fl, obj_vnum(obj));
        }
        count = num_objs;
    } else {
        ForceRentCancel();
        for (int i = 0; i < MAX_WEAR; ++i) {
            obj_data *obj = ch->equipment[i];
            if (!obj) continue;
            // Both orders empty the worn container into the inventory, so its contents are judged,
            // counted and saved with the carried objects below.
            if (rules().forcerent_saves_worn_first) {
                if (IsRentable(obj)) SaveObjectV4(obj, fl, i);
                all_to_inv(ch, obj->contains);
            } else {
                all_to_inv(ch, obj->contains);
                if (IsRentable(obj)) SaveObjectV4(obj, fl, i);
            }
        }
        // What forced rent destroys is only chosen here; it goes once the file is written.
        mark_unrentables(ch->carrying, false);
        // Must follow mark_unrentables, since flattening asks doomed() which containers to leave
        // full.
        flatten_kept(ch, ch->carrying);
        // Starts from num_objs, which holds the initial 1 and the worn objects already written.
        count = num_objs;
        for (obj_data *obj = ch->carrying; obj; obj = obj->next_content)
            if (!obj->extracted && !doomed(obj)) ++count;
        // With the default limit of 52 this is 62. A count of 65 makes the loop below choose three
        // objects.
        const int keep = max_obj_save + 10;
        if (rules().forcerent_log)
            mudlog(sformat(count > keep ? "FORCERENT: %s has %d items, must extract\n"
                                        : "FORCERENT: %s has %d items, nothing extracted\n",
                           GET_NAME(ch), count),
                   CMP, 33, 1);
        // Worn objects are in the count but never chosen. If nothing carried is left to choose,
        // the loop ends with the count still above the limit.
        while (count > keep) {
            obj_data *lowest = lowest_rated(ch->carrying);
            if (!lowest) break;
            forcerent_over.push_back(lowest);
            --count;
        }
        // The doomed objects are left out of the file but stay on the character until
        // ForceRentCommit.
        for (obj_data *obj = ch->carrying; obj; obj = obj->next_content)
            if (!doomed(obj)) SaveObjectV4(obj, fl, -1);
    }
    // Records of objects this world cannot build go back as they came.
    if (!ch->kept_records.empty()) {
        fl.put_bytes(ch->kept_records.data(), ch->kept_records.size());
        count += ch->num_kept_records;
        num_objs += ch->num_kept_records;
    }
    // The two fields written again have the same size as before, so no record shifts. Going back
    // to the end is needed before the end tag, which would otherwise overwrite the first record.
    size_t end = fl.tell();
    fl.seek(count_pos);
    fl.put_i32(F_OBJ_NUMOBJS);
    fl.put_i16(int16_t(count));
    fl.seek(end);
    fl.put_i32(F_OBJ_MARK);
}

// Builds each object at its location tag, fills it from the tags that follow and places it when
// the next record or the end tag shows that it is complete. Returns 1 at the end tag and 0 on an
// unknown tag or a failed read; objects placed before that stay.
int Load_ObjsV4(void *target, int kind, BinReader &fl) {
    obj_data *pending = nullptr;
    obj_data scratch;
    int location = 0;
    int32_t vnum = -1;
    int32_t tag;
    char_data *ch = kind == LOAD_TO_CHAR ? static_cast<char_data *>(target) : nullptr;
    // A record without a prototype is carried byte for byte (on a player) and so are the
    // contents of such a container, which have nowhere else to go.
    std::string kept;
    int num_kept = 0, dropped = 0;
    // Numbers of the records being carried, so that records lying in one of them can be told by
    // their location.
    std::vector<int32_t> kept_vnums;
    size_t record_start = 0;
    bool keeping = false;
    // Ends a carried record at the offset given, the start of the next tag. On a player its bytes
    // are kept; from a locker it is only counted.
    auto close_record = [&](size_t end) {
        if (!keeping) return;
        keeping = false;
        if (ch) {
            kept.append(fl.data(), record_start, end - record_start);
            ++num_kept;
        } else {
            ++dropped;
        }
    };
    auto finish = [&](int result) {
        if (ch) {
            // Replaces whatever the character held, even with nothing, so the next save cannot
            // write old records twice. A record still open when reading fails is not among them.
            ch->kept_records = std::move(kept);
            ch->num_kept_records = num_kept;
            if (num_kept)
                log(sformat("SYSERR: %s: %d saved objects have no prototype in this world; "
                            "they are kept in the file.",
                            GET_NAME(ch), num_kept));
        } else if (dropped) {
            log(sformat("SYSERR: %d saved locker objects have no prototype in this world.",
                        dropped));
        }
        return result;
    };
    while (fl.get_i32(tag)) {
        // The tag has just been read, so its own start lies four bytes back.
        const size_t tag_at = fl.tell() - 4;
        if (tag < F_OBJ_ITEM_NUM || tag > F_OBJ_SHORT) {
            mudlog(sformat("Unknown tag encountered during object file read: %d\n", tag), CMP, 33,
                   1);
            if (pending) extract_obj(pending);
            return finish(0);
        }
        bool ok = true;
        switch (tag) {
        case F_OBJ_ITEM_NUM:
            // Only a new record shows that the one before is complete. It is placed before vnum
            // and location are overwritten.
            if (pending) place_obj(target, kind, pending, location);
            pending = nullptr;
            close_record(tag_at);
            record_start = tag_at;
            ok = fl.get_i32(vnum);
            location = 0;
            break;
        case F_OBJ_WORN_LOC: {
            if (pending) // a second location code in one record: keep the first object
                place_obj(target, kind, pending, location);
            pending = nullptr;
            int32_t loc;
            ok = fl.get_i32(loc);
            if (!ok) break;
            location = loc;
            int rnum = real_object(vnum);
            // True for an object whose container is itself only carried as bytes. If the player
            // has a real object with that number, the object is built as usual and goes there.
            bool in_kept = loc >= 22 &&
                           std::find(kept_vnums.begin(), kept_vnums.end(), loc) != kept_vnums.end() &&
                           !(ch && get_obj_on_player(ch, loc));
            if (rnum < 0 || in_kept) {
                // Added on entering the kept state, so objects inside a kept container are listed
                // too and nested contents follow to any depth.
                if (!keeping) kept_vnums.push_back(vnum);
                keeping = true;
            } else {
                pending = read_object(rnum, REAL);
            }
            break;
        }
        case F_OBJ_NUMOBJS: {
            int16_t n;
            // The stored count is read only to get past it; the end tag, not the number, ends the
            // loading.
            ok = fl.get_i16(n);
            break;
        }
        case F_OBJ_MARK:
            if (pending) place_obj(target, kind, pending, location);
            close_record(tag_at);
            return finish(1);
        default:
            // A record carried as it is is read into the scratch object only to be walked.
            read_record_field(tag, pending ? pending : &scratch, fl, ok);
            break;
        }
        if (!ok) break;
    }
    // End of the data before the end tag: the object in construction is not placed.
    if (pending) extract_obj(pending);
    return finish(0);
}

// Counts rentable objects at any depth. An unrentable container is not counted, but its contents
// are.
int CountInventory(obj_data *list) {
    int n = 0;
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        if (IsRentable(obj)) ++n;
        n += CountInventory(obj->contains);
    }
    return n;
}

int CountObjs(char_data *ch) {
    int n = 0;
    // Worn objects count whether rentable or not, unlike carried and contained ones.
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) n += 1 + CountInventory(ch->equipment[i]->contains);
    return n + CountInventory(ch->carrying);
}

// Removes one object per call, the lowest rated of the list given, without looking into
// containers. An empty list does nothing.
void ExtractOverLimit(char_data *ch, obj_data *list) {
    obj_data *lowest = nullptr;
    int low_score = 0;
    for (obj_data *obj = list; obj; obj = obj->next_content) {
        int score = rate_item(obj);
        if (!lowest || score < low_score) {
            lowest = obj;
            low_score = score;
        }
    }
    if (!lowest) return;
    log_over_limit(ch, lowest);
    extract_obj(lowest);
}

void all_to_inv(char_data *ch, obj_data *list) {
    if (!list) return;
    // The rest of the list and the contents go first, because moving this object changes its
    // links.
    all_to_inv(ch, list->next_content);
    all_to_inv(ch, list->contains);
    if (list->carried_by != ch) {
        if (list->in_obj) obj_from_obj(list);
        obj_to_char(list, ch);
    }
}

void all_to_inventory(char_data *ch) {
    // Worn objects come off first, so that the flattening below also reaches what they contain.
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) obj_to_char(unequip_char(ch, i), ch);
    all_to_inv(ch, ch->carrying);
}

void ExtractUnrentables(obj_data *list) {
    if (!list) return;
    // Contents and neighbours are handled before the object itself, as both links are gone once it
    // is extracted.
    ExtractUnrentables(list->contains);
    ExtractUnrentables(list->next_content);
    if (!IsRentable(list)) extract_obj(list);
}

void ExtractObjs(obj_data *obj) {
    while (obj) {
        // Read before the extraction, which takes obj out of its list.
        obj_data *next = obj->next_content;
        extract_obj(obj); // takes the contents with it
        obj = next;
    }
}

// Takes the objects that follow in the same list as well, not just the one given.
void ExtractObject(obj_data *obj) {
    ExtractObjs(obj);
}

void ExtractObjects(char_data *ch) {
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) extract_obj(unequip_char(ch, i));
    ExtractObjs(ch->carrying);
}

// Loads the player into a temporary character with a descriptor of its own, shows the objects to
// the viewer and takes everything down again. Each way out has to call release, or both would
// leak.
void ListRent(char_data *viewer, const char *name) {
    char_data *ch = new char_data;
    clear_char(ch);
    descriptor_data *d = new descriptor_data;
    ch->desc = d;
    d->character = ch;
    auto release = [&] {
        // The descriptor is detached before it is deleted, so free_char does not meet a dangling
        // pointer.
        ch->desc = nullptr;
        delete d;
        free_char(ch);
    };
    if (LoadCharV4(name, ch, LOAD_OBJECTS | LOAD_PLAYER) < 0) {
        send_to_char("There is no such player.\n\r", viewer);
        release();
        return;
    }
    // The level is known only after loading, so a refusal here has objects to clear away.
    if (GET_LEVEL(ch) > GET_LEVEL(viewer)) {
        send_to_char("Sorry, you can't do that.\n\r", viewer);
        ExtractObjects(ch);
        release();
        return;
    }
    send_to_char("\nUsing:\n\r", viewer);
    show_wear_to_char(ch, viewer);
    send_to_char("\nCarrying:\n\r", viewer);
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i] && ch->equipment[i]->contains)
            list_obj_to_char(ch->equipment[i]->contains, viewer, 1, 1);
    for (obj_data *obj = ch->carrying; obj; obj = obj->next_content) {
        show_obj_to_char(obj, viewer, 1);
        if (obj->contains) list_obj_to_char(obj->contains, viewer, 1, 1);
    }
    // The objects were made by read_object and stand in the global object list, so they are
    // extracted before their owner is freed.
    ExtractObjects(ch);
    release();
}

// Goes through all refusals first, then saves, and only after a successful save takes the
// character out of the world.
void do_rent(char_data *ch, const char *, int, int subcmd) {
    // The body is not the connection's own: renting it would hand the immortal's
    // connection to its menu and leave the immortal's body behind.
    if (ch->desc && ch->desc->original) {
        send_to_char("You can't rent in a borrowed body.\n\r", ch);
        do_return(ch, "", 0, 0);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("Mobs can't rent!\n\r", ch);
        return;
    }
    // Only the command entry with subcmd 1 may rent.
    if (subcmd != 1) {
        send_to_char("You have to type rent - no less, to rent!\n\r", ch);
        return;
    }
    descriptor_data *d = ch->desc;
    if (!d) return;
    // Above level 30 neither the place nor a fight matters. The room and zone numbers are checked
    // before they are used as indexes.
    if (GET_LEVEL(ch) <= 30) {
        bool on_station = ch->in_room >= 0 && ch->in_room < int(world.size()) &&
                          world[ch->in_room].zone >= 0 &&
                          world[ch->in_room].zone < int(zone_table.size()) &&
                          zone_table[world[ch->in_room].zone].number == RENT_ZONE;
        if (!on_station || ch->specials.fighting) {
            send_to_char("You can only rent on the station.\n\r", ch);
            return;
        }
    }
    if (PLR_FLAGGED(ch, PLR_ASSASIN) &&
        !(ch->in_room >= 0 && (world[ch->in_room].room_flags & ROOM_ASSASIN_SAFE))) {
        send_to_char("Assasins must rent from an assasin safe room\n\r", ch);
        return;
    }
    int count = CountObjs(ch);
    // With a limit of 52, a character with 55 objects is told of 3 over the limit and stays.
    if (count > max_obj_save) {
        send_to_char(sformat("You have %d items over the rent limit\n\r", count - max_obj_save),
                     ch);
        return;
    }
    // Save first: nothing is taken away unless the file is written.
    if (SaveCharV4(ch, 3, 0, -1) <= 0) {
        send_to_char("Your belongings could not be saved; you stay in the game with them.\n\r", ch);
        mudlog(sformat("SYSERR: rent save failed for %s", GET_NAME(ch)), CMP, 33, 1);
        return;
    }
    if (ch->followers || ch->master) die_follower(ch);
    // An immortal may rent in a fight; nobody keeps hold of a character leaving the world.
    if (ch->specials.fighting) stop_fighting(ch);
    ch->specials.fighting = nullptr;
    drop_references_to(ch);
    snoop_unlink(d);
    mudlog(sformat("%s has rented", GET_NAME(ch)), NRM, MAX(31, ch->specials.invis_level), 1);
    act("$N has rented.", 0, ch, nullptr, ch, TO_ROOM);
    if (PRF2_FLAGGED(ch, PRF2_CLANINFO))
        send_to_clan(sformat("[CLAN] %s has left the building.\r\n", GET_NAME(ch)),
                     ch->specials2.clannum);
    // The file holds the belongings by now, so the live objects go; leaving them would double them
    // at the next load.
    ExtractObjects(ch);
    if (ch->in_room != NOWHERE) char_from_room(ch);
    char_from_charlist(ch);
    // The connection stays open and goes to the menu; d was fetched at the start for this.
    d->connected = CON_SLCT;
    write_to_q(MENU, d->output);
}

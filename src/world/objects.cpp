// Object prototypes from the world/obj files, and the instances made from them.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/utils.h"
#include "world/find.h"
#include "mobiles/rating.h"
#include "world/constants.h"
#include "world/db.h"

namespace {

[[noreturn]] void obj_format_error(int vnum, const std::string &detail = "") {
    std::string msg = sformat("Format error in obj file at or near obj #%d", vnum);
    if (!detail.empty()) msg += ": " + detail;
    log(msg);
    boot_abort();
}

// The result is narrowed by the callers, so lo and hi must not be wider than the type they cast
// to. A missing word, a word that is no number and a number out of range all stop the boot.
long read_num(FILE *fl, int vnum, const char *field, long lo, long hi) {
    std::string w;
    long v;
    if (!fread_word(fl, w) || !parse_long(w, v))
        obj_format_error(vnum, sformat("expected a number for %s", field));
    if (v < lo || v > hi)
        obj_format_error(vnum, sformat("%s %ld does not fit (%ld to %ld)", field, v, lo, hi));
    return v;
}

// For signed values only: 2147483648 is refused here, while read_bits takes it.
int32_t read_int32(FILE *fl, int vnum, const char *field) {
    return int32_t(read_num(fl, vnum, field, INT32_MIN, INT32_MAX));
}

// Flag words may be written as unsigned 32-bit values.
int32_t read_bits(FILE *fl, int vnum, const char *field) {
    return int32_t(uint32_t(read_num(fl, vnum, field, INT32_MIN, UINT32_MAX)));
}

void lower_article(std::string &s) {
    size_t end = s.find_first_of(" \t\n\r");
    std::string first = s.substr(0, end);
    if (!str_cmp(first.c_str(), "a") || !str_cmp(first.c_str(), "an") ||
        !str_cmp(first.c_str(), "the"))
        s[0] = char(tolower((unsigned char)s[0]));
}

// Sections after the numbers, in the order they may appear.
enum section_stage { STAGE_E, STAGE_A, STAGE_B, STAGE_C };

// Reads the sections of one object; leaves in `word` the first word that is not one.
void read_sections(FILE *fl, obj_data *obj, int vnum, const std::string &label, std::string &word) {
    std::string extra_label = label + " - extra desc. section";
    // The stage only moves forward. "E" may repeat until another section starts, "A" may repeat up
    // to MAX_OBJ_AFFECT times, "B" and "C" come at most once. A section out of order or one apply
    // too many falls through to the return, and load_objects then stops on it because it is not a
    // "#" number.
    section_stage stage = STAGE_E;
    int applies = 0;
    for (;;) {
        // An object may not be the last thing in a file; a closing "$" or a number above 99998 has
        // to follow.
        if (!fread_word(fl, word)) obj_format_error(vnum, "unexpected end of file");
        if (word == "E" && stage == STAGE_E) {
            fread_to_eol(fl);
            extra_descr_data ed;
            ed.keyword = fread_string(fl, extra_label.c_str());
            ed.description = fread_string(fl, extra_label.c_str());
            // Inserted at the front, so the list runs opposite to the file and the last
            // description written is the first one found.
            obj->ex_description.insert(obj->ex_description.begin(), std::move(ed));
        } else if (word == "A" && stage <= STAGE_A && applies < MAX_OBJ_AFFECT) {
            stage = STAGE_A;
            obj->affected[applies].location = read_int32(fl, vnum, "apply location");
            obj->affected[applies].modifier = read_int32(fl, vnum, "apply modifier");
            ++applies;
        } else if (word == "B" && stage < STAGE_B) {
            stage = STAGE_B;
            // Keeps only the bits that stand for affects, as AFF_MASK defines them.
            obj->obj_flags.bitvector = read_bits(fl, vnum, "affect bits") & AFF_MASK;
        } else if (word == "C" && stage < STAGE_C) {
            stage = STAGE_C;
            // The piece table holds ten vnums; a longer list is refused, not cut.
            int n = int(read_num(fl, vnum, "piece count", 0, MAX_PIECES));
            for (int i = 0; i < n; ++i)
                obj->obj_flags.pieces[i] = read_int32(fl, vnum, "piece");
            obj->obj_flags.numpieces = n;
            // The flag is set even for a count of 0; it is what find_assembled goes by.
            obj->obj_flags.extra_flags |= ITEM_ASSEMBLED;
        } else {
            return;
        }
    }
}

} // namespace

// Appends one file's objects to obj_proto and obj_index, which share one numbering. As
// read_sections has to read one word too far to see the end of an object, word carries that word
// into the next round.
void load_objects(FILE *fl, const char *filename) {
    (void)filename;
    std::string word;
    if (!fread_word(fl, word)) {
        perror("load_objects");
        boot_abort();
    }
    int last_vnum = 0;
    for (;;) {
        if (word[0] == '$') return;
        long vnum;
        if (word[0] != '#' || !parse_long(word.substr(1), vnum)) obj_format_error(last_vnum);
        // Such a number closes the file like "$". It is tested before the order check, so it may
        // stand at the end of every file.
        if (vnum > 99998) return;
        if (vnum < 0) {
            log(sformat("Format error in obj file at or near obj #%ld: number does not fit "
                        "(0 to %d)",
                        vnum, INT32_MAX));
            boot_abort();
        }
        // real_object bisects, so the prototypes must rise over all files.
        if (!obj_index.empty() && vnum <= obj_index.back().virtual_nr)
            obj_format_error(int(vnum), sformat("objects out of order (after obj #%d)",
                                                obj_index.back().virtual_nr));
        last_vnum = int(vnum);
        std::string label = sformat("object #%d", last_vnum);
        fread_to_eol(fl);

        // An object's prototype number is 16-bit.
        if (obj_proto.size() > size_t(SHRT_MAX))
            obj_format_error(int(vnum), sformat("more than %d object prototypes", SHRT_MAX + 1));
        // obj and the reference f below live for one round only, so later growth of the table
        // cannot leave them dangling.
        obj_proto.emplace_back();
        obj_data *obj = &obj_proto.back();
        clear_object(obj);
        int rnum = int(obj_proto.size()) - 1;
        index_data row;
        row.virtual_nr = last_vnum;
        obj_index.push_back(row);
        top_of_objt = rnum;

        obj->name = fread_string(fl, label.c_str());
        // An object without keywords stops the boot.
        if (obj->name.empty()) {
            fprintf(stderr, "format error at or near %s\n", label.c_str());
            boot_abort();
        }
        obj->short_description = fread_string(fl, label.c_str());
        lower_article(obj->short_description);
        obj->description = fread_string(fl, label.c_str());
        // The opposite of the short description: this text gets a capital first. The test for
        // empty text guards the access to its first character.
        if (!obj->description.empty())
            obj->description[0] = char(toupper((unsigned char)obj->description[0]));
        obj->action_description = fread_string(fl, label.c_str());

        obj_flag_data &f = obj->obj_flags;
        f.type_flag = read_int32(fl, last_vnum, "item type");
        f.extra_flags = read_bits(fl, last_vnum, "extra flags");
        f.wear_flags = read_bits(fl, last_vnum, "wear flags");
        // Potions are barred from rent whatever their file says; IsRentable reads this flag.
        if (f.type_flag == ITEM_POTION) f.extra_flags |= ITEM_NORENT;
        for (int32_t &v : f.value)
            v = read_int32(fl, last_vnum, "value");
        f.weight = read_int32(fl, last_vnum, "weight");
        // Keeps the starting weight apart from the current one. write_record saves this field, not
        // weight.
        f.init_weight = f.weight;
        f.cost = read_int32(fl, last_vnum, "cost");
        read_num(fl, last_vnum, "unused number", LONG_MIN, LONG_MAX);

        // Leaves in word the first word after the object, which the top of the loop then examines.
        read_sections(fl, obj, last_vnum, label, word);

        obj->in_room = NOWHERE;
        obj->carried_by = nullptr;
        obj->in_obj = nullptr;
        obj->contains = nullptr;
        obj->next_content = nullptr;
        obj->next = nullptr;
        obj->item_number = sh_int(rnum);
        // Comes last so that the check sees the finished object, with its flags, values and
        // applies.
        if (auto_limited_check(obj)) f.extra_flags |= ITEM_LIMITED;
    }
}

// Returns the table index for an object's number, or -1. Load_ObjsV4 uses the -1 to recognise
// saved objects that have no prototype.
int real_object(int vnum) {
    int bot = 0, top = int(obj_index.size()) - 1;
    while (bot <= top) {
        int mid = bot + (top - bot) / 2;
        int v = obj_index[mid].virtual_nr;
        if (v == vnum) return mid;
        if (v > vnum)
            top = mid - 1;
        else
            bot = mid + 1;
    }
    return -1;
}

// Makes a live object from a number (VIRTUAL) or a table index. A negative nr is logged, while an
// unknown one just gives nullptr. The new object is in object_list but nowhere in the world, so
// the caller has to place or extract it.
obj_data *read_object(int nr, int type) {
    if (nr < 0) {
        log("SYSERR: trying to create obj with negative num!");
        return nullptr;
    }
    int rnum = nr;
    if (type == VIRTUAL) rnum = real_object(nr);
    if (rnum < 0 || rnum >= int(obj_proto.size())) return nullptr;

    // A full copy of the prototype; changes to the instance, such as saved fields read over it, do
    // not touch the prototype's own fields.
    obj_data *obj = new (std::nothrow) obj_data(obj_proto[rnum]);
    if (!obj) malloc_failure();
    obj->next = object_list;
    object_list = obj;
    obj_index[rnum].number++;
    return obj;
}

// Matches the search words against the keywords but lists the short descriptions.
int vnum_object(const char *searchname, char_data *ch) {
    std::vector<std::pair<int, std::string>> rows;
    for (size_t nr = 0; nr < obj_proto.size() && nr < obj_index.size(); ++nr)
        if (is_fullname(searchname, obj_proto[nr].name.c_str()))
            rows.emplace_back(obj_index[nr].virtual_nr, obj_proto[nr].short_description);
    return send_vnum_list(ch, rows);
}

// Returns a table index, not an object number, so the result goes to read_object without VIRTUAL.
// The table rises by number, so of several matches the lowest number wins.
int find_assembled(const char *keywords) {
    for (size_t nr = 0; nr < obj_proto.size(); ++nr)
        if (IS_SET(obj_proto[nr].obj_flags.extra_flags, ITEM_ASSEMBLED) &&
            is_fullname(keywords, obj_proto[nr].name.c_str()))
            return int(nr);
    return -1;
}

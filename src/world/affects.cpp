// Affects and equipment: one modifier at a time, the totals recomputed from the
// base values, and the 21 equipment slots with their armour.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "commands/act.comm.h"
#include "commands/act.obj.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/handler.h"

namespace {

// Immortals regain these whenever any modifier is added.
constexpr int32_t IMMORTAL_BITS = (1 << 2) | (1 << 5) | (1 << 6) | (1 << 8) | (1 << 14) | (1 << 25);

// The flags choose which of the four armour classes a slot touches, and factor multiplies the
// object's armour value there.
struct ac_part {
    bool body, head, arms, legs;
    int factor;
};

// Which armour classes an ARMOR object lowers in each slot, and by how much.
constexpr ac_part ac_slots[MAX_WEAR] = {
    {true, true, true, true, 1},     // 0 light
    {false, false, true, false, 1},  // 1 finger
    {false, false, true, false, 1},  // 2 finger
    {false, true, false, false, 1},  // 3 neck
    {false, true, false, false, 1},  // 4 neck
    {true, false, false, false, 5},  // 5 body
    {false, true, false, false, 2},  // 6 head
    {false, false, false, true, 4},  // 7 legs
    {false, false, false, true, 2},  // 8 feet
    {false, false, false, false, 0}, // 9 hands
    {false, false, true, false, 4},  // 10 arms
    {true, false, false, false, 3},  // 11 shield
    {true, false, false, false, 3},  // 12 about body
    {false, false, false, true, 2},  // 13 waist
    {false, false, true, false, 1},  // 14 wrist
    {false, false, true, false, 1},  // 15 wrist
    {false, false, false, false, 0}, // 16 wielded
    {true, true, true, true, 1},     // 17 held
    {false, true, false, false, 2},  // 18 face
    {false, true, false, false, 1},  // 19 ears
    {false, false, false, false, 0}, // 20 pin
};

// A negative amount puts armour on and a positive one takes it off. Armour 4 in the body slot
// gives 4 times 5, so ac_body falls by 20 and the others stay. A factor of 0, as for hands, gives
// no armour at all.
void change_ac(char_data *ch, int pos, int amount) {
    const ac_part &p = ac_slots[pos];
    int d = amount * p.factor;
    if (p.body) ch->points.ac_body = sh_int(ch->points.ac_body + d);
    if (p.head) ch->points.ac_head = sh_int(ch->points.ac_head + d);
    if (p.arms) ch->points.ac_arms = sh_int(ch->points.ac_arms + d);
    if (p.legs) ch->points.ac_legs = sh_int(ch->points.ac_legs + d);
}

// The sum is cast back to the field's own type and is not held within any limit.
template <typename T> void add_to(T &field, int m) {
    field = T(field + m);
}

// The plain sum is kept in immune and only the copy in adj_immune is held to -1 to 1. Two
// modifiers of 60 give 1.2 and count as 1.0; when one goes, 0.6 remains, where a limited sum would
// have left 0.4.
void modify_immune(char_data *ch, int idx, int m) {
    float &v = ch->specials2.immune[idx];
    v += float(m) / 100.0f;
    float adj = v;
    if (adj > 1.0f) adj = 1.0f;
    if (adj < -1.0f) adj = -1.0f;
    ch->specials.adj_immune[idx] = adj;
}

// Every affect place passes the object's bitvector, so its flags are set even when a place changes
// no number. The object's damage goes along as the percentage.
void obj_modifiers(char_data *ch, const obj_data *obj, bool add) {
    for (int j = 0; j < MAX_OBJ_AFFECT; ++j)
        affect_modify(ch, obj->affected[j].location, obj->affected[j].modifier,
                      obj->obj_flags.bitvector, add, obj->damage);
}

bool has_place(const obj_data *obj) {
    return obj->carried_by || obj->in_room != NOWHERE || obj->in_obj;
}

} // namespace

// Puts one modifier in or takes it out. A removal cancels an addition only when it comes with the
// same values, percent included.
void affect_modify(char_data *ch, int location, int modifier, int32_t bitvector, bool add,
                   int percent) {
    // Only the low byte of location and modifier is used, read as signed: 127 stays as it is,
    // while 200 becomes -56.
    int loc = sbyte(location & 0xff);
    int mod = sbyte(modifier & 0xff);
    // The bitvector names both a word of aff_bits and the flags within it; AFF_MASK leaves the
    // flags alone.
    int word = aff_word(bitvector);
    if (add) {
        ch->specials.aff_bits[word] |= (bitvector & AFF_MASK);
        if (!IS_NPC(ch) && GET_LEVEL(ch) > 30) ch->specials.aff_bits[0] |= IMMORTAL_BITS;
    } else {
        // This clears the flag even when another affect or object also grants it. The second pass
        // of affect_total sets it again.
        ch->specials.aff_bits[word] &= ~(bitvector & AFF_MASK);
        mod = sbyte(-mod);
    }
    // At 75 or more the modifier counts in full. Below that it shrinks, rounding towards zero: 5
    // at 50 percent gives 2, and -5 gives -2, so both directions match.
    if (percent <= 74) mod = sbyte(mod * percent / 100);

    char_ability_data &a = ch->tmpabilities;
    char_point_data &p = ch->points;
    switch (loc) {
    case APPLY_STR:
        add_to(a.str, mod);
        break;
    case APPLY_DEX:
        add_to(a.dex, mod);
        break;
    case APPLY_INT:
        add_to(a.intel, mod);
        break;
    case APPLY_WIS:
        add_to(a.wis, mod);
        break;
    case APPLY_CON:
        add_to(a.con, mod);
        break;
    case APPLY_AC_BODY:
        add_to(p.ac_body, mod);
        break;
    case APPLY_AC_HEAD:
        add_to(p.ac_head, mod);
        break;
    case APPLY_AC_LEGS:
        add_to(p.ac_legs, mod);
        break;
    case APPLY_AC_ARMS:
        add_to(p.ac_arms, mod);
        break;
    case APPLY_MANA:
        add_to(p.max_mana, mod);
        break;
    case APPLY_HIT:
        add_to(p.max_hit, mod);
        break;
    case APPLY_MOVE:
        add_to(p.max_move, mod);
        break;
    case APPLY_ARMOR:
        add_to(p.ac_body, mod);
        add_to(p.ac_head, mod);
        add_to(p.ac_legs, mod);
        add_to(p.ac_arms, mod);
        break;
    case APPLY_HITROLL:
        add_to(p.hitroll, mod);
        break;
    case APPLY_DAMROLL:
        add_to(p.damroll, mod);
        break;
    // The five constants are used as consecutive numbers, and the distance from the first is the
    // index into the array.
    case APPLY_SAVING_PARA:
    case APPLY_SAVING_ROD:
    case APPLY_SAVING_PETRI:
    case APPLY_SAVING_BREATH:
    case APPLY_SAVING_SPELL:
        add_to(ch->specials2.apply_saving_throw[loc - APPLY_SAVING_PARA], mod);
        break;
    case APPLY_SAVING_ALL:
        for (int i = 0; i < 4; ++i)
            add_to(ch->specials2.apply_saving_throw[i], mod);
        break;
    case APPLY_HITNDAM:
        add_to(p.hitroll, mod);
        add_to(p.damroll, mod);
        break;
    default:
        if (loc >= APPLY_IMM_HEALING && loc <= APPLY_IMM_PIERCING)
            modify_immune(ch, IMMUNE_INDEX(loc), mod);
        break; // NONE, WEAPON_SPELL and the unused locations change nothing
    }
}

// Takes every modifier off, resets the abilities to their base values and puts every modifier on
// again. The points have no base to be reset from, so the first pass must subtract exactly what
// was added. Adding everything again also restores flags that several sources share.
void affect_total(char_data *ch) {
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) obj_modifiers(ch, ch->equipment[i], false);
    for (affected_type *af = ch->affected; af; af = af->next)
        affect_modify(ch, af->location, af->modifier, af->bitvector, false, 100);

    // Starting from the base drops what the limits below cut off last time, so a capped ability
    // cannot drift.
    ch->tmpabilities = ch->abilities;

    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) obj_modifiers(ch, ch->equipment[i], true);
    for (affected_type *af = ch->affected; af; af = af->next)
        affect_modify(ch, af->location, af->modifier, af->bitvector, true, 100);

    char_ability_data &a = ch->tmpabilities;
    // Mobiles and characters from level 34 on may reach 25; everyone else stops at 18.
    bool high = IS_NPC(ch) || GET_LEVEL(ch) >= 34;
    int cap = high ? 25 : 18;
    a.dex = sbyte(MAX(0, MIN(a.dex, cap)));
    a.intel = sbyte(MAX(0, MIN(a.intel, cap)));
    a.wis = sbyte(MAX(0, MIN(a.wis, cap)));
    a.con = sbyte(MAX(0, MIN(a.con, cap)));
    if (a.str < 0) a.str = 0;
    if (!high) {
        // Each point above 18 turns into 10 of str_add, up to 100. Strength 20 with str_add 5
        // becomes 18 with 25.
        if (a.str > 18 || a.str_add > 0) {
            a.str_add = sbyte(MIN((a.str - 18) * 10 + a.str_add, 100));
            a.str = 18;
        }
    } else {
        a.str = sbyte(MIN(a.str, cap));
        if (a.str > 18) a.str_add = 100;
    }
}

// Stores its own copy at the head of the list, so the caller keeps its record and may reuse it.
void affect_to_char(char_data *ch, const affected_type *af) {
    affected_type *n = new (std::nothrow) affected_type(*af);
    if (!n) malloc_failure();
    n->next = ch->affected;
    ch->affected = n;
    affect_modify(ch, n->location, n->modifier, n->bitvector, true, 100);
    affect_total(ch);
}

// The affect must be on this character's list, otherwise the process stops. It is deleted here, so
// the caller's pointer is dead afterwards.
void affect_remove(char_data *ch, affected_type *af) {
    if (!ch->affected) abort();
    // Walking the links instead of the entries lets the head and a later entry be unlinked in the
    // same way.
    affected_type **pp = &ch->affected;
    while (*pp && *pp != af)
        pp = &(*pp)->next;
    if (!*pp) {
        log("SYSERR: FATAL : Could not locate affected_type in ch->affected. (handler, "
            "affect_remove)");
        abort();
    }
    affect_modify(ch, af->location, af->modifier, af->bitvector, false, 100);
    *pp = af->next;
    delete af;
    affect_total(ch);
}

// Empties the list without affect_total, so abilities and shared flags stay as the subtractions
// left them until the totals are next recomputed.
void affect_remove_all(char_data *ch) {
    while (affected_type *af = ch->affected) {
        affect_modify(ch, af->location, af->modifier, af->bitvector, false, 100);
        ch->affected = af->next;
        delete af;
    }
}

void affect_from_char(char_data *ch, int type) {
    affected_type *next;
    for (affected_type *af = ch->affected; af; af = next) {
        // Read before the removal, because affect_remove deletes af. The walk goes on to the end,
        // so every affect of this type is removed.
        next = af->next;
        if (af->type == type) affect_remove(ch, af);
    }
}

int affected_by_spell(const char_data *ch, int type) {
    for (const affected_type *af = ch->affected; af; af = af->next)
        if (af->type == type) return 1;
    return 0;
}

// Merges the new affect with the first one of the same type, or just adds it when there is none.
// Durations 10 and 6 give 16, or 8 with avg_dur. The result is written into the caller's record.
void affect_join(char_data *ch, affected_type *af, bool avg_dur, bool avg_mod) {
    for (affected_type *old = ch->affected; old; old = old->next) {
        if (old->type != af->type) continue;
        if (af->duration == -1) return; // a permanent affect never joins
        // Held within the field, so a long sum never wraps round to -1 (permanent).
        int sum = af->duration + old->duration;
        if (avg_dur) sum /= 2;
        af->duration = sh_int(MAX(0, MIN(32767, sum)));
        // affect_modify reads only a byte: a sum past it would wrap round
        // (a hundred -2 strength chills would end as +56).
        const int64_t mod = (int64_t(af->modifier) + old->modifier) / (avg_mod ? 2 : 1);
        af->modifier = int32_t(std::clamp<int64_t>(mod, -128, 127));
        // The old entry goes before the merged one is added, so it is not counted twice. The loop
        // must end here because old has been deleted.
        affect_remove(ch, old);
        affect_to_char(ch, af);
        return;
    }
    affect_to_char(ch, af);
}

// The limited share is taken off: at 0.25, damage 40 becomes 30; at 1.0 it is 0, and at -1.0 it
// doubles to 80. A location outside the immunity range changes nothing.
int apply_imm(const char_data *ch, int location, int damage) {
    if (location < APPLY_IMM_HEALING || location > APPLY_IMM_PIERCING) return damage;
    return int(float(damage) - float(damage) * ch->specials.adj_immune[IMMUNE_INDEX(location)]);
}

// An empty slot or an object that is not armour gives 0. Armour at 74 or less is scaled: value 8
// at 50 gives 4.
int apply_ac(const char_data *ch, int eq_pos) {
    if (eq_pos < 0 || eq_pos >= MAX_WEAR) abort();
    const obj_data *obj = ch->equipment[eq_pos];
    if (!obj || obj->obj_flags.type_flag != ITEM_ARMOR) return 0;
    int value = obj->obj_flags.value[0];
    if (obj->damage <= 74) value = value * obj->damage / 100;
    return value;
}

// A refused object that has no place yet goes to the inventory, so nothing on
// object_list is ever left nowhere.
void equip_char(char_data *ch, obj_data *obj, int pos) {
    if (pos < 0 || pos >= MAX_WEAR) abort();
    if (refuse_extracted("equip_char", ch->extracted || obj->extracted)) return;

    if (ch->equipment[pos]) {
        if (ch->equipment[pos]->item_number != obj->item_number)
            log(sformat("SYSERR: Char is already equipped: %s, %s", GET_NAME(ch),
                        obj->short_description.c_str()));
        if (!has_place(obj)) obj_to_char(obj, ch);
        return;
    }
    if (obj->carried_by) {
        log("SYSERR: EQUIP: Obj is carried_by when equip.");
        return;
    }
    if (obj->in_room != NOWHERE) {
        log("SYSERR: EQUIP: Obj is in_room when equip.");
        return;
    }
    if (obj->in_obj) return; // inside a container: it has a place already

    // From level 32 on, alignment no longer matters, and a character who is in no room is not
    // tested either.
    if (GET_LEVEL(ch) < 32 && ch->in_room != NOWHERE) {
        int align = ch->specials2.alignment;
        int32_t ex = obj->obj_flags.extra_flags;
        // The limits belong to the extremes: -350 is evil and 350 is good, leaving -349 to 349 as
        // neutral.
        if ((IS_SET(ex, ITEM_ANTI_EVIL) && align <= -350) ||
            (IS_SET(ex, ITEM_ANTI_GOOD) && align >= 350) ||
            (IS_SET(ex, ITEM_ANTI_NEUTRAL) && align > -350 && align < 350)) {
            act("You are zapped by $p and instantly drop it.", 0, ch, obj, nullptr, TO_CHAR);
            act("$n is zapped by $p and instantly drops it.", 0, ch, obj, nullptr, TO_ROOM);
            obj_to_char(obj, ch);
            // The object must be in the inventory before a mobile can junk it, and it may be gone
            // after that, so nothing here uses it again.
            if (IS_NPC(ch)) {
                do_say(ch, "Argh!  I can't use this.", 0, 0);
                perform_drop(ch, obj, 1, "junk", 0);
            }
            return;
        }
    }

    // The slot is filled first because apply_ac reads the object from it. The armour value is
    // applied only here and in unequip_char; affect_total leaves it alone.
    ch->equipment[pos] = obj;
    obj->carried_by = nullptr;
    obj->in_room = NOWHERE;
    if (obj->obj_flags.type_flag == ITEM_ARMOR) change_ac(ch, pos, -apply_ac(ch, pos));
    obj_modifiers(ch, obj, true);
    affect_total(ch);
    light_slot_changed(ch, pos, obj, true);
}

obj_data *unequip_char(char_data *ch, int pos) {
    if (pos < 0 || pos >= MAX_WEAR || !ch->equipment[pos]) abort();
    obj_data *obj = ch->equipment[pos];
    // The armour is worked out while the object is still in its slot; once that is cleared,
    // apply_ac would give 0.
    if (obj->obj_flags.type_flag == ITEM_ARMOR) change_ac(ch, pos, apply_ac(ch, pos));
    ch->equipment[pos] = nullptr;
    object_left_player(ch, obj); // the file still lists the object as worn
    light_slot_changed(ch, pos, obj, false);
    // The slot is already empty, so affect_total will not count this object and its modifiers must
    // be taken off here, once.
    obj_modifiers(ch, obj, false);
    affect_total(ch);
    // The object comes back with no place at all, and the caller has to give it one.
    obj->carried_by = nullptr;
    obj->in_obj = nullptr;
    obj->in_room = NOWHERE;
    return obj;
}

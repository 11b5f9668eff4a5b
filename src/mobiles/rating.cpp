/*
 * Reduces an object to one number telling how much it is wanted. rate_item adds up type bonuses,
 * armour or weapon values, modifiers weighed by what they apply to, and the worth of the affects
 * granted; auto_limited_check then holds the result against a limit for each wear position. Sums
 * stay in 64 bits until a public function clamps them to int. An object refused outright rates -1,
 * but penalties can bring an ordinary sum to -1 or lower too.
 */
#include "mobiles/rating.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "world/constants.h"

namespace {
// Ratings are summed in 64 bits (a modifier may be any 32-bit number) and held to int.
int hold_to_int(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int64_t avg_damage64(const obj_data *obj) {
    if (!obj || obj->obj_flags.type_flag != ITEM_WEAPON) return 0;
    // The average of value[1] dice with value[2] sides, halves dropped: 3 dice of 6 sides give 3 *
    // 7 / 2 = 10.
    int64_t dam = int64_t(obj->obj_flags.value[1]) * (int64_t(obj->obj_flags.value[2]) + 1) / 2;
    for (const obj_affected_type &af : obj->affected)
        if (af.location == APPLY_DAMROLL || af.location == APPLY_HITNDAM) dam += af.modifier;
    return dam;
}
} // namespace

int avg_damage(const obj_data *obj) { return hold_to_int(avg_damage64(obj)); }

namespace {

// Takes the running rating and returns it with one modifier weighed in; a location without a case
// leaves it unchanged. Armour class counts downwards, so an APPLY_ARMOR of -10 adds 40.
int64_t rate_modifier(int64_t rating, int location, int64_t m) {
    switch (location) {
    case APPLY_STR:
    case APPLY_DEX:
    case APPLY_INT:
    case APPLY_WIS:
    case APPLY_CON:
        return rating + 3 * m;
    case APPLY_AC_BODY:
    case APPLY_AC_HEAD:
    case APPLY_AC_LEGS:
    case APPLY_AC_ARMS:
    case APPLY_IMM_HEALING:
        return rating - m;
    case APPLY_MANA:
    case APPLY_HIT:
    case APPLY_IMM_FIRE:
    case APPLY_IMM_WATER:
    case APPLY_IMM_EARTH:
    case APPLY_IMM_AIR:
    case APPLY_IMM_ENERGY:
    case APPLY_IMM_CORRUPTION:
        return rating + m;
    case APPLY_MOVE:
        // Integer division: 25 adds 2, and anything from -9 to 9 adds nothing.
        return rating + m / 10;
    case APPLY_ARMOR:
        return rating - 4 * m;
    case APPLY_HITROLL:
        return rating + 5 * m;
    case APPLY_DAMROLL:
        return rating + 20 * m;
    case APPLY_SAVING_PARA:
    case APPLY_SAVING_ROD:
    case APPLY_SAVING_PETRI:
    case APPLY_SAVING_BREATH:
        // Saving throws count by size, so -5 and 5 both add 5.
        return rating + std::abs(m);
    case APPLY_SAVING_SPELL:
        // The fraction is cut before the sign is dropped: -5 gives -7.5, then -7, and adds 7.
        return rating + std::abs(int64_t(1.5 * double(m)));
    case APPLY_SAVING_ALL:
        return rating + std::abs(2 * m);
    case APPLY_HITNDAM:
        return rating + 25 * m;
    case APPLY_IMM_BLUNT:
    case APPLY_IMM_SLASHING:
    case APPLY_IMM_PIERCING:
        return int64_t(double(rating) + 1.5 * double(m));
    default:
        return rating;
    }
}

struct bit_worth {
    int32_t aff;
    int worth;
};
const bit_worth affect_worth[] = {
    {AFF_BLIND, -30},        {AFF_INVISIBLE, 10},        {AFF_DETECT_EVIL, 5},
    {AFF_DETECT_GOOD, 5},    {AFF_DETECT_INVISIBLE, 20}, {AFF_SENSE_LIFE, 20},
    {AFF_FLY, 10},           {AFF_SANCTUARY, 200},       {AFF_FIRESHIELD, 100},
    {AFF_ICESHIELD, 100},    {AFF_STONESHIELD, 100},     {AFF_WINDSHIELD, 100},
    {AFF_ENERGYSHIELD, 100}, {AFF_ACIDSHIELD, 100},      {AFF_POISON, -20},
    {AFF_WATERBR, 10},       {AFF_SLEEP, -50},           {AFF_SNEAK, 15},
    {AFF_HIDE, 20},          {AFF_INFRARED, 20},         {AFF_HASTE, 200},
};

} // namespace

int rate_item(const obj_data *obj) {
    // The name must be exactly "corpse"; a longer keyword list containing that word is rated as
    // usual.
    if (!obj || !IS_SET(obj->obj_flags.wear_flags, ITEM_WEAR_TAKE) || obj->name == "corpse")
        return -1;
    const obj_flag_data &f = obj->obj_flags;
    int64_t rating = 0;
    if (f.type_flag == ITEM_CONTAINER && obj->contains) rating += 5;
    if (f.type_flag == ITEM_KEY) rating += 1000;
    if (f.type_flag == ITEM_ARMOR) {
        if (IS_SET(f.wear_flags, ITEM_WEAR_BODY))
            rating += int64_t(f.value[0]) * 3;
        else if (IS_SET(f.wear_flags, ITEM_WEAR_HEAD) || IS_SET(f.wear_flags, ITEM_WEAR_LEGS))
            rating += int64_t(f.value[0]) * 2;
        else
            rating += f.value[0];
    }
    // Damroll counts here and again among the modifiers below: a wielded weapon with 2 dice of 4
    // sides and damroll 2 gets 5 + 2 here and 40 there, 47 in all.
    if (IS_SET(f.wear_flags, ITEM_WEAR_WIELD)) rating += avg_damage64(obj);
    for (const obj_affected_type &af : obj->affected)
        rating = rate_modifier(rating, af.location, af.modifier);

    if (f.bitvector == 0) return hold_to_int(rating);
    // The low bits count as word 0 bits whatever word the vector names.
    int32_t bits = f.bitvector & AFF_MASK;
    // Paralysis overrides everything added so far, even the 1000 for a key.
    if (bits & (AFF_PARALYSIS & AFF_MASK)) return -1;
    // Bits are tested one by one, so worths add up: sanctuary with haste gives 400.
    for (const bit_worth &w : affect_worth)
        if (bits & (w.aff & AFF_MASK)) rating += w.worth;
    return hold_to_int(rating);
}

int auto_limited_check(const obj_data *obj) {
    static const struct {
        int32_t wear;
        int limit;
    } limits[] = {
        {ITEM_WEAR_WIELD, 40}, {ITEM_WEAR_HOLD, 30},   {ITEM_WEAR_BODY, 30},
        {ITEM_WEAR_FEET, 30},  {ITEM_WEAR_SHIELD, 30}, {ITEM_WEAR_WAIST, 30},
        {ITEM_WEAR_ARMS, 25},  {ITEM_WEAR_FINGER, 20}, {ITEM_WEAR_NECK, 20},
        {ITEM_WEAR_LEGS, 20},  {ITEM_WEAR_HANDS, 20},  {ITEM_WEAR_ABOUT, 20},
        {ITEM_WEAR_WRIST, 20}, {ITEM_WEAR_FACE, 20},   {ITEM_WEAR_EARS, 20},
        {ITEM_WEAR_PIN, 20},   {ITEM_WEAR_HEAD, 15},
    };
    if (!obj) return 0;
    int r = rate_item(obj);
    // One position is enough, so the lowest limit among the object's positions decides: rated 22,
    // something held (30) or worn on a finger (20) returns 1.
    for (const auto &l : limits)
        if (IS_SET(obj->obj_flags.wear_flags, l.wear) && r >= l.limit) return 1;
    return 0;
}

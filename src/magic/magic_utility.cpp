// Utility spells: identify.
#include "magic/magic_utility.h"

#include "core/comm.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"

namespace {

const char *spell_name_or_nothing(int n) {
    if (n < 1 || n > 235 || n >= MAX_SKILLS || !spell_info[n]) return "NOTHING";
    return spell_info[n]->name.c_str();
}

void identify_object(char_data *ch, const obj_data *obj) {
    if (IS_SET(obj->obj_flags.extra_flags, ITEM_NO_ID) && GET_LEVEL(ch) <= 34) {
        send_to_char("You just can't quite figure out what it is.\n\r", ch);
        return;
    }
    std::string out = "You feel informed:\n\r";
    std::string s;
    if (GET_LEVEL(ch) > 35)
        out += sformat("Object '%s', Item type: ", obj->name.c_str());
    else
        out += "Item type: ";
    sprinttype(obj->obj_flags.type_flag, item_types, s);
    out += s + "\n\r";
    if (obj->obj_flags.bitvector) {
        s.clear();
        sprintbit(obj->obj_flags.bitvector, affected_bits, s);
        out += "Item will give you following abilities:  " + s + "\n\r";
    }
    s.clear();
    sprintbit(obj->obj_flags.extra_flags, extra_bits, s);
    out += "Item is: " + s + "\n\r";
    out += sformat("Weight: %d, Value: %d\n\r", obj->obj_flags.weight, obj->obj_flags.cost);
    const int32_t *v = obj->obj_flags.value;
    switch (obj->obj_flags.type_flag) {
    case ITEM_SCROLL:
    case ITEM_POTION:
        out += sformat("Level %d spells of:\n\r", v[0]);
        for (int i = 1; i <= 3; ++i)
            if (v[i] > 0) out += std::string(spell_name_or_nothing(v[i])) + "\n\r";
        break;
    case ITEM_WAND:
    case ITEM_STAFF:
        out += sformat("Has %d charges, with %d charges left.\n\r", v[1], v[2]);
        out += sformat("Level %d spell of:\n\r", v[0]);
        if (v[3] > 0) out += std::string(spell_name_or_nothing(v[3])) + "\n\r";
        break;
    case ITEM_WEAPON:
        out += sformat("Damage Dice is '%dD%d'\n\r", v[1], v[2]);
        out += sformat("Average Damage is '%d'\n\r", int(average_damage_weapon(obj)));
        break;
    case ITEM_ARMOR:
        out += sformat("AC-apply is %d\n\r", v[0]);
        break;
    case ITEM_CONTAINER:
        out += sformat("Max Contains: %d\n\r", v[0]);
        break;
    default:
        break;
    }
    bool first = true;
    for (const obj_affected_type &a : obj->affected) {
        if (!a.location || !a.modifier) continue;
        if (first) out += "Can affect you as :\n\r";
        first = false;
        s.clear();
        sprinttype(a.location, apply_types, s);
        out += sformat("    Affects : %s By %d\n\r", s.c_str(), a.modifier);
    }
    send_to_char(out, ch);
}

} // namespace

void spell_identify(int, char_data *ch, char_data *victim, obj_data *obj) {
    if (!ch || (!victim && !obj)) return;
    if (obj) {
        identify_object(ch, obj);
        return;
    }
    if (IS_NPC(victim)) {
        send_to_char("You learn nothing new.\n\r", ch);
        return;
    }
    const time_info_data a = age(victim);
    const char_ability_data &t = victim->tmpabilities;
    send_to_char(sformat("%d Years,  %d Months,  %d Days,  %d Hours old.\n\r", a.year, a.month,
                         a.day, a.hours),
                 ch);
    send_to_char(sformat("Str %d/%d,  Int %d,  Wis %d,  Dex %d,  Con %d\n\r", t.str, t.str_add,
                         t.intel, t.wis, t.dex, t.con),
                 ch);
}

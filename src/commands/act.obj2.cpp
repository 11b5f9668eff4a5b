// Magic items. Each spell an item holds goes through its row's cast wrapper with
// the item's level; the wrapper does the spell's work.
#include "commands/act.obj2.h"
#include "combat/learning.h"

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/find.h"
#include "world/handler.h"

namespace {

// The item's level: the low byte of its first value, signed.
sbyte item_level(const obj_data *obj) {
    // The mask drops the higher bits and the cast makes the rest signed: 30 stays 30, 256 becomes
    // 0 and 200 becomes -56.
    return sbyte(obj->obj_flags.value[0] & 0xff);
}

// Yields nullptr for a number outside 1 to MAX_SKILLS - 1, for a number with no row and for a row
// with no wrapper. Callers test the result, so an unused spell slot is passed over instead of
// called.
cast_proc wrapper_of(int n) {
    if (n <= 0 || n >= MAX_SKILLS || !spell_info[n]) return nullptr;
    return spell_info[n]->spell_pointer;
}

// The named object among ch's inventory, else the held one when its keywords match.
obj_data *find_in_hand(char_data *ch, const std::string &word) {
    // A match in the inventory wins over the held object, so the held one is reached when nothing
    // carried answers to the word.
    if (obj_data *o = get_obj_in_list_vis(ch, word.c_str(), ch->carrying)) return o;
    obj_data *held = ch->equipment[HOLD];
    if (held && isname(word.c_str(), held->name.c_str())) return held;
    return nullptr;
}

// The item leaves the hand (when held) and the world.
void use_up(char_data *ch, obj_data *obj) {
    // A spell may already have taken the object out of the world, and it must not be extracted a
    // second time. The slot is emptied before extraction so that the hand does not keep pointing
    // at it.
    if (obj->extracted) return;
    if (ch->equipment[HOLD] == obj) unequip_char(ch, HOLD);
    extract_obj(obj);
}

// A skill roll; 80 counts for a character without a skill table.
bool skill_roll(char_data *ch, int skill) {
    // The roll goes up to 101, so a skill of 100 can still fail, and a skill of 0 cannot succeed.
    const int p = ch->skills.empty() ? 80 : learned(ch, skill);
    return number(1, 101) <= p;
}

// The empty table is tested first, so learned() is not asked about a table that isn't there. A
// character with a table but none of this skill learns nothing from the failure.
void learn_if_known(char_data *ch, int skill) {
    if (ch->skills.empty() || learned(ch, skill) > 0) learn_from_mistake(ch, skill, SPHERE_UTILITY);
}

// Whether a spell loop may go on after one spell: the user and the target are
// still where they stood, alive, and the object target still exists.
bool loop_goes_on(const victim_seen &user, const victim_seen &target, bool has_target,
                  const obj_data *obj) {
    // An object-only target comes with has_target false, and its snapshot is then ignored. The
    // object is looked at after the spell ran, so this relies on an extracted object still being
    // readable at that point.
    if (!still_here(user)) return false;
    if (has_target && !still_here(target)) return false;
    return !obj || !obj->extracted;
}

} // namespace

// Casts up to three spells on the drinker, with no skill roll. The type is checked before the
// messages, so a refused item is neither announced nor used up.
void do_quaff(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    obj_data *potion = find_in_hand(ch, word);
    if (!potion) {
        act("You do not have that item.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (potion->obj_flags.type_flag != ITEM_POTION) {
        act("You can only quaff potions.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    act("$n quaffs $p.", TRUE, ch, potion, nullptr, TO_ROOM);
    act("You quaff $p which dissolves.", FALSE, ch, potion, nullptr, TO_CHAR);

    // Level and spell numbers are copied out before the first cast, so the loop does not read the
    // potion again while spells are at work.
    const sbyte level = item_level(potion);
    const int spells[3] = {potion->obj_flags.value[1], potion->obj_flags.value[2],
                           potion->obj_flags.value[3]};
    const victim_seen user = see_victim(ch);
    for (int n : spells) {
        cast_proc w = wrapper_of(n);
        if (!w) continue;
        w(level, ch, "", SPELL_TYPE_POTION, ch, nullptr);
        // The drinker is also the target, so one snapshot serves for both. If the first spell
        // moves or kills the drinker, the second and third are not cast.
        if (!loop_goes_on(user, user, false, nullptr)) break;
    }
    // Reached after a break as well, and when no number had a wrapper: a potion that was quaffed
    // is gone whatever its spells did.
    use_up(ch, potion);
}

void do_recite(char_data *ch, const char *argument, int, int) {
    std::string word;
    const char *rest = one_argument(argument, word);
    obj_data *scroll = find_in_hand(ch, word);
    if (!scroll) {
        act("You do not have that item.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (scroll->obj_flags.type_flag != ITEM_SCROLL) {
        act("Recite is normally used for scrolls.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    // The roll comes before the target is looked up and before the scroll is announced, so a
    // failure keeps the scroll and may teach the skill.
    if (!skill_roll(ch, SKILL_READ_MAGIC)) {
        send_to_char("You don't understand the words on this scroll.\n\r", ch);
        learn_if_known(ch, SKILL_READ_MAGIC);
        return;
    }
    char_data *tar_ch = nullptr;
    obj_data *tar_obj = nullptr;
    // A second word must name a character or an object that can be found, or the scroll is kept.
    // Without one the reader becomes the target.
    if (*skip_spaces(rest)) {
        if (!generic_find(rest, SEEK_CHAR_ROOM | SEEK_OBJ_INV | SEEK_OBJ_ROOM | SEEK_OBJ_EQUIP, ch,
                          &tar_ch, &tar_obj)) {
            send_to_char("No such thing around to recite the scroll on.\n\r", ch);
            return;
        }
    } else {
        tar_ch = ch;
    }
    act("$n recites $p.", TRUE, ch, scroll, nullptr, TO_ROOM);
    act("You recite $p which dissolves.", FALSE, ch, scroll, nullptr, TO_CHAR);
    // A held scroll goes back to the inventory before casting, so the extraction at the end need
    // not deal with the hand.
    if (ch->equipment[HOLD] == scroll) obj_to_char(unequip_char(ch, HOLD), ch);

    const sbyte level = item_level(scroll);
    const int spells[3] = {scroll->obj_flags.value[1], scroll->obj_flags.value[2],
                           scroll->obj_flags.value[3]};
    const victim_seen user = see_victim(ch);
    // For an object target tar_ch is null here; the has_target argument below keeps this snapshot
    // out of the test.
    const victim_seen target = see_victim(tar_ch);
    for (int n : spells) {
        cast_proc w = wrapper_of(n);
        if (!w) continue;
        w(level, ch, "", SPELL_TYPE_SCROLL, tar_ch, tar_obj);
        if (!loop_goes_on(user, target, tar_ch != nullptr, tar_obj)) break;
    }
    if (!scroll->extracted) extract_obj(scroll);
}

// Works on the held object alone, unlike quaffing and reciting, which look in the inventory first.
// Mobiles are turned away without a message.
void do_use(char_data *ch, const char *argument, int, int) {
    std::string word;
    const char *rest = one_argument(argument, word);
    obj_data *stick = ch->equipment[HOLD];
    if (!stick || !isname(word.c_str(), stick->name.c_str())) {
        act("You do not hold that item in your hand.", FALSE, ch, nullptr, nullptr, TO_CHAR);
        return;
    }
    if (IS_NPC(ch)) return;
    if (!skill_roll(ch, SKILL_WANDS)) {
        send_to_char("You just don't seem to know how to use this item\n\r", ch);
        learn_if_known(ch, SKILL_WANDS);
        return;
    }
    const sbyte level = item_level(stick);
    // Beside the level in value 0, value 2 holds the charges left and value 3 the spell number.
    int32_t *v = stick->obj_flags.value;
    if (stick->obj_flags.type_flag == ITEM_STAFF) {
        act("$n taps $p three times on the ground.", TRUE, ch, stick, nullptr, TO_ROOM);
        act("You tap $p three times on the ground.", FALSE, ch, stick, nullptr, TO_CHAR);
        if (v[2] > 0) {
            // The charge is taken before the wrapper is looked up and run. An item with 1 charge
            // drops to 0 and is powerless next time, even if its number had no wrapper.
            v[2]--;
            if (cast_proc w = wrapper_of(v[3])) {
                w(level, ch, "", SPELL_TYPE_STAFF, nullptr, nullptr);
                // The spell may have extracted the user, and a user may have no connection, so
                // both are checked before the wait is set. A powerless staff sets no wait.
                if (!ch->extracted && ch->desc) ch->desc->wait = 12;
            }
        } else {
            send_to_char("The staff seems powerless.\n\r", ch);
        }
    } else if (stick->obj_flags.type_flag == ITEM_WAND) {
        char_data *tar_ch = nullptr;
        obj_data *tar_obj = nullptr;
        // A wand needs a target and does not fall back on the user. Failing here costs no charge.
        if (!generic_find(rest, SEEK_CHAR_ROOM | SEEK_OBJ_INV | SEEK_OBJ_ROOM | SEEK_OBJ_EQUIP, ch,
                          &tar_ch, &tar_obj)) {
            send_to_char("What should the wand be pointed at?\n\r", ch);
            return;
        }
        if (tar_ch) {
            act("$n points $p at $N.", TRUE, ch, stick, tar_ch, TO_ROOM);
            act("You point $p at $N.", FALSE, ch, stick, tar_ch, TO_CHAR);
        } else {
            act("$n points $p at $P.", TRUE, ch, stick, tar_obj, TO_ROOM);
            act("You point $p at $P.", FALSE, ch, stick, tar_obj, TO_CHAR);
        }
        if (v[2] > 0) {
            v[2]--;
            if (cast_proc w = wrapper_of(v[3])) {
                w(level, ch, "", SPELL_TYPE_WAND, tar_ch, tar_obj);
                if (!ch->extracted && ch->desc) ch->desc->wait = 12;
            }
        } else {
            send_to_char("The wand seems powerless.\n\r", ch);
        }
    } else {
        send_to_char("Use is normally only for wands and staffs.\n\r", ch);
    }
}

#include "builds/rules.h"

#include "immortal/start.h"
#include "magic/spells.h"
#include "mobiles/nymph.h"
#include "mobiles/spec_assign.h"
#include "mobiles/statues.h"

namespace {

const build_rules main_rules{};

// One remort command in the main build's slot of the first; the second's is gone.
const command_patch second_commands[] = {
    {702, "remort", do_remort, 8, 35, 0},
    {740, nullptr, nullptr, 0, 0, 0},
    {0, nullptr, nullptr, 0, 0, 0},
};
const char *const second_nsay_dropped[] = {"qann", nullptr};
const int second_boards_dropped[] = {3077, 3079, 0};
const spec_binding second_mobile_bindings[] = {
    {24203, tolvek_statue},
    {24209, gen_god_statue},
    {21211, nullptr},
    {0, nullptr},
};
const int second_distributed_objects[8] = {39621, 39622, 39623, 39624,
                                           39625, 39626, 39627, 39628};
const int second_spells_dropped[] = {SPELL_ENHANCE_OFFENSE, SPELL_ENHANCE_REGEN, 0};

build_rules make_second() {
    build_rules r;
    r.build = 2;
    r.colour_pass = false;
    r.banner_code_base_line = false;
    r.deny_login_at_name = true;
    r.command_patches = second_commands;
    r.nsay_dropped = second_nsay_dropped;
    r.max_sector = 9;
    r.sector_overflow = 1;
    r.mob_mana_at_instance = true;
    r.mob_nooverride_hp = true;
    r.limited_load_percent = 9;
    r.enh_regen_mana = false;
    r.move_gain_needs_max = false;
    r.delete_leaves_clan = true;
    r.boards_dropped = second_boards_dropped;
    r.remove_holier_level = 0;
    r.key_bypass_by_level = 0;
    r.rest_meditates = false;
    r.meditate_stop_full_stop = false;
    r.donation_log = true;

    r.mobile_binding_patches = second_mobile_bindings;
    r.distributed_objects = second_distributed_objects;
    r.distribution_notice = "You see a bunny hopping in the horizon.\n";
    r.quillon_closet_room = 26100;

    r.rename_locked = false;
    r.transfer_all_by_name = true;
    r.wizlock_max = 35;
    r.last_higher_above = 34;
    r.undeny_reports = true;
    r.agg_works = true;
    r.set_nodelete_works = false;
    r.set_hunt_switches = true;
    r.spell_enh_off_damage = false;
    r.transport_skips_frozen = false;
    r.summon_godroom_log = false;
    r.animate_corpse_first = true;
    r.identify_top_spell = 232;
    r.remort_wands = false;
    r.wild_curse_players = true;
    r.confusion_turns_on_caster = true;
    r.spells_dropped = second_spells_dropped;
    r.wear_off_top = 232;
    return r;
}

const build_rules second_rules = make_second();

// Tables of the third build (each block its own rows).

// -- core tables --

// -- world tables --

// -- player command tables --

// -- combat tables --

// -- magic tables --

// -- procedure tables --

// -- immortal tables --
// set: invis, roomflag, deltacred, hunt, log; show: unused.
const build_rules::level_patch third_set_levels[] = {
    {22, 36}, {28, 36}, {45, 33}, {46, 33}, {54, 35}, {-1, 0},
};
const build_rules::level_patch third_show_levels[] = {{5, 36}, {-1, 0}};

build_rules make_third() {
    build_rules r;
    r.build = 3;

    // record, core, login, command table

    // world, regeneration, persistence, boards, mail, clans

    // player commands

    // combat and weapon spells

    // magic

    // special procedures

    // immortal commands and remort
    r.rename_locked = false;
    r.transfer_all_by_name = true;
    r.last_higher_above = 34;
    r.agg_works = true;
    r.set_nodelete_works = false;
    r.set_hunt_switches = true;
    r.set_level_patches = third_set_levels;
    r.show_level_patches = third_show_levels;
    r.set_invis_to_target_level = true;
    r.stat_room_contents_above = 35;
    r.stat_room_contents_gap = true;
    r.stat_file_strict_rank = true;
    r.wizlock_named_right = false;
    r.impsay_above = 34;
    r.tickadd_full_tick = false;
    r.remort_random_maxima = true;

    return r;
}

const build_rules third_rules = make_third();

} // namespace

const build_rules *current_rules = &main_rules;

void select_build(int build) {
    current_rules = build == 2 ? &second_rules : build == 3 ? &third_rules : &main_rules;
}

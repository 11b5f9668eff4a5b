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

// The older weapon-hit table: rows 0-8 as the main one, shorter from there.
const char *const third_weapon_hit_texts[30][3] = {
    {"$n misses $N's #l with $s #w.", "You miss $N with your #w.", "$n misses your #l with $s #w."},
    {"$n tickles $N's #l with $s #w.", "You tickle $N as you #w $M.",
     "$n tickles your #l as $e #W you."},
    {"$n barely #W $N's #l.", "You barely #w $N.", "$n barely #W your #l."},
    {"$n scratches $N's #l with $s #w.", "You scratch $N as you #w $M.",
     "$n scratches your #l as $e #W you."},
    {"$n bruises $N's #l with $s #w.", "You bruise $N as you #w $M.",
     "$n bruises your #l as $e #W you."},
    {"$n #W $N's #l.", "You #w $N.", "$n #W your #l."},
    {"$n #W $N's #l hard.", "You #w $N hard.", "$n #W your #l hard."},
    {"$n #W $N's #l very hard.", "You #w $N very hard.", "$n #W your #l very hard."},
    {"$n #W $N's #l extremely hard.", "You #w $N extremely hard.", "$n #W your #l extremely hard."},
    {"$n butchers $N's #l to little tiny pieces with $s #w.",
     "You butcher $N to little tiny pieces with your #w.",
     "$n butchers your #l to little tiny pieces with $s #w."},
    {"$n lacerates $N's #l with $s #w.", "You lacerate $N as you #w $M.",
     "$n lacerates your #l as $e #W you."},
    {"$n slaughters $N's #l with $s #w.", "You slaughter $N as you #w $M.",
     "$n slaughters your #l as $e #W you."},
    {"$n dismembers $N's #l with $s deadly #w!!", "You dismember $N with your deadly #w!!",
     "$n dismembers your #l with $s deadly #w!!"},
    {"$n massacres $N's #l to little tiny pieces with $s #w.",
     "You massacre $N to little tiny pieces with your #w.",
     "$n massacres your #l to little tiny pieces with $s #w."},
    {"$n decimates $N's #l with $s deadly #w!!", "You decimate $N with your deadly #w!!",
     "$n decimates your #l with $s deadly #w!!"},
    {"$n SHREDS $N's #l with $s devastating #w!!", "You SHRED $N with your devastating #w!!",
     "$n SHREDS your #l with $s devastating #w!!"},
    {"$n MAIMS $N's #l with $s deadly #w!!", "You MAIM $N with your deadly #w!!",
     "$n MAIMS your #l with $s deadly #w!!"},
    {"$n DESTROYS $N's #l with $s incredible #w!!", "You DESTROY $N with your incredible #w!!",
     "$n DESTROYS your #l with $s incredible #w!!"},
    {"$n OBLITERATES $N's #l with $s deadly #w!!", "You OBLITERATE $N with your deadly #w!!",
     "$n OBLITERATES your #l with $s deadly #w!!"},
    {"$n LIQUIFIES $N's #l with $s deadly #w!!", "You LIQUIFY $N with your deadly #w!!",
     "$n LIQUIFIES your #l with $s deadly #w!!"},
    {"$n PULVERIZES $N's #l with $s incredible #w!!", "You PULVERIZE $N with your incredible #w!!",
     "$n PULVERIZES your #l with $s incredible #w!!"},
    {"$n EVISCERATES $N's #l with $s devastating #w!!",
     "You EVISCERATE $N with your devastating #w!!",
     "$n EVISCERATES your #l with $s devastating #w!!"},
    {"$n DISEMBOWELS $N's #l with $s deadly #w!!", "You DISEMBOWEL $N with your deadly #w!!",
     "$n DISEMBOWELS your #l with $s deadly #w!!"},
    {"$n ANNIHILATES $N's #l with $s devastating #w!!",
     "You ANNIHILATE $N with your devastating #w!!",
     "$n ANNIHILATES your #l with $s devastating #w!!"},
    {"$n DEVASTATES $N's #l with $s incredible #w!!", "You DEVASTATE $N with your incredible #w!!",
     "$n DEVASTATES your #l with $s incredible #w!!"},
    {"$n CREMATES $N's #l with $s devastating #w!!", "You CREMATE $N with your devastating #w!!",
     "$n CREMATES your #l with $s devastating #w!!"},
    {"$n VAPORIZES $N's #l with $s incredible #w!!", "You VAPORIZE $N with your incredible #w!!",
     "$n VAPORIZES your #l with $s incredible #w!!"},
    {"$n ATOMIZES $N's #l with $s incredible #w!!", "You ATOMIZE $N with your incredible #w!!",
     "$n ATOMIZES your #l with $s incredible #w!!"},
    {"$n LOBOTOMIZES $N's #l with $s incredible #w!!",
     "You LOBOTOMIZE $N with your incredible #w!!",
     "$n LOBOTOMIZES your #l with $s incredible #w!!"},
    {"$n FUBARS $N's #l with $s amazing #w!!", "You FUBAR $N with your amazing #w!!",
     "$n FUBARS your #l with $s amazing #w!!"},
};

// -- magic tables --

// -- procedure tables --

// -- immortal tables --

build_rules make_third() {
    build_rules r;
    r.build = 3;

    // record, core, login, command table

    // world, regeneration, persistence, boards, mail, clans

    // player commands

    // combat and weapon spells
    r.weapon_spells_for_testers = true;
    r.mirror_image_count = false;
    r.weapon_hit_texts = third_weapon_hit_texts;
    r.weapon_hit_rows = 30;
    r.death_keeps_ritual_mana = false;

    // magic

    // special procedures

    // immortal commands and remort

    return r;
}

const build_rules third_rules = make_third();

} // namespace

const build_rules *current_rules = &main_rules;

void select_build(int build) {
    current_rules = build == 2 ? &second_rules : build == 3 ? &third_rules : &main_rules;
}

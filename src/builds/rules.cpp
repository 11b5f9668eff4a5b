/*
 * Keeps three builds of the game in one program by holding what differs between them as data. Each
 * build is one constant build_rules object: the main one is all defaults, and the other two start
 * from those defaults and overwrite only the fields that differ. Larger differences sit in static
 * tables that the objects point to, most of them closed by an end row. The objects are made once,
 * before main runs, and select_build then points current_rules at one of them. Some second-build
 * tables also serve the third, so an edit to those changes both builds.
 */
#include "builds/rules.h"

#include "immortal/start.h"
#include "magic/spells.h"
#include "mobiles/general_procs.h"
#include "mobiles/nymph.h"
#include "mobiles/spec_assign.h"
#include "mobiles/statues.h"

namespace {

// Sets nothing, so it shows the defaults of build_rules itself. Changing a default there changes
// the main build and also each other build whose make function does not set that field.
const build_rules main_rules{};

// One remort command in the main build's slot of the first; the second's is gone.
const command_patch second_commands[] = {
    {702, "remort", do_remort, 8, 35, 0},
    {740, nullptr, nullptr, 0, 0, 0},
    {0, nullptr, nullptr, 0, 0, 0},
};
// A null pointer ends the list. The third build uses the same array, so a name added here is
// dropped from both.
const char *const second_nsay_dropped[] = {"qann", nullptr};
// Ended by 0, so new numbers go before it. Shared with the third build.
const int second_boards_dropped[] = {3077, 3079, 0};
// The zero number ends this table, not the null procedure: the 21211 row has no procedure and is
// still a row of its own. The third build takes these rows too, so a binding meant for that build
// alone belongs in third_mobile_extra.
const spec_binding second_mobile_bindings[] = {
    {24203, tolvek_statue},
    {24209, gen_god_statue},
    {21211, nullptr},
    {0, nullptr},
};
// Eight numbers in a row, 39621 to 39628, with no end mark, unlike the lists around it. A reader
// has to know the count, so keep it at eight.
const int second_distributed_objects[8] = {39621, 39622, 39623, 39624,
                                           39625, 39626, 39627, 39628};
// Ended by 0. The third build has its own list, which holds these two spells and one more, so a
// change here does not reach it.
const int second_spells_dropped[] = {SPELL_ENHANCE_OFFENSE, SPELL_ENHANCE_REGEN, 0};

// Begins with a default build_rules and overwrites the fields that differ, so whatever is not
// named here stays as in the main build. The object is returned by value, but the tables it points
// to are static and outlive the call.
build_rules make_second() {
    build_rules r;
    r.build = 2;
    r.colour_pass = false;
    r.banner_code_base_line = false;
    r.deny_login_at_name = true;
    // Patch rows go by command number, and 0 ends them. The row for 740 has a null name yet is not
    // the end: it takes that command away, while the one for 702 supplies a name, handler and
    // levels.
    r.command_patches = second_commands;
    r.nsay_dropped = second_nsay_dropped;
    r.max_sector = 9;
    // The top sector is 9, as in the third build, but that build has 9 here as well. Keep the two
    // fields in view together when changing either.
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

    // These are changes to the main bindings, not a full table: three rows and the end mark.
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

// Made once at start-up, after the tables above it in this file, and constant from then on.
// Switching builds never alters it.
const build_rules second_rules = make_second();

// Tables of the third build (each block its own rows).

// -- core tables --

// 736 commands: one remort command at 702, eight other levels (a row without a handler
// keeps the main command's), the last four gone (from the end, so each drop moves the
// end of the names).
const command_patch third_commands[] = {
    {230, "wizlock", nullptr, 0, 35, 0},   {314, "checkdist", nullptr, 0, 37, 0},
    {667, "isay", nullptr, 0, 35, 0},      {702, "remort", do_remort, 8, 33, 0},
    {706, "distforce", nullptr, 4, 37, 0}, {711, "tickadd", nullptr, 0, 35, 0},
    {734, "qlog", nullptr, 0, 35, 0},      {735, "edit", nullptr, 0, 35, 0},
    {740, nullptr, nullptr, 0, 0, 0},      {739, nullptr, nullptr, 0, 0, 0},
    {738, nullptr, nullptr, 0, 0, 0},      {737, nullptr, nullptr, 0, 0, 0},
    {0, nullptr, nullptr, 0, 0, 0},
};

// The main names without FIXFLAG and the two enhance affects; the displays index it as
// the main table, so from 26 on they find the name one place further on there.
const char *const third_affected_bits[] = {
    "BLIND",        "INVISIBLE",   "DETECT-EVIL",  "DETECT-INVISIBLE",
    "ANTACID",      "SENSE-LIFE",  "FLY",          "SANCTUARY",
    "DETECT-GOOD",  "RESIST-HEAT", "FIRESHIELD",   "POISON",
    "RESIST-COLD",  "PARALYSIS",   "WATERBR",      "RESIST-PRESSURE",
    "SLEEP",        "ICESHIELD",   "SNEAK",        "HIDE",
    "STONESHIELD",  "WINDSHIELD",  "ENERGYSHIELD", "ACIDSHIELD",
    "INFRARED",     "HASTE",       "MEDITATE",     "GROUP",
    "CHARM",        "FOLLOW",      "GRAPPLE",      "BLOCK",
    "BERSERK",      "NOHIT",       "MIRROR",       "SUPER_SANC",
    "ENHANCEDMG",   "SILENCE",     "SPELL_IMM",    "FOCUS",
    "SLOW",         "ASSIST",      "WILDAURA",     "NO_TELEPORT",
    "CONCENTRATE",  "POLYMORPH",   "COUNTERSPELL", "CHANNELER",
    "CHANNELEE",    "METAHIT",     "RITUALSHIELD", "HAVEN",
    "REJUVENATION", "UNDEFINED",   "RELIEF",       "\n"};

// -- world tables --

// Fourteen names: no room goes above Underwater, and past Acid there is nothing.
const char *const third_sector_names[] = {
    "Inside",    "City",       "Field",        "Forest",       "Hills",
    "Mountains", "Water Swim", "Water NoSwim", "Midair (Fly)", "Underwater",
    "Fire",      "Ice",        "Space",        "Acid",         "\n"};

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
const int third_spells_dropped[] = {SPELL_FARSEE, SPELL_ENHANCE_OFFENSE, SPELL_ENHANCE_REGEN, 0};
// Each row changes one column and has -1 in the other: teleport gives 6 and no target flags, while
// haven and quickfoot give target flags and no number. Spell 0 ends the table.
const spell_row_patch third_spell_rows[] = {
    {SPELL_TELEPORT, 6, -1},
    {SPELL_HAVEN, -1, TARGET_CHAR_HERE | TARGET_SELF_IN_FIGHT},
    {SPELL_QUICKFOOT, -1, TARGET_CHAR_HERE},
    {0, -1, -1},
};
// Pairs a spell with its text. Spell 0 ends the table, so new rows go before it.
const wear_off_patch third_wear_off[] = {
    {SPELL_HAVEN, "Your haven disappears."},
    {SPELL_REJUVENATION, "Your young, invigorating feeling fades away."},
    {SPELL_RELIEF, "Your peace of mind fades away."},
    {0, nullptr},
};

// -- procedure tables --
const spec_binding third_mobile_extra[] = {
    {26099, NudgeNudge},
    {0, nullptr},
};
// Eight numbers again without an end mark, 39611 to 39618. They do not overlap the second build's,
// which start at 39621.
const int third_distributed_objects[8] = {39611, 39612, 39613, 39614, 39615, 39616, 39617, 39618};

// -- immortal tables --
// set: invis, roomflag, deltacred, hunt, log; show: unused.
const build_rules::level_patch third_set_levels[] = {
    {22, 36}, {28, 36}, {45, 33}, {46, 33}, {54, 35}, {-1, 0},
};
// The end mark is -1 here and in the set table above, not 0 as in the command, spell and binding
// tables. Keep that form when adding rows.
const build_rules::level_patch third_show_levels[] = {{5, 36}, {-1, 0}};

// Starts from the main defaults, not from the second build, so values the two share are written
// out again. A field set only in make_second, such as wizlock_max, donation_log or
// confusion_turns_on_caster, keeps its main value here.
build_rules make_third() {
    build_rules r;
    r.build = 3;

    // record, core, login, command table
    r.command_patches = third_commands;
    r.login_denial_switch = false;
    r.colour_pass = false;
    r.banner_code_base_line = false;
    r.nsay_dropped = second_nsay_dropped;
    r.typing_ends_afk = false;
    r.login_strips_low_teleport = false;
    r.violence_refusal_tells_mobiles = false;
    r.player_bits_kept = 30; // to MORTALIZED
    r.pref2_bits_kept = 6;   // to CLANINFO
    r.action_bits_kept = 28; // to CIMP_LOAD
    r.extra_bits_kept = 29;  // to BOND
    r.room_bits_kept = 20;   // to NO_TRACK
    // Index 25 is still HASTE, but 26 is already MEDITATE. The last name is RELIEF at 54, followed
    // by the newline string that ends the table.
    r.affected_bit_names = third_affected_bits;

    // world, regeneration, persistence, boards, mail, clans
    r.max_sector = 9;
    // Equal to max_sector, which is Underwater at index 9 of third_sector_names. The second build
    // has 1 here with the same maximum.
    r.sector_overflow = 9;
    r.sector_names = third_sector_names;
    r.limited_load_percent = 9;
    r.enh_regen_mana = false;
    r.human_regen_scaled = false;
    r.move_gain_needs_max = false;
    r.autosave_minutes = 10;
    r.wiznews_text = false;
    r.forcerent_saves_worn_first = true;
    r.forcerent_log = false;
    r.delete_leaves_clan = true;
    r.boards_dropped = second_boards_dropped;
    r.remove_holier_level = 0;
    r.degenerate_board_log = true;
    r.min_mail_level = 2;
    r.clan_offline_log_level = 36;

    // player commands
    r.key_bypass_by_level = 0;
    r.rest_meditates = false;
    r.meditate_stop_full_stop = false;
    r.who_idle_mark = false;
    r.users_hide_compact = true;
    r.score_strength_rolls = false;
    r.consider_immortal_warning = false;
    r.donate_all_dot = true;
    r.hit_safe_room_text = "This room is protected by the immortals, no violence allowed!";

    // combat and weapon spells
    r.weapon_spells_for_testers = true;
    r.mirror_image_count = false;
    // Each row has three texts in a fixed order: for onlookers, for the attacker and for the
    // victim. Row 0, for example, goes from "$n misses $N's #l" to "You miss $N" to "$n misses
    // your #l".
    r.weapon_hit_texts = third_weapon_hit_texts;
    // Has to match the first dimension of third_weapon_hit_texts, since no row in it marks the
    // end. A larger count would admit rows past the array.
    r.weapon_hit_rows = 30;
    r.death_keeps_ritual_mana = false;

    // magic
    r.cast_roll_base = 32;
    r.spells_dropped = third_spells_dropped;
    r.spell_row_patches = third_spell_rows;
    r.wear_off_top = 232;
    r.wear_off_patches = third_wear_off;
    r.spell_enh_off_damage = false;
    r.wild_curse_players = true;
    r.transport_skips_frozen = false;
    r.summon_godroom_log = false;
    r.animate_corpse_first = true;
    r.remort_wands = false;
    r.identify_top_spell = 232;
    r.identify_wands = false;
    r.identify_container_line = false;
    r.peace_ticks = 4;
    r.motes_floor_one = false;
    r.quickfoot_stacks = true;
    r.storms_strike_caster = true;

    // special procedures
    r.mobile_binding_patches = second_mobile_bindings;
    // Kept apart from the patches above because that array is the second build's as well: a row
    // for 26099 there would give NudgeNudge to both builds.
    r.mobile_binding_extra = third_mobile_extra;
    r.distributed_objects = third_distributed_objects;
    r.distribution_notice = "You hear the far off sound of sleigh bells.\n";
    r.quillon_closet_room = 26100;
    r.kess_sanctuary_utterance = "$n utters the words, 'Glow Dalvi!'";
    r.quillon_kessaly_cry = "HELP! Quenna, they're after my oreos!";

    // immortal commands and remort
    r.rename_locked = false;
    r.transfer_all_by_name = true;
    r.last_higher_above = 34;
    r.agg_works = true;
    r.set_nodelete_works = false;
    r.set_hunt_switches = true;
    // Rows pair a position in the set table with its new level: {22, 36} puts invis at 36, and
    // {45, 33} puts deltacred at 33.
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

// Made after second_rules but independent of it: the two share only tables defined further up,
// never each other's fields.
const build_rules third_rules = make_third();

} // namespace

// Points to the main rules until select_build is called, so a program that never calls it runs as
// the main build. The three objects are local to this file, and this pointer is the way to them
// from outside.
const build_rules *current_rules = &main_rules;

// Moves the pointer and does nothing else: nothing worked out earlier from the previous rules is
// redone here. That is why the build programs call it before server_main.
void select_build(int build) {
    // 2 and 3 pick their builds, and any other number, such as 0 or 7, falls back to the main
    // rules without an error.
    current_rules = build == 2 ? &second_rules : build == 3 ? &third_rules : &main_rules;
}

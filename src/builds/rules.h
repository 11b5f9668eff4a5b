// What the second and third builds change, gathered in one record that each
// program's main selects before anything else runs. Fields are named by the feature
// they switch, not by the build, so a difference two builds share is one field set
// in two records. A new difference: add a field here with the main build's value as
// its default, set it in the records that differ (rules.cpp) and ask `rules()` at
// the one place the behaviour forks.
#pragma once

#include "world/structs.h"

inline constexpr int main_distributed_objects[8] = {39631, 39632, 39633, 39634,
                                                    39635, 39636, 39637, 39638};

struct build_rules {
    int build = 1; // 1 main, 2 second, 3 third: for logs and tests, never for decisions

    // --- Server core and login ---
    // Output goes through the colour-code pass (codes become ANSI or are removed).
    bool colour_pass = true;
    // The two banners carry the line naming the code base family and its version.
    bool banner_code_base_line = true;
    // While logins are denied, the name prompt itself turns away characters of level
    // 30 or below without TESTER (and the password step makes no denial of its own);
    // otherwise the password step refuses every mortal.
    bool deny_login_at_name = false;

    // --- Command table ---
    // Rows laid over the main table at boot, closed by a row of number 0. A row with
    // a null name takes the command out: its slot stays empty and, at the end of the
    // table, the names end before it.
    const struct command_patch *command_patches = nullptr;
    // Options of nsay that this build lacks, closed by nullptr.
    const char *const *nsay_dropped = nullptr;

    // --- World loading and reset ---
    // Highest sector type a room keeps; above it the type becomes `sector_overflow`.
    int max_sector = 16;
    int sector_overflow = 0;
    // Simple-format prototypes keep the hit-dice size as their maximum mana, and
    // every instance gets level x 20 + 100 when it is made.
    bool mob_mana_at_instance = false;
    // A NOOVERRIDE mobile keeps its prototype's hit points instead of the formula.
    bool mob_nooverride_hp = false;
    // A LIMITED object at its maximum still loads when number(1, 100) is this or less.
    int limited_load_percent = 14;

    // --- Regeneration ---
    // ENH_REGEN doubles the mana gain above sitting.
    bool enh_regen_mana = true;
    // A character without maximum movement gains nothing.
    bool move_gain_needs_max = true;

    // --- Players and persistence ---
    // Deleting a player first takes it out of its clan (a leader's clan is disbanded).
    bool delete_leaves_clan = false;

    // --- Boards ---
    // Board objects of the main table that are no boards here, closed by 0; the text
    // slots follow the board count (boards x 80 + 5).
    const int *boards_dropped = nullptr;
    // Level from which a remover may take messages holier than itself (0: never).
    int remove_holier_level = 36;

    // --- Player commands ---
    // Level from which a character has every key (0: nobody).
    int key_bypass_by_level = 36;
    // Resting from sitting starts meditation for one who knows how.
    bool rest_meditates = true;
    // Standing or sitting up ends meditation with a full stop.
    bool meditate_stop_full_stop = true;
    // Every donation that reaches the donation room is logged for immortals.
    bool donation_log = false;

    // --- Special procedures ---
    // Mobile binding rows that replace the main table's row of the same number,
    // closed by number 0; a null procedure leaves the number unbound.
    const struct spec_binding *mobile_binding_patches = nullptr;
    // The eight objects the special distribution places, from the commonest roll to
    // the rarest, and the notice every player gets after it.
    const int *distributed_objects = main_distributed_objects;
    const char *distribution_notice =
        "A wolf howls in the distance and a chill runs up your spine.\n";
    // Where the Quillon statue's trick sends its opponent.
    int quillon_closet_room = 1000;

    // --- Immortal commands ---
    // rename answers only the character of `idnum_lock`.
    bool rename_locked = true;
    // transfer all belongs to the characters of the `transfer_all_name` right instead
    // of to every level above the co-implementor's.
    bool transfer_all_by_name = false;
    // Highest value wizlock accepts.
    int wizlock_max = 36;
    // last shows a higher player's line to callers above this level.
    int last_higher_above = 35;
    // undeny also tells the new state.
    bool undeny_reports = false;
    // aggon and aggoff change the target mobile's flags (else they do nothing).
    bool agg_works = false;
    // set nodelete changes the flag (else it only answers and saves).
    bool set_nodelete_works = true;
    // set hunt switches the hunter-killer mode (else it only answers).
    bool set_hunt_switches = false;
    // --- Magic ---
    // A caster with ENH_OFF deals half as much again with damage spells.
    bool spell_enh_off_damage = true;
    // Summon and succor refuse a FROZEN player silently.
    bool transport_skips_frozen = true;
    // Summoning into or out of a GODROOM is logged for immortals.
    bool summon_godroom_log = true;
    // Animate dead tests the corpse before the follower limit.
    bool animate_corpse_first = false;
    // Highest spell number identify names on potions, scrolls, wands and staves.
    int identify_top_spell = 235;
    // Wands cast super sanctuary and wild remort.
    bool remort_wands = true;
    // Wild curse declaws players and prototype-less mobiles at full strength
    // (players through the attack rules) instead of refusing them.
    bool wild_curse_players = false;
    // Confusion's own outcome table: 1-5 attack, 6-15 berserk, 16-31 flee (each with a
    // save), 32-82 turn on the caster, 83-100 nothing.
    bool confusion_turns_on_caster = false;
    // Spell rows of the main table this build leaves out, closed by 0.
    const int *spells_dropped = nullptr;
    // Highest spell number that has a wear-off text.
    int wear_off_top = 235;

    // --- Third build: record, core, login, command table ---

    // --- Third build: world, regeneration, persistence, boards, mail, clans ---

    // --- Third build: player commands ---

    // --- Third build: combat and weapon spells ---

    // --- Third build: magic ---

    // --- Third build: special procedures ---

    // --- Third build: immortal commands and remort ---
    // A row of the set or show table whose minimum level differs from the main table's.
    struct level_patch {
        int row, level;
    };
    // Rows of the set and show tables with other minimum levels, closed by row -1.
    const level_patch *set_level_patches = nullptr;
    const level_patch *show_level_patches = nullptr;
    // set invis holds the value between 0 and the target's level for every setter it
    // lets through (else setters above 35 may go up to 38).
    bool set_invis_to_target_level = false;
    // The room display lists the contents to callers above this level, and with
    // `stat_room_contents_gap` an empty line closes the list.
    int stat_room_contents_above = 34;
    bool stat_room_contents_gap = false;
    // stat file never shows a higher player (else callers above 34 see every one).
    bool stat_file_strict_rank = false;
    // wizlock lets the characters of the `wizlock_names` right in below level 35 (else
    // level 35, the command's own level there, is the only way in).
    bool wizlock_named_right = true;
    // isay reaches the characters above this level.
    int impsay_above = 35;
    // tickadd also runs regeneration and the affect countdown (else only the clock).
    bool tickadd_full_tick = true;
    // The single remort draws both maxima from number(30, 40) right after the reset of
    // the points, instead of clearing affects first and taking them from the race table.
    bool remort_random_maxima = false;
};

// One row laid over the main command table (see build_rules::command_patches).
struct command_patch {
    int number;
    const char *name; // nullptr: the command does not exist in this build
    command_proc handler;
    sbyte minimum_position;
    sh_int minimum_level;
    int32_t subcmd;
};

extern const build_rules *current_rules;
inline const build_rules &rules() {
    return *current_rules;
}
void select_build(int build);

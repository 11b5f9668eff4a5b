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
    // Logins can be denied: the -x option, the undeny command, the refusal at login,
    // and no "Losing player" line while they are denied.
    bool login_denial_switch = true;
    // Typing any command ends a player's AFK state (else only the afk command does).
    bool typing_ends_afk = true;
    // Entering the game takes the teleport skill from players below its level.
    bool login_strips_low_teleport = true;
    // The violence check tells a charmed mobile its refusal too (else it is refused
    // without a word).
    bool violence_refusal_tells_mobiles = true;
    // Names the flag-name tables keep (0: the whole main table); a set bit past them
    // shows as "UNDEFINED".
    int player_bits_kept = 0;
    int pref2_bits_kept = 0;
    int action_bits_kept = 0;
    int extra_bits_kept = 0;
    int room_bits_kept = 0;
    // The affect-name table the displays read, ended by "\n" (nullptr: the main one).
    const char *const *affected_bit_names = nullptr;

    // --- Third build: world, regeneration, persistence, boards, mail, clans ---
    // Sector names a room's statistics show, closed by "\n" (nullptr: the main table).
    const char *const *sector_names = nullptr;
    // A human's mana and hit-point base is wisdom x 1.15 and constitution x 1.35,
    // plus 20; otherwise the ability itself plus 20.
    bool human_regen_scaled = true;
    // Minutes of the pulse loop between two saves of the crash-flagged players.
    int autosave_minutes = 5;
    // The immortals' news text is read at boot, is a word of reboot and is a page of
    // the text-page command.
    bool wiznews_text = true;
    // Force-rent writes a worn object before taking its contents into the inventory.
    bool forcerent_saves_worn_first = false;
    // Force-rent logs the item count for immortals.
    bool forcerent_log = true;
    // A board procedure with no board in the room logs the oddity.
    bool degenerate_board_log = false;
    // Lowest level that may send a letter.
    int min_mail_level = 1;
    // Immortals from this level see a disbanded clan's offline members named.
    int clan_offline_log_level = 35;

    // --- Third build: player commands ---
    // who marks a mortal idle for five minutes or more.
    bool who_idle_mark = true;
    // users leaves out playing connections whose character is in compact mode.
    bool users_hide_compact = false;
    // score adds the strength table's to-hit and to-damage to the stored rolls.
    bool score_strength_rolls = true;
    // consider warns off a mobile of immortal level in place of the armour line;
    // else the health line stands alone for it.
    bool consider_immortal_warning = true;
    // donate takes the all.<name> form as drop and junk do.
    bool donate_all_dot = false;
    // hit's refusal in a room the immortals protect.
    const char *hit_safe_room_text =
        "This room is protected by the immortals, no violence allowed!\r\n";

    // --- Third build: combat and weapon spells ---
    // A TESTER player's wielded weapon casts the spells of its WEAPON_SPELL slots after
    // each round's attacks (else weapons never cast).
    bool weapon_spells_for_testers = false;
    // The defender is told how many mirror images remain after one is destroyed.
    bool mirror_image_count = true;
    // Weapon-hit texts graded by damage (room, attacker, victim) and their row count;
    // null: the main table of 35 rows.
    const char *const (*weapon_hit_texts)[3] = nullptr;
    int weapon_hit_rows = 35;
    // Death keeps the channel skill's ritual-mana store.
    bool death_keeps_ritual_mana = true;

    // --- Third build: magic ---
    // What the success roll adds before the caster's INT and WIS come off.
    int cast_roll_base = 22;
    // Columns laid over rows of the spell table (magic/spells.h), closed by number 0.
    const struct spell_row_patch *spell_row_patches = nullptr;
    // Wear-off texts in place of the main build's (magic/spells.h), closed by number 0.
    const struct wear_off_patch *wear_off_patches = nullptr;
    // A wand of identify works like the scroll (else it is refused with a log line).
    bool identify_wands = true;
    // Identify tells a container's capacity.
    bool identify_container_line = true;
    // Ticks rejuvenation and relief last beyond the caster's small bonus.
    int peace_ticks = 8;
    // Casters below level 5 always raise one mote (else the level draw holds for all).
    bool motes_floor_one = true;
    // A further quickfoot joins the first, modifiers added, while DEX is below 18.
    bool quickfoot_stacks = false;
    // The wild lightning and ice storms reach the caster too, and the caster hears of
    // each occupant the crime check spares.
    bool storms_strike_caster = false;

    // --- Third build: special procedures ---
    // Mobile binding rows for numbers the main table lacks, bound after it, closed by
    // number 0.
    const struct spec_binding *mobile_binding_extra = nullptr;
    // What the room sees when a follower of the Kessaly statue sanctifies it.
    const char *kess_sanctuary_utterance = "$n utters the words, 'Glow Kess!'";
    // The Quillon statue's call for aid to the Kessaly statue.
    const char *quillon_kessaly_cry = "HELP! Kessaly, they're after my oreos!";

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

// The spell table and its lookups by number and by level, and the cast command. Name lookup walks
// the hash buckets built here (FindSpellSkill of the guild code).
#include "magic/spells.h"
#include "combat/learning.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "builds/rules.h"
#include "combat/guild.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "magic/follower_protos.h"
#include "magic/magic_area.h"
#include "magic/magic_hostile.h"
#include "magic/magic_remort.h"
#include "magic/magic_rituals.h"
#include "magic/magic_wild.h"
#include "magic/spell_parser.h"
#include "magic/wrappers.h"
#include "magic/wrappers_transport.h"
#include "magic/wrappers_utility.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"

// Direct index by spell number; null where no row is registered. A registered row is reached in
// three ways: from here, through its name bucket and through its level list. All three hold plain
// pointers to the same object, which row_store owns.
spell_info_type *spell_info[MAX_SKILLS] = {};
// Heads of the name chains, indexed by SpellNameHash and linked through pnext.
spell_info_type *spell_hash[SPELL_HASH_SIZE] = {};
// Heads of the lists of rows sharing a minimum level, linked through plevel.
spell_info_type *spell_level[SPELL_LEVELS] = {};

namespace {
// Rows live until the process ends; keeping them here also keeps a second
// registration (tests) from dropping the first set on the floor.
std::vector<std::unique_ptr<spell_info_type>> &row_store() {
    // The vector may move its elements as it grows, but the rows themselves stay where they were
    // allocated, so pointers held by the three tables remain valid. Taking an entry out would
    // leave those pointers dangling.
    static std::vector<std::unique_ptr<spell_info_type>> store;
    return store;
}
} // namespace

// Hashes at most the first four characters, so "cure blind" and "cure light" share a chain. The
// shift leaves the result even, between 0 and 254, and spell_hash must be large enough for that.
// Example: for "zot", z gives 244, o gives 54 and t gives 132. Case matters, so a caller has to
// pass lower case to meet the rows of the main table.
int SpellNameHash(const char *name) {
    unsigned h = 0;
    for (int i = 0; i < 4 && name[i]; i++)
        h = ((h ^ static_cast<unsigned char>(name[i])) << 1) & 0xff;
    return static_cast<int>(h);
}

// Empties the name chains and level lists but leaves spell_info alone and frees nothing. Rows from
// an earlier registration stay allocated in row_store.
void InitSpellHash() {
    for (auto &b : spell_hash)
        b = nullptr;
    for (auto &l : spell_level)
        l = nullptr;
}

void SpellO(int nr, int beat, int pos, int32_t spelsph, int lev, int mana, int tar, cast_proc func,
            const char *name) {
    // The row indexes spell_info and the level lists directly; refuse what cannot fit.
    if (nr < 1 || nr >= MAX_SKILLS || lev < 0 || lev >= SPELL_LEVELS || !name) {
        // A refused row leaves all three tables as they were, and registration goes on with the
        // next row.
        log(sformat("SYSERR: spell row %d (level %d) out of range, not registered", nr, lev));
        return;
    }
    // The nothrow form returns null on failure, which is what makes the test below meaningful.
    // Running out of memory here ends the process.
    spell_info_type *row = new (std::nothrow) spell_info_type;
    if (!row) {
        fputs("BAD MEMORY\n", stdout);
        fflush(stdout);
        abort();
    }
    // The fields are narrower than the int parameters and the casts do not check, so beat,
    // position, mana and target values in a row must fit their field. The level was already
    // range-checked against SPELL_LEVELS.
    row->spell_pointer = func;
    row->beats = static_cast<sbyte>(beat);
    row->minimum_position = static_cast<sbyte>(pos);
    row->min_usesmana = static_cast<ubyte>(mana);
    row->min_level = static_cast<sbyte>(lev);
    row->sphere = spelsph;
    row->targets = static_cast<sh_int>(tar);
    row->number = nr;
    // A name longer than MAX_SPELL_NAME - 1 characters is cut to that length. The hash below is
    // taken from the stored copy, so bucket and name agree.
    row->name.assign(name, 0, MAX_SPELL_NAME - 1);

    int bucket = SpellNameHash(row->name.c_str());
    // New rows go to the front of both lists. With the six "cure" spells of the main table
    // registered in order, a walk of their chain meets serious, major, minor, light, critic and
    // then blind.
    row->pnext = spell_hash[bucket];
    spell_hash[bucket] = row;
    row->plevel = spell_level[lev];
    spell_level[lev] = row;
    // A second row with the same number replaces the first here, while both remain in the name
    // chains and level lists.
    spell_info[nr] = row;
    // Ownership passes to the store; the pointers set above only borrow the row.
    row_store().emplace_back(row);
}

// Clears the chains, then adds the rows in the order given, which fixes the order of both kinds of
// list. Numbers absent from the new rows keep their old spell_info entry unless the caller clears
// that array first, as assign_spell_pointers does.
void register_spell_rows(const spell_row *rows, int count) {
    InitSpellHash();
    for (int i = 0; i < count; i++) {
        const spell_row &r = rows[i];
        SpellO(r.nr, r.beat, r.pos, r.spelsph, r.lev, r.mana, r.tar, r.func, r.name);
    }
}

// Builds the tables for the current build: copy the main rows without the dropped ones, patch the
// copies, then register them. Everything is rebuilt from the constant main table, so a second call
// under other rules starts fresh and carries over no earlier patch.
void assign_spell_pointers() {
    // Needed because registration resets only the chains and level lists. Without it, a spell
    // dropped by this build but registered by an earlier call would still be reachable by number,
    // for example through mob_cast.
    for (auto &e : spell_info)
        e = nullptr;
    std::vector<spell_row> rows;
    for (int i = 0; i < NUM_MAIN_SPELL_ROWS; i++) {
        bool dropped = false;
        // The list may be null and ends at the first 0, so 0 cannot be used as a spell number in
        // it.
        for (const int *d = rules().spells_dropped; d && *d; ++d)
            dropped = dropped || *d == main_spell_rows[i].nr;
        if (!dropped) rows.push_back(main_spell_rows[i]);
    }
    // Patching has to finish before registration, because SpellO picks the level list from
    // row.lev. Changing the level of a registered row would leave it in the wrong list.
    for (spell_row &row : rows)
        for (const spell_row_patch *p = rules().spell_row_patches; p && p->number; ++p) {
            // The loop does not stop at a match, so several patches for one number are applied in
            // turn and the last value set wins.
            if (p->number != row.nr) continue;
            // A negative field means "leave as it is"; 0 is a real level and is applied.
            if (p->min_level >= 0) row.lev = p->min_level;
            if (p->targets >= 0) row.tar = p->targets;
        }
    register_spell_rows(rows.data(), int(rows.size()));
}

// Walks the level lists from level 0 upward instead of indexing spell_info, so any int may be
// passed, and an unknown or out-of-range number gives null. If two rows carried the same number,
// the one with the lower level would be found first.
spell_info_type *FindSpellByNumber(int number) {
    for (int lev = 0; lev < SPELL_LEVELS; lev++)
        for (spell_info_type *s = spell_level[lev]; s; s = s->plevel)
            if (s->number == number) return s;
    return nullptr;
}

// Registration order decides which row an abbreviation finds (newest first in a
// bucket) and the order of each level list, so keep the rows in this order.
// Wrappers are filled in as the spell families arrive; until then every row is null.
// Columns: number, beats, minimum position, sphere, level, mana, targets, wrapper, name.
// clang-format off
const spell_row main_spell_rows[NUM_MAIN_SPELL_ROWS] = {
    {SPELL_MAGIC_MISSILE, 12, 7, SPHERE_OFFMAGIC, 1, 15, 18, cast_magic_missile, "magic missile"},
    {SPELL_CHILL_TOUCH, 12, 7, SPHERE_OFFMAGIC, 5, 15, 18, cast_chill_touch, "chill touch"},
    {SPELL_BURNING_HANDS, 12, 7, SPHERE_OFFMAGIC, 5, 15, 18, cast_burning_hands, "burning hands"},
    {SPELL_SHOCKING_GRASP, 12, 7, SPHERE_OFFMAGIC, 10, 35, 18, cast_shocking_grasp, "shocking grasp"},
    {SPELL_LIGHTNING_BOLT, 12, 7, SPHERE_OFFMAGIC, 15, 15, 18, cast_lightning_bolt, "lightning bolt"},
    {SPELL_COLOR_SPRAY, 12, 7, SPHERE_OFFMAGIC, 14, 30, 18, cast_colour_spray, "color spray"},
    {SPELL_ENERGY_DRAIN, 12, 7, SPHERE_OFFMAGIC, 12, 35, 18, cast_energy_drain, "energy drain"},
    {SPELL_FIREBALL, 12, 7, SPHERE_OFFMAGIC, 15, 35, 18, cast_fireball, "fireball"},
    {SPELL_EARTHQUAKE, 12, 7, SPHERE_OFFMAGIC, 10, 25, 1, cast_earthquake, "earthquake"},
    {SPELL_DISPEL_EVIL, 12, 7, SPHERE_OFFMAGIC, 11, 15, 18, cast_dispel_evil, "dispel evil"},
    {SPELL_DISPEL_GOOD, 12, 7, SPHERE_OFFMAGIC, 11, 15, 18, cast_dispel_good, "dispel good"},
    {SPELL_HARM, 12, 7, SPHERE_OFFMAGIC, 16, 35, 18, cast_harm, "harm"},
    {SPELL_INSECT_SWARM, 12, 7, SPHERE_OFFMAGIC, 5, 15, 18, cast_insect_swarm, "insect swarm"},
    {SPELL_WIND_FIST, 12, 7, SPHERE_OFFMAGIC, 5, 15, 18, cast_wind_fist, "wind fist"},
    {SPELL_DISINTEGRATE, 12, 7, SPHERE_OFFMAGIC, 25, 75, 18, cast_disintegrate, "disintegrate"},
    {SPELL_POISON_GAS, 12, 7, SPHERE_OFFMAGIC, 5, 20, 18, cast_poison_gas, "poison gas"},
    {SPELL_CYCLONE, 12, 7, SPHERE_OFFMAGIC, 10, 30, 1, cast_cyclone, "cyclone"},
    {SPELL_HAILSTORM, 12, 7, SPHERE_OFFMAGIC, 15, 30, 1, cast_hailstorm, "hailstorm"},
    {SPELL_STONE_RAIN, 12, 7, SPHERE_OFFMAGIC, 15, 30, 1, cast_stone_rain, "stone rain"},
    {SPELL_TORNADO, 12, 7, SPHERE_OFFMAGIC, 15, 30, 1, cast_tornado, "tornado"},
    {SPELL_BRAMBLES, 12, 7, SPHERE_OFFMAGIC, 25, 75, 1, cast_brambles, "brambles"},
    {SPELL_DUST_CLOUD, 12, 7, SPHERE_OFFMAGIC, 25, 75, 1, cast_dust_cloud, "dust cloud"},
    {SPELL_TEMPEST, 12, 7, SPHERE_OFFMAGIC, 30, 100, 1, cast_tempest, "tempest"},
    {SPELL_NERVE_GAS, 12, 7, SPHERE_OFFMAGIC, 30, 100, 1, cast_nerve_gas, "nerve gas"},
    {SPELL_FLAME_STRIKE, 12, 7, SPHERE_OFFMAGIC, 20, 45, 18, cast_flame_strike, "flame strike"},
    {SPELL_ICE_CONE, 12, 7, SPHERE_OFFMAGIC, 10, 35, 18, cast_ice_cone, "ice cone"},
    {SPELL_ACID_SPRAY, 12, 7, SPHERE_OFFMAGIC, 10, 35, 18, cast_acid_spray, "acid spray"},
    {SPELL_SWAMP_GAS, 12, 7, SPHERE_OFFMAGIC, 15, 30, 18, cast_swamp_gas, "swamp gas"},
    {SPELL_HEAT_BLAST, 12, 7, SPHERE_OFFMAGIC, 10, 35, 18, cast_heat_blast, "heat blast"},
    {SPELL_ICE_LANCE, 12, 7, SPHERE_OFFMAGIC, 20, 45, 18, cast_ice_lance, "ice lance"},
    {SPELL_STONE_SPEAR, 12, 7, SPHERE_OFFMAGIC, 20, 45, 18, cast_stone_spear, "stone spear"},
    {SPELL_RAZOR_WIND, 12, 7, SPHERE_OFFMAGIC, 20, 45, 18, cast_razor_wind, "razor wind"},
    {SPELL_ACID_ARROWS, 12, 7, SPHERE_OFFMAGIC, 20, 45, 18, cast_acid_arrows, "acid arrows"},
    {SPELL_FROSTBITE, 12, 7, SPHERE_OFFMAGIC, 25, 75, 18, cast_frostbite, "frostbite"},
    {SPELL_ZOT, 12, 7, SPHERE_OFFMAGIC, 5, 15, 18, cast_zot, "zot"},
    {SPELL_ACID_BLAST, 12, 7, SPHERE_OFFMAGIC, 25, 75, 18, cast_acid_blast, "acid blast"},
    {SPELL_DEHYDRATION, 12, 7, SPHERE_OFFMAGIC, 30, 100, 18, cast_dehydration, "dehydration"},
    {SPELL_PETRIFICATION, 12, 7, SPHERE_OFFMAGIC, 30, 100, 18, cast_petrification, "petrification"},
    {SPELL_ARMOR, 12, 8, SPHERE_DEFMAGIC, 1, 5, 10, cast_armor, "armor"},
    {SPELL_TELEPORT, 12, 7, SPHERE_TRANSPORT, 24, 35, 32, cast_teleport, "teleport"},
    {SPELL_BLESS, 12, 8, SPHERE_DEFMAGIC, 7, 5, 1162, cast_bless, "bless"},
    {SPELL_BLINDNESS, 12, 7, SPHERE_OFFMAGIC, 3, 5, 2, cast_blindness, "blindness"},
    {SPELL_CHARM_PERSON, 12, 8, SPHERE_OFFMAGIC, 13, 15, 66, cast_charm_person, "charm person"},
    {SPELL_CURE_BLIND, 12, 7, SPHERE_HEALING, 4, 25, 1026, cast_cure_blind, "cure blind"},
    {SPELL_CURE_CRITIC, 12, 7, SPHERE_HEALING, 14, 40, 1026, cast_cure_critic, "cure critic"},
    {SPELL_CURE_LIGHT, 12, 7, SPHERE_HEALING, 1, 15, 1026, cast_cure_light, "cure light"},
    {SKILL_CHANNEL, 12, 8, SPHERE_UTILITY, 32, 100, 2, nullptr, "channel"},
    {SPELL_CURSE, 12, 8, SPHERE_OFFMAGIC, 6, 30, 1410, cast_curse, "curse"},
    {SPELL_DETECT_EVIL, 12, 8, SPHERE_UTILITY, 4, 5, 34, cast_detect_evil, "detect evil"},
    {SPELL_DETECT_GOOD, 12, 8, SPHERE_UTILITY, 4, 5, 34, cast_detect_good, "detect good"},
    {SPELL_DETECT_INVISIBILITY, 12, 8, SPHERE_UTILITY, 2, 5, 2, cast_detect_invisibility, "detect invisibility"},
    {SPELL_DETECT_MAGIC, 12, 8, SPHERE_UTILITY, 3, 5, 34, cast_detect_magic, "detect magic"},
    {SPELL_DETECT_POISON, 12, 8, SPHERE_UTILITY, 8, 15, 1154, cast_detect_poison, "detect poison"},
    {SPELL_ENCHANT_WEAPON, 12, 8, SPHERE_UTILITY, 6, 50, 1152, cast_enchant_weapon, "enchant weapon"},
    {SPELL_WILD_POLYMORPH, 12, 8, SPHERE_WILD_MAGIC, 17, 100, 34, cast_wild_poly, "wild polymorph"},
    {SPELL_HEAL, 12, 7, SPHERE_HEALING, 26, 70, 1026, cast_heal, "heal"},
    {SPELL_WILD_HEAL, 12, 7, SPHERE_WILD_MAGIC, 21, 60, 1026, cast_wildheal, "wild heal"},
    {SPELL_INVISIBILITY, 12, 8, SPHERE_DEFMAGIC, 7, 5, 1418, cast_invisibility, "invisibility"},
    {SPELL_LOCATE_OBJECT, 12, 8, SPHERE_UTILITY, 9, 20, 512, cast_locate_object, "locate object"},
    {SPELL_POISON, 12, 8, SPHERE_OFFMAGIC, 8, 10, 1218, cast_poison, "poison"},
    {SPELL_PROTECTION_FROM_EVIL, 12, 8, SPHERE_DEFMAGIC, 9, 5, 34, cast_protection_from_evil, "protection from evil"},
    {SPELL_PROTECTION_FROM_GOOD, 12, 8, SPHERE_DEFMAGIC, 9, 5, 34, cast_protection_from_good, "protection from good"},
    {SPELL_REMOVE_CURSE, 12, 8, SPHERE_HEALING, 14, 30, 1410, cast_remove_curse, "remove curse"},
    {SPELL_SANCTUARY, 12, 7, SPHERE_DEFMAGIC, 13, 75, 10, cast_sanctuary, "sanctuary"},
    {SPELL_HAVEN, 12, 7, SPHERE_DEFMAGIC, 5, 30, 34, cast_haven, "haven"},
    {SPELL_SLEEP, 12, 8, SPHERE_OFFMAGIC, 14, 15, 2, cast_sleep, "sleep"},
    {SPELL_STRENGTH, 12, 8, SPHERE_UTILITY, 4, 20, 2, cast_strength, "strength"},
    {SPELL_QUICKFOOT, 12, 8, SPHERE_UTILITY, 26, 80, 34, cast_quickfoot, "quickfoot"},
    {SPELL_SUMMON, 12, 8, SPHERE_TRANSPORT, 8, 50, 4, cast_summon, "summon"},
    {SPELL_VENTRILOQUATE, 12, 8, SPHERE_UTILITY, 2, 5, 322, cast_ventriloquate, "ventriloquate"},
    {SPELL_REMOVE_POISON, 12, 8, SPHERE_HEALING, 8, 20, 1410, cast_remove_poison, "remove poison"},
    {SPELL_SENSE_LIFE, 12, 8, SPHERE_UTILITY, 7, 5, 34, cast_sense_life, "sense life"},
    {SKILL_SNEAK, 0, 8, SPHERE_THIEF, 3, 200, 1, nullptr, "sneak"},
    {SKILL_HIDE, 0, 8, SPHERE_THIEF, 4, 200, 1, nullptr, "hide"},
    {SKILL_STEAL, 0, 8, SPHERE_THIEF, 6, 200, 1, nullptr, "steal"},
    {SKILL_BACKSTAB, 0, 8, SPHERE_THIEF, 7, 200, 1, nullptr, "backstab"},
    {SKILL_PICK, 0, 8, SPHERE_THIEF, 6, 200, 1, nullptr, "pick"},
    {SKILL_RITUAL_OF_CLEANSING, 0, 8, SPHERE_RITUAL, 32, 0, 1, nullptr, "ritual of cleansing"},
    {SPELL_RITUAL_OF_DEFENSE, 0, 8, SPHERE_RITUAL, 32, 50, 2, cast_ritual_defense, "ritual of defense"},
    {SPELL_RITUAL_OF_VISION, 0, 8, SPHERE_RITUAL, 32, 50, 2, cast_ritual_vision, "ritual of vision"},
    {SPELL_RITUAL_OF_SLAYING, 0, 7, SPHERE_RITUAL, 32, 50, 2, cast_ritual_slaying, "ritual of slaying"},
    {SKILL_RITUAL_OF_THE_BITTER_ROSE, 0, 7, SPHERE_RITUAL, 32, 0, 2, nullptr, "ritual of the bitter rose"},
    {SPELL_RITUAL_OF_RESTORATION, 12, 7, SPHERE_RITUAL, 32, 50, 2, cast_ritual_restoration, "ritual of restoration"},
    {SPELL_RITUAL_OF_TIME_DISTORTION, 12, 8, SPHERE_RITUAL, 32, 50, 2, cast_time_distortion, "ritual of time distortion"},
    {SPELL_WILD_RITUAL_OF_POWER, 12, 8, SPHERE_RITUAL, 32, 50, 2, cast_wild_ritual_power, "wild ritual of power"},
    {SKILL_KICK, 0, 8, SPHERE_WARRIOR, 2, 200, 1, nullptr, "kick"},
    {SKILL_BASH, 0, 8, SPHERE_WARRIOR, 1, 200, 1, nullptr, "bash"},
    {SKILL_RESCUE, 0, 8, SPHERE_WARRIOR, 3, 200, 1, nullptr, "rescue"},
    {SKILL_AUTOASSIST, 0, 8, SPHERE_WARRIOR, 8, 200, 1, nullptr, "autoassist"},
    {SPELL_IDENTIFY, 1, 8, SPHERE_UTILITY, 31, 100, TARGET_CHAR_HERE | TARGET_OBJ_CARRIED | TARGET_OBJ_HERE, cast_identify, "identify"},
    {SPELL_AID, 12, 8, SPHERE_DEFMAGIC, 19, 20, 10, cast_aid, "aid"},
    {SPELL_INSPIRE, 12, 8, SPHERE_DEFMAGIC, 24, 20, 10, cast_inspire, "inspire"},
    {SPELL_WILD_INSPIRE, 12, 8, SPHERE_WILD_MAGIC, 27, 40, 10, cast_wildinspire, "wild inspire"},
    {SPELL_SUCCOR, 12, 8, SPHERE_TRANSPORT, 29, 50, 4, cast_succor, "succor"},
    {SPELL_DISPEL_SANCTUARY, 12, 7, SPHERE_OFFMAGIC, 21, 75, 18, cast_dispel_sanctuary, "dispel sanctuary"},
    {SPELL_HASTE, 12, 8, SPHERE_TRANSPORT, 16, 50, 1026, cast_haste, "haste"},
    {SPELL_SLOW, 12, 7, SPHERE_TRANSPORT, 22, 60, 18, cast_slow, "slow"},
    {SPELL_POWERWORD_KILL, 12, 7, SPHERE_OFFMAGIC, 30, 100, 18, cast_pwordkill, "powerword kill"},
    {SPELL_POWERWORD_STUN, 12, 7, SPHERE_OFFMAGIC, 27, 100, 18, cast_pwordstun, "powerword stun"},
    {SPELL_POWERWORD_BLIND, 12, 7, SPHERE_OFFMAGIC, 22, 100, 1, cast_pwordblind, "powerword blind"},
    {SPELL_CALM, 12, 7, SPHERE_OFFMAGIC, 26, 50, 1, cast_calm, "calm"},
    {SPELL_REJUVENATION, 12, 8, SPHERE_HEALING, 28, 100, 32, cast_rejuvenation, "rejuvenation"},
    {SPELL_RELIEF, 12, 8, SPHERE_HEALING, 28, 100, 32, cast_relief, "relief"},
    {SPELL_MONSUMI, 12, 7, SPHERE_UTILITY, 31, 50, 1, cast_monsumi, "monsumi"},
    {SPELL_ANIMATE_DEAD, 12, 8, SPHERE_UTILITY, 9, 40, 256, cast_animate_dead, "animate dead"},
    {SPELL_FIRESHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_fireshield, "fireshield"},
    {SPELL_ICESHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_iceshield, "iceshield"},
    {SPELL_STONESHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_stoneshield, "stoneshield"},
    {SPELL_WINDSHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_windshield, "windshield"},
    {SPELL_ENERGYSHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_energyshield, "energyshield"},
    {SPELL_ACIDSHIELD, 12, 8, SPHERE_DEFMAGIC, 23, 50, 32, cast_acidshield, "acidshield"},
    {SPELL_MANA, 12, 8, SPHERE_UTILITY, 17, 0, 32, cast_mana, "mana"},
    {SPELL_SECOND_WIND, 12, 8, SPHERE_TRANSPORT, 17, 125, 2, cast_second_wind, "second wind"},
    {SPELL_REMOVE_PARALYSIS, 12, 7, SPHERE_HEALING, 19, 50, 1026, cast_remove_paralysis, "remove paralysis"},
    {SPELL_INFRAVISION, 12, 8, SPHERE_UTILITY, 8, 10, 2, cast_infravision, "infravision"},
    {SPELL_SHIELD, 12, 8, SPHERE_DEFMAGIC, 3, 5, 10, cast_shield, "shield"},
    {SPELL_WEAKNESS, 12, 8, SPHERE_OFFMAGIC, 7, 30, 2, cast_weakness, "weakness"},
    {SPELL_GROUP_INVISIBILITY, 12, 8, SPHERE_DEFMAGIC, 12, 50, 1, cast_group_invis, "group invisibility"},
    {SPELL_GROUP_SANCTUARY, 12, 8, SPHERE_DEFMAGIC, 18, 30, 1, cast_group_sanctuary, "group sanctuary"},
    {SPELL_GROUP_HASTE, 12, 8, SPHERE_TRANSPORT, 22, 20, 1, cast_group_haste, "group haste"},
    {SPELL_FLY, 12, 8, SPHERE_TRANSPORT, 13, 20, 2, cast_fly, "fly"},
    {SPELL_GROUP_FLY, 12, 8, SPHERE_TRANSPORT, 21, 50, 1, cast_group_fly, "group fly"},
    {SPELL_WATER_BREATHE, 12, 8, SPHERE_UTILITY, 18, 50, 2, cast_water_breathe, "water breathe"},
    {SPELL_RESIST_HEAT, 12, 8, SPHERE_UTILITY, 18, 50, 2, cast_resist_heat, "resist heat"},
    {SPELL_RESIST_COLD, 12, 8, SPHERE_UTILITY, 18, 50, 2, cast_resist_cold, "resist cold"},
    {SPELL_RESIST_PRESSURE, 12, 8, SPHERE_UTILITY, 18, 50, 2, cast_resist_pressure, "resist pressure"},
    {SPELL_ANTACID, 12, 8, SPHERE_UTILITY, 18, 50, 2, cast_antacid, "antacid"},
    {SPELL_KNOW_ALIGNMENT, 12, 8, SPHERE_UTILITY, 1, 5, 2, cast_know_alignment, "know alignment"},
    {SPELL_DISPEL_MAGIC, 12, 8, SPHERE_UTILITY, 31, 50, 1408, cast_dispel_magic, "dispel magic"},
    {SPELL_PARALYZE, 12, 8, SPHERE_OFFMAGIC, 19, 50, 2, cast_paralyze, "paralyze"},
    {SPELL_FEAR, 12, 8, SPHERE_OFFMAGIC, 7, 50, 2, cast_fear, "fear"},
    {SPELL_FAERIE_FIRE, 12, 8, SPHERE_DEFMAGIC, 4, 50, 18, cast_faerie_fire, "faerie fire"},
    {SPELL_FAERIE_FOG, 12, 8, SPHERE_UTILITY, 11, 50, 1, cast_faerie_fog, "faerie fog"},
    {SPELL_CHAIN_LIGHTNING, 12, 7, SPHERE_OFFMAGIC, 20, 50, 2, cast_chain_lightning, "chain lightning"},
    {SPELL_HOLY_WORD, 12, 7, SPHERE_OFFMAGIC, 19, 30, 1, cast_holy_word, "holy word"},
    {SPELL_UNHOLY_WORD, 12, 7, SPHERE_OFFMAGIC, 19, 30, 1, cast_unholy_word, "unholy word"},
    {SPELL_COMMUNE, 12, 8, SPHERE_UTILITY, 22, 50, 1, cast_commune, "commune"},
    {SKILL_CIRCLE, 0, 8, SPHERE_THIEF, 14, 200, 1, nullptr, "circle"},
    {SKILL_POUND, 0, 8, SPHERE_WARRIOR, 4, 200, 1, nullptr, "pound"},
    {SKILL_PUMMEL, 0, 8, SPHERE_WARRIOR, 6, 200, 1, nullptr, "pummel"},
    {SKILL_GRAPPLE, 0, 8, SPHERE_WARRIOR, 12, 200, 1, nullptr, "grapple"},
    {SKILL_HURL, 0, 8, SPHERE_WARRIOR, 17, 200, 1, nullptr, "hurl"},
    {SKILL_STUN_TOUCH, 0, 8, SPHERE_WARRIOR, 19, 200, 1, nullptr, "stun touch"},
    {SKILL_EAGLE_CLAW, 0, 8, SPHERE_WARRIOR, 13, 200, 1, nullptr, "eagle claw"},
    {SKILL_IRON_FIST, 0, 8, SPHERE_WARRIOR, 16, 200, 1, nullptr, "iron fist"},
    {SKILL_BLOCK, 0, 8, SPHERE_WARRIOR, 24, 200, 1, nullptr, "block"},
    {SKILL_BERSERK, 0, 8, SPHERE_WARRIOR, 17, 200, 1, nullptr, "berserk"},
    {SKILL_PARRY, 0, 7, SPHERE_QUEST, 31, 0, 1, nullptr, "parry"},
    {SKILL_DODGE, 0, 7, SPHERE_THIEF, 22, 0, 1, nullptr, "dodge"},
    {SKILL_PAINTOUCH, 0, 7, SPHERE_WARRIOR, 19, 200, 1, nullptr, "paintouch"},
    {SKILL_PROTECT, 0, 8, SPHERE_WARRIOR, 17, 200, 1, nullptr, "protect"},
    {SKILL_QUICKDRAW, 0, 8, SPHERE_WARRIOR, 24, 200, 1, nullptr, "quickdraw"},
    {SPELL_SCRY, 12, 8, SPHERE_UTILITY, 31, 50, 4, cast_scry, "scry"},
    {SPELL_FARSEE, 12, 8, SPHERE_UTILITY, 31, 50, 4, cast_farsee, "farsee"},
    {SPELL_CANNIBALIZE, 12, 8, SPHERE_DEFMAGIC, 28, 100, 32, cast_cannibalize, "cannibalize"},
    {SPELL_SPIRITUALIZE, 12, 8, SPHERE_DEFMAGIC, 28, 0, 32, cast_spiritualize, "spiritualize"},
    {SPELL_METEOR_SWARM, 12, 7, SPHERE_OFFMAGIC, 30, 100, 1, cast_meteor_swarm, "meteor swarm"},
    {SPELL_INCENDIARY_CLOUD, 12, 7, SPHERE_OFFMAGIC, 25, 75, 1, cast_incendiary_cloud, "incendiary cloud"},
    {SKILL_READ_MAGIC, 0, 5, SPHERE_THIEF, 2, 200, 1, nullptr, "read magic"},
    {SKILL_WANDS, 0, 5, SPHERE_THIEF, 2, 200, 1, nullptr, "wands"},
    {SKILL_MEDITATE, 0, 5, SPHERE_WARRIOR, 14, 200, 1, nullptr, "meditate"},
    {SPELL_MIRROR_IMAGE, 12, 7, SPHERE_REMORT, 31, 75, 32, cast_mirror_image, "mirror image"},
    {SPELL_COUNTERSPELL, 12, 7, SPHERE_QUEST, 31, 55, 32, cast_counterspell, "counterspell"},
    {SPELL_RESTORATION, 12, 5, SPHERE_REMORT, 31, 50, 2, cast_restoration, "restoration"},
    {SPELL_SUPER_SANCTUARY, 12, 5, SPHERE_REMORT, 31, 75, 32, cast_super_sanc, "super sanctuary"},
    {SPELL_ENHANCE_DAMAGE, 12, 5, SPHERE_REMORT, 31, 75, 32, cast_enhance_damage, "enhance damage"},
    {SPELL_ENHANCE_OFFENSE, 12, 5, SPHERE_REMORT, 31, 75, 32, cast_enhance_offense, "enhance offense"},
    {SPELL_ENHANCE_REGEN, 12, 5, SPHERE_REMORT, 31, 75, 32, cast_enhance_regen, "enhance regen"},
    {SPELL_MUTE, 12, 5, SPHERE_REMORT, 31, 40, 2, cast_silence, "mute"},
    {SPELL_SPELL_IMMUNITY, 12, 5, SPHERE_REMORT, 31, 75, 2, cast_spell_imm, "spell immunity"},
    {SKILL_CONJURE, 12, 5, SPHERE_QUEST, 31, 0, 1, nullptr, "conjure"},
    {SKILL_FOCUS, 0, 5, SPHERE_QUEST, 31, 0, 1, nullptr, "focus"},
    {SPELL_WILD_SHIELD, 12, 8, SPHERE_WILD_MAGIC, 11, 10, 10, cast_wildshield, "wild shield"},
    {SPELL_WILD_AURA, 12, 8, SPHERE_WILD_MAGIC, 21, 35, 10, cast_wildaura, "wild aura"},
    {SKILL_TRACK, 0, 8, SPHERE_REMORT, 31, 0, 10, nullptr, "track"},
    {SPELL_MYSTIC_MOTES, 12, 7, SPHERE_QUEST, 31, 70, 1, cast_mystic, "mystic motes"},
    {SKILL_DIVEBOMB, 0, 8, SPHERE_QUEST, 31, 0, 1, nullptr, "divebomb"},
    {SPELL_WILD_FIRE, 12, 7, SPHERE_WILD_MAGIC, 24, 25, 18, cast_wildfire, "wild fire"},
    {SKILL_SEARCH, 0, 8, SPHERE_THIEF, 11, 200, 1, nullptr, "search"},
    {SPELL_WILD_LIGHTNING, 12, 7, SPHERE_WILD_MAGIC, 26, 65, 18, cast_wildlightning, "wild lightning"},
    {SPELL_WILD_ICE, 12, 7, SPHERE_WILD_MAGIC, 26, 65, 18, cast_wildice, "wild ice"},
    {SPELL_WILD_CURSE, 12, 7, SPHERE_WILD_MAGIC, 24, 35, 18, cast_wildcurse, "wild curse"},
    {SPELL_CURE_MINOR, 12, 7, SPHERE_HEALING, 7, 20, 1026, cast_cureminor, "cure minor"},
    {SPELL_REMOVE_FAERIE_FIRE, 12, 7, SPHERE_HEALING, 12, 75, 1026, cast_removefaerie, "remove faerie fire"},
    {SPELL_REMOVE_WEAKNESS, 12, 7, SPHERE_HEALING, 12, 40, 1026, cast_removeweakness, "remove weakness"},
    {SPELL_CURE_MAJOR, 12, 7, SPHERE_HEALING, 12, 30, 1026, cast_curemajor, "cure major"},
    {SPELL_MINOR_HEAL, 12, 7, SPHERE_HEALING, 18, 50, 1026, cast_minorheal, "minor heal"},
    {SPELL_MAJOR_HEAL, 12, 7, SPHERE_HEALING, 29, 100, 1026, cast_majorheal, "major heal"},
    {SPELL_CURE_SERIOUS, 12, 7, SPHERE_HEALING, 9, 25, 1026, cast_cureserious, "cure serious"},
    {SPELL_CONFUSION, 12, 7, SPHERE_OFFMAGIC, 16, 50, 1, cast_confusion, "confusion"},
    {SPELL_WILD_REMORT, 12, 5, SPHERE_REMORT, 31, 75, 32, cast_wild_remort, "wild remort"},
};
// clang-format on

// ---------------------------------------------------------------------------
// The cast command.

namespace {

// One replacement rule for spell_utterance: where org stands in the name, repl is written. The
// entry with an empty org ends the table, so no rule may have an empty org before it.
struct syllable {
    const char *org;
    const char *repl;
};

// Longer pieces first where they share a start; one pass walks the table once.
constexpr syllable syls[] = {
    {" ", " "},       {"ar", "ista"},    {"au", "wana"},   {"bless", "ensu"}, {"blind", "daka"},
    {"bur", "levi"},  {"cu", "sura"},    {"de", "torvi"},  {"en", "relu"},    {"light", "suak"},
    {"lo", "mu"},     {"mor", "kam"},    {"move", "waza"}, {"ness", "gode"},  {"ning", "morvane"},
    {"per", "sarun"}, {"ra", "quenna"},  {"re", "lusket"}, {"son", "vrell"},  {"tect", "nictu"},
    {"tri", "wansu"}, {"ven", "vantro"}, {"a", "a"},       {"b", "b"},        {"c", "q"},
    {"d", "e"},       {"e", "z"},        {"f", "y"},       {"g", "o"},        {"h", "p"},
    {"i", "u"},       {"j", "y"},        {"k", "t"},       {"l", "r"},        {"m", "w"},
    {"n", "i"},       {"o", "a"},        {"p", "s"},       {"q", "d"},        {"r", "f"},
    {"s", "g"},       {"t", "h"},        {"u", "j"},       {"v", "z"},        {"w", "x"},
    {"x", "n"},       {"y", "l"},        {"z", "k"},       {"", ""}};

// Names of up to 79 characters are looked up; do_cast treats longer ones as unknown.
constexpr size_t MAX_CAST_NAME = 80;

// do_cast picks one of these with number(1, 5) - 1, so a change in the number of lines has to be
// made there too.
const char *const skill_babble[] = {
    "Bylle Grylle Grop Gryf???\n\r", "Olle Bolle Snop Snyf?\n\r", "Olle Grylle Bolle Bylle?!?\n\r",
    "Gryffe Olle Gnyffe Snop???\n\r", "Bolle Snylle Gryf Bylle?!!?\n\r"};

// Mana lives in a 16-bit field; a cost never wraps it.
void charge_mana(char_data *ch, int cost) {
    // The subtraction is done in int and clamped before narrowing. Mana may go below zero: 10 less
    // a cost of 40 leaves -30. Near the edge, -32760 less 100 stops at -32768, where a plain
    // 16-bit result would wrap to 32676.
    ch->points.mana = sh_int(MAX(-32768, MIN(32767, ch->points.mana - cost)));
}

} // namespace

// Returns -1 when there is no skill value to read, either because the character has no skill table
// or because n lies outside it. Callers rely on this being different from 0: do_cast turns away a
// 0 but lets a character without a skill table go on.
int learned(const char_data *ch, int n) {
    if (ch->skills.empty() || n < 0 || size_t(n) >= ch->skills.size()) return -1;
    return sbyte(ch->skills[size_t(n)]);
}

// Rolls 1 to 101 and succeeds when the adjusted roll is below the caster's skill, so lower is
// better. Example: level 20 casting a level 5 spell, with cast_roll_base equal to intel plus wis.
// A roll of 50 loses 5 for the levels, then 5 more outside a fight, giving 40, which succeeds with
// a skill of 60. In a fight it becomes 50, which still succeeds at 60 but fails at a skill of 50.
int GoodCast(const char_data *ch, const spell_info_type *pspell) {
    int r = number(1, 101);
    // Tested before any bonus is applied, so even the best caster fails on this one value out of
    // 101.
    if (r == 101) return 0;
    // Every three full levels above the spell's minimum take one point off the roll. For a caster
    // below the minimum the value is zero or negative and is ignored, so it adds no penalty.
    int over = (GET_LEVEL(ch) - pspell->min_level) / 3;
    if (over > 0) r -= over;
    r += rules().cast_roll_base - ch->tmpabilities.intel - ch->tmpabilities.wis;
    // Being in a fight costs ten points compared with casting in peace.
    r += ch->specials.fighting ? 5 : -5;
    // A character without a skill table, such as a mobile, is judged as if its skill were 80.
    return r < (ch->skills.empty() ? 80 : learned(ch, pspell->number));
}

// The cost rises as intel and wis fall, held between the base and three times the base. Base 15
// with 10 and 10 costs 15 + 32 - 20 = 27. With 18 and 18 the sum is 11, so the base of 15 applies.
// Base 5 with 3 and 3 gives 31 and is capped at 15. A base of 0 stays free.
int USE_MANA(const char_data *ch, const spell_info_type *pspell) {
    const int base = pspell->min_usesmana;
    const int c = base + 32 - ch->tmpabilities.intel - ch->tmpabilities.wis;
    return MAX(base, MIN(3 * base, c));
}

// Turns a skill value into a step from -2 to 2, which wild_roll multiplies by five: a skill of 90
// gives 1 and shifts that roll by 5. The tests run upward, so each needs only its upper bound. A
// character without a skill table gets 0, while one whose table does not reach this number has -1
// from learned and gets -2.
int SmallBonus(const char_data *ch, int type) {
    if (!ch || ch->skills.empty()) return 0;
    const int p = learned(ch, type);
    if (p <= 70) return -2;
    if (p <= 78) return -1;
    if (p <= 85) return 0;
    if (p <= 93) return 1;
    if (p <= 100) return 2;
    return 0;
}

// Garbles a name by replacing pieces from left to right with the syls table. "armor" becomes
// "istakam": "ar" gives "ista", then "mor" gives "kam".
std::string spell_utterance(const char *name) {
    std::string out;
    const size_t len = strlen(name);
    size_t j = 0;
    while (j < len) {
        const size_t before = j;
        // After a match the walk goes on down the table and does not restart, so the table's order
        // is part of the result. In "cloud", c gives q, and the same pass then reaches the single
        // l, o and u before "lo" can be tried again. The word comes out as "qraje", without the
        // "mu" of "lo".
        for (const syllable *s = syls; *s->org; ++s) {
            const size_t n = strlen(s->org);
            if (j < len && strncmp(name + j, s->org, n) == 0) {
                out += s->repl;
                j += n;
            }
        }
        if (j == before) ++j; // a character without a pair is dropped, so the walk ends
    }
    return out;
}

// Tells the others in the caster's room which words were spoken. Listeners above level 30 get the
// real name and the rest get the garbled one. Both lines are built once, before the loop.
void say_spell(char_data *ch, const spell_info_type *pspell) {
    if (!ch || ch->in_room == NOWHERE) return;
    // The words become part of the format string given to act, where codes such as $n have a
    // meaning, so they go through act_escape first.
    const std::string garbled = sformat("$n utters the words, '%s'",
                                        act_escape(spell_utterance(pspell->name.c_str())).c_str());
    const std::string plain =
        sformat("$n utters the words, '%s'", act_escape(pspell->name).c_str());
    for (char_data *k : people_of(ch->in_room)) {
        // The caster is skipped, and presence in the room is tested again just before each
        // listener is addressed.
        if (k == ch || !char_still_in(k, ch->in_room)) continue;
        act((GET_LEVEL(k) > 30 ? plain : garbled).c_str(), FALSE, ch, nullptr, k, TO_VICT);
    }
}

// Handles a typed cast in stages: conditions of room and caster, the quoted name, conditions of
// the spell, the target, then the mana. A refusal in these stages costs neither mana nor delay.
// Once say_spell is reached the attempt is public and sets the delay. GoodCast then decides
// between the wrapper at full cost and a failure at half cost.
void do_cast(char_data *ch, const char *argument, int, int) {
    if (!ch || ch->in_room == NOWHERE) return;
    if (IS_SET(world[ch->in_room].room_flags, ROOM_NO_MAGIC)) {
        send_to_char("The walls absorb your magical energies.\n\r", ch);
        return;
    }
    // One mobile with this flag anywhere in the room is enough. The caster is in this list too, so
    // a mobile carrying the flag blocks its own casting.
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (MOB_FLAGGED(k, MOB_NOMAGIC)) {
            act("The presence of $N prevents you from casting magic!", FALSE, ch, nullptr, k,
                TO_CHAR);
            return;
        }
    if (IS_AFFECTED(ch, AFF_SILENCE)) {
        send_to_char("Your lips move but no sound emerges!\n\r", ch);
        return;
    }
    // A mobile without a connection gets no further here. Mobile procedures use mob_cast, which
    // skips these checks, the skill roll and the mana cost.
    if (IS_NPC(ch) && !ch->desc) return;

    const char *p = skip_spaces(argument);
    if (!*p) {
        send_to_char("Cast which what where?\n\r", ch);
        return;
    }
    if (*p != '\'') {
        send_to_char("Magic must always be enclosed by the holy magic symbols: '\n\r", ch);
        return;
    }
    // The name is what stands between the two quotes. For 'Magic Missile' orc, it becomes "magic
    // missile" and p ends just after the closing quote, with the target still to be read. It is
    // lowered because SpellNameHash tells upper from lower case.
    ++p;
    std::string name;
    while (*p && *p != '\'') {
        name += char(tolower(static_cast<unsigned char>(*p)));
        ++p;
    }
    // The loop above also stops at the end of the input, so this test separates a closed name from
    // one whose second quote is absent.
    if (*p != '\'') {
        send_to_char("Magic must always be enclosed by the holy magic symbols: '\n\r", ch);
        return;
    }
    ++p;
    // No row's name comes near the buffer's length; a longer name matches nothing.
    spell_info_type *spell = name.size() < MAX_CAST_NAME ? FindSpellSkill(name.c_str()) : nullptr;
    if (!spell) {
        send_to_char("Your lips do not move, no magic appears.\n\r", ch);
        return;
    }
    // Healing stays open to a paralysed caster, which is what lets "remove paralysis" be cast on
    // oneself. The position test further down still applies.
    if (IS_AFFECTED(ch, AFF_PARALYSIS) && spell->sphere != SPHERE_HEALING) {
        send_to_char("You can't cast that while paralyzed!\n\r", ch);
        return;
    }
    // Skills share the table and the name lookup with spells but have no wrapper. They have to be
    // turned away here, since the call at the end does not test the pointer again.
    if (!spell->spell_pointer) {
        send_to_char(skill_babble[number(1, 5) - 1], ch);
        return;
    }
    // Its magic is held only in wands and scrolls: a plain cast would do nothing.
    if (spell->number == SPELL_WILD_REMORT) {
        send_to_char("That magic can only be released from a wand or a scroll.\n\r", ch);
        return;
    }
    // Refused before any mana or delay is spent: nothing could answer it.
    if (follower_prototype_missing(spell->number)) {
        send_to_char("Nothing in this world answers that magic.\n\r", ch);
        return;
    }
    // Positions are compared as numbers, so a row with minimum 7 can be cast in a position where a
    // row with minimum 8 is refused.
    if (GET_POS(ch) < spell->minimum_position) {
        if (GET_POS(ch) == POS_SITTING)
            send_to_char("You can't do this sitting!\n\r", ch);
        else
            send_to_char("Impossible!  You can't concentrate enough!\n\r", ch);
        return;
    }

    // The target, by the row's flags in their fixed order.
    char_data *tar_char = nullptr;
    obj_data *tar_obj = nullptr;
    // A bit set: one row may allow several kinds of target. The lookups below try the kinds in a
    // fixed order and stop at the first hit, leaving at most one of tar_char and tar_obj set.
    const int t = spell->targets;
    p = skip_spaces(p);
    // What the wrapper receives as its argument. A spell without a target gets all the text after
    // the name, with both target pointers null; otherwise one_argument moves this past the target
    // word.
    const char *rest = p;
    if (!IS_SET(t, TARGET_NONE)) {
        std::string word;
        rest = one_argument(p, word);
        if (!word.empty()) {
            // Characters are tried before objects, so where a row allows both, a person in the
            // room hides a carried item of the same name.
            if (IS_SET(t, TARGET_CHAR_HERE)) tar_char = get_char_room_vis(ch, word.c_str());
            if (!tar_char && IS_SET(t, TARGET_CHAR_ANYWHERE))
                tar_char = get_char_vis(ch, word.c_str());
            if (!tar_char && IS_SET(t, TARGET_OBJ_CARRIED))
                tar_obj = get_obj_in_list_vis(ch, word.c_str(), ch->carrying);
            if (!tar_char && !tar_obj && IS_SET(t, TARGET_OBJ_HERE))
                tar_obj = get_obj_in_list_vis(ch, word.c_str(), world[ch->in_room].contents);
            if (!tar_char && !tar_obj && IS_SET(t, TARGET_OBJ_ANYWHERE))
                tar_obj = get_obj_vis(ch, word.c_str());
            // A worn item has to match its whole name string, unlike the lookups above, which
            // leave the matching to the find functions.
            if (!tar_char && !tar_obj && IS_SET(t, TARGET_OBJ_WORN))
                for (int i = 0; i < MAX_WEAR && !tar_obj; ++i)
                    if (ch->equipment[i] && !str_cmp(word.c_str(), ch->equipment[i]->name.c_str()))
                        tar_obj = ch->equipment[i];
            // Naming oneself is tested last and only for spells limited to the caster. Other
            // spells find the caster by name through the character lookups above.
            if (!tar_char && !tar_obj && IS_SET(t, TARGET_SELF_ONLY) &&
                !str_cmp(word.c_str(), GET_NAME(ch)))
                tar_char = ch;
        } else {
            // Without a word the target comes from the situation. In a fight the caster comes
            // before the opponent if the row has both flags. Outside a fight these two flags give
            // nothing, and the spell needs one of the two below or a typed target.
            if (IS_SET(t, TARGET_SELF_IN_FIGHT) && ch->specials.fighting) tar_char = ch;
            if (!tar_char && IS_SET(t, TARGET_FOE_IN_FIGHT) && ch->specials.fighting)
                tar_char = ch->specials.fighting;
            if (!tar_char && IS_SET(t, TARGET_SELF_ONLY)) tar_char = ch;
            // A row that accepts worn items falls back to the caster as a character here; tar_obj
            // stays null.
            if (!tar_char && IS_SET(t, TARGET_OBJ_WORN)) tar_char = ch;
        }
        if (!tar_char && !tar_obj) {
            if (word.empty()) {
                // The flags are compared as one number, so any flag at or above TARGET_OBJ_CARRIED
                // changes the question from "Who" to "What", even if the row also allows
                // characters.
                send_to_char(t < TARGET_OBJ_CARRIED ? "Who should the spell be cast upon?\n\r"
                                                    : "What should the spell be cast upon?\n\r",
                             ch);
            } else if (IS_SET(t, TARGET_CHAR_HERE)) {
                // The first flag in this chain chooses the wording, although several places may
                // have been searched. A row that allows both people here and carried items answers
                // "Nobody here by that name."
                send_to_char("Nobody here by that name.\n\r", ch);
            } else if (IS_SET(t, TARGET_CHAR_ANYWHERE)) {
                send_to_char("Nobody playing by that name.\n\r", ch);
            } else if (IS_SET(t, TARGET_OBJ_CARRIED)) {
                send_to_char("You are not carrying anything like that.\n\r", ch);
            } else if (IS_SET(t, TARGET_OBJ_HERE)) {
                send_to_char("Nothing here by that name.\n\r", ch);
            } else if (IS_SET(t, TARGET_OBJ_ANYWHERE)) {
                send_to_char("Nothing at all by that name.\n\r", ch);
            } else if (IS_SET(t, TARGET_OBJ_WORN)) {
                send_to_char("You are not wearing anything like that.\n\r", ch);
            }
            return;
        }
    }

    // Concerns casters above level 30 acting on another player of level 30 or below. The level
    // handed to mudlog is the caster's own but at least 32, so a level 31 caster is logged at 32.
    if (tar_char && tar_char != ch && !IS_NPC(tar_char) && GET_LEVEL(tar_char) <= 30 &&
        GET_LEVEL(ch) > 30)
        mudlog(sformat("(SP) %s just cast %s on %s", GET_NAME(ch), spell->name.c_str(),
                       GET_NAME(tar_char)),
               CMP, MAX(GET_LEVEL(ch), 32), TRUE);
    if (tar_char == ch && IS_SET(t, TARGET_NOT_SELF)) {
        send_to_char("You can not cast this spell upon yourself.\n\r", ch);
        return;
    }
    // Reached when a row joins the self-only flag with a wider one and the typed word found
    // somebody else. An object target is refused here as well, because tar_char is then null.
    if (tar_char != ch && IS_SET(t, TARGET_SELF_ONLY)) {
        send_to_char("You can only cast this spell upon yourself.\n\r", ch);
        return;
    }
    // A charmed caster cannot target its master with any spell, helpful ones included.
    if (IS_AFFECTED(ch, AFF_CHARM) && tar_char && ch->master == tar_char) {
        send_to_char("You are afraid that it could harm your master.\n\r", ch);
        return;
    }
    // Only levels up to 30 need the mana in hand. Higher levels are still charged below, which is
    // how their mana can drop under zero.
    if (GET_LEVEL(ch) <= 30 && ch->points.mana < USE_MANA(ch, spell)) {
        send_to_char("You can't summon enough energy to cast the spell.\n\r", ch);
        return;
    }

    // Must stay after all the refusals above, since the room hears the words from here on.
    // Ventriloquate is the one spell cast without them.
    if (spell->number != SPELL_VENTRILOQUATE) say_spell(ch, spell);
    // Set before the skill test, so trying a spell one has not learned still costs the delay,
    // though no mana.
    if (ch->desc) ch->desc->wait = spell->beats;
    // Compares with exactly 0. A caster without a skill table has -1 here and goes on to GoodCast,
    // which gives it a skill of 80.
    if (learned(ch, spell->number) == 0) {
        send_to_char("You have no idea what that spell is.\n\r", ch);
        return;
    }

    if (GoodCast(ch, spell)) {
        send_to_char("Ok.\n\r", ch);
        // Spell immunity stops what others cast, apart from the healing and defence spheres:
        // "bless" gets through and "slow" does not. The caster's own spells on itself are
        // unaffected. An absorbed spell still costs full mana, because the charge comes after both
        // branches. That cost is worked out again after the wrapper, so a change the spell made to
        // intel or wis counts.
        if (tar_char && tar_char != ch && IS_AFFECTED(tar_char, AFF_SPELL_IMM) &&
            spell->sphere != SPHERE_HEALING && spell->sphere != SPHERE_DEFMAGIC)
            send_to_char("Your spell is absorbed by your target!\n\r", ch);
        else
            spell->spell_pointer(sbyte(GET_LEVEL(ch)), ch, rest, SPELL_TYPE_SPELL, tar_char,
                                 tar_obj);
        // A caster the spell took out of the world pays nothing more.
        if (!ch->extracted) charge_mana(ch, USE_MANA(ch, spell));
    } else {
        send_to_char("You lost your concentration!\n\r", ch);
        // Half the cost, rounded down: a cost of 15 takes 7.
        charge_mana(ch, USE_MANA(ch, spell) / 2);
        const int pct = learned(ch, spell->number);
        // Failure can teach when the skill is between 1 and 94; from 95 upward it teaches nothing.
        // A caster without a skill table is passed on as well, although its value is -1.
        if (ch->skills.empty() || (pct <= 94 && pct >= 1))
            learn_from_mistake(ch, spell->number, spell->sphere);
    }
}

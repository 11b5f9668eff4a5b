/*
 * Lets players spend experience points on training at a mob in the same room, lose a spell again
 * for a fee, and page through spell lists. Both specials, guild and brainwipe, find their mob with
 * find_master, resolve the typed name with FindSpellSkill, make their refusals, and then take the
 * price from points.exp. What a spell costs and whether it may be learned both rest on how many
 * spells of its level the character already knows, so learning or forgetting one changes the
 * offers for that whole level. An empty skills vector is a special state that knows() reads as
 * knowing everything, while a lesson or a wipe is refused in that state.
 */
#include "combat/guild.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/act.social.h"
#include "core/color.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "magic/spell_parser.h"
#include "world/db.h"
#include "world/handler.h"

// Starting abilities, one row per race, from which StatCost measures how far a character has been
// raised. A higher start makes raises cheaper: strength 12 is the start for row 2 and costs 100 to
// raise, but for row 1 it is already two points up and costs 10000.
const int BaseStats[NUM_PC_RACES][NUM_BASE_STATS] = {
    // INT WIS DEX STR CON
    {10, 10, 10, 10, 10}, // no race
    {10, 10, 10, 10, 10}, // Human
    {8, 10, 10, 12, 10},  // Cyborg
    {10, 12, 10, 10, 8},  // Beleigh
    {12, 10, 10, 8, 10},  // Darvak
    {8, 10, 10, 10, 12},  // Aldurian
};

// Indexed by ability score through learn_of, which clamps the score to the table. A score of 18
// gives 50.
const int_app_type int_app[NUM_INT_APP] = {
    {3},  {5},  {7},  {8},  {9},  {10}, {11}, {12}, {13}, {15}, {17}, {19},
    {22}, {25}, {30}, {35}, {40}, {45}, {50}, {53}, {55}, {56}, {57}, {58},
    {59}, {60}, {61}, {62}, {63}, {64}, {65}, {66}, {69}, {70}, {80}, {99},
};

namespace {

struct prereq_pair {
    int spell, prereq;
};
// The first number needs the second to be known. Pairs chain: 15 needs 164, which needs 167, which
// needs 161, which needs 16. Give each spell one pair here, because the table constructor writes a
// single slot per spell and a second pair would overwrite the first.
constexpr prereq_pair prereq_pairs[] = {
    {15, 164},  {23, 169},  {26, 182},  {28, 165},  {30, 37},   {37, 190},  {63, 40},
    {67, 171},  {73, 74},   {74, 173},  {75, 29},   {88, 173},  {114, 80},  {117, 30},
    {161, 16},  {164, 167}, {165, 15},  {166, 28},  {167, 161}, {171, 117}, {172, 179},
    {173, 26},  {174, 8},   {175, 180}, {176, 184}, {178, 174}, {179, 23},  {180, 185},
    {181, 176}, {182, 5},   {183, 178}, {185, 170}, {186, 181}, {187, 183}, {188, 172},
    {189, 175}, {191, 186}, {192, 187}, {193, 188}, {194, 189}, {195, 191}, {199, 36},
    {201, 65},  {202, 183}, {203, 172}, {204, 175}, {205, 117}, {206, 186}, {215, 214},
    {216, 214}, {217, 214}, {218, 214}, {219, 214}, {220, 214}, {221, 214},
};

// Any race outside the player races falls back to row 0, which has even starting abilities and no
// price modifiers, so the race tables are never indexed out of bounds.
int race_row(const char_data *ch) {
    const int r = ch->player.race;
    return r >= 0 && r < NUM_PC_RACES ? r : 0;
}

int learn_of(int ability) { return int_app[MAX(0, MIN(NUM_INT_APP - 1, ability))].learn; }

// An empty skills vector counts as knowing every spell, so callers that need a real percentage
// must test for it themselves.
bool knows(const char_data *ch, int n) { return ch->skills.empty() || learned(ch, n) > 0; }

// How many spells and skills of one level the character knows.
int known_at_level(const char_data *ch, int level) {
    // A level outside the table knows nothing, which keeps the index into spell_level valid.
    if (level < 0 || level >= SPELL_LEVELS) return 0;
    int k = 0;
    // With an empty skills vector this counts the whole list of the level.
    for (const spell_info_type *s = spell_level[level]; s; s = s->plevel)
        if (knows(ch, s->number)) k++;
    return k;
}

// Recognises the master by the special procedure in its mob index entry, not by name or number, so
// guild and brainwipe each pass themselves. The first match in the room's people list serves. Mobs
// already extracted, or without a valid index number, are passed over.
char_data *find_master(char_data *ch, special_proc proc) {
    if (ch->in_room < 0 || ch->in_room >= int(world.size())) return nullptr;
    for (char_data *k = world[ch->in_room].people; k; k = k->next_in_room)
        if (!k->extracted && IS_NPC(k) && k->nr >= 0 && k->nr < int(mob_index.size()) &&
            mob_index[k->nr].func == proc)
            return k;
    return nullptr;
}

// Prices and refusals reach the customer directly, in the tell's form: through the
// tell command a player with notell, asleep or writing would be charged unseen.
void master_tell(char_data *master, char_data *ch, const std::string &text) {
    std::string line = sformat("%s tells you, '%s'", GET_NAME(master), text.c_str());
    // A mob name may begin with a small letter, such as an article, and here it opens the
    // sentence.
    if (line[0] >= 'a' && line[0] <= 'z') line[0] = char(line[0] - 'a' + 'A');
    const bool red = colour_level(ch) >= 2;
    send_to_char((red ? "\033[31m" : "") + line + (red ? "\033[0m" : "") + "\n\r", ch);
}

// Also turns a null argument into an empty string, so callers can test *arg without a null check.
const char *skip_blanks(const char *arg) {
    while (arg && *arg && isspace(static_cast<unsigned char>(*arg)))
        arg++;
    return arg ? arg : "";
}

struct sphere_label {
    int32_t sphere;
    const char *label;
};
// Labels of the two lists; the ritual sphere is shown by "spheres" only.
constexpr sphere_label list_labels[] = {
    {SPHERE_DEFMAGIC, "def magic"}, {SPHERE_OFFMAGIC, "off magic"},
    {SPHERE_HEALING, "healing"},    {SPHERE_TRANSPORT, "transport"},
    {SPHERE_UTILITY, "utility"},    {SPHERE_WARRIOR, "fighting"},
    {SPHERE_THIEF, "thief"},        {SPHERE_WILD_MAGIC, "wild magic"},
    {SPHERE_REMORT, "remort"},      {SPHERE_QUEST, "quest"},
    {SPHERE_RITUAL, "ritual"},
};

// Null means the sphere has no label, and both lists leave such spells out.
const char *label_of(int32_t sphere) {
    for (const sphere_label &l : list_labels)
        if (l.sphere == sphere) return l.label;
    return nullptr;
}

const std::string dash_line(70, '-');

} // namespace

// Fills the first of the slots HasPrereq reads; the others stay zero, meaning no requirement.
constexpr spell_prereq_table::spell_prereq_table() {
    for (const prereq_pair &p : prereq_pairs)
        rows[p.spell][0] = p.prereq;
}
// Built at compile time, so it is ready before any other static object's constructor runs, and a
// pair outside the table would stop the build.
constinit const spell_prereq_table spell_prereq;

// Accepts an abbreviation, and the first match in the bucket's chain wins, so the order of the
// chain decides between names that share a beginning. Returns null for empty text or no match.
spell_info_type *FindSpellSkill(const char *arg) {
    if (!arg || !*arg) return nullptr;
    // The hash is case-sensitive: the bucket is that of the text as typed.
    for (spell_info_type *s = spell_hash[SpellNameHash(arg)]; s; s = s->pnext)
        if (is_abbrev(arg, s->name.c_str())) return s;
    return nullptr;
}

// Returns 1 when nothing stands in the way, which includes a null spell, a number outside the
// table and an empty skills vector.
int HasPrereq(const char_data *ch, const spell_info_type *pspell) {
    if (ch->skills.empty() || !pspell) return 1;
    const int n = pspell->number;
    if (n < 0 || n >= NUM_SPELL_PREREQ_ROWS) return 1;
    for (int i = 0; i < 3; i++) {
        // Zero marks an unused slot. Every filled slot must be known, at any percentage above
        // zero.
        const int p = spell_prereq[n][i];
        if (p && learned(ch, p) == 0) return 0;
    }
    return 1;
}

// How many more spells of this level the character may learn. Intelligence below 14 allows one, 14
// to 16 two, and 17 or more three; with 15 and one spell known, one is left. It reads
// tmpabilities, so the current score counts, and the result stops at zero if the score has dropped
// below what is already known.
int CanLearn(const char_data *ch, int level) {
    const int intel = ch->tmpabilities.intel;
    const int allowance = intel < 14 ? 1 : intel <= 16 ? 2 : 3;
    return MAX(0, allowance - known_at_level(ch, level));
}

// The price grows tenfold with each spell already known at that level: at level 5 the first costs
// 5000, the second 50000 and the third 500000, before the race modifier. Call it after CanLearn
// has agreed: its allowance of at most three keeps k at 2 or less, and a higher k is logged and
// priced at zero.
int SpellCost(const char_data *ch, const spell_info_type *pspell) {
    const int level = pspell->min_level;
    const int k = known_at_level(ch, level);
    double cost;
    if (k == 0) cost = level * 1000.0;
    else if (k == 1) cost = level * 10000.0;
    else if (k == 2) cost = level * 100000.0;
    else {
        mudlog("ERROR WITH SPELL COSTS", NRM, LVL_IMPL, TRUE);
        return 0;
    }
    // Per race: half, double, three quarters and one and a half.
    static const int32_t race_mod[NUM_PC_RACES][4] = {
        {0, 0, 0, 0},
        {0, 0, 0, 0},
        {SPHERE_WARRIOR, SPHERE_HEALING, SPHERE_OFFMAGIC, SPHERE_DEFMAGIC},
        {SPHERE_HEALING, SPHERE_WARRIOR, SPHERE_DEFMAGIC, SPHERE_OFFMAGIC},
        {SPHERE_WILD_MAGIC, SPHERE_THIEF, SPHERE_UTILITY, SPHERE_TRANSPORT},
        {SPHERE_THIEF, SPHERE_WILD_MAGIC, SPHERE_TRANSPORT, SPHERE_UTILITY},
    };
    // The columns match those of race_mod. For race 2 a level 5 warrior skill bought first costs
    // 2500, and a healing spell 10000.
    static const double factor[4] = {0.5, 2.0, 0.75, 1.5};
    const int32_t *mods = race_mod[race_row(ch)];
    // Zero entries are skipped, so the first two rows pay the plain price, and at most one factor
    // applies.
    for (int i = 0; i < 4; i++)
        if (mods[i] && mods[i] == pspell->sphere) {
            cost *= factor[i];
            break;
        }
    return static_cast<int>(cost);
}

// The price of one more point, or -1 when the ability is at its maximum or the sphere is not an
// ability. It works on the permanent scores in abilities, so temporary changes don't move the
// price.
int StatCost(const char_data *ch, int32_t stattype) {
    const int *base = BaseStats[race_row(ch)];
    const char_ability_data &a = ch->abilities;
    int value, start;
    switch (stattype) {
    case SPHERE_INT: value = a.intel, start = base[BASE_INT]; break;
    case SPHERE_WIS: value = a.wis, start = base[BASE_WIS]; break;
    case SPHERE_DEX: value = a.dex, start = base[BASE_DEX]; break;
    case SPHERE_CON: value = a.con, start = base[BASE_CON]; break;
    // Ten points of str_add count as one point of strength, matching the step raise_ability takes:
    // 18 with 50 is worth 23.
    case SPHERE_STR: value = a.str + a.str_add / 10, start = base[BASE_STR]; break;
    default: return -1;
    }
    // Strength ends when str_add reaches 100; the other abilities end at 18.
    if (stattype == SPHERE_STR ? a.str_add >= 100 : value > 17) return -1;
    // n is the number of points above the racial start. n = 0 costs 100, n = 2 costs 10000 and n =
    // 4 costs 1000000; from n = 5 the cap of 5000000 applies. The clamp on power keeps the loop
    // short and covers scores below the start.
    const int n = value - start;
    const int power = MAX(0, MIN(n + 1, 7));
    long long price = 10;
    for (int i = 0; i < power; i++)
        price *= 10;
    return static_cast<int>(price < 5000000 ? price : 5000000);
}

// Lists what this master can teach this character now, with prices. It repeats the tests guild
// makes, so a change to the rules there belongs here too.
void PrintTrainingChoices(char_data *pguild, char_data *ch) {
    if (!ch->desc) return;
    const int32_t mask = pguild->specials.sphere;
    // Bounded by the table as well as by the character's level, since a level may exceed the spell
    // levels.
    const int top = MIN(GET_LEVEL(ch), SPELL_LEVELS - 1);
    std::string out;
    // Appends one sphere's section to out. need_routine leaves out entries with no spell_pointer;
    // it is off for fighting and thief skills, which are listed with or without one.
    auto group = [&](int32_t sphere, const char *label, int from, bool need_routine) {
        if (!(mask & sphere)) return;
        bool any = false;
        for (int lev = from; lev <= top; lev++) {
            // Skips levels with no place left, which also keeps SpellCost below within its range.
            if (!CanLearn(ch, lev)) continue;
            for (const spell_info_type *s = spell_level[lev]; s; s = s->plevel) {
                if (need_routine && !s->spell_pointer) continue;
                // An empty skills vector is offered nothing, in line with knows().
                if (s->sphere != sphere || ch->skills.empty() || learned(ch, s->number) != 0 ||
                    !HasPrereq(ch, s))
                    continue;
                // The heading waits for the first entry, so a sphere with nothing to teach prints
                // nothing.
                if (!any) out += "I can teach you the following.\n\r";
                any = true;
                out += sformat("[%3d] [%-20s] %-20s %d\n\r", lev, label, s->name.c_str(),
                               SpellCost(ch, s));
            }
        }
        if (any) out += "\n\r";
    };
    group(SPHERE_DEFMAGIC, "defmagic", 0, true);
    group(SPHERE_OFFMAGIC, "offmagic", 0, true);
    group(SPHERE_HEALING, "healing", 0, true);
    group(SPHERE_UTILITY, "utility", 0, true);
    group(SPHERE_WILD_MAGIC, "wildmag", 0, true);
    group(SPHERE_TRANSPORT, "transport", 0, true);
    group(SPHERE_WARRIOR, "fighting", 1, false);
    group(SPHERE_THIEF, "thief", 1, false);

    // offer is a format that takes the price as its one %d; at_max is plain text, used when
    // StatCost returns -1.
    struct stat_row {
        int32_t sphere;
        const char *at_max, *offer;
    };
    static const stat_row stats[] = {
        {SPHERE_INT, "You're already as smart as you can be.\n\r",
         "I can teach you how to be more intelligent for %d credits.\n\r"},
        {SPHERE_WIS, "You're already as wise as you can be.\n\r",
         "I can help you gain wisdom for %d credits.\n\r"},
        {SPHERE_STR, "You're already as strong as you can be.\n\r",
         "I can help you work out for %d credits.\n\r"},
        {SPHERE_CON, "You're already as hardy as you can be.\n\r",
         "I can help you gain constitution for %d credits.\n\r"},
        {SPHERE_DEX, "You're already as dexterous as you can be.\n\r",
         "I can help you gain dexterity for %d credits.\n\r"},
    };
    for (const stat_row &r : stats) {
        if (!(mask & r.sphere)) continue;
        const int cost = StatCost(ch, r.sphere);
        out += cost < 0 ? std::string(r.at_max) : sformat(r.offer, cost);
    }
    page_string(ch->desc, out, 1);
}

namespace {

struct sphere_lesson {
    int32_t sphere;
    const char *text;
};
// Besides holding the texts, this decides what can be taught: guild refuses a sphere without a
// row. Remort, quest and ritual have labels in the lists but no row here.
constexpr sphere_lesson lessons[] = {
    {SPHERE_DEFMAGIC, "After practicing your defensive techniques you finally learn the spell.\n\r"},
    {SPHERE_OFFMAGIC, "After missing the target several times you finally learn the spell.\n\r"},
    {SPHERE_HEALING,
     "After patching up a few not so willing subjects you finally learn the spell.\n\r"},
    {SPHERE_TRANSPORT, "You practice and learn the spell.\n\r"},
    {SPHERE_UTILITY, "You practice and learn the spell.\n\r"},
    {SPHERE_WARRIOR, "You spend all day with a dummy and learn the skill.\n\r"},
    {SPHERE_THIEF, "After many hours of training you learn the skill.\n\r"},
    {SPHERE_WILD_MAGIC, "After almost destroying the universe, you finally learn the spell.\n\r"},
    {SPHERE_INT, "After reading so many books your eyes bug out, you feel more intelligent.\n\r"},
    {SPHERE_WIS, "After listening to many philosophic lectures, you feel wiser.\n\r"},
    {SPHERE_STR, "After pumping up with Hans and Franz, your muscles bulge.\n\r"},
    {SPHERE_CON, "After eating tons of Wheaties, you feel hardier.\n\r"},
    {SPHERE_DEX,
     "After almost breaking your neck doing gymnastics, you feel more dextrous.\n\r"},
};

const sphere_lesson *lesson_of(int32_t sphere) {
    for (const sphere_lesson &l : lessons)
        if (l.sphere == sphere) return &l;
    return nullptr;
}

// The starting percentage of a newly learned spell or skill of this sphere.
int first_percent(const char_data *ch, int32_t sphere) {
    // Uses the current scores, not the permanent ones. Intelligence 18 gives 50 + 20, so an
    // offensive spell starts at 70 percent.
    const char_ability_data &t = ch->tmpabilities;
    switch (sphere) {
    case SPHERE_DEFMAGIC:
    case SPHERE_OFFMAGIC:
    case SPHERE_WILD_MAGIC: return learn_of(t.intel) + 20;
    case SPHERE_HEALING: return learn_of(t.wis) + 20;
    case SPHERE_TRANSPORT: return learn_of(t.con) + 20;
    case SPHERE_UTILITY: return 70;
    case SPHERE_WARRIOR:
    case SPHERE_THIEF: return learn_of(t.str) + 20;
    default: return 0;
    }
}

// Raises the permanent score, the one StatCost prices from, so the next point is dearer until the
// cap. The caller must already have ruled out a score at its maximum, as there is no upper check
// here except on str_add.
void raise_ability(char_data *ch, int32_t sphere) {
    char_ability_data &a = ch->abilities;
    switch (sphere) {
    case SPHERE_INT: a.intel++; break;
    case SPHERE_WIS: a.wis++; break;
    case SPHERE_CON: a.con++; break;
    case SPHERE_DEX: a.dex++; break;
    case SPHERE_STR:
        // An odd str_add stops at 100 rather than passing it.
        if (a.str == 18) a.str_add = static_cast<sbyte>(MIN(100, a.str_add + 10));
        else a.str++;
        break;
    default: break;
    }
    affect_total(ch);
}

} // namespace

// Handles the train command. It returns 0 if the command is another one, the character is an NPC
// or no master is present, and 1 once it has answered, refusals included. Every refusal comes
// before the experience is taken.
int guild(char_data *ch, int cmd, const char *arg) {
    if (cmd != CMD_TRAIN || IS_NPC(ch)) return 0;
    char_data *master = find_master(ch, guild);
    if (!master) return 0;
    arg = skip_blanks(arg);
    if (!*arg) {
        PrintTrainingChoices(master, ch);
        return 1;
    }
    // Spells are tried before ability words, so text that abbreviates a spell in its bucket is
    // never read as an ability.
    const spell_info_type *spell = FindSpellSkill(arg);
    int32_t sphere = 0;
    if (spell) {
        sphere = spell->sphere;
    } else {
        static const struct {
            const char *word;
            int32_t sphere;
        } words[] = {{"int", SPHERE_INT},
                     {"wis", SPHERE_WIS},
                     {"dex", SPHERE_DEX},
                     {"con", SPHERE_CON},
                     {"str", SPHERE_STR}};
        // Only the first three letters count, in small letters: "str" and "strength" both choose
        // strength.
        for (const auto &w : words)
            if (!strncmp(arg, w.word, 3)) sphere = w.sphere;
        if (!sphere) {
            send_to_char("I'm sorry I've never heard of that.\n\r", ch);
            return 1;
        }
    }
    // A sphere the learning table has no row for is not taught at all, so nothing is charged.
    const sphere_lesson *lesson = lesson_of(sphere);
    // The master's sphere is a bit mask, so one master can teach several spheres.
    if (!(master->specials.sphere & sphere) || !lesson) {
        send_to_char("I'm sorry I am not experienced in that sphere.\n\r", ch);
        return 1;
    }
    int price;
    if (!spell) {
        price = StatCost(ch, sphere);
        if (price < 0) {
            master_tell(master, ch, "I'm sorry that ability is already at maximum.");
            return 1;
        }
    } else {
        // This must come before SpellCost, which can't price a spell beyond the third of a level.
        // It also comes before the test for a known spell, so someone with a full level hears this
        // refusal even when asking about a spell already learned.
        if (!CanLearn(ch, spell->min_level)) {
            master_tell(master, ch,
                        "I'm sorry you have your full complement of skill and spells of that "
                        "level for your intelligence");
            return 1;
        }
        if (!HasPrereq(ch, spell)) {
            master_tell(master, ch,
                        "You do not know the required prerequisite spells in this spell series.");
            return 1;
        }
        if (knows(ch, spell->number)) {
            master_tell(master, ch, "I taught you the basics, you must use the skill to improve it!");
            return 1;
        }
        if (GET_LEVEL(ch) < spell->min_level) {
            do_action(master, GET_NAME(ch), CMD_PAT, 0);
            master_tell(master, ch, "Come back when you're a little more experienced.");
            return 1;
        }
        price = SpellCost(ch, spell);
    }
    // The messages speak of credits, but the price is paid in experience. Having exactly the price
    // is enough.
    if (ch->points.exp < price) {
        do_action(master, GET_NAME(ch), CMD_GLARE, 0);
        master_tell(master, ch, "BEGONE! Come back when you have enough to pay!");
        return 1;
    }
    master_tell(master, ch, sformat("Wonderful! That will be %d credits.", price));
    ch->points.exp -= price;
    send_to_char(lesson->text, ch);
    if (spell) {
        if (!ch->skills.empty() && size_t(spell->number) < ch->skills.size())
            ch->skills[size_t(spell->number)] = static_cast<ubyte>(first_percent(ch, sphere));
    } else {
        raise_ability(ch, sphere);
    }
    return 1;
}

// Follows the same course as guild: 0 lets the command pass, 1 means it was answered, and payment
// comes after the refusals.
int brainwipe(char_data *ch, int cmd, const char *arg) {
    if (cmd != CMD_BRAINWIPE || IS_NPC(ch)) return 0;
    char_data *doctor = find_master(ch, brainwipe);
    if (!doctor) return 0;
    arg = skip_blanks(arg);
    if (!*arg) {
        send_to_char("What do you want to forget?\n\r", ch);
        return 1;
    }
    const spell_info_type *spell = FindSpellSkill(arg);
    if (!spell) {
        send_to_char("I'm sorry I've never heard of that.\n\r", ch);
        return 1;
    }
    // knows() won't do here, since it would accept an empty skills vector, which has no entry to
    // clear further down.
    if (ch->skills.empty() || learned(ch, spell->number) == 0) {
        send_to_char("You don't know of that skill or spell.\n\r", ch);
        return 1;
    }
    // Priced by the spell's level alone: a level 3 spell costs 300000 to forget, whatever its
    // percentage.
    const int price = spell->min_level * 100000;
    if (ch->points.exp < price) {
        do_action(doctor, GET_NAME(ch), CMD_GLARE, 0);
        master_tell(doctor, ch, "I'm sorry, this is an expensive process.");
        return 1;
    }
    master_tell(doctor, ch, sformat("That'll be %d credits.", price));
    ch->points.exp -= price;
    // Zero means unknown, so this opens a place at that level for CanLearn and lowers the next
    // SpellCost there. Spells that required this one keep their percentages, but a new one that
    // needs it is refused by HasPrereq.
    ch->skills[size_t(spell->number)] = 0;
    send_to_char(sformat("Dr. Brannic rearranges the neurons in your brain and you forget %s.\n\r",
                         spell->name.c_str()),
                 ch);
    return 1;
}

// Lists what the character knows, from level 1 up, with cost and skill.
void do_spheres(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    static const char *const rating[] = {"horrid", "poor", "average", "good", "superb", "godlike"};
    std::string out;
    for (int lev = 1; lev < SPELL_LEVELS; lev++)
        for (const spell_info_type *s = spell_level[lev]; s; s = s->plevel) {
            const char *label = label_of(s->sphere);
            if (!label || !knows(ch, s->number)) continue;
            int cost;
            // Fighting and thief skills show no cost, remort and ritual spells show their fixed
            // min_usesmana, and the rest go through USE_MANA, which takes the character into
            // account.
            if (s->sphere == SPHERE_WARRIOR || s->sphere == SPHERE_THIEF) cost = 0;
            else if (s->sphere == SPHERE_REMORT || s->sphere == SPHERE_RITUAL) cost = s->min_usesmana;
            else cost = USE_MANA(ch, s);
            // An empty skills vector has no percentages to read, so 80 and its matching word stand
            // in for them.
            const int pct = ch->skills.empty() ? 80 : learned(ch, s->number);
            // Each word spans twenty points: 45 is "average", 80 is "superb", and 100 or more is
            // "godlike".
            const char *word = ch->skills.empty() ? "superb" : rating[MIN(5, pct / 20)];
            // The header is added with the first entry, so a character with nothing to list is
            // sent nothing.
            if (out.empty())
                out = "level  sphere     name                       cost    how good    %\n\r" +
                      dash_line + "\n\r";
            out += sformat("[%3d]  %-10s %-25s %3d      %-10s [%d]\n\r", lev, label,
                           s->name.c_str(), cost, word, pct);
        }
    if (!out.empty() && ch->desc) page_string(ch->desc, out, 1);
}

// Lists spells by level whether or not the character knows them. Without an argument it covers
// levels 1 to 38; level 39 is shown only when asked for by number.
void do_spells(char_data *ch, const char *argument, int, int) {
    int from = 1, to = 38;
    const char *arg = skip_blanks(argument);
    if (*arg) {
        // Only the first character is tested, and strtol stops at the first non-digit, so "12abc"
        // lists level 12. A minus sign is refused here.
        if (!isdigit(static_cast<unsigned char>(*arg))) {
            send_to_char("Bad level input.\n\r", ch);
            return;
        }
        const long lev = strtol(arg, nullptr, 10);
        // Checked while still a long, so a huge number is refused before it could be cut down to
        // int and used as an index.
        if (lev < 1 || lev > 39) {
            send_to_char("Bad level input.\n\r", ch);
            return;
        }
        from = to = static_cast<int>(lev);
    }
    std::string out = "level  sphere     name                       cost    \n\r" + dash_line + "\n\r";
    for (int lev = from; lev <= to; lev++)
        for (const spell_info_type *s = spell_level[lev]; s; s = s->plevel) {
            const char *label = label_of(s->sphere);
            if (!label || s->sphere == SPHERE_RITUAL) continue;
            // Shows the fixed minimum rather than USE_MANA, so the figure is the same for every
            // reader and may differ from the one in do_spheres.
            const int mana =
                s->sphere == SPHERE_WARRIOR || s->sphere == SPHERE_THIEF ? 0 : s->min_usesmana;
            out += sformat("[%3d]  %-10s %-25s %3d      \n\r", lev, label, s->name.c_str(), mana);
        }
    if (ch->desc) page_string(ch->desc, out, 1);
}

/*
 * Turns attack results into text. At boot the message file is read into fight_messages, one row
 * per attack type, each row a linked list of message sets that message_set picks from by number.
 * Weapon blows do not use those rows: dam_message picks a line by damage, has replace_string fill
 * in the verb and body part, and sends separate versions to the room, the attacker and the victim.
 * The rows own their sets until free_messages deletes them, which each load does first.
 */
#include "combat/messages.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builds/rules.h"
#include "core/color.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"

message_list fight_messages[MAX_MESSAGES];

// Indexed by attack type minus TYPE_HIT, so the order must follow the TYPE_ constants: TYPE_SLASH
// is 103 and finds entry 3, "slash". TYPE_STAB, entry 6, shares its words with TYPE_PIERCE.
const attack_hit_type attack_hit_text[11] = {
    {"hit", "hits"},     {"pound", "pounds"}, {"pierce", "pierces"}, {"slash", "slashes"},
    {"blast", "blasts"}, {"whip", "whips"},   {"pierce", "pierces"}, {"claw", "claws"},
    {"bite", "bites"},   {"sting", "stings"}, {"crush", "crushes"},
};

namespace {

const char *const MESS_FILE = "misc/messages";
// Indexed by the location passed to dam_message, which clamps it to 0-3; a new part needs that
// clamp raised as well.
const char *const body_parts[4] = {"head", "body", "arm", "leg"};

struct dam_weapon_type {
    const char *to_room;
    const char *to_char;
    const char *to_victim;
};

// Rows run from a miss to the heaviest blow and are used when the rules supply no texts of their
// own. The row index can reach weapon_hit_rows - 1, so with this table that count must not exceed
// 35. In the texts #w is the singular verb, #W the plural and #l the body part; the $ codes are
// left for act.
const dam_weapon_type dam_weapons[35] = {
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
    {"$n mangles $N's #l with $s #w.", "You mangle $N's #l with your #w.", "$n mangles your #l."},
    {"$n butchers $N's #l to little tiny pieces with $s #w.",
     "You butcher $N's #l to little tiny pieces with $s #w.",
     "$n butchers your #l to little tiny pieces with $s #w."},
    {"$n lacerates $N's #l with $s #w.", "You lacerate $N as you #w $M.",
     "$n lacerates your #l as $e #W you."},
    {"$n slaughters $N's #l with $s #w.", "You slaughter $N as you #w $M.",
     "$n slaughters your #l as $e #W you."},
    {"$n mutilates $N's #l with $s #w.", "You mutilate $N as you #w $M.",
     "$n mutilates your #l as $e #W you."},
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
    {"$n DECAPITATES $N's #l with $s bloody #w!!", "You DECAPITATE $N with your deadly #w!!",
     "$n DECAPITATES your #l with $s deadly #w!!"},
    {"$n ANNIHILATES $N's #l with $s devastating #w!!",
     "You ANNIHILATE $N with your devastating #w!!",
     "$n ANNIHILATES your #l with $s devastating #w!!"},
    {"$n DEVASTATES $N's #l with $s incredible #w!!", "You DEVASTATE $N with your incredible #w!!",
     "$n DEVASTATES your #l with $s incredible #w!!"},
    {"$n ERADICATES $N's #l with $s awesome #w!!", "You ERADICATE $N with your awesome #w!!",
     "$n ERADICATES your #l with $s awesome #w!!"},
    {"$n CREMATES $N's #l with $s devastating #w!!", "You CREMATE $N with your devastating #w!!",
     "$n CREMATES your #l with $s devastating #w!!"},
    {"$n VAPORIZES $N's #l with $s incredible #w!!", "You VAPORIZE $N with your incredible #w!!",
     "$n VAPORIZES your #l with $s incredible #w!!"},
    {"$n ATOMIZES $N's #l with $s incredible #w!!", "You ATOMIZE $N with your incredible #w!!",
     "$n ATOMIZES your #l with $s incredible #w!!"},
    {"$n LOBOTOMIZES $N's #l with $s incredible #w!!",
     "You LOBOTOMIZE $N with your incredible #w!!",
     "$n LOBOTOMIZES your #l with $s incredible #w!!"},
    {"$n *IMPALES* $N's #l with $s painful #w!!", "You *IMPALE* $N with your painful #w!!",
     "$n *IMPALES* your #l with $s painful #w!!"},
    {"$n *FUBARS* $N's #l with $s amazing #w!!", "You *FUBAR* $N with your amazing #w!!",
     "$n *FUBARS* your #l with $s amazing #w!!"},
};

// The three strings are read in file order: attacker, victim, room. Swapping two of these lines
// would show the texts to the wrong people.
void read_msg(FILE *fl, const std::string &context, msg_type &m) {
    m.attacker_msg = fread_string(fl, context.c_str());
    m.victim_msg = fread_string(fl, context.c_str());
    m.room_msg = fread_string(fl, context.c_str());
}

} // namespace

void free_messages() {
    for (message_list &row : fight_messages) {
        while (message_type *m = row.msg) {
            // The head moves on before the delete, because m->next cannot be read once m is gone.
            row.msg = m->next;
            delete m;
        }
        // Back to zero attacks, which is what marks the row as free for the next load.
        row = message_list();
    }
}

void load_messages_from(FILE *fl, const char *filename) {
    // Starting from empty rows keeps a second load from adding its sets to those of the first.
    free_messages();
    char word[256];
    // Reading ends at the first word that does not begin with M, or at the end of the file. The
    // width 255 leaves room in word for the terminating zero.
    while (fscanf(fl, " %255s", word) == 1 && word[0] == 'M') {
        int type = 0;
        if (fscanf(fl, " %d", &type) != 1) break;
        // The texts start on the next line.
        for (int c = getc(fl); c != EOF && c != '\n'; c = getc(fl)) {
        }
        // A row is free while it holds no set, so a record of type 0 keeps its own row.
        int i = 0;
        // Finds the row already used by this type, or else the first free one. Types 5, 7, 5
        // therefore fill rows 0 and 1, with two sets in row 0.
        while (i < MAX_MESSAGES && fight_messages[i].number_of_attacks &&
               fight_messages[i].a_type != type)
            ++i;
        // Past this test i is used as an index, so the code relies on boot_abort not returning.
        if (i >= MAX_MESSAGES) {
            log("SYSERR: Too many combat messages.");
            boot_abort();
        }
        auto *m = new message_type;
        message_list &row = fight_messages[i];
        row.number_of_attacks++;
        row.a_type = type;
        // Each new set goes to the front, so sets read as A, B, C are linked C, B, A, and number 1
        // is the last one read.
        m->next = row.msg;
        row.msg = m;
        const std::string context = sformat("combat message #%d in file '%s'", i, filename);
        // The order of these four reads is the file format: death, miss, hit, god. sanctuary_msg
        // has no texts in the file and stays empty.
        read_msg(fl, context, m->die_msg);
        read_msg(fl, context, m->miss_msg);
        read_msg(fl, context, m->hit_msg);
        read_msg(fl, context, m->god_msg);
    }
}

void load_messages() {
    FILE *fl = fopen(MESS_FILE, "r");
    if (!fl) {
        fprintf(stderr, "Error reading combat message file %s: %s\n", MESS_FILE, strerror(errno));
        // The load below needs an open file, so this too relies on boot_abort not returning.
        boot_abort();
    }
    load_messages_from(fl, MESS_FILE);
    fclose(fl);
}

// Walks n - 1 links from the head. An n of 1 or less gives the first set; an n past the end, or an
// empty row, gives null.
const message_type *message_set(const message_list &row, int n) {
    const message_type *m = row.msg;
    for (int i = 1; m && i < n; ++i)
        m = m->next;
    return m;
}

// Copies str and expands each # code, leaving everything else as it is, including the $ codes. "$n
// #W $N's #l." with slashes and arm becomes "$n slashes $N's arm."
std::string replace_string(const char *str, const char *weapon_singular, const char *weapon_plural,
                           const char *location) {
    std::string out;
    for (const char *p = str; *p; ++p) {
        if (*p != '#') {
            out += *p;
            continue;
        }
        // A # at the very end has no letter after it and is kept as a plain character; stepping on
        // would take p past the end of the string.
        if (!p[1]) {
            out += '#';
            break;
        }
        ++p;
        switch (*p) {
        case 'w':
            out += weapon_singular;
            break;
        case 'W':
            out += weapon_plural;
            break;
        case 'l':
            out += location;
            break;
        // An unknown code keeps the # but loses its letter, so "#x" comes out as "#".
        default:
            out += '#';
            break;
        }
    }
    return out;
}

// The row is a third of the damage, held between 1 and the last row for any blow that hurt. Damage
// 2 gives 0 and is raised to row 1, damage 30 gives row 10, and with 35 rows everything from 102
// up uses row 34.
void dam_message(int dam, char_data *ch, char_data *victim, int w_type, int location) {
    // Row 0 reads as a miss, so it is kept for blows that did nothing.
    const int n = dam <= 0 ? 0 : MAX(1, MIN(dam / 3, rules().weapon_hit_rows - 1));
    const dam_weapon_type row =
        rules().weapon_hit_texts
            ? dam_weapon_type{rules().weapon_hit_texts[n][0], rules().weapon_hit_texts[n][1],
                              rules().weapon_hit_texts[n][2]}
            : dam_weapons[n];
    // Types outside the table are pulled to its ends: anything below 100 reads as "hit" and
    // anything above 110 as "crush".
    const attack_hit_type &verb = attack_hit_text[MIN(MAX(w_type - TYPE_HIT, 0), 10)];
    const char *part = body_parts[MIN(MAX(location, 0), 3)];
    obj_data *wield = ch->equipment[WIELD];

    const std::string room = replace_string(row.to_room, verb.singular, verb.plural, part);
    // The room line leaves out the victim, who gets a separate text below. A player's blow goes
    // through fight_act, a mobile's through act.
    if (IS_NPC(ch))
        act(room.c_str(), 0, ch, wield, victim, TO_NOTVICT);
    else
        fight_act(room.c_str(), 0, ch, wield, victim, TO_NOTVICT);

    std::string to_char = replace_string(row.to_char, verb.singular, verb.plural, part);
    // Only colour level 3 colours the blow: yellow for the attacker here, red for the victim
    // below. The closing code resets the terminal so that later text is not coloured.
    if (colour_level(ch) == 3) to_char = "\x1b[33m" + to_char + "\x1b[0m";
    act(to_char.c_str(), 0, ch, wield, victim, TO_CHAR);

    std::string to_vict = replace_string(row.to_victim, verb.singular, verb.plural, part);
    if (colour_level(victim) == 3) to_vict = "\x1b[31m" + to_vict + "\x1b[0m";
    act(to_vict.c_str(), 0, ch, wield, victim, TO_VICT);
}

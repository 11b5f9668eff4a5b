// Mobile prototypes from the world/mob files, and the instances made from them.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ctime>

#include "builds/rules.h"
#include "core/comm.h"
#include "mobiles/smartmob.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "magic/spells.h"

namespace {

// Ends the boot through boot_abort and never returns, so a caller can go on to use a value right
// after its check without an error path.
[[noreturn]] void mob_format_error(int vnum, const std::string &detail = "") {
    std::string msg = sformat("SYSERR: Format error in mob file near mob #%d", vnum);
    if (!detail.empty()) msg += ": " + detail;
    log(msg);
    boot_abort();
}

// A number that must fit [lo, hi]; anything else stops the boot naming the mobile.
long read_num(FILE *fl, int vnum, const char *field, long lo, long hi) {
    // The long v has no value until parse_long succeeds; the || stops at a missing word, and the
    // range test is reached only with a parsed number.
    std::string w;
    long v;
    if (!fread_word(fl, w) || !parse_long(w, v))
        mob_format_error(vnum, sformat("expected a number for %s", field));
    if (v < lo || v > hi)
        mob_format_error(vnum, sformat("%s %ld does not fit (%ld to %ld)", field, v, lo, hi));
    return v;
}

// Flag words may be written as unsigned 32-bit values.
int32_t read_bits(FILE *fl, int vnum, const char *field) {
    // The range takes both spellings of a 32-bit word, signed and unsigned. The cast through
    // uint32_t keeps the bit pattern: 2147483648 and -2147483648 both become the word with only
    // bit 31 set.
    return int32_t(uint32_t(read_num(fl, vnum, field, INT32_MIN, UINT32_MAX)));
}

// For values worked out after reading, such as armour times ten. Callers narrow the result
// straight away, so lo and hi must be the limits of the field it goes into.
long check_fit(int vnum, const char *field, long v, long lo, long hi) {
    if (v < lo || v > hi)
        mob_format_error(vnum, sformat("%s %ld does not fit (%ld to %ld)", field, v, lo, hi));
    return v;
}

// "NdS+P".
void read_dice(FILE *fl, int vnum, const char *field, long &n, long &s, long &p) {
    // Splits one word into three numbers without a range check, which is left to the caller. For
    // "3d8+20" d is 1 and plus is 3, so the parts are "3", "8" and "20". The plus is sought from
    // the d onward, and the npos tests come first so that the substr calls never work from a
    // missing position.
    std::string w;
    if (!fread_word(fl, w)) mob_format_error(vnum, sformat("expected dice for %s", field));
    size_t d = w.find_first_of("dD");
    size_t plus = w.find('+', d == std::string::npos ? 0 : d);
    if (d == std::string::npos || plus == std::string::npos || !parse_long(w.substr(0, d), n) ||
        !parse_long(w.substr(d + 1, plus - d - 1), s) || !parse_long(w.substr(plus + 1), p))
        mob_format_error(vnum, sformat("expected dice NdS+P for %s", field));
}

// A leading article of a short description reads better in mid-sentence.
void lower_article(std::string &s) {
    // Compares the whole first word, so a name like "Theodore" is left alone. Without white space
    // end is npos and the whole string is that word; an empty string matches no article, so s[0]
    // is not written.
    size_t end = s.find_first_of(" \t\n\r");
    std::string first = s.substr(0, end);
    if (!str_cmp(first.c_str(), "a") || !str_cmp(first.c_str(), "an") ||
        !str_cmp(first.c_str(), "the"))
        s[0] = char(tolower((unsigned char)s[0]));
}

// Fills the five saving throws from a table of ten level bands, the numbers falling as the level
// rises.
void set_saves(char_data *mob, int level) {
    static const sh_int saves[][5] = {
        {16, 18, 17, 20, 19}, {14, 16, 15, 17, 17}, {13, 15, 14, 16, 16}, {11, 13, 12, 13, 14},
        {10, 12, 11, 12, 13}, {8, 10, 9, 9, 11},    {7, 9, 8, 8, 10},     {5, 7, 6, 5, 8},
        {4, 6, 5, 4, 7},      {3, 5, 4, 4, 6},
    };
    int row;
    // Levels 2 to 33 share rows 1 to 8 in bands of four: level 5 gives (5 - 2) / 4 + 1 = 1, level
    // 6 gives 2 and level 33 gives 8. The ends are handled apart so that no level can index
    // outside the table.
    if (level <= 1)
        row = 0;
    else if (level >= 34)
        row = 9;
    else
        row = (level - 2) / 4 + 1;
    for (int i = 0; i < 5; ++i)
        mob->specials2.apply_saving_throw[i] = saves[row][i];
}

void set_ac(char_data *mob, int vnum, long armour) {
    // The file's armour is scaled by ten before the check, so only -3276 to 3276 passes; 5 in the
    // file becomes 50 on all four body parts.
    sh_int ac = sh_int(check_fit(vnum, "armour", armour * 10, SHRT_MIN, SHRT_MAX));
    mob->points.ac_body = mob->points.ac_head = mob->points.ac_arms = mob->points.ac_legs = ac;
}

// The short form of a mobile: abilities, saving throws and maximum movement are not in the file
// but set here, mostly from the level. The fields have no names in the file, so the order of the
// reads is the format, and moving one shifts every field after it.
void read_simple_block(FILE *fl, char_data *mob, int vnum) {
    // The cap comes before the 8-bit field, so only a level below it can fail to fit.
    long level = read_num(fl, vnum, "level", INT32_MIN, INT32_MAX);
    // A file level of 50 is stored as 36, and the later uses of level in this function see the
    // capped number.
    level = check_fit(vnum, "level", MIN(level, 36L), SCHAR_MIN, SCHAR_MAX);
    mob->player.level = sbyte(level);
    long thac0 = read_num(fl, vnum, "THAC0", INT_MIN, INT_MAX);
    // Turns THAC0 round into a bonus: a THAC0 of 5 gives a hitroll of 15. The check is on the
    // result, which has to fit 8 bits.
    mob->points.hitroll = sbyte(check_fit(vnum, "hitroll", 20 - thac0, SCHAR_MIN, SCHAR_MAX));
    set_ac(mob, vnum, read_num(fl, vnum, "armour", INT_MIN, INT_MAX));

    long n, s, p;
    read_dice(fl, vnum, "hit dice", n, s, p);
    mob->points.max_hit = 0;
    // The hit dice are parked, not rolled: number in hit, size in mana, bonus in move. read_mobile
    // later overwrites these three on the instance from its maximums, so they hold dice only on
    // the prototype.
    mob->points.hit = sh_int(check_fit(vnum, "hit dice number", n, SHRT_MIN, SHRT_MAX));
    mob->points.mana = sh_int(check_fit(vnum, "hit dice size", s, SHRT_MIN, SHRT_MAX));
    mob->points.move = sh_int(check_fit(vnum, "hit dice bonus", p, SHRT_MIN, SHRT_MAX));
    mob->points.max_move = 100;

    read_dice(fl, vnum, "damage dice", n, s, p);
    mob->specials.damnodice = sbyte(check_fit(vnum, "damage dice number", n, SCHAR_MIN, SCHAR_MAX));
    mob->specials.damsizedice = sbyte(check_fit(vnum, "damage dice size", s, SCHAR_MIN, SCHAR_MAX));
    mob->points.damroll = sbyte(check_fit(vnum, "damage bonus", p, SCHAR_MIN, SCHAR_MAX));

    // Nothing keeps this number, but it must be read or the experience would be taken from the
    // wrong word.
    read_num(fl, vnum, "unused number", LONG_MIN, LONG_MAX);
    mob->points.exp = int32_t(read_num(fl, vnum, "experience", INT32_MIN, INT32_MAX));

    mob->specials.position = sbyte(read_num(fl, vnum, "position", SCHAR_MIN, SCHAR_MAX));
    mob->specials.default_pos = sbyte(read_num(fl, vnum, "default position", SCHAR_MIN, SCHAR_MAX));
    mob->player.sex = sbyte(read_num(fl, vnum, "sex", SCHAR_MIN, SCHAR_MAX));
    mob->player.race = 0;

    // One score serves all five abilities: 11 below level 34, 25 from there on.
    sbyte ability = level < 34 ? 11 : 25;
    mob->abilities.str = mob->abilities.intel = mob->abilities.wis = ability;
    mob->abilities.dex = mob->abilities.con = ability;
    mob->abilities.str_add = 0;
    // Builds that set mana per instance keep the hit-dice size on the prototype.
    mob->points.max_mana =
        rules().mob_mana_at_instance ? mob->points.mana : sh_int(level * 20 + 100);
    set_saves(mob, int(level));
}

// The long form, used for any block letter other than "S". Abilities, saving throws, maximums and
// race come from the file, and the level is stored without the cap of 36 that the short form
// applies.
void read_detailed_block(FILE *fl, char_data *mob, int vnum) {
    mob->abilities.str = sbyte(read_num(fl, vnum, "strength", SCHAR_MIN, SCHAR_MAX));
    mob->abilities.intel = sbyte(read_num(fl, vnum, "intelligence", SCHAR_MIN, SCHAR_MAX));
    mob->abilities.wis = sbyte(read_num(fl, vnum, "wisdom", SCHAR_MIN, SCHAR_MAX));
    mob->abilities.dex = sbyte(read_num(fl, vnum, "dexterity", SCHAR_MIN, SCHAR_MAX));
    mob->abilities.con = sbyte(read_num(fl, vnum, "constitution", SCHAR_MIN, SCHAR_MAX));

    mob->points.hit = sh_int(read_num(fl, vnum, "hit points", SHRT_MIN, SHRT_MAX));
    mob->points.mana = sh_int(read_num(fl, vnum, "mana", SHRT_MIN, SHRT_MAX));
    // Only a starting value; read_mobile works out max_hit for each instance.
    mob->points.max_hit = 1;

    set_ac(mob, vnum, read_num(fl, vnum, "armour", INT_MIN, INT_MAX));

    mob->points.max_mana = sh_int(read_num(fl, vnum, "maximum mana", SHRT_MIN, SHRT_MAX));
    mob->points.max_move = sh_int(read_num(fl, vnum, "maximum movement", SHRT_MIN, SHRT_MAX));
    read_num(fl, vnum, "unused number", LONG_MIN, LONG_MAX);
    mob->points.exp = int32_t(read_num(fl, vnum, "experience", INT32_MIN, INT32_MAX));

    mob->specials.position = sbyte(read_num(fl, vnum, "position", SCHAR_MIN, SCHAR_MAX));
    mob->specials.default_pos = sbyte(read_num(fl, vnum, "default position", SCHAR_MIN, SCHAR_MAX));
    mob->player.sex = sbyte(read_num(fl, vnum, "sex", SCHAR_MIN, SCHAR_MAX));
    mob->player.race = sbyte(read_num(fl, vnum, "race", SCHAR_MIN, SCHAR_MAX));
    mob->player.level = sbyte(read_num(fl, vnum, "level", SCHAR_MIN, SCHAR_MAX));
    // The three unused numbers here stand between the level and the saving throws, so all of them
    // have to be consumed to keep the rest aligned.
    read_num(fl, vnum, "unused number", LONG_MIN, LONG_MAX);

    read_num(fl, vnum, "unused number", LONG_MIN, LONG_MAX);
    read_num(fl, vnum, "unused number", LONG_MIN, LONG_MAX);

    // Reads as many numbers as the array has entries, so a change of its size changes the file
    // format too.
    for (sh_int &s : mob->specials2.apply_saving_throw)
        s = sh_int(read_num(fl, vnum, "saving throw", SHRT_MIN, SHRT_MAX));

    mob->points.damroll = 0;
    // Damage is not part of the long form, so such a mobile gets 1d6 with no bonus.
    mob->specials.damnodice = 1;
    mob->specials.damsizedice = 6;
    // Needs the level read above. Level 10 gives 7, and levels up to 4 give the minimum of 1.
    mob->points.hitroll = sbyte(MAX(1, mob->player.level - 3));
}

// Reads what follows an "X" after either block. It runs after the block on purpose: its race
// replaces the one the block has set, and its letters may replace the affect words.
void read_extension(FILE *fl, char_data *mob, int vnum) {
    mob->specials.sphere = read_bits(fl, vnum, "sphere bits");
    mob->player.race = sbyte(read_num(fl, vnum, "race", SCHAR_MIN, SCHAR_MAX));
    std::string letters;
    if (!fread_word(fl, letters)) mob_format_error(vnum, "expected affect letters");
    aff_flag_convert(mob, letters.c_str(), vnum);
    long toggle = read_num(fl, vnum, "hunt switch", INT32_MIN, INT32_MAX);
    // The draw is made once per prototype while loading, so instances copied from it share the
    // outcome. Only a draw of 3 switches the hunting off, and a switch that is already 0 draws no
    // number at all.
    if (toggle != 0 && number(0, 3) > 2) toggle = 0;
    mob->specials.hunt_kill_toggle = int32_t(toggle);
    mob->specials.hunt_kill_homeroom =
        int32_t(read_num(fl, vnum, "home room", INT32_MIN, INT32_MAX));
    // A hunter-killer goes home every pass: a home that names no room is told here, once.
    if (toggle && mob->specials.hunt_kill_homeroom) real_room(mob->specials.hunt_kill_homeroom);
}

// Each round of w &= w - 1 clears the lowest set bit, so the loop runs once per set bit: 12
// becomes 8, then 0, giving 2. The work is unsigned so that a word with only bit 31 set can be
// decremented without overflow.
int count_bits(int32_t word) {
    int n = 0;
    for (uint32_t w = uint32_t(word); w; w &= w - 1)
        ++n;
    return n;
}

} // namespace

// Turns letters into bits of three affect words: capitals go to word 0, small letters to word 1,
// digits 1 to 9 to word 2. "Bd3" sets bit 1 of word 0, bit 3 of word 1 and bit 2 of word 2. Other
// characters are skipped.
void aff_flag_convert(char_data *mob, const char *letters, int vnum) {
    (void)vnum;
    // A lone "0" means no change and keeps the words set from the affect number. Anything else, an
    // empty string included, first clears every word, so letters replace earlier affects and do
    // not add to them.
    if (!letters || std::string(letters) == "0") return;
    for (int32_t &w : mob->specials.aff_bits)
        w = 0;
    for (const char *p = letters; *p; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z')
            mob->specials.aff_bits[0] |= BIT(c - 'A');
        else if (c >= 'a' && c <= 'z')
            mob->specials.aff_bits[1] |= BIT(c - 'a');
        else if (c >= '1' && c <= '9')
            mob->specials.aff_bits[2] |= BIT(c - '1');
    }
}

// Appends one file's mobiles to mob_proto and mob_index. Between rounds word holds the next word
// not yet used: a record knows its end only by reading one word too far, and that word opens the
// next round.
void load_mobiles(FILE *fl, const char *filename) {
    (void)filename;
    std::string word;
    if (!fread_word(fl, word)) {
        perror("load_mobiles");
        boot_abort();
    }
    int last_vnum = 0;
    for (;;) {
        // A "$" ends the file. A word that neither starts with "$" nor is "#" with a number stops
        // the boot, and last_vnum tells which mobile came before it.
        if (word[0] == '$') return;
        long vnum;
        if (word[0] != '#' || !parse_long(word.substr(1), vnum)) {
            log(sformat("SYSERR: Format error (No #) in mob file near mob #%d", last_vnum));
            boot_abort();
        }
        // A number above 99998 ends the file as "$" does. The test stands before the order check
        // and the tables, so such a closing number never becomes a prototype; it also keeps the
        // casts to int below within range.
        if (vnum > 99998) return;
        if (vnum < 0) {
            log(sformat("SYSERR: Format error in mob file near mob #%ld: number does not fit "
                        "(0 to %d)",
                        vnum, INT32_MAX));
            boot_abort();
        }
        // real_mobile bisects, so the prototypes must rise over all files.
        if (!mob_index.empty() && vnum <= mob_index.back().virtual_nr)
            mob_format_error(int(vnum), sformat("mobiles out of order (after mob #%d)",
                                                mob_index.back().virtual_nr));
        last_vnum = int(vnum);
        std::string label = sformat("mob #%d", last_vnum);
        fread_to_eol(fl);

        // A mobile's prototype number is 16-bit.
        if (mob_proto.size() > size_t(SHRT_MAX))
            mob_format_error(int(vnum), sformat("more than %d mobile prototypes", SHRT_MAX + 1));
        // mob is used only within this round, so growth of the table in a later round cannot leave
        // it pointing at a moved element.
        mob_proto.emplace_back();
        char_data *mob = &mob_proto.back();
        clear_char(mob);
        // The same number indexes mob_proto and mob_index, which is why the index row is pushed
        // right here, before anything else is read for the mobile.
        int rnum = int(mob_proto.size()) - 1;
        index_data row;
        row.virtual_nr = last_vnum;
        mob_index.push_back(row);
        top_of_mobt = rnum;

        mob->player.name = fread_string(fl, label.c_str());
        mob->player.short_descr = fread_string(fl, label.c_str());
        lower_article(mob->player.short_descr);
        mob->player.long_descr = fread_string(fl, label.c_str());
        mob->player.description = fread_string(fl, label.c_str());

        // The NPC flag is forced on whatever the file says; set_race_bits, for one, relies on it
        // to tell mobiles from players.
        mob->specials2.act = read_bits(fl, last_vnum, "mobile flags") | MOB_ISNPC;
        int32_t aff = read_bits(fl, last_vnum, "affect number");
        // The top six bits carry no affect; they are kept where word 1 keeps them.
        mob->specials.aff_bits[0] = aff & AFF_MASK;
        mob->specials.aff_bits[1] = aff & ~AFF_MASK;
        mob->specials2.alignment =
            int32_t(read_num(fl, last_vnum, "alignment", INT32_MIN, INT32_MAX));
        std::string letter;
        if (!fread_word(fl, letter)) mob_format_error(last_vnum, "expected the block letter");
        if (letter == "S")
            read_simple_block(fl, mob, last_vnum);
        else
            read_detailed_block(fl, mob, last_vnum);

        // Copied only now, when either block has filled the abilities.
        mob->tmpabilities = mob->abilities;
        for (obj_data *&eq : mob->equipment)
            eq = nullptr;
        mob->nr = sh_int(rnum);
        mob->desc = nullptr;

        // This word is either "X" or already the start of the next record. A file that just stops
        // after a mobile is therefore an error; it needs its closing mark.
        if (!fread_word(fl, word)) mob_format_error(last_vnum);
        if (word == "X") {
            read_extension(fl, mob, last_vnum);
            if (!fread_word(fl, word)) mob_format_error(last_vnum);
        }
        // Must follow the extension, because the affect letters can set or clear sanctuary.
        if (mob->specials.aff_bits[0] & (AFF_SANCTUARY & AFF_MASK))
            mob->specials2.act |= MOB_RESANCT | MOB_NOCHARM;
    }
}

// Bisects mob_index and returns the table index, or -1 when no mobile has the number. With an
// empty table top starts at -1 and the loop is skipped.
int real_mobile(int vnum) {
    int bot = 0, top = int(mob_index.size()) - 1;
    while (bot <= top) {
        int mid = bot + (top - bot) / 2;
        int v = mob_index[mid].virtual_nr;
        if (v == vnum) return mid;
        if (v > vnum)
            top = mid - 1;
        else
            bot = mid + 1;
    }
    return -1;
}

// Makes a live mobile. With type VIRTUAL nr is the mobile's number in the files, otherwise the
// table index. An unknown number gives nullptr; a mobile that is returned is already in
// character_list but in no room.
char_data *read_mobile(int nr, int type) {
    int rnum = nr;
    if (type == VIRTUAL) rnum = real_mobile(nr);
    if (rnum < 0 || rnum >= int(mob_proto.size())) return nullptr;

    char_data *mob = new (std::nothrow) char_data(mob_proto[rnum]);
    if (!mob) malloc_failure();

    // The draw from 0 to 30 makes f run from 0.15 down to -0.15, so hit points spread from 85% to
    // 115% of the base.
    int r = number(0, 30);
    float f = float(15 - r) / 100.0f;
    int level = GET_LEVEL(mob);
    // Worked in double: the float fraction's own error is what the tables expect.
    if (rules().mob_mana_at_instance) mob->points.max_mana = sh_int(level * 20 + 100);
    // The base is level squared times 5, or times 15 above level 30: level 10 has a base of 500
    // and ends between 425 and 575. Level 0 would come out as 0 and gets 5 instead.
    double hp;
    if (rules().mob_nooverride_hp && MOB_FLAGGED(mob, MOB_NOOVERRIDE))
        hp = mob_proto[rnum].points.hit; // the file's own hit points, no formula
    else if (level == 0)
        hp = 5;
    else
        hp = (1.0 - double(f)) * level * level * (level > 30 ? 15 : 5);
    long max_hit = long(hp);
    // Needed for high levels: level 50 has a base of 37500, past what the 16-bit field can hold,
    // so all but its lowest draws end at 32767.
    if (max_hit > SHRT_MAX) max_hit = SHRT_MAX;
    if (max_hit < 0) max_hit = 31999; // only a file's own negative hit points get here
    mob->points.max_hit = sh_int(max_hit);

    // Experience starts at 40 per hit point and grows by the bonuses below; the number read from
    // the file is not used for instances. A mobile with 500 hit points, a fire shield and
    // sanctuary gets 20000 plus half, 30000.
    int32_t exp = int32_t(mob->points.max_hit) * 40;
    float bonus = 0;
    const int32_t shields = (AFF_FIRESHIELD | AFF_ICESHIELD | AFF_STONESHIELD | AFF_WINDSHIELD |
                             AFF_ENERGYSHIELD | AFF_ACIDSHIELD) &
                            AFF_MASK;
    int32_t aff0 = mob->specials.aff_bits[0];
    // Several shields count once, as one 0.25.
    if (aff0 & shields) bonus = 0.25f;
    if (aff0 & (AFF_SANCTUARY & AFF_MASK)) bonus += 0.25f;
    int32_t act = mob->specials2.act;
    if (act & MOB_THIT) bonus += 0.15f;
    if (act & MOB_DHIT) bonus += 0.1f;
    if (act & MOB_REGEN1) bonus += 0.1f;
    if (act & MOB_REGEN2) bonus += 0.15f;
    exp = int32_t(exp + exp * double(bonus));

    if (mob->specials.sphere & SPHERE_REMORT) smartmob_defense_init(mob);
    // Every sphere bit adds 500 per level: three bits at level 30 add 45000. This comes after the
    // percentage, so the bonus does not multiply it.
    exp += level * 500 * count_bits(mob->specials.sphere);
    mob->points.exp = exp;

    // Has to come after the maximums are final. It also replaces the hit dice that a short-form
    // prototype carries in these fields.
    mob->points.hit = mob->points.max_hit;
    mob->points.mana = mob->points.max_mana;
    mob->points.move = mob->points.max_move;
    int32_t now = int32_t(time(nullptr));
    mob->player.time.birth = now;
    mob->player.time.logon = now;
    mob->player.time.played = 0;

    // Links the mobile at the head of the global list and counts it as an instance of its
    // prototype.
    mob->next = character_list;
    character_list = mob;
    mob_index[rnum].number++;
    return mob;
}

// Prints numbered rows and returns 1 when there was at least one, 0 otherwise; an empty list sends
// nothing. vnum_object uses it as well.
int send_vnum_list(char_data *ch, const std::vector<std::pair<int, std::string>> &rows) {
    std::string buf;
    int found = 0;
    for (const auto &row : rows) {
        // The row being counted goes into the next piece: the first piece holds rows 1 to 49, the
        // second starts with row 50.
        if (++found % 50 == 0) { // long lists go out in pieces
            send_to_char(buf, ch);
            buf.clear();
        }
        buf += sformat("%3d. [%5d] %-60.60s\n\r", found, row.first, row.second.c_str());
    }
    if (!buf.empty()) send_to_char(buf, ch);
    return found > 0;
}

int vnum_mobile(const char *searchname, char_data *ch) {
    std::vector<std::pair<int, std::string>> rows;
    for (size_t nr = 0; nr < mob_proto.size() && nr < mob_index.size(); ++nr)
        if (is_fullname(searchname, mob_proto[nr].player.name.c_str()))
            rows.emplace_back(mob_index[nr].virtual_nr, mob_proto[nr].player.short_descr);
    return send_vnum_list(ch, rows);
}

// Rebuilds a player's racial affects. What it adds has duration -1, the same mark it removes by,
// so a second call does not stack them and a call after a change of race drops the old ones.
// Permanent affects from elsewhere go too.
void set_race_bits(char_data *ch) {
    if (!ch || IS_NPC(ch)) return;
    // Every permanent affect goes, with every affect of its type; look again from
    // the head after each removal, since it may take the next record too.
    for (;;) {
        const affected_type *af = ch->affected;
        while (af && af->duration != -1)
            af = af->next;
        // The loop ends only because each removal takes at least the record just found.
        if (!af) break;
        affect_from_char(ch, af->type);
    }

    auto add = [ch](int type, int location, int modifier, int32_t bits) {
        affected_type af;
        af.type = type;
        af.duration = -1;
        af.location = location;
        af.modifier = modifier;
        af.bitvector = bits;
        affect_to_char(ch, &af);
    };
    switch (ch->player.race) {
    case RACE_CYBORG:
        // Removes a timed spell of the same type, which the loop above has left, so it does not
        // stack with the racial one. It must stand before both adds; between them it would take
        // the first away again.
        affect_from_char(ch, SPELL_ARMOR);
        add(SPELL_ARMOR, APPLY_ARMOR, -20, 0);
        add(SPELL_ARMOR, APPLY_IMM_HEALING, -10, 0);
        break;
    case RACE_BELEIGH:
        affect_from_char(ch, SPELL_DETECT_INVISIBILITY);
        add(SPELL_DETECT_INVISIBILITY, APPLY_NONE, 0, AFF_DETECT_INVISIBLE);
        break;
    case RACE_DARVAK:
        affect_from_char(ch, SPELL_INFRAVISION);
        add(SPELL_INFRAVISION, APPLY_NONE, 0, AFF_INFRARED);
        break;
    case RACE_ALDURIAN:
        affect_from_char(ch, SKILL_SNEAK);
        add(SKILL_SNEAK, APPLY_NONE, 0, AFF_SNEAK);
        break;
    default: break;
    }
}

/*
 * Turns characters into player files and back. A full save is built in memory by build_full_file
 * as a 16-byte header, the aliases, the objects and then the player section, and replaces the file
 * in one step; LoadCharV4 finds objects and player data through the offsets in that header.
 * Objects that changed hands tie files together: objects_from and objects_written tell which
 * givers' files must be replaced along with the receiver's, and objects_on_file brings both up to
 * date after a write. AutoSaveStart queues the flagged players and repeated AutoSaveStep calls
 * work through them.
 */
#include "world/playerfile.h"

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <vector>

#include <unistd.h>

#include "core/alias.h"
#include "core/comm.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/objsave.h"

int auto_save = 1;
// Holds the host text of the player section read last, whether or not that character has a
// connection. Its size is also the limit LoadPlayerV4 passes when it reads the field.
char host_name[30] = {};
// The logon time stored in the player section read last. It is kept here because LoadPlayerV4
// replaces the character's own logon time with the current one.
time_t last_plr_logon = 0;
// Saving and loading both take the time from here, so replacing this one pointer shifts the
// playing time and the one-hour recovery test together.
time_t (*save_clock)() = [] { return time(nullptr); };

namespace {

constexpr size_t MAX_TEXT_FIELD = MAX_STRING_LENGTH;
constexpr size_t PLAYER_NAME_MAX = 15;

// The reason printed comes from errno on entry. A caller whose failure is not a system error sets
// errno first, as SaveCharV4 does with EINVAL for a bad header.
void syserr(const std::string &text) {
    int e = errno;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), std::strerror(e));
}

// Length of a text held in a fixed array that may lack its NUL.
std::string fixed_text(const char *s, size_t cap) {
    return std::string(s, strnlen(s, cap));
}

// The character's time fields and the file hold 32 bits, while time_t may be wider.
int32_t narrow32(time_t t) {
    return int32_t(t);
}

// The block has a fixed size: affects past MAX_SAVED_AFFECTS are left out, and unused slots stay
// zero. LoadPlayerV4 takes type 0 as an empty slot.
void put_affects(BinWriter &fl, const affected_type *list) {
    uint8_t block[MAX_SAVED_AFFECTS * SAVED_AFFECT_SIZE] = {};
    int i = 0;
    for (const affected_type *af = list; af && i < MAX_SAVED_AFFECTS; af = af->next, ++i) {
        BinWriter rec;
        rec.put_i32(af->type);
        rec.put_i16(af->duration);
        // This filler and the zero at the end of the record keep the layout that get_affects
        // reads: 4+2+2+4+4+4+4 = 24 bytes. The memcpy takes SAVED_AFFECT_SIZE bytes of the record,
        // so a change to the fields must keep the two equal.
        rec.put_i16(0);
        rec.put_i32(af->modifier);
        rec.put_i32(af->location);
        rec.put_i32(af->bitvector);
        rec.put_i32(0);
        std::memcpy(block + i * SAVED_AFFECT_SIZE, rec.data().data(), SAVED_AFFECT_SIZE);
    }
    // put_block writes a 4-byte length ahead of the data, which SavePlayerV4 has to skip when it
    // takes the raw block back out.
    fl.put_block(block, sizeof block);
}

// Reads the fields in the order put_affects wrote them. The block must be full size, which is why
// the single reads are not checked; a block of zeros gives entries of type 0.
void get_affects(const uint8_t *block, affected_type out[MAX_SAVED_AFFECTS]) {
    BinReader rd(
        std::string(reinterpret_cast<const char *>(block), MAX_SAVED_AFFECTS * SAVED_AFFECT_SIZE));
    for (int i = 0; i < MAX_SAVED_AFFECTS; ++i) {
        int16_t pad;
        int32_t link;
        rd.get_i32(out[i].type);
        rd.get_i16(out[i].duration);
        rd.get_i16(pad);
        rd.get_i32(out[i].modifier);
        rd.get_i32(out[i].location);
        rd.get_i32(out[i].bitvector);
        rd.get_i32(link);
        out[i].next = nullptr;
    }
}

// Fills the first 16 bytes (4+2+2+4+4) and leaves the write position just behind them.
// build_full_file calls it twice: first to reserve the space, then with the real offsets once the
// sections are in place.
void put_header(BinWriter &fl, int32_t plroff, int32_t objoff) {
    fl.seek(0);
    fl.put_i32(PLRFILE_MAGIC);
    fl.put_i16(PLRFILE_VERSION);
    fl.put_i16(0);
    fl.put_i32(plroff);
    fl.put_i32(objoff);
}

} // namespace

// Gives the path of a player's file and returns 1, or returns 0 and leaves filename as it was.
// Case does not matter: "Dora" becomes "dora", 'd' - 'a' is 3, 3 / 2 is 1, so the path is
// plrobjs/c-d/dora.
int GetFilename(const char *orig_name, std::string &filename) {
    if (!orig_name || !*orig_name) return 0;
    // Only names the login rules allow reach a path.
    size_t len = std::strlen(orig_name);
    if (len > PLAYER_NAME_MAX) return 0;
    std::string name;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(orig_name[i]);
        // isalpha follows the locale, so the test above 127 keeps the name to ASCII letters. That
        // also keeps dots and slashes out of the path.
        if (!std::isalpha(c) || c > 127) return 0;
        name += char(std::tolower(c));
    }
    // One entry for each pair of letters, picked by integer division: 'y' (24) and 'z' (25) both
    // give 12, the last of the 13.
    static const char *const groups[] = {"a-b", "c-d", "e-f", "g-h", "i-j", "k-l", "m-n",
                                         "o-p", "q-r", "s-t", "u-v", "w-x", "y-z"};
    const char *group = "OTHERS";
    if (name[0] >= 'a' && name[0] <= 'z') group = groups[(name[0] - 'a') / 2];
    filename = std::string("plrobjs/") + group + "/" + name;
    return 1;
}

// Writes the player section as a run of tag and payload pairs ended by F_PLR_MARK. The character
// itself is changed on the way: equipment and affects come off so that base values are written,
// and go back before the return. Playing time and logon time are the values that stay changed.
void SavePlayerV4(BinWriter &fl, char_data *ch, int location) {
    if (!ch->desc) mudlog("Saving char w/o descriptor using tmp host and pwd", CMP, 35, 1);

    // Strip the character down to its base values.
    obj_data *worn[MAX_WEAR] = {};
    for (int i = 0; i < MAX_WEAR; ++i)
        if (ch->equipment[i]) worn[i] = unequip_char(ch, i);
    uint8_t afblock[MAX_SAVED_AFFECTS * SAVED_AFFECT_SIZE];
    {
        BinWriter tmp;
        put_affects(tmp, ch->affected);
        // The first 4 bytes are the length put_block wrote; only the raw records are kept, and the
        // later put_block adds a length of its own.
        std::memcpy(afblock, tmp.data().data() + 4, sizeof afblock);
    }
    // Every affect goes back afterwards, those past the 32 the file holds as well.
    std::vector<affected_type> live;
    for (const affected_type *af = ch->affected; af; af = af->next)
        live.push_back(*af);
    // The block for the file and the copies in live must both be taken before this call empties
    // the list.
    affect_remove_all(ch);
    ch->tmpabilities = ch->abilities;
    time_t now = save_clock();
    // Logon moves up to now in the same step, so the next save adds only the time since this one.
    // With played 500 and logon 1000, a save at 1300 gives played 800 and logon 1300; another at
    // 1400 adds 100.
    ch->player.time.played = narrow32(ch->player.time.played + (now - ch->player.time.logon));
    ch->player.time.logon = narrow32(now);
    // These fields go out at their bare values, 100 for armour and 0 for the rolls. LoadPlayerV4
    // sets the same values after reading, so what the file holds for them does not reach a loaded
    // character.
    ch->points.ac_body = ch->points.ac_head = ch->points.ac_arms = ch->points.ac_legs = 100;
    ch->points.hitroll = 0;
    ch->points.damroll = 0;

    fl.put_i32(F_PLR_NAME);
    fl.put_string(ch->player.name);
    fl.put_i32(F_PLR_LOADROOM);
    fl.put_i16(PLR_FLAGGED(ch, PLR_LOADRM) ? ch->specials2.load_room : sh_int(location));
    // An empty description is left out of the file, so a load then leaves the field as the
    // character already had it.
    if (!ch->player.description.empty()) {
        fl.put_i32(F_PLR_DESC);
        fl.put_string(ch->player.description);
    }
    fl.put_i32(F_PLR_TITLE);
    fl.put_string(ch->player.title);
    fl.put_i32(F_PLR_SEX);
    fl.put_i8(ch->player.sex);
    fl.put_i32(F_PLR_RACE);
    fl.put_i8(ch->player.race);
    fl.put_i32(F_PLR_LEVEL);
    fl.put_i8(ch->player.level);
    fl.put_i32(F_PLR_HOST);
    // A body driven by a switched immortal keeps its own host and hash.
    const descriptor_data *own = ch->desc && !ch->desc->original ? ch->desc : nullptr;
    fl.put_string(own ? fixed_text(own->host, sizeof own->host)
                      : fixed_text(ch->tmp_host, sizeof ch->tmp_host));
    fl.put_i32(F_PLR_BIRTH);
    fl.put_i32(ch->player.time.birth);
    fl.put_i32(F_PLR_STR);
    fl.put_i8(ch->abilities.str);
    fl.put_i32(F_PLR_STRADD);
    fl.put_i8(ch->abilities.str_add);
    fl.put_i32(F_PLR_INT);
    fl.put_i8(ch->abilities.intel);
    fl.put_i32(F_PLR_WIS);
    fl.put_i8(ch->abilities.wis);
    fl.put_i32(F_PLR_DEX);
    fl.put_i8(ch->abilities.dex);
    fl.put_i32(F_PLR_CON);
    fl.put_i8(ch->abilities.con);
    // The order here must match the run of ten tags from F_PLR_MANA to F_PLR_AC_LEGS, because the
    // loop below makes each tag by adding the index.
    const sh_int pts[] = {ch->points.mana,    ch->points.max_mana, ch->points.hit,
                          ch->points.max_hit, ch->points.move,     ch->points.max_move,
                          ch->points.ac_body, ch->points.ac_head,  ch->points.ac_arms,
                          ch->points.ac_legs};
    for (int i = 0; i < 10; ++i) {
        fl.put_i32(F_PLR_MANA + i);
        fl.put_i16(pts[i]);
    }
    fl.put_i32(F_PLR_EXP);
    fl.put_i32(ch->points.exp);
    fl.put_i32(F_PLR_HITROLL);
    fl.put_i8(ch->points.hitroll);
    fl.put_i32(F_PLR_DAMROLL);
    fl.put_i8(ch->points.damroll);
    {
        // The block is MAX_SKILLS bytes long whatever the size of ch->skills: missing skills are
        // written as 0 and extra ones are dropped.
        uint8_t skills[MAX_SKILLS] = {};
        for (size_t i = 0; i < ch->skills.size() && i < size_t(MAX_SKILLS); ++i)
            skills[i] = ch->skills[i];
        fl.put_i32(F_PLR_SKILLS);
        fl.put_block(skills, MAX_SKILLS);
    }
    fl.put_i32(F_PLR_AFFECTED);
    fl.put_block(afblock, sizeof afblock);
    fl.put_i32(F_PLR_IDNUM);
    fl.put_i32(ch->specials2.idnum);
    fl.put_i32(F_PLR_LOADROOM2);
    fl.put_i16(ch->specials2.load_room);
    fl.put_i32(F_PLR_ALIGN);
    fl.put_i32(ch->specials2.alignment);
    fl.put_i32(F_PLR_ACT);
    fl.put_i32(ch->specials2.act);
    fl.put_i32(F_PLR_PREF1);
    fl.put_i32(ch->specials2.pref);
    fl.put_i32(F_PLR_PREF2);
    fl.put_i32(ch->specials2.pref2);
    fl.put_i32(F_PLR_WIMPLEV);
    fl.put_i32(ch->specials2.wimp_level);
    fl.put_i32(F_PLR_FREEZELEV);
    fl.put_i8(ch->specials2.freeze_level);
    fl.put_i32(F_PLR_BADPW);
    fl.put_u8(ch->specials2.bad_pws);
    {
        // The five values are packed by a writer of their own, 5 * 2 = 10 bytes, so that they go
        // out as one counted block.
        BinWriter saves;
        for (int i = 0; i < 5; ++i)
            saves.put_i16(ch->specials2.apply_saving_throw[i]);
        fl.put_i32(F_PLR_AP_SAVE);
        fl.put_block(saves.data().data(), 10);
    }
    fl.put_i32(F_PLR_POOFIN);
    fl.put_string(fixed_text(ch->specials2.poofIn, sizeof ch->specials2.poofIn));
    fl.put_i32(F_PLR_POOFOUT);
    fl.put_string(fixed_text(ch->specials2.poofOut, sizeof ch->specials2.poofOut));
    fl.put_i32(F_PLR_CLANNUM);
    fl.put_i16(ch->specials2.clannum);
    fl.put_i32(F_PLR_REMORTNUM);
    fl.put_i16(ch->specials2.remortnum);
    fl.put_i32(F_PLR_QUESTPTS);
    fl.put_i32(ch->specials2.questpnts);
    {
        BinWriter imm;
        for (int i = 0; i < NUM_IMMUNE; ++i)
            imm.put_f32(ch->specials2.immune[i]);
        fl.put_i32(F_PLR_IMMUNE);
        fl.put_block(imm.data().data(), 4 * NUM_IMMUNE);
    }
    fl.put_i32(F_PLR_LOGON_TM);
    fl.put_i32(ch->player.time.logon);
    fl.put_i32(F_PLR_PLAY_TM);
    fl.put_i32(ch->player.time.played);
    // The hash follows the same choice as the host: from the character's own connection if it has
    // one, otherwise from the copy kept on the character.
    fl.put_i32(F_PLR_PASSWD);
    fl.put_string(own ? fixed_text(own->pwd, sizeof own->pwd)
                      : fixed_text(ch->tmp_pwd, sizeof ch->tmp_pwd));
    fl.put_i32(F_PLR_REG_STS);
    fl.put_u16(ch->reg_status);
    fl.put_i32(F_PLR_REG_KEY);
    fl.put_string(fixed_text(ch->reg_key, sizeof ch->reg_key));
    fl.put_i32(F_PLR_MOBKL_STS);
    fl.put_i64(ch->mob_kill_stat);
    // As with the points above, the order must match the consecutive tags from F_PLR_MOBKL_NUM to
    // F_PLR_ASS_DTHS.
    const int32_t tail[] = {ch->num_mob_kills, ch->player_rating, ch->num_dts,
                            ch->num_deaths,    ch->ass_kills,     ch->ass_deaths};
    for (int i = 0; i < 6; ++i) {
        fl.put_i32(F_PLR_MOBKL_NUM + i);
        fl.put_i32(tail[i]);
    }
    // Without this tag LoadPlayerV4 reports the section as damaged and SaveLoginRecord refuses to
    // rewrite the file.
    fl.put_i32(F_PLR_MARK);

    // Put the character back as it was (the affect list comes back reversed).
    for (affected_type &af : live) {
        // The copy's link still points into the list that affect_remove_all took down, so it is
        // cleared first.
        af.next = nullptr;
        affect_to_char(ch, &af);
    }
    for (int i = 0; i < MAX_WEAR; ++i) {
        if (!worn[i]) continue;
        equip_char(ch, worn[i], i);
        // A refusal must not leave the object nowhere.
        if (ch->equipment[i] != worn[i] && !worn[i]->carried_by && worn[i]->in_room == NOWHERE &&
            !worn[i]->in_obj)
            obj_to_char(worn[i], ch);
    }
    // This comes last, when both the affects and the worn objects are back on the character.
    affect_total(ch);
}

// Reads tagged fields until the end tag, starting at the reader's position; the fields may come in
// any order, and a missing one keeps its old value. Returns true only if the end tag was reached.
// The steps after the loop run in either case, so a damaged section still yields a usable
// character with the fields read up to the break.
bool LoadPlayerV4(char_data *ch, BinReader &fl) {
    uint8_t afblock[MAX_SAVED_AFFECTS * SAVED_AFFECT_SIZE] = {};
    // Starts from the character's own logon time, which stands in when the file has no such field.
    int32_t saved_logon = ch->player.time.logon;
    int32_t tag;
    bool whole = false;
    while (fl.get_i32(tag)) {
        if (tag == F_PLR_MARK) {
            whole = true;
            break;
        }
        bool ok = true;
        switch (tag) {
        case F_PLR_NAME:
            ok = fl.get_text(ch->player.name, MAX_TEXT_FIELD);
            break;
        case F_PLR_LOADROOM:
            ok = fl.get_i16(ch->in_room);
            break;
        case F_PLR_DESC:
            ok = fl.get_text(ch->player.description, MAX_TEXT_FIELD);
            break;
        case F_PLR_TITLE:
            ok = fl.get_text(ch->player.title, MAX_TEXT_FIELD);
            break;
        case F_PLR_SEX:
            ok = fl.get_i8(ch->player.sex);
            break;
        case F_PLR_RACE:
            ok = fl.get_i8(ch->player.race);
            break;
        case F_PLR_LEVEL:
            ok = fl.get_i8(ch->player.level);
            break;
        case F_PLR_HOST:
            ok = fl.get_text(host_name, sizeof host_name);
            if (ok && !ch->desc) {
                // Clearing first removes what a longer earlier host would leave behind the new
                // one.
                std::memset(ch->tmp_host, 0, sizeof ch->tmp_host);
                std::memcpy(ch->tmp_host, host_name, strnlen(host_name, sizeof host_name));
            }
            break;
        case F_PLR_BIRTH:
            ok = fl.get_i32(ch->player.time.birth);
            break;
        case F_PLR_STR:
            ok = fl.get_i8(ch->abilities.str);
            break;
        case F_PLR_STRADD:
            ok = fl.get_i8(ch->abilities.str_add);
            break;
        case F_PLR_INT:
            ok = fl.get_i8(ch->abilities.intel);
            break;
        case F_PLR_WIS:
            ok = fl.get_i8(ch->abilities.wis);
            break;
        case F_PLR_DEX:
            ok = fl.get_i8(ch->abilities.dex);
            break;
        case F_PLR_CON:
            ok = fl.get_i8(ch->abilities.con);
            break;
        case F_PLR_MANA:
            ok = fl.get_i16(ch->points.mana);
            break;
        case F_PLR_MAXMANA:
            ok = fl.get_i16(ch->points.max_mana);
            break;
        case F_PLR_HIT:
            ok = fl.get_i16(ch->points.hit);
            break;
        case F_PLR_MAXHIT:
            ok = fl.get_i16(ch->points.max_hit);
            break;
        case F_PLR_MOVE:
            ok = fl.get_i16(ch->points.move);
            break;
        case F_PLR_MAXMOVE:
            ok = fl.get_i16(ch->points.max_move);
            break;
        case F_PLR_AC_BODY:
            ok = fl.get_i16(ch->points.ac_body);
            break;
        case F_PLR_AC_HEAD:
            ok = fl.get_i16(ch->points.ac_head);
            break;
        case F_PLR_AC_ARMS:
            ok = fl.get_i16(ch->points.ac_arms);
            break;
        case F_PLR_AC_LEGS:
            ok = fl.get_i16(ch->points.ac_legs);
            break;
        case F_PLR_EXP:
            ok = fl.get_i32(ch->points.exp);
            break;
        case F_PLR_HITROLL:
            ok = fl.get_i8(ch->points.hitroll);
            break;
        case F_PLR_DAMROLL:
            ok = fl.get_i8(ch->points.damroll);
            break;
        case F_PLR_SKILLS: {
            // A shorter block fills what it holds; the rest stays 0.
            uint8_t skills[MAX_SKILLS] = {};
            ok = fl.get_block(skills, MAX_SKILLS);
            // Replaces the whole list, which then has exactly MAX_SKILLS entries. After a failed
            // read the old skills stay.
            if (ok) ch->skills.assign(skills, skills + MAX_SKILLS);
            break;
        }
        case F_PLR_AFFECTED:
            // The block is only kept here and applied after the loop, because the affects must go
            // on top of the base abilities, whose tags may come later.
            ok = fl.get_block(afblock, sizeof afblock);
            break;
        case F_PLR_IDNUM:
            ok = fl.get_i32(ch->specials2.idnum);
            break;
        case F_PLR_LOADROOM2:
            ok = fl.get_i16(ch->specials2.load_room);
            break;
        case F_PLR_ALIGN:
            ok = fl.get_i32(ch->specials2.alignment);
            break;
        case F_PLR_ACT:
            ok = fl.get_i32(ch->specials2.act);
            break;
        case F_PLR_PREF1:
            ok = fl.get_i32(ch->specials2.pref);
            break;
        case F_PLR_PREF2:
            ok = fl.get_i32(ch->specials2.pref2);
            break;
        case F_PLR_WIMPLEV:
            ok = fl.get_i32(ch->specials2.wimp_level);
            break;
        case F_PLR_FREEZELEV:
            ok = fl.get_i8(ch->specials2.freeze_level);
            break;
        case F_PLR_BADPW:
            ok = fl.get_u8(ch->specials2.bad_pws);
            break;
        case F_PLR_AP_SAVE: {
            uint8_t raw[10] = {};
            ok = fl.get_block(raw, sizeof raw);
            // The raw bytes go through a second reader, which decodes them as five 16-bit values.
            // After a failed read the loop does not run and the old values stay.
            BinReader rd(std::string(reinterpret_cast<char *>(raw), sizeof raw));
            for (int i = 0; ok && i < 5; ++i)
                rd.get_i16(ch->specials2.apply_saving_throw[i]);
            break;
        }
        case F_PLR_POOFIN:
            ok = fl.get_text(ch->specials2.poofIn, sizeof ch->specials2.poofIn);
            break;
        case F_PLR_POOFOUT:
            ok = fl.get_text(ch->specials2.poofOut, sizeof ch->specials2.poofOut);
            break;
        case F_PLR_CLANNUM:
            ok = fl.get_i16(ch->specials2.clannum);
            break;
        case F_PLR_REMORTNUM:
            ok = fl.get_i16(ch->specials2.remortnum);
            break;
        case F_PLR_QUESTPTS:
            ok = fl.get_i32(ch->specials2.questpnts);
            break;
        case F_PLR_IMMUNE: {
            uint8_t raw[4 * NUM_IMMUNE] = {};
            ok = fl.get_block(raw, sizeof raw);
            BinReader rd(std::string(reinterpret_cast<char *>(raw), sizeof raw));
            for (int i = 0; ok && i < NUM_IMMUNE; ++i)
                rd.get_f32(ch->specials2.immune[i]);
            break;
        }
        case F_PLR_LOGON_TM:
            // Kept apart from the character, as the recovery test below needs the old time after
            // the character's logon time has become the current one.
            ok = fl.get_i32(saved_logon);
            break;
        case F_PLR_PLAY_TM:
            ok = fl.get_i32(ch->player.time.played);
            break;
        case F_PLR_PASSWD:
            // Without a connection the hash stays on the character, so a later
            // offline save writes it back.
            if (ch->desc)
                ok = fl.get_text(ch->desc->pwd, sizeof ch->desc->pwd);
            else
                ok = fl.get_text(ch->tmp_pwd, sizeof ch->tmp_pwd);
            break;
        case F_PLR_REG_STS:
            ok = fl.get_u16(ch->reg_status);
            break;
        case F_PLR_REG_KEY:
            ok = fl.get_text(ch->reg_key, sizeof ch->reg_key);
            break;
        case F_PLR_MOBKL_STS:
            ok = fl.get_i64(ch->mob_kill_stat);
            break;
        case F_PLR_MOBKL_NUM:
            ok = fl.get_i32(ch->num_mob_kills);
            break;
        case F_PLR_RATING:
            ok = fl.get_i32(ch->player_rating);
            break;
        case F_PLR_DTS:
            ok = fl.get_i32(ch->num_dts);
            break;
        case F_PLR_DEATHS:
            ok = fl.get_i32(ch->num_deaths);
            break;
        case F_PLR_ASS_KLS:
            ok = fl.get_i32(ch->ass_kills);
            break;
        case F_PLR_ASS_DTHS:
            ok = fl.get_i32(ch->ass_deaths);
            break;
        default:
            // The payload length of an unknown tag is not known: stop, keep what was read.
            mudlog(sformat("Unidentified file entry id type: %d\n", tag), CMP, 33, 1);
            ok = false;
            break;
        }
        // The breaks inside the switch leave just the switch; this one ends the loop at the first
        // field that could not be read, with whole still false.
        if (!ok) break;
    }

    // The working abilities start again from the base ones before any affect is applied, so
    // nothing is counted twice.
    ch->tmpabilities = ch->abilities;
    ch->points.ac_body = ch->points.ac_head = ch->points.ac_arms = ch->points.ac_legs = 100;
    ch->points.hitroll = 0;
    ch->points.damroll = 0;
    // Affects go back on offline loads too, so an offline player-only save keeps them.
    affected_type saved[MAX_SAVED_AFFECTS];
    get_affects(afblock, saved);
    for (int i = 0; i < MAX_SAVED_AFFECTS; ++i)
        if (saved[i].type) affect_to_char(ch, &saved[i]);
    affect_total(ch);
    // Replaces the room that F_PLR_LOADROOM put into in_room.
    ch->in_room = ch->specials2.load_room;
    time_t now = save_clock();
    // An absence of an hour or more restores hit points, movement and mana: 3599 seconds do not,
    // 3600 do. The test stands after the saved affects are back, so a poison among them blocks the
    // recovery.
    if (!IS_AFFECTED(ch, AFF_POISON) && now - saved_logon > 3599) {
        ch->points.hit = ch->points.max_hit;
        ch->points.move = ch->points.max_move;
        ch->points.mana = ch->points.max_mana;
    }
    last_plr_logon = saved_logon;
    ch->player.time.logon = narrow32(now);
    ch->specials.carry_weight = 0;
    ch->specials.carry_items = 0;
    if (ch->desc) set_race_bits(ch);
    return whole;
}

namespace {

// The whole file of a full save, built in memory.
std::string build_full_file(char_data *ch, int objmode, int location) {
    // Nothing is written to disk here. With objmode 1 the caller must follow up with
    // ForceRentCommit or ForceRentCancel, depending on how its write went.
    BinWriter fl;
    put_header(fl, 0, 0);
    Save_AliasesV4(ch, fl);
    int32_t objoff = int32_t(fl.tell());
    SaveObjsV4(fl, ch, objmode);
    // The player section has to start behind everything SaveObjsV4 wrote, wherever that call left
    // the write position.
    fl.seek_end();
    int32_t plroff = int32_t(fl.tell());
    SavePlayerV4(fl, ch, location);
    put_header(fl, plroff, objoff);
    // The buffer belongs to the local writer, which is about to end, so the text is moved out
    // instead of copied.
    return std::move(fl.data());
}

// Reads the header of a file in this format; false when it is not one.
bool read_header(BinReader &rd, int32_t &plroff, int32_t &objoff) {
    // Checks the magic number but reads past the version without comparing it. The offsets come
    // back as stored, so each caller has to check their range. On success the reader stands at
    // byte 16.
    int32_t magic = 0;
    int16_t version = 0, pad = 0;
    return rd.get_i32(magic) && magic == PLRFILE_MAGIC && rd.get_i16(version) && rd.get_i16(pad) &&
           rd.get_i32(plroff) && rd.get_i32(objoff);
}

} // namespace

namespace {

// The players whose files still list objects ch received since their own last write,
// and theirs in turn.
std::vector<char_data *> givers_to_write(char_data *ch) {
    // The list serves as its own work queue: a giver found is appended and later searched for
    // givers in turn. Having ch at the front stops a circle of exchanges from adding it again; it
    // is taken off at the end.
    std::vector<char_data *> out{ch};
    for (size_t i = 0; i < out.size(); ++i)
        for (const auto &[idnum, at] : out[i]->objects_from)
            for (char_data *g = character_list; g; g = g->next)
                if (!g->extracted && !IS_NPC(g) && g->specials2.idnum == idnum) {
                    // Both numbers are object marks. A giver last written at mark 5 whose object
                    // was received at 7 still lists it on disk and is added; one written at 9 has
                    // a file without it and is passed over.
                    if (g->objects_written < at && std::find(out.begin(), out.end(), g) == out.end())
                        out.push_back(g);
                    break;
                }
    out.erase(out.begin());
    return out;
}

// Writes ch's full file (path, data) with its givers' files as one step.
bool write_with_givers(char_data *ch, const std::string &path, const std::string &data) {
    // Index 0 is ch and its file, and add_giver_files appends behind it. Replacing the files in
    // one step matters because a stop between separate writes could leave an object in two files,
    // or in none.
    std::vector<char_data *> written{ch};
    std::vector<file_change> changes{{path, data, false}};
    add_giver_files(written, changes);
    if (changes.size() == 1) return write_file_atomic(path, data);
    if (!write_files_together(changes)) return false;
    // Starts at 1 because SaveCharV4 marks ch itself after this returns.
    for (size_t i = 1; i < written.size(); ++i)
        objects_on_file(written[i]);
    return true;
}

} // namespace

// On entry written holds the players being saved and changes holds their files; each giver is
// added to both, so the lists stay matched by index. Nothing is marked as written here: the caller
// does that with objects_on_file once the files are in place.
void add_giver_files(std::vector<char_data *> &written, std::vector<file_change> &changes) {
    // The count is fixed before the loop lengthens the list. The added givers need no turn of
    // their own, since givers_to_write already follows them onward.
    const size_t writers = written.size();
    for (size_t w = 0; w < writers; ++w)
        for (char_data *g : givers_to_write(written[w])) {
            // Two writers may share a giver, or one may be the giver of the other; each file goes
            // into the set once.
            if (std::find(written.begin(), written.end(), g) != written.end()) continue;
            file_change f;
            if (!player_save_image(g, f.path, f.data)) {
                log(sformat("SYSERR: %s received objects of %s, whose file could not be written.",
                            GET_NAME(written[w]), GET_NAME(g)));
                continue;
            }
            changes.push_back(std::move(f));
            written.push_back(g);
        }
}

// To be called only after the file is in place. The new mark tells later saves that this player's
// file no longer lists what was handed over before it, and the received objects need no giver's
// file any more.
void objects_on_file(char_data *ch) {
    ch->objects_written = next_object_mark();
    ch->objects_from.clear();
}

// With savemode 1 just the player section is replaced; with other values the whole file is built
// anew. Returns 1 when written, 0 when refused or when reading or writing failed, and -1 when the
// existing file has a wrong header.
int SaveCharV4(char_data *ch, int savemode, int objmode, int location) {
    if (!ch) return 0;
    if (IS_NPC(ch)) return 0;
    std::string path;
    if (!GetFilename(GET_NAME(ch), path)) return 0;

    if (savemode != 1) {
        // A full save takes the host and hash from the connection. SaveCharLinkless lends one to a
        // player who has lost it.
        if (!ch->desc) {
            mudlog(sformat("Couldn't save %s due to no descriptor.", GET_NAME(ch)), CMP, 33, 1);
            return 0;
        }
        std::string data = build_full_file(ch, objmode, location);
        if (!write_with_givers(ch, path, data)) {
            syserr(sformat("SYSERR:OPENING FILE %s", path.c_str()));
            if (objmode == 1) ForceRentCancel();
            return 0;
        }
        // Forced rent destroys only what the file no longer needs, once it is written.
        if (objmode == 1) ForceRentCommit(ch);
        // The givers were already marked in write_with_givers, so only ch is left.
        objects_on_file(ch);
        return 1;
    }

    // Player section only: the other sections stay byte for byte.
    std::string old;
    if (!read_whole_file(path, old)) {
        syserr(
            sformat("SYSERR: SAVE ALL HAS TO BE CALLED TO GENERATE PLAYER FILE %s", path.c_str()));
        return 0;
    }
    BinReader rd(old);
    int32_t plroff = 0, objoff = 0;
    if (!read_header(rd, plroff, objoff)) {
        // read_header sets no errno, and syserr would otherwise print the reason of some earlier
        // failure.
        errno = EINVAL;
        syserr("SYSERR:WRONG FILE FORMAT (looking for V4).\n");
        return -1;
    }
    // This is 16, the end of the header. The offsets are raised where needed so that header,
    // objects and player section follow in that order: two offsets of 0 both become 16.
    int32_t pos = int32_t(rd.tell());
    if (objoff < pos) objoff = pos;
    if (plroff < objoff) plroff = objoff;
    // An offset past the end would leave a hole; the section goes at the end instead.
    if (size_t(plroff) > old.size()) plroff = int32_t(old.size());
    if (size_t(objoff) > old.size()) objoff = int32_t(old.size());
    BinWriter fl;
    // The old bytes are loaded whole and written over from plroff. If the new section is shorter,
    // the rest of the old one stays behind the new end tag, where the readers have already
    // stopped.
    fl.data() = old;
    fl.seek(size_t(plroff));
    SavePlayerV4(fl, ch, location);
    // The offsets may have been corrected above, so the header is written again to match.
    put_header(fl, plroff, objoff);
    if (!write_file_atomic(path, fl.data())) {
        syserr(sformat("SYSERR:OPENING FILE %s", path.c_str()));
        return 0;
    }
    return 1;
}

namespace {

// A linkless player's save needs a connection: `scratch` stands in with the hash and
// host kept at link loss, until the caller sets ch->desc back to nullptr.
void lend_linkless_descriptor(char_data *ch, descriptor_data &scratch) {
    std::memcpy(scratch.pwd, ch->tmp_pwd, std::min(sizeof scratch.pwd, sizeof ch->tmp_pwd));
    // The copy takes the smaller of the two sizes and may cut off the NUL, so the last byte is set
    // by hand.
    scratch.pwd[sizeof scratch.pwd - 1] = '\0';
    std::memcpy(scratch.host, ch->tmp_host, std::min(sizeof scratch.host, sizeof ch->tmp_host));
    scratch.host[sizeof scratch.host - 1] = '\0';
    scratch.character = ch;
    scratch.connected = CON_PLAYING;
    ch->desc = &scratch;
}

} // namespace

int SaveCharLinkless(char_data *ch, int savemode, int objmode, int location) {
    if (!ch || ch->desc || savemode == 1) return SaveCharV4(ch, savemode, objmode, location);
    // The hash kept at link loss goes back under the connection's name for this one save.
    if (!ch->tmp_pwd[0]) {
        // Going on would replace the hash in the file with an empty one.
        mudlog(sformat("Couldn't save %s due to no descriptor.", GET_NAME(ch)), CMP, 33, 1);
        return 0;
    }
    descriptor_data scratch;
    lend_linkless_descriptor(ch, scratch);
    int r = SaveCharV4(ch, savemode, objmode, location);
    // scratch ends with this function, so the character must not keep pointing at it.
    ch->desc = nullptr;
    return r;
}

// Builds the path and contents of a full save without writing them or marking any object as saved.
// Returns false for a null or computer-run character, a name GetFilename refuses, or a player with
// neither a connection nor a kept hash.
bool player_save_image(char_data *ch, std::string &path, std::string &data) {
    if (!ch || IS_NPC(ch) || !GetFilename(GET_NAME(ch), path)) return false;
    if (ch->desc) {
        data = build_full_file(ch, 0, -1);
        return true;
    }
    if (!ch->tmp_pwd[0]) return false;
    descriptor_data scratch;
    lend_linkless_descriptor(ch, scratch);
    data = build_full_file(ch, 0, -1);
    ch->desc = nullptr;
    return true;
}

namespace {

// Walks a player section, giving each field's tag and the byte range of its payload.
// False when the section does not reach its end tag.
// Payload width of a player-section tag: a fixed byte count, COUNTED for a payload
// with a length in front, or UNKNOWN.
constexpr int COUNTED = -1, UNKNOWN = -2;
// The walk has to know each width in order to step over fields it does not decode. The exceptions
// are tested first, and every other tag between F_PLR_START and F_PLR_MARK counts as 4 bytes. A
// new field of another size must therefore be added to a list here, or the walk falls out of step.
int payload_width(int32_t tag) {
    static const int32_t one_byte[] = {
        F_PLR_SEX, F_PLR_RACE, F_PLR_LEVEL,   F_PLR_STR,     F_PLR_STRADD,    F_PLR_INT,  F_PLR_WIS,
        F_PLR_DEX, F_PLR_CON,  F_PLR_HITROLL, F_PLR_DAMROLL, F_PLR_FREEZELEV, F_PLR_BADPW};
    static const int32_t two_bytes[] = {F_PLR_LOADROOM, F_PLR_LOADROOM2, F_PLR_CLANNUM,
                                        F_PLR_REMORTNUM, F_PLR_REG_STS};
    static const int32_t counted[] = {F_PLR_NAME,    F_PLR_DESC,     F_PLR_TITLE,   F_PLR_HOST,
                                      F_PLR_SKILLS,  F_PLR_AFFECTED, F_PLR_AP_SAVE, F_PLR_POOFIN,
                                      F_PLR_POOFOUT, F_PLR_IMMUNE,   F_PLR_PASSWD,  F_PLR_REG_KEY};
    auto in = [tag](const auto &list) {
        return std::find(std::begin(list), std::end(list), tag) != std::end(list);
    };
    if (in(one_byte)) return 1;
    // The ten points from F_PLR_MANA to F_PLR_AC_LEGS are covered by range, which relies on their
    // tags being consecutive.
    if (in(two_bytes) || (tag >= F_PLR_MANA && tag <= F_PLR_AC_LEGS)) return 2;
    if (in(counted)) return COUNTED;
    if (tag == F_PLR_MOBKL_STS) return 8;
    if (tag > F_PLR_START && tag < F_PLR_MARK) return 4;
    return UNKNOWN;
}

// Walks a player section, giving each field's tag and the byte range of its payload.
// False when the section does not reach its end tag.
template <class F> bool walk_player_section(BinReader &rd, F &&field) {
    // The callback can end the walk early by returning false, which makes the whole walk return
    // false. For a counted field the range handed over includes the 4-byte length, since start is
    // taken right behind the tag.
    int32_t tag;
    while (rd.get_i32(tag)) {
        size_t start = rd.tell();
        // The end tag has no payload, so it is reported with an empty range. payload_width would
        // call it UNKNOWN, hence the test before that call.
        if (tag == F_PLR_MARK) return field(tag, start, start);
        int width = payload_width(tag);
        if (width == UNKNOWN) return false;
        size_t len = size_t(width);
        if (width == COUNTED) {
            int32_t n;
            if (!rd.get_i32(n) || n < 0) return false;
            len = size_t(n);
        }
        // Comparing with the bytes that are left avoids adding an untested length to the position:
        // with 10 bytes left, a stored length of 50 is refused before the seek.
        if (len > rd.size() - rd.tell() || !rd.seek(rd.tell() + len)) return false;
        if (!field(tag, start, rd.tell())) return false;
    }
    return false;
}

} // namespace

// Changes the host and the count of failed logins directly in the file, without loading the
// character. A failed login adds one to the count and a good one sets it to 0. Returns 1 once
// written, and then gives the earlier count through before if that is not null.
int SaveLoginRecord(const char *name, bool failed, const char *host, int *before) {
    std::string path;
    if (!GetFilename(name, path)) return 0;
    std::string old;
    if (!read_whole_file(path, old)) {
        log(sformat("SYSERR: login record of %s: %s", path.c_str(), std::strerror(errno)));
        return 0;
    }
    BinReader rd(old);
    int32_t plroff = 0, objoff = 0;
    // An offset below 16 would lie inside the header; the test also catches negative values before
    // the cast to size_t.
    if (!read_header(rd, plroff, objoff) || plroff < 16 || !rd.seek(size_t(plroff))) {
        log(sformat("SYSERR: login record of %s: not a readable player file", path.c_str()));
        return 0;
    }
    // Everything but the two fields is copied from the file as it is now.
    std::string out = old.substr(0, size_t(plroff));
    // Marks how far the old file has been carried over into out. Each change first appends the
    // untouched bytes up to its field and then moves this past the field.
    size_t copied = size_t(plroff);
    bool have_count = false, have_host = false;
    int count = 0;
    auto put_host = [&] {
        BinWriter w;
        w.put_i32(F_PLR_HOST);
        w.put_string(host);
        out += w.data();
        have_host = true;
    };
    bool whole = walk_player_section(rd, [&](int32_t tag, size_t start, size_t end) {
        size_t tag_at = start - 4;
        if (tag == F_PLR_BADPW && !have_count) {
            // The copy runs up to start, so it includes the tag; just the one payload byte is
            // replaced.
            out.append(old, copied, start - copied);
            // The cast keeps counts above 127 from turning negative where char is signed.
            count = uint8_t(old[start]);
            int now = failed ? std::min(count + 1, 255) : 0; // a full counter stays full
            out += char(uint8_t(now));
            copied = end;
            have_count = true;
        } else if (tag == F_PLR_HOST && !have_host) {
            // The copy stops before the tag, because the whole field is written anew: the new host
            // may have another length.
            out.append(old, copied, tag_at - copied);
            put_host();
            copied = end;
        } else if (tag == F_PLR_MARK) {
            out.append(old, copied, tag_at - copied);
            // A section without one of the fields gets it before its end.
            if (!have_host) put_host();
            if (!have_count) {
                BinWriter w;
                w.put_i32(F_PLR_BADPW);
                w.put_u8(failed ? 1 : 0);
                out += w.data();
            }
            // The end tag itself is not copied here; the final append brings it along with
            // whatever follows it.
            copied = tag_at;
        }
        return true;
    });
    if (!whole) {
        log(sformat("SYSERR: login record of %s: the player section is damaged", path.c_str()));
        return 0;
    }
    out.append(old, copied, std::string::npos);
    // Sections after the player section (not where a full save puts them) move with it.
    if (objoff > plroff) {
        BinWriter hdr;
        // The offset moves by the change in file size: if the new host is 3 bytes longer, an
        // offset of 800 becomes 803. The 64-bit sum keeps the steps in between from overflowing.
        hdr.put_i32(int32_t(int64_t(objoff) + int64_t(out.size()) - int64_t(old.size())));
        // Byte 12 is where the object offset lies, behind magic (4), version (2), filler (2) and
        // player offset (4). The player offset stays right, as no byte before that section changes
        // length.
        out.replace(12, 4, hdr.data());
    }
    if (!write_file_atomic(path, out)) {
        syserr(sformat("SYSERR:OPENING FILE %s", path.c_str()));
        return 0;
    }
    if (before) *before = count;
    return 1;
}

namespace {

// Keeps the file as it is beside itself before a rewrite can lose what could not be read.
void keep_unread_file(const std::string &path, const std::string &data) {
    std::string copy = keep_damaged_copy(path, data);
    // An empty path means no copy was made, and then there is nothing to announce.
    if (!copy.empty())
        log(sformat("SYSERR: %s could not be read whole; a copy is kept as %s", path.c_str(),
                    copy.c_str()));
}

} // namespace

// Loads the sections chosen by mask. Returns -1 if the name is refused or the file cannot be read
// or has the wrong magic number, otherwise 0, even when sections are damaged. A caller that must
// know passes damaged, which receives the bits of the requested sections that could not be read
// whole.
int LoadCharV4(const char *name, char_data *ch, int mask, int *damaged) {
    if (damaged) *damaged = 0;
    std::string path;
    if (!GetFilename(name, path)) return -1;
    std::string data;
    if (!read_whole_file(path, data)) {
        // No file is the usual answer for a new name, and a name may be a mistyped secret.
        if (errno != ENOENT)
            log(sformat("SYSERR: reading %s: %s", path.c_str(), std::strerror(errno)));
        return -1;
    }
    BinReader fl(data);
    int32_t magic = 0, plroff = 0, objoff = 0;
    int16_t version = 0, pad = 0;
    if (!fl.get_i32(magic) || magic != PLRFILE_MAGIC) {
        mudlog("SYSERR:WRONG FILE FORMAT (looking for V4).\n", CMP, 33, 1);
        return -1;
    }
    int bad = 0;
    if (!fl.get_i16(version) || !fl.get_i16(pad) || !fl.get_i32(plroff) || !fl.get_i32(objoff))
        bad = mask;
    // A file of another version is not read at all: every requested section is reported as
    // damaged, yet the result is still 0.
    if (version != PLRFILE_VERSION) {
        if (mask & LOAD_PLAYER) mudlog(sformat("Version from file: %d.\n", version), CMP, 33, 1);
        if (damaged) *damaged = mask;
        return 0;
    }
    // Each section is found by its header offset.
    if ((mask & LOAD_ALIASES) && !bad) {
        // The aliases have no offset in the header; they start right behind it at byte 16.
        if (fl.seek(16)) Load_AliasesV4(ch, fl);
    }
    if ((mask & LOAD_OBJECTS) && !(bad & LOAD_OBJECTS)) {
        // Testing against 16 first also stops a negative offset from becoming a huge size_t.
        if (objoff >= 16 && fl.seek(size_t(objoff))) {
            if (!Load_ObjsV4(ch, LOAD_TO_CHAR, fl)) bad |= LOAD_OBJECTS;
        } else {
            mudlog(sformat("SYSERR: object section of %s out of the file", path.c_str()), CMP, 33,
                   1);
            bad |= LOAD_OBJECTS;
        }
    }
    if ((mask & LOAD_PLAYER) && !(bad & LOAD_PLAYER)) {
        if (plroff >= 16 && fl.seek(size_t(plroff))) {
            if (!LoadPlayerV4(ch, fl)) bad |= LOAD_PLAYER;
        } else {
            mudlog(sformat("SYSERR: player section of %s out of the file", path.c_str()), CMP, 33,
                   1);
            bad |= LOAD_PLAYER;
        }
    }
    // The next full save writes only what was read: the objects lost are kept on disk.
    if (bad & LOAD_OBJECTS) keep_unread_file(path, data);
    if (damaged) *damaged = bad & mask;
    return 0;
}

namespace {
// The players still to save in this round: a slice of them is saved each pass, so
// a round of many players never stalls the game for one long pass. Entries are
// only compared, never followed, until found again among the connections.
std::vector<const char_data *> autosave_queue;
// Index of the next queue entry to take; the entries before it have had their turn in this round.
size_t autosave_next = 0;

// Tested when the round starts and again at the player's turn, so someone who has left the game or
// whose PLR_CRASH flag is gone by then is passed over.
bool autosave_candidate(descriptor_data *d) {
    char_data *ch = d->character;
    return d->connected == CON_PLAYING && ch && !IS_NPC(ch) && !ch->extracted &&
           PLR_FLAGGED(ch, PLR_CRASH);
}
} // namespace

// Begins a new round and drops whatever was left of an unfinished one.
void AutoSaveStart() {
    autosave_queue.clear();
    autosave_next = 0;
    for (descriptor_data *d = descriptor_list; d; d = d->next)
        if (autosave_candidate(d)) autosave_queue.push_back(d->character);
}

// Saves up to max_files queued players and returns true while entries remain, so the caller
// repeats it until it gets false. The limit counts players: files of givers come on top, and
// entries that are no longer candidates do not use it up.
bool AutoSaveStep(int max_files) {
    // Every file of the slice is staged first and covered by one sync before the
    // renames: each save stays atomic without a sync of its own. A player holding
    // objects whose giver's file still lists them is written with its givers as one
    // step of its own.
    struct staged {
        char_data *ch;
        std::string path, tmp;
    };
    std::vector<staged> pass;
    int taken = 0;
    while (autosave_next < autosave_queue.size() && taken < max_files) {
        const char_data *want = autosave_queue[autosave_next++];
        char_data *ch = nullptr;
        // Looked up again: the player may have left or lost its link since the round began.
        for (descriptor_data *d = descriptor_list; d && !ch; d = d->next)
            if (autosave_candidate(d) && d->character == want) ch = d->character;
        if (!ch) continue;
        ++taken;
        staged s{ch, {}, {}};
        if (!GetFilename(GET_NAME(ch), s.path)) continue;
        std::string data = build_full_file(ch, 0, -1);
        std::vector<char_data *> written{ch};
        std::vector<file_change> changes{{s.path, data, false}};
        add_giver_files(written, changes);
        // More than one entry means at least one giver has to be replaced together with this
        // player, so the files are written at once instead of joining the staged slice.
        if (changes.size() > 1) {
            if (!write_files_together(changes)) {
                log(sformat("SYSERR: automatic save of %s failed: %s", GET_NAME(ch),
                            std::strerror(errno)));
                continue;
            }
            // Only this player's flag is cleared. Givers written alongside keep theirs and are
            // still saved at their own turn.
            REMOVE_BIT(ch->specials2.act, PLR_CRASH);
            for (char_data *w : written)
                objects_on_file(w);
            continue;
        }
        if (!stage_file(s.path, data, s.tmp)) {
            // The flag stays, so the next round tries again.
            log(sformat("SYSERR: automatic save of %s failed: %s", GET_NAME(ch),
                        std::strerror(errno)));
            continue;
        }
        pass.push_back(std::move(s));
    }
    // Worked out before the queue is emptied below, since the result is still needed for the
    // return.
    bool more = autosave_next < autosave_queue.size();
    if (!more) {
        autosave_queue.clear();
        autosave_next = 0;
    }
    if (pass.empty()) return more;
    if (!sync_staged(pass.front().tmp)) {
        log(sformat("SYSERR: automatic save: sync failed: %s", std::strerror(errno)));
        // None of the renames has happened yet, so the old files stay as they were. The flags stay
        // set as well, and the next round takes these players again.
        for (staged &s : pass)
            discard_staged(s.tmp);
        return more;
    }
    for (staged &s : pass) {
        if (commit_staged(s.tmp, s.path)) {
            // The flag and the object marks change only after the rename, so they do not claim a
            // save that is not in place.
            REMOVE_BIT(s.ch->specials2.act, PLR_CRASH);
            objects_on_file(s.ch);
        } else {
            log(sformat("SYSERR: automatic save of %s failed: %s", GET_NAME(s.ch),
                        std::strerror(errno)));
        }
    }
    return more;
}

// Runs a whole round in one call; a limit of INT_MAX is larger than any queue.
void AutoSave() {
    AutoSaveStart();
    AutoSaveStep(INT_MAX);
}

// Returns how many files were deleted. It must run before the first save, because a temporary file
// in use at that moment would be deleted too.
int remove_stale_player_temporaries() {
    int removed = 0;
    // No save runs before the boot ends: every temporary is a crash's leftover.
    auto clean = [&removed](const std::string &dir) {
        DIR *in = opendir(dir.c_str());
        // A directory that does not exist, or a plain file lying among the groups, is skipped.
        if (!in) return;
        while (dirent *e = readdir(in))
            if (is_stale_temporary(e->d_name) && ::unlink((dir + "/" + e->d_name).c_str()) == 0)
                ++removed;
        closedir(in);
    };
    if (DIR *top = opendir("plrobjs")) {
        // Skipping names that begin with a dot leaves out "." and "..", so neither plrobjs itself
        // nor its parent is searched from here.
        while (dirent *group = readdir(top))
            if (group->d_name[0] != '.') clean(std::string("plrobjs/") + group->d_name);
        closedir(top);
    }
    // The other rewritten files: clan.dat, the boards, the vote files, the id counter.
    for (const char *dir : {".", "boards", "misc", "database"})
        clean(dir);
    if (removed)
        log(sformat("Removed %d stale temporary files from the data directory.", removed));
    return removed;
}

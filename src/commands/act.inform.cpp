// The smaller information commands: the fixed text pages, the level table,
// consider, the toggle summary, the command lists, diagnose, search and the
// immortals' command list and help.
#include <string>
#include "combat/learning.h"

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/comm.h"
#include "core/help.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

// Ends in its own line break because do_gen_ps sends it straight to the character, not through the
// pager.
const char *const dremmelmud_version = "VrellMUD, version 3.00\n\r";

namespace {

// Index into a character's skill table, used by do_search for the roll and for learning from a
// failed one.
constexpr int SKILL_SEARCH = 156;

const char *on_off(bool b) {
    return b ? "ON" : "OFF";
}
const char *yes_no(bool b) {
    return b ? "YES" : "NO";
}

// Seven names of "%-11s" to a line, closed by a line end.
void add_listed(std::string &buf, int &count, const char *name) {
    // A name longer than eleven characters is not cut: it pushes the rest of its line to the
    // right.
    buf += sformat("%-11s", name);
    // The count runs over the whole list, so a caller starts it at 0 and passes the same variable
    // for each name; breaks fall after names 7, 14, 21 and so on.
    if (++count % 7 == 0) buf += "\n\r";
}

// Here d is the victim's hit points minus the character's, so a positive value means the victim
// has more. The first bound reached wins, so the tests must stay in descending order. 300 against
// the character's 150 gives 150, past 101 but short of 201: "quite a bit tougher". 150 against 200
// gives -50: "shouldn't have much trouble".
const char *hp_line(int d) {
    if (d >= 7502) return "Wouldn't you prefer a nice game of chess?\n\r";
    if (d >= 5001) return "If you are intent on dying, just ask to fight the T-1000.\n\r";
    if (d >= 2501) return "You should have your head examined.\n\r";
    if (d >= 1501) return "What would you like on your tombstone?\n\r";
    if (d >= 1001) return "%s should be done with you in time for tea.\n\r";
    if (d >= 501) return "You really should reconsider this.\n\r";
    if (d >= 351) return "Perhaps you should try the newbie realms.\n\r";
    if (d >= 201) return "You'll need a lot of luck to pull this off.\n\r";
    if (d >= 101) return "%s is quite a bit tougher than you are.\n\r";
    // The even band is lopsided, from -24 to 100: a lead of 100 for the victim still reads as
    // fair, while a lead of 25 for the character does not.
    if (d >= -24) return "A fairly even fight.\n\r";
    if (d >= -74) return "You shouldn't have much trouble with %s.\n\r";
    if (d >= -149) return "You are definitely tougher than %s\n\r";
    if (d >= -249) return "A walk in the park.\n\r";
    if (d >= -499) return "What a waste of time.\n\r";
    return "Why don't you pick on someone your own size, you bully.\n\r";
}

// Here a is the character's armour class minus the victim's, and a lower class is better armour,
// so a positive gap favours the victim. 60 against 20 gives 40: "far superior to yours". -20
// against 15 gives -35: "turning green". As in hp_line, the bounds must stay in descending order.
const char *ac_line(int a) {
    if (a >= 101) return "I doubt that you'll be able to even scratch %s.\n\r";
    if (a >= 76) return "What are you wearing? Newbie gear?\n\r";
    if (a >= 51) return "You really should get better armor before trying this.\n\r";
    if (a >= 31) return "%s's armor is far superior to yours.\n\r";
    if (a >= 21) return "%s is considerably more armored than you.\n\r";
    if (a >= 11) return "%s is slightly more armored than you.\n\r";
    if (a >= -9) return "%s is armored about the same as you.\n\r";
    // The band between "about the same" and "turning green": the mobile is the worse armoured.
    if (a >= -29) return "%s is slightly less armored than you.\n\r";
    if (a >= -49) return "%s is turning green just looking at your fine armor.\n\r";
    if (a >= -74) return "%s is practically naked compared to you.\n\r";
    return "You can chop through %s like a hot knife through butter.\n\r";
}

// The lines above hold at most one "%s", the mobile's name.
std::string fill_name(const char *line, const char_data *mob) {
    std::string s = line;
    // A line without the marker comes back unchanged. The name is put in by replacement and not
    // through a format call, so a percent sign inside it stays plain text.
    size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, GET_NAME(mob));
    return s;
}

} // namespace

// One handler serves many commands: subcmd picks a global text and the shared call at the end
// pages it. The version line and the screen clear are sent directly and return early, and an
// unknown subcmd shows nothing.
void do_gen_ps(char_data *ch, const char *, int, int subcmd) {
    const std::string *text = nullptr;
    switch (subcmd) {
    case SCMD_INFO:
        text = &info;
        break;
    case SCMD_HANDBOOK:
        text = &handbook;
        break;
    case SCMD_CREDITS:
        text = &credits;
        break;
    case SCMD_NEWS:
        text = &news;
        break;
    case SCMD_WIZLIST:
        text = &wizlist;
        break;
    case SCMD_POLICY:
        text = &policies;
        break;
    case SCMD_VERSION:
        send_to_char(dremmelmud_version, ch);
        return;
    case 107:
        text = &immlist;
        break;
    case SCMD_CLS:
        // ANSI sequences: the first moves the cursor to the top left, the second erases from the
        // cursor to the end of the screen, so their order matters.
        send_to_char("\033[H\033[J", ch);
        return;
    case SCMD_HANDBOOK2:
        text = &handbook2;
        break;
    case SCMD_HANDBOOK3:
        text = &handbook3;
        break;
    case SCMD_QHANDBOOK:
        text = &qhandbook;
        break;
    case 112:
        // With the rule off the command is silent, just as for an unknown subcmd.
        if (!rules().wiznews_text) return;
        text = &wiznews;
        break;
    default:
        return;
    }
    // The pager keeps its own copy: a reboot may replace the text meanwhile.
    if (ch->desc) page_string(ch->desc, *text, 0);
}

void do_levels(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("You ain't nothin' but a hound-dog.\n\r", ch);
        return;
    }
    std::string buf;
    const int sex = ch->player.sex;
    // A character of neither sex first gets one "Oh dear." per mortal level, then the table below
    // with levels and experience but no titles.
    if (sex != SEX_MALE && sex != SEX_FEMALE) {
        std::string oh;
        for (int i = 1; i <= LVL_MAX_MORTAL; ++i)
            oh += "Oh dear.\n\r";
        send_to_char(oh, ch);
    }
    for (int i = 1; i <= LVL_MAX_MORTAL; ++i) {
        // The titles table is indexed by the level itself, so it must reach LVL_MAX_MORTAL; entry
        // 0 is not shown.
        buf += sformat("[%2d] %7d : ", i, titles[i].exp);
        if (sex == SEX_MALE)
            buf += titles[i].title_m;
        else if (sex == SEX_FEMALE)
            buf += titles[i].title_f;
        buf += "\n\r";
    }
    send_to_char(buf, ch);
}

void do_consider(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    // An empty word skips the lookup and ends in the same question as a name that matches nobody.
    char_data *victim = word.empty() ? nullptr : get_char_room_vis(ch, word.c_str());
    if (!victim) {
        send_to_char("Consider killing who?\n\r", ch);
        return;
    }
    // Must come before the player test below, which would otherwise catch a player who names
    // himself.
    if (victim == ch) {
        send_to_char("Easy!  Very easy indeed!\n\r", ch);
        return;
    }
    if (!IS_NPC(victim)) {
        send_to_char("Would you like to borrow a cross and a shovel?\n\r", ch);
        return;
    }
    // The two gaps are taken in opposite directions: victim minus character for hit points,
    // character minus victim for armour. Because a low armour class is good, a positive gap
    // favours the victim in both.
    send_to_char(fill_name(hp_line(victim->points.hit - ch->points.hit), victim), ch);
    if (GET_LEVEL(victim) >= LVL_IMMORT) {
        // For a victim of immortal level the armour line is left out, and the warning in its place
        // depends on the rule.
        if (rules().consider_immortal_warning)
            send_to_char("Damage an immortal?! You really are insane.\r\n", ch);
    } else
        send_to_char(fill_name(ac_line(ch->points.ac_body - victim->points.ac_body), victim), ch);
}

void do_toggle(char_data *ch, const char *, int, int) {
    if (IS_NPC(ch)) return;
    const int32_t p = ch->specials2.pref;
    // Made into text beforehand so that either OFF or the number fits the same string slot of the
    // table.
    std::string wimp = ch->specials2.wimp_level == 0 ? std::string("OFF")
                                                     : sformat("%-3d", ch->specials2.wimp_level);
    // The thirteen values follow the slots left to right, line by line. Summon Protect and Repeat
    // Comm. are shown inverted, because their bits store the opposite: a clear PRF_SUMMONABLE
    // reads as protection ON.
    send_to_char(
        sformat("Hit Pnt Display: %-3s         Brief Mode: %-3s     Summon Protect: %-3s\n\r"
                " Move Pnt Disp.: %-3s       Compact Mode: %-3s           On Quest: %-3s\n\r"
                "   Mana Display: %-3s             NoTell: %-3s       Repeat Comm.: %-3s\n\r"
                "   Auto Display: %-3s               Deaf: %-3s\t     Wimp Level: %-3s\n\r"
                "       Autoloot: %-3s\n\r",
                on_off(IS_SET(p, PRF_DISPHP)), on_off(IS_SET(p, PRF_BRIEF)),
                on_off(!IS_SET(p, PRF_SUMMONABLE)), on_off(IS_SET(p, PRF_DISPMOVE)),
                on_off(IS_SET(p, PRF_COMPACT)), yes_no(IS_SET(p, PRF_QUEST)),
                on_off(IS_SET(p, PRF_DISPMANA)), on_off(IS_SET(p, PRF_NOTELL)),
                yes_no(!IS_SET(p, PRF_NOREPEAT)), on_off(IS_SET(p, PRF_DISPAUTO)),
                yes_no(IS_SET(p, PRF_DEAF)), wimp.c_str(), on_off(IS_SET(p, PRF_AUTOLOOT))),
        ch);
}

void do_commands(char_data *ch, const char *argument, int, int subcmd) {
    std::string word;
    one_argument(argument, word);
    char_data *vict = ch;
    if (!word.empty()) {
        vict = get_char_vis(ch, word.c_str());
        if (!vict || IS_NPC(vict)) {
            send_to_char("Who is that?\n\r", ch);
            return;
        }
        // Equal levels pass; the list of a higher level character is refused.
        if (GET_LEVEL(ch) < GET_LEVEL(vict)) {
            send_to_char("Can't determine commands of people above your level.\n\r", ch);
            return;
        }
    }
    const bool socials = subcmd == SCMD_SOCIALS;
    std::string buf =
        sformat("The following %s are available to %s:\n\r", socials ? "socials" : "commands",
                vict == ch ? "you" : GET_NAME(vict));
    int count = 0;
    for (int i = 1; i <= num_of_cmds; ++i) {
        // The sort position counts from 0 while cmd_info counts from 1, so cmd_info[cmd] and
        // command[cmd - 1] describe the same command: a sort position of 4 gives cmd_info[5] and
        // command[4]. Walking i this way lists the commands in sorted order, not table order.
        int cmd = cmd_info[i].sort_pos + 1;
        const command_info &c = cmd_info[cmd];
        if (!*command[cmd - 1]) continue; // the two empty slots of the table
        // The level compared is that of the character asked about, not of the reader. A negative
        // minimum level keeps an entry out of both lists.
        if (c.minimum_level >= 0 && c.minimum_level <= GET_LEVEL(vict) &&
            (c.is_social != 0) == socials)
            add_listed(buf, count, command[cmd - 1]);
    }
    buf += "\n\r";
    if (ch->desc) page_string(ch->desc, buf, 1);
}

void do_diagnose(char_data *ch, const char *argument, int, int) {
    std::string word;
    one_argument(argument, word);
    if (!word.empty()) {
        char_data *vict = get_char_room_vis(ch, word.c_str());
        if (!vict)
            send_to_char("No-one by that name here.\n\r", ch);
        else
            diag_char_to_char(vict, ch);
        return;
    }
    char_data *opp = ch->specials.fighting;
    // An opponent already marked as extracted counts as no opponent.
    if (opp && !opp->extracted)
        diag_char_to_char(opp, ch);
    else
        send_to_char("Diagnose who?\n\r", ch);
}

void do_search(char_data *ch, const char *, int, int) {
    // The price falls as the level rises: 55 movement points at level 10, 35 at level 30.
    int cost = 65 - GET_LEVEL(ch);
    if (ch->points.move < cost) {
        send_to_char("You are too exhausted to search.\n\r", ch);
        return;
    }
    // Paid before the roll, so a failed search costs as much as a successful one.
    ch->points.move = sh_int(ch->points.move - cost);
    // A character with no skill table, such as a mobile, searches with a skill of 80.
    int skill = ch->skills.empty() ? 80 : ch->skills[SKILL_SEARCH];
    if (number(1, 101) > skill) {
        send_to_char("You don't find anything.\n\r", ch);
        learn_from_mistake(ch, SKILL_SEARCH, SPHERE_THIEF);
        return;
    }
    bool found = false;
    if (ch->in_room != NOWHERE)
        for (int dir = 0; dir < NUM_OF_DIRS; ++dir) {
            const room_direction_data *e = world[ch->in_room].dir_option[dir].get();
            if (!e || e->to_room == NOWHERE) continue;
            // An exit counts while it is both closed and secret. One opened by an action is passed
            // over without a hint.
            if (!IS_SET(e->exit_info, EX_CLOSED) || !IS_SET(e->exit_info, EX_SECRET) ||
                IS_SET(e->exit_info, EX_ACTION))
                continue;
            // A secret exit without a keyword has no name to give.
            if (e->keyword.empty()) continue;
            // The search just tells: the exit keeps its bits, so it stays closed and secret. The
            // loop goes on, so one success can reveal several exits.
            send_to_char(
                sformat("You detect a %s to the %s\n\r", fname(e->keyword.c_str()), dirs[dir]), ch);
            found = true;
        }
    if (!found) send_to_char("You don't find anything.\n\r", ch);
}

void do_wizh(char_data *ch, const char *argument, int, int) {
    if (!ch->desc) return;
    const char *arg = skip_spaces(argument);
    if (!*arg) {
        std::string buf = "The following priviledged commands are available to you:\n\r";
        int count = 0;
        for (int i = 1; i <= num_of_cmds; ++i) {
            int cmd = cmd_info[i].sort_pos + 1;
            const command_info &c = cmd_info[cmd];
            // Keeps commands from LVL_IMMORT up to the reader's own level. Unlike do_commands, it
            // does not separate socials.
            if (*command[cmd - 1] && c.minimum_level >= LVL_IMMORT &&
                c.minimum_level <= GET_LEVEL(ch))
                add_listed(buf, count, command[cmd - 1]);
        }
        buf += "\n\r";
        page_string(ch->desc, buf, 1);
        return;
    }
    // Both are needed: the index to find an entry and the open file to read its text from.
    if (wizhelp_index.empty() || !wizhelp_fl) {
        send_to_char("No help available.\n\r", ch);
        return;
    }
    // A negative result means no match; otherwise it is a position in the index, whose pos tells
    // help_read_entry where the text is.
    const int hit = help_search(wizhelp_index, top_of_wizhelpt, arg);
    if (hit < 0) {
        send_to_char("There is no wiz help entry for that.\n\r", ch);
        return;
    }
    page_string(ch->desc, help_read_entry(wizhelp_fl, wizhelp_index[size_t(hit)].pos), 1);
}

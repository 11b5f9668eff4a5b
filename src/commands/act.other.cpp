// The player's other commands: leaving and saving, gaining levels, the message-of-the-day
// editor and the refusal of words only special procedures answer. Settings, groups,
// stealth and the board shortcuts have files of their own (act.settings, act.group,
// act.stealth, act.gen_write); act.other.h declares them all.
#include "commands/act.other.h"
#include "combat/fight.h"
#include "combat/learning.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "builds/rules.h"
#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
#include "world/clans.h"
#include "immortal/act.wizard2.h"
#include "mobiles/shop.h"
#include "world/boards.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

namespace {

constexpr int SKILL_CHANNEL = 214;

const char *const IMMORTAL_NOTICE =
    "Sorry, but on VrellMUD you cannot automatically advance to an Immortal\n\rPosition.  You "
    "must petition to be advanced even to level 31.\n\r\n\rYou must mud-mail Kessaly to request "
    "an immortal\n\rposition along with what you hope to accomplish as an immortal.\n\r\n\rPlease "
    "also note the following--all immortals regardless of the\n\rlevel must work to actually "
    "KEEP thier positions.  Immortality is\n\ra priveledge, not a right.  Abuse of powers by an "
    "immortal can result\n\rin loss of immortality or in the worse cases freezing--and the IMPs\n\r"
    "and CIMPs are the final authorities in these matters.  Being an\n\rImmortal can be a lot of "
    "fun--but it's a lot of hard work sometimes\n\ras well.  Immortals have to play STRICTLY by "
    "the rules.  No cheating\n\rIs tolerated.\n\r\n\r --Morvane and Kessaly, IMPs.";

} // namespace

const char *SAVE_LEVELS_FILE = "misc/save_levels";

int save_level_for(const char *name) {
    FILE *fl = std::fopen(SAVE_LEVELS_FILE, "r");
    if (!fl) return -1;
    int found = -1;
    char line[256];
    while (found < 0 && std::fgets(line, sizeof line, fl)) {
        char who[64];
        int level;
        if (line[0] == '#') continue;
        if (std::sscanf(line, "%63s %d", who, &level) != 2) continue;
        if (std::strcmp(who, name) == 0 && level >= 0 && level < NUM_LEVELS) found = level;
    }
    std::fclose(fl);
    return found;
}

void do_quit(char_data *ch, const char *argument, int, int subcmd) {
    // Quitting a borrowed body would take its player out with the immortal's password.
    if (ch->desc && ch->desc->original) {
        send_to_char("You can't quit in a borrowed body.\n\r", ch);
        do_return(ch, "", 0, 0);
        return;
    }
    if (IS_NPC(ch) || !ch->desc) return;
    descriptor_data *d = ch->desc;
    if (subcmd == SCMD_QUI) {
        send_to_char("You have to type quit - no less, to quit!\n\r", ch);
        return;
    }
    if (ch->specials.fighting) {
        send_to_char("No way!  You're fighting for your life!\n\r", ch);
        return;
    }
    if (GET_POS(ch) <= POS_INCAP && !PLR_FLAGGED(ch, PLR_PERMDEAD)) {
        send_to_char("You die before your time...\n\r", ch);
        die(ch);
        return;
    }
    if (GET_LEVEL(ch) <= LVL_MAX_MORTAL) {
        // The first word as typed: one_argument would lower it and skip fill words.
        const char *typed = skip_spaces(argument);
        size_t len = 0;
        while (typed[len] && !std::isspace((unsigned char)typed[len]))
            ++len;
        if (len == 0) {
            send_to_char("You must type your passwd in with the quit command.\n\r", ch);
            return;
        }
        std::string exact(typed, len);
        if (!password_matches(exact.c_str(), d->pwd)) {
            mudlog(sformat("Bad quit attempt: %s", GET_NAME(ch)), BRF, LVL_DEMIGOD, 1);
            send_to_char("INVALID PASSWD\n\r", ch);
            return;
        }
    }
    const bool lose_character = GET_LEVEL(ch) <= 10;
    // The name is kept, and the clan left, while the record is still certainly ours; a
    // clan change that cannot be written keeps the player here, file and roster as they were.
    const std::string name = GET_NAME(ch);
    if (lose_character && rules().delete_leaves_clan && !leave_clan_for_deletion(ch)) return;
    act("Goodbye, friend.. Come back soon!", 0, ch, nullptr, nullptr, TO_CHAR);
    if (ch->specials.invis_level <= 0)
        act("$n has left the game.", 1, ch, nullptr, nullptr, TO_ROOM);
    mudlog(sformat("%s has quit the game.", GET_NAME(ch)), CMP, MAX(LVL_DEMIGOD, GET_LEVEL(ch)), 1);
    ExtractObjects(ch);
    extract_char(ch); // saves without objects and returns the connection to the menu
    if (lose_character) {
        // Closed at the end of the pass, where nothing holds the record any more; the
        // menu extraction queued is for a player who stays.
        if (!d->output.empty() && d->output.back() == MENU) d->output.pop_back();
        d->connected = CON_CLOSE;
        delete_player_files(name); // the file and everything kept beside it (the letters)
    }
}

void do_save(char_data *ch, const char *, int cmd, int) {
    if (IS_NPC(ch) || !ch->desc) return;
    int level = save_level_for(GET_NAME(ch));
    if (level >= 0) ch->player.level = sbyte(level);
    if (cmd != 0) send_to_char(sformat("Saving %s.\n\r", GET_NAME(ch)), ch);
    SaveCharV4(ch, 3, 0, -1);
}

void do_gain(char_data *ch, const char *, int, int) {
    if (GET_LEVEL(ch) > LVL_MAX_MORTAL) {
        send_to_char("Yeah, you WISH it was that easy to gain a level!\n\r", ch);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("Doh!  *slap!*\n\r", ch);
        return;
    }
    int level = GET_LEVEL(ch);
    if (level < 0) return;
    if (ch->points.exp < titles[level + 1].exp) {
        send_to_char("You don't have enough credits to rise a level yet!\n\r", ch);
        return;
    }
    if (level == LVL_MAX_MORTAL) {
        send_to_char(IMMORTAL_NOTICE, ch);
        return;
    }
    send_to_char("You rise a level!\n\r", ch);
    if (PRF2_FLAGGED(ch, PRF2_CLANINFO))
        send_to_clan(sformat("[CLAN] %s has gained a level!\r\n", GET_NAME(ch)),
                     ch->specials2.clannum);
    ch->player.level = sbyte(level + 1);
    if (GET_LEVEL(ch) >= 17 && int(ch->skills.size()) > SKILL_CHANNEL &&
        ch->skills[SKILL_CHANNEL] == 0) {
        ch->skills[SKILL_CHANNEL] = 90;
        send_to_char("You gain the ability to channel your energy into others!\n\r", ch);
    }
    ch->points.exp -= titles[GET_LEVEL(ch)].exp;
    advance_level(ch);
    set_title(ch);
}

void do_edit(char_data *ch, const char *argument, int, int) {
    std::string which;
    const char *rest = one_argument(argument, which);
    if (which.empty()) {
        send_to_char("File editor available for:\r\n---------------------------\r\nmotd imotd\r\n",
                     ch);
        return;
    }
    const char *path;
    std::string *text;
    if (is_abbrev(which.c_str(), "motd")) {
        path = "text/motd";
        text = &motd;
    } else if (is_abbrev(which.c_str(), "imotd")) {
        path = "text/imotd";
        text = &imotd;
    } else {
        send_to_char("Unknown filename.\r\n", ch);
        return;
    }
    if (IS_NPC(ch)) {
        send_to_char("Homey don't play that.\r\n", ch);
        return;
    }
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        perror("do_edit");
        send_to_char("Could not open file.\r\n", ch);
        return;
    }
    time_t now = time(nullptr);
    char stamp[32] = {};
    ctime_r(&now, stamp);
    const std::string line = sformat("%-4s (%6.6s) %s", GET_NAME(ch), stamp + 4, skip_spaces(rest));
    // A line that did not reach the file whole is taken back off it: the file and the text
    // shown at login stay as they were.
    const off_t before = lseek(fd, 0, SEEK_END);
    bool written = before >= 0;
    for (size_t done = 0; written && done < line.size();) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            written = false;
        else
            done += size_t(n);
    }
    if (!written) {
        perror("do_edit");
        if (before >= 0 && ftruncate(fd, before) != 0) perror("do_edit");
    }
    if (::close(fd) != 0) perror("do_edit");
    if (!written) {
        send_to_char("Could not write the file; nothing was added.\r\n", ch);
        return;
    }
    send_to_char("Line added.\r\n", ch);
    file_to_string_alloc(path, *text);
}

void do_not_here(char_data *ch, const char *, int, int) {
    send_to_char("Sorry, but you can't do that here!\n\r", ch);
}

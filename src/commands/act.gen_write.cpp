// The short board commands: bug, idea, typo and the staff boards.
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
#include <unistd.h>
#include <vector>

#include "commands/act.comm.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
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

// Picks the board's room number from subcmd, takes ch there without any message for a single
// gen_board call, then brings it back. An unknown subcmd returns before anything is sent or moved.
void do_gen_write(char_data *ch, const char *argument, int, int subcmd) {
    int vnum;
    switch (subcmd) {
    case SCMD_BUG:
        vnum = 1153;
        break;
    case SCMD_IDEA:
        vnum = 1152;
        break;
    case SCMD_MORTB:
        vnum = 1076;
        break;
    case SCMD_QUESTB:
        vnum = 1066;
        break;
    case SCMD_TYPO:
        vnum = 23803;
        break;
    case SCMD_IMMORTB:
        vnum = 1204;
        break;
    case SCMD_FREEZEB:
        vnum = 1202;
        break;
    case SCMD_IMPB:
        vnum = 301;
        break;
    case SCMD_TRADEB:
        vnum = 1088;
        break;
    default:
        return;
    }
    // Both are indexes into world, not room numbers; was_in is kept because ch->in_room changes
    // with the move below.
    const int board_room = real_room(vnum);
    const int was_in = ch->in_room;
    // Never put the writer into no room: without the board's room there is nothing to do.
    if (board_room < 0 || was_in == NOWHERE) {
        send_to_char("That board cannot be reached right now.\n\r", ch);
        return;
    }
    std::string word;
    const char *rest = one_argument(argument, word);
    rest = skip_spaces(rest);
    int cmd;
    std::string arg = rest;
    // rfind from position 0 is a prefix test on the typed word: "writes" counts as write, but
    // "wri" does not and falls through to the look case.
    if (!word.empty() && word.rfind("remove", 0) == 0) {
        cmd = CMD_REMOVE;
    } else if (!word.empty() && word.rfind("write", 0) == 0) {
        cmd = CMD_WRITE;
        // Added before the move, while was_in is the place being reported: "write bad door" typed
        // in room 3001 becomes "bad door - room #3001".
        if (subcmd == SCMD_BUG || subcmd == SCMD_TYPO)
            arg += sformat(" - room #%d", world[was_in].number);
    } else if (!word.empty() && word.rfind("read", 0) == 0) {
        cmd = CMD_READ;
    } else {
        cmd = CMD_LOOK;
        arg = "board";
    }
    char_from_room(ch);
    char_to_room(ch, board_room);
    int handled = gen_board(ch, cmd, arg.c_str());
    // gen_board may leave ch extracted or in another room. Only a character still standing in the
    // board's room is put back.
    if (!ch->extracted && ch->in_room == board_room) {
        char_from_room(ch);
        char_to_room(ch, was_in);
    }
    if (!handled) send_to_char("That board cannot be reached right now.\n\r", ch);
}

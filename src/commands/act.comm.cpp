// Talking: say, group-say, tells and replies, whispers, the shared channels,
// the quest and information channels, paging and writing notes.
#include "commands/act.comm.h"

#include <cstring>
#include <string>

#include "builds/rules.h"
#include "core/color.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

// The lowest level for the shared channels in do_gen_com; newbie and csay are exempt from it.
int level_can_shout = 10;
// Movement points taken for one holler; at 0 hollering is free.
int holler_move_cost = 0;
// The current automatic quest, which do_nsay turns into text for the qann option. Mode 1 asks for
// an object, any other value for a mobile, and thingnum is the number shown.
autoquest_data autoquest;

// Option name and lowest level for nsay, ended by the "\n" row that the loops stop at. Rows line
// up by index with info_texts, so a change in one table needs the same change in the other. Order
// also settles abbreviations, as the first match wins: sd1 must stand before sd10, or typing "sd1"
// would pick the ten-minute notice.
const info_struct info_cmds[] = {
    {"quest", 31}, {"sd1", 35}, {"sd5", 35}, {"sd10", 35}, {"sd0", 35},
    {"news", 32},  {"bye", 31}, {"hi", 31},  {"qann", 36}, {"\n", 0},
};

namespace {

constexpr const char *RED = "\033[31m";
constexpr const char *GREEN = "\033[32m";
constexpr const char *MAGENTA = "\033[35m";
constexpr const char *RESET = "\033[0m";

// Row i is the text for info_cmds[i]; sd0 at index 4 gives the immediate shutdown line. A null
// entry means the text is built when the option is used.
const char *const info_texts[] = {
    "ANNOUNCEMENT: Quest starting, turn on the Quest channel!",
    "SHUTDOWN: T-Minus |1|minute for Mud Shutdown!",
    "SHUTDOWN: T-Minus |5|minutes for Mud Shutdown!",
    "SHUTDOWN: T-Minus |10|minutes for Mud Shutdown!",
    "SHUTDOWN: Mud is going down immediately!",
    "ANNOUNCEMENT: READ THE NEWS!!",
    "See ya later all! Have fun!",
    "Hi Mudders! How's it going?",
    nullptr, // qann: filled from autoquest
};

// The shared channels, one row per do_gen_com sub-command.
struct channel_row {
    int32_t off_bit;   // preference bit that turns the channel off
    const char *muted; // the speaker is NOSHOUT
    // Used bare for the speaker and with an added s for listeners, so "gossip" gives "You gossip"
    // and "Bob gossips". A new verb must read well in both forms.
    const char *verb;
    const char *off_msg; // the speaker has the channel off
    // Put in front of the coloured lines; it may be empty, as for trade, and the line then carries
    // only the closing reset.
    const char *colour;
};

// Indexed by sub-command, so the order must match the SCMD values. Holler and shout share one
// preference bit, so turning off either turns off both.
const channel_row channels[] = {
    {PRF_DEAF, "You cannot holler!!\n\r", "holler", "Turn off your noshout flag first!\n\r",
     "\033[33m"},
    {PRF_DEAF, "You cannot shout!!\n\r", "shout", "Turn off your noshout flag first!\n\r",
     "\033[33m"},
    {PRF_NOGOSS, "You cannot gossip!!\n\r", "gossip", "You aren't even on the channel!\n\r",
     "\033[33m"},
    {PRF_NOAUCT, "You cannot trade!!\n\r", "trade", "You aren't even on the channel!\n\r", ""},
    {PRF_NOGRATZ, "You cannot congratulate!\n\r", "congrat", "You aren't even on the channel!\n\r",
     "\033[32m"},
    {PRF_NONEWBIE, "You cannot newbie!\n\r", "newbie", "You aren't even on the channel!\n\r",
     "\033[32m"},
    {PRF_NOASAY, "You cannot asay!\n\r", "asay", "You aren't even on the channel!\n\r", "\033[35m"},
    {PRF_NOCLANSAY, "You cannot csay!\n\r", "csay", "You aren't even on the channel!\n\r",
     "\033[36m"},
};
// Taken from the table itself, so the range check in do_gen_com follows when a row is added.
constexpr int NUM_CHANNELS = int(sizeof(channels) / sizeof(channels[0]));

// Changes only a plain a to z in first place. It must run before bells or colour codes are put in
// front, or the first character would no longer be the letter.
void cap_first(std::string &s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
}

// Gives an empty string below the wanted level, so a format can place colour slots without testing
// for each reader. The opening code and the reset should be asked for at the same level, or a
// reader could get one without the other.
const char *colour_at(const char_data *ch, int level, const char *code) {
    return colour_level(ch) >= level ? code : "";
}

// Sends the refusal itself, so a caller has only to return when this is true.
bool silenced(char_data *ch) {
    if (!IS_AFFECTED(ch, AFF_SILENCE)) return false;
    send_to_char("Your lips move but no sound emerges\n\r", ch);
    return true;
}

// True while the note flag from do_write is set; the channels and group-say pass over such players
// so that lines do not land in the middle of their writing.
bool writing(const char_data *ch) {
    return PLR_FLAGGED(ch, PLR_WRITING);
}

// Compares ch with the one id that vict ignores. Speakers from LVL_DEMIGOD up get through
// regardless. The notice is sent from here, so callers return without a message of their own.
bool ignored_by(char_data *ch, char_data *vict) {
    if (GET_LEVEL(ch) >= LVL_DEMIGOD || vict->specials.ignore_idnum != ch->specials2.idnum)
        return false;
    act("$E is ignoring you.", 0, ch, nullptr, vict, TO_CHAR);
    return true;
}

// Whether this build offers the nsay option of row i.
bool nsay_offered(int i) {
    // A null list means this build drops nothing. Otherwise it is a null-terminated array of
    // names, and a name must match in full to be dropped.
    if (const char *const *d = rules().nsay_dropped)
        for (; *d; ++d)
            if (!std::strcmp(*d, info_cmds[i].cmd)) return false;
    return true;
}

// Checks the number against both top_of_world and the real size of world, and must pass before
// world is indexed.
bool room_ok(int room) {
    return room >= 0 && room <= top_of_world && room < int(world.size());
}

// A private line from ch to vict: the bells, red at colour level 2, the line.
void private_line(char_data *vict, std::string line) {
    // The capital goes on first, while the speaker's name still leads the line: "bob tells you"
    // becomes "Bob tells you". Callers close the line with a reset asked for at level 2, the level
    // used here for red.
    cap_first(line);
    std::string out;
    if (PRF2_FLAGGED(vict, PRF2_AUTOPAGE)) out += "\a\a";
    out += colour_at(vict, 2, RED);
    out += line;
    send_to_char(out, vict);
}

// The two ways to whisper to someone in the room.
struct private_texts {
    const char *usage;
    const char *self_room;
    const char *self_char;
    // The only text here with a %s slot, filled with the message; the rest are used as they stand,
    // so a stray percent sign matters only in this one.
    const char *to_vict;
    const char *to_room;
};

// Shared body of whisper and ask; the wording is all that differs between them. The first word is
// the name and the rest is the message, and both are needed. Speaking to oneself gets its own pair
// of texts and stops there.
void room_private(char_data *ch, const char *argument, const private_texts &t) {
    if (silenced(ch)) return;
    std::string name, message;
    half_chop(argument, name, message);
    if (name.empty() || message.empty()) {
        send_to_char(t.usage, ch);
        return;
    }
    char_data *vict = get_char_room_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No-one by that name here..\n\r", ch);
        return;
    }
    if (vict == ch) {
        act(t.self_room, 0, ch, nullptr, nullptr, TO_ROOM);
        send_to_char(t.self_char, ch);
        return;
    }
    if (ignored_by(ch, vict)) return;
    // The message is escaped before it enters the template, so dollar signs typed by a player are
    // not read as act codes. The bystanders' line further down leaves the message out.
    act(sformat(t.to_vict, act_escape(message).c_str()).c_str(), 0, ch, nullptr, vict, TO_VICT);
    send_to_char("Ok.\n\r", ch);
    act(t.to_room, 0, ch, nullptr, vict, TO_NOTVICT);
}

// Each player of a playing connection other than ch's that is not writing.
template <typename F> void each_listener(char_data *ch, F &&deliver) {
    // Keeps the next link before deliver runs, so the walk does not read d afterwards. A speaker
    // without a connection matches no entry, so nobody is left out on that account. Connections
    // whose character is a mobile are passed over.
    for (descriptor_data *d = descriptor_list, *next; d; d = next) {
        next = d->next;
        char_data *to = d->character;
        if (d->connected != CON_PLAYING || d == ch->desc || !to || to->extracted) continue;
        if (IS_NPC(to) || writing(to)) continue;
        deliver(to);
    }
}

} // namespace

void do_say(char_data *ch, const char *argument, int, int) {
    if (silenced(ch)) return;
    // A null argument is treated as empty text and ends in the prompt below.
    std::string text = skip_spaces(argument ? argument : "");
    if (text.empty()) {
        send_to_char("Yes, but WHAT do you want to say?\n\r", ch);
        return;
    }
    // The room's copy goes through act and needs the escaped text, while the speaker's echo is
    // sent directly and uses the text as typed.
    act(sformat("$n says '%s'", act_escape(text).c_str()).c_str(), 0, ch, nullptr, nullptr, TO_ROOM);
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(sformat("You say '%s'\n\r", text.c_str()), ch);
}

// Works from the leader whoever speaks: ch's master, or ch when there is none. The leader is
// served separately, as the walk covers only the followers. Followers without AFF_GROUP hear
// nothing, and ch is skipped because an echo follows.
void do_gsay(char_data *ch, const char *argument, int, int) {
    if (silenced(ch)) return;
    std::string text = skip_spaces(argument ? argument : "");
    if (!IS_AFFECTED(ch, AFF_GROUP)) {
        send_to_char("But you are not the member of a group!\n\r", ch);
        return;
    }
    if (text.empty()) {
        send_to_char("Yes, but WHAT do you want to group-say?\n\r", ch);
        return;
    }
    char_data *leader = ch->master ? ch->master : ch;
    // Both versions are built once, and each hearer is then given one by colour level.
    const std::string coloured =
        sformat("%s%s group-says '%s%s'\n\r", GREEN, GET_NAME(ch), text.c_str(), RESET);
    const std::string plain = sformat("%s group-says '%s'\n\r", GET_NAME(ch), text.c_str());
    auto deliver = [&](char_data *k) {
        if (k->extracted || !IS_AFFECTED(k, AFF_GROUP) || k == ch || writing(k)) return;
        send_to_char(colour_level(k) >= 2 ? coloured : plain, k);
    };
    deliver(leader);
    for (follow_type *f = leader->followers; f; f = f->next)
        if (f->follower) deliver(f->follower);
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(sformat("%sYou group-say '%s'\n\r%s", colour_at(ch, 2, GREEN), text.c_str(),
                             colour_at(ch, 2, RESET)),
                     ch);
}

// Checks run from the speaker to the target, and each refusal explains itself. Once the line is
// delivered, the target remembers the teller's id for do_reply.
void do_tell(char_data *ch, const char *argument, int, int) {
    if (silenced(ch)) return;
    std::string name, message;
    half_chop(argument, name, message);
    if (name.empty() || message.empty()) {
        send_to_char("Who do you wish to tell what??\n\r", ch);
        return;
    }
    char_data *vict = get_char_tell(ch, name.c_str());
    if (!vict || IS_NPC(vict)) {
        send_to_char("No-one by that name here..\n\r", ch);
        return;
    }
    if (vict == ch) {
        send_to_char("You try to tell yourself something.\n\r", ch);
        return;
    }
    // The bar works both ways: a player who refuses tells can't send them either.
    if (PRF_FLAGGED(ch, PRF_NOTELL)) {
        send_to_char("You can't tell other people while you have notell on.\n\r", ch);
        return;
    }
    if (!vict->desc) {
        act("$E's linkless at the moment.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (writing(vict)) {
        act("$E's writing a message right now, try again later.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    // High-level speakers reach sleeping players and those with notell on, but the earlier
    // refusals for a lost link or a note in progress hold for them too.
    if (GET_LEVEL(ch) < LVL_DEMIGOD &&
        (GET_POS(vict) == POS_SLEEPING || PRF_FLAGGED(vict, PRF_NOTELL))) {
        act("$E can't hear you.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (ignored_by(ch, vict)) return;
    // Only a warning to the sender; the tell is still delivered.
    if (PLR_FLAGGED(vict, PLR_AFK))
        act("$E's afk right now and may not respond.", 0, ch, nullptr, vict, TO_CHAR);

    private_line(vict, sformat("%s tells you, '%s'%s\n\r", GET_NAME(ch), message.c_str(),
                               colour_at(vict, 2, RESET)));
    if (PRF_FLAGGED(ch, PRF_NOREPEAT)) {
        send_to_char("Ok.\n\r", ch);
    } else {
        if (PLR_FLAGGED(ch, PLR_AFK)) send_to_char("Your AFK flag is on.\n\r", ch);
        // The sender's copy is coloured from level 3, whereas the receiver's copy above starts at
        // level 2.
        send_to_char(sformat("%sYou tell %s '%s'%s\n\r", colour_at(ch, 3, RED), GET_NAME(vict),
                             message.c_str(), colour_at(ch, 3, RESET)),
                     ch);
    }
    // An id is kept instead of a pointer, so do_reply has to look the player up again and can find
    // that nobody is there.
    vict->specials.reply_num = ch->specials2.idnum;
}

// Delivers a tell without do_tell's checks: silence, notell, ignoring and writing are not looked
// at. It sends no echo to the teller and leaves reply_num alone, so a following reply still goes
// to whoever was remembered before.
void tell_straight(char_data *teller, char_data *ch, const std::string &text) {
    private_line(ch, sformat("%s tells you, '%s'%s\n\r", GET_NAME(teller), text.c_str(),
                             colour_at(ch, 2, RESET)));
}

// Finds the target by the stored id instead of a typed name, so visibility does not limit who can
// be answered. Demigods and above pass notell, but not a note in progress.
void do_reply(char_data *ch, const char *argument, int, int) {
    if (silenced(ch)) return;
    // The argument is kept as typed for the log line, while the trimmed text is what gets checked
    // and sent.
    const char *typed = argument ? argument : "";
    std::string text = skip_spaces(typed);
    if (text.empty()) {
        send_to_char("Maybe you should reply with a message.\n\r", ch);
        return;
    }
    // Ids start at 1; 0 is "nobody told you anything yet" (and the mobiles' id).
    char_data *vict = ch->specials.reply_num > 0 ? get_char_num(ch->specials.reply_num) : nullptr;
    if (!vict) {
        send_to_char("There is no one for you to reply to.\n\r", ch);
        return;
    }
    if (writing(vict)) {
        act("$E's writing a message right now, try again later.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (GET_LEVEL(ch) < LVL_DEMIGOD && PRF_FLAGGED(vict, PRF_NOTELL)) {
        act("$E can't hear you.", 0, ch, nullptr, vict, TO_CHAR);
        return;
    }
    if (ignored_by(ch, vict)) return;
    if (PLR_FLAGGED(vict, PLR_LOG))
        log(sformat("(LOG) [%s] %s replies, '%s'", GET_NAME(vict), GET_NAME(ch), typed));
    // Delivered the way a tell is, with the bells and colour handled by private_line.
    private_line(vict, sformat("%s replies to you, '%s'%s\n\r", GET_NAME(ch), text.c_str(),
                               colour_at(vict, 2, RESET)));
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(sformat("%sYou reply to %s '%s'%s\n\r", colour_at(ch, 3, RED),
                             is_visible_char(ch, vict) ? GET_NAME(vict) : "someone", text.c_str(),
                             colour_at(ch, 3, RESET)),
                     ch);
    // Updated on this side too, so two players can go on answering each other without typing
    // names.
    vict->specials.reply_num = ch->specials2.idnum;
}

void do_whisper(char_data *ch, const char *argument, int, int) {
    static const private_texts t = {
        "Who do you want to whisper to.. and what??\n\r", "$n whispers quietly to $mself.",
        "You can't seem to get your mouth close enough to your ear...\n\r",
        "$n whispers to you, '%s'", "$n whispers something to $N."};
    room_private(ch, argument, t);
}

void do_ask(char_data *ch, const char *argument, int, int) {
    static const private_texts t = {
        "Who do you want to ask something.. and what??\n\r", "$n quietly asks $mself a question.",
        "You think about it for a while...\n\r", "$n asks you '%s'", "$n asks $N a question."};
    room_private(ch, argument, t);
}

// Finds one note and one pen, then hands the note's text to the connection's editor. With two
// names, the first is the paper and the second the pen, both from the inventory. With one name,
// that object's type decides which role it fills and the held object takes the other.
void do_write(char_data *ch, const char *argument, int, int) {
    // The editor works through the connection, so a character without one cannot write.
    if (!ch->desc) return;
    if (silenced(ch)) return;
    std::string papername, penname;
    argument_interpreter(argument ? argument : "", papername, penname);
    if (papername.empty()) {
        send_to_char("Write?  With what?  ON what?  What are you trying to do?!?\n\r", ch);
        return;
    }
    obj_data *paper = nullptr, *pen = nullptr;
    if (!penname.empty()) {
        if (!(paper = get_obj_in_list_vis(ch, papername.c_str(), ch->carrying))) {
            send_to_char(sformat("You have no %s.\n\r", papername.c_str()), ch);
            return;
        }
        if (!(pen = get_obj_in_list_vis(ch, penname.c_str(), ch->carrying))) {
            send_to_char(sformat("You have no %s.\n\r", penname.c_str()), ch);
            return;
        }
    } else {
        obj_data *obj = get_obj_in_list_vis(ch, papername.c_str(), ch->carrying);
        if (!obj) {
            send_to_char(sformat("There is no %s in your inventory.\n\r", papername.c_str()), ch);
            return;
        }
        obj_data *held = ch->equipment[HOLD];
        if (obj->obj_flags.type_flag == ITEM_PEN) {
            pen = obj;
            paper = held;
        } else if (obj->obj_flags.type_flag == ITEM_NOTE) {
            paper = obj;
            pen = held;
        } else {
            send_to_char("That thing has nothing to do with writing.\n\r", ch);
            return;
        }
        // Until this test, paper or pen may be null, because one of them was copied from the empty
        // hand. It must come before the type checks below, which read both objects.
        if (!held) {
            send_to_char(sformat("You can't write with a %s alone.\n\r", papername.c_str()), ch);
            return;
        }
        if (!is_visible_obj(ch, held)) {
            send_to_char("The stuff in your hand is invisible!  Yeech!!\n\r", ch);
            return;
        }
    }
    // Types are tested here for both ways of naming: in the two-name form nothing has been checked
    // so far, and in the one-name form the held object has not.
    if (pen->obj_flags.type_flag != ITEM_PEN) {
        act("$p is no good for writing with.", 0, ch, pen, nullptr, TO_CHAR);
        return;
    }
    if (paper->obj_flags.type_flag != ITEM_NOTE) {
        act("You can't write on $p.", 0, ch, paper, nullptr, TO_CHAR);
        return;
    }
    // A note can be written once; existing text is neither extended nor replaced.
    if (!paper->action_description.empty()) {
        send_to_char("There's something written on it already.\n\r", ch);
        return;
    }
    send_to_char("Ok.. go ahead and write.. end the note with a @.\n\r", ch);
    act("$n begins to jot down a note.", 1, ch, nullptr, nullptr, TO_ROOM);
    paper->action_description.clear();
    // The connection now points straight into the note, so the typed text ends up there without a
    // copy. The note must therefore stay in existence as long as the editing lasts.
    ch->desc->str = &paper->action_description;
    ch->desc->max_str = 1000;
    // Mobiles do not get the flag, so writing() does not shield them from incoming lines.
    if (!IS_NPC(ch)) SET_BIT(ch->specials2.act, PLR_WRITING);
}

// Sends bells and a line to one player, or to all playing connections with the word "all". Only
// the name is required; without a message the page is just the bells and the sender's name.
void do_page(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) {
        send_to_char("Monsters can't page.. go away.\n\r", ch);
        return;
    }
    if (silenced(ch)) return;
    std::string name, message;
    half_chop(argument, name, message);
    if (name.empty()) {
        send_to_char("Whom do you wish to page?\n\r", ch);
        return;
    }
    const std::string line = sformat("\a\a*%s* %s\n\r", GET_NAME(ch), message.c_str());
    // This word is tested before the lookup, so a character of that name can't be paged. The loop
    // includes the sender's own connection, which is why no echo follows.
    if (!str_cmp(name.c_str(), "all")) {
        if (GET_LEVEL(ch) < LVL_GOD) {
            send_to_char("You will never be godly enough to do that!\n\r", ch);
            return;
        }
        for (descriptor_data *d = descriptor_list; d; d = d->next)
            if (d->connected == CON_PLAYING) write_to_q(line, d->output);
        return;
    }
    char_data *vict = get_char_tell(ch, name.c_str());
    if (!vict) {
        send_to_char("There is no such person in the game!\n\r", ch);
        return;
    }
    send_to_char(line, vict);
    // Unless echoes are off, the sender gets the same line, bells included.
    send_to_char(PRF_FLAGGED(ch, PRF_NOREPEAT) ? std::string("Ok.\n\r") : line, ch);
}

// One body for all shared channels: the row supplies bit and wording, and special rules are tested
// by sub-command. The speaker's rights come first, then the echo, and last a walk over the
// connections that filters each listener.
void do_gen_com(char_data *ch, const char *argument, int, int subcmd) {
    if (subcmd < 0 || subcmd >= NUM_CHANNELS) {
        log(sformat("SYSERR: do_gen_com called with sub-command %d", subcmd));
        return;
    }
    const channel_row &row = channels[subcmd];
    if (silenced(ch)) return;
    if (PLR_FLAGGED(ch, PLR_NOSHOUT)) {
        send_to_char(row.muted, ch);
        return;
    }
    // Newbie and csay are open from the first level; for the rest the limit comes from
    // level_can_shout.
    if (GET_LEVEL(ch) < level_can_shout && subcmd != SCMD_NEWBIE && subcmd != SCMD_CSAY) {
        send_to_char(sformat("You must be at least level %d before you can %s.\n\r",
                             level_can_shout, row.verb),
                     ch);
        return;
    }
    if (subcmd == SCMD_HOLLER) {
        if (ch->points.move < holler_move_cost) {
            send_to_char("You're too exhausted to holler.\n\r", ch);
            return;
        }
        // The subtraction is done as int and narrowed back to the field's type; the test before it
        // keeps the balance from dropping below zero.
        ch->points.move = sh_int(ch->points.move - holler_move_cost);
    }
    if (subcmd == SCMD_CSAY && ch->specials2.clannum == 0) {
        send_to_char("You don't belong to a clan.\n\r", ch);
        return;
    }
    // Gods may speak here without the flag, and the loop below lets them hear the channel too.
    if (subcmd == SCMD_ASAY && !PLR_FLAGGED(ch, PLR_ASSASIN) && GET_LEVEL(ch) < LVL_GOD) {
        send_to_char("You are not an assasin.\n\r", ch);
        return;
    }
    // A speaker must have the channel turned on, so nobody talks where they cannot hear the
    // answers.
    if (PRF_FLAGGED(ch, row.off_bit)) {
        send_to_char(row.off_msg, ch);
        return;
    }
    std::string text = skip_spaces(argument ? argument : "");
    if (text.empty()) {
        send_to_char(sformat("Yes, %s, fine, %s we must, but WHAT???\n\r", row.verb, row.verb), ch);
        return;
    }
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else if (colour_level(ch) >= 3)
        send_to_char(sformat("%sYou %s, '%s'%s\n\r", row.colour, row.verb, text.c_str(), RESET),
                     ch);
    else
        send_to_char(sformat("You %s, '%s'\n\r", row.verb, text.c_str()), ch);

    // Four finished lines, named or "Someone", coloured or plain, are built once here, so the loop
    // only has to choose between them.
    std::string name = GET_NAME(ch);
    cap_first(name);
    const std::string named = sformat("%s %ss, '%s'\n\r", name.c_str(), row.verb, text.c_str());
    const std::string someone = sformat("Someone %ss, '%s'\n\r", row.verb, text.c_str());
    const std::string named_c =
        sformat("%s%s %ss, '%s'%s\n\r", row.colour, name.c_str(), row.verb, text.c_str(), RESET);
    const std::string someone_c =
        sformat("%sSomeone %ss, '%s'%s\n\r", row.colour, row.verb, text.c_str(), RESET);

    // An invalid room gives -1, and a shout from there reaches nobody, since the filter rejects
    // every listener when zone is negative.
    const int zone = room_ok(ch->in_room) ? world[ch->in_room].zone : -1;
    // Does its own walk instead of using each_listener: it does not pass over connections whose
    // character is a mobile, and it writes straight to the output queue.
    for (descriptor_data *d = descriptor_list; d; d = d->next) {
        char_data *to = d->character;
        if (d->connected != CON_PLAYING || d == ch->desc || !to || to->extracted) continue;
        if (PRF_FLAGGED(to, row.off_bit) || writing(to)) continue;
        // A shout carries only through the speaker's zone and only to those awake; holler shares
        // the preference bit but has neither limit.
        if (subcmd == SCMD_SHOUT &&
            (zone < 0 || !room_ok(to->in_room) || world[to->in_room].zone != zone || !AWAKE(to)))
            continue;
        // Clan talk reaches members of the same clan, and gods whatever their clan.
        if (subcmd == SCMD_CSAY && to->specials2.clannum != ch->specials2.clannum &&
            GET_LEVEL(to) < LVL_GOD)
            continue;
        if (subcmd == SCMD_ASAY && !PLR_FLAGGED(to, PLR_ASSASIN) && GET_LEVEL(to) < LVL_GOD)
            continue;
        const bool sees = is_visible_char(to, ch);
        const bool colour = colour_level(to) >= 2;
        // Whether the listener can see the speaker decides name or "Someone"; colour level 2
        // decides the rest.
        write_to_q(sees ? (colour ? named_c : named) : (colour ? someone_c : someone), d->output);
    }
}

void do_qsay(char_data *ch, const char *argument, int, int) {
    // Mobiles may speak without the quest preference, while players need it both to speak and to
    // hear.
    if (!IS_NPC(ch) && !PRF_FLAGGED(ch, PRF_QUEST)) {
        send_to_char("You aren't even part of the quest!\n\r", ch);
        return;
    }
    if (PLR_FLAGGED(ch, PLR_NOSHOUT)) {
        send_to_char("I'm sorry you've been bad so you can do this.\n\r", ch);
        return;
    }
    if (silenced(ch)) return;
    std::string text = skip_spaces(argument ? argument : "");
    if (text.empty()) {
        send_to_char("Quest-say?  Yes!  Fine!  Quest-say we must, but WHAT??\n\r", ch);
        return;
    }
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(sformat("You quest-say, '%s'\n\r", text.c_str()), ch);
    // Prepared once for all listeners, with the text escaped because act reads the whole string.
    const std::string msg = sformat("$n quest-says, '%s'", act_escape(text).c_str());
    each_listener(ch, [&](char_data *to) {
        if (PRF_FLAGGED(to, PRF_QUEST)) act(msg.c_str(), 0, ch, nullptr, to, TO_VICT);
    });
}

// Sends one of a fixed set of announcements to players who have PRF2_INFO on. Without a word it
// lists the options open to this level and build.
void do_nsay(char_data *ch, const char *argument, int, int) {
    if (!IS_NPC(ch) && !PRF2_FLAGGED(ch, PRF2_INFO)) {
        send_to_char("You aren't even aware of system information!\n\r", ch);
        return;
    }
    if (PLR_FLAGGED(ch, PLR_NOSHOUT)) {
        send_to_char("I'm sorry you've been bad so you can do this.\n\r", ch);
        return;
    }
    if (silenced(ch)) return;
    std::string word;
    one_argument(argument ? argument : "", word);
    if (word.empty()) {
        std::string list = "Usage: nsay <option>\n\r";
        list += "Options available:\n\r";
        int shown = 0;
        for (int i = 0; *info_cmds[i].cmd != '\n'; ++i) {
            if (GET_LEVEL(ch) < info_cmds[i].level || !nsay_offered(i)) continue;
            list += sformat("%-12s", info_cmds[i].cmd);
            // Counts the options actually shown, not the table index, so hidden ones leave no
            // gaps: four columns of 12 characters per row.
            if (++shown % 4 == 0) list += "\n\r";
        }
        list += "\n\r";
        send_to_char(list, ch);
        return;
    }
    int opt = -1;
    for (int i = 0; *info_cmds[i].cmd != '\n'; ++i)
        if (nsay_offered(i) && is_abbrev(word.c_str(), info_cmds[i].cmd)) {
            opt = i;
            break;
        }
    if (opt < 0) {
        send_to_char("Ummm, duh! Choose an option.\n\r", ch);
        return;
    }
    if (GET_LEVEL(ch) < info_cmds[opt].level) {
        send_to_char("You are not godly enough for that!\n\r", ch);
        return;
    }
    // Only qann has no fixed text. With mode 1 and thingnum 3001 it reads "AQuest: Obtain obj
    // 3001!".
    const std::string text =
        info_texts[opt] ? std::string(info_texts[opt])
                        : sformat("AQuest: %s %i!", autoquest.mode == 1 ? "Obtain obj" : "Kill mob",
                                  int(autoquest.thingnum));
    if (PRF_FLAGGED(ch, PRF_NOREPEAT))
        send_to_char("Ok.\n\r", ch);
    else
        send_to_char(sformat("%s<%s: %s>%s\n\r", colour_at(ch, 3, MAGENTA), GET_NAME(ch),
                             text.c_str(), colour_at(ch, 3, RESET)),
                     ch);
    // Escaped for the listeners' lines, which pass through act; the echo above does not and uses
    // the plain name.
    const std::string name = act_escape(GET_NAME(ch));
    each_listener(ch, [&](char_data *to) {
        if (!PRF2_FLAGGED(to, PRF2_INFO)) return;
        // Built for each listener because the colour slots depend on that reader's level.
        act(sformat("%s<%s: %s>%s", colour_at(to, 3, MAGENTA), name.c_str(), text.c_str(),
                    colour_at(to, 3, RESET))
                .c_str(),
            0, ch, nullptr, to, TO_VICT);
    });
}

// Announces a death to players with PRF2_INFO on. In type 0 ch is the killer and victim the slain;
// in types 1 and 2 ch is the one who died and victim is not mentioned.
void gen_nfo(char_data *ch, char_data *victim, int type) {
    // Both numbers are drawn whatever the type, so the generator moves the same way.
    const int kill_msg = number(1, 4);
    const int trap_msg = number(1, 2);
    // Placed after the two draws, so a call without ch uses up the same random numbers as any
    // other.
    if (!ch) return;
    const std::string who = act_escape(GET_NAME(ch));
    // A missing victim is named "someone", so a kill can be announced without one.
    const std::string whom = act_escape(victim ? GET_NAME(victim) : "someone");
    std::string text;
    switch (type) {
    case 0:
        switch (kill_msg) {
        case 1:
            text = sformat("%s just brutally slew %s!", who.c_str(), whom.c_str());
            break;
        case 2:
            text = sformat("%s holds %s's heart aloft and shouts, 'FATALITY!'", who.c_str(),
                           whom.c_str());
            break;
        case 3:
            text = sformat("%s just chopped %s into little itty bitty pieces!", who.c_str(),
                           whom.c_str());
            break;
        // Takes the remaining draw, 4, and is the one kill text that leaves out the killer.
        default:
            text = sformat("A bell tolls for %s!", whom.c_str());
            break;
        }
        break;
    case 1:
        text = sformat("An unearthly scream is heard as the Grim Reaper rips %s's soul away!",
                       who.c_str());
        break;
    case 2:
        text = trap_msg == 1
                   ? sformat("A cold shiver runs down your spine as you hear %s's death scream!",
                             who.c_str())
                   : sformat("%s has died a horrible, brutal, screaming death!", who.c_str());
        break;
    // An unknown type sends nothing, though the draws above have already been made.
    default:
        return;
    }
    // The walk leaves out ch's own connection, so ch does not see the announcement.
    each_listener(ch, [&](char_data *to) {
        if (!PRF2_FLAGGED(to, PRF2_INFO)) return;
        act(sformat("%s<%s>%s", colour_at(to, 3, MAGENTA), text.c_str(), colour_at(to, 3, RESET))
                .c_str(),
            0, ch, nullptr, to, TO_VICT);
    });
}

/*
 * Keeps two linked lists on each character: aliases, which turn a typed name into one or more
 * commands, and triggers, which answer a piece of text with a command. A typed line enters at
 * Parse_Alias, is expanded by expand_alias, and its commands are run or put at the front of the
 * input queue. Check_Actions looks for a trigger in a text, queues its command and deletes it, so
 * a trigger fires once. New entries go to the head of their list, and num_aliases and num_actions
 * must change with every link and unlink. Aliases are also written and read as tagged records.
 */
#include "core/alias.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>
#include <vector>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/utils.h"
#include "world/playerfile.h"

namespace {

// The cast matters: isspace is undefined for negative values, which a plain char above 127 can
// have.
bool is_white(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// True when word abbreviates some command name; the empty word passes, as the
// table holds empty names.
bool is_command_prefix(const std::string &word) {
    if (word.empty()) return true;
    // The table ends at a null pointer or at a name that starts with a newline.
    for (int i = 0; command[i] && *command[i] != '\n'; ++i)
        if (is_abbrev(word.c_str(), command[i])) return true;
    return false;
}

// Cuts src to cap - 1 characters and always ends dst with a zero. cap must be at least 1, since
// cap - 1 would wrap round at 0.
void copy_field(char *dst, size_t cap, const std::string &src) {
    size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// The aliases that apply to ch's typing: a switched immortal keeps its own.
char_data *alias_owner(char_data *ch) {
    if (!IS_NPC(ch)) return ch;
    if (ch->desc && ch->desc->original) return ch->desc->original;
    return nullptr;
}

} // namespace

// Splits off the first word, with "*" counting as white space: "get all*drop all" gives "get" and
// "all*drop all". Leading stars are skipped, and a null string counts as empty.
void half_star_chop(const char *string, std::string &arg1, std::string &arg2) {
    const char *p = string ? string : "";
    while (is_white(*p) || *p == '*')
        ++p;
    arg1.clear();
    while (*p && !is_white(*p) && *p != '*')
        arg1 += *p++;
    while (is_white(*p) || *p == '*')
        ++p;
    arg2 = p;
}

void Free_Aliases(char_data *ch) {
    alias_str *a = ch->aliases;
    while (a) {
        // The link has to be read before the node that holds it is deleted.
        alias_str *next = a->pnext;
        delete a;
        a = next;
    }
    ch->aliases = nullptr;
    ch->num_aliases = 0;
}

// The name must match exactly, case included; Add_Alias stores names in lower case. message
// governs the save as well as the text: with 0 the alias goes silently and the player is not
// written.
void Delete_Alias(char_data *ch, const char *alias_name, int message) {
    if (IS_NPC(ch)) return;
    if (!ch->aliases) {
        if (message) send_to_char("You have no aliases to remove!\n\r", ch);
        return;
    }
    // pp points at the link that leads to the node, so the head and a later node are unlinked in
    // the same way.
    for (alias_str **pp = &ch->aliases; *pp; pp = &(*pp)->pnext) {
        if (std::strcmp((*pp)->name, alias_name) != 0) continue;
        alias_str *dead = *pp;
        *pp = dead->pnext;
        delete dead;
        --ch->num_aliases;
        if (message) {
            SaveCharV4(ch, 4, 0, 0);
            send_to_char("Alias deleted.\n\r", ch);
        }
        return;
    }
}

// With loading set, the checks still apply but refusals are silent and the player is not saved.
void Add_Alias(char_data *ch, const char *alias_name, const char *alias_comm, int loading) {
    auto refuse = [&](const char *text) {
        if (!loading) send_to_char(text, ch);
    };
    std::string name = alias_name ? alias_name : "";
    for (char &c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string comm = alias_comm ? alias_comm : "";

    // Parse_Alias looks for aliases before commands, so a name that abbreviates a command would
    // hide it.
    for (int i = 0; command[i] && *command[i] != '\n'; ++i)
        if (!name.empty() && is_abbrev(name.c_str(), command[i])) {
            refuse("The alias command name can not be a VrellMUD command or variant.\n\r");
            return;
        }
    if (name.size() > size_t(MAX_ALIAS_NAME)) {
        refuse("Alias names can't be longer than 10 characters.\n\r");
        return;
    }
    if (comm.size() > size_t(MAX_ALIAS_COMM)) {
        refuse("Alias commands can't be longer than 80 characters.\n\r");
        return;
    }
    // Matches anywhere in the text, so a longer word that contains "alias" is refused too.
    if (comm.find("alias") != std::string::npos) {
        refuse("The command \"alias\" cannot be imbedded in an alias command.\n\r");
        return;
    }
    // An old alias of the same name goes first, so that redefining one works even when the list is
    // full.
    Delete_Alias(ch, name.c_str(), 0);
    if (ch->num_aliases >= MAX_ALIASES) {
        refuse("Maximum number of aliases already defined!\n\r");
        return;
    }

    // args becomes the highest argument number used, or -1 when "&&" is the sole specifier: "tell
    // &1 &&" gives 1, "say &&" gives -1, plain "look" gives 0. coms is one more than the number of
    // stars.
    int32_t args = 0;
    sh_int coms = 1;
    std::string word, rest;
    half_star_chop(comm.c_str(), word, rest);
    // Each command in the text must start with a command word, which keeps one alias from calling
    // another.
    if (!is_command_prefix(word)) {
        refuse("You cannot imbed aliases within an alias.\n\r");
        return;
    }
    for (size_t i = 0; i < comm.size(); ++i) {
        if (comm[i] == '&' && i + 1 < comm.size() && comm[i + 1] == '&') {
            if (args == 0) args = -1;
            // Steps over the second "&", which would otherwise be read as the start of a new
            // specifier.
            ++i;
        } else if (comm[i] == '&') {
            // A "&" at the very end gives -1 and is refused like "&0" or "&6".
            int n = i + 1 < comm.size() ? comm[i + 1] - '0' : -1;
            if (n < 1 || n > 5) {
                refuse("Argument specifiers must be 1..5.\n\r");
                return;
            }
            if (n > args) args = n;
            ++i;
        } else if (comm[i] == '*') {
            half_star_chop(comm.c_str() + i + 1, word, rest);
            if (!is_command_prefix(word)) {
                refuse("You cannot imbed aliases within an alias\n\r");
                return;
            }
            ++coms;
        }
    }
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();

    alias_str *a = new (std::nothrow) alias_str;
    if (!a) {
        std::fputs("Out of space in malloc alias\n", stderr);
        return;
    }
    copy_field(a->name, sizeof a->name, name);
    copy_field(a->comm, sizeof a->comm, comm);
    a->args = args;
    a->coms = coms;
    a->pnext = ch->aliases;
    ch->aliases = a;
    ++ch->num_aliases;
    // New aliases are saved at once; during loading a save would be out of place.
    if (!loading) {
        SaveCharV4(ch, 4, 0, 0);
        send_to_char("Alias defined.\n\r", ch);
    }
}

// No argument lists the aliases, a name alone deletes that alias, and a name with text defines it.
void do_alias(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string name, rest;
    half_chop(argument, name, rest);
    if (name.empty()) {
        send_to_char("Currently defined aliases are:\n\r", ch);
        if (!ch->aliases) send_to_char("  None.\n\r", ch);
        for (alias_str *a = ch->aliases; a; a = a->pnext)
            send_to_char(sformat("%-10s:  %s\n\r", a->name, a->comm), ch);
    } else if (rest.empty()) {
        Delete_Alias(ch, name.c_str(), 1);
    } else {
        Add_Alias(ch, name.c_str(), rest.c_str(), 0);
    }
}

namespace {

// What a typed line expands to: the commands in order, and how the expansion ended.
struct alias_expansion {
    bool alias = false; // the line names an alias
    enum { DONE, WRONG_COUNT, TOO_FEW, TOO_LONG } outcome = DONE;
    // On DONE every command; otherwise those made before the expansion stopped.
    std::vector<std::string> commands;
};

// Builds every command before any is run, so the result does not depend on the alias list once
// commands start to change things. If alias stays false the caller treats the line as ordinary
// input.
alias_expansion expand_alias(char_data *ch, const char *comm) {
    alias_expansion e;
    char_data *owner = alias_owner(ch);
    if (!owner || !owner->aliases) return e;
    std::string first, rest;
    half_chop(comm, first, rest);
    // A first word that begins with "alias" is never expanded, which keeps the command that
    // manages aliases within reach.
    if (first.compare(0, 5, "alias") == 0) return e;
    alias_str *a = owner->aliases;
    while (a && first != a->name)
        a = a->pnext;
    if (!a) return e;
    e.alias = true;
    // strnlen bounds the read by the field, even if the stored text has no terminating zero.
    const std::string body(a->comm, strnlen(a->comm, sizeof a->comm));
    const int32_t nargs = a->args;
    // With one command and no specifiers the text is used as it is, and further typed words are
    // dropped. A lone "&&" has args -1 and so takes the long way.
    if (a->coms == 1 && nargs == 0) {
        e.commands.push_back(body);
        return e;
    }

    std::string argv[6];
    // Slot 0 stays unused so that "&1" maps to argv[1]. With nargs at -1 the loop does not run and
    // rest keeps the whole typed tail.
    for (int i = 1; i <= nargs && i <= 5; ++i) {
        std::string tail;
        // The remainder goes to tail first because rest is still being read as the source.
        half_chop(rest.c_str(), argv[i], tail);
        rest = tail;
        // With nargs 2 and a typed "k orc", argv[1] takes "orc" and nothing is left for the second
        // argument, so the expansion stops with no commands made.
        if (rest.empty() && i < nargs) {
            e.outcome = alias_expansion::WRONG_COUNT;
            return e;
        }
    }

    // One expanded command must stay below MAX_ALIAS_EXPANSION characters.
    std::string buf;
    bool full = false;
    auto append = [&](const std::string &s) {
        for (char c : s) {
            // buf never grows past MAX_ALIAS_EXPANSION, and reaching it already counts as full:
            // 119 characters pass, 120 do not.
            if (buf.size() >= size_t(MAX_ALIAS_EXPANSION)) {
                full = true;
                return;
            }
            buf += c;
        }
        if (buf.size() >= size_t(MAX_ALIAS_EXPANSION)) full = true;
    };
    const char *p = body.c_str();
    while (*p && !full) {
        if (p[0] == '&' && p[1] == '&') {
            // "&&" stands for what the numbered arguments left over. For "tell &1 &&" and a typed
            // "t bob hi there", argv[1] is "bob", rest is "hi there", and the result is "tell bob
            // hi there".
            append(rest);
            p += 2;
        } else if (p[0] == '&') {
            int n = p[1] ? p[1] - '0' : -1;
            // The comparison with nargs catches a stored args value lower than the text needs, as
            // can come from a loaded record.
            if (n < 1 || n > 5 || n > nargs) {
                e.outcome = alias_expansion::TOO_FEW;
                return e;
            }
            append(argv[n]);
            p += 2;
        } else if (*p == '*') {
            // buf is emptied at each star, so the length limit holds for each command and not for
            // the whole alias.
            e.commands.push_back(buf);
            buf.clear();
            ++p;
        } else {
            append(std::string(1, *p));
            ++p;
        }
    }
    // Tested on buf rather than on how the loop ended, since the limit can be reached by the very
    // last character.
    if (buf.size() >= size_t(MAX_ALIAS_EXPANSION)) {
        e.outcome = alias_expansion::TOO_LONG;
        return e;
    }
    // The last command has no star after it, so it is added here.
    e.commands.push_back(buf);
    return e;
}

} // namespace

// Unlike expand_alias this leaves specifiers as written and checks neither arguments nor length.
std::vector<std::string> alias_parts(char_data *ch, const char *comm) {
    std::vector<std::string> parts;
    char_data *owner = alias_owner(ch);
    if (!owner) return parts;
    std::string first, rest;
    half_chop(comm, first, rest);
    alias_str *a = owner->aliases;
    while (a && first != a->name)
        a = a->pnext;
    if (!a) return parts;
    const std::string body(a->comm, strnlen(a->comm, sizeof a->comm));
    size_t from = 0;
    // For "north*open &1" the star is at 5, giving "north"; from becomes 6 and the line below the
    // loop adds "open &1".
    for (size_t star; (star = body.find('*', from)) != std::string::npos; from = star + 1)
        parts.push_back(body.substr(from, star - from));
    parts.push_back(body.substr(from));
    return parts;
}

// Commands made before an expansion stopped are returned as well, and the outcome is not passed
// on.
std::vector<std::string> alias_commands(char_data *ch, const char *comm, bool &alias) {
    alias_expansion e = expand_alias(ch, comm);
    alias = e.alias;
    return e.commands;
}

void Parse_Alias(char_data *ch, const char *comm, txt_q &queue) {
    alias_expansion e = expand_alias(ch, comm);
    if (!e.alias) {
        command_interpreter(ch, comm);
        return;
    }
    // The first command runs at once; the rest follow, ahead of anything typed meanwhile,
    // one per pass of the loop. An expansion that stops keeps only its first command.
    if (!e.commands.empty()) command_interpreter(ch, e.commands.front().c_str());
    switch (e.outcome) {
    case alias_expansion::WRONG_COUNT:
        send_to_char("Wrong number of arguments for alias.\n\r", ch);
        // The typed line then goes to the interpreter as an ordinary command, without a second
        // expansion.
        command_interpreter(ch, comm);
        return;
    case alias_expansion::TOO_FEW:
        send_to_char("Not enough parameters to alias command.\n\r", ch);
        command_interpreter(ch, comm);
        return;
    case alias_expansion::TOO_LONG:
        send_to_char("Expanded alias too long.\n\r", ch);
        return;
    case alias_expansion::DONE:
        break;
    }
    if (e.commands.size() > 1)
        queue.insert(queue.begin(), e.commands.begin() + 1, e.commands.end());
}

// Writes a count, then four tagged fields for each alias, then F_ALI_MARK, which Load_AliasesV4
// needs to know where to stop. A count above the limit is lowered on the character itself, not
// just in the output.
void Save_AliasesV4(char_data *ch, BinWriter &bfp) {
    if (ch->num_aliases > MAX_ALIASES) ch->num_aliases = MAX_ALIASES;
    int32_t n = ch->num_aliases < 0 ? 0 : ch->num_aliases;
    bfp.put_i32(F_ALIAS_NUM);
    bfp.put_i32(n);
    alias_str *a = ch->aliases;
    for (int i = 0; i < n && a; ++i, a = a->pnext) {
        bfp.put_i32(F_ALI_NAME);
        bfp.put_string(std::string(a->name, strnlen(a->name, sizeof a->name - 1)));
        bfp.put_i32(F_ALI_COMM);
        bfp.put_string(std::string(a->comm, strnlen(a->comm, sizeof a->comm - 1)));
        bfp.put_i32(F_ALI_ARGS);
        bfp.put_i32(a->args);
        bfp.put_i32(F_ALI_COMS);
        bfp.put_i16(a->coms);
    }
    bfp.put_i32(F_ALI_MARK);
}

void Load_AliasesV4(char_data *ch, BinReader &bfp) {
    // Starts from an empty list, so loading twice does not double the aliases.
    Free_Aliases(ch);
    alias_str scratch; // target of records past the limit
    // The record that the field tags fill, set by each F_ALI_NAME; a name must therefore come
    // before its other fields.
    alias_str *cur = nullptr;
    int32_t tag;
    while (bfp.get_i32(tag) && tag != F_ALI_MARK) {
        bool ok = true;
        switch (tag) {
        case F_ALIAS_NUM: {
            int32_t n;
            // The stored count is read just to get past it; num_aliases is counted from the names
            // that arrive.
            ok = bfp.get_i32(n);
            break;
        }
        case F_ALI_NAME:
            if (ch->num_aliases < MAX_ALIASES) {
                cur = new (std::nothrow) alias_str;
                if (!cur) {
                    std::fputs("Out of space in Load Alias\n", stderr);
                    std::exit(1);
                }
                // Each alias goes to the head, so a list saved head first comes back in reverse
                // order.
                cur->pnext = ch->aliases;
                ch->aliases = cur;
                ++ch->num_aliases;
            } else {
                // Records past the limit must still be read, or the next tag would be taken from
                // the middle of their data.
                scratch = alias_str();
                cur = &scratch;
            }
            ok = bfp.get_text(cur->name, sizeof cur->name);
            break;
        case F_ALI_COMM: {
            char discard[sizeof scratch.comm];
            ok = bfp.get_text(cur ? cur->comm : discard, sizeof discard);
            break;
        }
        case F_ALI_ARGS: {
            int32_t v = 0;
            ok = bfp.get_i32(v);
            if (cur) cur->args = v;
            break;
        }
        case F_ALI_COMS: {
            int16_t v = 0;
            ok = bfp.get_i16(v);
            if (cur) cur->coms = v;
            break;
        }
        default:
            mudlog(sformat("Unknown id-type %d encountered in alias read.", tag), CMP, 33, 1);
            // The length of an unknown record cannot be told, so there is no way to find the next
            // tag and reading ends.
            ok = false;
            break;
        }
        // The breaks above leave just the switch; this one ends the loop after a failed read or an
        // unknown tag.
        if (!ok) break;
    }
}

// ---------------------------------------------------------------------------
// Action triggers

void Free_Actions(char_data *ch) {
    action_str *a = ch->actions;
    while (a) {
        action_str *next = a->pnext;
        delete a;
        a = next;
    }
    ch->actions = nullptr;
    ch->num_actions = 0;
}

// Takes two braced texts: "{is hungry} {eat bread}" gives "is hungry" and "eat bread". Without
// braces everything lands in arg1 and arg2 stays empty, which do_trigger treats as a request to
// delete.
void half_chop_bracket(const char *string, std::string &arg1, std::string &arg2) {
    const char *p = string ? string : "";
    while (is_white(*p) || *p == '{')
        ++p;
    arg1.clear();
    while (*p && *p != '}')
        arg1 += *p++;
    while (is_white(*p) || *p == '{' || *p == '}')
        ++p;
    arg2.clear();
    while (*p && *p != '}')
        arg2 += *p++;
}

// Duplicate triggers are not refused; Check_Actions and Delete_Action take the newest one first.
void Add_Action(char_data *ch, const char *trigger, const char *action, int loading) {
    if (IS_NPC(ch) || !trigger || !*trigger || !action || !*action) return;
    auto say = [&](const char *text) {
        if (!loading) send_to_char(text, ch);
    };
    if (ch->num_actions >= MAX_ACTIONS) {
        say("Maximum number of actions already defined!\n\r");
        return;
    }
    std::string word, rest;
    half_chop(action, word, rest);
    if (!is_command_prefix(word)) {
        say("The action must be a VrellMUD command or variant.\n\r");
        return;
    }
    if (str_cmp(word.c_str(), "action") == 0) {
        say("The action command can't be the command action.\n\r");
        return;
    }
    // The fields hold 81 characters; a longer text would be cut into something else.
    if (std::strlen(trigger) > 81 || std::strlen(action) > 81) {
        say("Action texts can't be longer than 81 characters.\n\r");
        return;
    }
    action_str *a = new (std::nothrow) action_str;
    if (!a) {
        std::fputs("Out of space in malloc alias\n", stderr);
        return;
    }
    copy_field(a->trigger, sizeof a->trigger, trigger);
    copy_field(a->comm, sizeof a->comm, action);
    a->pnext = ch->actions;
    ch->actions = a;
    ++ch->num_actions;
    say("Action defined.\n\r");
}

// Takes the first exact match from the head; when nothing matches, the player is told nothing.
void Delete_Action(char_data *ch, const char *action_trigger, int message) {
    for (action_str **pp = &ch->actions; *pp; pp = &(*pp)->pnext) {
        if (std::strcmp((*pp)->trigger, action_trigger) != 0) continue;
        action_str *dead = *pp;
        *pp = dead->pnext;
        delete dead;
        --ch->num_actions;
        if (message) send_to_char("Action deleted.\n\r", ch);
        return;
    }
}

void Ax_Action(char_data *ch, action_str *paction) {
    // Must be noted before the unlinking, after which the head has changed and the node is gone.
    bool was_head = ch->actions == paction;
    // The node is looked up by address, so a pointer that is not in this list is left alone.
    for (action_str **pp = &ch->actions; *pp; pp = &(*pp)->pnext) {
        if (*pp != paction) continue;
        *pp = paction->pnext;
        delete paction;
        --ch->num_actions;
        send_to_char(was_head ? "First Action deleted.\n\r" : "Action deleted.\n\r", ch);
        return;
    }
}

void do_trigger(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;
    std::string trig, comm;
    half_chop_bracket(argument, trig, comm);
    if (trig.empty()) {
        send_to_char("Currently defined actions are:\n\r", ch);
        if (!ch->actions) send_to_char("  None.\n\r", ch);
        // One chunk per line: chunks that begin with "{" never fire a trigger.
        for (action_str *a = ch->actions; a; a = a->pnext)
            send_to_char(sformat("{%s} triggers {%s}\n\r", a->trigger, a->comm), ch);
    } else if (comm.empty()) {
        Delete_Action(ch, trig.c_str(), 1);
    } else {
        Add_Action(ch, trig.c_str(), comm.c_str(), 0);
    }
}

// The text fires at most one trigger, the first in the list whose trigger text occurs anywhere in
// it, with case respected.
void Check_Actions(char_data *ch, const char *comm, txt_q &queue) {
    if (!comm || *comm == '{') return;
    for (action_str *a = ch->actions; a; a = a->pnext) {
        if (!std::strstr(comm, a->trigger)) continue;
        // The command has to be queued before Ax_Action deletes the entry that holds it.
        write_to_q(a->comm, queue);
        Ax_Action(ch, a);
        // The loop cannot go on from here, as a has been deleted and its pnext must not be read.
        return;
    }
}

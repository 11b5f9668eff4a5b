/*
 * Text typed on a connection goes either to the line editor, while d->str points at a target
 * string, or to the pager, while showstr_point is not negative. start_editor hooks a string to a
 * connection, string_add then feeds it line by line until '@' or the size limit ends the text, and
 * the end of string_add settles mail, board notes and the menu state. do_string picks a field of a
 * character or object and either fills it at once or opens the editor on it. do_skillset switches
 * sphere bits on a mobile. The edited string must outlive the editing, as the connection holds a
 * bare pointer to it.
 */
#include "core/modify.h"

#include <cstring>

#include "core/comm.h"
#include "core/interpreter.h"
#include "core/nanny.h"
#include "mobiles/smartmob.h"
#include "world/boards.h"
#include "world/mail.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/find.h"

// do_string numbers the fields from 1, so the order here must match its case labels and
// string_length. The first match wins: "de" picks description (4), and delete-description (6)
// needs at least "del". The "\n" entry ends the search loop.
const char *const string_fields[] = {
    "name", "short", "long", "description", "title", "delete-description", "\n"};
// Limits of fields 1 to 5 (index 0 unused).
const int string_length[] = {0, 15, 60, 256, 240, 60};

// The position in this table selects the entry of skillset_bits, so both must grow together and in
// the same order. The "\n" entry has no bit, since it ends the loops.
const char *const skillset_spheres[] = {
    "defmagic",  "offmagic", "healing", "transport", "utility",   "fight",  "thief",
    "wildmagic", "remort",   "quest",   "mobonly",   "summoning", "ritual", "\n"};
namespace {
// Bit number for the sphere at the same index. The numbers jump after the eighth: index 7
// (wildmagic) is bit 7, but index 8 (remort) is bit 13.
const int skillset_bits[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17};

// Tells the editor's writer something; a connection at the menu has no room to act in.
void editor_notice(descriptor_data *d, const char *msg) {
    if (d->character)
        send_to_char(msg, d->character);
    else
        write_to_q(msg, d->output);
}

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// A point of -1 marks the pager as idle, which show_string tests before it touches the text. The
// shrink asks for the memory back, as a paged text can be long.
void stop_paging(descriptor_data *d) {
    d->showstr_head.clear();
    d->showstr_head.shrink_to_fit();
    d->showstr_point = -1;
}

// Starts the editor of ch's connection on target.
void start_editor(char_data *ch, std::string *target, int limit, bool one_line) {
    // Without a connection nobody could type the text, so nothing is set up. The target keeps
    // whatever the caller left in it.
    if (!ch->desc) return;
    ch->desc->str = target;
    ch->desc->max_str = limit;
    ch->desc->str_one_line = one_line;
    if (!IS_NPC(ch)) SET_BIT(ch->specials2.act, PLR_WRITING);
}
} // namespace

// ---------------------------------------------------------------------------
// The line editor.

void string_add(descriptor_data *d, const char *str) {
    // A null str means that no editor is open, and the line is dropped.
    if (!d || !d->str) return;
    std::string &text = *d->str;
    const std::string line = str ? str : "";
    // A zero or negative max_str becomes 0, so the first line that is not empty already counts as
    // too long.
    const size_t limit = d->max_str > 0 ? size_t(d->max_str) : 0;
    // A one-line text never holds a line end: its lines are joined by a blank.
    const std::string joint = d->str_one_line && !text.empty() ? " " : "";
    const char *line_end = d->str_one_line ? "" : "\n\r";
    bool done = false;

    if (!line.empty() && line[0] == '@') {
        done = true;
    } else if (text.empty()) {
        // With a limit of 15, a first line of 20 characters is cut to 15, gets its line end and
        // closes the editor. The line end is not counted in this test, so the stored text may
        // exceed the limit by those two characters.
        if (line.size() > limit) {
            editor_notice(d, "String too long - Truncated.\n\r");
            // The cut line still ends as a line, or it would run into the next text.
            text = line.substr(0, limit) + line_end;
            done = true;
        } else {
            text = line;
        }
    } else if (text.size() + joint.size() + line.size() > limit) {
        // The sum includes the line ends stored so far. In a one-line text with limit 60, 40
        // characters plus the blank plus 19 make 60 and fit; a line of 20 makes 61, is dropped
        // whole and ends the text.
        editor_notice(d, "String too long. Last line skipped.\n\r");
        done = true;
    } else {
        text += joint + line;
    }

    if (!done) {
        // The editor stays open after an accepted line; the code below runs only once the text is
        // finished.
        text += line_end;
        return;
    }

    char_data *ch = d->character;
    // A letter is recognised by the MAILING flag on a player in the game. With no addressee name
    // or no text mail_write is not called, and sent stays 0, which leads to the error message.
    if (d->connected == CON_PLAYING && ch && !IS_NPC(ch) && PLR_FLAGGED(ch, PLR_MAILING)) {
        int sent = d->name.empty() || text.empty()
                       ? 0
                       : mail_write(GET_NAME(ch), d->name.c_str(), text.c_str());
        if (sent == 1) {
            write_to_q("Message sent!\n\r", d->output);
        } else if (sent == MAIL_FULL) {
            write_to_q("That mailbox is full.\n\r", d->output);
        } else {
            write_to_q("Whoops!  Had an error mailing, sorry!  Try again.\n\r", d->output);
        }
        delete d->str; // a letter's text belongs to the editor
        d->name.clear();
        REMOVE_BIT(ch->specials2.act, PLR_WRITING | PLR_MAILING);
    }
    std::string *target = d->str;
    // These resets close the editor: while str is null, string_add returns at once. The one-line
    // flag must go too, or the menu's description editor, which does not set it, would inherit it.
    d->str = nullptr;
    d->max_str = 0;
    d->str_one_line = false;
    // A board note reaches the board's file now that its text is done.
    board_note_finished(target, d->connected == CON_PLAYING ? ch : nullptr);
    // The description editor of the main menu runs in its own connection state, so the end of the
    // text has to bring the menu back.
    if (d->connected == CON_EXDSCR) {
        write_to_q(MENU, d->output);
        d->connected = CON_SLCT;
    }
    if (d->connected == CON_PLAYING && ch && !IS_NPC(ch))
        REMOVE_BIT(ch->specials2.act, PLR_WRITING);
}

// ---------------------------------------------------------------------------
// The pager.

void show_string(descriptor_data *d, const char *input) {
    // A word typed at the pager ends the paging; an empty line asks for the next page.
    if (!d) return;
    std::string word;
    one_argument(input ? input : "", word);
    if (!word.empty()) {
        stop_paging(d);
        return;
    }
    if (d->showstr_point < 0) return;

    const std::string &text = d->showstr_head;
    size_t p = size_t(d->showstr_point);
    if (p > text.size()) p = text.size();

    // The line-end toggle runs over the whole text, so a "\n\r" pair split
    // between two pages still counts once.
    bool counts_next = true;
    // The toggle makes every second line end character count. In "a\n\rb" the '\n' counts and the
    // '\r' does not. The state is rebuilt from the start of the text on each call because only the
    // position is stored between pages.
    for (size_t i = 0; i < p; ++i)
        if (is_line_end(text[i])) counts_next = !counts_next;

    std::string page;
    int lines = 0;
    while (p < text.size() && page.size() < PAGE_MAX_CHARS) {
        const char c = text[p];
        const bool end = is_line_end(c);
        const bool counted = end && counts_next;
        // After the 22nd counted line end the next character is not a counted one, so the page
        // stops there. With "\n\r" pairs the page ends on '\n' and the '\r' opens the following
        // page.
        if (!counted && lines >= PAGE_LENGTH) break;
        if (end) {
            counts_next = !counts_next;
            if (counted) ++lines;
        }
        page += c;
        ++p;
    }
    if (!page.empty()) write_to_q(page, d->output);

    // When nothing but blanks and line ends is left, paging stops now, so the reader is not asked
    // to press return for an empty page. Otherwise the position stays at p, not rest, which keeps
    // the indentation of the next page.
    size_t rest = p;
    while (rest < text.size() && std::strchr(" \t\n\r\v\f", text[rest]))
        ++rest;
    if (rest >= text.size())
        stop_paging(d);
    else
        d->showstr_point = long(p);
}

void page_string(descriptor_data *d, const std::string &str, int) {
    // Starting a new text replaces one that is still being paged. The empty input makes
    // show_string send the first page right away; an empty text sends nothing and leaves the pager
    // idle.
    if (!d) return;
    d->showstr_head = str;
    d->showstr_point = 0;
    show_string(d, "");
}

// ---------------------------------------------------------------------------
// string

void do_string(char_data *ch, const char *argument, int, int) {
    if (IS_NPC(ch)) return;

    std::string kind, name, field;
    const char *rest = one_argument(argument, kind);
    const bool is_char = !kind.empty() && is_abbrev(kind.c_str(), "char");
    const bool is_obj = !kind.empty() && is_abbrev(kind.c_str(), "obj");
    if (!is_char && !is_obj) {
        send_to_char("Syntax:\n\rstring ('obj'|'char') <name> <field> [<string>]\n\r", ch);
        return;
    }
    rest = one_argument(rest, name);
    rest = one_argument(rest, field);
    // What follows the field name is taken as typed, with inner blanks and case. It serves as the
    // new text, or as the keyword for the object fields 4 and 6.
    rest = skip_spaces(rest);
    const std::string text = rest;

    if (field.empty()) {
        send_to_char("No field by that name. Try 'help string'.\n\r", ch);
        return;
    }
    // Zero stands for an unknown field and ends up in the default case of either switch.
    int f = 0;
    for (int i = 0; string_fields[i][0] != '\n'; ++i)
        if (is_abbrev(field.c_str(), string_fields[i])) {
            f = i + 1;
            break;
        }

    std::string *target = nullptr;
    if (is_char) {
        char_data *mob = get_char_vis(ch, name.c_str());
        if (!mob) {
            send_to_char("I don't know anyone by that name...\n\r", ch);
            return;
        }
        switch (f) {
        case 1:
            // This is a warning only; the change goes ahead.
            if (!IS_NPC(mob))
                send_to_char("WARNING: You have changed the name of a player.\n\r", ch);
            target = &mob->player.name;
            break;
        case 2:
        case 3:
            if (!IS_NPC(mob)) {
                send_to_char("That field is for monsters only.\n\r", ch);
                return;
            }
            target = f == 2 ? &mob->player.short_descr : &mob->player.long_descr;
            break;
        case 4:
            target = &mob->player.description;
            break;
        case 5:
            if (IS_NPC(mob)) {
                send_to_char("Monsters have no titles.\n\r", ch);
                return;
            }
            target = &mob->player.title;
            break;
        default:
            send_to_char("That field is undefined for monsters.\n\r", ch);
            return;
        }
    } else {
        obj_data *obj = get_obj_vis(ch, name.c_str());
        if (!obj) {
            send_to_char("Can't find such a thing here..\n\r", ch);
            return;
        }
        switch (f) {
        case 1:
            target = &obj->name;
            break;
        case 2:
            target = &obj->short_description;
            break;
        case 3:
            target = &obj->description;
            break;
        // Here the text is the keyword, and the description itself comes through the editor. That
        // is why this case returns instead of falling to the common code below.
        case 4: {
            if (text.empty()) {
                send_to_char("You have to supply a keyword.\n\r", ch);
                return;
            }
            extra_descr_data *hit = nullptr;
            for (extra_descr_data &e : obj->ex_description)
                if (!str_cmp(e.keyword.c_str(), text.c_str())) {
                    hit = &e;
                    break;
                }
            if (hit) {
                send_to_char("Modifying description.\n\r", ch);
                hit->description.clear();
            } else {
                send_to_char("New field.\n\r", ch);
                extra_descr_data e;
                e.keyword = text;
                // An open editor holds a bare pointer to a description in this list, and an
                // insertion may move the entries. The call therefore comes before the insertion,
                // and the pointer for the new editor is taken after it.
                stop_editing_extra_descs(obj->ex_description);
                obj->ex_description.insert(obj->ex_description.begin(), e);
                hit = &obj->ex_description.front();
            }
            start_editor(ch, &hit->description, MAX_EXDESC_LENGTH, false);
            return;
        }
        case 6: {
            if (text.empty()) {
                send_to_char("You must supply a field name.\n\r", ch);
                return;
            }
            for (auto it = obj->ex_description.begin(); it != obj->ex_description.end(); ++it)
                if (!str_cmp(it->keyword.c_str(), text.c_str())) {
                    // The erase destroys the description an editor may be writing to, so this has
                    // to come first. Returning right after the erase also avoids stepping the dead
                    // iterator.
                    stop_editing_extra_descs(obj->ex_description);
                    obj->ex_description.erase(it);
                    send_to_char("Field deleted.\n\r", ch);
                    return;
                }
            send_to_char("No field with that keyword.\n\r", ch);
            return;
        }
        default:
            send_to_char("That field is undefined for objects.\n\r", ch);
            return;
        }
    }

    // Only fields 1 to 5 reach this point, so the index stays inside the table; field 6 has either
    // returned or been refused.
    const size_t limit = size_t(string_length[f]);
    // The old text goes in both cases. The editor appends to its target, so without this the new
    // lines would follow the old ones.
    target->clear();
    if (!text.empty()) {
        if (text.size() > limit) send_to_char("String too long - truncated.\n\r", ch);
        *target = text.substr(0, limit);
        send_to_char("Ok.\n\r", ch);
    } else {
        send_to_char("Enter string. terminate with '@'.\n\r", ch);
        // Only a mobile's room text (char field 3) and a description (4) run over lines.
        const bool one_line = is_char ? f != 3 && f != 4 : true;
        start_editor(ch, target, int(limit), one_line);
    }
}

// ---------------------------------------------------------------------------
// skillset

void do_skillset(char_data *ch, const char *argument, int, int) {
    std::string name, sphere;
    const char *rest = one_argument(argument, name);

    if (name.empty()) {
        send_to_char("Syntax:\n\rskillset <name> <sphere> <value>\n\r", ch);
        send_to_char("Skill being one of the following:\n\r\n\r", ch);
        std::string line;
        int i = 0;
        for (; skillset_spheres[i][0] != '\n'; ++i) {
            line += sformat("%18s", skillset_spheres[i]);
            // Four names make a row. The 13 spheres give three full rows, and the last name is
            // sent after the loop.
            if (i % 4 == 3) {
                send_to_char(line + "\n\r", ch);
                line.clear();
            }
        }
        if (!line.empty()) send_to_char(line, ch);
        return;
    }

    char_data *vict = get_char_vis(ch, name.c_str());
    if (!vict) {
        send_to_char("No living thing by that name.\n\r", ch);
        return;
    }
    // Spheres are set on mobiles only; players are turned away before anything is parsed further.
    if (!IS_NPC(vict)) {
        send_to_char("Try that one again...on a mob maybe.\n\r", ch);
        return;
    }

    rest = one_argument(rest, sphere);
    if (sphere.empty()) {
        send_to_char("Sphere name expected.\n\r", ch);
        return;
    }
    // The first sphere that fits the abbreviation wins, so "r" means remort and ritual needs "ri".
    int s = -1;
    for (int i = 0; skillset_spheres[i][0] != '\n'; ++i)
        if (is_abbrev(sphere.c_str(), skillset_spheres[i])) {
            s = i;
            break;
        }
    if (s < 0) {
        send_to_char("Sphere not found...type skillset for list.\n\r", ch);
        return;
    }

    // The value is compared as typed: "ON" is not "on".
    rest = skip_spaces(rest);
    std::string value;
    while (*rest && !std::strchr(" \t\n\r\v\f", *rest))
        value += *rest++;
    if (value.empty()) {
        send_to_char("Value must exist and be either ON or OFF.\n\r", ch);
        return;
    }
    // The table index is turned into a bit mask: "remort" is index 8, which gives bit number 13
    // and the mask BIT(13).
    const int32_t bit = BIT(skillset_bits[s]);
    if (value == "on") {
        SET_BIT(vict->specials.sphere, bit);
    } else if (value == "off") {
        REMOVE_BIT(vict->specials.sphere, bit);
    } else {
        send_to_char("Value must be either ON or OFF.\n\r", ch);
        return;
    }
    // This runs after switching on as well as off, and after the bit is stored, because the call
    // gets nothing but the mobile.
    if (bit == SPHERE_REMORT) smartmob_defense_init(vict);
    send_to_char("Ok.\n\r", ch);
}

/*
 * Takes a connection from the name prompt to the game, one typed line at a time. nanny dispatches
 * on d->connected; the handler checks the line, answers through send and either sets the next
 * state or leaves it, so that the same question is answered again. A known name leads over the
 * password to the menu, a new one over confirmation, password, sex and race to a saved file and
 * then the menu. enter_game reads the file again and puts the character into the world. The
 * password hash lives in d->pwd, not in the character, and menu_edits remembers what the menu
 * changed until that second read.
 */
#include "core/nanny.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include <sys/stat.h>

#include "builds/rules.h"
#include "commands/act.info.h"
#include "core/ban.h"
#include "core/comm.h"
#include "core/interpreter.h"
#include "core/modify.h"
#include "core/password.h"
#include "immortal/viewlog.h"
#include "world/mail.h"
#include "core/utils.h"
#include "immortal/start.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"
#include "world/objsave.h"
#include "world/playerfile.h"

// The digits are matched by the switch in main_menu. string_add sends this text too, when a
// description is finished.
const char *const MENU =
    "\n\rWelcome to VrellMUD!\n\r0) Exit from VrellMUD.\n\r1) Enter the game.\n\r"
    "2) Enter description.\n\r3) Read the background story.\n\r4) Change "
    "password.\n\r5) Delete this character.\n\r\n\r   Make your choice: ";

const char *const WELC_MESSG = "\n\rWelcome to VrellMUD!  May your stay here be...virtual.\n\r";

std::string admin_contact = "admin@localhost";

namespace {

constexpr int SPELL_TELEPORT_NR = 2;
constexpr int TELEPORT_MIN_LEVEL = 24;
constexpr int LOWEST_DELETE_KEEPER = 34; // self-deletion from here on keeps the file
constexpr int DUPE_ROOM = 3;             // real number of the room a duplicate leaves from

const char *const PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";

// What the connection changed at the menu since the character was loaded:
// those changes outlive the re-read of the player section on entering the game.
constexpr int EDITED_DESC = 1, EDITED_PWD = 2;
// The key is the address of the connection, which a later connection may get again. Entries are
// therefore erased when a login or creation reaches the menu, on reconnecting and on entering the
// game.
std::unordered_map<const descriptor_data *, int> menu_edits;

void send(descriptor_data *d, const std::string &text) {
    write_to_q(text, d->output);
}

// Mobiles do not match, even when one carries the name of a player.
bool same_name(const char_data *a, const char_data *b) {
    return !IS_NPC(a) && !IS_NPC(b) && !str_cmp(a->player.name.c_str(), b->player.name.c_str());
}

// stat needs no read permission on the file itself, so a file that cannot be opened still counts
// as existing. A name for which no path can be built counts as having none.
bool save_file_exists(const std::string &name) {
    std::string path;
    struct stat st;
    return GetFilename(name.c_str(), path) && stat(path.c_str(), &st) == 0;
}

// Both length limits are inclusive, and the password must differ from the character's name.
bool legal_new_password(const char *pwd, const char_data *ch) {
    size_t len = std::strlen(pwd);
    return len >= size_t(MIN_PWD_LENGTH) && len <= size_t(MAX_PWD_LENGTH) &&
           str_cmp(pwd, ch->player.name.c_str()) != 0;
}

// A fresh record for the name prompt, linked both ways so a load puts the hash on the connection.
char_data *fresh_character(descriptor_data *d) {
    // The link to the connection is cut before the old record is freed. The new record gets its
    // link after clear_char, so the clearing cannot wipe it.
    if (d->character) {
        d->character->desc = nullptr;
        free_char(d->character);
    }
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = d;
    d->character = ch;
    return ch;
}

void get_name(descriptor_data *d, const char *arg) {
    // A record from an earlier try at this prompt is used again; the first try creates one. An
    // empty line ends the connection.
    char_data *ch = d->character ? d->character : fresh_character(d);
    if (!*arg) {
        close_socket(d);
        return;
    }
    std::string name;
    if (_parse_name(arg, name) || !legal_name(name)) {
        send(d, "Invalid name, please try another.\n\r");
        send(d, "Name: ");
        return;
    }
    int damaged = 0;
    std::memset(d->pwd, 0, sizeof d->pwd); // no hash of an earlier name stays for this one
    if (LoadCharV4(name.c_str(), ch, LOAD_PLAYER, &damaged) >= 0) {
        if (damaged) {
            // Logging in would rewrite the file from what little was read of it.
            std::string path;
            GetFilename(name.c_str(), path);
            log(sformat("SYSERR: %s could not be read whole; login of %s refused", path.c_str(),
                        name.c_str()));
            // The half-read record is thrown away, so none of its fields leak into the next name
            // typed.
            fresh_character(d);
            send(d, "Invalid name, please try another.\n\r");
            send(d, "Name: ");
            return;
        }
        // The state CON_CLOSE does not close at once: nanny closes the socket when it is next
        // called for this connection.
        if (PLR_FLAGGED(ch, PLR_DELETED)) {
            send(d, "This char has been deleted by a god.\n\r");
            send(d, "Confused? Email " + admin_contact + ".\n\r");
            d->connected = CON_CLOSE;
            return;
        }
        // With this rule the lock acts before the password and spares testers as well as levels
        // above 30. Without it, get_password applies its own lock.
        if (rules().deny_login_at_name && deny_login == 1 && GET_LEVEL(ch) <= 30 &&
            !PLR_FLAGGED(ch, PLR_TESTER)) {
            send(d, "VrellMUD accessible to immortals only for debugging.\r\n");
            send(d, "Try later - but don't spam with connection attempts.\r\n");
            d->connected = CON_CLOSE;
            return;
        }
        // The saved flags may come from a session that ended in the middle of a text. No editor is
        // open on this connection, so they must not carry over.
        REMOVE_BIT(ch->specials2.act, PLR_WRITING | PLR_MAILING);
        send(d, "Password: ");
        echo_off(d->descriptor);
        d->connected = CON_PASSWD;
        return;
    }
    // A file that exists but cannot be read is still somebody's: no new character over it.
    if (save_file_exists(name) || !Valid_Name(name.c_str())) {
        send(d, "Invalid name, please try another.\n\r");
        send(d, "Name: ");
        return;
    }
    // Only the first letter is changed: "bob" becomes "Bob", while "bOB" becomes "BOB".
    name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    ch->player.name = name;
    SET_BIT(ch->specials2.pref, PRF_NOCLANSAY | PRF_NOASAY);
    send(d, sformat("Did I get that right, %s (Y/N)? ", name.c_str()));
    d->connected = CON_NMECNF;
}

void confirm_name(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    if (*arg == 'y' || *arg == 'Y') {
        // The test is "at least BAN_NEW", so stricter bans block new characters too. get_password
        // instead looks for BAN_SELECT exactly.
        if (isbanned(d->host) >= BAN_NEW) {
            mudlog(sformat("Request for new char %s denied from [%s] (siteban)", GET_NAME(ch),
                           d->host),
                   NRM, LVL_DEMIGOD, 1);
            send(d, "Sorry, new logins are not allowed from your site!\n\r");
            d->connected = CON_CLOSE;
            return;
        }
        // Any value other than zero stops creation, whatever the number. For existing characters
        // get_password compares the same number with their level.
        if (restrict_game) {
            send(d, "Sorry, new players can't be created at the moment.\n\r");
            mudlog(
                sformat("Request for new char %s denied from %s (wizlock)", GET_NAME(ch), d->host),
                NRM, LVL_DEMIGOD, 1);
            d->connected = CON_CLOSE;
            return;
        }
        send(d, "New character.\n\r");
        send(d, sformat("Give me a password for %s: ", GET_NAME(ch)));
        echo_off(d->descriptor);
        d->connected = CON_NEWPASSWD;
    } else if (*arg == 'n' || *arg == 'N') {
        send(d, "Ok, what IS it, then? ");
        fresh_character(d); // the name and what came with it are dropped
        d->connected = CON_NME;
    } else {
        // The state stays CON_NMECNF, so the next line answers the same question.
        send(d, "Please type Yes or No: ");
    }
}

// Hands every connection switched out of this player's own body back to that body.
void reclaim_switched(char_data *ch) {
    // get_password runs this before resume_in_world. Once the old connection is back in the
    // player's own body, resume_in_world finds that body with a connection on it and takes it over
    // like any other double login.
    for (char_data *i = character_list; i; i = i->next) {
        if (i->extracted || !i->desc || !i->desc->original) continue;
        descriptor_data *od = i->desc;
        char_data *orig = od->original;
        if (orig->specials2.idnum != ch->specials2.idnum) continue;
        mudlog(sformat("Found switched immortal logging in again (%s)", GET_NAME(orig)), NRM,
               MAX(LVL_IMMORT, GET_LEVEL(ch)), 1);
        // Snooping ends before the connection changes bodies. Then the links on both sides are
        // reset together: own body and connection point at each other, and the borrowed body is
        // left without one.
        snoop_unlink(od);
        od->character = orig;
        orig->desc = od;
        od->original = nullptr;
        i->desc = nullptr;
    }
}

// Takes over a character still in the world; false when there is none.
bool resume_in_world(descriptor_data *d, char_data *ch) {
    // The match goes by id number rather than by name, and bodies already extracted are passed
    // over.
    char_data *tmp = character_list;
    for (; tmp; tmp = tmp->next)
        if (!tmp->extracted && !IS_NPC(tmp) && tmp->specials2.idnum == ch->specials2.idnum) break;
    if (!tmp) return false;

    int level = MAX(LVL_IMMORT, GET_LEVEL(tmp));
    if (descriptor_data *od = tmp->desc) {
        mudlog(sformat("%s has re-logged in ... disconnecting old socket.", GET_NAME(tmp)), NRM,
               level, 1);
        write_to_q("This body has been usurped!\n\r", od->output);
        snoop_unlink(od);
        if (od->original) {
            // An immortal switched into this body goes back to its own, so that
            // no two connections drive the same character.
            od->character = od->original;
            od->original->desc = od;
            od->original = nullptr;
        } else {
            if (od->connected == CON_VIEWLOG) viewlog_close(od); // its search dies with it
            // The old connection loses its character before it closes, so closing it cannot affect
            // the body that now belongs to the new one.
            od->connected = CON_CLOSE;
            od->character = nullptr;
        }
        tmp->desc = nullptr;
        send(d, "You take over your own body, already in use!\n\r");
        act("$n suddenly keels over in pain, surrounded by a white aura...\n\r"
            "$n's body has been taken over by a new spirit!",
            1, tmp, nullptr, nullptr, TO_ROOM);
    } else {
        send(d, "Reconnecting.\n\r");
        act("$n has reconnected.", 1, tmp, nullptr, nullptr, TO_ROOM);
        mudlog(sformat("%s [%s] has reconnected.", GET_NAME(tmp), d->host), NRM, level, 1);
    }

    // The record just loaded is dropped in favour of the body in the world, which holds the
    // current state. Its desc is cleared first, since the connection d lives on with the other
    // body.
    ch->desc = nullptr;
    free_char(ch);
    d->character = tmp;
    tmp->desc = d;
    tmp->specials.timer = 0;
    tmp->specials2.bad_pws = 0; // the file's count was cleared by this login
    // An editor belonged to the old connection; with the flags left on, the player would count as
    // writing with no text open.
    REMOVE_BIT(tmp->specials2.act, PLR_WRITING | PLR_MAILING);
    d->connected = CON_PLAYING;
    menu_edits.erase(d);
    return true;
}

void get_password(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    // Echo comes back before any branch can leave the function. A wrong password with tries left
    // turns it off again for the next attempt.
    echo_on(d->descriptor);
    if (!*arg) {
        close_socket(d);
        return;
    }
    if (!password_matches(arg, d->pwd)) {
        mudlog(sformat("Bad PW: %s [%s]", GET_NAME(ch), d->host), BRF, LVL_DEMIGOD, 1);
        // Only the counter and the host go into the file as it is now: the record read
        // at the name may be long out of date.
        int before = ch->specials2.bad_pws;
        // The count is passed by address, and the line below goes on from whatever value the call
        // leaves there.
        SaveLoginRecord(GET_NAME(ch), true, d->host, &before);
        ch->specials2.bad_pws = ubyte(std::min(before + 1, 255)); // a full counter stays full
        // This counter belongs to the connection and the other one to the character: the third
        // wrong password here ends the connection, while the character's count goes on across
        // connections.
        if (++d->bad_pws >= 3) {
            send(d, "Wrong password... disconnecting.\n\r");
            d->connected = CON_CLOSE;
        } else {
            send(d, "Wrong password.\n\rPassword: ");
            echo_off(d->descriptor);
        }
        return;
    }

    // The number of failures is picked up before it is reset, because the notice after the message
    // of the day needs it.
    int load_result = ch->specials2.bad_pws;
    SaveLoginRecord(GET_NAME(ch), false, d->host, &load_result);
    ch->specials2.bad_pws = 0;

    // From a site with this ban, a character needs the SITEOK flag. The password has already been
    // accepted here, so the failure count is gone even if the login is refused.
    if (isbanned(d->host) == BAN_SELECT && !PLR_FLAGGED(ch, PLR_SITEOK)) {
        send(d, "Sorry, this char has not been cleared for login from your site!\n\r");
        d->connected = CON_CLOSE;
        mudlog(sformat("Connection attempt for %s denied from %s", GET_NAME(ch), d->host), NRM,
               LVL_DEMIGOD, 1);
        return;
    }
    if (rules().login_denial_switch && !rules().deny_login_at_name && deny_login == 1 &&
        GET_LEVEL(ch) < LVL_IMMORT) {
        send(d, "VrellMUD is wizlocked temporarily for debugging purposes... try again in a few "
                "minutes.\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    // The number is the lowest level let in: with 31, level 30 is refused and level 31 passes.
    // With 0 nobody is refused.
    if (GET_LEVEL(ch) < restrict_game) {
        send(d, "The game is temporarily restricted.. try again later.\n\r");
        d->connected = CON_CLOSE;
        mudlog(sformat("Request for login denied for %s [%s] (wizlock)", GET_NAME(ch), d->host),
               NRM, LVL_DEMIGOD, 1);
        return;
    }

    // All refusals lie above this point, so a login that is turned away does not disturb a body
    // already in play. The order of these two calls matters: switched connections must be back
    // home before the world is searched.
    reclaim_switched(ch);
    if (resume_in_world(d, ch)) return;

    mudlog(sformat("%s [%s] has connected.", GET_NAME(ch), d->host), NRM,
           MAX(LVL_IMMORT, GET_LEVEL(ch)), 1);
    send(d, GET_LEVEL(ch) >= LVL_IMMORT ? imotd : motd);
    // Reconnecting players have returned already, so the notice reaches those on their way to the
    // menu. Either color flag is enough to get the red text.
    if (load_result) {
        int color = (PRF_FLAGGED(ch, PRF_COLOR_1) ? 1 : 0) + (PRF_FLAGGED(ch, PRF_COLOR_2) ? 2 : 0);
        const char *red = color ? "\x1b[31m" : "";
        const char *normal = color ? "\x1b[0m" : "";
        send(d, sformat("\n\r\n\r\a\a\a%s%d LOGIN FAILURE%s SINCE LAST SUCCESSFUL LOGIN.%s\n\r",
                        red, load_result, load_result >= 2 ? "S" : "", normal));
    }
    send(d, PRESS_RETURN);
    d->connected = CON_RMOTD;
    menu_edits.erase(d);
}

// Serves both creation and password change; next_state tells which retyping step follows.
void get_new_password(descriptor_data *d, const char *arg, int next_state) {
    char_data *ch = d->character;
    // The legality test comes first, so a refused password leaves the stored hash alone. An
    // accepted one goes into d->pwd at once, where the retyping step compares against it.
    if (!legal_new_password(arg, ch) || !crypt_password(arg, GET_NAME(ch), d->pwd)) {
        send(d, "\n\rIllegal password.\n\r");
        send(d, "Password: ");
        return;
    }
    send(d, "\n\rPlease retype password: ");
    d->connected = next_state;
}

void confirm_new_password(descriptor_data *d, const char *arg) {
    if (!password_matches(arg, d->pwd)) {
        send(d, "\n\rPasswords don't match... start over.\n\r");
        send(d, "Password: ");
        // Echo is still off here, as the next line typed is a password again. It returns only when
        // both entries agree.
        d->connected = CON_NEWPASSWD;
        return;
    }
    echo_on(d->descriptor);
    send(d, "What is your sex (M/F)? ");
    d->connected = CON_QSEX;
}

void select_sex(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    switch (*arg) {
    case 'm':
    case 'M':
        ch->player.sex = SEX_MALE;
        break;
    case 'f':
    case 'F':
        ch->player.sex = SEX_FEMALE;
        break;
    // The state is unchanged, so the next line is read as another answer to the same question.
    default:
        send(d, "That's not a sex..\n\r");
        send(d, "What IS your sex? :");
        return;
    }
    // The bracketed letters in the prompt are the ones select_race accepts, in either case.
    static const char *const races[] = {
        "\n\rHumans are average at all spheres of knowledge,",
        " and start with a 10 in all stats.\n\r",
        "\n\rBeleigh excell in healing skills but are poor in Fighting.",
        "\n\rBeleigh start with wis of 12 and a con of 8 and 10 in all others\n\r ",
        "\n\rDarvak excell in Wild Magic skills but are poor in Thieving. ",
        "\n\rDarvak with int of 12 and str of 8 and 10 in all others\n\r ",
        "\n\rAldurians excell at Thieving skills but are poor at Wild magic.",
        "\n\rAldurians start with int of 8 and con of 12 and 10 in all others.\n\r ",
        "\n\rCyborgs excell in fighting but are poor in the healing sphere. ",
        "\n\rCyborgs start with str of 12 and int of 8 and 10 in all others.\n\r ",
        "\n\rSelect a race:\n\r  [H]uman  [B]eleigh  [D]arvak  [A]ldurian  [C]yborg",
        "\n\rRace: ",
    };
    for (const char *line : races)
        send(d, line);
    d->connected = CON_QRACE;
}

void select_race(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    int race;
    // The cast matters: tolower is undefined for a negative char other than EOF, and typed bytes
    // above 127 may be negative.
    switch (std::tolower(static_cast<unsigned char>(*arg))) {
    case 'h':
        race = RACE_HUMAN;
        break;
    case 'c':
        race = RACE_CYBORG;
        break;
    case 'b':
        race = RACE_BELEIGH;
        break;
    case 'd':
        race = RACE_DARVAK;
        break;
    case 'a':
        race = RACE_ALDURIAN;
        break;
    default:
        send(d, "\n\rThat's not a race.\n\rRace: ");
        return;
    }
    // Another connection may have created the same name meanwhile: never write over its file.
    if (save_file_exists(ch->player.name)) {
        // The name was free when it was typed, but several prompts have passed since then. Nothing
        // has been written for this connection yet, so closing it leaves no trace on disk.
        send(d, "Sorry, that name has just been taken.\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    // The race is set before init_char, so that the setup works on a record whose race is known.
    ch->player.race = sbyte(race);
    init_char(ch);
    // A negative id means that none was assigned. Returning before the save keeps a character
    // without a number from getting a file.
    if (ch->specials2.idnum < 0) {
        mudlog(sformat("New character %s refused: no id number could be handed out.",
                       GET_NAME(ch)),
               BRF, LVL_IMMORT, 1);
        send(d, "Sorry, new characters cannot be created right now.\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    // From here on the name is taken on disk. The file is also needed soon, because enter_game
    // reads the character back from it.
    SaveCharV4(ch, 3, 0, -1);
    send(d, motd);
    send(d, PRESS_RETURN);
    d->connected = CON_RMOTD;
    menu_edits.erase(d);
    mudlog(sformat("%s [%s] new player.", GET_NAME(ch), d->host), NRM, LVL_IMMORT, 1);
}

// The copy made at the login may be older than the file by now (another connection
// played meanwhile): the file is read again, keeping only what was changed at this menu.
bool reload_player(descriptor_data *d, char_data *ch) {
    // The edit marks are taken out and erased in one go, so they apply to this one reload.
    int edits = 0;
    if (auto it = menu_edits.find(d); it != menu_edits.end()) {
        edits = it->second;
        menu_edits.erase(it);
    }
    // Copies are made before the load, which overwrites both the record and, through ch->desc, the
    // hash in d->pwd.
    std::string name = ch->player.name, description = ch->player.description;
    char pwd[sizeof d->pwd];
    std::memcpy(pwd, d->pwd, sizeof pwd);

    affect_remove_all(ch); // the load adds the saved affects again
    int damaged = 0;
    // A file that has gone, cannot be read whole, is flagged deleted or holds another name makes
    // the entry fail. Playing on with the old copy could bring back a character deleted in the
    // meantime.
    if (LoadCharV4(name.c_str(), ch, LOAD_PLAYER, &damaged) < 0 || damaged ||
        PLR_FLAGGED(ch, PLR_DELETED) || str_cmp(ch->player.name.c_str(), name.c_str()))
        return false;
    if (edits & EDITED_DESC) ch->player.description = description;
    // Without the mark the hash from the file stands, so a password changed over another
    // connection is not undone.
    if (edits & EDITED_PWD) std::memcpy(d->pwd, pwd, sizeof pwd);
    return true;
}

void enter_game(descriptor_data *d) {
    char_data *ch = d->character;
    // A connection switched out of the body still holds it: that body is no duplicate.
    // A log search runs for a character that is in the game as well.
    for (descriptor_data *k = descriptor_list; k; k = k->next)
        if (k != d && (k->connected == CON_PLAYING || k->connected == CON_VIEWLOG) &&
            ((k->character && same_name(k->character, ch)) ||
             (k->original && same_name(k->original, ch)))) {
            send(d, "Your character has been deleted.\n\r");
            d->connected = CON_CLOSE;
            return;
        }
    // next is fetched first because extract_char may take tmp out of the list.
    for (char_data *tmp = character_list, *next; tmp; tmp = next) {
        next = tmp->next;
        if (tmp->extracted || tmp == ch || tmp->desc || !same_name(tmp, ch)) continue;
        // A body of the same name without a connection can turn up here if it lost its link while
        // this connection waited at the menu. It is removed and this connection closes too; the
        // next login loads the file saved from it.
        mudlog(sformat("[CHEAT] Possible duplication attempt by %s.", GET_NAME(tmp)), BRF,
               LVL_COIMPL, 1);
        mudlog(sformat("%s extracted from game due to possible dupe attempt.", GET_NAME(tmp)), BRF,
               LVL_COIMPL, 1);
        // Its file holds what it has (the link-loss save, brought up to date here): the
        // objects leave with the body, or they would lie on the floor and in the file.
        SaveCharLinkless(tmp, 3, 0, -1);
        ExtractObjects(tmp);
        // The body must leave its room before it enters another. MIN keeps the target inside a
        // small world: with a top_of_world of 1 the body goes to room 1 instead of 3.
        if (tmp->in_room != NOWHERE) char_from_room(tmp);
        char_to_room(tmp, MIN(DUPE_ROOM, top_of_world));
        extract_char(tmp);
        d->connected = CON_CLOSE;
        return;
    }

    // Nothing has been linked into the world yet, so closing is all that is needed.
    if (!reload_player(d, ch)) {
        send(d, "Your character has been deleted.\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    ch->extracted = false; // a record back from rent or extraction is in play again
    reset_char(ch);
    // The second load brings objects and aliases, which reload_player left out. It comes after
    // reset_char, so the reset works on the bare record and not on freshly loaded belongings.
    LoadCharV4(GET_NAME(ch), ch, LOAD_OBJECTS | LOAD_ALIASES);
    send_to_char(WELC_MESSG, ch);
    // Joining the list makes the character visible to loops over the world, so this waits until
    // the record is fully loaded.
    ch->next = character_list;
    character_list = ch;

    // entry_room may also set the invisibility level. It has to run before the entry is announced
    // to the room.
    char_to_room(ch, entry_room(ch));
    act("$n has entered the game.", 1, ch, nullptr, nullptr, TO_ROOM);
    if (PRF2_FLAGGED(ch, PRF2_CLANINFO))
        send_to_clan(sformat("[CLAN] %s has entered the game.\r\n", GET_NAME(ch)),
                     ch->specials2.clannum);

    d->connected = CON_PLAYING;
    // Level 0 marks a character that has not been started yet; a new one gets here with it on its
    // first entry.
    if (GET_LEVEL(ch) == 0) do_start(ch);
    // The skill is wiped on each entry while the rule is on and the level is below 24. The empty
    // test guards the index.
    if (rules().login_strips_low_teleport && GET_LEVEL(ch) < TELEPORT_MIN_LEVEL &&
        !ch->skills.empty())
        ch->skills[SPELL_TELEPORT_NR] = 0;
    do_look(ch, "", 0, 0);
    if (mail_check(GET_NAME(ch))) send_to_char("You have mail waiting.\n\r", ch);
    d->prompt_mode = 1;
}

void main_menu(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    switch (*arg) {
    case '0':
        // The connection must not be used after this call, hence the immediate return.
        close_socket(d);
        return;
    case '1':
        enter_game(d);
        return;
    case '2':
        send(d, "Enter the text you'd like others to see when they look at you.\n\r");
        send(d, "Terminate with a '@'.\n\r");
        if (!ch->player.description.empty()) {
            send(d, "Old description :\n\r");
            send(d, ch->player.description);
            // The old text is shown and then dropped, since the editor appends to its target.
            // Ending with '@' alone therefore leaves an empty description.
            ch->player.description.clear();
        }
        // Marked before the first line is typed. Without the mark, reload_player would put the
        // description from the file back over the new one.
        menu_edits[d] |= EDITED_DESC;
        // The editor is set up directly on the connection, without the PLR_WRITING flag used in
        // the game. string_add sees CON_EXDSCR at the end and returns to the menu.
        d->str = &ch->player.description;
        d->max_str = MAX_DESC_LENGTH;
        d->connected = CON_EXDSCR;
        return;
    case '3':
        send(d, background);
        send(d, MENU);
        return;
    case '4':
        send(d, "Enter your old password: ");
        echo_off(d->descriptor);
        d->connected = CON_CHPWD_GETOLD;
        return;
    case '5':
        send(d, "\n\rEnter your password for verification: ");
        echo_off(d->descriptor);
        d->connected = CON_DELCNF1;
        return;
    default:
        send(d, "\n\rThat's not a menu choice!\n\r");
        send(d, MENU);
        return;
    }
}

void change_password_old(descriptor_data *d, const char *arg) {
    // A wrong password goes back to the menu and needs echo again. After a right one echo stays
    // off, because the new password is typed next.
    if (!password_matches(arg, d->pwd)) {
        send(d, "\n\rIncorrect password.\n\r");
        send(d, MENU);
        d->connected = CON_SLCT;
        echo_on(d->descriptor);
        return;
    }
    send(d, "\n\rEnter a new password: ");
    d->connected = CON_CHPWD_GETNEW;
}

void change_password_verify(descriptor_data *d, const char *arg) {
    if (!password_matches(arg, d->pwd)) {
        send(d, "\n\rPasswords don't match... start over.\n\r");
        send(d, "Password: ");
        d->connected = CON_CHPWD_GETNEW;
        // Only the new password is asked for again; the old one has been proved.
        return;
    }
    send(d, "\n\rDone.  You must enter the game to make the change final.\n\r");
    send(d, MENU);
    echo_on(d->descriptor);
    d->connected = CON_SLCT;
    // The mark makes reload_player keep this hash instead of the one in the file. It is set only
    // after both entries agree, so an abandoned change leaves no mark.
    menu_edits[d] |= EDITED_PWD;
}

void delete_verify(descriptor_data *d, const char *arg) {
    // Echo returns on both paths, as neither the menu nor the confirmation word is secret.
    echo_on(d->descriptor);
    if (!password_matches(arg, d->pwd)) {
        send(d, "\n\rIncorrect password.\n\r");
        send(d, MENU);
        d->connected = CON_SLCT;
        return;
    }
    send(d, "\n\rYOU ARE ABOUT TO DELETE THIS CHARACTER PERMANENTLY.\n\rARE YOU ABSOLUTELY "
            "SURE?\n\r\n\rPlease type \"yes\" to confirm: ");
    d->connected = CON_DELCNF2;
}

void delete_confirm(descriptor_data *d, const char *arg) {
    char_data *ch = d->character;
    // strcmp gives 0 for equal texts, so this refuses everything but exactly "yes" or "YES".
    // "Yes", "y" and " yes" all keep the character.
    if (std::strcmp(arg, "yes") && std::strcmp(arg, "YES")) {
        send(d, "Character not deleted.\n\r\n\r");
        send(d, MENU);
        d->connected = CON_SLCT;
        return;
    }
    // A frozen player cannot escape the punishment by deleting the character. The connection
    // closes instead of going back to the menu.
    if (PLR_FLAGGED(ch, PLR_FROZEN)) {
        send(d, "You try to kill yourself, but the ice stops you.\n\r");
        send(d, "Character not deleted.\n\r\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    // Level 33 can still delete itself and 34 cannot. The test stands before DeleteChar, so the
    // file is not touched.
    if (GET_LEVEL(ch) >= LOWEST_DELETE_KEEPER) {
        // The file of a high immortal stays, and the answer says so.
        send(d, "Character not deleted.\n\r\n\r");
        d->connected = CON_CLOSE;
        return;
    }
    // A failed deletion leads back to the menu, with the character still usable.
    if (!DeleteChar(ch)) {
        send(d, "Character not deleted.\n\r\n\r");
        send(d, MENU);
        d->connected = CON_SLCT;
        return;
    }
    send(d, sformat("Character '%s' deleted!\n\rGoodbye.\n\r", GET_NAME(ch)));
    mudlog(sformat("%s (lev %d) has self-deleted.", GET_NAME(ch), GET_LEVEL(ch)), NRM, LVL_DEMIGOD,
           1);
    d->connected = CON_CLOSE;
}

} // namespace

// Mortals go by flag and level: the frozen room comes first, then the newbie room below
// NEWBIE_ROOM_BELOW, then the normal one. The frozen test lies inside the mortal branch, so
// immortals are not sent there.
int entry_room(char_data *ch) {
    if (GET_LEVEL(ch) < LVL_IMMORT) {
        if (PLR_FLAGGED(ch, PLR_FROZEN)) return r_frozen_start_room;
        return GET_LEVEL(ch) < NEWBIE_ROOM_BELOW ? r_newbie_mortal_start_room : r_mortal_start_room;
    }
    int room = r_immort_start_room;
    // The stored room number is looked up anew at each entry. If the room no longer exists,
    // real_room gives a negative number and the immortal start room stays in force.
    if (PLR_FLAGGED(ch, PLR_LOADRM)) {
        int r = real_room(ch->specials2.load_room);
        if (r >= 0) room = r;
    }
    // A side effect callers must know of: a character with this flag enters invisible at its own
    // level.
    if (PLR_FLAGGED(ch, PLR_INVST)) ch->specials.invis_level = GET_LEVEL(ch);
    return room;
}

// Returns 1 for a refused name and 0 for a good one, the reverse of legal_name. Leading blanks are
// skipped but trailing ones are not letters, so "Bob " is refused. After a refusal, name may hold
// the letters read so far.
int _parse_name(const char *arg, std::string &name) {
    name.clear();
    const char *p = arg ? arg : "";
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    for (; *p; ++p) {
        if (name.size() >= 16) return 1; // a 17th character
        if (!std::isalpha(static_cast<unsigned char>(*p))) return 1;
        name += *p;
    }
    return name.empty() ? 1 : 0;
}

// Applies the tighter rules after _parse_name: 2 to MAX_NAME_LENGTH letters and no filler word.
// The three words at the end are refused as names in any case; str_cmp is nonzero for a
// difference, so all three must differ.
bool legal_name(const std::string &name) {
    if (name.size() < 2 || name.size() > size_t(MAX_NAME_LENGTH)) return false;
    for (char c : name)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    if (fill_word(name.c_str())) return false;
    return str_cmp(name.c_str(), "all") && str_cmp(name.c_str(), "self") &&
           str_cmp(name.c_str(), "room");
}

// Handles one line for a connection that is not yet, or not at the moment, in normal play. A
// handler may close the connection, so d is not touched again after the switch.
void nanny(descriptor_data *d, const char *arg) {
    if (!arg) arg = "";
    // Every state but the deletion word reads from the first non-blank.
    const char *word = arg;
    if (d->connected != CON_DELCNF2)
        while (*word && std::isspace(static_cast<unsigned char>(*word)))
            ++word;

    switch (d->connected) {
    case CON_NME:
        get_name(d, word);
        break;
    case CON_NMECNF:
        confirm_name(d, word);
        break;
    case CON_PASSWD:
        get_password(d, word);
        break;
    case CON_NEWPASSWD:
        get_new_password(d, word, CON_CNFPASSWD);
        break;
    case CON_CNFPASSWD:
        confirm_new_password(d, word);
        break;
    case CON_QSEX:
        select_sex(d, word);
        break;
    case CON_QRACE:
        select_race(d, word);
        break;
    // Any line will do, even an empty one; its text is not looked at.
    case CON_RMOTD:
        send(d, MENU);
        d->connected = CON_SLCT;
        break;
    case CON_SLCT:
        main_menu(d, word);
        break;
    case CON_CHPWD_GETOLD:
        change_password_old(d, word);
        break;
    case CON_CHPWD_GETNEW:
        get_new_password(d, word, CON_CHPWD_VRFY);
        break;
    case CON_CHPWD_VRFY:
        change_password_verify(d, word);
        break;
    case CON_DELCNF1:
        delete_verify(d, word);
        break;
    case CON_DELCNF2:
        // This handler gets the untrimmed line, so a leading blank before "yes" counts as a
        // refusal.
        delete_confirm(d, arg);
        break;
    // Handlers that turn somebody away only set this state, which leaves their last message in the
    // output queue. The close happens here, whatever was typed.
    case CON_CLOSE:
        close_socket(d);
        break;
    case CON_VIEWLOG:
        viewlog_progress(d);
        break;
    default:
        // Nothing can bring a connection here; lose the connection, not the whole game.
        log("SYSERR: Nanny: illegal state of con'ness");
        close_socket(d);
        break;
    }
}

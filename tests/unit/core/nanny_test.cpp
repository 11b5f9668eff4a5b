/*
 * Drives the login state machine one typed line at a time and checks the reply, the new connection
 * state and the player file on disk. A connection is a heap descriptor on one end of a socket
 * pair: say() hands a line to nanny() and takes the queued reply, while raw() reads bytes written
 * straight to the socket. Characters are saved under a scratch directory that is the working
 * directory during a test, so a later login reads what an earlier one saved. The world, the
 * connection and character lists and the login switches are globals: SetUp resets them, and a test
 * that changes bans, name lists or clans undoes that itself.
 */
#include <gtest/gtest.h>

#include <crypt.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "core/ban.h"
#include "core/comm.h"
#include "core/nanny.h"
#include "core/password.h"
#include "core/utils.h"
#include "magic/spells.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/clans.h"
#include "world/handler.h"
#include "world/playerfile.h"
#include "build_scope.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Names and passwords

TEST(LoginNames, Rules) {
    // Names of 2 to 15 letters pass. Reserved words are refused in either case, as are digits,
    // punctuation and letters outside ASCII. Leading blanks are skipped, but a trailing blank
    // makes the name invalid.
    struct {
        const char *typed;
        bool ok;
    } cases[] = {
        {"Al", true},
        {"A", false},
        {"Abcdefghijklmno", true},   // 15 letters
        {"Abcdefghijklmnop", false}, // 16 letters
        {"Abcdefghijklmnopq", false},
        {"all", false},
        {"ALL", false},
        {"Self", false},
        {"Room", false},
        {"The", false},
        {"from", false},
        {"Bob2", false},
        {"Bob/x", false},
        {"Bob ", false},
        {"   Bob", true},
        {"", false},
        {"Älf", false},
    };
    for (const auto &c : cases) {
        std::string name;
        // _parse_name returns 0 on success, and legal_name is asked only then, because a refused
        // input need not have left a usable name.
        bool ok = _parse_name(c.typed, name) == 0 && legal_name(name);
        EXPECT_EQ(ok, c.ok) << '"' << c.typed << '"';
    }
    std::string name;
    EXPECT_EQ(_parse_name("  bOb", name), 0);
    EXPECT_EQ(name, "bOb");
    EXPECT_EQ(_parse_name("Abcdefghijklmnop", name), 0); // 16 are read; the length rule refuses
    // At 17 letters the parser itself gives up, before the length rule is reached.
    EXPECT_EQ(_parse_name("Abcdefghijklmnopq", name), 1);
}

// Only the first two letters of the name serve as salt, and the first ten characters of crypt's
// result are kept. The traditional form begins with its salt, so a password can be checked against
// the stored text without the name.
TEST(Passwords, StoredFormIsTenCharactersOfCryptWithTheNameAsSalt) {
    char hash[PASSWORD_HASH_LEN + 1];
    ASSERT_TRUE(crypt_password("secret", "Bob", hash));
    EXPECT_EQ(std::string(hash), std::string(crypt("secret", "Bo")).substr(0, 10));
    EXPECT_TRUE(password_matches("secret", hash));
    EXPECT_FALSE(password_matches("secreT", hash));
    EXPECT_FALSE(password_matches("", hash));
    EXPECT_FALSE(password_matches("secret", ""));
    // A salt crypt refuses gives no hash, and nothing ever matches it.
    EXPECT_FALSE(crypt_password("secret", "!", hash));
    // A failed call leaves an empty string, which the check above shows is matched by no password.
    EXPECT_STREQ(hash, "");
    // crypt can report failure with the text "*0" instead of a null pointer, so a stored "*0" must
    // not be matched by a plain comparison of results.
    EXPECT_FALSE(password_matches("*0", "*0"));
    EXPECT_FALSE(password_matches("x", "!!"));
}

// ---------------------------------------------------------------------------
// The state machine, in process: a scratch data directory, five rooms and
// connections whose sockets are one end of a socket pair.

constexpr int MORTAL = 0, NEWBIE = 1, IMMORT = 2, FROZEN = 3, OTHER = 4;

// Gives each test a fresh data directory, an empty five-room world and helpers that play the
// client's side. Descriptors and characters live on the global lists, which TearDown walks to free
// them.
class Login : public ::testing::Test {
  protected:
    fs::path old_cwd, dir;
    // The test's own ends of the socket pairs; the descriptors own the other ends. The newest
    // connection's peer is at the back.
    std::vector<int> peers;

    void SetUp() override {
        set_random_seed(42);
        old_cwd = fs::current_path();
        // mkdtemp writes the final name into this array, so it must be a modifiable buffer and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/nannytestXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Player files are sorted into folders by name, and the folders must exist before the
        // first save.
        for (const char *g : {"a-b", "c-d", "e-f", "g-h", "i-j", "k-l", "m-n", "o-p", "q-r", "s-t",
                              "u-v", "w-x", "y-z", "OTHERS"})
            fs::create_directories(dir / "plrobjs" / g);
        fs::create_directories(dir / "database");
        fs::create_directories(dir / "misc");
        // The last id given out: the first new character of a test gets 101.
        std::ofstream(dir / "database/next_idnum") << "100\n";
        // Changed only after the folders exist; from here on, relative paths such as
        // "misc/badsites" refer to the scratch directory.
        fs::current_path(dir);

        world.clear();
        world.resize(5);
        for (int i = 0; i < 5; ++i) {
            // Room numbers run from 100 to 104 while the indexes run from 0 to 4, so a test that
            // mixes the two up fails. OTHER, index 4, is room 104.
            world[i].number = sh_int(100 + i);
            world[i].name = "Room";
        }
        // The highest valid index, not the number of rooms.
        top_of_world = 4;
        r_mortal_start_room = MORTAL;
        r_newbie_mortal_start_room = NEWBIE;
        r_immort_start_room = IMMORT;
        r_frozen_start_room = FROZEN;
        character_list = nullptr;
        object_list = nullptr;
        descriptor_list = nullptr;
        motd = "MOTD\n\r";
        imotd = "IMOTD\n\r";
        background = "STORY\n\r";
        restrict_game = 0;
        deny_login = 0;
        assign_spell_pointers();
    }

    void TearDown() override {
        // close_socket takes the descriptor off the list, so the head changes in each round and
        // the loop ends.
        while (descriptor_data *d = descriptor_list) {
            // A playing character stays on character_list and is freed by the next loop, so it is
            // separated from its connection first. Characters still at the login are left to
            // close_socket.
            if (d->character && d->connected == CON_PLAYING) {
                d->character->desc = nullptr;
                d->character = nullptr;
            }
            close_socket(d);
        }
        for (char_data *ch = character_list, *next; ch; ch = next) {
            // Read before the character is taken off the list or freed.
            next = ch->next;
            // A character in a room has to leave the world properly through extract_char; one that
            // is in no room is only unlinked and freed.
            if (ch->in_room != NOWHERE) {
                extract_char(ch);
            } else {
                char_from_charlist(ch);
                free_char(ch);
            }
        }
        // extract_char only marks a character as gone; the memory is released here.
        release_extracted();
        for (int p : peers)
            close(p);
        world.clear();
        // The working directory is left before the tree below it is removed.
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }

    // Builds a connection that already stands at the name prompt and puts it at the head of
    // descriptor_list. TearDown closes it if the test does not.
    descriptor_data *connect() {
        int sv[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        // Without this, raw() would wait forever once the waiting bytes are used up.
        nonblock(sv[1]);
        peers.push_back(sv[1]);
        auto *d = new descriptor_data;
        d->descriptor = sv[0];
        snprintf(d->host, sizeof d->host, "localhost");
        d->connected = CON_NME;
        d->next = descriptor_list;
        descriptor_list = d;
        return d;
    }
    // Compares addresses only and does not look into d, so it can be asked about a descriptor that
    // has already been freed.
    static bool alive(const descriptor_data *d) {
        for (descriptor_data *k = descriptor_list; k; k = k->next)
            if (k == d) return true;
        return false;
    }
    // What is queued on a connection, taken off the queue.
    static std::string queued(descriptor_data *d) { return vrell_test::take_output(d); }
    // One line into the login; what it queued comes back.
    static std::string say(descriptor_data *d, const char *line) {
        nanny(d, line);
        // nanny may have closed and freed the connection, so this must be checked before its queue
        // is touched.
        if (!alive(d)) return "<closed>";
        return queued(d);
    }
    // Collects what bypassed the output queue, such as the telnet echo commands. The loop ends
    // when the non-blocking read finds nothing more.
    std::string raw(int peer) {
        std::string got;
        char buf[512];
        ssize_t n;
        while ((n = read(peer, buf, sizeof buf)) > 0)
            got.append(buf, size_t(n));
        return got;
    }
    static bool file_exists(const char *name) {
        std::string path;
        return GetFilename(name, path) && fs::exists(path);
    }

    // A new character taken to the main menu.
    descriptor_data *create(const char *name, const char *pwd = "secret", const char *race = "h") {
        // The lines answer, in order, the name, its confirmation, the password twice, the sex, the
        // race and the pause after the message of the day. The race answer is the step that writes
        // the player file.
        descriptor_data *d = connect();
        for (const char *line : {name, "y", pwd, pwd, "m", race, ""})
            say(d, line);
        EXPECT_EQ(d->connected, CON_SLCT);
        return d;
    }
    // Stops right after the password. The caller may find the connection at the message of the
    // day, back in play on an existing body, still asked for a password, or refused.
    descriptor_data *login(const char *name, const char *pwd = "secret") {
        descriptor_data *d = connect();
        say(d, name);
        say(d, pwd);
        return d;
    }
    // Changes the saved file behind every connection's back.
    static void edit_file(const char *name, void (*change)(char_data *)) {
        // The password hash is kept on the descriptor, so the character needs one while it is
        // loaded and saved, even though nobody is connected.
        descriptor_data scratch;
        auto *ch = new char_data;
        clear_char(ch);
        ch->desc = &scratch;
        // A failed load ends only this helper, and the calling test goes on.
        ASSERT_EQ(LoadCharV4(name, ch, LOAD_PLAYER), 0);
        change(ch);
        SaveCharV4(ch, 1, 0, -1);
        // The scratch descriptor is a local and no part of the game, so it is detached before the
        // character is freed.
        ch->desc = nullptr;
        free_char(ch);
    }
};

// Walks through creation with a wrong answer at nearly every step. A wrong answer repeats the
// question without losing earlier answers, and nothing is on disk until the race is chosen.
TEST_F(Login, NewCharacterIsCreatedAndSavedBeforeTheMenu) {
    descriptor_data *d = connect();
    int peer = peers.back();
    // Only the first letter is raised; the rest stays as typed, so "bOb" becomes "BOb".
    EXPECT_EQ(say(d, "bOb"), "Did I get that right, BOb (Y/N)? ");
    EXPECT_EQ(say(d, "x"), "Please type Yes or No: ");
    EXPECT_EQ(say(d, "no"), "Ok, what IS it, then? ");
    EXPECT_EQ(d->connected, CON_NME);
    EXPECT_EQ(say(d, "al1"), "Invalid name, please try another.\n\rName: ");
    EXPECT_EQ(say(d, "bob"), "Did I get that right, Bob (Y/N)? ");
    // Empties the socket so that the next read shows only what the "Y" answer sends.
    raw(peer);
    EXPECT_EQ(say(d, "Y"), "New character.\n\rGive me a password for Bob: ");
    // Telnet IAC WILL ECHO, which makes the client stop showing what is typed. The length is given
    // because the sequence contains a zero byte that would otherwise end the string.
    EXPECT_EQ(raw(peer), std::string("\xff\xfb\x01\x00", 4));
    // Refused are an empty password, one of two letters, one of eleven letters, and the
    // character's own name in another case.
    for (const char *bad : {"", "ab", "abcdefghijk", "BOB"})
        EXPECT_EQ(say(d, bad), "\n\rIllegal password.\n\rPassword: ") << bad;
    EXPECT_EQ(say(d, "secret"), "\n\rPlease retype password: ");
    EXPECT_EQ(say(d, "secreX"), "\n\rPasswords don't match... start over.\n\rPassword: ");
    // A mismatch goes back to the first password question, so both entries have to be made again.
    EXPECT_EQ(d->connected, CON_NEWPASSWD);
    say(d, "secret");
    raw(peer);
    EXPECT_EQ(say(d, "secret"), "What is your sex (M/F)? ");
    // IAC WONT ECHO turns the client's own echo back on. The line break goes with it, because the
    // client did not show the one that was typed.
    EXPECT_EQ(raw(peer), std::string("\xff\xfc\x01\r\n\x00", 6));
    EXPECT_EQ(say(d, "x"), "That's not a sex..\n\rWhat IS your sex? :");
    std::string races = say(d, "f");
    EXPECT_EQ(races.rfind("\n\rHumans are average at all spheres of knowledge,", 0), 0u);
    EXPECT_NE(races.find("[H]uman  [B]eleigh  [D]arvak  [A]ldurian  [C]yborg\n\rRace: "),
              std::string::npos);
    EXPECT_EQ(say(d, "x"), "\n\rThat's not a race.\n\rRace: ");
    EXPECT_FALSE(file_exists("Bob"));
    EXPECT_EQ(say(d, "Beleigh"), "MOTD\n\r\n\r\n*** PRESS RETURN: ");
    EXPECT_TRUE(file_exists("Bob"));
    EXPECT_EQ(say(d, "anything"), MENU);

    char_data *ch = d->character;
    EXPECT_EQ(ch->player.sex, SEX_FEMALE);
    EXPECT_EQ(ch->player.race, RACE_BELEIGH);
    // A saved character has level 0 until it first enters the game, which is how a first entry is
    // recognised later.
    EXPECT_EQ(GET_LEVEL(ch), 0);
    // The counter file held 100, and the new id is one higher.
    EXPECT_EQ(ch->specials2.idnum, 101);
    EXPECT_TRUE(PRF_FLAGGED(ch, PRF_NOCLANSAY));
    EXPECT_TRUE(PRF_FLAGGED(ch, PRF_NOASAY));
    EXPECT_TRUE(password_matches("secret", d->pwd));
}

// Each refusal has its own global switch, and each switch is reset before the next case, or a
// later name would be refused for the wrong reason.
TEST_F(Login, RefusalsOfNewCharacters) {
    std::ofstream("misc/badsites") << "new localhost 0 Warden\n";
    load_banned();
    descriptor_data *d = connect();
    say(d, "Newbie");
    // The ban on new characters is applied when the name is confirmed, not when it is typed.
    EXPECT_EQ(say(d, "y"), "Sorry, new logins are not allowed from your site!\n\r");
    // A refused connection is only marked, so the message can still go out; the next line,
    // whatever it says, closes it.
    EXPECT_EQ(d->connected, CON_CLOSE);
    EXPECT_EQ(say(d, "anything"), "<closed>");
    free_ban_list();

    restrict_game = 1;
    d = connect();
    say(d, "Newbie");
    EXPECT_EQ(say(d, "yes"), "Sorry, new players can't be created at the moment.\n\r");
    EXPECT_EQ(d->connected, CON_CLOSE);
    restrict_game = 0;

    std::ofstream("misc/xnames") << "evil\n";
    Read_Invalid_List();
    d = connect();
    // The forbidden word is matched anywhere in the name: "Devilish" contains "evil".
    EXPECT_EQ(say(d, "Devilish"), "Invalid name, please try another.\n\rName: ");
    // The list and its count are separate globals and have to be reset together.
    invalid_list.clear();
    num_invalid = 0;
}

// Being asked about a name does not reserve it. The first connection waits at the race question
// while a second one creates and saves the same name, so the name has to be checked again just
// before saving.
TEST_F(Login, NameTakenWhileCreatingIsNotOverwritten) {
    descriptor_data *a = connect();
    for (const char *line : {"Twin", "y", "secret", "secret", "m"})
        say(a, line);
    create("Twin", "other");
    EXPECT_EQ(say(a, "h"), "Sorry, that name has just been taken.\n\r");
    EXPECT_EQ(a->connected, CON_CLOSE);
}

// A full disk at run time: the id counter cannot be written, so the new character is
// refused with a log line and the game goes on.
TEST_F(Login, NewCharacterWithoutAnIdNumberIsRefused) {
    // Without the counter file no id can be drawn.
    std::remove("database/next_idnum");
    descriptor_data *d = connect();
    for (const char *line : {"Nemo", "y", "secret", "secret", "m"})
        say(d, line);
    testing::internal::CaptureStderr();
    EXPECT_EQ(say(d, "h"), "Sorry, new characters cannot be created right now.\n\r");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("New character Nemo refused: no id number"), std::string::npos) << err;
    EXPECT_EQ(d->connected, CON_CLOSE);
    // The refusal comes before the save, so no player file without an id is left behind.
    EXPECT_FALSE(file_exists("Nemo"));
}

TEST_F(Login, WrongPasswordsAreCountedAndShownAtTheNextLogin) {
    descriptor_data *d = create("Carla");
    // Leaving the menu closes the connection at once, without a state in between.
    EXPECT_EQ(say(d, "0"), "<closed>");

    // A connection has three tries; the third wrong password ends it. The failures are saved with
    // the character, so they outlast the connection.
    d = connect();
    EXPECT_EQ(say(d, "carla"), "Password: ");
    EXPECT_EQ(say(d, "nope"), "Wrong password.\n\rPassword: ");
    EXPECT_EQ(say(d, "nope"), "Wrong password.\n\rPassword: ");
    EXPECT_EQ(say(d, "nope"), "Wrong password... disconnecting.\n\r");
    EXPECT_EQ(d->connected, CON_CLOSE);

    d = connect();
    say(d, "Carla");
    say(d, "bad");
    // 3 failures from the closed connection and 1 from this one make 4.
    EXPECT_EQ(say(d, "secret"), "MOTD\n\r\n\r\n\r\a\a\a4 LOGIN FAILURES SINCE LAST SUCCESSFUL "
                                "LOGIN.\n\r\n\r\n*** PRESS RETURN: ");
    say(d, "");
    say(d, "0");

    // Cleared by the good login; one failure has no S; colour when the setting is on.
    edit_file("Carla", [](char_data *ch) { ch->specials2.pref |= PRF_COLOR_1; });
    d = connect();
    say(d, "Carla");
    say(d, "bad");
    EXPECT_EQ(say(d, "secret"), "MOTD\n\r\n\r\n\r\a\a\a\x1b[31m1 LOGIN FAILURE SINCE LAST "
                                "SUCCESSFUL LOGIN.\x1b[0m\n\r\n\r\n*** PRESS RETURN: ");
    d = connect();
    say(d, "Carla");
    // The previous login, though it went no further than the message of the day, already cleared
    // the count, so no failure line appears.
    EXPECT_EQ(say(d, "secret"), "MOTD\n\r\n\r\n*** PRESS RETURN: ");
    d = connect();
    say(d, "Carla");
    EXPECT_EQ(say(d, ""), "<closed>"); // an empty password line
}

TEST_F(Login, DeniedLogins) {
    say(create("Mortal"), "0");
    say(create("Deity"), "0");
    // At level 31 a character counts as immortal here: it passes the denial and gets IMOTD in
    // place of MOTD.
    edit_file("Deity", [](char_data *ch) { ch->player.level = 31; });

    deny_login = 1;
    // login() drops the replies, so this run checks only the state; the next one repeats the login
    // to see the text.
    descriptor_data *d = login("Mortal");
    EXPECT_EQ(d->connected, CON_CLOSE);
    d = connect();
    say(d, "Mortal");
    EXPECT_EQ(say(d, "secret"), "VrellMUD is wizlocked temporarily for debugging purposes... try "
                                "again in a few minutes.\n\r");
    d = connect();
    say(d, "Deity");
    EXPECT_EQ(say(d, "secret"), "IMOTD\n\r\n\r\n*** PRESS RETURN: ");
    deny_login = 0;

    // The value is a level: characters below it are kept out, and Mortal is still at level 0.
    restrict_game = 31;
    d = connect();
    say(d, "Mortal");
    EXPECT_EQ(say(d, "secret"), "The game is temporarily restricted.. try again later.\n\r");
    restrict_game = 0;

    // A "select" ban lets in only characters marked as cleared. The site is matched as part of the
    // host name, so "local" covers "localhost".
    std::ofstream("misc/badsites") << "select local 0 Warden\n";
    load_banned();
    d = connect();
    say(d, "Mortal");
    EXPECT_EQ(say(d, "secret"),
              "Sorry, this char has not been cleared for login from your site!\n\r");
    // The flag is set in the file while the ban stays in force, so the next login shows that the
    // flag alone lifts it.
    edit_file("Mortal", [](char_data *ch) { ch->specials2.act |= PLR_SITEOK; });
    d = connect();
    say(d, "Mortal");
    EXPECT_EQ(say(d, "secret"), "MOTD\n\r\n\r\n*** PRESS RETURN: ");
    free_ban_list();

    edit_file("Mortal", [](char_data *ch) { ch->specials2.act |= PLR_DELETED; });
    d = connect();
    // Deletion is reported as soon as the name is typed, before a password is asked for.
    EXPECT_EQ(say(d, "Mortal"),
              "This char has been deleted by a god.\n\rConfused? Email " + admin_contact + ".\n\r");
    EXPECT_EQ(d->connected, CON_CLOSE);
}

// While logins are denied: the main build refuses mortals after the password, the second
// build refuses low levels without TESTER at the name prompt and lets testers in; the
// third refuses nobody.
TEST_F(Login, DeniedLoginsByBuild) {
    const std::string name_denial = "VrellMUD accessible to immortals only for debugging.\r\n"
                                    "Try later - but don't spam with connection attempts.\r\n";
    const std::string wizlocked = "VrellMUD is wizlocked temporarily for debugging purposes... "
                                  "try again in a few minutes.\n\r";
    say(create("Mortal"), "0");
    say(create("Tester"), "0");
    say(create("Deity"), "0");
    say(create("Ghost"), "0");
    // Level 30 is the highest that is still refused; Deity at 31 is the lowest that gets in.
    edit_file("Mortal", [](char_data *ch) { ch->player.level = 30; });
    edit_file("Tester", [](char_data *ch) {
        ch->player.level = 30;
        ch->specials2.act |= PLR_TESTER;
    });
    edit_file("Deity", [](char_data *ch) { ch->player.level = 31; });
    edit_file("Ghost", [](char_data *ch) { ch->specials2.act |= PLR_DELETED; });
    const std::string deleted =
        "This char has been deleted by a god.\n\rConfused? Email " + admin_contact + ".\n\r";
    // An empty at_password means the connection must already be closing after the name, so no
    // password is sent.
    struct {
        int build;
        const char *name;
        int deny;
        std::string at_name, at_password;
    } cases[] = {
        {1, "Mortal", 1, "Password: ", wizlocked},
        {2, "Mortal", 1, name_denial, ""},
        {1, "Tester", 1, "Password: ", wizlocked},
        {2, "Tester", 1, "Password: ", "MOTD\n\r\n\r\n*** PRESS RETURN: "},
        {1, "Deity", 1, "Password: ", "IMOTD\n\r\n\r\n*** PRESS RETURN: "},
        {2, "Deity", 1, "Password: ", "IMOTD\n\r\n\r\n*** PRESS RETURN: "},
        {2, "Mortal", 0, "Password: ", "MOTD\n\r\n\r\n*** PRESS RETURN: "},
        {1, "Ghost", 1, deleted, ""},
        {2, "Ghost", 1, deleted, ""},
        // The third build has no denial at all, whatever the switch holds.
        {3, "Mortal", 1, "Password: ", "MOTD\n\r\n\r\n*** PRESS RETURN: "},
        {3, "Tester", 1, "Password: ", "MOTD\n\r\n\r\n*** PRESS RETURN: "},
        {3, "Deity", 1, "Password: ", "IMOTD\n\r\n\r\n*** PRESS RETURN: "},
        {3, "Ghost", 1, deleted, ""},
    };
    for (const auto &c : cases) {
        // Created inside the loop, so the build choice lasts for one case.
        vrell_test::BuildScope build(c.build);
        deny_login = c.deny;
        SCOPED_TRACE(std::to_string(c.build) + " " + c.name);
        descriptor_data *d = connect();
        std::string out = say(d, c.name);
        // Only the echo-off sequence follows the password prompt, on the socket itself.
        EXPECT_EQ(out, c.at_name);
        if (c.at_password.empty()) {
            EXPECT_EQ(d->connected, CON_CLOSE);
            continue;
        }
        EXPECT_EQ(say(d, "secret"), c.at_password);
        if (c.at_password == wizlocked) {
            EXPECT_EQ(d->connected, CON_CLOSE);
        }
        // These logins stop before play, so they are closed here and the next case meets no older
        // connection to the same name. Those refused at the name are left to TearDown.
        close_socket(d);
    }
    deny_login = 0;
    // A new name is not touched by the check.
    vrell_test::BuildScope build(2);
    deny_login = 1;
    descriptor_data *d = connect();
    // An unknown name has no saved level or flags to judge, so it reaches the confirmation even in
    // the build that refuses at the name.
    EXPECT_EQ(say(d, "Newname"), "Did I get that right, Newname (Y/N)? ");
    deny_login = 0;
}

// The first entry turns a level 0 character into a level 1 one: it sets the starting experience,
// applies the race to the abilities and fills the hit points.
TEST_F(Login, FirstEntryStartsTheCharacterInTheNewbieRoom) {
    descriptor_data *d = create("Newt", "secret", "c");
    std::string out = say(d, "1");
    EXPECT_EQ(out.rfind(WELC_MESSG, 0), 0u);
    EXPECT_NE(out.find("Welcome.  This is now your character in VrellMUD.\n\r"), std::string::npos);
    char_data *ch = d->character;
    EXPECT_EQ(d->connected, CON_PLAYING);
    EXPECT_EQ(ch->in_room, NEWBIE);
    EXPECT_EQ(character_list, ch);
    EXPECT_EQ(GET_LEVEL(ch), 1);
    EXPECT_EQ(ch->points.exp, 200000);
    // Intelligence 8 and strength 12 are the values for the race chosen with "c".
    EXPECT_EQ(ch->abilities.intel, 8);
    EXPECT_EQ(ch->abilities.str, 12);
    EXPECT_EQ(ch->points.hit, ch->points.max_hit);
    EXPECT_EQ(d->prompt_mode, 1);
}

// Levels 0 to 3 go to the newbie room, 4 to 30 to the mortal one, and 31 and up to the immortal
// one. Frozen mortals go to the frozen room, but the flag does not move immortals. A saved room is
// used at level 34 but ignored at level 20.
TEST_F(Login, EntryRoomByLevelAndFlags) {
    char_data ch;
    clear_char(&ch);
    struct {
        int level;
        int32_t act;
        int load_room, room;
    } cases[] = {
        {0, 0, 0, NEWBIE},
        {3, 0, 0, NEWBIE},
        {4, 0, 0, MORTAL},
        {30, 0, 0, MORTAL},
        {12, PLR_FROZEN, 0, FROZEN},
        {31, 0, 0, IMMORT},
        {31, PLR_FROZEN, 0, IMMORT},
        {34, PLR_LOADRM, 104, OTHER},
        {34, PLR_LOADRM, 999, IMMORT}, // the saved room no longer exists
        {20, PLR_LOADRM, 104, MORTAL},
    };
    for (const auto &c : cases) {
        ch.player.level = sbyte(c.level);
        ch.specials2.act = c.act;
        // The saved room is a room number, while the result is an index: 104 gives 4.
        ch.specials2.load_room = sh_int(c.load_room);
        EXPECT_EQ(entry_room(&ch), c.room) << c.level << " " << c.act;
    }
    ch.player.level = 33;
    ch.specials2.act = PLR_INVST;
    ch.specials.invis_level = 0;
    // Called for its side effect: with PLR_INVST set, choosing the room also raises the
    // invisibility level to the character's own level, here 33.
    entry_room(&ch);
    EXPECT_EQ(ch.specials.invis_level, 33);
}

// The third build keeps a learned teleport at any level.
TEST_F(Login, TeleportIsLostBelowItsLevelByBuild) {
    // Each build uses its own pair of names, because the files of earlier passes stay in the
    // scratch directory and create() needs new names.
    struct {
        int build;
        const char *low, *high;
        int kept_low;
    } cases[] = {{1, "Lowa", "Higha", 0}, {2, "Lowb", "Highb", 0}, {3, "Lowc", "Highc", 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        say(create(c.low), "0");
        say(create(c.high), "0");
        edit_file(c.low, [](char_data *ch) {
            ch->player.level = 20;
            // The same skill value is given to both characters, so the level alone decides: 20 is
            // too low to keep the teleport, 24 is enough.
            ch->skills[SPELL_TELEPORT] = 50;
        });
        edit_file(c.high, [](char_data *ch) {
            ch->player.level = 24;
            ch->skills[SPELL_TELEPORT] = 50;
        });
        descriptor_data *low = login(c.low);
        // The empty line passes the message of the day, and "1" enters the game, which is where
        // the skill is taken away.
        say(low, "");
        say(low, "1");
        descriptor_data *high = login(c.high);
        say(high, "");
        say(high, "1");
        EXPECT_EQ(low->character->skills[SPELL_TELEPORT], c.kept_low);
        EXPECT_EQ(high->character->skills[SPELL_TELEPORT], 50);
        EXPECT_EQ(low->character->in_room, MORTAL);
    }
}

// The file is read at login and again on entering, so progress saved in between is not overwritten
// with old data. What the player changed at the menu is laid over the fresh copy.
TEST_F(Login, EnteringRereadsTheFileButKeepsWhatWasChangedAtTheMenu) {
    say(create("Reader"), "0");
    descriptor_data *d = login("Reader");
    say(d, "");
    // Progress saved meanwhile by another session.
    edit_file("Reader", [](char_data *ch) {
        ch->player.level = 5; // past the start a first entry gives
        ch->points.exp = 777777;
        ch->player.description = "Newer text.\n\r";
    });
    say(d, "1");
    EXPECT_EQ(d->character->points.exp, 777777);
    EXPECT_EQ(d->character->player.description, "Newer text.\n\r");
    // The reread must not lose the password hash held on the connection.
    EXPECT_TRUE(password_matches("secret", d->pwd));

    descriptor_data *e = create("Writer");
    std::string out = say(e, "2");
    EXPECT_EQ(out, "Enter the text you'd like others to see when they look at you.\n\rTerminate "
                   "with a '@'.\n\r");
    EXPECT_EQ(e->connected, CON_EXDSCR);
    // Must hold before going on, since the next lines write through this pointer.
    ASSERT_EQ(e->str, &e->character->player.description);
    EXPECT_EQ(e->max_str, 240);
    *e->str = "Typed at the menu.\n\r"; // as the line editor leaves it
    // Clearing the target and restoring the state is what ending the text at the menu does.
    e->str = nullptr;
    e->connected = CON_SLCT;
    say(e, "4");
    EXPECT_EQ(say(e, "secret"), "\n\rEnter a new password: ");
    say(e, "newpass");
    EXPECT_EQ(say(e, "newpass"),
              "\n\rDone.  You must enter the game to make the change final.\n\r" +
                  std::string(MENU));
    // Saves the file with the old password and without the typed description. After entering, the
    // experience must come from the file, but the description and the password from the menu.
    edit_file("Writer", [](char_data *ch) {
        ch->player.level = 5;
        ch->points.exp = 4242;
    });
    say(e, "1");
    EXPECT_EQ(e->character->points.exp, 4242);
    EXPECT_EQ(e->character->player.description, "Typed at the menu.\n\r");
    EXPECT_TRUE(password_matches("newpass", e->pwd));
}

TEST_F(Login, PasswordChangeIsOnlyKeptByEnteringTheGame) {
    descriptor_data *d = create("Changer");
    say(d, "4");
    // A wrong password at the menu leads back to the menu; it neither counts tries nor closes the
    // connection.
    EXPECT_EQ(say(d, "wrong"), "\n\rIncorrect password.\n\r" + std::string(MENU));
    EXPECT_EQ(d->connected, CON_SLCT);
    say(d, "4");
    say(d, "secret");
    EXPECT_EQ(say(d, "no"), "\n\rIllegal password.\n\rPassword: ");
    say(d, "another");
    EXPECT_EQ(say(d, "anotheX"), "\n\rPasswords don't match... start over.\n\rPassword: ");
    // A mismatch asks for the new password again without asking for the old one a second time.
    EXPECT_EQ(d->connected, CON_CHPWD_GETNEW);
    say(d, "another");
    say(d, "another");
    say(d, "0");
    // Left at the menu: the file still has the old password.
    d = login("Changer", "another");
    // The new password is refused and asked for again, as the change existed only on the
    // connection that left.
    EXPECT_EQ(d->connected, CON_PASSWD);
    d = login("Changer", "secret");
    EXPECT_EQ(d->connected, CON_RMOTD);
}

TEST_F(Login, MenuChoices) {
    descriptor_data *d = create("Chooser");
    EXPECT_EQ(say(d, "3"), "STORY\n\r" + std::string(MENU));
    // An empty line is treated like any other wrong choice and shows the menu again.
    EXPECT_EQ(say(d, ""), "\n\rThat's not a menu choice!\n\r" + std::string(MENU));
    EXPECT_EQ(say(d, "9"), "\n\rThat's not a menu choice!\n\r" + std::string(MENU));
    EXPECT_EQ(d->connected, CON_SLCT);
}

// Deletion needs the password and then exactly "yes" in lower case. "Yes" and " yes" both leave
// the file in place and return to the menu.
TEST_F(Login, SelfDeletion) {
    descriptor_data *d = create("Quitter");
    EXPECT_EQ(say(d, "5"), "\n\rEnter your password for verification: ");
    EXPECT_EQ(say(d, "wrong"), "\n\rIncorrect password.\n\r" + std::string(MENU));
    say(d, "5");
    EXPECT_EQ(say(d, "secret"), "\n\rYOU ARE ABOUT TO DELETE THIS CHARACTER PERMANENTLY.\n\rARE "
                                "YOU ABSOLUTELY SURE?\n\r\n\rPlease type \"yes\" to confirm: ");
    EXPECT_EQ(say(d, "Yes"), "Character not deleted.\n\r\n\r" + std::string(MENU));
    EXPECT_TRUE(file_exists("Quitter"));
    say(d, "5");
    say(d, "secret");
    EXPECT_EQ(say(d, " yes"), "Character not deleted.\n\r\n\r" + std::string(MENU));
    say(d, "5");
    say(d, "secret");
    EXPECT_EQ(say(d, "yes"), "Character 'Quitter' deleted!\n\rGoodbye.\n\r");
    EXPECT_EQ(d->connected, CON_CLOSE);
    EXPECT_FALSE(file_exists("Quitter"));

    say(create("Elder"), "0");
    edit_file("Elder", [](char_data *ch) { ch->player.level = 35; });
    d = login("Elder");
    say(d, "");
    say(d, "5");
    say(d, "secret");
    // At level 35 the attempt also ends the connection, where a lower character is shown the menu
    // again. The file stays, and the next login works as before.
    EXPECT_EQ(say(d, "YES"), "Character not deleted.\n\r\n\r");
    EXPECT_EQ(d->connected, CON_CLOSE);
    EXPECT_TRUE(file_exists("Elder"));
    EXPECT_EQ(login("Elder")->connected, CON_RMOTD);

    say(create("Iceman"), "0");
    edit_file("Iceman", [](char_data *ch) { ch->specials2.act |= PLR_FROZEN; });
    d = login("Iceman");
    say(d, "");
    say(d, "5");
    say(d, "secret");
    // A frozen character cannot get out of its punishment by deletion: even the exact "yes" is
    // refused.
    EXPECT_EQ(say(d, "yes"), "You try to kill yourself, but the ice stops you.\n\rCharacter not "
                             "deleted.\n\r\n\r");
    EXPECT_TRUE(file_exists("Iceman"));
}

// Where a deletion leaves the clan, a clan file that cannot be written refuses it: the
// player is back at the menu with its file.
TEST_F(Login, SelfDeletionIsRefusedWhenTheClanCannotBeWritten) {
    vrell_test::BuildScope build(3);
    say(create("Member"), "0");
    // The number in the player file has to equal the clan's id, or the deletion would find no clan
    // to leave.
    edit_file("Member", [](char_data *ch) { ch->specials2.clannum = 101; });
    clan *c = new clan;
    c->name = "Wolves";
    c->id = 101;
    c->leader = "Lead";
    c->members = {"Member"};
    c->num_members = 1;
    pclan_list = c;
    // A directory of that name makes opening the file for writing fail, even for a user whom file
    // permissions do not stop.
    fs::create_directory("clan.dat");
    descriptor_data *d = login("Member");
    say(d, "");
    say(d, "5");
    say(d, "secret");
    testing::internal::CaptureStderr();
    EXPECT_EQ(say(d, "yes"), "The clan file cannot be written; nothing was changed.\n\r"
                             "Character not deleted.\n\r\n\r" +
                                 std::string(MENU));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(d->connected, CON_SLCT);
    EXPECT_TRUE(file_exists("Member"));
    // The member list is unchanged, so memory still agrees with the player file that was kept.
    EXPECT_EQ(c->members, std::vector<std::string>{"Member"});
    // SetUp does not reset the clan list, so it is emptied here, after the last use of c.
    clear_clans();
}

TEST_F(Login, ReconnectingAndUsurping) {
    descriptor_data *first = create("Body");
    say(first, "1");
    char_data *body = first->character;
    descriptor_data *watcher = create("Watcher");
    say(watcher, "1");
    // The watcher can only see the messages about the body from the same room.
    ASSERT_EQ(watcher->character->in_room, body->in_room);
    // Both queues still hold the text of entering the game, which would spoil the comparisons
    // below.
    watcher->output.clear();
    first->output.clear();

    // A second login while the first still plays takes the body over.
    descriptor_data *second = connect();
    say(second, "Body");
    EXPECT_EQ(say(second, "secret"), "You take over your own body, already in use!\n\r");
    EXPECT_EQ(second->connected, CON_PLAYING);
    EXPECT_EQ(second->character, body);
    EXPECT_EQ(body->desc, second);
    EXPECT_EQ(first->connected, CON_CLOSE);
    // The old connection gives up the character before it closes, so closing it cannot affect the
    // body that is now in use.
    EXPECT_EQ(first->character, nullptr);
    std::string told;
    for (const std::string &s : first->output)
        told += s;
    EXPECT_EQ(told, "This body has been usurped!\n\r");
    EXPECT_EQ(queued(watcher), "Body suddenly keels over in pain, surrounded by a white "
                               "aura...\n\rBody's body has been taken over by a new spirit!\n\r");

    // Link-dead: the next login is back in play at once, without the MOTD.
    second->character = nullptr;
    // Both links are cut before the socket is closed, so the body stays in the world as it would
    // after a lost link.
    body->desc = nullptr;
    close_socket(second);
    // Any value but 0 will do: it shows that reconnecting resets the timer.
    body->specials.timer = 7;
    descriptor_data *third = connect();
    say(third, "Body");
    EXPECT_EQ(say(third, "secret"), "Reconnecting.\n\r");
    EXPECT_EQ(queued(watcher), "Body has reconnected.\n\r");
    EXPECT_EQ(third->character, body);
    EXPECT_EQ(body->desc, third);
    EXPECT_EQ(body->specials.timer, 0);
    EXPECT_EQ(third->connected, CON_PLAYING);
}

// Here the body's current connection belongs to another character. That connection is not closed
// but returned to its own body, while the owner takes over the one it claimed.
TEST_F(Login, UsurpingABodyAnImmortalIsSwitchedIntoSendsTheImmortalHome) {
    descriptor_data *player = create("Body");
    say(player, "1");
    char_data *body = player->character;
    descriptor_data *imm = create("Keeper");
    say(imm, "1");
    char_data *keeper = imm->character;
    // The player loses the link; the immortal switches into the body.
    player->character = nullptr;
    body->desc = nullptr;
    close_socket(player);
    // A switched connection remembers its own body in original and points character at the
    // borrowed one. The body left behind has no connection.
    imm->original = keeper;
    imm->character = body;
    body->desc = imm;
    keeper->desc = nullptr;
    imm->output.clear();

    descriptor_data *back = login("Body");
    EXPECT_EQ(back->character, body);
    EXPECT_EQ(body->desc, back);
    // Only the beginning is compared, since more text may follow the message.
    EXPECT_EQ(queued(imm).rfind("This body has been usurped!\n\r", 0), 0u);
    EXPECT_EQ(imm->connected, CON_PLAYING);
    EXPECT_EQ(imm->character, keeper);
    EXPECT_EQ(keeper->desc, imm);
    EXPECT_EQ(imm->original, nullptr);
}

TEST_F(Login, LogSearchIsPlayingForASecondEntry) {
    say(create("Seeker"), "0");
    descriptor_data *a = login("Seeker");
    // Both logins get as far as the menu because neither character is in the world yet, so the
    // second finds no body to take over.
    descriptor_data *b = login("Seeker");
    say(a, "");
    say(b, "");
    say(a, "1");
    a->connected = CON_VIEWLOG; // as the log search leaves it while it runs
    // A running log search has to count as being in play; otherwise the second connection would
    // bring another copy of the character into the world.
    EXPECT_EQ(say(b, "1"), "Your character has been deleted.\n\r");
    EXPECT_EQ(b->connected, CON_CLOSE);
    // The first character is the only one on the list, so no copy was added.
    EXPECT_EQ(character_list, a->character);
    EXPECT_EQ(character_list->next, nullptr);
    // TearDown separates a character from its connection only in CON_PLAYING, so the state is put
    // back.
    a->connected = CON_PLAYING;
}

TEST_F(Login, SecondMenuConnectionCannotEnterTwice) {
    say(create("Dupe"), "0");
    descriptor_data *a = login("Dupe");
    descriptor_data *b = login("Dupe");
    say(a, "");
    say(b, "");
    say(a, "1");
    EXPECT_EQ(a->connected, CON_PLAYING);
    // The check is made on entering, because both connections passed the login before either was
    // in the game.
    EXPECT_EQ(say(b, "1"), "Your character has been deleted.\n\r");
    EXPECT_EQ(b->connected, CON_CLOSE);
    EXPECT_EQ(a->connected, CON_PLAYING);
}

// As above, but the first body has lost its link. The entry is still refused, and the abandoned
// body is removed from the world as well, so the next login starts from the file.
TEST_F(Login, DuplicateLeftInTheWorldIsTakenOut) {
    say(create("Dupe"), "0");
    descriptor_data *a = login("Dupe");
    descriptor_data *b = login("Dupe");
    say(a, "");
    say(b, "");
    say(a, "1");
    char_data *body = a->character;
    // The first one loses its link while the second waits at the menu.
    body->desc = nullptr;
    a->character = nullptr;
    close_socket(a);
    say(b, "1");
    EXPECT_EQ(b->connected, CON_CLOSE);
    // Reading the body is still valid here: it has been taken out of the world, but its memory is
    // kept until release_extracted.
    EXPECT_TRUE(body->extracted);
    EXPECT_EQ(character_list, nullptr);
}

// A body without a connection is not always abandoned. While its player is switched into a mobile,
// the connection's original still points at it, so a second entry must leave it alone.
TEST_F(Login, SwitchedImmortalsBodyIsNoDuplicateAndIsReclaimedAtLogin) {
    say(create("Switcher"), "0");
    // Logs in before the body exists in the world, so it waits at the menu instead of taking the
    // body over.
    descriptor_data *waiting = login("Switcher");
    say(waiting, "");
    descriptor_data *d = login("Switcher");
    say(d, "");
    say(d, "1");
    char_data *body = d->character;
    // The immortal switches into a mobile: the body stays behind without a connection.
    auto *mob = new char_data;
    clear_char(mob);
    mob->specials2.act = BIT(3);
    mob->player.short_descr = "a puppet";
    mob->next = character_list;
    character_list = mob;
    char_to_room(mob, OTHER);
    d->original = body;
    d->character = mob;
    mob->desc = d;
    body->desc = nullptr;

    EXPECT_EQ(say(waiting, "1"), "Your character has been deleted.\n\r");
    // The entry is refused as for a duplicate, but unlike a link-dead body this one stays.
    EXPECT_FALSE(body->extracted);

    // A full login finds the body through the switched connection, takes it back, frees the mobile
    // from its link and closes the old connection.
    descriptor_data *again = login("Switcher");
    EXPECT_EQ(again->connected, CON_PLAYING);
    EXPECT_EQ(again->character, body);
    EXPECT_EQ(body->desc, again);
    EXPECT_EQ(mob->desc, nullptr);
    EXPECT_EQ(d->original, nullptr);
    EXPECT_EQ(d->connected, CON_CLOSE);
}

TEST_F(Login, IllegalStateLosesOnlyTheConnection) {
    descriptor_data *d = connect();
    // A state that nanny has no step for. The connection is closed and the process goes on
    // running.
    d->connected = 25;
    EXPECT_EQ(say(d, "x"), "<closed>");
}

} // namespace

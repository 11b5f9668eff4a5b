// The login on the real server: creating a character, passwords, reconnecting and
// usurping, the restrictions of -r and -x, site bans, forbidden names, changing the
// password and deleting the character.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/comm.h"
#include "test_support.h"
#include "world/db.h"
#include "world/playerfile.h"

using namespace vrell_test;
namespace fs = std::filesystem;

namespace {

// The length is passed because the text ends in a zero byte: built from the pointer alone, the
// string would stop there and hold 3 bytes instead of 4. ECHO_ON has the same need, 6 bytes
// instead of 5.
const std::string ECHO_OFF("\xff\xfb\x01\x00", 4);
const std::string ECHO_ON("\xff\xfc\x01\r\n\x00", 6);
// Matched as one piece, so a change of a single word or line break in the menu fails each test
// that waits for it. The digits the tests send at the menu (0, 1, 4, 5, and 7 as a bad choice)
// rest on this list.
const std::string MENU_TEXT =
    "\n\rWelcome to VrellMUD!\n\r0) Exit from VrellMUD.\n\r1) Enter the game.\n\r2) Enter "
    "description.\n\r3) Read the background story.\n\r4) Change password.\n\r5) Delete this "
    "character.\n\r\n\r   Make your choice: ";
// The pause between an accepted password and the menu. A login that takes up a body still in the
// world skips it, which is how the tests tell the two ways in apart.
const std::string PRESS_RETURN = "\n\r\n*** PRESS RETURN: ";

// The save file of a player in a data directory.
std::string player_file(const std::string &lib, std::string name) {
    // The cast keeps tolower defined for bytes above 127 where char is signed. The name is a copy,
    // so the caller's spelling stays.
    for (char &ch : name)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // Two letters share a directory, so the distance from 'a' is halved: "Newcomer" starts with n,
    // 13 / 2 = 6, "m-n", and "Goner" with g, 6 / 2 = 3, "g-h". The name must start with an ASCII
    // letter, since an empty name or a digit would index outside the table.
    static const char *const groups[] = {"a-b", "c-d", "e-f", "g-h", "i-j", "k-l", "m-n",
                                         "o-p", "q-r", "s-t", "u-v", "w-x", "y-z"};
    return lib + "/plrobjs/" + groups[(name[0] - 'a') / 2] + "/" + name;
}

// Name and password of an existing character, up to the text after the password.
bool send_login(Client &c, int port, const std::string &name, const std::string &pwd) {
    // Each step runs only if the one before it worked. True means that the password was sent, not
    // that it was accepted: the caller must still expect the answer, which lets the same helper
    // serve right and wrong passwords.
    return c.connect(port) && c.expect("By what name do you wish to be known? ") &&
           c.send_line(name) && c.expect("Password: ") && c.send_line(pwd);
}

// A new name offered and confirmed, up to what the login says next.
bool offer_new_name(Client &c, int port, const std::string &name) {
    // Only the end of the question is awaited, so the helper works for whatever name the server
    // repeats. The refusals of new characters come after this "y", and the caller checks for them.
    return c.connect(port) && c.expect("By what name do you wish to be known? ") &&
           c.send_line(name) && c.expect("(Y/N)? ") && c.send_line("y");
}

// An existing character logged in and taken from the menu into the game, up to the text
// of the entry.
bool log_in_and_enter(Client &c, int port, const std::string &name) {
    // Works only for a character whose password is "secret1" and whose body is not in the world,
    // because a reconnect or a takeover gives no PRESS RETURN and no menu. It returns once "1" is
    // sent, so the caller waits for the text of the entry.
    return send_login(c, port, name, "secret1") && c.expect(PRESS_RETURN) && c.send_line("") &&
           c.expect(MENU_TEXT) && c.send_line("1");
}

// A character made and left at the menu, so that it is not in the world.
bool make_and_leave(int port, const std::string &name, const std::string &pwd = "secret1") {
    Client c;
    // The character is on file as soon as the menu is reached, so leaving with "0" is enough to
    // keep it. Waiting for the close makes sure the server has let go of the connection before the
    // caller goes on.
    return create_character(c, port, {.name = name, .password = pwd, .enter = false}) &&
           c.send_line("0") && c.wait_closed();
}

// Raises a saved character that is not in the world to `level`, through the player file.
bool set_level(const std::string &lib, const std::string &name, int level) {
    // The load and the save are given a name and no directory, so the process works inside the
    // data directory while they run. This holds for the whole process: nothing else may count on
    // relative paths meanwhile.
    fs::path old = fs::current_path();
    fs::current_path(lib);
    descriptor_data scratch; // the loaded password hash needs a connection to land on
    auto *ch = new char_data;
    clear_char(ch);
    ch->desc = &scratch;
    // The name is compared with its case, so pass it as it was saved: "Warden", not "warden". If
    // the load or the comparison fails, nothing is changed or saved.
    bool ok = LoadCharV4(name.c_str(), ch, LOAD_PLAYER) == 0 && ch->player.name == name;
    if (ok) {
        ch->player.level = sbyte(level);
        // Promoted before its first entry, so without the start's hit points, which
        // the prompt's crash check would take as a body falling apart.
        if (ch->points.max_hit <= 0) ch->points.max_hit = ch->points.hit = 100;
        // The two calls report success differently: the load with 0, the save with 1.
        ok = SaveCharV4(ch, 1, 0, -1) == 1;
    }
    // scratch is a local of this function, so the record drops its pointer to it before it is
    // freed.
    ch->desc = nullptr;
    free_char(ch);
    // Reached after a failure as well as a success, so the old directory comes back either way.
    fs::current_path(old);
    return ok;
}

// Each test has its own data directory and starts the server itself, so it can first write ban or
// name files, or choose the arguments. data is declared before server, so the server is destroyed
// first, while its directory still exists.
class LoginScenario : public ::testing::Test {
  protected:
    DataDir data;
    std::unique_ptr<Server> server;

    // A failed ASSERT leaves only this function, not the test, which is why each test asks
    // HasFatalFailure after calling it. Called again after a stop, it starts a new server on the
    // same data directory, so characters and bans carry over.
    void boot(std::vector<std::string> args = {}) {
        server = std::make_unique<Server>(data.lib(), "vrellmud", std::move(args));
        ASSERT_TRUE(server->start()) << "the server did not start: " << server->log();
    }
    // Needs a server made by boot. It asks the current one each time, so it stays right after a
    // second boot.
    int port() const { return server->port(); }
};

// Walks the whole creation in one connection and gives a refused answer at several steps, the
// name, the password, the race and the menu, to show that each asks again instead of hanging up.
TEST_F(LoginScenario, NewCharacterFromNameToTheGame) {
    boot();
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(c.connect(port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    c.send_line("newcomer");
    ASSERT_TRUE(c.expect("Did I get that right, Newcomer (Y/N)? "));
    c.send_line("n");
    ASSERT_TRUE(c.expect("Ok, what IS it, then? "));
    c.send_line("Newcomer");
    ASSERT_TRUE(c.expect("Did I get that right, Newcomer (Y/N)? "));
    c.send_line("y");
    // The echo must go off before the password is asked for, so this is expected ahead of the
    // prompt.
    ASSERT_TRUE(c.expect(ECHO_OFF));
    ASSERT_TRUE(c.expect("New character.\n\rGive me a password for Newcomer: "));
    c.send_line("ab");
    ASSERT_TRUE(c.expect("\n\rIllegal password.\n\rPassword: "));
    c.send_line("secret1");
    ASSERT_TRUE(c.expect("\n\rPlease retype password: "));
    c.send_line("secret1");
    // The echo returns once the retyped password matches, before the next question, whose answer
    // may be seen.
    ASSERT_TRUE(c.expect(ECHO_ON));
    ASSERT_TRUE(c.expect("What is your sex (M/F)? "));
    c.send_line("f");
    ASSERT_TRUE(c.expect(
        "\n\rHumans are average at all spheres of knowledge, and start with a 10 in all "
        "stats.\n\r\n\rBeleigh excell in healing skills but are poor in Fighting.\n\rBeleigh "
        "start with wis of 12 and a con of 8 and 10 in all others\n\r \n\rDarvak excell in Wild "
        "Magic skills but are poor in Thieving. \n\rDarvak with int of 12 and str of 8 and 10 in "
        "all others\n\r \n\rAldurians excell at Thieving skills but are poor at Wild "
        "magic.\n\rAldurians start with int of 8 and con of 12 and 10 in all others.\n\r "
        "\n\rCyborgs excell in fighting but are poor in the healing sphere. \n\rCyborgs start "
        "with str of 12 and int of 8 and 10 in all others.\n\r \n\rSelect a race:\n\r  [H]uman  "
        "[B]eleigh  [D]arvak  [A]ldurian  [C]yborg\n\rRace: "));
    // None of the five race letters. The refusal repeats only the short prompt, not the long list.
    c.send_line("q");
    ASSERT_TRUE(c.expect("\n\rThat's not a race.\n\rRace: "));
    c.send_line("c");
    ASSERT_TRUE(c.expect(PRESS_RETURN));
    // The file is there before the game is first entered. make_and_leave and the deletion test
    // depend on this.
    EXPECT_TRUE(fs::exists(player_file(data.lib(), "Newcomer")));
    c.send_line("");
    ASSERT_TRUE(c.expect(MENU_TEXT));
    c.send_line("7");
    ASSERT_TRUE(c.expect("\n\rThat's not a menu choice!\n\r" + MENU_TEXT));
    c.send_line("1");
    ASSERT_TRUE(c.expect("\n\rWelcome to VrellMUD!  May your stay here be...virtual.\n\r"
                         "Welcome.  This is now your character in VrellMUD.\n\r"
                         "You can now earn credits and lots more..."))
        << c.unread();
    ASSERT_TRUE(c.expect("The Newbie Hall")) << c.unread();
}

TEST_F(LoginScenario, ThreeWrongPasswordsDisconnect) {
    boot();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(make_and_leave(port(), "Forgetful"));
    Client c;
    // The name goes in lower case and the log line below has "Forgetful", so the case typed at the
    // login does not matter.
    ASSERT_TRUE(send_login(c, port(), "forgetful", "wrong1"));
    ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: "));
    c.send_line("wrong2");
    ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: "));
    c.send_line("wrong3");
    // The third wrong password in a connection, counting the one send_login sent, gets a different
    // answer and no new prompt.
    ASSERT_TRUE(c.expect("Wrong password... disconnecting.\n\r"));
    EXPECT_TRUE(c.wait_closed());
    EXPECT_TRUE(server->wait_log("Bad PW: Forgetful [")) << server->log();
}

TEST_F(LoginScenario, FailureCountIsShownOnceAtTheNextLogin) {
    boot();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(make_and_leave(port(), "Counted"));
    {
        Client c;
        ASSERT_TRUE(send_login(c, port(), "Counted", "nope"));
        ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: "));
        c.send_line("nope");
        ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: "));
        c.send_line("secret1");
        // Two wrong passwords came before the right one, so the count reads 2. The notice stands
        // before PRESS RETURN.
        ASSERT_TRUE(c.expect("\n\r\n\r\a\a\a2 LOGIN FAILURES SINCE LAST SUCCESSFUL LOGIN.\n\r" +
                             PRESS_RETURN))
            << c.unread();
        c.send_line("");
        ASSERT_TRUE(c.expect(MENU_TEXT));
        c.send_line("0");
        ASSERT_TRUE(c.wait_closed());
    }
    Client c;
    ASSERT_TRUE(send_login(c, port(), "Counted", "secret1"));
    ASSERT_TRUE(c.expect(PRESS_RETURN));
    // PRESS RETURN has arrived, and the notice would have come before it, so its absence here
    // shows that the first good login cleared the count, though that visit never entered the game.
    EXPECT_EQ(c.received().find("LOGIN FAILURE"), std::string::npos);
}

TEST_F(LoginScenario, LinkDeadCharacterReconnects) {
    boot();
    if (HasFatalFailure()) return;
    {
        Client c;
        ASSERT_TRUE(create_character(c, port(), {"Wanderer"}));
        ASSERT_TRUE(c.expect("The Newbie Hall"));
        // Drops the connection without quitting, so the body stays in the world.
        c.close();
    }
    // Logging in before the server has noticed the lost link would meet a body still in use and
    // get the takeover text instead of "Reconnecting."
    ASSERT_TRUE(server->wait_log("Closing link to: Wanderer.")) << server->log();
    Client c;
    ASSERT_TRUE(send_login(c, port(), "Wanderer", "secret1"));
    ASSERT_TRUE(c.expect("Reconnecting.\n\r"));
    // Lets the rest of the output arrive first; otherwise the search below could pass just because
    // the text was still on its way.
    ASSERT_TRUE(c.sync()) << c.unread();
    EXPECT_EQ(c.unread().find("PRESS RETURN"), std::string::npos);
    EXPECT_TRUE(server->wait_log("Wanderer [")) << server->log();
}

// Differs from a reconnect in that the first connection is still open: the newcomer gets the body,
// and the old connection is told so and closed.
TEST_F(LoginScenario, SecondLoginUsurpsThePlayingBody) {
    boot();
    if (HasFatalFailure()) return;
    Client first;
    ASSERT_TRUE(create_character(first, port(), {"Occupant"}));
    ASSERT_TRUE(first.expect("The Newbie Hall"));
    Client second;
    ASSERT_TRUE(send_login(second, port(), "Occupant", "secret1"));
    ASSERT_TRUE(second.expect("You take over your own body, already in use!\n\r"));
    ASSERT_TRUE(first.expect("This body has been usurped!\n\r"));
    EXPECT_TRUE(first.wait_closed());
    EXPECT_TRUE(server->wait_log("Occupant has re-logged in ... disconnecting old socket."));
}

TEST_F(LoginScenario, RestrictedGameRefusesNewCharacters) {
    boot({"-r"});
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(offer_new_name(c, port(), "Latecomer"));
    ASSERT_TRUE(c.expect("Sorry, new players can't be created at the moment.\n\r"));
    EXPECT_TRUE(c.wait_closed());
    // The refusal comes after the name is confirmed but before anything is saved.
    EXPECT_FALSE(fs::exists(player_file(data.lib(), "Latecomer")));
}

TEST_F(LoginScenario, DeniedLoginsRefuseMortals) {
    boot();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(make_and_leave(port(), "Mortimer"));
    // Stopped before the next boot, because both servers use the same data directory and Mortimer
    // must still be on file for the second.
    server->stop();
    boot({"-x"});
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(send_login(c, port(), "Mortimer", "secret1"));
    ASSERT_TRUE(c.expect("VrellMUD is wizlocked temporarily for debugging purposes... try again in "
                         "a few minutes.\n\r"));
    EXPECT_TRUE(c.wait_closed());
}

TEST_F(LoginScenario, BannedSiteGetsNoNewCharacter) {
    // The connection's host is the loopback address or its name.
    std::ofstream(data.lib() + "/misc/badsites")
        << "new 127.0.0.1 0 Warden\nnew localhost 0 Warden\n";
    // Bans are read at boot, so the file has to be complete by now. The temporary stream above
    // closed it at the end of its statement.
    boot();
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(offer_new_name(c, port(), "Outsider"));
    ASSERT_TRUE(c.expect("Sorry, new logins are not allowed from your site!\n\r"));
    EXPECT_TRUE(c.wait_closed());
    EXPECT_TRUE(server->wait_log("Request for new char Outsider denied from ["));
}

TEST_F(LoginScenario, SiteBannedForAllIsNotEvenGreeted) {
    std::ofstream(data.lib() + "/misc/badsites")
        << "all 127.0.0.1 0 Warden\nall localhost 0 Warden\n";
    boot();
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(c.connect(port()));
    // The connection itself succeeds; the ban shows as a close with no greeting.
    EXPECT_TRUE(c.wait_closed());
    EXPECT_EQ(c.received().find("By what name"), std::string::npos);
}

// A listed word counts anywhere in a name and in any case: "Sysadmin" ends with admin and
// "WIZARDRY" begins with wizard. "Al" contains neither and goes on to the confirmation.
TEST_F(LoginScenario, ForbiddenNameWordIsRefused) {
    std::ofstream(data.lib() + "/misc/xnames") << "admin\nwizard\n";
    boot();
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(c.connect(port()));
    ASSERT_TRUE(c.expect("By what name do you wish to be known? "));
    c.send_line("Sysadmin");
    ASSERT_TRUE(c.expect("Invalid name, please try another.\n\rName: "));
    c.send_line("WIZARDRY");
    ASSERT_TRUE(c.expect("Invalid name, please try another.\n\rName: "));
    c.send_line("Al");
    ASSERT_TRUE(c.expect("Did I get that right, Al (Y/N)? "));
}

TEST_F(LoginScenario, ChangedPasswordReachesTheFileThroughTheGame) {
    boot();
    if (HasFatalFailure()) return;
    {
        Client c;
        ASSERT_TRUE(create_character(c, port(), {.name = "Keymaker", .enter = false}));
        c.send_line("4");
        ASSERT_TRUE(c.expect(ECHO_OFF));
        ASSERT_TRUE(c.expect("Enter your old password: "));
        c.send_line("secret1");
        ASSERT_TRUE(c.expect("\n\rEnter a new password: "));
        c.send_line("newkey");
        ASSERT_TRUE(c.expect("\n\rPlease retype password: "));
        c.send_line("newkey");
        ASSERT_TRUE(c.expect("\n\rDone.  You must enter the game to make the change final.\n\r" +
                             MENU_TEXT));
        // The new password is not final at the menu, as the text above says, so the test has to
        // enter the game before it drops the link.
        c.send_line("1");
        ASSERT_TRUE(c.expect("The Newbie Hall"));
        c.close(); // losing the link saves the character
    }
    ASSERT_TRUE(server->wait_log("Closing link to: Keymaker."));
    {
        Client c;
        ASSERT_TRUE(send_login(c, port(), "Keymaker", "secret1"));
        ASSERT_TRUE(c.expect("Wrong password.\n\rPassword: "));
        c.send_line("newkey");
        // The body is still in the world without a link, so the accepted password leads to a
        // reconnect and not to the menu.
        ASSERT_TRUE(c.expect("Reconnecting.\n\r"));
    }
}

TEST_F(LoginScenario, SelfDeletionRemovesTheSaveFile) {
    boot();
    if (HasFatalFailure()) return;
    Client c;
    ASSERT_TRUE(create_character(c, port(), {.name = "Goner", .enter = false}));
    const std::string file = player_file(data.lib(), "Goner");
    ASSERT_TRUE(fs::exists(file));
    c.send_line("5");
    ASSERT_TRUE(c.expect("\n\rEnter your password for verification: "));
    c.send_line("secret1");
    ASSERT_TRUE(c.expect("Please type \"yes\" to confirm: "));
    // Only "yes" in lower case confirms. The capital letter cancels and returns to the menu with
    // the file untouched.
    c.send_line("Yes");
    ASSERT_TRUE(c.expect("Character not deleted.\n\r\n\r" + MENU_TEXT));
    EXPECT_TRUE(fs::exists(file));
    c.send_line("5");
    ASSERT_TRUE(c.expect("verification: "));
    c.send_line("secret1");
    ASSERT_TRUE(c.expect("confirm: "));
    c.send_line("yes");
    ASSERT_TRUE(c.expect("Character 'Goner' deleted!\n\rGoodbye.\n\r"));
    EXPECT_TRUE(c.wait_closed());
    EXPECT_FALSE(fs::exists(file));

    // The name is free again.
    Client again;
    ASSERT_TRUE(again.connect(port()));
    ASSERT_TRUE(again.expect("By what name do you wish to be known? "));
    again.send_line("Goner");
    // The question for a new name, where a name still on file would get "Password: ".
    ASSERT_TRUE(again.expect("Did I get that right, Goner (Y/N)? "));
}

TEST_F(LoginScenario, ImmortalBansAndUnbansTheSite) {
    boot({"-x"});
    if (HasFatalFailure()) return;
    // Creation as far as the menu works under -x. Warden must then be raised before logging in,
    // because -x turns mortals away.
    ASSERT_TRUE(make_and_leave(port(), "Warden"));
    // Edits the file while the server runs, which works because Warden has left and the next login
    // reads the file.
    ASSERT_TRUE(set_level(data.lib(), "Warden", 34));
    Client imm;
    ASSERT_TRUE(log_in_and_enter(imm, port(), "Warden")) << imm.unread(); // -x lets immortals in
    ASSERT_TRUE(imm.expect("Welcome to VrellMUD!  May your stay here be...virtual.\n\r"));
    imm.drain();
    imm.send_line("ban");
    ASSERT_TRUE(imm.expect("No sites are banned.\n\r")) << imm.unread();
    // The connection's host is the loopback address or its name.
    for (const char *site : {"LOCALHOST", "127.0.0.1"}) {
        imm.send_line(std::string("ban new ") + site);
        ASSERT_TRUE(imm.expect("Site banned.\n\r")) << imm.unread();
    }
    // A site holds one ban whatever its kind, so "all" does not replace the "new" ban already
    // there.
    imm.send_line("ban all localhost");
    ASSERT_TRUE(
        imm.expect("That site has already been banned -- unban it to change the ban type.\n\r"));
    std::ifstream in(data.lib() + "/misc/badsites");
    std::string kind, site, date, by;
    ASSERT_TRUE(in >> kind >> site >> date >> by);
    // Only the first record is read. The site was typed as "LOCALHOST" and is stored in lower
    // case. The date is read to reach the name after it but left out of the comparison, since it
    // changes from run to run.
    EXPECT_EQ(kind + " " + site + " " + by, "new localhost Warden");

    server->stop();
    boot(); // the bans are read back at boot
    if (HasFatalFailure()) return;
    {
        Client c;
        ASSERT_TRUE(offer_new_name(c, port(), "Stranger"));
        ASSERT_TRUE(c.expect("Sorry, new logins are not allowed from your site!\n\r"));
    }
    // Existing characters still come in from a "new" ban.
    Client again;
    // The restart emptied the world, so Warden comes in through PRESS RETURN and the menu, as the
    // helper requires.
    ASSERT_TRUE(log_in_and_enter(again, port(), "Warden")) << again.unread();
    ASSERT_TRUE(again.expect("May your stay here be...virtual.\n\r"));
    for (const char *site : {"localhost", "127.0.0.1"}) {
        again.send_line(std::string("unban ") + site);
        ASSERT_TRUE(again.expect("Site unbanned.\n\r")) << again.unread();
    }
    Client c;
    ASSERT_TRUE(offer_new_name(c, port(), "Stranger"));
    // The same name from the same site now passes without another boot, so lifting a ban takes
    // effect at once.
    ASSERT_TRUE(c.expect("New character.\n\r"));
}

} // namespace

// The socials file reader, the lookup by command number, and the social, insult
// and consent commands in a small room.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "commands/act.social.h"
#include "world/db.h"
#include "world_fixture.h"

namespace {

using vrell_test::WorldTest;

std::string write_temp(const std::string &text) {
    // The process id keeps test programs running side by side apart, and the random number
    // separates the files of one process. The caller has to delete the file.
    std::string path =
        std::filesystem::temp_directory_path() /
        ("vrell_socials_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
    FILE *f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return path;
}

void boot_from(const std::string &text) {
    std::string path = write_temp(text);
    // SOCIALS_FILE only borrows the characters of path, so path must live until the boot is over,
    // and the pointer is set back before the function returns and destroys the string.
    SOCIALS_FILE = path.c_str();
    boot_social_messages();
    SOCIALS_FILE = "misc/socials";
    std::filesystem::remove(path);
}

TEST(SocialsFile, SampleFileParsesWithEveryFilingNumber) {
    boot_from([] {
        std::string s, line;
        FILE *f = fopen(VRELL_SAMPLE "/misc/socials", "r");
        char buf[512];
        // A line longer than the buffer arrives in several pieces; appending them all restores it
        // unchanged.
        while (fgets(buf, sizeof buf, f))
            s += buf;
        fclose(f);
        return s;
    }());
    // list_top is the index of the last entry, not a count, so 8 means at least nine socials. The
    // assertion stops the test before the table is indexed.
    ASSERT_GE(list_top, 8);
    // Filing numbers must strictly rise through the table, so the sample holds no duplicates,
    // although the reader itself accepts equal neighbours.
    for (int i = 1; i <= list_top; ++i)
        EXPECT_LT(soc_mess_list[i - 1].act_nr, soc_mess_list[i].act_nr) << i;
    // Up to 322 a command is filed four lower; above, under its own number.
    const int kiss = find_action(13), smile = find_action(27), innocent = find_action(323);
    // Each lookup is asserted before its result is used, because a failed one returns -1 and would
    // index in front of the table.
    ASSERT_GE(kiss, 0);
    EXPECT_EQ(soc_mess_list[kiss].act_nr, 9);
    ASSERT_GE(smile, 0);
    EXPECT_EQ(soc_mess_list[smile].act_nr, 23);
    ASSERT_GE(innocent, 0);
    EXPECT_EQ(soc_mess_list[innocent].act_nr, 323);
    ASSERT_GE(find_action(473), 0);
    EXPECT_EQ(soc_mess_list[find_action(473)].act_nr, 473);
    ASSERT_GE(find_action(26), 0); // bounce
    EXPECT_EQ(soc_mess_list[find_action(26)].act_nr, 22);
    // Command 9 is looked up as 9 - 4 = 5, which is not filed. That 9 is itself the filing number
    // of kiss must not produce a match.
    EXPECT_EQ(find_action(9), -1);
    EXPECT_EQ(find_action(1000), -1);
    EXPECT_EQ(soc_mess_list[kiss].min_victim_position, 5);
    EXPECT_EQ(*soc_mess_list[kiss].char_no_arg, "Isn't there someone you want to kiss?");
    EXPECT_EQ(*soc_mess_list[kiss].others_auto, "$n kisses the air in front of $mself.");
    // Command 31 is filed under 31 - 4 = 27.
    const int laugh = find_action(31);
    ASSERT_GE(laugh, 0);
    EXPECT_EQ(soc_mess_list[laugh].hide, 1);
}

TEST(SocialsFile, EqualNumbersAcceptedAndEmptyTable) {
    // A header holds the filing number, the hide flag and the lowest victim position. A "#" in
    // place of a text means the text is absent, and one in place of the third text ends the record
    // early. The second record therefore has an actor text, no room text and no target texts.
    boot_from("5 0 0\na\nb\n#\n5 0 0\nc\n#\n#\n-1\n");
    EXPECT_EQ(list_top, 1);
    EXPECT_EQ(*soc_mess_list[1].char_no_arg, "c");
    // Booting again replaces the earlier table, and a file with only the end mark leaves list_top
    // at -1, where every lookup has to fail cleanly.
    boot_from("-1\n");
    EXPECT_EQ(list_top, -1);
    EXPECT_EQ(find_action(27), -1);
}

TEST(SocialsFileDeathTest, FormatErrorsStopTheBoot) {
    // Each of these boots runs in a child process, so its exit does not end the test program and
    // the table of the parent stays as it was. A number of 0 is refused; in the first record there
    // is no earlier social to name.
    EXPECT_EXIT(boot_from("0 0 0\na\nb\n#\n-1\n"), ::testing::ExitedWithCode(1),
                "Format error near beginning of socials file.");
    EXPECT_EXIT(boot_from("7 0 0\na\nb\n#\n0 0 0\n-1\n"), ::testing::ExitedWithCode(1),
                "Format error in social file near social #7.");
    // Numbers may repeat but not fall: 6 after 7 is refused, and the message names the last good
    // record.
    EXPECT_EXIT(boot_from("7 0 0\na\nb\n#\n6 0 0\na\nb\n#\n-1\n"), ::testing::ExitedWithCode(1),
                "Format error or out-of-order social in socials file near #7.");
    // The file stops in the middle of the target texts, so the message names the record that was
    // being read.
    EXPECT_DEATH(boot_from("7 0 0\na\nb\nc\nd\n"), "unexpected EOF near action #7");
    // A line past the buffer names its social rather than shifting the later fields.
    EXPECT_DEATH(boot_from("7 0 0\n" + std::string(8192, 'x') + "\nb\n#\n-1\n"),
                 "line longer than 8191 characters in action #7");
}

TEST(SocialsFile, ARefusedFileIsClosed) {
    // Where a refusal does not end the process (a hook that throws), nothing stays open.
    struct refused {};
    boot_abort_hook = [] { throw refused{}; };
    // Walking the directory opens a descriptor of its own, which is counted too. It is there in
    // both counts, so it cancels out when they are compared.
    auto open_fds = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto before = open_fds();
    // The three texts break off at different points: inside the target texts, at a bad number, and
    // within the header itself.
    for (const char *text : {"7 0 0\na\nb\nc\nd\n", "0 0 0\na\nb\n#\n-1\n", "7 0"}) {
        const std::string path = write_temp(text);
        // boot_from is not used here, because the exception would leave it before it could restore
        // the path and delete the file.
        SOCIALS_FILE = path.c_str();
        // Repeating the refusal makes a leak plain: one descriptor lost per boot would raise the
        // count by three.
        for (int i = 0; i < 3; ++i)
            EXPECT_THROW(boot_social_messages(), refused) << text;
        EXPECT_EQ(open_fds(), before) << text;
        SOCIALS_FILE = "misc/socials";
        std::filesystem::remove(path);
    }
    // The hook is global; left in place it would throw in later tests.
    boot_abort_hook = nullptr;
}

// Three players share a room, so one social can be checked from the actor's, the victim's and a
// bystander's side. SetUp loads a small table of its own, which makes the tests independent of the
// sample file.
class Socials : public WorldTest {
  protected:
    void SetUp() override {
        set_random_seed(3);
        vrell_test::make_rooms(2, 5000);
        // Commands 13, 27 and 28 reach records 9, 23 and 24, while 473 keeps its number. The texts
        // come in a fixed order: actor and room without a target, then actor, room and victim with
        // one, then target not found, then actor and room for oneself. Kiss has no room text
        // without a target, smile has no not-found text, and dance ends after two texts.
        boot_from("9 0 5\nKiss who?\n#\nYou kiss $N.\n$n kisses $N.\n$n kisses you.\n"
                  "No one to kiss.\nYou kiss yourself.\n$n kisses $mself.\n"
                  "23 1 0\nYou smile.\n$n smiles.\nYou smile at $N.\n$n smiles at $N.\n"
                  "$n smiles at you.\n#\nYou smile at yourself.\n$n smiles at $mself.\n"
                  "24 0 0\nYou dance.\n$n dances.\n#\n"
                  "473 0 0\nLick who?\n#\nYou lick $N.\n$n licks $N.\n$n licks you.\n"
                  "Nobody.\nYou lick yourself.\n$n licks $mself.\n-1\n");
        ann = player("Ann", 10);
        bob = player("Bob", 10);
        cy = player("Cy", 10);
        ann->specials2.idnum = 1, bob->specials2.idnum = 2, cy->specials2.idnum = 3;
        for (char_data *c : {ann, bob, cy}) {
            // -1 stands for ignoring nobody, so no social is refused unless a test sets an id
            // here.
            c->specials.ignore_idnum = -1;
            c->player.sex = SEX_MALE;
        }
        // Bob is female so that the pronouns in the replies ("She", "her") are told apart from
        // those of the two men.
        bob->player.sex = SEX_FEMALE;
    }
    void flush() {
        for (char_data *c : {ann, bob, cy})
            out(c);
    }
    char_data *ann, *bob, *cy;
};

TEST_F(Socials, WithAndWithoutTargetAndOnOneself) {
    do_action(ann, "", 27, 0);
    EXPECT_EQ(out(ann), "You smile.\n\r");
    EXPECT_EQ(out(bob), "Ann smiles.\n\r");
    // Cy heard the first smile as well; without this his next comparison would start with it.
    flush();
    do_action(ann, " bob", 27, 0);
    EXPECT_EQ(out(ann), "You smile at Bob.\n\r");
    EXPECT_EQ(out(bob), "Ann smiles at you.\n\r");
    EXPECT_EQ(out(cy), "Ann smiles at Bob.\n\r");
    do_action(ann, "ann", 27, 0);
    EXPECT_EQ(out(ann), "You smile at yourself.\n\r");
    EXPECT_EQ(out(cy), "Ann smiles at himself.\n\r");
    flush();
    // An absent not-found text still ends the line.
    do_action(ann, "zed", 27, 0);
    EXPECT_EQ(out(ann), "\n\r");
    // No target texts: the argument is ignored.
    do_action(ann, "bob", 28, 0);
    EXPECT_EQ(out(ann), "You dance.\n\r");
    EXPECT_EQ(out(bob), "Ann dances.\n\r");
    // Command 31 would be record 27, which this small table does not have.
    do_action(ann, "", 31, 0);
    EXPECT_EQ(out(ann), "That action is not supported.\n\r");
    SET_BIT(ann->specials2.act, PLR_NOSOCIAL);
    do_action(ann, "", 27, 0);
    EXPECT_EQ(out(ann), "The gods have prevented you from doing social commands!\n\r");
}

TEST_F(Socials, HiddenActorAndTheGates) {
    SET_AFFECT(ann, AFF_INVISIBLE);
    do_action(ann, "", 27, 0); // hide 1: unseen by those who cannot see Ann
    EXPECT_EQ(out(bob), "");
    do_action(ann, "", 13, 0); // kiss, hide 0
    EXPECT_EQ(out(bob), "");   // no others_no_arg text
    REMOVE_AFFECT(ann, AFF_INVISIBLE);
    flush();

    // Kiss asks for a victim position of at least 5, which a sleeper does not reach. Smile asks
    // for 0.
    bob->specials.position = POS_SLEEPING;
    do_action(ann, "bob", 13, 0);
    EXPECT_EQ(out(ann), "Bob is not in a proper position for that.\n\r");
    // Bob has to stand again, or the position refusal could hide the ignore check that follows.
    bob->specials.position = POS_STANDING;

    bob->specials.ignore_idnum = ann->specials2.idnum;
    do_action(ann, "bob", 13, 0);
    EXPECT_EQ(out(ann), "She is ignoring you.\n\r");
    ann->player.level = 33; // never refused by ignoring
    do_action(ann, "bob", 13, 0);
    EXPECT_EQ(out(ann), "You kiss Bob.\n\r");
}

TEST_F(Socials, AdultSocialsNeedConsent) {
    do_action(ann, "bob", 473, 0);
    EXPECT_EQ(out(ann), "You must have the targets consent before you can do that!\n\r");
    do_consent(bob, "cy", 634, 0);
    EXPECT_EQ(out(bob), "You have granted Cy permission to use x_socials on you.\n\r");
    EXPECT_EQ(out(cy), "Bob has given you permission to use x_socials on her.\n\r");
    // Consent names a single person: Cy holds it, so Ann is still refused.
    do_action(ann, "bob", 473, 0); // consent given to someone else
    EXPECT_EQ(out(ann), "You must have the targets consent before you can do that!\n\r");
    do_action(cy, "bob", 473, 0);
    EXPECT_EQ(out(cy), "You lick Bob.\n\r");
    EXPECT_EQ(out(bob), "Cy licks you.\n\r");
    do_consent(bob, "", 634, 0);
    EXPECT_EQ(out(bob), "Ok, now nobody has permission to use x_socials on you.\n\r");
    // Withdrawing consent also tells the former holder.
    EXPECT_EQ(out(cy), "You may no longer use x_socials on Bob.\n\r");
    do_action(cy, "bob", 473, 0);
    EXPECT_EQ(out(cy), "You must have the targets consent before you can do that!\n\r");
    do_consent(bob, "zed", 634, 0);
    EXPECT_EQ(out(bob), "Nobody around by that name.\n\r");
    // A consent holder that leaves the world is no longer reachable through it.
    do_consent(bob, "cy", 634, 0);
    cy->desc = nullptr; // no save file for this test
    extract_char(cy);
    EXPECT_EQ(bob->specials.consent, nullptr);
}

TEST_F(Socials, ConsentRefusesPrototypedMobiles) {
    char_data *mob = place(new_mobile("orc", "an orc"), 0);
    // A number of 0 or more ties the mobile to a prototype, which is the kind that a low-level
    // player is refused.
    mob->nr = 0;
    do_consent(ann, "orc", 634, 0);
    EXPECT_EQ(out(ann), "You can't do that with mobs...that's gross!\n\r");
    ann->player.level = 33;
    do_consent(ann, "orc", 634, 0);
    EXPECT_EQ(out(ann), "You have granted an orc permission to use x_socials on you.\n\r");
    mob->nr = -1; // the fixture's teardown counts no prototype
}

TEST_F(Socials, InsultByRoll) {
    do_insult(ann, "", 37, 0);
    EXPECT_EQ(out(ann), "I'm sure you don't want to insult *everybody*...\n\r");
    do_insult(ann, "zed", 37, 0);
    EXPECT_EQ(out(ann), "Can't hear you!\n\r");
    do_insult(ann, "ann", 37, 0);
    EXPECT_EQ(out(ann), "You feel insulted.\n\r");
    // A male actor and a female target: the three texts the rolls can give.
    std::set<std::string> seen;
    // Seeding anew on each pass gives the same 39 rolls on every run. The set keeps only the
    // distinct texts that Bob received.
    for (int seed = 1; seed < 40; ++seed) {
        set_random_seed(seed);
        do_insult(ann, "bob", 37, 0);
        EXPECT_EQ(out(ann), "You insult Bob.\n\r");
        EXPECT_EQ(out(cy), "Ann insults Bob.\n\r");
        seen.insert(out(bob));
    }
    // Comparing whole sets demands both that each of the three texts turned up and that no other
    // did.
    EXPECT_EQ(seen, (std::set<std::string>{"Ann says that women can't fight.\n\r",
                                           "Ann calls your mother a bitch!\n\r",
                                           "Ann tells you to get lost!\n\r"}));
    // Now the actor is female and the target male. Only one text of this pairing is required, and
    // others may appear beside it.
    seen.clear();
    for (int seed = 1; seed < 40; ++seed) {
        set_random_seed(seed);
        do_insult(bob, "ann", 37, 0);
        seen.insert(out(ann));
    }
    EXPECT_TRUE(seen.count("Bob accuses you of having the smallest.... (brain?)\n\r"));
}

} // namespace

/*
 * Follows letters from writing to delivery, both through the mailbox functions and through the
 * postmaster's commands. A mailbox is one file per recipient next to the save files, with letters
 * appended at the end and taken from the front, and it vanishes with its last letter. Through the
 * postmaster, a letter starts with a request, grows line by line in the player's text editor and
 * is stored when a lone @ ends it. The tests therefore check three things together: the bytes on
 * disk, the text the players see, and the writing flags, which must be off again after each
 * refusal or finished letter.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include "build_scope.h"
#include "community_fixture.h"
#include "core/modify.h"
#include "world/constants.h"

using namespace community_fixture;

namespace {

// The command numbers these tests pass to the postmaster. For others, such as 0 and 19, it returns
// 0 and leaves the command to someone else.
constexpr int MAIL = 251, CHECK = 252, RECEIVE = 253;

// One letter record by hand.
std::string letter(const std::string &from, const std::string &to, const std::string &text,
                   int32_t date) {
    Bytes b;
    // The length counts the text alone, not the two name lines. For Alice, bOBBY and "hi" the
    // record is 4 + 6 + 6 + 2 + 4 = 22 bytes.
    b.i32(int32_t(text.size()));
    b.s += from + "\n" + to + "\n" + text;
    b.i32(date);
    return b.s;
}

// Adds a working postmaster to the hall. The mobile is built by hand instead of being loaded, so
// everything a loader would link (index entry, room, character list) is linked in SetUp.
class Mail : public CommunityWorld {
  protected:
    char_data *mailman = nullptr;

    void SetUp() override {
        CommunityWorld::SetUp();
        // Emptied first so that the postmaster's entry lands at position 0, the number its nr
        // names.
        mob_proto.clear();
        mob_index.clear();
        mob_index.emplace_back();
        mob_index[0].virtual_nr = 10491;
        mob_index[0].func = postmaster;
        mailman = new char_data;
        // Has to come before the fields are filled in, as it resets the record.
        clear_char(mailman);
        mailman->nr = 0;
        mailman->player.name = "postmaster";
        mailman->player.short_descr = "the postmaster";
        mailman->player.level = 10;
        mailman->specials2.act = MOB_ISNPC;
        mailman->specials.position = POS_STANDING;
        char_to_room(mailman, HALL);
        mailman->next = character_list;
        character_list = mailman;
    }
    void TearDown() override {
        // Done before the base class tears down, so the entry that points at the postmaster does
        // not outlive this fixture.
        mob_index.clear();
        CommunityWorld::TearDown();
    }
    // A player with a save file.
    char_data *saved_player(const char *name, int level = 5) {
        // The save file is what makes a name known as a recipient; a sender does not need one.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        char_data *ch = player_at(name, level);
        EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        return ch;
    }
};

TEST_F(Mail, LettersOnFileByTheLayoutOldestFirst) {
    // The text is shorter than the recipient's name: nothing of the name line follows it.
    ASSERT_EQ(mail_write("Alice", "bOBBY", "hi"), 1);
    ASSERT_EQ(mail_write("Carol", "bobby", "Second letter\n\r"), 1);
    // Both letters land in one file although the recipient is spelled differently: the file name
    // is in lower case, while each record keeps the spelling it was given.
    const std::string want = letter("Alice", "bOBBY", "hi", int32_t(FIXED_NOW)) +
                             letter("Carol", "bobby", "Second letter\n\r", int32_t(FIXED_NOW));
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail"), want);
    EXPECT_EQ(mail_check("Bobby"), 1);

    // Reading also removes: the oldest letter is handed over and the file is left with the rest.
    auto first = mail_read("Bobby");
    ASSERT_TRUE(first);
    // The names come back with their line ends, which are part of the stored layout.
    EXPECT_EQ(first->from, "Alice\n");
    EXPECT_EQ(first->to, "bOBBY\n");
    EXPECT_EQ(first->text, "hi");
    EXPECT_EQ(first->date, int32_t(FIXED_NOW));
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail"),
              letter("Carol", "bobby", "Second letter\n\r", int32_t(FIXED_NOW)));
    auto second = mail_read("Bobby");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, "Second letter\n\r");
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bobby.mail"));
    EXPECT_FALSE(mail_read("Bobby"));
    EXPECT_EQ(mail_check("Bobby"), 0);

    auto shown = mail_read_to_string(first.get());
    ASSERT_TRUE(shown);
    // rfind from position 0 tests for a beginning without searching further. The check stops at
    // "Date: ", so the form of the date is left open.
    EXPECT_EQ(shown->rfind("* * * * * * * * * *VrellMUD Mail System* * * * * * * * * *\n\r\n\r"
                           "From: Alice\nTo: bOBBY\nDate: ",
                           0),
              0u);
    EXPECT_EQ(shown->substr(shown->size() - 6), "hi\n\r\n\r");
    EXPECT_EQ(mail_write(nullptr, "Bobby", "x"), 0);
    // The recipient becomes part of a file path, so a name with a slash must be refused.
    EXPECT_EQ(mail_write("Alice", "no such/name", "x"), 0);
}

TEST_F(Mail, DamagedFileKeepsItsGoodLettersAndIsKeptAside) {
    const std::string good = letter("Alice", "Bobby", "one", 5);
    std::string bad_tail = letter("Carol", "Bobby", "two", 6);
    // Cutting three bytes leaves the names and text whole and one byte of the four-byte date, so
    // damage is noticed only at the very end of the record.
    bad_tail.resize(bad_tail.size() - 3);
    // Three letters go in: the first is handed over, the second must stay in the mailbox, and the
    // cut third survives only in the copy set aside.
    put_file("plrobjs/a-b/bobby.mail", good + good + bad_tail);
    testing::internal::CaptureStderr();
    auto m = mail_read("Bobby");
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "one");
    EXPECT_NE(log.find("Mail error in file plrobjs/a-b/bobby.mail!"), std::string::npos);
    // The copy is the file as it was before the read, including the letter just delivered.
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail.bad"), good + good + bad_tail);
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail"), good);

    // A lone damaged letter: nothing handed over, nothing lost.
    put_file("plrobjs/a-b/bobby.mail", bad_tail);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mail_read("Bobby"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bobby.mail"));
    // The second damaged file gets the next number; the first copy stays.
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail.bad"), good + good + bad_tail);
    EXPECT_EQ(file_bytes("plrobjs/a-b/bobby.mail.bad.1"), bad_tail);
}

TEST_F(Mail, PostmasterRefusalsAndALetterWritten) {
    saved_player("Bobby");
    char_data *alice = player_at("Alice", 5);
    char_data *newbie = player_at("Newbie", 0);
    // take returns what a player has been sent and empties it, so the checks below see only the
    // answers.
    take(alice);
    // The result is 1 even for a refusal: the command was dealt with, and nobody else should try
    // it.
    EXPECT_EQ(postmaster(newbie, MAIL, "Bobby"), 1);
    EXPECT_NE(take(newbie).find("Sorry, you have to be at least level 1 to send mail!"),
              std::string::npos);
    EXPECT_EQ(postmaster(alice, MAIL, ""), 1);
    EXPECT_NE(take(alice).find("You can't mail anyone without an address!"), std::string::npos);
    // An unknown name, one with a digit and one that climbs out of the directory all get the same
    // answer. None of them may open the editor, or the player's next lines would go into a letter
    // with no recipient.
    for (const char *to : {"Nobody", "B0bby", "../etc"}) {
        EXPECT_EQ(postmaster(alice, MAIL, to), 1);
        EXPECT_NE(take(alice).find("Nobody plays here by that name, sorry!"), std::string::npos)
            << to;
        EXPECT_FALSE(PLR_FLAGGED(alice, PLR_WRITING));
        EXPECT_EQ(alice->desc->str, nullptr);
    }
    EXPECT_EQ(postmaster(alice, 0, ""), 0);
    EXPECT_EQ(postmaster(alice, 19, ""), 0);

    EXPECT_EQ(postmaster(alice, MAIL, "bOBBY"), 1);
    EXPECT_NE(take(alice).find("Write your message and type @ when done."), std::string::npos);
    EXPECT_TRUE(PLR_FLAGGED(alice, PLR_MAILING));
    // Each line is stored with a line end of its own, and the closing @ is not part of the text.
    string_add(alice->desc, "Meet me at the fountain.");
    string_add(alice->desc, "@");
    EXPECT_EQ(take(alice), "Message sent!\n\r");
    EXPECT_FALSE(PLR_FLAGGED(alice, PLR_MAILING | PLR_WRITING));
    auto m = mail_read("Bobby");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->to, "bOBBY\n");
    EXPECT_EQ(m->text, "Meet me at the fountain.\n\r");

    // A letter that cannot be stored is not reported as sent.
    EXPECT_EQ(postmaster(alice, MAIL, "Bobby"), 1);
    take(alice);
    // Removing the directory after the prompt but before the @ makes the storing fail at the last
    // step, when the postmaster has already accepted the recipient.
    std::filesystem::remove_all("plrobjs/a-b");
    string_add(alice->desc, "Lost?");
    string_add(alice->desc, "@");
    EXPECT_EQ(take(alice), "Whoops!  Had an error mailing, sorry!  Try again.\n\r");
}

// The answers reach the writer in the tell's form whatever its own tell settings.
TEST_F(Mail, PostmasterAnswersReachAPlayerWithNotell) {
    saved_player("Bobby");
    char_data *alice = player_at("Alice", 5);
    char_data *newbie = player_at("Newbie", 0);
    for (char_data *p : {alice, newbie})
        SET_BIT(p->specials2.pref, PRF_NOTELL);
    take(alice);
    EXPECT_EQ(postmaster(newbie, MAIL, "Bobby"), 1);
    EXPECT_EQ(
        take(newbie),
        "The postmaster tells you, 'Sorry, you have to be at least level 1 to send mail!'\n\r");
    EXPECT_EQ(postmaster(alice, MAIL, "Nobody"), 1);
    EXPECT_EQ(take(alice),
              "The postmaster tells you, 'Nobody plays here by that name, sorry!'\n\r");
    EXPECT_EQ(postmaster(alice, MAIL, "Bobby"), 1);
    EXPECT_EQ(take(alice),
              "The postmaster tells you, 'Write your message and type @ when done.'\n\r");
    EXPECT_TRUE(PLR_FLAGGED(alice, PLR_MAILING));
    string_add(alice->desc, "@"); // nothing written: nothing sent
}

// A level 1 player is accepted in the first two builds and refused in the third, which asks for
// level 2.
TEST_F(Mail, LowestSendingLevelByBuild) {
    struct {
        int build;
        const char *answer;
    } cases[] = {{1, "Write your message and type @ when done."},
                 {2, "Write your message and type @ when done."},
                 {3, "Sorry, you have to be at least level 2 to send mail!"}};
    saved_player("Bobby");
    char_data *newbie = player_at("Newbie", 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        EXPECT_EQ(postmaster(newbie, MAIL, "Bobby"), 1);
        EXPECT_NE(take(newbie).find(c.answer), std::string::npos);
        // Only an accepted request opens the editor. It has to be closed here, since the same
        // player asks again under the next build.
        if (newbie->desc->str) {
            string_add(newbie->desc, "@"); // nothing written: nothing sent
            take(newbie);
        }
        EXPECT_FALSE(PLR_FLAGGED(newbie, PLR_MAILING | PLR_WRITING));
    }
}

TEST_F(Mail, ReceiveHandsOverEveryLetterOldestFirst) {
    char_data *bob = saved_player("Bobby");
    char_data *watcher = player_at("Watcher", 5);
    EXPECT_EQ(postmaster(bob, RECEIVE, ""), 1);
    EXPECT_EQ(take(bob), "Sorry, you have no mail waiting.\n\r");
    mail_write("Alice", "Bobby", "first");
    mail_write("Carol", "Bobby", "second");
    EXPECT_EQ(postmaster(bob, CHECK, ""), 1);
    EXPECT_EQ(take(bob), "You have mail waiting!\n\r");
    // Clears what the watcher saw so far, so that exactly two hand-overs are compared below.
    take(watcher);
    EXPECT_EQ(postmaster(bob, RECEIVE, ""), 1);
    EXPECT_EQ(take(bob), "The postmaster hands you a piece of mail.\n\r"
                         "The postmaster hands you a piece of mail.\n\r");
    EXPECT_EQ(take(watcher), "The postmaster hands Bobby a piece of mail.\n\r"
                             "The postmaster hands Bobby a piece of mail.\n\r");
    // Each at the head of the inventory: the newest first, the oldest under it.
    ASSERT_TRUE(bob->carrying && bob->carrying->next_content);
    obj_data *top = bob->carrying;
    EXPECT_EQ(top->name, "mail paper letter");
    EXPECT_EQ(top->obj_flags.type_flag, ITEM_NOTE);
    // A letter is made on the spot and not from a prototype, so it has no index number, and it
    // cannot be rented.
    EXPECT_EQ(top->item_number, NOTHING);
    EXPECT_FALSE(IsRentable(top));
    EXPECT_NE(top->action_description.find("From: Carol\n"), std::string::npos);
    EXPECT_NE(top->next_content->action_description.find("first\n\r\n\r"), std::string::npos);
    EXPECT_EQ(postmaster(bob, CHECK, ""), 1);
    EXPECT_EQ(take(bob), "Sorry, you have no mail waiting.\n\r");
}

// Taking every letter costs one change of the mailbox, not one rewrite per letter (which
// grows with the square of a full mailbox): the directory sees no rename of it at all.
TEST_F(Mail, ReceiveChangesTheMailboxOnce) {
    char_data *bob = saved_player("Bobby");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(mail_write("Alice", "Bobby", sformat("letter %d", i).c_str()), 1);
    // Opened after the five letters are written, so that their own file changes are not counted.
    // Non-blocking, because the read loop below ends only when read returns an error for an empty
    // queue.
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, "plrobjs/a-b", IN_MOVED_TO | IN_DELETE), 0);
    EXPECT_EQ(postmaster(bob, RECEIVE, ""), 1);
    int renamed = 0, deleted = 0;
    // The buffer is read as inotify_event records, which need the alignment of that type.
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
        for (char *p = buf; p < buf + n;) {
            auto *e = reinterpret_cast<inotify_event *>(p);
            // An event without a name has len 0. A name is padded with zero bytes, and building a
            // string from it stops at the first.
            if (e->len && std::string(e->name) == "bobby.mail") {
                if (e->mask & IN_MOVED_TO) ++renamed;
                if (e->mask & IN_DELETE) ++deleted;
            }
            // Events vary in size: the fixed part is followed by len bytes of name.
            p += sizeof(inotify_event) + e->len;
        }
    close(watch);
    // Taking the letters one at a time would rewrite the file up to four times before the last one
    // deletes it.
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(deleted, 1);
    int letters = 0;
    for (obj_data *o = bob->carrying; o; o = o->next_content)
        ++letters;
    EXPECT_EQ(letters, 5);
    EXPECT_EQ(mail_check("Bobby"), 0);
}

// A mailbox holds a bounded number of letters: asking to write to a full one, and
// finishing a letter to one that filled meanwhile, are refused and nothing is stored.
TEST_F(Mail, AFullMailboxRefusesMoreLetters) {
    // The limit is a global, so it is put back at the end for the tests that follow.
    const int saved_limit = max_mailbox_letters;
    max_mailbox_letters = 3;
    saved_player("Bobby");
    char_data *alice = player_at("Alice", 5);
    // Two of three places are taken, which still lets Alice begin her letter.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(mail_write("Carol", "Bobby", "hello"), 1);
    EXPECT_EQ(postmaster(alice, MAIL, "Bobby"), 1);
    EXPECT_NE(take(alice).find("Write your message and type @ when done."), std::string::npos);
    ASSERT_EQ(mail_write("Carol", "Bobby", "the third"), 1); // while Alice writes
    // A full mailbox has its own result, apart from the 0 of a failed write, so the postmaster can
    // tell the writer why.
    EXPECT_EQ(mail_write("Carol", "Bobby", "a fourth"), MAIL_FULL);
    string_add(alice->desc, "Too late?");
    string_add(alice->desc, "@");
    EXPECT_EQ(take(alice), "That mailbox is full.\n\r");
    EXPECT_FALSE(PLR_FLAGGED(alice, PLR_MAILING | PLR_WRITING));
    EXPECT_EQ(postmaster(alice, MAIL, "Bobby"), 1);
    EXPECT_NE(take(alice).find("That mailbox is full."), std::string::npos);
    EXPECT_FALSE(PLR_FLAGGED(alice, PLR_MAILING | PLR_WRITING));
    EXPECT_EQ(alice->desc->str, nullptr);
    int kept = 0;
    // Emptying the mailbox counts what was stored: neither the fourth letter nor Alice's may be in
    // it.
    while (mail_read("Bobby"))
        ++kept;
    EXPECT_EQ(kept, 3);
    max_mailbox_letters = saved_limit;
}

// Letters are filed by name alone, so any left behind would go to the next player who takes that
// name.
TEST_F(Mail, DeletedCharacterTakesItsLetters) {
    char_data *bob = saved_player("Bobby");
    mail_write("Alice", "Bobby", "old news");
    DeleteChar(bob);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bobby"));
    EXPECT_EQ(mail_check("Bobby"), 0);
}

} // namespace

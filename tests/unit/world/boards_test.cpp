#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

#include "build_scope.h"
#include "community_fixture.h"
#include "failing_write.h"
#include "core/modify.h"
#include "world/constants.h"

using namespace community_fixture;

namespace {

ino_t fs_inode(const char *path) {
    struct stat st {};
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

constexpr int LOOK = 19, READ = 67, REMOVE = 70, WRITE = 153;

// A board file by hand: two messages, the second saved without text.
std::string two_messages() {
    const std::string h1 = "Sat Dec 26 (Alice)      :: Hello";
    const std::string t1 = "First line\n\rSecond line\n\r";
    const std::string h2 = "Sat Dec 26 (Bob)        :: Empty one";
    Bytes b;
    b.i32(2);
    b.i32(7).i32(99).i32(5).i32(int32_t(h1.size() + 1)).i32(int32_t(t1.size() + 1));
    b.s += h1 + '\0' + t1 + '\0';
    b.i32(0).i32(0).i32(31).i32(int32_t(h2.size() + 1)).i32(0);
    b.s += h2 + '\0';
    return b.s;
}

class Boards : public CommunityWorld {};

TEST_F(Boards, FileReadAndWrittenByTheLayout) {
    put_file("boards/Board.mort", two_messages());
    put_board();
    init_boards();
    ASSERT_EQ(num_of_msgs[0], 2);
    EXPECT_EQ(msg_index[0][1].level, 31);
    char_data *ch = player_at("Carol", 5);
    EXPECT_EQ(gen_board(ch, READ, "1"), 1);
    EXPECT_NE(take(ch).find("Message 1 : Sat Dec 26 (Alice)      :: Hello\n\r\n\rFirst line\n\r"
                            "Second line\n\r\n\r"),
              std::string::npos);
    EXPECT_EQ(gen_board(ch, READ, "2"), 1);
    EXPECT_EQ(take(ch), "That message seems to be empty.\n\r");

    // The slot and heading references are not kept: they are written as 0.
    std::string want = two_messages();
    want.replace(4, 8, std::string(8, '\0'));
    Board_save_board(0);
    EXPECT_EQ(file_bytes("boards/Board.mort"), want);
    forget_boards();
    init_boards();
    Board_save_board(0);
    EXPECT_EQ(file_bytes("boards/Board.mort"), want);
}

TEST_F(Boards, CorruptFileIsKeptAsideAndTheBoardEmpty) {
    struct Case {
        const char *what;
        std::string bytes;
    };
    std::string cut = two_messages();
    cut.resize(cut.size() - 5);
    Bytes zero_heading;
    zero_heading.i32(1).i32(0).i32(0).i32(0).i32(0).i32(0);
    Bytes nul_heading;
    nul_heading.i32(1).i32(0).i32(0).i32(0).i32(3).i32(0);
    nul_heading.s += std::string(3, '\0');
    const Case cases[] = {{"count 0", Bytes().i32(0).s},
                          {"heading of NULs", nul_heading.s},
                          {"count 81", Bytes().i32(81).s},
                          {"short heading", cut},
                          {"no heading", zero_heading.s}};
    put_board();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every damaged file keeps a numbered copy of its own.
        const std::string copy =
            n ? sformat("boards/Board.mort.bad.%d", n) : std::string("boards/Board.mort.bad");
        ++n;
        forget_boards();
        put_file("boards/Board.mort", c.bytes);
        testing::internal::CaptureStderr();
        init_boards();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("SYSERR: Board file corrupt"), std::string::npos) << log;
        EXPECT_EQ(num_of_msgs[0], 0);
        EXPECT_EQ(file_bytes(copy), c.bytes);
        EXPECT_FALSE(std::filesystem::exists("boards/Board.mort"));
        for (int i = 0; i < INDEX_SIZE; ++i)
            ASSERT_FALSE(msg_storage_taken[i]) << i;
    }
}

TEST_F(Boards, MissingBoardObjectIsDisabledNotFatal) {
    // No board object in the hall; another object without a prototype lies there.
    obj_data *junk = new obj_data;
    clear_object(junk);
    junk->next = object_list;
    object_list = junk;
    obj_to_room(junk, HALL);
    obj_proto.clear();
    obj_index.clear();
    testing::internal::CaptureStderr();
    init_boards();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Boards without their object, disabled: 3099 3098"), std::string::npos);
    char_data *ch = player_at("Carol", 5);
    EXPECT_EQ(gen_board(ch, LOOK, "board"), 0);
    EXPECT_EQ(gen_board(ch, WRITE, "hello"), 0);
}

TEST_F(Boards, WriteListReadAndTheNumberRule) {
    put_board();
    char_data *ch = player_at("Alice", 5);
    char_data *other = player_at("Bob", 5);
    EXPECT_EQ(gen_board(ch, WRITE, "    "), 1);
    EXPECT_EQ(take(ch), "We must have a headline!\n\r");
    EXPECT_EQ(find_slot(), 0); // the refused write gave its slot back
    msg_storage_taken[0] = false;

    take(other);
    EXPECT_EQ(gen_board(ch, WRITE, "  Lost cat"), 1);
    EXPECT_EQ(take(ch), "Write your message.  Terminate with a @.\n\r\n\r");
    EXPECT_EQ(take(other), "Alice starts to write a message.\n\r");
    EXPECT_TRUE(PLR_FLAGGED(ch, PLR_WRITING));
    // Listed at once, empty until written.
    EXPECT_EQ(gen_board(other, READ, "1"), 1);
    EXPECT_EQ(take(other), "That message seems to be empty.\n\r");
    // Nobody removes it while its author writes.
    other->player.level = 36;
    EXPECT_EQ(gen_board(other, REMOVE, "1"), 1);
    EXPECT_EQ(take(other), "At least wait until the author is finished before removing it!\n\r");
    other->player.level = 5;
    string_add(ch->desc, "Grey, answers to Mop.");
    string_add(ch->desc, "@");
    EXPECT_FALSE(PLR_FLAGGED(ch, PLR_WRITING));

    EXPECT_EQ(gen_board(other, LOOK, "board"), 1);
    std::string shown = take(other);
    EXPECT_NE(shown.find("There are 1 messages on the board.\n\r1  : "), std::string::npos);
    EXPECT_NE(shown.find(" (Alice)      :: Lost cat\n\r"), std::string::npos) << shown;
    EXPECT_TRUE(std::filesystem::exists("boards/Board.mort")); // look saved it

    for (const char *arg : {"", "x", "0", "cat"})
        EXPECT_EQ(gen_board(other, READ, arg), 0) << arg;
    EXPECT_EQ(gen_board(other, LOOK, ""), 0); // the room is looked at as usual
    EXPECT_EQ(gen_board(other, READ, "99"), 1);
    EXPECT_EQ(take(other), "That message exists only in your imagination..\n\r");
    EXPECT_EQ(gen_board(other, READ, "1"), 1);
    EXPECT_NE(take(other).find("Grey, answers to Mop.\n\r"), std::string::npos);
    EXPECT_EQ(gen_board(other, 20, "1"), 0); // not a board command
}

// Every look in the room saves the board; the file is rewritten (a new file renamed
// over the old one) only when its bytes change.
TEST_F(Boards, ALookRewritesTheFileOnlyAfterAChange) {
    put_file("boards/Board.mort", two_messages());
    put_board();
    init_boards();
    char_data *ch = player_at("Carol", 5);
    auto inode = [] { return std::filesystem::exists("boards/Board.mort") ?
                                 fs_inode("boards/Board.mort") : 0; };
    gen_board(ch, LOOK, "board"); // the references are written as 0: a change
    const auto first = inode();
    std::string want = two_messages();
    want.replace(4, 8, std::string(8, '\0'));
    EXPECT_EQ(file_bytes("boards/Board.mort"), want);
    for (const char *arg : {"board", "", "board"})
        gen_board(ch, LOOK, arg);
    EXPECT_EQ(inode(), first);

    // A message typed in the editor since is saved by the next look.
    gen_board(ch, WRITE, "More");
    string_add(ch->desc, "text");
    string_add(ch->desc, "@");
    gen_board(ch, LOOK, "board");
    EXPECT_NE(inode(), first);
    EXPECT_NE(file_bytes("boards/Board.mort").find("text"), std::string::npos);
    const auto second = inode();
    gen_board(ch, LOOK, "board");
    EXPECT_EQ(inode(), second);
    take(ch);
}

// A note whose board cannot be written when its text ends is taken back: the writer is
// told, and memory and file both hold the board without it. A write typed (or forced)
// while the writer is still in the editor would orphan the text being written.
TEST_F(Boards, NoteIsRefusedWhenItsBoardCannotBeWrittenAndNoSecondStartsMidText) {
    put_file("boards/Board.mort", two_messages());
    put_board();
    init_boards();
    char_data *ch = player_at("Alice", 5);
    const std::string before = file_bytes("boards/Board.mort");
    gen_board(ch, WRITE, "Lost cat");
    take(ch);
    EXPECT_EQ(gen_board(ch, WRITE, "Lost dog"), 1);
    EXPECT_EQ(take(ch), "You are already writing something.\n\r");
    EXPECT_EQ(num_of_msgs[0], 3);
    string_add(ch->desc, "Grey.");
    {
        vrell_test::folder_in_place no_file("boards/Board.mort");
        testing::internal::CaptureStderr();
        string_add(ch->desc, "@");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Error writing board"),
                  std::string::npos);
    }
    EXPECT_EQ(take(ch), "The board is malfunctioning - sorry.\n\r");
    EXPECT_EQ(num_of_msgs[0], 2);
    EXPECT_FALSE(PLR_FLAGGED(ch, PLR_WRITING));
    EXPECT_EQ(file_bytes("boards/Board.mort"), before);
    for (int i = 0; i < text_slots(); ++i)
        EXPECT_EQ(msg_storage_taken[i], i < 2) << i;
}

// A removal the file cannot take is undone: the game and the next boot show the same board.
TEST_F(Boards, RemovalThatCannotBeWrittenLeavesTheMessage) {
    put_file("boards/Board.mort", two_messages());
    put_board();
    init_boards();
    char_data *alice = player_at("Alice", 5);
    const std::string before = file_bytes("boards/Board.mort");
    {
        vrell_test::folder_in_place no_file("boards/Board.mort");
        testing::internal::CaptureStderr();
        EXPECT_EQ(gen_board(alice, REMOVE, "1"), 1);
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(take(alice), "The board is malfunctioning - sorry.\n\r");
    EXPECT_EQ(file_bytes("boards/Board.mort"), before);
    ASSERT_EQ(num_of_msgs[0], 2);
    gen_board(alice, READ, "1");
    EXPECT_NE(take(alice).find(":: Hello\n\r\n\rFirst line\n\rSecond line\n\r"),
              std::string::npos);
    // Once the file can be written the removal goes through.
    EXPECT_EQ(gen_board(alice, REMOVE, "1"), 1);
    EXPECT_EQ(take(alice), "Message removed.\n\r");
    EXPECT_EQ(num_of_msgs[0], 1);
    EXPECT_NE(file_bytes("boards/Board.mort"), before);
}

TEST_F(Boards, RemovalRightsAndRenumbering) {
    put_board();
    char_data *alice = player_at("Alice", 5);
    char_data *bob = player_at("Bob", 20);
    char_data *imm = player_at("Imm", 33);
    auto post = [&](char_data *ch, const char *head, const char *text) {
        gen_board(ch, WRITE, head);
        string_add(ch->desc, text);
        string_add(ch->desc, "@");
        take(ch);
    };
    post(alice, "one", "a");
    post(bob, "two, thanks (Alice)", "b");
    post(bob, "three", "c");
    post(alice, "four", "d");
    for (char_data *c : {alice, bob, imm})
        take(c);

    EXPECT_EQ(gen_board(alice, REMOVE, "3"), 1);
    EXPECT_EQ(take(alice), "You are not holy enough to remove other people's messages.\n\r");
    // Her name in parentheses in Bob's headline is enough; but he wrote it at level 20.
    EXPECT_EQ(gen_board(alice, REMOVE, "2"), 1);
    EXPECT_EQ(take(alice), "You can't remove a message holier than yourself.\n\r");
    alice->player.level = 20;
    EXPECT_EQ(gen_board(alice, REMOVE, "2"), 1);
    EXPECT_EQ(take(alice), "Message removed.\n\r");
    EXPECT_EQ(take(bob), "Alice just removed message 2.\n\r");
    // By the remove level, a lower immortal may not take a higher message; level 36 may.
    bob->player.level = 34;
    post(bob, "five", "e");
    take(imm);
    EXPECT_EQ(gen_board(imm, REMOVE, "4"), 1);
    EXPECT_EQ(take(imm), "You can't remove a message holier than yourself.\n\r");
    imm->player.level = 36;
    EXPECT_EQ(gen_board(imm, REMOVE, "4"), 1);
    EXPECT_EQ(take(imm), "Message removed.\n\r");
    EXPECT_EQ(gen_board(imm, REMOVE, "1"), 1);

    // Left: three, four, in order, on file too.
    ASSERT_EQ(num_of_msgs[0], 2);
    EXPECT_NE(msg_index[0][0].heading.find(":: three"), std::string::npos);
    EXPECT_NE(msg_index[0][1].heading.find(":: four"), std::string::npos);
    forget_boards();
    init_boards();
    ASSERT_EQ(num_of_msgs[0], 2);
    EXPECT_NE(msg_index[0][1].heading.find(":: four"), std::string::npos);
    EXPECT_EQ(msg_storage[msg_index[0][1].slot_num], "d\n\r");
}

// The second build drops the announce and concern boards, sizes the text pool by its 24
// boards, and lets nobody remove a message holier than the remover.
TEST_F(Boards, TablesSlotsAndHolierRemovalByBuild) {
    const std::vector<int> main_vnums = {3099, 3098, 3097, 3096, 3095, 3094, 3092, 3077, 3078,
                                         3079, 3087, 3088, 3089, 3093, 3084, 3083, 21200, 21201,
                                         21202, 21203, 21204, 21205, 21206, 21207, 21208, 21209};
    std::vector<int> second_vnums;
    for (int v : main_vnums)
        if (v != 3077 && v != 3079) second_vnums.push_back(v);
    struct {
        int build, slots;
        const std::vector<int> &vnums;
        const char *remove_higher;
    } cases[] = {
        {1, 2085, main_vnums, "Message removed.\n\r"},
        {2, 1925, second_vnums, "You can't remove a message holier than yourself.\n\r"},
        {3, 1925, second_vnums, "You can't remove a message holier than yourself.\n\r"},
    };
    put_board();
    char_data *high = player_at("High", 37);
    char_data *imm = player_at("Imm", 36);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        forget_boards();
        init_boards();
        ASSERT_EQ(board_count(), int(c.vnums.size()));
        EXPECT_EQ(text_slots(), c.slots);
        for (int b = 0; b < board_count(); ++b)
            EXPECT_EQ(board_info[b].vnum, c.vnums[size_t(b)]) << b;
        EXPECT_STREQ(board_info[board_count() - 1].filename, "boards/Board.clan9");
        // The last slot is usable, and there is none after it.
        int last = -1;
        for (int k; (k = find_slot()) >= 0;)
            last = k;
        EXPECT_EQ(last, c.slots - 1);
        forget_boards();
        init_boards();

        gen_board(high, WRITE, "from above");
        string_add(high->desc, "x");
        string_add(high->desc, "@");
        take(high);
        take(imm);
        EXPECT_EQ(gen_board(imm, REMOVE, "1"), 1);
        EXPECT_EQ(take(imm), c.remove_higher);
        forget_boards();
    }
}

// A board carried away from any board in the room lets the command go on; the third
// build logs the oddity.
TEST_F(Boards, CarriedBoardLetsTheCommandGoOnByBuild) {
    struct {
        int build;
        bool logged;
    } cases[] = {{1, false}, {2, false}, {3, true}};
    char_data *ch = player_at("Carol", 5);
    obj_to_char(load(MORT_BOARD), ch);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        forget_boards();
        for (int cmd : {LOOK, READ, REMOVE, WRITE}) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(gen_board(ch, cmd, "board"), 0) << cmd;
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(log.find("SYSERR:  degenerate board!  (what the hell..)") !=
                          std::string::npos,
                      c.logged)
                << cmd << log;
        }
        EXPECT_EQ(take(ch), "");
    }
}

TEST_F(Boards, FullBoardRefusesThe81st) {
    put_board();
    char_data *ch = player_at("Alice", 5);
    for (int i = 0; i < MAX_BOARD_MESSAGES; ++i) {
        gen_board(ch, WRITE, "note");
        string_add(ch->desc, "@");
    }
    take(ch);
    EXPECT_EQ(gen_board(ch, WRITE, "one more"), 1);
    EXPECT_EQ(take(ch), "The board is full.\n\r");
    EXPECT_EQ(num_of_msgs[0], MAX_BOARD_MESSAGES);
    Board_save_board(0);
    forget_boards();
    init_boards();
    EXPECT_EQ(num_of_msgs[0], MAX_BOARD_MESSAGES);
}

} // namespace

/*
 * Drives the connection layer through real socket pairs: bytes typed at the peer end are cut into
 * lines by process_input, handed on by line_pass, and the answers leave through process_output or
 * output_pass to be read back at the peer. Further tests cover prompts, closing and limiting
 * connections, the reboot check and texts that differ by build. The code works on globals such as
 * descriptor_list, world and next_to_process, so a test sets those it needs beforehand. Records on
 * the stack are taken off the list before they go out of scope, while records that close_socket
 * will free are made on the heap.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/comm.h"

#include "build_scope.h"
#include "failing_write.h"
#include "core/utils.h"
#include "world/constants.h"
#include "world/db.h"
#include "world/handler.h"

namespace {

// A connection record on one end of a socket pair; the test plays the client on the other.
struct Pair {
    // The record is a member and both sockets are closed by the destructor, so a Pair must not be
    // given to close_socket, which frees the record it gets.
    descriptor_data d;
    int peer = -1;
    Pair() {
        int sv[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        d.descriptor = sv[0];
        peer = sv[1];
        // Both ends are non-blocking because answer() reads until nothing is left; on a blocking
        // socket that last read would hang the test.
        nonblock(sv[0]);
        nonblock(sv[1]);
    }
    ~Pair() {
        close(d.descriptor);
        close(peer);
    }
    // This must return void, since a failed ASSERT leaves the function with a plain return.
    void type(const std::string &bytes) {
        ASSERT_EQ(write(peer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Collects what has arrived so far and stops when a read finds nothing or the other end is
    // closed. An empty result therefore means that nothing was sent.
    std::string answer() {
        std::string out;
        char tmp[65536];
        ssize_t n;
        while ((n = read(peer, tmp, sizeof tmp)) > 0)
            out.append(tmp, size_t(n));
        return out;
    }
    // This copies the queue without emptying it, so a test that goes on typing clears d.input
    // itself.
    std::vector<std::string> lines() { return {d.input.begin(), d.input.end()}; }
};

// Taking the array by reference keeps its size: sizeof gives 255 here, where a plain pointer
// parameter would give the size of a pointer. Longer text is cut and still ends in a zero byte.
void copy_text_for_test(char (&dst)[255], const char *src) {
    std::snprintf(dst, sizeof dst, "%s", src);
}

struct CutCase {
    const char *name;
    std::vector<std::string> reads; // each is one read on the server's side
    // Here are the lines expected in the queue after the last read; the field after it is the text
    // that a following "!" would repeat.
    std::vector<std::string> queued;
    std::string last_input;
};

TEST(ProcessInput, CutsLinesByTheInputRules) {
    // 253 characters is the longest line taken whole. The row of dollars shows that a dollar uses
    // up one place of that limit, not two.
    const std::string x253(253, 'x');
    const std::string d253(253, '$');
    const std::vector<CutCase> cases = {
        {"plain", {"look\r\n"}, {"look"}, "look"},
        {"dollar kept as typed", {"say 5$ only $$\r\n"}, {"say 5$ only $$"}, "say 5$ only $$"},
        {"backspace", {"abc\bd\r\n"}, {"abd"}, "abd"},
        {"backspace after dollars removes one", {"a$$\b\r\n"}, {"a$"}, "a$"},
        {"backspace at line start", {"\bx\r\n"}, {"x"}, "x"},
        {"two lines in one read", {"one\r\ntwo\r\n"}, {"one", "two"}, "two"},
        {"empty lines between make nothing", {"one\r\n\r\n\n\rtwo\n"}, {"one", "two"}, "two"},
        {"control and high bytes dropped", {"l\xff\xfb\x01o\x7fo\x1bk\t\r\n"}, {"look"}, "look"},
        {"zero bytes dropped", {std::string("lo\0ok\r\n", 7)}, {"look"}, "look"},
        {"exactly 253 pass whole", {x253 + "\r\n"}, {x253}, x253},
        {"a dollar counts once to the limit", {d253 + "\r\n"}, {d253}, d253},
        {"bang repeats the last line",
         {"look\r\n", "!\r\n", "!xyz\r\n"},
         {"look", "look", "look"},
         "look"},
        {"line end split over two reads", {"look\r", "\n"}, {"look"}, "look"},
        {"split line end then a line", {"look\r", "\nsay hi\r\n"}, {"look", "say hi"}, "say hi"},
        {"enter alone after a full line end", {"look\r\n", "\r\n"}, {"look", ""}, ""},
        {"enter alone after a split line end", {"look\r", "\n", "\r\n"}, {"look", ""}, ""},
        {"partial line waits", {"lo", "ok\r\n"}, {"look"}, "look"},
        {"newline-only client", {"a\n", "\n"}, {"a", ""}, ""},
    };
    // Within one read a run of line ends makes no empty lines, but Enter in a read of its own
    // queues an empty line and clears the kept one. In the split case "look\r" is already a
    // complete line; the "\n" opening the next read belongs to it and adds nothing, and only a
    // further "\r\n" counts as Enter.
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        for (const std::string &r : c.reads) {
            // The bytes are consumed before the next entry is typed, so the reads on the server's
            // side break exactly where the table says.
            p.type(r);
            ASSERT_GE(process_input(&p.d), 0);
        }
        EXPECT_EQ(p.lines(), c.queued);
        EXPECT_EQ(std::string(p.d.last_input), c.last_input);
        // No case here is over the limit, so no notice goes back, not even for a line of exactly
        // 253.
        EXPECT_EQ(p.answer(), "");
    }
}

TEST(ProcessInput, PartialLineReturnsZeroAndStays) {
    Pair p;
    p.type("loo");
    // The result is 0 while no line is complete, 1 once one was queued, and -1 when the connection
    // should be closed. The unfinished text stays in d.buf and the next read is added to it.
    EXPECT_EQ(process_input(&p.d), 0);
    EXPECT_STREQ(p.d.buf.get(), "loo");
    p.type("k\r\n");
    EXPECT_EQ(process_input(&p.d), 1);
    EXPECT_EQ(p.lines(), std::vector<std::string>{"look"});
}

TEST(ProcessInput, LongLineIsCutAndAnswered) {
    Pair p;
    std::string line(300, 'y');
    line.replace(0, 3, "say");
    p.type(line + "\r\nnext\r\n");
    EXPECT_EQ(process_input(&p.d), 1);
    // Of 300 characters 253 are kept and 47 are dropped. The dropped part does not become a line
    // of its own, so "next" follows directly.
    const std::string kept = line.substr(0, 253);
    EXPECT_EQ(p.lines(), (std::vector<std::string>{kept, "next"}));
    EXPECT_EQ(p.answer(), "Line too long.  Truncated to:\n\r" + kept + "\n\r");
}

TEST(ProcessInput, EndOfFileAndFullBufferClose) {
    {
        Pair p;
        close(p.peer);
        // The destructor closes peer again. With -1 that call just fails, whereas the old number
        // could by then belong to another open file.
        p.peer = -1;
        // Log lines go to stderr. Capturing them lets a test look for a text, and where the result
        // is dropped it merely keeps the test output quiet.
        testing::internal::CaptureStderr();
        EXPECT_EQ(process_input(&p.d), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("EOF encountered on socket read."),
                  std::string::npos);
    }
    {
        // 8191 bytes without a line end fill the buffer; the read after them counts as end of file.
        Pair p;
        p.type(std::string(8191, 'z'));
        testing::internal::CaptureStderr();
        EXPECT_EQ(process_input(&p.d), -1);
        testing::internal::GetCapturedStderr();
    }
}

// Lines typed with echo off (passwords) are never kept for "!" nor shown back when too long.
TEST(ProcessInput, EchoOffLinesAreNeitherKeptNorShown) {
    for (int state : {CON_PASSWD, CON_NEWPASSWD, CON_CNFPASSWD, CON_CHPWD_GETOLD, CON_CHPWD_GETNEW,
                      CON_CHPWD_VRFY, CON_DELCNF1}) {
        SCOPED_TRACE(state);
        Pair p;
        // The kept line starts as a known text, so a password stored over it would show in the
        // later comparison.
        copy_text_for_test(p.d.last_input, "look");
        p.d.connected = state;
        p.type("hunter22\r\n");
        EXPECT_EQ(process_input(&p.d), 1);
        EXPECT_EQ(p.lines(), std::vector<std::string>{"hunter22"});
        EXPECT_STREQ(p.d.last_input, "look");
        // Outside the game the queue has room for one line, so the first password has to go before
        // the second can be cut.
        p.d.input.clear();

        std::string secret(300, 's');
        p.type(secret + "\r\n");
        EXPECT_EQ(process_input(&p.d), 1);
        EXPECT_EQ(p.lines(), std::vector<std::string>{secret.substr(0, 253)});
        // The usual notice repeats the kept part of the line; here it ends after the word
        // "Truncated", so the password is not echoed to the screen.
        EXPECT_EQ(p.answer(), "Line too long.  Truncated.\n\r");
        EXPECT_STREQ(p.d.last_input, "look");
    }
}

// A full buffer takes no read: its lines are used and the rest waits in the socket.
TEST(ProcessInput, FullBufferKeepsItsLinesAndReadsTheRestLater) {
    Pair p;
    std::string paste, line;
    std::vector<std::string> want;
    // A line is 34 characters plus its two line-end bytes, so the loop stops at 250 lines and
    // exactly 9000 bytes, more than the input buffer holds at once.
    for (int i = 0; paste.size() < 9000; ++i) {
        line = sformat("say this pasted line is short %04d", i); // fewer than 256 in all
        want.push_back(line);
        paste += line + "\r\n";
    }
    p.type(paste);
    std::vector<std::string> got;
    // Ten calls are more than enough; the limit ends the test if the input stops making progress.
    // The queue is emptied after a call so that the next one has room.
    for (int call = 0; call < 10 && got.size() < want.size(); ++call) {
        ASSERT_GE(process_input(&p.d), 0) << call;
        ASSERT_LE(p.d.input.size(), size_t(MAX_QUEUED_LINES));
        got.insert(got.end(), p.d.input.begin(), p.d.input.end());
        p.d.input.clear();
    }
    EXPECT_EQ(got, want);
    EXPECT_STREQ(p.d.buf.get(), "");
}

// The queue stops at its bound (one line outside the game); the rest is cut when it empties,
// with no new bytes from the client.
TEST(ProcessInput, QueueBoundHoldsLinesBack) {
    struct Case {
        int state;
        size_t room;
    } cases[] = {{CON_PLAYING, size_t(MAX_QUEUED_LINES)}, {CON_NME, 1}, {CON_SLCT, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        Pair p;
        p.d.connected = c.state;
        // The 300 short lines come to 1390 bytes and fit the buffer in one read, so it is the
        // bound on the queue that holds lines back here, not the size of the buffer.
        std::string typed;
        for (int i = 0; i < 300; ++i)
            typed += sformat("n%d\n", i);
        p.type(typed);
        EXPECT_EQ(process_input(&p.d), 1);
        EXPECT_EQ(p.d.input.size(), c.room);
        EXPECT_EQ(process_input(&p.d), 0); // full: nothing read, nothing cut
        EXPECT_EQ(p.d.input.size(), c.room);
        size_t total = 0;
        // Lines are taken from the front, and process_input is called again only when the queue is
        // empty. Nothing more is typed, so the held lines must come out of the buffer, and the
        // running number shows that none is lost, doubled or out of order.
        while (!p.d.input.empty()) {
            EXPECT_EQ(p.d.input.front(), sformat("n%zu", total));
            p.d.input.pop_front();
            ++total;
            if (p.d.input.empty()) process_input(&p.d);
        }
        EXPECT_EQ(total, 300u);
    }
}

// ---------------------------------------------------------------------------

struct Player {
    // A character in the game joined to a connection of its own. The pointers run both ways, so a
    // Player cannot be copied or moved without leaving them on the old object.
    char_data ch;
    Pair p;
    Player() {
        ch.player.name = "Tester";
        ch.player.level = 5;
        ch.desc = &p.d;
        p.d.character = &ch;
        p.d.connected = CON_PLAYING;
    }
    // The record's pointer to the character is cleared before either member is destroyed; p goes
    // first because it is declared last.
    ~Player() { p.d.character = nullptr; }
};

TEST(ProcessOutput, BlankLinesAroundABatch) {
    Player pl;
    write_to_q("Hello.\n\r", pl.p.d.output);
    pl.p.d.prompt_mode = 0; // not caused by the player's own line
    EXPECT_EQ(process_output(&pl.p.d), 1);
    // The line break in front comes from prompt_mode 0: the cursor still stands behind a prompt,
    // so the text needs a fresh line. The one at the end is the blank line before the next prompt,
    // which PRF_COMPACT turns off.
    EXPECT_EQ(pl.p.answer(), "\n\rHello.\n\r\n\r");

    pl.ch.specials2.pref |= PRF_COMPACT;
    pl.p.d.prompt_mode = 1;
    write_to_q("Again.\n\r", pl.p.d.output);
    EXPECT_EQ(process_output(&pl.p.d), 1);
    EXPECT_EQ(pl.p.answer(), "Again.\n\r");

    pl.p.d.connected = CON_SLCT; // login states get the text alone
    write_to_q("Menu", pl.p.d.output);
    EXPECT_EQ(process_output(&pl.p.d), 1);
    EXPECT_EQ(pl.p.answer(), "Menu");
}

TEST(ProcessOutput, ColourByLevelAndSnoopSeesTheCodes) {
    Player pl, snooper;
    // Compact mode and prompt_mode 1 remove the added line breaks, so the answers below are the
    // bare text.
    pl.ch.specials2.pref |= PRF_COMPACT;
    pl.p.d.prompt_mode = 1;
    pl.p.d.snoop.snoop_by = &snooper.ch;

    pl.ch.specials2.pref |= PRF_COLOR_1; // sparse: codes removed
    write_to_q("&rDanger&n", pl.p.d.output);
    process_output(&pl.p.d);
    EXPECT_EQ(pl.p.answer(), "Danger");

    // The colour level is made of two bits: the first alone is sparse, and both together are
    // complete. The first is still set from the step above.
    pl.ch.specials2.pref |= PRF_COLOR_2; // complete
    write_to_q("&rDanger&n", pl.p.d.output);
    process_output(&pl.p.d);
    EXPECT_EQ(pl.p.answer(), "\x1b[0;31mDanger\x1b[0;0m");

    // The snooper's copies carry the codes as written in both rounds, so they are made before the
    // player's own colour setting is applied.
    EXPECT_EQ((std::vector<std::string>{snooper.p.d.output.begin(), snooper.p.d.output.end()}),
              (std::vector<std::string>{"% &rDanger&n", "% &rDanger&n"}));
}

// A packet socket pair: each write arrives as one record, so the records read are
// the writes made.
struct PacketPair {
    int server = -1, peer = -1;
    PacketPair() {
        int sv[2];
        // SOCK_SEQPACKET keeps the borders between writes, which a stream socket would lose. It is
        // also connection-based, so a closed server end can be seen at the peer.
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sv), 0);
        server = sv[0];
        peer = sv[1];
        nonblock(server);
        nonblock(peer);
    }
    ~PacketPair() {
        // A test sets server to -1 when close_socket will close it, so the same number is not
        // closed twice.
        if (server >= 0) close(server);
        close(peer);
    }
    // The records waiting, then "<closed>" if the server's end is gone.
    std::vector<std::string> records() {
        std::vector<std::string> got;
        char tmp[65536];
        ssize_t n;
        while ((n = read(peer, tmp, sizeof tmp)) > 0)
            got.emplace_back(tmp, size_t(n));
        // A read of 0 means that the server's end is closed; -1 means only that nothing is
        // waiting.
        if (n == 0) got.emplace_back("<closed>");
        return got;
    }
};

TEST(OutputPass, OutputBlankLinesAndPromptGoOutInOneWrite) {
    PacketPair playing_end, login_end, closing_end, busy_end;
    char_data ch;
    ch.player.name = "Tester";
    ch.player.level = 5;
    ch.points.hit = ch.points.max_hit = 20;
    ch.specials2.pref |= PRF_DISPHP;

    descriptor_data playing, login, busy;
    playing.descriptor = playing_end.server;
    playing.character = &ch;
    ch.desc = &playing;
    playing.connected = CON_PLAYING;
    playing.pending_out = "left over "; // what an earlier pass could not write goes first
    write_to_q("Hello.\n\r", playing.output);
    write_to_q("World.\n\r", playing.output);

    login.descriptor = login_end.server;
    login.connected = CON_SLCT;
    write_to_q("Menu", login.output);

    // The poll did not find this one writable: its output waits.
    busy.descriptor = busy_end.server;
    busy.connected = CON_SLCT;
    write_to_q("Later", busy.output);

    // A connection being closed still gets its last output.
    auto *closing = new descriptor_data;
    closing->descriptor = closing_end.server;
    closing_end.server = -1; // closed with the connection
    closing->connected = CON_CLOSE;
    write_to_q("Bye.\n\r", closing->output);

    // The closing record stands in the middle of the list, so the pass has to join login to busy
    // when it removes it, and has to carry on after a record it has just freed.
    playing.next = &login;
    login.next = closing;
    closing->next = &busy;
    descriptor_list = &playing;

    fd_set writable;
    FD_ZERO(&writable);
    // The descriptor of busy is left out of the set, which stands for a socket that cannot take
    // data now.
    for (int fd : {playing.descriptor, login.descriptor, closing->descriptor})
        FD_SET(fd, &writable);
    testing::internal::CaptureStderr();
    output_pass(writable);
    testing::internal::GetCapturedStderr();

    // One record holds everything in order: the old remainder, the break before the text, both
    // queued lines, the blank line and the prompt made from 20 hit points. The menu connection
    // gets its text without breaks or prompt.
    EXPECT_EQ(playing_end.records(),
              std::vector<std::string>{"left over \n\rHello.\n\rWorld.\n\r\n\r< 20H> "});
    EXPECT_EQ(login_end.records(), std::vector<std::string>{"Menu"});
    EXPECT_EQ(closing_end.records(), (std::vector<std::string>{"Bye.\n\r", "<closed>"}));
    EXPECT_EQ(busy_end.records(), std::vector<std::string>{});
    EXPECT_EQ(std::vector<std::string>(busy.output.begin(), busy.output.end()),
              std::vector<std::string>{"Later"});
    EXPECT_EQ(descriptor_list, &playing);
    EXPECT_EQ(login.next, &busy);
    EXPECT_TRUE(playing.pending_out.empty());

    // The remaining records are on the stack, so the global list must let go of them before the
    // test returns.
    descriptor_list = nullptr;
    playing.character = nullptr;
}

// A peer that hung up makes the write fail with EPIPE: the connection is closed and
// unlinked, and the others go on.
TEST(OutputPass, ConnectionWhosePeerIsGoneIsClosed) {
    vrell_test::peer_gone_socket gone;
    PacketPair alive_end;
    auto *dead = new descriptor_data; // close_socket frees it
    dead->descriptor = gone.release();
    dead->connected = CON_SLCT;
    write_to_q("Menu", dead->output);
    descriptor_data alive;
    alive.descriptor = alive_end.server;
    alive.connected = CON_SLCT;
    write_to_q("Still here", alive.output);
    // The failing connection comes first, so the head of the list has to move and the pass has to
    // reach alive after the record before it was freed.
    dead->next = &alive;
    descriptor_list = dead;

    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(dead->descriptor, &writable);
    FD_SET(alive.descriptor, &writable);
    testing::internal::CaptureStderr();
    output_pass(writable);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(descriptor_list, &alive);
    EXPECT_EQ(alive_end.records(), std::vector<std::string>{"Still here"});
    EXPECT_NE(err.find("Write to socket: Broken pipe"), std::string::npos) << err;
    descriptor_list = nullptr;
}

TEST(WriteToConnection, KeepsWhatTheSocketCannotTakeInOrder) {
    Player pl;
    // The small send buffer makes sure that the 160000 bytes written below (20000 lines of 8)
    // cannot go out in one call while nobody reads.
    int small = 4096;
    setsockopt(pl.p.d.descriptor, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    std::string big;
    for (int i = 0; i < 20000; i++)
        big += sformat("%07d\n", i);
    EXPECT_EQ(write_to_connection(&pl.p.d, big), 0);
    EXPECT_FALSE(pl.p.d.pending_out.empty()); // the socket took only part of it
    // Text is still pending, so "tail" has to queue behind it; a direct write could slip it in
    // before the rest of the numbers. The result 0 means success even when part of the text has to
    // wait.
    EXPECT_EQ(write_to_connection(&pl.p.d, "tail"), 0);

    std::string got;
    // Reading makes room in the socket and flush_pending fills it again. The limit on rounds ends
    // the test if bytes go missing and the expected size (the 4 are for "tail") is never reached.
    for (int rounds = 0; rounds < 100000 && got.size() < big.size() + 4; rounds++) {
        got += pl.p.answer();
        ASSERT_EQ(flush_pending(&pl.p.d), 0);
    }
    // The last flush may have sent bytes after the last read, so one more read is needed.
    got += pl.p.answer();
    EXPECT_EQ(got, big + "tail");
    EXPECT_TRUE(pl.p.d.pending_out.empty());
}

TEST(Echo, SequencesIncludeTheirZeroBytes) {
    Pair p;
    echo_off(p.d.descriptor);
    // The length is given because a string built from the bare literal would end before its zero
    // byte.
    EXPECT_EQ(p.answer(), std::string("\xff\xfb\x01\x00", 4));
    echo_on(p.d.descriptor);
    EXPECT_EQ(p.answer(), std::string("\xff\xfc\x01\r\n\x00", 6));
}

// ---------------------------------------------------------------------------

TEST(LinePass, OneLinePerPassAndPasswordsNeverReachASnooper) {
    Player pl, snooper;
    // The lines go to the editor, so only the copy rule of the state is at work.
    std::string text;
    pl.p.d.str = &text;
    pl.p.d.max_str = 1000;
    pl.p.d.snoop.snoop_by = &snooper.ch;
    pl.p.d.connected = CON_PASSWD;
    pl.p.d.wait = 0;
    write_to_q("secret", pl.p.d.input);
    write_to_q("second", pl.p.d.input);
    descriptor_list = &pl.p.d;
    line_pass();
    EXPECT_TRUE(snooper.p.d.output.empty());
    EXPECT_EQ(pl.p.d.input.size(), 1u); // one line per pass
    // Taking a line sets wait to 1. The next pass counts that down to 0 and takes a line at once,
    // so a player without a delay gets one line per pass.
    EXPECT_EQ(pl.p.d.wait, 1);
    EXPECT_EQ(pl.p.d.prompt_mode, 1);

    // The same connection with the same snooper now copies its line, so the state alone decides
    // whether the snooper sees it.
    pl.p.d.connected = CON_EXDSCR; // the description editor echoes
    line_pass();
    ASSERT_EQ(snooper.p.d.output.size(), 1u);
    EXPECT_EQ(snooper.p.d.output.front(), "% second\n\r");
    descriptor_list = nullptr;
}

TEST(LinePass, WaitHoldsTheNextLine) {
    Player pl;
    std::string text;
    pl.p.d.str = &text;
    pl.p.d.max_str = 1000;
    pl.p.d.connected = CON_EXDSCR;
    pl.p.d.wait = 12;
    write_to_q("1", pl.p.d.input);
    descriptor_list = &pl.p.d;
    // Wait is lowered before it is tested: eleven passes bring 12 down to 1 and leave the line
    // queued, and the twelfth reaches 0 and takes it.
    for (int i = 0; i < 11; i++)
        line_pass();
    EXPECT_EQ(pl.p.d.input.size(), 1u);
    line_pass();
    EXPECT_TRUE(pl.p.d.input.empty());
    descriptor_list = nullptr;
}

// ---------------------------------------------------------------------------

struct PromptCase {
    const char *name;
    // The preference bits choose the parts of the prompt; the points below are given as current
    // and maximum because the automatic form compares the two.
    int32_t pref;
    int invis;
    int hit, max_hit, mana, max_mana, move, max_move;
    const char *expected;
};

TEST(Prompt, Forms) {
    world.clear();
    world.resize(2);
    top_of_world = 1;
    world[1].number = 1001;
    world[1].dir_option[NORTH] = std::make_unique<room_direction_data>();
    // Room 1 has four exits, of which two show. North is open and southeast is marked secret but
    // not closed, so both appear; east is a closed door, and west has no target room.
    world[1].dir_option[NORTH]->to_room = 0;
    world[1].dir_option[EAST] = std::make_unique<room_direction_data>();
    world[1].dir_option[EAST]->to_room = 0;
    world[1].dir_option[EAST]->exit_info = EX_ISDOOR | EX_CLOSED;
    world[1].dir_option[SOUTHEAST] = std::make_unique<room_direction_data>();
    world[1].dir_option[SOUTHEAST]->to_room = 0;
    world[1].dir_option[SOUTHEAST]->exit_info = EX_SECRET;
    world[1].dir_option[WEST] = std::make_unique<room_direction_data>(); // leads nowhere

    const std::vector<PromptCase> cases = {
        {"nothing set", 0, 0, 50, 100, 50, 100, 50, 100, "> "},
        {"hit points", PRF_DISPHP, 0, 25, 100, 50, 100, 50, 100, "< 25H> "},
        {"invisible immortal", 0, 31, 50, 100, 50, 100, 50, 100, "[i31] > "},
        {"invisible with hit points", PRF_DISPHP, 31, 25, 100, 0, 0, 0, 0, "[i31]  25H> "},
        {"auto below 0.3", PRF_DISPAUTO, 0, 29, 100, 100, 100, 100, 100, "{ N Se }\n\r 29H> "},
        {"auto at 0.3", PRF_DISPAUTO, 0, 30, 100, 100, 100, 100, 100, "{ N Se }\n\r> "},
        {"exits and hit points", PRF_DISPDIR | PRF_DISPHP, 0, 25, 100, 1, 1, 1, 1,
         "{ N Se }\n\r 25H> "},
        {"mana and moves", PRF_DISPMANA | PRF_DISPMOVE, 0, 1, 1, 10, 100, 20, 100, "< 10M 20V> "},
    };
    // The automatic form shows a value once it falls below 0.3 of its maximum: 29 of 100 appears
    // and 30 of 100 does not. The opening "<" stands only when neither exits nor the invisibility
    // level come first.
    for (const PromptCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new Player for each row keeps flags and points of one case out of the next.
        Player pl;
        pl.ch.in_room = 1;
        pl.ch.specials2.pref = c.pref;
        pl.ch.specials.invis_level = sh_int(c.invis);
        pl.ch.points.hit = sh_int(c.hit);
        pl.ch.points.max_hit = sh_int(c.max_hit);
        pl.ch.points.mana = sh_int(c.mana);
        pl.ch.points.max_mana = sh_int(c.max_mana);
        pl.ch.points.move = sh_int(c.move);
        pl.ch.points.max_move = sh_int(c.max_move);
        EXPECT_EQ(make_prompt(&pl.p.d), c.expected);
    }
}

TEST(Prompt, DarkRoomEditorPagerAndLogin) {
    world.clear();
    world.resize(1);
    top_of_world = 0;
    world[0].room_flags = ROOM_DARK;
    Player pl;
    pl.ch.in_room = 0;
    pl.ch.points.max_hit = 10;
    pl.ch.specials2.pref = PRF_DISPDIR;
    // In the dark the exits are replaced by a question mark. With holylight the room can be seen,
    // and the empty braces then mean that it really has no exits.
    EXPECT_EQ(make_prompt(&pl.p.d), "{ ?}\n\r> ");
    pl.ch.specials2.pref2 = PRF2_HOLYLIGHT;
    EXPECT_EQ(make_prompt(&pl.p.d), "{ }\n\r> ");

    // Position 0 already counts as an active pager. The position stays set to the end of the test,
    // so the next steps also fix the precedence: the editor's prompt goes before the pager's, and
    // a login state gives no prompt at all.
    pl.p.d.showstr_point = 0;
    EXPECT_EQ(make_prompt(&pl.p.d), "*** Press return to continue, q to quit ***");
    std::string text;
    pl.p.d.str = &text;
    EXPECT_EQ(make_prompt(&pl.p.d), "] ");
    pl.p.d.str = nullptr;
    pl.p.d.connected = CON_RMOTD;
    EXPECT_EQ(make_prompt(&pl.p.d), "");
}

TEST(TimeDiff, BorrowsAndClampsAtZero) {
    // 5.000100 minus 3.900000 seconds: the microseconds would be negative, so one second is
    // borrowed, 1000100 - 900000 = 100100, and 5 - 3 - 1 = 1 second remains. The reverse order
    // would be negative and gives zero in both fields.
    timeval r{}, a{5, 100}, b{3, 900000};
    timediff(&r, &a, &b);
    EXPECT_EQ(r.tv_sec, 1);
    EXPECT_EQ(r.tv_usec, 100100);
    timediff(&r, &b, &a);
    EXPECT_EQ(r.tv_sec, 0);
    EXPECT_EQ(r.tv_usec, 0);
    timeval c{0, 250000}, d{0, 250000};
    timediff(&r, &c, &d);
    EXPECT_EQ(r.tv_sec, 0);
    EXPECT_EQ(r.tv_usec, 0);
}

TEST(Queues, GetFromQCutsToTheBuffer) {
    txt_q q;
    std::string out;
    EXPECT_EQ(get_from_q(q, out, 256), 0);
    write_to_q(std::string(300, 'a'), q);
    write_to_q("b", q);
    // The size 256 includes the closing zero, so 255 characters are returned. The other 45 are
    // dropped with the entry and not left for the next call, which gets "b".
    EXPECT_EQ(get_from_q(q, out, 256), 1);
    EXPECT_EQ(out, std::string(255, 'a'));
    EXPECT_EQ(get_from_q(q, out, 256), 1);
    EXPECT_EQ(out, "b");
}

} // namespace

namespace {

// close_socket frees the record, so these connections live on the heap.
descriptor_data *open_connection(char_data *ch, int state, int &peer) {
    // The server end belongs to the new record and is closed with it by close_socket; the caller
    // gets the other end in peer and has to close it. New records go to the head of
    // descriptor_list, so the last one opened comes first.
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    auto *d = new descriptor_data();
    d->descriptor = sv[0];
    peer = sv[1];
    d->connected = state;
    d->character = ch;
    // A connection may have no character yet, as at the name prompt; otherwise both pointers are
    // set.
    if (ch) ch->desc = d;
    d->next = descriptor_list;
    descriptor_list = d;
    return d;
}

TEST(CloseSocket, LinkLossKeepsTheCharacterInTheRoomAndTellsTheSnooper) {
    world.clear();
    world.resize(1);
    top_of_world = 0;
    descriptor_list = nullptr;
    // A mobile body (a switched immortal's) is never saved, which keeps files out of the test.
    char_data body, watcher, snooper;
    body.specials2.act = MOB_ISNPC;
    body.player.short_descr = "the guard";
    body.player.sex = SEX_MALE;
    // The two are linked into the room by hand, with the fields that the room message needs: the
    // same room and a standing watcher who can receive it.
    for (char_data *c : {&body, &watcher}) {
        c->in_room = 0;
        c->specials.position = POS_STANDING;
        c->next_in_room = world[0].people;
        world[0].people = c;
    }
    watcher.player.name = "Watcher";
    snooper.player.name = "Snoopy";
    descriptor_data wd, sd;
    watcher.desc = &wd;
    snooper.desc = &sd;
    // A snoop is recorded on both sides, here and in snoop_by below. Closing the victim has to
    // clear this side too, or the snooper would keep pointing at a body that is no longer
    // followed.
    sd.snoop.snooping = &body;

    int peer;
    descriptor_data *d = open_connection(&body, CON_PLAYING, peer);
    d->snoop.snoop_by = &snooper;
    testing::internal::CaptureStderr();
    close_socket(d);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Closing link to: the guard."), std::string::npos);
    EXPECT_EQ(descriptor_list, nullptr);
    EXPECT_EQ(body.desc, nullptr);
    // Losing the link takes away the connection but not the place: the body stays in its room and
    // can be taken up again.
    EXPECT_EQ(body.in_room, 0);
    ASSERT_EQ(wd.output.size(), 1u);
    // The short description starts with a small letter and is capitalised at the head of the line;
    // "his" follows from the sex set above.
    EXPECT_EQ(wd.output.front(), "The guard has lost his link.\n\r");
    ASSERT_EQ(sd.output.size(), 1u);
    EXPECT_EQ(sd.output.front(), "Your victim is no longer among us.\n\r");
    EXPECT_EQ(sd.snoop.snooping, nullptr);
    close(peer);
}

TEST(CloseSocket, AtTheMenuTheCharacterIsFreedAndNextToProcessMovesOn) {
    descriptor_list = nullptr;
    int p1, p2, p3;
    descriptor_data *last = open_connection(nullptr, CON_NME, p1);
    // Closing at the menu deletes the character, so it must come from new and not from the stack.
    auto *ch = new char_data();
    ch->player.name = "Menu";
    descriptor_data *menu = open_connection(ch, CON_SLCT, p2);
    descriptor_data *first = open_connection(nullptr, CON_NME, p3);
    // The list is now first, menu, last. This stands for a loop over the connections that would
    // visit menu next; if closing did not move the pointer on to last, the loop would walk into
    // freed memory.
    next_to_process = menu;
    testing::internal::CaptureStderr();
    close_socket(menu); // frees ch; the sanitizer catches any later use
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Losing player: Menu.  (state: Main Menu)"), std::string::npos);
    EXPECT_EQ(next_to_process, last);
    EXPECT_EQ(descriptor_list, first);
    EXPECT_EQ(first->next, last);
    testing::internal::CaptureStderr();
    close_socket(first);
    close_socket(last);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Losing descriptor without char."),
              std::string::npos);
    EXPECT_EQ(descriptor_list, nullptr);
    next_to_process = nullptr;
    for (int p : {p1, p2, p3})
        close(p);
}

// While logins are denied the main and second builds leave the line out; the third build
// has no denial and always logs it.
TEST(CloseSocket, LosingPlayerLineByBuild) {
    struct {
        int build, deny;
        bool logged;
    } cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, true}, {3, 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.build) + " " + std::to_string(c.deny));
        vrell_test::BuildScope build(c.build);
        // The denial is a global switch, so it is set again in each row and returned to 0 after
        // the loop, where it would otherwise silence log lines in later tests.
        deny_login = c.deny;
        descriptor_list = nullptr;
        int peer;
        auto *ch = new char_data();
        ch->player.name = "Menu";
        descriptor_data *menu = open_connection(ch, CON_SLCT, peer);
        testing::internal::CaptureStderr();
        close_socket(menu);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Losing player: Menu.  (state: Main Menu)") != std::string::npos,
                  c.logged)
            << err;
        close(peer);
    }
    deny_login = 0;
}

// Outside the game a connection without a line for three minutes is closed; so is any
// connection leaving more than 64 KiB unread. Each with a log line.
TEST(CloseStuck, IdleLoginsAndUnreadOutputAreClosed) {
    descriptor_list = nullptr;
    struct Case {
        const char *name;
        // Idle is counted in passes, and pending and queued in bytes; log is a part of the
        // expected log line, or null when the connection stays open.
        int state, idle;
        size_t pending, queued;
        bool closed;
        const char *log;
    } cases[] = {
        {"name prompt, idle", CON_NME, LOGIN_IDLE_PASSES, 0, 0, true,
         "Closing idle connection from [10.1.2.3] (state: Get name)."},
        {"password, idle", CON_PASSWD, LOGIN_IDLE_PASSES, 0, 0, true, "(state: Get password)"},
        {"menu, idle", CON_SLCT, LOGIN_IDLE_PASSES, 0, 0, true, "(state: Main Menu)"},
        {"motd, idle", CON_RMOTD, LOGIN_IDLE_PASSES, 0, 0, true, "(state: Read MOTD)"},
        {"name prompt, not yet", CON_NME, LOGIN_IDLE_PASSES - 1, 0, 0, false, nullptr},
        {"playing, idle", CON_PLAYING, 10 * LOGIN_IDLE_PASSES, 0, 0, false, nullptr},
        {"viewlog, idle", CON_VIEWLOG, 10 * LOGIN_IDLE_PASSES, 0, 0, false, nullptr},
        {"pending at the bound", CON_PLAYING, 0, MAX_WAITING_OUTPUT, 0, false, nullptr},
        {"pending over", CON_PLAYING, 0, MAX_WAITING_OUTPUT + 1, 0, true,
         "Closing connection from [10.1.2.3]: more than 65536 bytes of output unread."},
        {"queue and pending over together", CON_SLCT, 0, 40000, 30000, true,
         "more than 65536 bytes of output unread."},
    };
    // The idle bound is closed on when reached, while one pass less stays open; output is closed
    // on only when over its bound, so exactly 65536 bytes pass. The two stores of output are
    // added: 40000 + 30000 is too much although neither is alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int peer;
        descriptor_data *d = open_connection(nullptr, c.state, peer);
        std::snprintf(d->host, sizeof d->host, "10.1.2.3");
        d->idle_passes = c.idle;
        d->pending_out.assign(c.pending, 'p');
        if (c.queued) d->output.push_back(std::string(c.queued, 'q'));
        testing::internal::CaptureStderr();
        close_stuck_connections();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(descriptor_list == nullptr, c.closed);
        if (c.log) {
            EXPECT_NE(err.find(c.log), std::string::npos) << err;
        }
        // An empty list means that the record is already freed and d must not be touched. If the
        // connection survived, nothing may have been logged, and the test closes it itself.
        if (descriptor_list) {
            EXPECT_EQ(err, "");
            testing::internal::CaptureStderr();
            close_socket(d);
            testing::internal::GetCapturedStderr();
        }
        close(peer);
    }
    next_to_process = nullptr;
}

// A line now and then keeps the idle count at zero, but a connection outside the game is closed
// at the bound all the same; a stretch in the game starts the count again.
TEST(CloseStuck, OutsideTheGameAConnectionHasABoundWhateverItTypes) {
    descriptor_list = nullptr;
    int p1, p2;
    descriptor_data *typing = open_connection(nullptr, CON_NME, p1);
    std::snprintf(typing->host, sizeof typing->host, "10.1.2.3");
    descriptor_data *returner = open_connection(nullptr, CON_SLCT, p2);
    // This compares addresses only and does not look into d, so it may be asked about a record
    // that has been freed.
    auto listed = [](descriptor_data *d) {
        for (descriptor_data *i = descriptor_list; i; i = i->next)
            if (i == d) return true;
        return false;
    };
    int typing_closed = 0, returner_closed = 0;
    testing::internal::CaptureStderr();
    // Twice the bound leaves room for the restarted count and still ends the loop if the
    // connection is never closed.
    for (int pass = 1; pass <= 2 * login_bound_passes && !returner_closed; ++pass) {
        // Once typing is closed its record is gone, so it is no longer written to. For returner
        // the loop condition gives the same protection.
        if (!typing_closed) typing->idle_passes = 0; // as a line each pass does
        returner->idle_passes = 0;
        returner->connected = pass == 10 ? CON_PLAYING : CON_SLCT;
        close_stuck_connections();
        if (!typing_closed && !listed(typing)) typing_closed = pass;
        if (!listed(returner)) returner_closed = pass;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(typing_closed, login_bound_passes);
    // The pass in the game, number 10, sets the count back to zero, so counting starts at pass 11
    // and reaches the bound at 10 + login_bound_passes.
    EXPECT_EQ(returner_closed, 10 + login_bound_passes);
    EXPECT_NE(err.find("Closing connection from [10.1.2.3]: not in the game in time (state: Get "
                       "name)."),
              std::string::npos)
        << err;
    close(p1);
    close(p2);
    next_to_process = nullptr;
}

// The two bounds come from misc/rights of the data directory, each defaulting alone.
TEST(ConnectionSettings, ReadFromTheRightsFile) {
    const std::string old_cwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/vrell_rightsXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::filesystem::current_path(tmpl);
    struct {
        const char *rights; // nullptr: no file
        int passes, host;
    } cases[] = {
        {nullptr, LOGIN_MINUTES * 240, HOST_LOGINS},
        {"login_minutes 2\nhost_logins 5\n", 2 * 240, 5},
        {"host_logins 0\nlogin_minutes x\nidnum_lock 3\n", LOGIN_MINUTES * 240, HOST_LOGINS},
        {"login_minutes 1\nlogin_minutes 3\n", 3 * 240, HOST_LOGINS},
    };
    // There are 240 passes in a minute, so 2 minutes give 480. A zero or a value that is no number
    // leaves the default in place, an unknown key does no harm to the others, and of a repeated
    // key the last one counts: 3 * 240 = 720.
    for (auto &c : cases) {
        // The directory is removed first so that the row without a file does not read the file of
        // an earlier row.
        std::filesystem::remove_all("misc");
        if (c.rights) {
            std::filesystem::create_directory("misc");
            std::ofstream("misc/rights") << c.rights;
        }
        testing::internal::CaptureStderr();
        read_connection_settings();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(login_bound_passes, c.passes) << (c.rights ? c.rights : "none");
        EXPECT_EQ(host_logins, c.host) << (c.rights ? c.rights : "none");
    }
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(tmpl);
    // The last row leaves its own values in the globals, and the tests of the login bound use
    // them, so the defaults are put back.
    login_bound_passes = LOGIN_MINUTES * 240;
    host_logins = HOST_LOGINS;
}

// A line cut in the game (kept for "!") but taken by a password question is forgotten.
TEST(LinePass, APasswordCutInTheGameIsForgotten) {
    descriptor_list = nullptr;
    struct {
        const char *kept, *typed, *after;
    } cases[] = {{"oldpass1", "oldpass1", ""}, {"look", "oldpass1", "look"}};
    for (auto &c : cases) {
        int peer;
        descriptor_data *d = open_connection(nullptr, CON_CHPWD_GETOLD, peer);
        copy_text_for_test(d->last_input, c.kept);
        // The line goes straight into the queue, past process_input, so last_input holds just what
        // the row put there. It is wiped when it equals the typed password; an unrelated line such
        // as "look" stays for "!".
        d->input.push_back(c.typed);
        line_pass();
        EXPECT_STREQ(d->last_input, c.after) << c.kept;
        EXPECT_EQ(d->connected, CON_SLCT); // the wrong password led back to the menu
        testing::internal::CaptureStderr();
        close_socket(d);
        testing::internal::GetCapturedStderr();
        close(peer);
    }
}

// A line resets the count of silent passes; every pass without one raises it.
TEST(LinePass, SilentPassesAreCounted) {
    descriptor_list = nullptr;
    int peer;
    descriptor_data *d = open_connection(nullptr, CON_PLAYING, peer);
    for (int i = 0; i < 5; ++i)
        line_pass();
    // Five passes without a line count as five, also in the game, where the count alone does not
    // close the connection.
    EXPECT_EQ(d->idle_passes, 5);
    d->input.push_back("anything");
    line_pass();
    EXPECT_EQ(d->idle_passes, 0);
    testing::internal::CaptureStderr();
    close_socket(d);
    testing::internal::GetCapturedStderr();
    close(peer);
}

// A letter's text is the editor's own; the sanitizer's leak check catches one left behind,
// and a text the editor does not own must survive the close.
TEST(CloseSocket, ALetterInTheEditorIsFreedAndOtherTextsAreLeft) {
    struct Case {
        const char *name;
        int state;
        bool has_char;
        bool letter;
    };
    const std::vector<Case> cases = {
        {"idled out mid-letter", CON_IDLE, true, true},
        {"body taken over by a new login mid-letter", CON_CLOSE, false, true},
        {"idled out writing a board message", CON_IDLE, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        descriptor_list = nullptr;
        char_data ch;
        ch.player.name = "Writer";
        ch.specials2.act = PLR_WRITING | (c.letter ? PLR_MAILING : 0);
        std::string board_text = "Dear all,\n\r";
        int peer;
        descriptor_data *d = open_connection(c.has_char ? &ch : nullptr, c.state, peer);
        // A letter's text is made with new because closing has to delete it; the board text is a
        // local variable, and deleting that would be an error the test run should expose.
        d->str = c.letter ? new std::string("Dear Bob,\n\r") : &board_text;
        d->max_str = c.letter ? 2048 : 4096;
        // The addressee is set for letters alone. When another login took over the body there is
        // no character left whose PLR_MAILING flag could tell that the text is a letter.
        if (c.letter) d->name = "Bob";
        testing::internal::CaptureStderr();
        close_socket(d);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(descriptor_list, nullptr);
        if (c.has_char) {
            EXPECT_EQ(ch.desc, nullptr);
            EXPECT_EQ(PLR_FLAGGED(&ch, PLR_MAILING), false);
            // For a letter both flags are cleared; for a board message the writing flag is still
            // set after the close.
            EXPECT_EQ(PLR_FLAGGED(&ch, PLR_WRITING), !c.letter);
        }
        EXPECT_EQ(board_text, "Dear all,\n\r");
        close(peer);
    }
}

} // namespace

namespace {

TEST(LinePass, ALineBringsAVoidedPlayerBackFirst) {
    world.clear();
    world.resize(2);
    top_of_world = 1;
    descriptor_list = nullptr;
    // The name has an underscore because friend is a keyword of the language.
    Player idler, friend_;
    std::string text;
    idler.p.d.str = &text; // the editor takes the line; the return comes before it
    idler.p.d.max_str = 1000;
    idler.p.d.wait = 0;
    idler.ch.player.sex = SEX_FEMALE;
    idler.ch.specials.timer = 20;
    friend_.ch.specials.position = POS_STANDING;
    char_to_room(&idler.ch, 0);
    char_to_room(&friend_.ch, 1);
    // This is the void state: the player stands in room 0 and remembers room 1, to which the next
    // line should bring her back. It is set after char_to_room so that the placing cannot disturb
    // it.
    idler.ch.specials.was_in_room = 1;
    friend_.ch.player.name = "Friend";
    write_to_q("hello", idler.p.d.input);
    descriptor_list = &idler.p.d;
    line_pass();
    // The list is cleared before the checks, since the ASSERT below can leave the test early and
    // must not leave a stack record listed.
    descriptor_list = nullptr;
    EXPECT_EQ(idler.ch.in_room, 1);
    EXPECT_EQ(idler.ch.specials.was_in_room, NOWHERE);
    EXPECT_EQ(idler.ch.specials.timer, 0);
    EXPECT_EQ(world[0].people, nullptr);
    ASSERT_EQ(friend_.p.d.output.size(), 1u);
    EXPECT_EQ(friend_.p.d.output.front(), "Tester has returned.\n\r");
    // The characters are on the stack, so they are taken out of the room lists before they vanish;
    // world is global and would keep pointing at them.
    char_from_room(&idler.ch);
    char_from_room(&friend_.ch);
}

// The reboot check runs in a scratch data directory.
struct RebootCheck : testing::Test {
    std::filesystem::path old_cwd, dir;
    Player player;
    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "vrell-reboot-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
        descriptor_list = &player.p.d;
        // Both flags are globals that the check sets to 1, so they start at zero here and are
        // cleared again afterwards.
        dremmel_reboot = dremmel_shutdown = 0;
    }
    void TearDown() override {
        descriptor_list = nullptr;
        dremmel_reboot = dremmel_shutdown = 0;
        std::filesystem::current_path(old_cwd);
        std::filesystem::remove_all(dir);
    }
    static void script(const std::string &body) {
        std::ofstream("reboot") << body;
        // The file is run as a program, so it needs the execute permission that a newly written
        // file does not have.
        chmod("reboot", 0755);
    }
    // The hour and minute are passed in instead of being read from the clock, so the windows can
    // be tested at any time of day; the other fields are zero.
    static struct tm at(int hour, int min) {
        struct tm t {};
        t.tm_hour = hour;
        t.tm_min = min;
        return t;
    }
    // Messages are copied, not taken, so a later call in the same test would show the earlier ones
    // again.
    std::vector<std::string> told() { return {player.p.d.output.begin(), player.p.d.output.end()}; }
};

TEST_F(RebootCheck, WarningsOnlyInTheirWindows) {
    script("#!/bin/sh\nexit 0\n");
    // Both warnings count down to 9:55: 9:35 + 20 minutes and 9:45 + 10 minutes. 9:30 lies before
    // the first window, and 10:55 has a fitting minute in the wrong hour.
    check_reboot_at(at(9, 30));
    check_reboot_at(at(10, 55));
    EXPECT_TRUE(told().empty());
    check_reboot_at(at(9, 35));
    check_reboot_at(at(9, 45));
    EXPECT_EQ(told(), (std::vector<std::string>{
                          "Warning: The game will close and reboot in 20 minutes.\n\r",
                          "ATTENTION: DremmelMUD will reboot in 10 minutes.\n\r"}));
    EXPECT_EQ(dremmel_shutdown, 0);
    // A warning does not run the script, so the file keeps its name for the later check.
    EXPECT_TRUE(std::filesystem::exists("reboot"));
}

TEST_F(RebootCheck, FailingScriptCancelsAndIsMovedAside) {
    script("#!/bin/sh\nexit 1\n");
    testing::internal::CaptureStderr();
    check_reboot_at(at(9, 55));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Reboot script terminated abnormally"), std::string::npos);
    EXPECT_EQ(told(), std::vector<std::string>{"The reboot was cancelled.\n\r"});
    // Renaming takes the failed script out of the way, so the next check finds no file named
    // reboot and does not run it again.
    EXPECT_TRUE(std::filesystem::exists("reboot.FAILED"));
    EXPECT_FALSE(std::filesystem::exists("reboot"));
    EXPECT_EQ(dremmel_shutdown, 0);
}

TEST_F(RebootCheck, SucceedingScriptAndEmptyFileReboot) {
    script("#!/bin/sh\ntouch ran\nexit 0\n");
    testing::internal::CaptureStderr();
    check_reboot_at(at(9, 51));
    testing::internal::GetCapturedStderr();
    // The script leaves this file in the working directory, which proves that it was really run
    // and not just renamed.
    EXPECT_TRUE(std::filesystem::exists("ran"));
    EXPECT_TRUE(std::filesystem::exists("reboot.SUCCEEDED"));
    EXPECT_EQ(told(),
              std::vector<std::string>{"Automatic reboot.  Come back in a little while.\n\r"});
    EXPECT_EQ(dremmel_reboot, 1);
    EXPECT_EQ(dremmel_shutdown, 1);

    // The flags are cleared so that the 1s checked below can come only from the second run. The
    // first script has been renamed, so the empty file is a new one.
    dremmel_reboot = dremmel_shutdown = 0;
    std::ofstream("reboot").close(); // empty: not run, keeps its name
    testing::internal::CaptureStderr();
    check_reboot_at(at(9, 59));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists("reboot"));
    EXPECT_EQ(dremmel_reboot, 1);
    EXPECT_EQ(dremmel_shutdown, 1);
}

} // namespace

namespace {

// The second and third builds send colour codes as typed, whatever the setting; the main build
// translates them for complete colour and removes them for everyone else.
TEST(ProcessOutput, ColourPassByBuild) {
    struct {
        int build;
        int32_t colour; // preference bits
        const char *sent;
    } cases[] = {
        {1, 0, "Danger"},     {1, PRF_COLOR_1 | PRF_COLOR_2, "\x1b[0;31mDanger\x1b[0;0m"},
        {2, 0, "&rDanger&n"}, {2, PRF_COLOR_1 | PRF_COLOR_2, "&rDanger&n"},
        {3, 0, "&rDanger&n"}, {3, PRF_COLOR_1 | PRF_COLOR_2, "&rDanger&n"},
    };
    for (const auto &c : cases) {
        // The build is chosen for this turn of the loop and has to be in force before
        // process_output is called, since the same queued text gives different bytes by build.
        vrell_test::BuildScope build(c.build);
        Player pl;
        // Compact mode is always added, so that the answer is the translated text alone, without
        // blank lines around it.
        pl.ch.specials2.pref |= PRF_COMPACT | c.colour;
        pl.p.d.prompt_mode = 1;
        write_to_q("&rDanger&n", pl.p.d.output);
        process_output(&pl.p.d);
        EXPECT_EQ(pl.p.answer(), c.sent) << c.build << " " << c.colour;
    }
}

TEST(Banners, CodeBaseLineByBuild) {
    const std::string first_second =
        "\n\r"
        "\n\r"
        "        #   #              ##    ##   #   # #   # ####\n\r"
        "        #   #               #     #   ## ## #   # #   #\n\r"
        "        #   # # ##   ###    #     #   # # # #   # #   #\n\r"
        "        #   # ##  # #   #   #     #   #   # #   # #   #\n\r"
        "         # #  #     #####   #     #   #   # #   # #   #\n\r"
        "         # #  #     #       #     #   #   # #   # #   #\n\r"
        "          #   #      ###   ###   ###  #   #  ###  ####\n\r"
        "\n\r"
        "            V e r s i o n   2 . 4   --   a   w o r l d   a p a r t\n\r"
        "\n\r"
        "          Made by the VrellMUD builders and coders, since the first dawn.\n\r"
        "\n\r";
    const std::string second_second =
        "\n\r"
        " +----------------------------------------------------------+\n\r"
        " |  @   @                 @@     @@    @   @  @   @  @@@@   |\n\r"
        " |  @   @                  @      @    @@ @@  @   @  @   @  |\n\r"
        " |  @   @  @ @@    @@@     @      @    @ @ @  @   @  @   @  |\n\r"
        " |  @   @  @@  @  @   @    @      @    @   @  @   @  @   @  |\n\r"
        " |   @ @   @      @@@@@    @      @    @   @  @   @  @   @  |\n\r"
        " |   @ @   @      @        @      @    @   @  @   @  @   @  |\n\r"
        " |    @    @       @@@    @@@    @@@   @   @   @@@   @@@@   |\n\r"
        " +----------------------------------------------------------+\n\r"
        "\n\r"
        "    VrellMUD 2.4 -- written, built and kept running by the Vrell team.\n\r"
        "    Welcome, traveller.  Mind the dark.\n\r"
        "\n\r";
    // The main build's banners are the same with the code-base line after the version.
    std::string first_main = first_second, second_main = second_second;
    const std::string v1 = "a p a r t\n\r", v2 = "the Vrell team.\n\r";
    // The extra line goes in right behind the anchor text: find gives its start, and adding its
    // size gives the place after its line end. Whoever rewords a banner has to keep the anchor in
    // step, or the line lands elsewhere.
    first_main.insert(first_main.find(v1) + v1.size(),
                      "                 grown from DremmelMUD, version 3.00\n\r");
    second_main.insert(second_main.find(v2) + v2.size(),
                       "    Grown from the DremmelMUD code base, version 3.00.\n\r");
    struct {
        int build;
        // These are references, so the rows share the four strings above, which have to outlive
        // the table.
        const std::string &first, &second;
    } cases[] = {{1, first_main, second_main},
                 {2, first_second, second_second},
                 {3, first_second, second_second}};
    for (const auto &c : cases) {
        vrell_test::BuildScope build(c.build);
        EXPECT_EQ(greeting_banner(0), c.first) << c.build;
        EXPECT_EQ(greeting_banner(1), c.second) << c.build;
    }
}

} // namespace

// The pulse loop counts a minute every 240 pulses; the crash-flagged players are saved
// every five of them, in the third build every ten.
TEST(AutoSaveClock, MinutesBetweenSavesByBuild) {
    struct {
        int build, minutes;
    } cases[] = {{1, 5}, {2, 5}, {3, 10}, {1, 5}};
    // The first build comes back at the end, which shows that the interval follows the build in
    // force at the moment and is not fixed by the first call.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        // With an interval of 5, four calls give false and the fifth gives true. The second round
        // shows that the count starts again after a save, and because each round ends on a save,
        // the next build begins with a count of zero.
        for (int round = 0; round < 2; ++round) {
            for (int m = 1; m < c.minutes; ++m)
                EXPECT_FALSE(autosave_minute()) << m;
            EXPECT_TRUE(autosave_minute());
        }
    }
}

/*
 * Runs the clan commands on a small world and checks each one three ways: the text the players
 * get, the state in memory, and the bytes in clan.dat, the locker file and the player files. The
 * fixture supplies an immortal who founds and disbands clans, and helpers that chain founding,
 * asking and admitting into ready-made clans. Output gathers per player until take() empties it,
 * so a test drains old messages before it compares new ones. Later tests block a file on purpose
 * and expect the whole step to be undone, or leave half-finished work on disk and expect the boot
 * code to settle it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "build_scope.h"
#include "community_fixture.h"
#include "world/constants.h"
#include "world/limits.h"

using namespace community_fixture;

namespace {

// Command numbers handed to locker(). It answers 1 for a command it has dealt with, even when it
// refuses the request, and 0 for another number such as the 19 tried in the locker test.
constexpr int BROWSE = 237, DEPOSIT = 238, WITHDRAW = 239;

// Each test gets a fresh Clans object, so the clans, players and files made by the helpers start
// anew. Within one test they pile up, which is why the looping tests use different player and clan
// names in each pass.
class Clans : public CommunityWorld {
  protected:
    // Objects at the top of the player's saved inventory.
    int saved_objects(const char *name) {
        // Loads the file into a scratch character rather than the one in play, so the count shows
        // what is on disk. A failed load gives -1, which keeps "no file" apart from 0, a file
        // without objects. Contents are not followed: a bag with a gem inside counts as one.
        char_data *back = make_player("", true, -1);
        if (LoadCharV4(name, back, LOAD_OBJECTS | LOAD_PLAYER) != 0) return -1;
        int n = 0;
        for (obj_data *o = back->carrying; o; o = o->next_content)
            ++n;
        return n;
    }
    // The clan number and credits in a player's file.
    std::pair<int, int32_t> on_file(const char *name) {
        // The scratch character receives the clan number and the credits, which live in
        // points.exp. A failed load gives {-1, -1}, a pair that no member (id, credits) or
        // clanless player (0, credits) in these tests can match.
        char_data *back = make_player("", true, -1);
        const int r = LoadCharV4(name, back, LOAD_PLAYER);
        back->player.name = "Scratch"; // never found in place of the player
        if (r != 0) return {-1, -1};
        return {back->specials2.clannum, back->points.exp};
    }
    // Issues the commands that found, rename and disband clans. At level 34 it stands below both
    // watchers of the disband log test.
    char_data *imm = nullptr;
    void SetUp() override {
        CommunityWorld::SetUp();
        imm = player_at("Imm", 34);
    }
    // A level 30 player with the founding fee, made leader of `name`.
    char_data *leader_of(const char *who, const char *name) {
        // The player holds exactly the fee, so a founded clan leaves its leader with 0 credits;
        // the tests that read files back count on that 0. Both outputs are drained at the end, so
        // the caller starts with empty queues. The clan name is stored in lower case: "Wolves"
        // becomes "wolves".
        char_data *ch = player_at(who, 30);
        ch->points.exp = CLAN_FOUND_COST;
        do_addclan(imm, (std::string(who) + " " + name).c_str(), 0, 0);
        take(imm);
        take(ch);
        return ch;
    }
    // A player who asked `leader` to take it in.
    char_data *applicant(const char *who, char_data *leader, int32_t exp = CLAN_JOIN_COST) {
        // The same do_accept command serves both sides: from a player outside a clan, naming a
        // leader, it is a request; from the leader, naming the player, it admits. Here only the
        // request is made. Pass a smaller `exp` to get an applicant who cannot pay.
        char_data *ch = player_at(who, 10);
        ch->points.exp = exp;
        do_accept(ch, GET_NAME(leader), 0, 0);
        take(ch);
        take(leader);
        return ch;
    }
    // A player taken into `leader`'s clan.
    char_data *member_of(const char *who, char_data *leader) {
        // Admission takes the whole default fee, leaving the member with 0 credits. Unlike the two
        // helpers above, this one leaves the welcome messages queued for both players, so a caller
        // that compares texts must call take() first.
        char_data *ch = applicant(who, leader);
        do_accept(leader, who, 0, 0);
        return ch;
    }
    // Unpacked by structured bindings in the order leader, number, member, so reordering the
    // fields would silently change what the callers bind.
    struct Founded {
        char_data *lead;
        int id;
        char_data *member;
    };
    // A clan `name` founded by `leader`, with `member` taken in.
    Founded clan_with_member(const char *leader, const char *name, const char *member) {
        char_data *lead = leader_of(leader, name);
        return {lead, lead->specials2.clannum, member_of(member, lead)};
    }
    // A player gone from the game, connection and all, leaving only its file.
    void leave_the_game(char_data *ch) {
        // The order matters: the character leaves the room and the character list first, and its
        // descriptor leaves the descriptor list before it is deleted, so no list keeps a pointer
        // to freed memory.
        char_from_room(ch);
        char_from_charlist(ch);
        // Walks with a pointer to the link itself, so removing the first descriptor needs no
        // special case: the assignment rewrites descriptor_list or the previous entry's next.
        for (descriptor_data **d = &descriptor_list; *d; d = &(*d)->next)
            if (*d == ch->desc) {
                *d = ch->desc->next;
                // Needed once the entry is unlinked: if it was the last one, *d is now null and
                // the loop's step would read next through it.
                break;
            }
        delete ch->desc;
        // Cleared before free_char so that the character no longer points at the deleted
        // descriptor.
        ch->desc = nullptr;
        free_char(ch);
    }
};

// Loading puts each clan at the front of the list and saving writes from the front. Wolves, Owls
// in the file becomes Owls, Wolves in memory and on disk, and a second round restores the first
// order. The count in a header covers the member lines after it and leaves the leader out: "Alice
// 2" is followed by Bob and Carol.
TEST_F(Clans, FileOrderReversesWithEveryLoadAndSave) {
    const std::string file = "# Wolves 101 Alice 2\nBob\nCarol\n# Owls 102 Dan 0\n";
    put_file("clan.dat", file);
    testing::internal::CaptureStderr();
    LoadClans();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pclan_list);
    EXPECT_EQ(pclan_list->name, "Owls");
    SaveClans();
    EXPECT_EQ(file_bytes("clan.dat"), "# Owls 102 Dan 0\n# Wolves 101 Alice 2\nBob\nCarol\n");
    clear_clans();
    testing::internal::CaptureStderr();
    LoadClans();
    testing::internal::GetCapturedStderr();
    SaveClans();
    EXPECT_EQ(file_bytes("clan.dat"), file);
    EXPECT_STREQ(clan_name_by_id(101), "Wolves");
    int id = 0;
    // Lookup by name ignores case, and the number comes back through the second argument.
    EXPECT_TRUE(clan_id_by_name("wOLVES", id));
    EXPECT_EQ(id, 101);
    // 0 is the clan number of a player without a clan, so it must not resolve to a name.
    EXPECT_EQ(clan_name_by_id(0), nullptr);
}

TEST_F(Clans, CorruptFileLoadsNothingAndIsKeptAside) {
    // One kind of damage per entry. The last one is built with an explicit length of 21 because
    // the plain constructor would stop at the NUL: 12 characters before it, the NUL, then 8 after
    // it including the line end.
    const std::string cases[] = {
        "# Wolves 101 Alice 41\n",                 // more members than a clan holds
        "# Wolves 101 Alice 2\nBob\n",             // a member line missing
        "Wolves 101 Alice 0\n",                    // no header mark
        "# Wolves x Alice 0\n",                    // no number
        "# Wolves 101 Alice 1\nBob Carol\n",       // two names on a member line
        std::string("# Wolves 101\0Alice 0\n", 21) // a NUL inside a line
    };
    int n = 0;
    for (const std::string &c : cases) {
        SCOPED_TRACE(c);
        clear_clans();
        put_file("clan.dat", c);
        testing::internal::CaptureStderr();
        LoadClans();
        std::string log = testing::internal::GetCapturedStderr();
        // One bad line rejects the whole file; clans read before the damage are not kept either.
        EXPECT_EQ(pclan_list, nullptr);
        // Each damaged file keeps a copy of its own: no copy is overwritten.
        const std::string copy = n ? sformat("clan.dat.bad.%d", n) : std::string("clan.dat.bad");
        EXPECT_NE(log.find("clan.dat is corrupt; no clans loaded, file kept as " + copy),
                  std::string::npos);
        EXPECT_EQ(file_bytes(copy), c);
        EXPECT_FALSE(std::filesystem::exists("clan.dat"));
        ++n;
    }
    // The same bytes again need no second copy.
    put_file("clan.dat", cases[0]);
    // After the six cases n is 6 and the copies run from clan.dat.bad to clan.dat.bad.5. These
    // bytes equal the first copy, so clan.dat.bad.6 must not appear, though clan.dat itself is
    // still taken away.
    testing::internal::CaptureStderr();
    LoadClans();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(sformat("clan.dat.bad.%d", n)));
    EXPECT_FALSE(std::filesystem::exists("clan.dat"));
}

// The clan name is taken as a command word: in lower case.
TEST_F(Clans, FoundingNeedsLevel30AndTheFullFee) {
    struct Case {
        int level;
        int32_t exp;
        const char *answer;
    };
    // The level must be exactly 30, so 29 and 31 fail alike, and one credit short of the fee fails
    // too. One player goes through all four rows, and the successful row comes last because
    // afterwards he has a clan and would get a different answer.
    const Case cases[] = {{29, CLAN_FOUND_COST, "That player can't be a clanleader!\n\r"},
                          {31, CLAN_FOUND_COST, "That player can't be a clanleader!\n\r"},
                          {30, CLAN_FOUND_COST - 1, "That player can't be a clanleader!\n\r"},
                          {30, CLAN_FOUND_COST, "Founder is now leader of clan wolves\n"}};
    char_data *f = player_at("Founder", 30);
    for (const Case &c : cases) {
        f->player.level = sbyte(c.level);
        f->points.exp = c.exp;
        do_addclan(imm, "Founder Wolves", 0, 0);
        EXPECT_EQ(take(imm), c.answer) << c.level << " " << c.exp;
    }
    // The fee is taken in full on success, which for an exact payment leaves nothing.
    EXPECT_EQ(f->points.exp, 0);
    EXPECT_TRUE(PLR_FLAGGED(f, PLR_CLANLEADER));
    // The clan number is the founder's id cut to 16 bits. An id of 5 gives clan 5, and so would
    // 65541, since adding 65536 leaves the low 16 bits alone.
    EXPECT_EQ(f->specials2.clannum, sh_int(f->specials2.idnum));
    EXPECT_EQ(take(f), "You are now the leader of clan wolves\n");
    EXPECT_EQ(file_bytes("clan.dat"),
              "# wolves " + std::to_string(f->specials2.idnum) + " Founder 0\n");
    // Fee and level are right again, so the refusal can come only from the clan he already leads.
    f->points.exp = CLAN_FOUND_COST;
    do_addclan(imm, "Founder Owls", 0, 0);
    EXPECT_EQ(take(imm), "The PC must first quit his clan\n\r");
    // A founder whose id has the same 16 bits as a clan's number would share it.
    char_data *twin = player_at("Twin", 30);
    twin->points.exp = CLAN_FOUND_COST;
    twin->specials2.idnum = f->specials2.idnum + 65536;
    do_addclan(imm, "Twin Owls", 0, 0);
    EXPECT_EQ(take(imm), "That player can't be a clanleader!\n\r");
    // A refused founding costs nothing.
    EXPECT_EQ(twin->points.exp, CLAN_FOUND_COST);
    do_addclan(imm, "Nobody Owls", 0, 0);
    EXPECT_EQ(take(imm), "No one by that name\n\r");
}

TEST_F(Clans, JoiningTakesTheFeeOnlyFromOneWhoAsked) {
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    ASSERT_TRUE(c);
    // Has the full fee but never asked, so the missing request is the one thing that stands in the
    // way.
    char_data *bystander = player_at("Bystander", 10);
    bystander->points.exp = CLAN_JOIN_COST;
    do_accept(lead, "Bystander", 0, 0);
    EXPECT_EQ(take(lead), "That person has not asked to join your clan.\n\r");
    EXPECT_EQ(bystander->points.exp, CLAN_JOIN_COST);

    // One credit short. The refusal takes nothing and leaves the request standing, which is why
    // do_separate below still finds a request to withdraw.
    char_data *poor = applicant("Poor", lead, CLAN_JOIN_COST - 1);
    do_accept(lead, "Poor", 0, 0);
    EXPECT_EQ(take(lead), "That person doesn't have enough credits to join your clan\n\r");
    EXPECT_EQ(poor->points.exp, CLAN_JOIN_COST - 1);
    // Asking can be taken back.
    do_separate(poor, "", 0, 0);
    EXPECT_EQ(take(poor), "You withdraw your request to join the wolves clan.\n\r");
    // With the fee now in hand, the refusal that follows can be due only to the withdrawn request.
    poor->points.exp = CLAN_JOIN_COST;
    do_accept(lead, "Poor", 0, 0);
    EXPECT_EQ(take(lead), "That person has not asked to join your clan.\n\r");

    char_data *bob = player_at("Bob", 10);
    bob->points.exp = CLAN_JOIN_COST;
    do_accept(bob, "Alice", 0, 0);
    EXPECT_EQ(take(bob), "You ask to join the wolves clan.\n\r");
    EXPECT_EQ(take(lead), "Bob asks to join your clan.\n\r");
    do_accept(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), "You have initiated Bob into your clan.\n\r");
    EXPECT_EQ(take(bob), "You have now joined the wolves clan.\n\r");
    EXPECT_EQ(bob->points.exp, 0);
    EXPECT_EQ(bob->specials2.clannum, c->id);
    // Bob has 0 credits and no open request by now, yet the answer names his membership: that
    // check comes before the other two.
    do_accept(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), "That person is already a clan member.\n\r");

    // Forty members beyond the leader; the 41st is refused and keeps its credits.
    while (c->members.size() < size_t(MAX_CLAN_MEMBERS))
        c->members.push_back("Filler");
    // The filler names go straight into the vector, past the commands, so the separate counter has
    // to be set by hand to agree with it.
    c->num_members = MAX_CLAN_MEMBERS;
    char_data *late = applicant("Late", lead);
    do_accept(lead, "Late", 0, 0);
    EXPECT_EQ(take(lead), "You already have your max number of members.\n\r");
    EXPECT_EQ(late->points.exp, CLAN_JOIN_COST);
    EXPECT_EQ(late->specials2.clannum, 0);

    // Membership is not enough to admit anyone. Late's request is addressed to this very clan, and
    // Bob is still turned away.
    do_accept(bob, "Late", 0, 0);
    EXPECT_EQ(take(bob), "You aren't a clanleader!\n\r");
}

TEST_F(Clans, RelinquishAndSeparateByClanNumber) {
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    char_data *bob = member_of("Bob", lead);
    char_data *carol = member_of("Carol", lead);
    take(lead);
    take(carol);
    // The leader's own id no longer matches the clan: the clan is still found by number.
    lead->specials2.idnum += 7;
    do_relinquish(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), "You have kicked them out of the clan.\n\r");
    EXPECT_EQ(bob->specials2.clannum, 0);
    EXPECT_EQ(c->members, std::vector<std::string>{"Carol"});
    // Bob's name is still a player in the game but no longer on the roster, so a second removal is
    // refused instead of lowering the member count again.
    do_relinquish(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), "That person is not a member of your clan.\n\r");
    do_relinquish(lead, "Alice", 0, 0);
    EXPECT_EQ(take(lead), "You can't kick yourself out!\n\r");
    do_separate(lead, "", 0, 0);
    EXPECT_EQ(take(lead), "You're the clan leader have an IMP disband your clan\n\r");
    do_separate(carol, "", 0, 0);
    EXPECT_EQ(take(carol), "You have left the clan.\n\r");
    EXPECT_EQ(c->num_members, 0);
    // The header carries the clan's own number, not the leader's id, which was moved by 7 above. A
    // clan without members is still kept, with a count of 0.
    EXPECT_EQ(file_bytes("clan.dat"), sformat("# wolves %d Alice 0\n", c->id));
    do_separate(carol, "", 0, 0);
    EXPECT_EQ(take(carol), "You don't have a clan!\n\r");
}

// In the second build a deleted member leaves the roster and a deleted leader takes its
// clan with it; the main build deletes the file alone.
TEST_F(Clans, DeletionLeavesTheClanByBuild) {
    // The world lasts through all three rows, and in build 1 the clan outlives its leader, so each
    // row needs names that are new to clan.dat and to the player files.
    struct {
        int build;
        const char *leader, *member, *other, *clan;
        bool leaves;
    } cases[] = {{1, "Alice", "Bob", "Carol", "Wolves", false},
                 {2, "Dora", "Evan", "Fern", "Bears", true},
                 {3, "Gina", "Hugo", "Ivy", "Crows", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        const auto [lead, id, member] = clan_with_member(c.leader, c.clan, c.member);
        char_data *other = member_of(c.other, lead);
        for (char_data *ch : {lead, member, other})
            take(ch);
        // Puts the member's current state on file before the deletion, so that the file's absence
        // afterwards is the work of DeleteChar.
        ASSERT_EQ(SaveCharV4(member, 3, 0, -1), 1);

        DeleteChar(member);
        EXPECT_EQ(on_file(c.member).first, -1); // the file is gone either way
        clan *cl = FindClan(id);
        ASSERT_NE(cl, nullptr);
        if (c.leaves) {
            EXPECT_EQ(cl->members, std::vector<std::string>{c.other});
            EXPECT_EQ(member->specials2.clannum, 0);
            EXPECT_EQ(take(member), "You have left the clan.\n\r");
        } else {
            // In build 1 the roster still names the deleted member, and the character in memory
            // keeps its clan number.
            EXPECT_EQ(cl->members, (std::vector<std::string>{c.member, c.other}));
            EXPECT_EQ(member->specials2.clannum, id);
        }

        DeleteChar(lead);
        EXPECT_EQ(FindClan(id) == nullptr, c.leaves);
        // When the leader's deletion ends the clan, the remaining member is released both in
        // memory and on file. In build 1 both still hold the number of a clan that goes on
        // existing.
        EXPECT_EQ(other->specials2.clannum, c.leaves ? 0 : id);
        EXPECT_EQ(on_file(c.other).first, c.leaves ? 0 : id);
    }
}

TEST_F(Clans, DisbandReachesOfflineMembersAndEmptiesTheFile) {
    const auto [lead, id, bob] = clan_with_member("Alice", "Wolves", "Bob");
    take(lead);
    // Bob leaves the game with his clan on file.
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    // Kept to compare lengths later: clearing the clan number of an offline member must not add to
    // or cut the rest of the file.
    const std::string before = file_bytes("plrobjs/a-b/bob");
    leave_the_game(bob);

    testing::internal::CaptureStderr();
    do_disband(imm, std::to_string(id).c_str(), 0, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(take(imm), "done\n\r");
    // The leader is in the game and hears of it at once, while Bob can be reached only through his
    // file.
    EXPECT_EQ(take(lead), "Your clan has been disbanded\n\r");
    EXPECT_EQ(lead->specials2.clannum, 0);
    EXPECT_FALSE(PLR_FLAGGED(lead, PLR_CLANLEADER));
    EXPECT_EQ(pclan_list, nullptr);
    EXPECT_EQ(file_bytes("clan.dat"), "");

    // The load puts the stored password into the descriptor, so the scratch character needs one
    // for the test to see that rewriting Bob's file kept it.
    descriptor_data d;
    char_data *back = new char_data;
    clear_char(back);
    back->desc = &d;
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_PLAYER), 0);
    EXPECT_EQ(back->specials2.clannum, 0);
    EXPECT_STREQ(d.pwd, "ab12cd34ef");
    // The descriptor is a local variable; detaching it keeps free_char from reaching it through
    // the character.
    back->desc = nullptr;
    free_char(back);
    EXPECT_EQ(file_bytes("plrobjs/a-b/bob").size(), before.size());

    // A number that no clan has gets the same answer as a real one.
    do_disband(imm, "12345", 0, 0);
    EXPECT_EQ(take(imm), "done\n\r");
}

// An offline member's name reaches immortals from level 35 in the main and second
// builds, from 36 in the third.
TEST_F(Clans, DisbandNamesOfflineMembersToImmortalsByBuild) {
    struct {
        int build;
        const char *leader, *member, *clan;
        bool level35_told;
    } cases[] = {{1, "Alice", "Bob", "Wolves", true},
                 {2, "Dora", "Evan", "Bears", true},
                 {3, "Gina", "Hugo", "Crows", false}};
    // Both watchers get the same preference bits, so their level is the only thing that can decide
    // who sees the line.
    char_data *w35 = player_at("Watch", 35);
    char_data *w36 = player_at("Ward", 36);
    for (char_data *w : {w35, w36})
        SET_BIT(w->specials2.pref, PRF_LOG1 | PRF_LOG2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        vrell_test::BuildScope build(c.build);
        const auto [lead, id, member] = clan_with_member(c.leader, c.clan, c.member);
        ASSERT_EQ(SaveCharV4(member, 3, 0, -1), 1);
        leave_the_game(member);
        // Drops what founding and joining sent to the watchers, so that the search below looks at
        // the disband's output.
        take(w35);
        take(w36);

        testing::internal::CaptureStderr();
        do_disband(imm, std::to_string(id).c_str(), 0, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        const std::string line = std::string("[ Didn't find ") + c.member + " ]\n\r";
        EXPECT_NE(log.find(std::string("Didn't find ") + c.member), std::string::npos);
        // The line goes to the server log in every row; the build moves only the level from which
        // players see it. Level 36 is high enough in all three.
        EXPECT_EQ(take(w35).find(line) != std::string::npos, c.level35_told);
        EXPECT_NE(take(w36).find(line), std::string::npos);
        EXPECT_EQ(FindClan(id), nullptr);
    }
}

TEST_F(Clans, LockerRulesOrderAndFile) {
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    const std::string path = clan_locker_path(c->id);
    char_data *stranger = player_at("Stranger", 10);
    EXPECT_EQ(locker(stranger, BROWSE, ""), 1);
    EXPECT_EQ(take(stranger), "You're not in a clan!\n\r");
    EXPECT_EQ(locker(lead, 19, ""), 0);

    // Objects enter an inventory at the front, so after these steps it reads sword, lantern, empty
    // bag, full bag. A search for "bag" therefore meets the empty one first, and the full one only
    // once that is stored.
    obj_data *full = load(BAG);
    obj_to_obj(load(GEM), full);
    obj_to_char(full, lead);
    obj_data *empty = load(BAG);
    obj_to_char(empty, lead);
    obj_to_char(load(LANTERN), lead);
    obj_data *old_sword = load(SWORD);
    obj_to_char(old_sword, lead);
    take(lead);
    EXPECT_EQ(locker(lead, DEPOSIT, "lantern"), 1);
    EXPECT_EQ(take(lead), "You can't put that in the locker\n\r");
    EXPECT_EQ(locker(lead, DEPOSIT, "nothing"), 1);
    EXPECT_EQ(take(lead), "You don't have that!\n\r");
    EXPECT_EQ(locker(lead, DEPOSIT, "bag"), 1); // the empty one is first in the inventory
    EXPECT_EQ(take(lead), "You put a canvas bag in the clan locker.\n\r");
    // Three objects are still carried but two are on file: the lantern, which the locker refuses,
    // is not written to the player's file either.
    EXPECT_EQ(saved_objects("Alice"), 2); // the file follows the locker at once: full bag, sword
    EXPECT_EQ(locker(lead, DEPOSIT, "bag"), 1);
    EXPECT_EQ(take(lead), "You can't store full containers\n\r");
    EXPECT_EQ(locker(lead, DEPOSIT, "sword"), 1);
    // Conjured and with a timer of 1, this sword is the object a tick would be most likely to
    // remove, which makes it the test piece for point_update below.
    obj_data *new_sword = load(SWORD);
    new_sword->obj_flags.extra_flags |= ITEM_CONJURED;
    new_sword->obj_flags.timer = 1;
    obj_to_char(new_sword, lead);
    EXPECT_EQ(locker(lead, DEPOSIT, "sword"), 1);
    take(lead);
    // The empty bag and two swords. New deposits go to the front, so the conjured sword heads the
    // list.
    EXPECT_EQ(c->numitems, 3);
    EXPECT_TRUE(in_clan_locker(new_sword));
    EXPECT_FALSE(in_clan_locker(full));

    // The tick passes the locker by: nothing fades out of it.
    point_update();
    EXPECT_FALSE(new_sword->extracted);
    EXPECT_EQ(c->plocker, new_sword);

    EXPECT_EQ(locker(lead, BROWSE, ""), 1);
    EXPECT_NE(take(lead).find("Your locker contains:\n\r"), std::string::npos);
    // A withdrawal takes the first match from the front, hence the sword stored last, and puts it
    // at the front of the inventory.
    EXPECT_EQ(locker(lead, WITHDRAW, "sword"), 1);
    EXPECT_EQ(take(lead), "You get a short sword from the clan locker.\n\r");
    EXPECT_EQ(lead->carrying, new_sword);
    EXPECT_EQ(saved_objects("Alice"), 2); // the full bag and the sword taken back

    // Reloaded from its file, the locker holds the same, in the reverse order.
    clear_clans();
    release_extracted();
    testing::internal::CaptureStderr();
    LoadClans();
    testing::internal::GetCapturedStderr();
    c = FindClan(lead->specials2.clannum);
    ASSERT_TRUE(c);
    // Before the reload the locker read old sword, bag. Loading puts each object in front of the
    // one before, so the bag now comes first.
    ASSERT_EQ(c->numitems, 2);
    EXPECT_EQ(c->plocker->obj_flags.type_flag, ITEM_CONTAINER);
    EXPECT_EQ(c->plocker->next_content->obj_flags.type_flag, ITEM_WEAPON);
    // One sword is left, so the first call succeeds and the second must be refused. The bag still
    // keeps the locker file alive.
    EXPECT_EQ(locker(lead, WITHDRAW, "sword"), 1);
    EXPECT_EQ(locker(lead, WITHDRAW, "sword"), 1);
    EXPECT_NE(take(lead).find("That object is not in your locker\n\r"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(locker(lead, WITHDRAW, "bag"), 1);
    EXPECT_FALSE(std::filesystem::exists(path)); // the last one out deletes the file
    EXPECT_EQ(c->numitems, 0);
}

TEST_F(Clans, EveryClanChangeSavesTheMembersInTheGame) {
    char_data *lead = leader_of("Alice", "Wolves");
    const int id = lead->specials2.clannum;
    // The pair checks that the clan number and the paid fee reached the file in the same step: a
    // number with the old credits would be a clan joined for free.
    EXPECT_EQ(on_file("Alice"), std::make_pair(id, 0));
    char_data *bob = member_of("Bob", lead);
    EXPECT_EQ(on_file("Bob"), std::make_pair(id, 0));
    do_relinquish(lead, "Bob", 0, 0);
    EXPECT_EQ(on_file("Bob"), std::make_pair(0, 0));
    // The first admission took all his credits, so he needs the fee again to come back.
    bob->points.exp = CLAN_JOIN_COST;
    do_accept(bob, "Alice", 0, 0);
    take(lead);
    do_accept(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), "You have initiated Bob into your clan.\n\r");
    EXPECT_EQ(on_file("Bob"), std::make_pair(id, 0));
    do_separate(bob, "", 0, 0);
    EXPECT_EQ(on_file("Bob"), std::make_pair(0, 0));
    // The step has written Bob's file itself, so he is not left marked for a later save.
    EXPECT_FALSE(PLR_FLAGGED(bob, PLR_CRASH));
    do_disband(imm, std::to_string(id).c_str(), 0, 0);
    EXPECT_EQ(take(imm), "done\n\r");
    EXPECT_EQ(on_file("Alice"), std::make_pair(0, 0));
    EXPECT_EQ(file_bytes("clan.dat"), "");
}

// clan.dat cannot be written: each change is refused, memory and every file stay as they
// were, and the server goes on.
TEST_F(Clans, ClanChangesAreRefusedWhenTheFileCannotBeWritten) {
    const std::string refused = "The clan file cannot be written; nothing was changed.\n\r";
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    char_data *bob = member_of("Bob", lead);
    char_data *carol = applicant("Carol", lead);
    take(lead);
    take(bob);
    const std::string dat = file_bytes("clan.dat");
    // A directory under the same name makes writing clan.dat fail, whatever rights the test runs
    // with. Removing it lifts the block.
    std::filesystem::remove("clan.dat");
    std::filesystem::create_directory("clan.dat");

    char_data *dan = player_at("Dan", 30);
    dan->points.exp = CLAN_FOUND_COST;
    testing::internal::CaptureStderr();
    do_addclan(imm, "Dan Owls", 0, 0);
    EXPECT_EQ(take(imm), refused);
    EXPECT_EQ(dan->points.exp, CLAN_FOUND_COST);
    EXPECT_EQ(dan->specials2.clannum, 0);
    EXPECT_FALSE(PLR_FLAGGED(dan, PLR_CLANLEADER));
    EXPECT_EQ(FindClanByName("owls"), nullptr);

    // Each refusal must leave four things alone: the credits, the player's clan number, the roster
    // and the request. A step that changed memory before writing would show up here.
    do_accept(lead, "Carol", 0, 0);
    EXPECT_EQ(take(lead), refused);
    EXPECT_EQ(carol->points.exp, CLAN_JOIN_COST);
    EXPECT_EQ(carol->specials2.clannum, 0);
    EXPECT_EQ(c->members, std::vector<std::string>{"Bob"});
    // The request still stands.
    std::filesystem::remove("clan.dat");
    do_accept(lead, "Carol", 0, 0);
    EXPECT_EQ(take(lead), "You have initiated Carol into your clan.\n\r");
    take(carol);
    // Taken after Carol's admission went through. This is the state that the four refused commands
    // below have to preserve.
    const std::string with_carol = file_bytes("clan.dat");
    std::filesystem::remove("clan.dat");
    std::filesystem::create_directory("clan.dat");

    do_relinquish(lead, "Bob", 0, 0);
    EXPECT_EQ(take(lead), refused);
    EXPECT_EQ(bob->specials2.clannum, c->id);
    do_separate(carol, "", 0, 0);
    EXPECT_EQ(take(carol), refused);
    EXPECT_EQ(carol->specials2.clannum, c->id);
    EXPECT_EQ(c->members, (std::vector<std::string>{"Bob", "Carol"}));
    do_clanname(imm, sformat("%d Owls", c->id).c_str(), 0, 0);
    EXPECT_EQ(take(imm), refused);
    EXPECT_EQ(c->name, "wolves");
    do_disband(imm, std::to_string(c->id).c_str(), 0, 0);
    EXPECT_EQ(take(imm), refused);
    EXPECT_EQ(pclan_list, c);
    EXPECT_EQ(lead->specials2.clannum, c->id);
    EXPECT_TRUE(PLR_FLAGGED(lead, PLR_CLANLEADER));
    // The leader of the clan that was to be disbanded hears nothing, since nothing happened to it.
    EXPECT_EQ(take(lead), "");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Problem opening clan data"), std::string::npos);
    EXPECT_EQ(on_file("Bob"), std::make_pair(int(c->id), 0));
    EXPECT_EQ(on_file("Carol"), std::make_pair(int(c->id), 0));
    EXPECT_EQ(on_file("Alice"), std::make_pair(int(c->id), 0));
    std::filesystem::remove("clan.dat");
    // Writes the list in memory once the path is free. Equal bytes show that none of the refused
    // changes stayed behind in memory; the last check shows that Carol's admission did reach the
    // file.
    EXPECT_TRUE(SaveClans());
    EXPECT_EQ(file_bytes("clan.dat"), with_carol);
    EXPECT_NE(with_carol, dat);
}

// A deposit or withdrawal whose files cannot be written is refused: the object stays
// where it was, in memory and on file.
TEST_F(Clans, LockerMoveIsRefusedWhenAFileCannotBeWritten) {
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    const std::string path = clan_locker_path(c->id);
    obj_data *sword = load(SWORD);
    obj_to_char(sword, lead);
    obj_data *bag = load(BAG);
    obj_to_char(bag, lead);
    // The inventory now reads second bag, gem, first bag, sword. Depositing "bag" twice takes the
    // second bag, then the first, so `bag` heads the locker and the gem followed by the sword
    // stays with the player.
    obj_to_char(load(GEM), lead);
    obj_to_char(load(BAG), lead);
    ASSERT_EQ(SaveCharV4(lead, 3, 0, -1), 1);
    // Two bags stored: a withdrawal then rewrites the locker file (the last one out only
    // deletes it).
    EXPECT_EQ(locker(lead, DEPOSIT, "bag"), 1);
    EXPECT_EQ(locker(lead, DEPOSIT, "bag"), 1);
    EXPECT_EQ(
        take(lead),
        "You put a canvas bag in the clan locker.\n\rYou put a canvas bag in the clan locker.\n\r");
    ASSERT_EQ(c->plocker, bag);
    const std::string locker_file = file_bytes(path);
    const std::string player_file = file_bytes("plrobjs/a-b/alice");

    struct Case {
        const char *what;
        std::function<void()> block, unblock;
    };
    // A move between player and locker touches two files, and each row makes a different part of
    // that fail. The real file is set aside under another name, and unblock removes the directory
    // before renaming back because a file cannot be renamed onto a directory.
    const Case cases[] = {
        {"a folder at the locker's path",
         [&] {
             std::filesystem::rename(path, path + ".kept");
             std::filesystem::create_directory(path);
         },
         [&] {
             std::filesystem::remove(path);
             std::filesystem::rename(path + ".kept", path);
         }},
        {"no locker folder",
         [&] { std::filesystem::rename("plrobjs/clanlock", "plrobjs/clanlock.kept"); },
         [&] { std::filesystem::rename("plrobjs/clanlock.kept", "plrobjs/clanlock"); }},
        {"a folder at the player's path",
         [&] {
             std::filesystem::rename("plrobjs/a-b/alice", "plrobjs/a-b/alice.kept");
             std::filesystem::create_directory("plrobjs/a-b/alice");
         },
         [&] {
             std::filesystem::remove("plrobjs/a-b/alice");
             std::filesystem::rename("plrobjs/a-b/alice.kept", "plrobjs/a-b/alice");
         }},
    };
    // The rows share one player and one locker, so each pass relies on the pass before having left
    // everything in place.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.block();
        testing::internal::CaptureStderr();
        EXPECT_EQ(locker(lead, DEPOSIT, "sword"), 1);
        EXPECT_EQ(take(lead),
                  "The clan locker cannot be saved right now; you keep a short sword.\n\r");
        EXPECT_EQ(sword->carried_by, lead);
        // The inventory was gem, sword. A sword simply given back would land in front of the gem,
        // so this checks that its old position is restored.
        EXPECT_EQ(lead->carrying->next_content, sword); // back where it lay
        EXPECT_EQ(c->numitems, 2);
        EXPECT_EQ(locker(lead, WITHDRAW, "bag"), 1);
        EXPECT_EQ(take(lead),
                  "The clan locker cannot be saved right now; a canvas bag stays in it.\n\r");
        EXPECT_EQ(c->plocker, bag);
        EXPECT_EQ(bag->carried_by, nullptr);
        EXPECT_EQ(c->numitems, 2);
        std::string log = testing::internal::GetCapturedStderr();
        // The log names the locker path in all three rows, also when it is the player's file that
        // cannot be written.
        EXPECT_NE(log.find("ERROR: can't open clan locker - " + path), std::string::npos) << log;
        k.unblock();
        // Both files must be byte for byte as before, and a leftover journal would make the next
        // boot repeat a move the player was told had failed.
        EXPECT_TRUE(file_bytes(path) == locker_file);
        EXPECT_TRUE(file_bytes("plrobjs/a-b/alice") == player_file);
        EXPECT_FALSE(std::filesystem::exists(FILE_JOURNAL));
    }
    EXPECT_EQ(locker(lead, WITHDRAW, "bag"), 1);
    EXPECT_EQ(locker(lead, WITHDRAW, "bag"), 1);
    EXPECT_EQ(take(lead), "You get a canvas bag from the clan locker.\n\rYou get a canvas bag from "
                          "the clan locker.\n\r");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The gem, the sword and both bags.
    EXPECT_EQ(saved_objects("Alice"), 4);
}

// A journal left by a stop between its writing and its end is finished at boot; one from
// a stop after its end changes nothing.
TEST_F(Clans, AJournalOfFilesChangedTogetherIsFinishedAtBoot) {
    put_file("plrobjs/clanlock/5.locker", "old locker");
    put_file("plrobjs/a-b/alice", "old player");
    put_file("plrobjs/clanlock/6.locker", "to go");
    // stage_file writes the new bytes to a temporary file and returns its name; the target stays
    // as it is until a rename puts the new file in place.
    std::string tmp_locker, tmp_player;
    ASSERT_TRUE(stage_file("plrobjs/clanlock/5.locker", "new locker", tmp_locker));
    ASSERT_TRUE(stage_file("plrobjs/a-b/alice", "new player", tmp_player));
    // The stop came after the first rename.
    std::filesystem::rename(tmp_locker, "plrobjs/clanlock/5.locker");
    // Each line holds a temporary file, a tab and its target; "-" in the first place means the
    // target is to be deleted. The first temporary file is already gone, so the replay has to
    // accept that and carry on with the other two lines.
    put_file(FILE_JOURNAL, tmp_locker + "\tplrobjs/clanlock/5.locker\n" + tmp_player +
                               "\tplrobjs/a-b/alice\n-\tplrobjs/clanlock/6.locker\n");
    testing::internal::CaptureStderr();
    replay_file_journal();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file_bytes("plrobjs/clanlock/5.locker"), "new locker");
    EXPECT_EQ(file_bytes("plrobjs/a-b/alice"), "new player");
    EXPECT_FALSE(std::filesystem::exists("plrobjs/clanlock/6.locker"));
    EXPECT_FALSE(std::filesystem::exists(FILE_JOURNAL));
    EXPECT_FALSE(std::filesystem::exists(tmp_player));

    // What write_files_together leaves behind: the files in place, no journal.
    ASSERT_TRUE(write_files_together(
        {{"plrobjs/clanlock/5.locker", "", true}, {"plrobjs/a-b/alice", "third", false}}));
    // The flag of an entry chooses between deleting the file and writing the given bytes, so here
    // the locker file goes and the player file is replaced in one step.
    EXPECT_FALSE(std::filesystem::exists("plrobjs/clanlock/5.locker"));
    EXPECT_EQ(file_bytes("plrobjs/a-b/alice"), "third");
    EXPECT_FALSE(std::filesystem::exists(FILE_JOURNAL));
    // Without a journal the replay has nothing to do, so running it on a normal boot is harmless
    // to the files.
    replay_file_journal();
    EXPECT_EQ(file_bytes("plrobjs/a-b/alice"), "third");
}

// A sword handed from one mortal to another, then deposited in the locker or carried into
// the clan: the giver's file changes in the same step, so a kill right after finds it once.
TEST_F(Clans, AClanStepAlsoWritesTheFilesOfThoseObjectsCameFrom) {
    char_data *lead = leader_of("Alice", "Wolves");
    clan *c = FindClan(lead->specials2.clannum);
    struct Case {
        const char *giver, *receiver;
        bool member; // deposited by a member, else carried in by an applicant taken in
        int receiver_keeps, in_locker;
    } cases[] = {{"Ann", "Bob", true, 0, 1}, {"Dan", "Eve", false, 1, 0}};
    // Both players are saved before the sword changes hands, so at that moment the disk still
    // shows it with the giver. Bob's deposit must end as giver 0, receiver 0, locker +1; Eve's
    // admission as giver 0, receiver 1, locker unchanged.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.receiver);
        char_data *giver = player_at(k.giver, 10);
        char_data *receiver = k.member ? member_of(k.receiver, lead) : applicant(k.receiver, lead);
        obj_data *sword = load(SWORD);
        obj_to_char(sword, giver);
        ASSERT_EQ(SaveCharV4(giver, 3, 0, -1), 1);
        ASSERT_EQ(SaveCharV4(receiver, 3, 0, -1), 1);
        obj_from_char(sword);
        obj_to_char(sword, receiver);
        // Bob's sword stays in the locker for the second pass, so the check uses the difference
        // and not the total.
        const int stored = c->numitems;
        if (k.member)
            EXPECT_EQ(locker(receiver, DEPOSIT, "sword"), 1);
        else
            do_accept(lead, k.receiver, 0, 0);
        take(lead);
        take(receiver);
        EXPECT_EQ(saved_objects(k.giver), 0);
        EXPECT_EQ(saved_objects(k.receiver), k.receiver_keeps);
        EXPECT_EQ(c->numitems - stored, k.in_locker);
        // Written once: the next clan step need not write the giver again.
        std::filesystem::remove(std::string("plrobjs/") + (k.member ? "a-b/ann" : "c-d/dan"));
        // The giver's file was just removed. If this step wrote the giver again the file would
        // come back and count 0 objects instead of giving -1.
        do_separate(receiver, "", 0, 0);
        take(receiver);
        EXPECT_EQ(saved_objects(k.giver), -1);
    }
}

// A deletion whose clan step cannot be written is refused: the player file, clan.dat and
// the clan in memory stay as they were, for a member and for a leader, in both builds
// where a deletion leaves the clan.
TEST_F(Clans, ADeletionWhoseClanStepFailsDeletesNothing) {
    struct Case {
        int build;
        bool leader;
        const char *lead, *member, *clan;
    } cases[] = {{2, false, "Alice", "Bob", "Wolves"},
                 {2, true, "Cora", "Dirk", "Bears"},
                 {3, false, "Emma", "Finn", "Crows"},
                 {3, true, "Gus", "Hal", "Owls"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(sformat("build %d, %s", k.build, k.leader ? "leader" : "member"));
        vrell_test::BuildScope build(k.build);
        const auto [lead, id, bob] = clan_with_member(k.lead, k.clan, k.member);
        // The other of the two stays in the game, which lets the checks below see that neither
        // lost the clan.
        char_data *goner = k.leader ? lead : bob;
        ASSERT_EQ(SaveCharV4(goner, 3, 0, -1), 1);
        take(lead);
        take(bob);
        std::string path;
        ASSERT_TRUE(GetFilename(GET_NAME(goner), path));
        const std::string player_file = file_bytes(path), clan_file = file_bytes("clan.dat");
        // Moved aside rather than removed, so the very same bytes can be put back for the second
        // attempt.
        std::filesystem::rename("clan.dat", "clan.dat.kept");
        std::filesystem::create_directory("clan.dat");

        testing::internal::CaptureStderr();
        EXPECT_FALSE(DeleteChar(goner));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(take(goner), "The clan file cannot be written; nothing was changed.\n\r");
        EXPECT_EQ(file_bytes(path), player_file);
        // Holds for both kinds of deletion: the roster and both clan numbers are intact, also
        // where the leader's deletion would have ended the clan.
        ASSERT_NE(FindClan(id), nullptr);
        EXPECT_EQ(FindClan(id)->members, std::vector<std::string>{k.member});
        EXPECT_EQ(bob->specials2.clannum, id);
        EXPECT_EQ(lead->specials2.clannum, id);

        std::filesystem::remove("clan.dat");
        std::filesystem::rename("clan.dat.kept", "clan.dat");
        EXPECT_EQ(file_bytes("clan.dat"), clan_file);
        // With the file writable again the same call succeeds, so the refusal left the player in a
        // state that can still be deleted.
        EXPECT_TRUE(DeleteChar(goner));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// With clan.dat refused at boot, a clan number the table lacks is kept (restoring the
// file brings the membership back); with a table read whole it is cleared.
TEST_F(Clans, ADamagedTableLeavesClanNumbersAlone) {
    char_data *bob = player_at("Bob", 10);
    bob->specials2.clannum = 101;
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    struct Case {
        const char *what;
        std::function<void()> make;
        int kept;
    };
    // The order of the rows matters. The first file promises two members and lists one, so it is
    // refused and moved to a kept copy. The second row adds nothing and finds just that copy,
    // which still counts as damage. The third supplies a sound table without clan 101, so the
    // number may be cleared.
    const Case cases[] = {
        {"refused", [] { put_file("clan.dat", "# Wolves 101 Alice 2\nBob\n"); }, 101},
        {"only the kept copy", [] {}, 101},
        {"read whole", [] { put_file("clan.dat", "# Owls 102 Dan 0\n"); }, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Number and flag are set anew because the pass before may have changed them; otherwise
        // the flag check below could see an old mark.
        bob->specials2.clannum = 101;
        REMOVE_BIT(bob->specials2.act, PLR_CRASH);
        clear_clans();
        k.make();
        testing::internal::CaptureStderr();
        LoadClans();
        testing::internal::GetCapturedStderr();
        // Three ways into the clan table are tried with the same stale number: the locker, leaving
        // the clan and a change of name. The player gets the same answer in all rows; what differs
        // is whether the number survives.
        EXPECT_EQ(locker(bob, BROWSE, ""), 1);
        EXPECT_EQ(take(bob), "You're not in a clan!\n\r");
        EXPECT_EQ(bob->specials2.clannum, k.kept);
        // Clearing the number marks the player as needing a save. A kept number is no change and
        // sets no mark.
        EXPECT_EQ(PLR_FLAGGED(bob, PLR_CRASH), k.kept == 0);
        bob->specials2.clannum = 101;
        do_separate(bob, "", 0, 0);
        EXPECT_EQ(take(bob), "You don't have a clan!\n\r");
        EXPECT_EQ(bob->specials2.clannum, k.kept);
        bob->specials2.clannum = 101;
        ChangeClanMemberName(bob, "Bob", "Robert");
        EXPECT_EQ(bob->specials2.clannum, k.kept);
    }
}

} // namespace

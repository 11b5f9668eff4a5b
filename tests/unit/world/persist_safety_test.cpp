// What the save files must survive: a login with an old copy of the player, damaged
// files, failed writes (automatic save, forced rent, rent), idle-out without a
// connection, a crash's leftover temporaries, and the files' permissions.
#include <gtest/gtest.h>

#include <regex>
#include <sys/stat.h>

#include "../../fixtures/players/persist_world.h"
#include "world/handler.h"
#include "world/limits.h"
#include "world/objsave.h"
#include "world/playerfile.h"

using namespace persist_fixture;

namespace {

const char *BOB = "plrobjs/a-b/bob";

int list_len(const obj_data *o) {
    int n = 0;
    for (; o; o = o->next_content)
        ++n;
    return n;
}

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; ++p)
        ++n;
    return n;
}

unsigned mode_of(const char *path) {
    struct stat st {};
    return stat(path, &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

// The bytes of a string field as the file holds it.
std::string str_field(int tag, const std::string &s) {
    Bytes b;
    b.tag(tag).str(s);
    return b.s;
}

class PersistSafety : public PersistWorld {
  protected:
    // Bob with a bag holding a sword, saved in full.
    char_data *saved_bob(int bad_pws = 0) {
        char_data *ch = make_player("Bob");
        obj_data *bag = load(BAG);
        obj_to_char(bag, ch);
        obj_to_obj(load(SWORD), bag);
        ch->specials2.bad_pws = ubyte(bad_pws);
        EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        return ch;
    }
    int load_damage(int mask) {
        char_data *ch = make_player("", true, -1);
        int damaged = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadCharV4("Bob", ch, mask, &damaged), 0);
        testing::internal::GetCapturedStderr();
        return damaged;
    }
};

// The login's save changes the counter and the host of the file as it is now, and no
// other byte; the counter stays full at 255.
TEST_F(PersistSafety, LoginRecordChangesOnlyCounterAndHost) {
    struct Case {
        int stored;
        bool failed;
        int expect;
    } cases[] = {{0, true, 1}, {254, true, 255}, {255, true, 255}, {7, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        saved_bob(c.stored);
        const std::string before = file_bytes(BOB);
        int was = -1;
        ASSERT_EQ(SaveLoginRecord("Bob", c.failed, "far.away.example", &was), 1);
        EXPECT_EQ(was, c.stored);

        std::string expect = before;
        Bytes counter;
        counter.tag(1039).i8(c.stored);
        size_t at = expect.find(counter.s);
        ASSERT_NE(at, std::string::npos);
        expect[at + 4] = char(uint8_t(c.expect));
        const std::string old_host = str_field(1008, "localhost");
        at = expect.find(old_host);
        ASSERT_NE(at, std::string::npos);
        expect.replace(at, old_host.size(), str_field(1008, "far.away.example"));
        EXPECT_EQ(file_bytes(BOB), expect);
        EXPECT_EQ(mode_of(BOB), 0640u);
    }
}

// A damaged player section is left alone by the login's save.
TEST_F(PersistSafety, LoginRecordLeavesADamagedFileAlone) {
    saved_bob();
    std::string f = file_bytes(BOB);
    std::string cut = f.substr(0, f.find(str_field(1048, "ab12cd34ef")));
    put_file(BOB, cut);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveLoginRecord("Bob", true, "x", nullptr), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("login record of plrobjs/a-b/bob: the player section is damaged"),
              std::string::npos);
    EXPECT_EQ(file_bytes(BOB), cut);
}

// Each way a file may not be read whole is reported for its section; a damaged object
// section leaves a copy of the file beside it, kept from being overwritten.
TEST_F(PersistSafety, DamagedSectionsAreReportedAndObjectDamageKeepsACopy) {
    saved_bob();
    const std::string good = file_bytes(BOB);
    auto i32_at = [&](size_t p) {
        return int32_t(uint32_t(uint8_t(good[p])) | uint32_t(uint8_t(good[p + 1])) << 8 |
                       uint32_t(uint8_t(good[p + 2])) << 16 | uint32_t(uint8_t(good[p + 3])) << 24);
    };
    const size_t plroff = size_t(i32_at(8)), objoff = size_t(i32_at(12));
    auto with_i32 = [&](std::string f, size_t p, int32_t v) {
        Bytes b;
        b.i32(v);
        f.replace(p, 4, b.s);
        return f;
    };
    const size_t hash_at = good.find(str_field(1048, "ab12cd34ef"));
    struct Case {
        const char *what;
        std::string bytes;
        int damaged;
    } cases[] = {
        {"cut before the hash", good.substr(0, hash_at), LOAD_PLAYER},
        {"bad length of the hash", with_i32(good, hash_at + 4, 5000), LOAD_PLAYER},
        {"unknown player tag", with_i32(good, plroff, 2000), LOAD_PLAYER},
        {"unknown object tag", with_i32(good, objoff + 6, 4242), LOAD_OBJECTS},
        {"object offset out of the file", with_i32(good, 12, 1 << 20), LOAD_OBJECTS},
        {"whole", good, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("plrobjs/a-b/bob.bad");
        put_file(BOB, c.bytes);
        EXPECT_EQ(load_damage(LOAD_PLAYER | LOAD_OBJECTS | LOAD_ALIASES), c.damaged);
        EXPECT_EQ(std::filesystem::exists("plrobjs/a-b/bob.bad"), c.damaged == LOAD_OBJECTS);
        if (c.damaged == LOAD_OBJECTS) {
            EXPECT_EQ(file_bytes("plrobjs/a-b/bob.bad"), c.bytes);
        }
    }

    // The same damage again makes no second copy; other damage never replaces the first.
    std::filesystem::remove("plrobjs/a-b/bob.bad");
    const std::string first = with_i32(good, objoff + 6, 4242);
    put_file(BOB, first);
    load_damage(LOAD_OBJECTS);
    load_damage(LOAD_OBJECTS);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/a-b/bob.bad.1"));
    const std::string second = with_i32(good, 12, 1 << 20);
    put_file(BOB, second);
    char_data *ch = make_player("", true, -1);
    testing::internal::CaptureStderr();
    LoadCharV4("Bob", ch, LOAD_OBJECTS | LOAD_PLAYER);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("plrobjs/a-b/bob could not be read whole; a copy is kept as "
                       "plrobjs/a-b/bob.bad.1"),
              std::string::npos);
    // The rewrite that follows loses nothing the copies do not hold.
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
    EXPECT_EQ(file_bytes("plrobjs/a-b/bob.bad"), first);
    EXPECT_EQ(file_bytes("plrobjs/a-b/bob.bad.1"), second);
}

// A name without a file is the normal case and prints nothing; any other failure to
// read goes through the time-stamped log.
TEST_F(PersistSafety, LoadReportsOnlyRealErrorsWithATimeStamp) {
    char_data *ch = make_player("", true, -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadCharV4("Swordfish", ch, LOAD_PLAYER), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    std::filesystem::create_directories("plrobjs/s-t/swordfish"); // read fails: a directory
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadCharV4("Swordfish", ch, LOAD_PLAYER), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::regex_search(
        err, std::regex("^\\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d :: SYSERR: reading "
                        "plrobjs/s-t/swordfish: Is a directory\n$")))
        << err;
}

TEST_F(PersistSafety, RewrittenFilesAreNotWorldReadable) {
    umask(0);
    char_data *ch = saved_bob();
    EXPECT_EQ(mode_of(BOB), 0640u);
    ASSERT_EQ(SaveCharV4(ch, 1, 0, -1), 1);
    EXPECT_EQ(mode_of(BOB), 0640u);
    umask(027);
}

// A failed automatic save keeps the flag for the next pass and says so; the others of
// the pass are written, and no temporary stays behind.
TEST_F(PersistSafety, AutoSaveKeepsTheFlagOfAFailedSave) {
    char_data *cid = make_player("Cid");
    char_data *ann = make_player("Ann");
    for (char_data *ch : {cid, ann}) {
        obj_to_char(load(GEM), ch);
        ch->specials2.act |= PLR_CRASH;
        ch->desc->next = descriptor_list;
        descriptor_list = ch->desc;
    }
    std::filesystem::remove_all("plrobjs/c-d");
    testing::internal::CaptureStderr();
    AutoSave();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SYSERR: automatic save of Cid failed"), std::string::npos) << err;
    EXPECT_TRUE(cid->specials2.act & PLR_CRASH);
    EXPECT_FALSE(ann->specials2.act & PLR_CRASH);

    std::filesystem::create_directories("plrobjs/c-d");
    testing::internal::CaptureStderr();
    AutoSave();
    testing::internal::GetCapturedStderr();
    descriptor_list = nullptr;
    EXPECT_FALSE(cid->specials2.act & PLR_CRASH);
    for (const char *name : {"Cid", "Ann"}) {
        char_data *back = make_player("", true, -1);
        ASSERT_EQ(LoadCharV4(name, back, LOAD_OBJECTS | LOAD_PLAYER), 0);
        EXPECT_EQ(list_len(back->carrying), 1) << name;
    }
    for (const char *d : {"plrobjs/a-b", "plrobjs/c-d"})
        for (auto &e : std::filesystem::directory_iterator(d))
            EXPECT_FALSE(is_stale_temporary(e.path().filename().string())) << e.path();
}

// Forced rent takes nothing away when its file cannot be written.
TEST_F(PersistSafety, FailedForcedRentDestroysNothing) {
    char_data *ch = make_player("Bob");
    for (int b = 0; b < 5; ++b) {
        obj_data *bag = load(BAG);
        obj_to_char(bag, ch);
        for (int g = 0; g < 4; ++g)
            obj_to_obj(load(GEM), bag);
    }
    for (int i = 0; i < 45; ++i)
        obj_to_char(load(SWORD), ch);
    obj_to_char(load(KEY), ch);
    ASSERT_EQ(CountObjs(ch), 70);
    std::filesystem::remove_all("plrobjs/a-b");
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveCharV4(ch, 7, 1, -1), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("over item limit"), std::string::npos);
    EXPECT_EQ(list_len(ch->carrying), 71); // flattened, all still there, the key too
    for (obj_data *o = ch->carrying; o; o = o->next_content)
        EXPECT_FALSE(o->extracted);

    // Written the next time: then the key and the nine lowest go.
    std::filesystem::create_directories("plrobjs/a-b");
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveCharV4(ch, 7, 1, -1), 1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err, "extracted: over item limit."), 9u);
    EXPECT_EQ(list_len(ch->carrying), 61);
}

// Forced rent destroys an unrentable bag with what is still inside it, as before, but
// only after the file holds the rest.
TEST_F(PersistSafety, ForcedRentDestroysUnrentableContainersWithTheirContents) {
    char_data *ch = make_player("Bob");
    obj_data *bag = load(BAG);
    bag->obj_flags.extra_flags |= ITEM_NORENT;
    obj_to_char(bag, ch);
    obj_to_obj(load(SWORD), bag);
    obj_to_obj(load(KEY), bag);
    obj_data *kept = load(BAG);
    obj_to_char(kept, ch);
    obj_to_obj(load(GEM), kept);
    obj_to_obj(load(LANTERN), kept);
    testing::internal::CaptureStderr();
    ASSERT_EQ(SaveCharV4(ch, 7, 1, -1), 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(list_len(ch->carrying), 2); // the kept bag and its gem, flat
    for (obj_data *o = ch->carrying; o; o = o->next_content)
        EXPECT_NE(o->obj_flags.extra_flags & ITEM_NORENT, ITEM_NORENT);
    EXPECT_EQ(kept->contains, nullptr);
    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Bob", back, LOAD_OBJECTS), 0);
    EXPECT_EQ(list_len(back->carrying), 2);
}

// Idling out after link loss writes what reached the player since, before destroying it.
TEST_F(PersistSafety, IdleOutWithoutConnectionSavesFirst) {
    char_data *ch = make_player("Ida");
    ASSERT_EQ(SaveCharV4(ch, 3, 0, -1), 1); // the save at link loss: nothing carried
    std::strcpy(ch->tmp_pwd, ch->desc->pwd);
    std::strcpy(ch->tmp_host, ch->desc->host);
    delete ch->desc;
    ch->desc = nullptr;
    obj_to_char(load(GEM), ch); // given to the link-dead player
    obj_to_char(load(SWORD), ch);
    ch->specials.timer = IDLE_RENT_TICKS;
    ch->specials.was_in_room = 5;
    testing::internal::CaptureStderr();
    check_idling(ch);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ch->extracted);

    char_data *back = make_player("", true, -1);
    ASSERT_EQ(LoadCharV4("Ida", back, LOAD_OBJECTS | LOAD_PLAYER), 0);
    EXPECT_EQ(list_len(back->carrying), 2);
    EXPECT_STREQ(back->desc->pwd, "ab12cd34ef"); // the hash kept at link loss
    EXPECT_STREQ(host_name, "localhost");
}

// Without a hash to write, the link-dead player is not rented out: its objects stay.
TEST_F(PersistSafety, IdleOutWithoutAHashKeepsThePlayer) {
    char_data *ch = make_player("Ida");
    delete ch->desc;
    ch->desc = nullptr;
    obj_to_char(load(GEM), ch);
    ch->specials.timer = IDLE_RENT_TICKS;
    ch->specials.was_in_room = 5;
    testing::internal::CaptureStderr();
    check_idling(ch);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ch->extracted);
    EXPECT_EQ(list_len(ch->carrying), 1);
    EXPECT_NE(err.find("SYSERR: idle rent save failed for Ida"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("plrobjs/i-j/ida"));
}

// A renter leaves no follower pointing at it, and follows nobody.
TEST_F(PersistSafety, RentEndsFollowing) {
    char_data *ch = make_player("Bob", true, 4);
    char_data *pet = make_player("Pet", false, 4);
    char_data *lead = make_player("Lead", false, 4);
    add_follower(pet, ch);
    add_follower(ch, lead);
    ASSERT_EQ(pet->master, ch);
    testing::internal::CaptureStderr();
    do_rent(ch, "", 0, 1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(ch->desc->connected, CON_SLCT);
    off_list.push_back(ch);
    EXPECT_EQ(pet->master, nullptr);
    EXPECT_EQ(ch->followers, nullptr);
    EXPECT_EQ(ch->master, nullptr);
    EXPECT_EQ(lead->followers, nullptr);
}

// The boot removes what a crash left between a save's write and its rename, and only that.
TEST_F(PersistSafety, StaleTemporariesAreRemovedAtBoot) {
    for (const char *d : {"boards", "misc", "database", "plrobjs/clanlock"})
        std::filesystem::create_directories(d);
    for (const char *f : {"plrobjs/a-b/bob.tmpAb12Cd", "plrobjs/a-b/bob.mail.tmpX1y2Z3",
                          "plrobjs/OTHERS/q.tmp000000", "plrobjs/a-b/bob", "plrobjs/a-b/bob.tmp",
                          "plrobjs/a-b/bob.tmpl", "plrobjs/a-b/bob.bad", "clan.dat.tmpQw12Er",
                          "boards/Board.mort.tmpAAAAAA", "misc/vote_results.tmp123abc",
                          "database/next_idnum.tmpZZ99zz", "plrobjs/clanlock/3.locker.tmpa1b2c3"})
        put_file(f, "x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(remove_stale_player_temporaries(), 8);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(":: Removed 8 stale temporary files from the data directory."),
              std::string::npos);
    for (const char *f : {"plrobjs/a-b/bob.tmpAb12Cd", "plrobjs/OTHERS/q.tmp000000",
                          "clan.dat.tmpQw12Er", "boards/Board.mort.tmpAAAAAA",
                          "misc/vote_results.tmp123abc", "database/next_idnum.tmpZZ99zz"})
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    for (const char *f :
         {"plrobjs/a-b/bob", "plrobjs/a-b/bob.tmp", "plrobjs/a-b/bob.tmpl", "plrobjs/a-b/bob.bad"})
        EXPECT_TRUE(std::filesystem::exists(f)) << f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(remove_stale_player_temporaries(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace

// A damaged file whose copy cannot be kept is left as it is: no save writes over it or
// removes it until an operator acts (makes room for the copy, or moves the file away).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../fixtures/players/persist_world.h"
#include "failing_write.h"
#include "world/filefmt.h"
#include "world/playerfile.h"

using namespace persist_fixture;
namespace fs = std::filesystem;

namespace {

const char *BOB = "plrobjs/a-b/bob";

int32_t i32_at(const std::string &s, size_t p) {
    return int32_t(uint32_t(uint8_t(s[p])) | uint32_t(uint8_t(s[p + 1])) << 8 |
                   uint32_t(uint8_t(s[p + 2])) << 16 | uint32_t(uint8_t(s[p + 3])) << 24);
}

bool has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

class DamagedHold : public PersistWorld {
  protected:
    // Bob's file with a bag and a sword, its first object record's tag spoilt.
    std::string damaged_bob() {
        char_data *ch = make_player("Bob");
        obj_data *bag = load(BAG);
        obj_to_char(bag, ch);
        obj_to_obj(load(SWORD), bag);
        EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        std::string f = file_bytes(BOB);
        Bytes bad;
        bad.i32(4242);
        f.replace(size_t(i32_at(f, 12)) + 6, 4, bad.s);
        put_file(BOB, f);
        return f;
    }
};

// The copy cannot be made (a folder stands where it goes) or every numbered copy is taken
// by other bytes: the saves that follow are refused and the file keeps its bytes; once the
// operator acts, the next save goes through and the bytes are somewhere.
TEST_F(DamagedHold, PlayerFileWithoutACopyIsNotWrittenOverUntilTheOperatorActs) {
    for (bool used_up : {false, true}) {
        SCOPED_TRACE(used_up ? "copies used up" : "copy fails");
        const std::string bytes = damaged_bob();
        std::unique_ptr<vrell_test::folder_in_place> no_copy;
        if (used_up) {
            for (int n = 0; n < MAX_DAMAGED_COPIES; ++n)
                put_file(std::string(BOB) + ".bad" + (n ? sformat(".%d", n) : ""),
                         "older damage " + std::to_string(n));
        } else {
            no_copy = std::make_unique<vrell_test::folder_in_place>(std::string(BOB) + ".bad");
        }

        char_data *ch = make_player("", true, -1);
        int damaged = 0;
        testing::internal::CaptureStderr();
        ASSERT_EQ(LoadCharV4("Bob", ch, LOAD_OBJECTS | LOAD_PLAYER, &damaged), 0);
        EXPECT_EQ(damaged, LOAD_OBJECTS);
        EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 0);
        EXPECT_EQ(SaveCharV4(ch, 1, 0, -1), 0);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(has(log, "no copy of the damaged plrobjs/a-b/bob could be kept")) << log;
        EXPECT_TRUE(has(log, "the damaged plrobjs/a-b/bob still has no copy")) << log;
        EXPECT_EQ(file_bytes(BOB), bytes);

        // The operator acts: an old copy goes, or the damaged file is moved away.
        if (used_up)
            fs::remove(std::string(BOB) + ".bad.7");
        else
            fs::rename(BOB, "bob.for-repair");
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveCharV4(ch, 3, 0, -1), 1);
        log = testing::internal::GetCapturedStderr();
        if (used_up) {
            EXPECT_TRUE(has(log, "plrobjs/a-b/bob is kept as plrobjs/a-b/bob.bad.7")) << log;
            EXPECT_EQ(file_bytes(std::string(BOB) + ".bad.7"), bytes);
        } else {
            EXPECT_EQ(file_bytes("bob.for-repair"), bytes);
        }
        EXPECT_NE(file_bytes(BOB), bytes);

        no_copy.reset();
        for (const auto &e : fs::directory_iterator("plrobjs/a-b"))
            fs::remove_all(e.path());
    }
}

// A refused file set aside by its reader stays in place when no copy can be kept: neither a
// rewrite nor the removal of an empty table touches it.
TEST_F(DamagedHold, FileSetAsideWithoutACopyIsNeitherRewrittenNorRemoved) {
    fs::create_directories("misc");
    put_file("misc/table", "damaged");
    vrell_test::folder_in_place no_copy("misc/table.bad");
    testing::internal::CaptureStderr();
    EXPECT_EQ(set_damaged_file_aside("misc/table"), "");
    EXPECT_FALSE(write_file_atomic("misc/table", "new"));
    EXPECT_FALSE(remove_save_file("misc/table"));
    EXPECT_FALSE(write_files_together({{"misc/table", "", true}}));
    EXPECT_FALSE(write_files_together({{"misc/other", "x"}, {"misc/table", "new"}}));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file_bytes("misc/table"), "damaged");
    EXPECT_FALSE(fs::exists("misc/other"));
    // Other bytes on disk are the operator's: the hold ends.
    put_file("misc/table", "repaired");
    EXPECT_TRUE(write_file_atomic("misc/table", "new"));
    EXPECT_EQ(file_bytes("misc/table"), "new");
}

} // namespace

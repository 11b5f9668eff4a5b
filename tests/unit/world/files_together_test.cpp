// A stop between two renames of a write that spans several files: a child process does
// the write and dies before its Nth rename; the boot's recovery then runs here and the
// files must be all old or all new.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sys/wait.h>

#include "../../fixtures/players/persist_world.h"
#include "world/filefmt.h"
#include "world/playerfile.h"

using namespace persist_fixture;

namespace {

constexpr int STOPPED = 3;
int renames_seen = 0, stop_at = -1;

void stop_before_nth_rename(const std::string &, const std::string &) {
    if (renames_seen++ == stop_at) _exit(STOPPED);
}

// Runs write in a child stopped before rename number n (from 0). True when the child
// stopped there, false when the write finished with fewer renames.
bool stopped_before_rename(int n, const std::function<void()> &write) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        renames_seen = 0;
        stop_at = n;
        before_file_rename = stop_before_nth_rename;
        write();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status) == STOPPED;
}

// What the next boot does first.
void boot_recovery() {
    testing::internal::CaptureStderr();
    replay_file_journal();
    remove_stale_player_temporaries();
    testing::internal::GetCapturedStderr();
}

// The files of paths as they are now: the bytes, or nothing for a missing file.
using Snapshot = std::map<std::string, std::optional<std::string>>;
Snapshot snapshot(const std::vector<std::string> &paths) {
    Snapshot s;
    for (const std::string &p : paths)
        s[p] = std::filesystem::exists(p) ? std::optional(file_bytes(p)) : std::nullopt;
    return s;
}
void restore(const Snapshot &s) {
    for (const auto &[p, bytes] : s) {
        std::filesystem::remove(p);
        if (bytes) put_file(p, *bytes);
    }
}

class FilesTogether : public PersistWorld {};

// Before the journal is in place a stop leaves every file old; from then on, between any
// two renames, the boot finishes the step and every file is new.
TEST_F(FilesTogether, AStopBetweenRenamesLeavesAllOldOrAllNew) {
    const std::vector<std::string> paths = {"plrobjs/a-b/ann", "plrobjs/a-b/bob", "plrobjs/c-d/cid",
                                            "plrobjs/e-f/eve"};
    put_file(paths[0], "old ann");
    put_file(paths[1], "old bob");
    put_file(paths[3], "old eve"); // cid has no file yet; eve's goes
    const Snapshot old_files = snapshot(paths);
    const Snapshot new_files = {{paths[0], "new ann"},
                                {paths[1], "new bob"},
                                {paths[2], "new cid"},
                                {paths[3], std::nullopt}};
    const std::vector<file_change> changes = {{paths[0], "new ann", false},
                                              {paths[1], "new bob", false},
                                              {paths[2], "new cid", false},
                                              {paths[3], "", true}};
    int n = 0;
    for (; stopped_before_rename(n, [&] { write_files_together(changes); }); ++n) {
        SCOPED_TRACE(n);
        boot_recovery();
        EXPECT_EQ(snapshot(paths), n == 0 ? old_files : new_files);
        EXPECT_FALSE(std::filesystem::exists(FILE_JOURNAL));
        restore(old_files);
    }
    EXPECT_EQ(n, 4); // the journal and the three files
}

// A player's file and the files of those it received objects from change as one step,
// in a save and in the automatic save: a stop anywhere leaves each object in one file.
TEST_F(FilesTogether, AReceiverAndItsGiversAreWrittenAsOneStep) {
    const std::vector<std::string> paths = {"plrobjs/a-b/ann", "plrobjs/c-d/cid",
                                            "plrobjs/a-b/bob"};
    struct Case {
        const char *what;
        std::function<void(char_data *)> save;
    } cases[] = {
        {"save", [](char_data *bob) { SaveCharV4(bob, 3, 0, -1); }},
        {"automatic save",
         [](char_data *bob) {
             bob->specials2.act |= PLR_CRASH;
             descriptor_list = bob->desc;
             AutoSave();
         }},
    };
    char_data *ann = make_player("Ann"), *cid = make_player("Cid"), *bob = make_player("Bob");
    ann->specials2.idnum = 1;
    cid->specials2.idnum = 3;
    bob->specials2.idnum = 2;
    obj_to_char(load(GEM), ann);
    obj_to_char(load(SWORD), cid);
    ASSERT_EQ(SaveCharV4(ann, 3, 0, -1), 1);
    ASSERT_EQ(SaveCharV4(cid, 3, 0, -1), 1);
    ASSERT_EQ(SaveCharV4(bob, 3, 0, -1), 1);
    const Snapshot before = snapshot(paths);
    // Both come to Bob: Ann's gem by Cid, who had it from her.
    obj_data *gem = ann->carrying, *sword = cid->carrying;
    obj_from_char(gem);
    obj_to_char(gem, cid);
    obj_from_char(gem);
    obj_to_char(gem, bob);
    obj_from_char(sword);
    obj_to_char(sword, bob);

    // Read into a record off the character list, where no save would take it for a giver.
    auto held = [this](const char *name) {
        char_data *back = new char_data;
        clear_char(back);
        attach_desc(back);
        EXPECT_EQ(LoadCharV4(name, back, LOAD_OBJECTS | LOAD_PLAYER), 0) << name;
        int n = 0;
        for (obj_data *o = back->carrying; o; o = o->next_content)
            ++n;
        delete back->desc;
        back->desc = nullptr;
        free_char(back);
        return n;
    };
    for (const Case &c : cases) {
        int n = 0;
        for (; stopped_before_rename(n, [&] { c.save(bob); }); ++n) {
            SCOPED_TRACE(std::string(c.what) + " stopped before rename " + std::to_string(n));
            boot_recovery();
            const int ann_has = held("Ann"), cid_has = held("Cid"), bob_has = held("Bob");
            EXPECT_EQ(ann_has + cid_has + bob_has, 2);
            EXPECT_TRUE(bob_has == 0 || bob_has == 2) << bob_has;
            restore(before);
        }
        EXPECT_EQ(n, 4) << c.what; // the journal and the three files
    }
    descriptor_list = nullptr;
}

} // namespace

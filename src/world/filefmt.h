// Little-endian tagged binary layers shared by the save files (players, lockers,
// boards, mail). A writer builds the file in memory so the whole file can be put
// in place with one rename; a reader walks a loaded copy and bounds every length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BinWriter {
  public:
    // Writes at the current position, overwriting or extending.
    void put_bytes(const void *src, size_t len);
    void put_i8(int8_t v) { put_bytes(&v, 1); }
    void put_u8(uint8_t v) { put_bytes(&v, 1); }
    void put_i16(int16_t v);
    void put_u16(uint16_t v) { put_i16(int16_t(v)); }
    void put_i32(int32_t v);
    void put_i64(int64_t v);
    void put_f32(float v);
    // A string payload: int32 length counting the closing NUL, the bytes, the NUL.
    void put_string(const char *s);
    void put_string(const std::string &s) { put_string(s.c_str()); }
    // A block payload: int32 byte count, then the bytes.
    void put_block(const void *src, int32_t len);

    size_t tell() const { return pos_; }
    void seek(size_t pos) { pos_ = pos; }
    void seek_end() { pos_ = data_.size(); }
    const std::string &data() const { return data_; }
    std::string &data() { return data_; }

  private:
    std::string data_;
    size_t pos_ = 0;
};

class BinReader {
  public:
    BinReader() = default;
    explicit BinReader(std::string data) : data_(std::move(data)) {}

    // Each getter returns false at the end of the data (the target is left as it was).
    bool get_bytes(void *dst, size_t len);
    bool get_i8(int8_t &v) { return get_bytes(&v, 1); }
    bool get_u8(uint8_t &v) { return get_bytes(&v, 1); }
    bool get_i16(int16_t &v);
    bool get_u16(uint16_t &v);
    bool get_i32(int32_t &v);
    bool get_i64(int64_t &v);
    bool get_f32(float &v);
    // A length-prefixed payload into a field of cap bytes: the whole stored payload is
    // consumed, at most cap bytes are kept. For text the field always ends with a NUL.
    bool get_block(void *dst, size_t cap, size_t *kept = nullptr);
    bool get_text(char *dst, size_t cap);
    bool get_text(std::string &dst, size_t cap);

    size_t tell() const { return pos_; }
    bool seek(size_t pos);
    size_t size() const { return data_.size(); }
    bool at_end() const { return pos_ >= data_.size(); }
    const std::string &data() const { return data_; }

  private:
    // Consumes the int32 length of a payload; false when it is negative or runs past the end.
    bool get_length(size_t &len);
    std::string data_;
    size_t pos_ = 0;
};

// Reads a whole file; false when it cannot be opened.
bool read_whole_file(const std::string &path, std::string &out);
// Rewritten files may be read by the group (the operator's tools), never by others.
constexpr unsigned SAVE_FILE_MODE = 0640;
// Writes a file under a temporary name in the same folder, syncs it and renames it
// over the old one, so a failed write never leaves half a file. False on any failure.
bool write_file_atomic(const std::string &path, const std::string &data);
// The same in steps, so one sync can cover many files: stage_file writes the whole
// data to a temporary (named in tmp) without syncing; sync_staged flushes the file
// system holding a staged file; commit_staged renames it over path; discard_staged
// removes it. A failed step removes its temporary and clears tmp.
bool stage_file(const std::string &path, const std::string &data, std::string &tmp);
bool sync_staged(const std::string &tmp);
bool commit_staged(std::string &tmp, const std::string &path);
void discard_staged(std::string &tmp);
// True for a name of the form the staging leaves behind when a crash comes
// between the write and the rename ("name.tmpXXXXXX").
bool is_stale_temporary(const std::string &file_name);

// Keeps the bytes of a file a reader could not use beside it: path.bad, then path.bad.1,
// .2 ... up to MAX_DAMAGED_COPIES. An older copy is never replaced: the same bytes need no
// second copy, other bytes get the next free number. Returns the copy's name, or "" when
// none was kept: then the file is held (logged), and no write or removal through this
// module touches it while it holds those bytes and still no copy can be made.
constexpr int MAX_DAMAGED_COPIES = 100;
std::string keep_damaged_copy(const std::string &path, const std::string &data);
// True (logged) while path is held as above. Each ask tries the copy again; the hold ends
// once a copy is made or the file no longer holds the damaged bytes (an operator acted).
bool damaged_file_held(const std::string &path);
// Removes a rewritten file that is to have no content; true when it is gone, false when
// it is held or cannot be removed.
bool remove_save_file(const std::string &path);
// The same for a refused file that must not be read again: once its copy is kept the file
// itself goes (it stays when no copy could be kept). Returns the copy's name or "".
std::string set_damaged_file_aside(const std::string &path);

// Files that must change together (a locker move, a clan change with its members' files):
// with remove set the file is deleted, else it gets data.
struct file_change {
    std::string path;
    std::string data;
    bool remove = false;
};
// The journal naming the staged files of a write in progress, in the data directory.
constexpr const char *FILE_JOURNAL = "commit.journal";
// Writes every change as one step: all are staged and synced, the journal naming them is
// written and synced (the step is made from here on), then the files are renamed into
// place one after another and the journal goes. False, with no file changed, when a
// check, the staging or the journal fails. A stop before the journal is in place leaves
// every file old (the temporaries go at the next boot); a stop after it, even between
// two renames, is finished by replay_file_journal at the next boot, so every file is new.
// A rename refused after the journal is logged; the others are still made.
bool write_files_together(const std::vector<file_change> &changes);
// Run at boot before the stale temporaries are removed.
void replay_file_journal();
// Test seam: when set, called before every rename that puts a written file (the journal
// among them) in place, so a test can stop the process between two renames.
extern void (*before_file_rename)(const std::string &from, const std::string &to);

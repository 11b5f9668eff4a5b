/*
 * Packs values into a little-endian byte buffer and reads them back with bounds checks, then puts
 * such data on disk so that a target holds its old or its new contents, not a mix. A single file
 * is staged as a temporary beside its target, flushed, and renamed over it. Several files go
 * through a journal, written once all of them are staged and flushed, and replayed at boot if a
 * stop came in between. Both routes ask a shared table of damaged files first, and a path listed
 * there is refused while its bytes have no copy.
 */
#include "world/filefmt.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/utils.h"

// Writes at pos_, over existing bytes if pos_ lies inside the buffer, and grows it only for what
// runs past the end: with 10 bytes held and pos_ at 8, putting 4 gives 12.
void BinWriter::put_bytes(const void *src, size_t len) {
    if (pos_ + len > data_.size()) data_.resize(pos_ + len);
    if (len) std::memcpy(&data_[pos_], src, len);
    pos_ += len;
}

// Shifting fixes the low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void BinWriter::put_i16(int16_t v) {
    uint16_t u = uint16_t(v);
    uint8_t b[2] = {uint8_t(u), uint8_t(u >> 8)};
    put_bytes(b, 2);
}

void BinWriter::put_i32(int32_t v) {
    uint32_t u = uint32_t(v);
    uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    put_bytes(b, 4);
}

void BinWriter::put_i64(int64_t v) {
    uint64_t u = uint64_t(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(u >> (8 * i));
    put_bytes(b, 8);
}

// Stores the bit pattern, not a converted number: 1.0f goes out as the integer 0x3F800000.
void BinWriter::put_f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put_i32(int32_t(u));
}

// The length prefix counts the closing NUL, so "abc" is stored as 4 and four bytes, and an empty
// string as 1 and one NUL. s must not be null.
void BinWriter::put_string(const char *s) {
    size_t len = std::strlen(s) + 1;
    put_i32(int32_t(len));
    put_bytes(s, len);
}

// len must not be negative: get_length refuses such a prefix when the block is read back.
void BinWriter::put_block(const void *src, int32_t len) {
    put_i32(len);
    put_bytes(src, size_t(len));
}

// The test subtracts rather than adding to pos_, so a huge len cannot wrap around; this needs pos_
// to stay within the data. A failure moves to the end, so later non-empty reads fail too instead
// of picking up misplaced bytes.
bool BinReader::get_bytes(void *dst, size_t len) {
    if (len > data_.size() - pos_) {
        pos_ = data_.size();
        return false;
    }
    if (len) std::memcpy(dst, data_.data() + pos_, len);
    pos_ += len;
    return true;
}

bool BinReader::get_i16(int16_t &v) {
    uint8_t b[2];
    if (!get_bytes(b, 2)) return false;
    v = int16_t(uint16_t(b[0] | (b[1] << 8)));
    return true;
}

bool BinReader::get_u16(uint16_t &v) {
    int16_t s;
    if (!get_i16(s)) return false;
    v = uint16_t(s);
    return true;
}

bool BinReader::get_i32(int32_t &v) {
    uint8_t b[4];
    if (!get_bytes(b, 4)) return false;
    // Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more would not
    // fit a signed int.
    v = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                (uint32_t(b[3]) << 24));
    return true;
}

bool BinReader::get_i64(int64_t &v) {
    uint8_t b[8];
    if (!get_bytes(b, 8)) return false;
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | b[i];
    v = int64_t(u);
    return true;
}

bool BinReader::get_f32(float &v) {
    int32_t u;
    if (!get_i32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

// Accepts a length only if that many bytes remain, which lets the block and text readers use it
// without another check. A prefix of 100 with 20 bytes left fails and ends the reading.
bool BinReader::get_length(size_t &len) {
    int32_t n;
    if (!get_i32(n)) return false;
    if (n < 0 || size_t(n) > data_.size() - pos_) {
        pos_ = data_.size();
        return false;
    }
    len = size_t(n);
    return true;
}

// Copies at most cap bytes but steps over the whole block, so the next field is still found:
// length 10 with cap 4 keeps 4 and advances 10. The rest of dst is left as it was.
bool BinReader::get_block(void *dst, size_t cap, size_t *kept) {
    size_t len;
    if (!get_length(len)) return false;
    size_t n = len < cap ? len : cap;
    if (n) std::memcpy(dst, data_.data() + pos_, n);
    pos_ += len;
    if (kept) *kept = n;
    return true;
}

bool BinReader::get_text(char *dst, size_t cap) {
    if (cap == 0) return false;
    size_t kept = 0;
    // One byte is held back for the terminator. "abc" stored as 4 bytes and read with cap 4 keeps
    // 3, and the NUL is put at dst[3].
    if (!get_block(dst, cap - 1, &kept)) return false;
    dst[kept] = '\0';
    return true;
}

bool BinReader::get_text(std::string &dst, size_t cap) {
    size_t len;
    if (!get_length(len)) return false;
    size_t n = len < cap ? len : cap;
    std::string s(data_.data() + pos_, n);
    pos_ += len;
    // The stored NUL counts in the length, so the text is cut at the first one; dst changes only
    // on success.
    size_t nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    dst = std::move(s);
    return true;
}

bool BinReader::seek(size_t pos) {
    // The end itself is a valid position; anything beyond it would break the subtraction in
    // get_bytes and get_length.
    if (pos > data_.size()) return false;
    pos_ = pos;
    return true;
}

bool read_whole_file(const std::string &path, std::string &out) {
    FILE *fl = std::fopen(path.c_str(), "rb");
    // When the open fails, out is untouched and errno holds the reason, which callers compare with
    // ENOENT to tell a missing file from an unreadable one.
    if (!fl) return false;
    out.clear();
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fl)) > 0)
        out.append(chunk, n);
    bool ok = !std::ferror(fl);
    std::fclose(fl);
    return ok;
}

// On success tmp names a complete temporary that the caller must commit or discard; on failure tmp
// is empty and no target has been touched.
bool stage_file(const std::string &path, const std::string &data, std::string &tmp) {
    tmp.clear();
    if (damaged_file_held(path)) {
        errno = EEXIST;
        return false;
    }
    // The temporary shares the target's folder because rename cannot cross file systems.
    tmp = path + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        tmp.clear();
        return false;
    }
    const char *p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        // write may take only part of the data or be interrupted by a signal, so the loop goes on
        // from what was accepted.
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= size_t(w);
    }
    // mkstemp makes the file private; the group may read save files, others not.
    if (ok && fchmod(fd, SAVE_FILE_MODE) != 0) ok = false;
    // Some write errors are reported only at close, so its result counts as well.
    if (::close(fd) != 0) ok = false;
    if (!ok) discard_staged(tmp);
    return ok;
}

bool sync_staged(const std::string &tmp) {
    int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One flush of the file system covers every file staged in this pass.
    bool ok = syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

void (*before_file_rename)(const std::string &from, const std::string &to) = nullptr;

namespace {
// Every rename of a written file goes through here, so the seam sees each one.
int rename_into_place(const std::string &from, const std::string &to) {
    if (before_file_rename) before_file_rename(from, to);
    return std::rename(from.c_str(), to.c_str());
}
} // namespace

// tmp is emptied either way: after a successful rename that name no longer exists, and after a
// failed one the temporary is discarded.
bool commit_staged(std::string &tmp, const std::string &path) {
    bool ok = rename_into_place(tmp, path) == 0;
    if (!ok) discard_staged(tmp);
    tmp.clear();
    return ok;
}

void discard_staged(std::string &tmp) {
    if (tmp.empty()) return;
    // Keeps the errno of the failure that led here, so the caller's log line names that and not
    // the result of unlink.
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    tmp.clear();
}

bool write_file_atomic(const std::string &path, const std::string &data) {
    std::string tmp;
    if (!stage_file(path, data, tmp)) return false;
    int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    // The contents must reach the disk before the rename; otherwise a crash could leave the new
    // name on a file with missing data.
    bool ok = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) {
        discard_staged(tmp);
        return false;
    }
    return commit_staged(tmp, path);
}

bool is_stale_temporary(const std::string &file_name) {
    size_t at = file_name.rfind(".tmp");
    // ".tmp" plus the six characters mkstemp fills in make 10: in "bob.tmpA1b2C3" the suffix
    // starts at 3 of 13. A name with nothing before the suffix is not matched.
    if (at == std::string::npos || at == 0 || file_name.size() - at != 10) return false;
    for (size_t i = at + 4; i < file_name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(file_name[i]))) return false;
    return true;
}

namespace {

// Damaged files no copy could keep, with the bytes they held: nothing writes over one of
// them or removes it while it still holds those bytes and no copy can be made.
std::map<std::string, std::string> held_damaged;

// Tries path.bad, then path.bad.1 and so on. A copy already holding the same bytes is reused, so
// repeated calls do not pile up duplicates, and one with other contents is left alone. Returns
// empty when no copy could be made.
std::string copy_damaged(const std::string &path, const std::string &data) {
    for (int n = 0; n < MAX_DAMAGED_COPIES; ++n) {
        std::string copy = path + ".bad" + (n ? sformat(".%d", n) : std::string());
        std::string old;
        if (read_whole_file(copy, old)) {
            if (old == data) return copy;
            continue;
        }
        // Only a missing file means the name is free; one that exists but cannot be read must not
        // be overwritten.
        if (errno != ENOENT) break;
        if (write_file_atomic(copy, data)) return copy;
        break;
    }
    return "";
}

} // namespace

std::string keep_damaged_copy(const std::string &path, const std::string &data) {
    std::string copy = copy_damaged(path, data);
    if (copy.empty()) {
        held_damaged[path] = data;
        log(sformat("SYSERR: no copy of the damaged %s could be kept; it is not written over "
                    "until it is moved away or a copy of it can be made",
                    path.c_str()));
    }
    return copy;
}

// More than a query: each call for a held path tries again to make the copy, and a success
// releases the path. A file that is unreadable for a reason other than being absent still counts
// as held.
bool damaged_file_held(const std::string &path) {
    auto it = held_damaged.find(path);
    if (it == held_damaged.end()) return false;
    const std::string held = it->second;
    std::string now;
    const bool readable = read_whole_file(path, now);
    const bool gone = !readable && errno == ENOENT;
    // The file moved away or changed is the operator's doing; else the bytes are kept first.
    if (!gone && (!readable || now == held)) {
        // The copy is made from the bytes remembered in memory, so it works even if the file can
        // no longer be read.
        const std::string copy = copy_damaged(path, held);
        if (copy.empty()) {
            log(sformat("SYSERR: the damaged %s still has no copy; it is not written over",
                        path.c_str()));
            return true;
        }
        log(sformat("The damaged %s is kept as %s; it may be written again.", path.c_str(),
                    copy.c_str()));
    }
    held_damaged.erase(path);
    return false;
}

bool remove_save_file(const std::string &path) {
    if (damaged_file_held(path)) return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::string set_damaged_file_aside(const std::string &path) {
    std::string data;
    if (!read_whole_file(path, data)) return "";
    std::string copy = keep_damaged_copy(path, data);
    // The original is removed only once its copy exists. If the removal fails, the copy's name is
    // still returned.
    if (!copy.empty() && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        log(sformat("SYSERR: removing the damaged %s: %s", path.c_str(), std::strerror(errno)));
    return copy;
}

namespace {

// Puts the journal's entries in place: a staged file that still exists is renamed over
// its target (one already renamed is gone), a removal is done again. Both repeat safely.
void apply_journal(const std::string &text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string from = line.substr(0, tab), to = line.substr(tab + 1);
        if (from == "-") {
            if (::unlink(to.c_str()) != 0 && errno != ENOENT)
                log(sformat("SYSERR: journal: removing %s: %s", to.c_str(), std::strerror(errno)));
        } else if (rename_into_place(from, to) != 0 && errno != ENOENT) {
            log(sformat("SYSERR: journal: putting %s in place: %s", to.c_str(),
                        std::strerror(errno)));
        }
    }
}

} // namespace

// Whatever can refuse the change comes before the journal, so false means no target was altered.
// After it the result is true, and a rename or removal that fails is only logged.
bool write_files_together(const std::vector<file_change> &changes) {
    // Runs parallel to changes; a removal leaves its entry empty, which discard_staged skips.
    std::vector<std::string> tmps(changes.size());
    auto discard_all = [&tmps] {
        for (std::string &t : tmps)
            discard_staged(t);
    };
    std::string journal;
    for (size_t i = 0; i < changes.size(); ++i) {
        const file_change &c = changes[i];
        // A folder where the file should be would only refuse the rename after the journal.
        struct stat st;
        if (::lstat(c.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            log(sformat("SYSERR: %s is a folder, not a file", c.path.c_str()));
            discard_all();
            return false;
        }
        if (c.remove) {
            // Checked here because apply_journal unlinks directly, without asking about held
            // files.
            if (damaged_file_held(c.path)) {
                discard_all();
                return false;
            }
            journal += "-\t" + c.path + "\n";
            continue;
        }
        if (!stage_file(c.path, c.data, tmps[i])) {
            log(sformat("SYSERR: staging %s: %s", c.path.c_str(), std::strerror(errno)));
            discard_all();
            return false;
        }
        // One line per change, staged name, tab, target, with "-" as the name for a removal. Paths
        // must hold no tab or newline, as apply_journal splits on them.
        journal += tmps[i] + "\t" + c.path + "\n";
    }
    for (const std::string &t : tmps)
        if (!t.empty()) {
            // Only the first staged file is passed on, so the targets of one call must share a
            // file system for the flush to cover them.
            if (!sync_staged(t)) {
                log(sformat("SYSERR: syncing %s: %s", t.c_str(), std::strerror(errno)));
                discard_all();
                return false;
            }
            break;
        }
    // From the journal on, the change is made: a kill is finished at the next boot.
    if (!write_file_atomic(FILE_JOURNAL, journal)) {
        log(sformat("SYSERR: writing %s: %s", FILE_JOURNAL, std::strerror(errno)));
        discard_all();
        return false;
    }
    apply_journal(journal);
    // The journal goes last: removed earlier, a stop midway would leave some files new and others
    // old with nothing to finish them.
    if (::unlink(FILE_JOURNAL) != 0)
        log(sformat("SYSERR: removing %s: %s", FILE_JOURNAL, std::strerror(errno)));
    return true;
}

// Must run before anything clears stale temporaries, because the journal may still name them as
// the new contents. No journal is the normal case and returns silently.
void replay_file_journal() {
    std::string text;
    if (!read_whole_file(FILE_JOURNAL, text)) return;
    log("Finishing the file changes a stop interrupted.");
    apply_journal(text);
    if (::unlink(FILE_JOURNAL) != 0)
        log(sformat("SYSERR: removing %s: %s", FILE_JOURNAL, std::strerror(errno)));
}

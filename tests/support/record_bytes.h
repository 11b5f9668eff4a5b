// Little-endian bytes written by hand by the field tables of the saved files, so that
// a layout is checked against our reading of the tables and not against the code under
// test; and the reading back of single fields.
#pragma once

#include <cstdint>
#include <string>

namespace vrell_test {

struct Bytes {
    std::string s;
    Bytes &i8(int v) {
        s += char(v & 0xff);
        return *this;
    }
    Bytes &i16(int v) {
        i8(v);
        return i8(v >> 8);
    }
    Bytes &i32(int32_t v) {
        uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            s += char((u >> (8 * i)) & 0xff);
        return *this;
    }
    Bytes &i64(int64_t v) {
        uint64_t u = uint64_t(v);
        for (int i = 0; i < 8; ++i)
            s += char((u >> (8 * i)) & 0xff);
        return *this;
    }
    Bytes &str(const std::string &t) {
        i32(int32_t(t.size() + 1));
        s += t;
        s += '\0';
        return *this;
    }
    Bytes &block(const std::string &b) {
        i32(int32_t(b.size()));
        s += b;
        return *this;
    }
    Bytes &tag(int t) { return i32(t); }
    size_t size() const { return s.size(); }
};

inline int32_t i32_at(const std::string &f, size_t p) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | uint8_t(f[p + size_t(i)]);
    return int32_t(u);
}

inline int i16_at(const std::string &f, size_t p) {
    return int(int16_t(uint16_t(uint8_t(f[p]) | (uint8_t(f[p + 1]) << 8))));
}

// Puts `section` in place of the object section of a full-save player file, keeping the
// alias and player sections byte for byte and moving the header offsets.
inline bool replace_objects(std::string &f, const std::string &section) {
    if (f.size() < 16) return false;
    const size_t plroff = size_t(i32_at(f, 8)), objoff = size_t(i32_at(f, 12));
    if (objoff < 16 || plroff < objoff || plroff > f.size()) return false;
    std::string out = f.substr(0, objoff) + section + f.substr(plroff);
    Bytes off;
    off.i32(int32_t(objoff + section.size()));
    out.replace(8, 4, off.s);
    f = out;
    return true;
}

} // namespace vrell_test

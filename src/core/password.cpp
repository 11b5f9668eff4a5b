/*
 * Hashes with the system crypt and checks a typed password by hashing it again with the stored
 * hash as salt, then comparing the first PASSWORD_HASH_LEN characters.
 */
#include "core/password.h"

#include <crypt.h>
#include <cstring>

#include "core/utils.h"

bool crypt_password(const char *password, const char *salt, char out[PASSWORD_HASH_LEN + 1]) {
    out[0] = '\0';
    if (!password || !salt) return false;
    const char *hash = crypt(password, salt);
    // libcrypt reports a bad salt or an unsupported method as "*0" / "*1" (or NULL).
    if (!hash || hash[0] == '*' || std::strlen(hash) < PASSWORD_HASH_LEN) {
        log("SYSERR: crypt refused to hash a password");
        return false;
    }
    // crypt returns a static buffer that its next call overwrites, so the result is copied out.
    std::memcpy(out, hash, PASSWORD_HASH_LEN);
    out[PASSWORD_HASH_LEN] = '\0';
    return true;
}

bool password_matches(const char *typed, const char *stored) {
    if (!stored || !*stored) return false;
    char hash[PASSWORD_HASH_LEN + 1];
    if (!crypt_password(typed, stored, hash)) return false;
    return std::strncmp(hash, stored, PASSWORD_HASH_LEN) == 0;
}

// Password hashes as the player file stores them: the first PASSWORD_HASH_LEN
// characters of the system crypt of the password.
#pragma once

#include <cstddef>

constexpr size_t PASSWORD_HASH_LEN = 10;

// Hashes `password` with `salt` (a new password takes the character's name as
// salt; a check takes the stored hash) into `out`, PASSWORD_HASH_LEN characters
// and a NUL. Returns false, with `out` emptied and a log line, when crypt
// refuses (no result or an error string): such a hash never matches anything.
bool crypt_password(const char *password, const char *salt, char out[PASSWORD_HASH_LEN + 1]);

// True when `typed` hashes to the stored hash. An empty or failed hash is never a match.
bool password_matches(const char *typed, const char *stored);

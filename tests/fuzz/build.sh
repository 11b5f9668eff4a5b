#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz against the server's sources with clang++.
# Usage: tests/fuzz/build.sh [build dir]   (default build/fuzz)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$ROOT/build/fuzz}
CXX=${CXX:-clang++}
JOBS=${JOBS:-6}
FLAGS=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -Wall -Wextra -I"$ROOT/src"
       -DVRELL_SAMPLE="\"$ROOT/sample\"" -DVRELL_LIBDIR="\"$ROOT/lib\"")
mkdir -p "$OUT/obj"

# The server's library, built once with coverage for the fuzzer; only changed sources rebuild.
mapfile -t SRCS < <(find "$ROOT/src" -name '*.cpp' ! -path '*/builds/main*.cpp' | sort)
compile() {
    local src=$1 obj
    obj="$OUT/obj/$(echo "${src#$ROOT/src/}" | tr '/' '_').o"
    if [[ ! -f $obj || $src -nt $obj || -n $(find "$ROOT/src" -name '*.h' -newer "$obj" -print -quit) ]]; then
        "$CXX" "${FLAGS[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
    fi
}
export -f compile
export ROOT OUT CXX
export FLAGS_STR="${FLAGS[*]}"
printf '%s\n' "${SRCS[@]}" | xargs -P "$JOBS" -I{} bash -c \
    'FLAGS=($FLAGS_STR); '"$(declare -f compile)"'; compile "$1"' _ {}
rm -f "$OUT/libvrell_fuzz.a"
ar rcs "$OUT/libvrell_fuzz.a" "$OUT"/obj/*.o

for h in "$ROOT"/tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$h" .cpp)
    "$CXX" "${FLAGS[@]}" -fsanitize=fuzzer "$h" "$ROOT/tests/fuzz/harness.cpp" \
        "$OUT/libvrell_fuzz.a" -lcrypt -o "$OUT/$name"
    echo "built $OUT/$name"
done

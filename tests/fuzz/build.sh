#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz against the server's sources with clang++.
# Usage: tests/fuzz/build.sh [build dir]          builds into build/fuzz (or the dir given)
#        tests/fuzz/build.sh run SECONDS [build dir]  then runs every harness that long, one
#                                                     process each, seeds and corpus in the dir
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
RUN=0
if [[ ${1:-} == run ]]; then
    RUN=${2:?seconds}
    shift 2
fi
OUT=$(realpath -m "${1:-$ROOT/build/fuzz}")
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
        "$OUT/libvrell_fuzz.a" -lcrypt -lre2 -pthread -o "$OUT/$name"
    echo "built $OUT/$name"
done

# Seeds: a few realistic inputs for each harness (the first byte of a lines seed is the level
# pick: 0 a level 1 mortal, 9 the implementor).
S=$OUT/seeds
mkdir -p "$S/lines" "$S/input" "$S/pf" "$S/nanny" "$S/community" "$S/world" "$OUT/corpus" "$OUT/art"
seed() { printf "$2" > "$S/$1"; }
seed lines/look '\x00look\nnorth\nsay hi\nlook bob\nexits'
seed lines/alias '\x09alias x look\nx\nx foo\nalias y say %%1\ny there\nalias'
# Aliases in their real syntax: "*" between commands, "&1".."&5" and "&&" for arguments, and
# expansions that redefine or delete the alias being expanded.
seed lines/alias_real '\x00alias zd ali zd*look\nzd\nalias zz ali zz look*look\nzz\nzz\nalias tb tell &1 &&\ntb bob hi there\nalias pp n*e*&1\npp s\nalias qq say &2 &1*say &&\nqq a b c\nalias'
seed lines/alias_self '\x09alias zf ali zf\nzf\nalias zg ali zg say &1*zg*say &&\nzg x y\nzg\nali'
seed lines/talk '\x05tell bob hi\nwho -l\nwho\nhelp\nhelp who\nreply hey\nwhisper bob hi\nask bob what'
seed lines/string '\x09string char fuzzer title\nhello\n@\nstring char bob description\nline\n@'
seed lines/ban '\x09ban select 127.0.0.1\nunban 127.0.0.1\nban\nban all bad.host'
seed lines/imm '\x09skillset fuzzer teleport 50\nreboot news\nreboot helpindex\nusers\ndistforce 3'
seed lines/chan '\x03gossip hi\nholler hey\nshout yo\nnewbie help\nqsay q\ngrats x\npage bob hi'
seed lines/doors '\x00open door\nclose door\nlock door\nunlock door\npick door\npush button\npull lever'
seed lines/trigger '\x02action hi look\ntogaction\nalias a n;s;e;w;look\na\nrecall\nrent'
seed lines/board '\x04write board hello\ntext\n@\nread 1\nexamine board\nenter portal'
seed input/a '\x00look\r\nsay hi\n\r\x08\x08ab$c\r\n!\n'
seed input/b '\x00\xff\xfb\x01hi\nthere\r\r\n\n'
head -c 600 /dev/zero | tr '\0' x | { printf '\x01'; cat; printf '\r\n'; } > "$S/input/long"
# Community files: byte 0 picks board (0), mail (1), clan.dat (2) or vote issue (3).
seed community/board '\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00hi\x00a\x00'
seed community/mail '\x01\x02\x00\x00\x00Al\nBo\nhi\x05\x00\x00\x00\x01\x00\x00\x00Al\nBo\nx\x06\x00\x00\x00'
seed community/clans '\x02# wolves 101 Alice 2\nBob\nCarol\n# owls 102 Dan 0\n'
seed community/issue '\x03#3 5\nShall we?\n\r\n~\n'
# Operator and site files: bytes 4-9 pick a clan locker, vote results, site bans, refused
# names, misc/rights and misc/save_levels.
seed community/results '\x05#12 1\n#40 2\n#-3 1\n'
seed community/bans '\x06new bad.host 900000000 Bob\nselect 10.0.0 900000001 Implor\nall x.y 1 Z\n'
seed community/names '\x07fuck\nshit\n  admin \n'
seed community/rights '\x08idnum_lock 300\nwizlock_names Implor Bob\n\nidnum_lock x\n'
seed community/levels '\x09# name level\nFuzzer 5\nBob 90\nCarol x\n'
if [[ ! -s $S/community/locker ]]; then
    FUZZ_MAKE_SEED="$S/community/raw" "$OUT/fuzz_community" >/dev/null 2>&1 || true
    if [[ -s $S/community/raw ]]; then
        { printf '\x04'; cat "$S/community/raw"; } > "$S/community/locker"
        rm -f "$S/community/raw"
    fi
fi
# World files: byte 0 picks rooms (0), mobiles (1), objects (2), zones (3), quests (4), the
# vrellbooth list (5), a help file (6), the socials (7), shops (8) or combat messages (9). Every sample file is a seed.
wseed() { { printf "\x$1"; cat "$2"; } > "$S/world/$3"; }
for f in "$ROOT"/sample/world/wld/*.wld; do wseed 00 "$f" "wld-$(basename "$f")"; done
for f in "$ROOT"/sample/world/mob/*.mob; do wseed 01 "$f" "mob-$(basename "$f")"; done
for f in "$ROOT"/sample/world/obj/*.obj; do wseed 02 "$f" "obj-$(basename "$f")"; done
for f in "$ROOT"/sample/world/zon/*.zon; do wseed 03 "$f" "zon-$(basename "$f")"; done
for f in "$ROOT"/sample/world/qst/*.qst; do wseed 04 "$f" "qst-$(basename "$f")"; done
for f in "$ROOT"/sample/world/vrell/*.vrl; do wseed 05 "$f" "vrl-$(basename "$f")"; done
for f in "$ROOT"/sample/world/shp/*.shp; do wseed 08 "$f" "shp-$(basename "$f")"; done
wseed 06 "$ROOT/sample/text/help_table" help
wseed 07 "$ROOT/sample/misc/socials" socials
wseed 09 "$ROOT/sample/misc/messages" messages
seed world/room_small '\x00#1\nA room~\nJust a room.\n~\n0 0 0\nD0\n~\n~\n0 -1 1\nE\nsign~\nIt reads.\n~\nS\n$~\n'
seed world/help_small '\x06A B "C D"\nText.\n#\nE\nMore.\n#~\n'
seed world/msg_small '\x09M\n 100 x\n~\n#w dies~\n\n~\nmiss~\n~\n~\n$n hits your #l~\n~\n~\n~\n~\n~\nM\n 0\n~\n~\n~\n'
seed world/vrl_small '\x05#3001 1 50\nA place~\n$~\n'
seed nanny/new 'Newbie\ny\nsecret1\nsecret1\nm\nh\n\n1\nlook\n'
seed nanny/bad 'Bob\nn\nbad name\n\n'
seed nanny/old 'Oldie\nsecret1\n\n1\nlook\n'
seed nanny/menu 'Implor\nsecret1\n\n2\nnew description\n@\n3\n\n4\nsecret1\nnewpass1\nnewpass1\n5\n'
seed nanny/wrong 'Oldie\nwrongpw\nwrongpw\nwrongpw\n'
if [[ ! -s $S/pf/player ]]; then
    FUZZ_MAKE_SEED="$S/pf/raw" "$OUT/fuzz_playerfile" >/dev/null 2>&1 || true
    if [[ -s $S/pf/raw ]]; then
        for b in 00 01 02 03 05 0f; do { printf "\x$b"; cat "$S/pf/raw"; } > "$S/pf/s$b"; done
        mv "$S/pf/raw" "$S/pf/player"
    fi
fi
{
    for w in north east south west up down enter exits look say shout tell help who read string \
        skillset whisper ask open close lock unlock write pick push examine users gsay rent gtell \
        holler ban unban gossip trade grats page qsay reboot alias recall newbie csay asay pull \
        rotate step slide insert speak move loosen latch unlatch break reply distforce action \
        togaction nsay bob fuzzer self all char obj room title description name @ '~' %1 %2 '%*' \
        ';' -l -z -s -w 1. 2. all. helpindex wizhelpindex clans news motd select new 127.0.0.1 \
        '*' "'" door board '&1' '&2' '&5' '&&' ali; do
        printf '"%s"\n' "$w"
    done
} > "$OUT/lines.dict"

(( RUN > 0 )) || exit 0
# One process for each harness (the harnesses change into their own temporary directory,
# so every path given to libFuzzer is absolute); bounded by RUN seconds each.
declare -A SEEDS=([lines]=lines [input]=input [playerfile]=pf [nanny]=nanny [community]=community
                  [world]=world)
pids=()
names=(lines input playerfile nanny community world)
for n in "${names[@]}"; do
    mkdir -p "$OUT/corpus/$n"
    extra=()
    [[ $n == lines || $n == nanny ]] && extra=(-dict="$OUT/lines.dict")
    # A refused world file ends the boot at once in the server; what the reader held then
    # is not a leak.
    [[ $n == world ]] && extra=(-detect_leaks=0)
    "$OUT/fuzz_$n" -max_total_time="$RUN" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$OUT/art/$n-" "${extra[@]}" "$OUT/corpus/$n" "$S/${SEEDS[$n]}" \
        > "$OUT/log_$n.txt" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    n=${names[$i]}
    if ! wait "${pids[$i]}"; then
        status=1
        echo "fuzz_$n FAILED (log $OUT/log_$n.txt):" >&2
        grep -a -A30 -m1 'ERROR\|runtime error' "$OUT/log_$n.txt" >&2 || tail -30 "$OUT/log_$n.txt" >&2
    fi
    # The figures line is a report only: the exit status above decides.
    grep -a -h '^#[0-9].*DONE' "$OUT/log_$n.txt" | sed "s/^/fuzz_$n /" ||
        echo "fuzz_$n: ended without its figures line (log $OUT/log_$n.txt)"
done
ls "$OUT/art"
exit $status

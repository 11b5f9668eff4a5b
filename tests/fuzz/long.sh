#!/usr/bin/env bash
# The long fuzz runs (not in CI): every harness for SECONDS, each as several worker
# processes sharing one corpus (kept in the build dir between runs; each worker takes up
# what the others add). A crash, a hang or running out of memory stops that worker and
# leaves its input under art/; the executions reported are the sum over the workers.
# Usage: tests/fuzz/long.sh SECONDS [build dir]
# WORKERS_<harness> sets its workers (e.g. WORKERS_playerfile=4). The harnesses write their
# files under TMPDIR: /dev/shm when there is one, since the readers that rewrite files sync
# them and that costs more than the reading.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SECS=${1:?seconds}
OUT=$(realpath -m "${2:-$ROOT/build/fuzz}")
"$ROOT/tests/fuzz/build.sh" "$OUT" >/dev/null || exit 1
[[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

declare -A SEEDS=([lines]=lines [input]=input [playerfile]=pf [nanny]=nanny [community]=community
                  [world]=world)
declare -A DEFAULT=([lines]=3 [input]=2 [playerfile]=5 [nanny]=2 [community]=1 [world]=1)
names=(lines input playerfile nanny community world)
pids=()
owner=()
for n in "${names[@]}"; do
    var=WORKERS_$n
    workers=${!var:-${DEFAULT[$n]}}
    mkdir -p "$OUT/corpus/$n" "$OUT/art"
    extra=()
    [[ $n == lines || $n == nanny ]] && extra=(-dict="$OUT/lines.dict")
    [[ $n == world ]] && extra=(-detect_leaks=0)
    rm -f "$OUT"/long_"$n"_*.txt
    for ((w = 1; w <= workers; w++)); do
        "$OUT/fuzz_$n" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
            -reload=10 -artifact_prefix="$OUT/art/$n-" "${extra[@]}" "$OUT/corpus/$n" \
            "$OUT/seeds/${SEEDS[$n]}" > "$OUT/long_${n}_$w.txt" 2>&1 &
        pids+=($!)
        owner+=("$n")
    done
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { status=1; echo "fuzz_${owner[$i]} worker FAILED (pid ${pids[$i]})"; }
done
for n in "${names[@]}"; do
    total=0
    for f in "$OUT"/long_"$n"_*.txt; do
        # A worker that stopped has no figures line: its last status line counts.
        runs=$(grep -a -o '^#[0-9]*' "$f" | tail -1 | tr -dc 0-9)
        grep -aq '^#[0-9]*.DONE' "$f" || echo "fuzz_$n: $f stopped before its time"
        total=$((total + ${runs:-0}))
    done
    echo "fuzz_$n: $total executions over $(ls "$OUT"/long_"$n"_*.txt | wc -l) workers"
done
ls "$OUT/art"
exit $status

#!/usr/bin/env bash
# The long fuzz runs (not in CI): every harness for SECONDS, each with several worker
# processes (libFuzzer's fork mode), corpus kept in the build dir between runs. A crash, a
# hang or running out of memory stops that harness and leaves its input under art/.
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
declare -A DEFAULT=([lines]=3 [input]=2 [playerfile]=4 [nanny]=1 [community]=1 [world]=1)
names=(lines input playerfile nanny community world)
pids=()
for n in "${names[@]}"; do
    var=WORKERS_$n
    workers=${!var:-${DEFAULT[$n]}}
    mkdir -p "$OUT/corpus/$n" "$OUT/art"
    extra=()
    [[ $n == lines || $n == nanny ]] && extra=(-dict="$OUT/lines.dict")
    [[ $n == world ]] && extra=(-detect_leaks=0)
    "$OUT/fuzz_$n" -fork="$workers" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
        -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$OUT/art/$n-" "${extra[@]}" "$OUT/corpus/$n" "$OUT/seeds/${SEEDS[$n]}" \
        > "$OUT/long_$n.txt" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    n=${names[$i]}
    wait "${pids[$i]}" || { status=1; echo "fuzz_$n FAILED (log $OUT/long_$n.txt)"; }
    # The last status line of fork mode holds the executions of all its workers.
    grep -a '^#[0-9]*: cov' "$OUT/long_$n.txt" | tail -1 | sed "s/^/fuzz_$n /"
done
ls "$OUT/art"
exit $status

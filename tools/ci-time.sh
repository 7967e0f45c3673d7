#!/usr/bin/env bash
# Times CI as it runs: `.ci/run` in a fresh clone of a revision (default HEAD), on 2 cores
# (taskset -c 0,1) with the compiler cache disabled, then the wall time of each phase.
#   tools/ci-time.sh [REVISION] [--keep]
# The clone goes to a temporary folder, removed afterwards unless --keep; the whole log is kept
# beside it as ci-time-<revision>.log in the current folder.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
rev=HEAD
keep=0
for arg in "$@"; do
  case "$arg" in
    --keep) keep=1 ;;
    -*) echo "usage: tools/ci-time.sh [REVISION] [--keep]" >&2; exit 2 ;;
    *) rev="$arg" ;;
  esac
done
sha="$(git -C "$repo" rev-parse --short "$rev")"
work="$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")"
log="$PWD/ci-time-$sha.log"
git clone -q --no-local "$repo" "$work/clone"
git -C "$work/clone" checkout -q "$sha"
echo "ci-time: $sha in $work/clone on cores 0,1, ccache disabled; log $log" >&2

start=$(date +%s)
set +e
(cd "$work/clone" && CCACHE_DISABLE=1 taskset -c 0,1 .ci/run) > "$log" 2>&1
rc=$?
set -e
end=$(date +%s)

# The scripts mark each phase with a line "::phase <name> <epoch seconds>".
awk -v end="$end" -v start="$start" '
  function fmt(s) { return sprintf("%d min %02d s", int(s / 60), s % 60) }
  /^::phase / { t = $NF; name = $2; for (i = 3; i < NF; i++) name = name " " $i
                if (n) printf "%-18s %s\n", prev ":", fmt(t - last)
                prev = name; last = t; n++ }
  END { if (n) printf "%-18s %s\n", prev ":", fmt(end - last)
        printf "%-18s %s\n", "total:", fmt(end - start) }' "$log"
if [ "$rc" -ne 0 ]; then
  echo "ci-time: .ci/run failed with $rc (see $log)" >&2
fi
if [ "$keep" -eq 0 ]; then
  rm -rf "$work"
fi
exit "$rc"

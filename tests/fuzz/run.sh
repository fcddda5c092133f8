#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The classbook developers
# Runs every libFuzzer target built in BUILD for SECONDS seconds each, starting from its seed
# corpus in tests/fuzz/corpus/<target>. New inputs go to BUILD/fuzz-corpus/<target>, a crash
# to BUILD/fuzz-crashes/; the first crash fails the run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
ran=0
# The build puts every program at its top, the fuzz targets too.
for target in "$build"/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  ran=$((ran + 1))
  name=$(basename "$target")
  name=${name#fuzz_}
  mkdir -p "$build/fuzz-corpus/$name" "$build/fuzz-crashes"
  echo "== fuzz $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-crashes/$name-" \
      "$build/fuzz-corpus/$name" "$here/corpus/$name" 2>"$build/fuzz-$name.log"; then
    tail -n 40 "$build/fuzz-$name.log" >&2
    echo "fuzz $name: FAILED (the input is in $build/fuzz-crashes/)" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz-$name.log" || true
  fi
done
# No target run is no pass: a build that put them elsewhere would else go unnoticed.
[ $ran -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }
exit $status

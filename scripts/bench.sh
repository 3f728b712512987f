#!/usr/bin/env bash
# Runs every benchmark program of the release build.
set -euo pipefail
for b in build-release/bench/*; do
  [[ -x "$b" ]] || continue
  echo "== ${b##*/}"
  "$b" --benchmark_min_time=0.2
done

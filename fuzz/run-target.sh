#!/usr/bin/env bash
# Runs one fuzz target for a while on a copy of its seed corpus, so that what it finds stays in
# the work folder and the source tree stays clean.
#   run-target.sh <target program> <seed corpus> <work folder> <seconds>
set -euo pipefail
program=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
cp -r "$seeds/." "$work/corpus/"
cd "$work"
exec "$program" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" corpus

#!/bin/sh
# Runs the documented tour with the replay tool on a fresh demo directory and checks that it
# ends normally and writes every screenshot it asks for.
set -eu
bin=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_demo" "$work/demo" >/dev/null
cd "$work"
"$bin/replay" --dir "$work/demo" "$script"
for shot in $(sed -n 's/^shot \([^ ]*\).*/\1/p' "$script"); do
  [ -s "$shot" ] || { echo "no screenshot $shot"; exit 1; }
done

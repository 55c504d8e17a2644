#!/usr/bin/env bash
# The main job on real data: set up and build, convert Debian's EDICT into a
# dictionary file for the phone, and look a word up in it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p out
rm -f out/edict.mrv
build/mrvtool convert /usr/share/edict/edict out/edict.mrv
build/mrvtool inspect out/edict.mrv
build/mrvtool lookup out/edict.mrv かんじ --limit 5

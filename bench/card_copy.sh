#!/usr/bin/env bash
# Adding a 100 MB dictionary file to a card's archive against copying it with
# cp followed by the same flush (sync FILE), in one run, with their ratio.
#
#   bench/card_copy.sh [BUILD_DIR] [--card DIR] [--runs N] [--megabytes N]
#
# By default the card is an exFAT image (mkfs.exfat) mounted through
# exfat-fuse on a loop device, as the card tests mount theirs (needs root and
# /dev/fuse; scripts/packages/sdcard.txt lists the packages). --card DIR
# measures a card already mounted there, or any folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
card=""
runs=10
megabytes=100
while (($#)); do
  case $1 in
    --card) card=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
tool=$build/mrvtool
[[ -x $tool ]] || tool=$build/mrvtool
[[ -x $tool ]] || { echo "build $build/mrvtool first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine missing (scripts/setup.sh installs it)" >&2; exit 1; }
tool=$(realpath "$tool")

data=bench/data
mkdir -p "$data/src"
work=$(mktemp -d "${TMPDIR:-/tmp}/mrv-card-bench.XXXXXX")
mounted=""
loop=""
cleanup() {
  if [[ -n $mounted ]]; then fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || true; fi
  if [[ -n $loop ]]; then losetup -d "$loop" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z $card ]]; then
  for p in mkfs.exfat mount.exfat-fuse losetup fusermount; do
    command -v "$p" >/dev/null || { echo "$p missing (scripts/packages/sdcard.txt)" >&2; exit 1; }
  done
  image=$work/card.img
  truncate -s $((megabytes * 4 + 64))M "$image"
  mkfs.exfat -L CARD "$image" >/dev/null
  loop=$(losetup -f --show "$image")
  mkdir -p "$work/mnt"
  mount.exfat-fuse "$loop" "$work/mnt" >/dev/null 2>&1
  mounted=$work/mnt
  card=$work/mnt
  echo "card: exFAT image of $((megabytes * 4 + 64)) MB on $loop through exfat-fuse" >&2
fi

mkdir -p "$card/SD_BIND/APP"
printf '\xff\xfe' >"$card/SD_BIND/APP/KVMFAF.MAF"

# A dictionary file of the size asked for: a header of no headwords, the
# collation table, and random bytes as its meaning block (card add takes only
# files the viewer can read).
src=$data/src/bench-$megabytes.mrv
size=$((megabytes * 1048576))
if [[ ! -f $src || $(stat -c %s "$src") != "$size" ]]; then
  {
    printf '\x00\x00\x00\x64\x00\x00\x04\x09\x00\x00\x04\x11\x00\x00\x04\xe4\x00\x00\x03\xa4'
    printf '\x00\x00\x00\xc8\x00\x00\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00'
    head -c 131072 /dev/zero
    head -c $((size - 131108)) /dev/urandom
  } >"$src"
fi
src=$(realpath "$src")
archive=$card/SD_BIND/APP/KVMFAF.ARF
copy=$card/copy.mrv

json=$work/card_copy.json
hyperfine --warmup 2 --runs "$runs" --export-json "$json" --export-markdown "$data/card_copy.md" \
  --prepare "rm -f '$copy'; sync" -n "cp + sync" "cp '$src' '$copy' && sync '$copy'" \
  --prepare "rm -f '$archive'; sync" -n "mrvtool card add" "'$tool' card add '$src' --card '$card'"
python3 - "$json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cp, add = results["cp + sync"], results["mrvtool card add"]
print(f"cp + sync        {cp['mean']:.3f} s ± {cp['stddev']:.3f}")
print(f"mrvtool card add {add['mean']:.3f} s ± {add['stddev']:.3f}")
print(f"ratio            {add['mean'] / cp['mean']:.2f} (add / cp + sync)")
EOF
echo "table: $data/card_copy.md"

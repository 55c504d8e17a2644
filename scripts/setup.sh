#!/usr/bin/env bash
# Installs every Debian package the project needs (the lists in
# scripts/packages/*.txt), then configures and builds into build/.
# Idempotent and quiet when everything is already there.
#
#   scripts/setup.sh [--no-build]   everything, for building and testing
#   scripts/setup.sh --runtime      only what the built programs read at run
#                                   time (scripts/packages/runtime.txt)
set -euo pipefail
cd "$(dirname "$0")/.."

lists=(scripts/packages/*.txt)
if [[ ${1:-} == "--runtime" ]]; then
  lists=(scripts/packages/runtime.txt)
fi

packages=()
for list in "${lists[@]}"; do
  while read -r line; do
    line=${line%%#*}
    line=$(echo "$line" | xargs)
    [[ -n $line ]] && packages+=("$line")
  done <"$list"
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ ${1:-} != "--no-build" && ${1:-} != "--runtime" ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" >/dev/null
fi

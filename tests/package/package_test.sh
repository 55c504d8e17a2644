#!/usr/bin/env bash
# Builds the Debian package from a built tree with CPack and checks what it
# holds: the programs (stripped), the manual pages, the bash completion, the
# AppStream metainfo, the desktop entry and icons, the help pages of every
# mode option, the English message catalogue, and the dependencies on the
# libraries and the run-time data.
#
#   tests/package/package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/out/mrvtool_*_*.deb)
[[ -f ${debs[0]} ]] || { echo "no mrvtool_VERSION_ARCH.deb made" >&2; ls -R "$work/out" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expect_file() {
  grep -qxF "$1" <<<"$contents" || fail "$1 is not in the package"
}
for f in /usr/bin/mrvtool /usr/bin/mrvtool-gui \
  /usr/share/man/man1/mrvtool.1.gz /usr/share/man/man1/mrvtool-gui.1.gz \
  /usr/share/bash-completion/completions/mrvtool \
  /usr/share/metainfo/org.mrvtool.mrvtool.metainfo.xml \
  /usr/share/applications/mrvtool.desktop \
  /usr/share/icons/hicolor/256x256/apps/mrvtool.png \
  /usr/share/icons/hicolor/scalable/apps/mrvtool.svg \
  /usr/share/doc/mrvtool/help/index.html \
  /usr/share/locale/en/LC_MESSAGES/mrvtool.mo; do
  expect_file "$f"
done
# The help pages (one for each page name of the mode window: the shell
# tests check docs/help against the names).
for page in "$source"/docs/help/*; do expect_file "/usr/share/doc/mrvtool/help/$(basename "$page")"; done
# Nothing of the build or the tests.
if grep -Eq '_test|screenshots|responsiveness|/usr/local|/include/' <<<"$contents"; then
  fail "build or test files in the package: $(grep -E '_test|screenshots|responsiveness|/usr/local|/include/' <<<"$contents" | head -3)"
fi

dpkg-deb -x "$deb" "$work/root"
# The English catalogue is the one the build compiled from po/en.po.
cmp -s "$work/root/usr/share/locale/en/LC_MESSAGES/mrvtool.mo" "$build/locale/en/LC_MESSAGES/mrvtool.mo" ||
  fail "the packaged English catalogue is not the built one"
for program in mrvtool mrvtool-gui; do
  if readelf -S "$work/root/usr/bin/$program" | grep -q '\.debug_info\|\.symtab'; then
    fail "$program is not stripped"
  fi
done
"$work/root/usr/bin/mrvtool" --help >/dev/null 2>&1 || fail "the packaged mrvtool does not run"
for page in mrvtool mrvtool-gui; do
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/root/usr/share/man/man1/$page.1.gz" 2>/dev/null) ||
    fail "man $page does not render"
  grep -q "^NAME" <<<"$text" || fail "man $page has no NAME section"
done
man=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/root/usr/share/man/man1/mrvtool.1.gz" 2>/dev/null)
for word in convert sheets inspect lookup readings font "card add" "card clear" "EXIT STATUS" 130; do
  grep -qF -- "$word" <<<"$man" || fail "man mrvtool does not mention $word"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.mrvtool.mrvtool.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli rejects the metainfo: $(cat "$work/as.log")"
else
  echo "appstreamcli missing (package appstream): metainfo not validated"
fi
grep -q '^Exec=mrvtool-gui$' "$work/root/usr/share/applications/mrvtool.desktop" ||
  fail "the desktop entry does not start mrvtool-gui"

# The completion offers the commands and the --format values.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  completed=$(bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete_line() {
      COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
      _mrvtool; echo "${COMPREPLY[*]}"
    }
    complete_line mrvtool c
    complete_line mrvtool convert --format pdic-
    complete_line mrvtool card add --y' _ "$work/root/usr/share/bash-completion/completions/mrvtool")
  [[ $completed == $'convert card\npdic-1line pdic-2line\n--yes' ]] ||
    fail "completion gives: $completed"
else
  echo "bash-completion missing: completion not tried"
fi

control() { dpkg-deb -f "$deb" "$1"; }
# The package names of a relation field, one a line, alternatives too.
names() { tr ',|' '\n\n' <<<"$1" | sed 's/^ *//; s/[ (].*//' | grep -v '^$'; }
depends=$(control Depends)
recommends=$(control Recommends)
for lib in libc6 libstdc++6 libicu72 libmecab2 libpinyin15 libzip4 libexpat1 libqt6widgets6 libfontconfig1; do
  names "$depends" | grep -qxF "$lib" || fail "Depends lacks $lib (from the binaries): $depends"
done
# Every run-time data package of the set-up lists is a dependency or a
# recommendation.
while read -r line; do
  p=$(echo "${line%%#*}" | xargs)
  [[ -z $p ]] && continue
  names "$depends, $recommends" | grep -qxF "$p" ||
    fail "$p (scripts/packages/runtime.txt) is neither in Depends nor in Recommends"
done <"$source/scripts/packages/runtime.txt"
[[ $(control Package) == mrvtool ]] || fail "package name $(control Package)"
[[ -n $(control Maintainer) && -n $(control Description) ]] || fail "no maintainer or description"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package contents and dependencies as expected"

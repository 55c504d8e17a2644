#!/usr/bin/env bash
# Collects the marked message texts (Tr, TrNoop) of the core and the command
# line into po/mrvtool.pot, and merges the template into each po/LANG.po, so
# that a new or changed text shows up there untranslated (or fuzzy) for its
# translation. The desktop application's own texts are not collected: it
# shows them in Japanese, whatever the locale.
#   scripts/update-po.sh            # after changing a marked text
#   scripts/update-po.sh --check    # fails when the template is out of date
set -euo pipefail
cd "$(dirname "$0")/.."
folders=(platform languages pipeline importers fonts sdcard shell cli)
template=${POT_OUTPUT:-po/mrvtool.pot}
mapfile -t sources < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}" | LC_ALL=C sort)
# xgettext warns of every CR LF; the message boxes join lines so, on purpose.
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrNoop \
  --package-name=mrvtool --msgid-bugs-address=mrvtool --no-wrap --sort-by-file \
  --add-location=file \
  --output="$template.new" "${sources[@]}" 2>&1 | { grep -v "should not contain the '\\\\r' escape" >&2 || true; }
# A stable header in place of xgettext's (which has the time it was made),
# so that an unchanged set of texts leaves the file unchanged.
{
  printf 'msgid ""\nmsgstr ""\n"Project-Id-Version: mrvtool\\n"\n"MIME-Version: 1.0\\n"\n'
  printf '"Content-Type: text/plain; charset=UTF-8\\n"\n"Content-Transfer-Encoding: 8bit\\n"\n\n'
  sed '1,/^$/d' "$template.new"
} >"$template.tmp"
rm -f "$template.new"
if [[ ${1:-} == --check ]]; then
  if ! cmp -s "$template.tmp" po/mrvtool.pot; then
    rm -f "$template.tmp"
    echo "update-po: po/mrvtool.pot is out of date; run scripts/update-po.sh" >&2
    exit 1
  fi
  rm -f "$template.tmp"
  exit 0
fi
mv "$template.tmp" "$template"
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-wrap "$po" "$template"
done

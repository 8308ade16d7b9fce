#!/bin/sh
# The manual page: lint-clean, and it names every option that --help names.
# Usage: run_man_page.sh QUARTERMASTER PAGE
set -u
editor=$1
page=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v mandoc >/dev/null; then
  said=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint: $said"
  [ -z "$said" ] || fail "mandoc -T lint: $said"
  text=$(mandoc -T ascii "$page" | sed 's/.\x08//g')
elif command -v groff >/dev/null; then
  said=$(groff -ww -z -mandoc "$page" 2>&1)
  [ -z "$said" ] || fail "groff -ww: $said"
  text=$(groff -mandoc -Tascii -P-cbou "$page")
else
  echo "skipped: neither mandoc nor groff is installed"
  exit 77
fi

version=$("$editor" --version | head -n 1)
[ ".Os Quartermaster ${version#quartermaster }" = "$(grep '^\.Os' "$page")" ] ||
  fail "the page's .Os does not name version ${version#quartermaster }"
for section in EXAMPLES "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
  grep -qx "\.Sh $section" "$page" || fail "no $section"
done
for example in --show --set --json --diff --dry-run --fields; do
  printf '%s\n' "$text" | sed -n '/^EXAMPLES/,/^SEE ALSO/p' | grep -qF -- "$example" ||
    fail "no example of $example"
done
grep -q 'docs/json.md' "$page" || fail "docs/json.md is not named"

options=$("$editor" --help | grep -E '^ +-' | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help names no option"
for option in $options; do
  printf '%s\n' "$text" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" ||
    fail "the manual page does not name $option"
done
echo "manual page passed: $(echo $options)"

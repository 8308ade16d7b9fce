#!/bin/sh
# The package installer of `make run` and `make test`, on stand-ins for dpkg-query, apt-get and
# sudo: it installs what is missing, QM_INSTALL=no only names it and fails, and a system
# without apt-get hears which tools are missing. Usage: run_install_deps.sh SCRIPT
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/err.txt" >&2 2>/dev/null
  exit 1
}

# A Debian system on which ninja-build is not installed.
mkdir "$work/debian"
cat >"$work/debian/dpkg-query" <<'SHIM'
#!/bin/sh
for last; do :; done
[ "$last" = ninja-build ] && { echo "unknown ok not-installed"; exit 0; }
echo "install ok installed"
SHIM
cat >"$work/debian/apt-get" <<SHIM
#!/bin/sh
echo "\$*" >>"$work/apt-calls"
SHIM
cat >"$work/debian/sudo" <<'SHIM'
#!/bin/sh
exec "$@"
SHIM
chmod +x "$work/debian/"*

QM_INSTALL=no PATH="$work/debian:$PATH" sh "$script" run >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" = 1 ] || fail "QM_INSTALL=no with a package missing: exit code $rc, not 1"
[ -e "$work/apt-calls" ] && fail "QM_INSTALL=no ran apt-get: $(cat "$work/apt-calls")"
grep -qx "Missing Debian packages: ninja-build" "$work/err.txt" || fail "the missing package not named"
grep -Eqx "Install them with: (sudo )?apt-get install --no-install-recommends ninja-build" \
  "$work/err.txt" || fail "the command that would install it not given"

PATH="$work/debian:$PATH" sh "$script" run >"$work/out.txt" 2>"$work/err.txt" ||
  fail "installing the missing package failed"
grep -qx "install -y -q --no-install-recommends ninja-build" "$work/apt-calls" ||
  fail "apt-get was not asked for the missing package: $(cat "$work/apt-calls")"

# No dpkg and no apt-get: the tools themselves, from a PATH that lacks ninja.
mkdir "$work/other"
for tool in id pkg-config g++ cmake; do
  real=$(command -v "$tool") || { echo "skipped: $tool is not installed"; exit 77; }
  ln -s "$real" "$work/other/$tool"
done
PATH="$work/other" /bin/sh "$script" run >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" = 1 ] || fail "without apt-get and with ninja missing: exit code $rc, not 1"
grep -q "no apt-get" "$work/err.txt" || fail "does not say that there is no apt-get"
grep -qx "  the command ninja (in Debian: ninja-build)" "$work/err.txt" ||
  fail "does not name the missing tool"
[ "$(grep -c '^  ' "$work/err.txt")" = 1 ] || fail "names tools that are there"
ln -s "$(command -v ninja)" "$work/other/ninja"
PATH="$work/other" /bin/sh "$script" run >"$work/out.txt" 2>"$work/err.txt" ||
  fail "without apt-get but with every tool there: exit code $?"
echo "package installer passed"

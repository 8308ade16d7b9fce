#!/bin/sh
# The shell completions of quartermaster, driven as each shell drives them: bash through its
# completion function with COMP_LINE, fish through `complete -C`, zsh through its function with
# compadd and the file completers recorded. A shell that is not installed is checked by none.
# Usage: run_completion.sh BINARY-DIR COMPLETION-DIR
set -u
bin=$1
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$bin/make_demo" demo >/dev/null
mkdir path
ln -s "$bin/quartermaster" path/quartermaster
PATH=$work/path:$PATH
export PATH

# LINE|CANDIDATE: completing LINE (the cursor at its end) offers CANDIDATE, as the shell shows
# it (bash: the part after the last '=').
cases='quartermaster --sh|--show
quartermaster --dry|--dry-run
quartermaster --scale |16
quartermaster --show |demo
quartermaster --show -|-
quartermaster --show=demo/PIRATES1.S|demo/PIRATES1.SAV
quartermaster --set demo/PIRATES1.SAV m|men=
quartermaster --set demo/PIRATES1.SAV ship.1.ty|ship.1.type=
quartermaster --set demo/PIRATES1.SAV ship.1.type=fa|fast_galleon
quartermaster --set demo/PIRATES1.SAV title.spain=e|ensign
quartermaster --set demo/PIRATES1.SAV level=|journeyman
quartermaster --set demo/PIRATES1.SAV town.cabo|town.cabo_negro.
quartermaster --set demo/PIRATES1.SAV town.|town.0.
quartermaster --set demo/PIRATES1.SAV town.cabo_negro.g|town.cabo_negro.gold=
quartermaster --set demo/PIRATES1.SAV men=130 title.sp|title.spain=
quartermaster de|demo'

checked=""
run_cases() { # SHELL COMPLETER
  printf '%s\n' "$cases" | while IFS='|' read -r line candidate; do
    "$2" "$line" >"$work/got.txt" 2>"$work/err.txt" || fail "$1: '$line': $(cat "$work/err.txt")"
    # Bash offers the part after the last '='; the others the whole word.
    want=$candidate
    if [ "$1" != bash ]; then
      case ${line##* } in *=*) word=${line##* } want=${word%=*}=$candidate ;; esac
    fi
    grep -qxF -e "$want" -e "$want/" "$work/got.txt" ||
      fail "$1: '$line' does not offer '$want': $(tr '\n' ' ' <"$work/got.txt")"
  done || exit 1
}

bash_complete() {
  bash -c '. "$1"; COMP_LINE=$2; COMP_POINT=${#2}; _quartermaster; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion/quartermaster.bash" "$1"
}
run_cases bash bash_complete
# The words of a range are no values, and a field that --set does not change is no name.
bash_complete "quartermaster --set demo/PIRATES1.SAV er" | grep -q . && fail "bash offers era"
bash_complete "quartermaster --set demo/PIRATES1.SAV level=" | grep -qxE 'to|in|steps|of|[0-9:]+' &&
  fail "bash offers a word of a range as a value"
checked="bash"

if command -v fish >/dev/null; then
  fish_complete() {
    fish --no-config -c "source '$completion/quartermaster.fish'; complete -C '$1'" | cut -f 1
  }
  run_cases fish fish_complete
  checked="$checked fish"
fi

if command -v zsh >/dev/null; then
  zsh -n "$completion/_quartermaster" || fail "zsh -n"
  # The words zsh would offer: what compadd is given, after the prefix compset took.
  zsh_complete() {
    zsh -f -c '
      compadd() { local suffix="" a; while [[ $1 == -* ]]; do
          case $1 in -S) suffix=$2; shift 2 ;; --) shift; break ;; *) shift ;; esac; done
        for a; do print -r -- "$PREFIXED$a$suffix"; done; }
      compset() { PREFIXED=${words[CURRENT]%%=*}=; }
      _files() { local f; for f in ${words[CURRENT]#*=}*(N); do print -r -- "$PREFIXED$f"; done; }
      _directories() { print -rl -- ${words[CURRENT]}*(/N); }
      words=(${=1}); [[ $1 == *" " ]] && words+=(""); CURRENT=${#words}
      . "$2"' _ "$1" "$completion/_quartermaster"
  }
  run_cases zsh zsh_complete
  checked="$checked zsh"
fi
echo "completions passed: $checked"

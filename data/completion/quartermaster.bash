# Bash completion of quartermaster(6): its options, the files and directories they take, and
# for --set the names of the fields and the words of their values, from `quartermaster --fields`
# of the saved game already on the line (whose towns it names too).

# The --fields lines of program $1 for the saved game $2 (none: the names of every game), in
# the array _quartermaster_lines. One process a Tab: the program itself.
_quartermaster_fields() {
  local file=$2 out IFS=$'\n' -
  [[ $file == "~/"* ]] && file=$HOME/${file#"~/"}
  if [[ -n $file && -f $file ]]; then
    out=$(command "$1" --fields "$file" 2>/dev/null)
  else
    out=$(command "$1" --fields 2>/dev/null)
  fi
  set -f
  _quartermaster_lines=($out)
}

# Adds to `found` the words a value of field $3 may be that start with $4: the words of its line
# after the name, in lower case (which --set takes), without the words that only describe a
# range.
_quartermaster_words() {
  local line word _quartermaster_lines
  _quartermaster_fields "$1" "$2"
  for line in "${_quartermaster_lines[@]}"; do
    [[ $line == "$3"[\ $'\t']* ]] || continue
    line=${line#"$3"}
    for word in ${line//,/ }; do
      word=${word%[.;:)]}
      word=${word#[(]}
      [[ $word =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || continue
      word=${word,,}
      case $word in
      to | in | of | or | and | step | steps | words | word | tens | hundreds | thousands) ;;
      *) [[ $word == "$4"* ]] && found+=("$3=$word") ;;
      esac
    done
  done
}

# Adds to `found` NAME= for every field name that starts with $3.
_quartermaster_names() {
  local name _quartermaster_lines
  _quartermaster_fields "$1" "$2"
  for name in "${_quartermaster_lines[@]%%[ $'\t']*}"; do
    [[ $name == "$3"* ]] && found+=("$name=")
  done
}

_quartermaster() {
  local line=${COMP_LINE:0:COMP_POINT}
  local -a args
  read -ra args <<<"$line"
  local cur=""
  if [[ $line != *[[:space:]] && ${#args[@]} -gt 1 ]]; then
    cur=${args[-1]}
    unset 'args[-1]'
  fi
  local program=${args[0]} mode="" file="" operands=0 ends=0 a i
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  for ((i = 1; i < ${#args[@]}; i++)); do
    a=${args[i]}
    if ((!ends)); then
      case $a in
      --) ends=1 && continue ;;
      --scale) ((i++)) && continue ;;
      --show | --diff | --set | --fields) mode=$a && continue ;;
      --show=* | --diff=* | --set=* | --fields=*)
        mode=${a%%=*} file=${a#*=} operands=1
        continue
        ;;
      -*) continue ;;
      esac
    fi
    ((operands++ == 0)) && file=$a
  done

  local -a found=()
  local prev=${args[-1]}
  if [[ $prev == --scale && $cur != -* ]]; then
    found=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16" -- "$cur"))
  elif [[ $cur == -* && $ends == 0 && $cur != *=* ]]; then
    found=($(compgen -W "--help --version --window-info --fullscreen --scale --last-directory
      --show --diff --set --json --dry-run --fields --" -- "$cur"))
    [[ ($mode == --show || $mode == --diff) && $cur == - ]] && found+=(-) # standard input
  elif [[ $cur == --show=* || $cur == --diff=* || $cur == --set=* || $cur == --fields=* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -f -- "${cur#*=}")
  elif [[ $mode == --set && $operands -ge 1 ]]; then
    if [[ $cur == *=* ]]; then
      _quartermaster_words "$program" "$file" "${cur%%=*}" "${cur#*=}"
    else
      _quartermaster_names "$program" "$file" "$cur"
      compopt -o nospace 2>/dev/null
    fi
  elif [[ -n $mode ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -f -- "$cur")
  else
    compopt -o filenames 2>/dev/null
    mapfile -t found < <(compgen -d -- "$cur")
  fi
  # Bash replaces only the part of the word after its last '=' or ':'.
  local cut=${cur%"${cur##*[=:]}"}
  COMPREPLY=("${found[@]#"$cut"}")
}
complete -F _quartermaster quartermaster

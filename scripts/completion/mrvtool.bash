# bash completion for mrvtool: commands, their options, the values of
# --format, and files (dictionary sources, .mrv and .mvf files, folders).

_mrvtool() {
  local cur prev words cword
  _init_completion || return

  local commands="convert sheets inspect lookup readings font card --help"
  local command="" sub="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      -*) ;;
      *)
        if [[ -z $command ]]; then
          command=${words[i]}
        elif [[ $command == card && -z $sub ]]; then
          sub=${words[i]}
        fi
        ;;
    esac
  done

  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
    return
  fi

  case $prev in
    --format)
      COMPREPLY=($(compgen -W "pdic pdic-1line pdic-2line edict cedict xdxf excel" -- "$cur"))
      return
      ;;
    --word-lang | --meaning-lang)
      COMPREPLY=($(compgen -W "jpn eng chi kor fre ger spa rus 1041 1033" -- "$cur"))
      return
      ;;
    --card)
      _filedir -d
      return
      ;;
    --sheet | --headword-columns | --meaning-columns | --limit | --threads | --folder | --dump)
      return
      ;;
  esac

  local options=""
  case $command in
    convert)
      options="--format --word-lang --meaning-lang --readings --no-readings --quiet
               --sheet --headword-columns --meaning-columns --preview"
      ;;
    sheets) options="--dump" ;;
    lookup) options="--limit" ;;
    readings) options="--word-lang --threads" ;;
    card)
      if [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W "list add clear" -- "$cur"))
        return
      fi
      case $sub in
        list) options="--card" ;;
        add) options="--card --folder --yes" ;;
        clear) options="--card --folder --yes" ;;
      esac
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi

  case $command in
    inspect | lookup) _filedir mrv ;;
    card) [[ $sub == add ]] && _filedir '@(mrv|mvf)' ;;
    font) _filedir ;;
    sheets) _filedir '@(xls|xlsx|xlsm|ods)' ;;
    readings) ;;
    *) _filedir ;;
  esac
} && complete -F _mrvtool mrvtool

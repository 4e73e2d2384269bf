# bash completion for roomflow-cli and shelterflow-cli: the commands, each command's options (read
# from its own --help, so they stay in step with the tool) and file names where a file is asked.
_vortexflow_cli() {
  local cur prev words cword
  _init_completion || return
  local tool=${words[0]} command="" i
  for ((i = 1; i < cword; i++)); do
    if [[ ${words[i]} != -* ]]; then command=${words[i]}; break; fi
  done
  if [[ -z $command ]]; then
    local commands
    commands=$("$tool" --help 2>/dev/null | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }')
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
    return
  fi
  case $prev in
    --in | --out | --png | --csv | --vtk | --records | --pulse-file | --average-out)
      _filedir
      return
      ;;
    --format)
      mapfile -t COMPREPLY < <(compgen -W "png svg" -- "$cur")
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    local options
    options=$("$tool" "$command" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  _filedir
}
complete -F _vortexflow_cli roomflow-cli shelterflow-cli

# bash completion for zynexport                             -*- shell-script -*-

# The account names of the backup that -l names on the line, one a line, from the
# program's own listing; nothing without -l.
_zynexport_accounts()
{
    local i folder=
    for ((i = 1; i < cword - 1; i++)); do
        [[ ${words[i]} == -l ]] && folder=${words[i + 1]}
    done
    [[ -n $folder ]] || return
    __expand_tilde_by_ref folder
    "${words[0]}" -l "$folder" --list 2>/dev/null | sed -n \
        -e 's/^  [0-9][0-9]*\. \(.*\) ([^()]*), credit limit .*$/\1/p' \
        -e 's/^Unfiled account: //p'
}

_zynexport()
{
    local cur prev words cword
    _init_completion || return

    # -t takes two words: the account name, then its QIF account type.
    if ((cword >= 2)) && [[ ${words[cword - 2]} == -t ]]; then
        COMPREPLY=($(compgen -W 'bank ccard cash' -- "$cur"))
        return
    fi

    # --find takes folders only.
    if [[ ${words[1]} == --find ]] && ((cword >= 2)); then
        _filedir -d
        return
    fi

    case $prev in
        -o | -q | --ofx | --journal | --beancount | --gnucash | --damaged)
            _filedir
            return
            ;;
        -l)
            _filedir -d
            return
            ;;
        -d)
            COMPREPLY=($(compgen -W 'day month' -- "$cur"))
            return
            ;;
        -y)
            COMPREPLY=($(compgen -W '2 4' -- "$cur"))
            return
            ;;
        -a | -t)
            # The backup's accounts, when -l names it.
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_zynexport_accounts)" -- "$cur"))
            ((${#COMPREPLY[@]})) && COMPREPLY=($(printf '%q\n' "${COMPREPLY[@]}"))
            return
            ;;
        -from | -to | -s | -h | -D)
            # A date or a character: nothing to offer.
            return
            ;;
    esac

    COMPREPLY=($(compgen -W '-l -o -q --ofx --journal --beancount --gnucash --damaged
        --header --list --find --quiet -from -to -a -c -r -b
        -d -y -s -h -D -t --utf8 --help --version' -- "$cur"))
} &&
    complete -F _zynexport zynexport

# ex: filetype=sh

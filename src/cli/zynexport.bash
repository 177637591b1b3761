# bash completion for zynexport                             -*- shell-script -*-

_zynexport()
{
    local cur prev words cword
    _init_completion || return

    # -t takes two words: the account name, then its QIF account type.
    if ((cword >= 2)) && [[ ${words[cword - 2]} == -t ]]; then
        COMPREPLY=($(compgen -W 'bank ccard cash' -- "$cur"))
        return
    fi

    case $prev in
        -o | -q | --ofx | --journal | --beancount | --damaged)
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
        -from | -to | -a | -t | -s | -h | -D)
            # A date, an account name or a character: nothing to offer.
            return
            ;;
    esac

    COMPREPLY=($(compgen -W '-l -o -q --ofx --journal --beancount --damaged --header --list -from -to -a -c -r -b
        -d -y -s -h -D -t --utf8 --help --version' -- "$cur"))
} &&
    complete -F _zynexport zynexport

# ex: filetype=sh

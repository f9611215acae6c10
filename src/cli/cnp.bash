# bash completion of cnp: commands, their options, format names, --sex,
# --lang and --invalid values, county names, and files as inputs. Options and county names are
# asked of the program itself, so they always match the installed version.

_cnp_options()
{
    "$1" "$2" --help 2>/dev/null |
        grep -oE '^ +(-[a-zA-Z],)?--[a-z][-a-z]*' | tr ',' '\n' | tr -d ' '
}

_cnp()
{
    local program=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    local command= i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        validate | decode | generate | counties)
            command=${COMP_WORDS[i]}
            break
            ;;
        esac
    done

    case $prev in
    --format)
        mapfile -t COMPREPLY < <(compgen -W "text json csv" -- "$cur")
        return
        ;;
    --sex)
        mapfile -t COMPREPLY < <(compgen -W "m f" -- "$cur")
        return
        ;;
    --lang)
        mapfile -t COMPREPLY < <(compgen -W "ro en" -- "$cur")
        return
        ;;
    --invalid)
        mapfile -t COMPREPLY < <(compgen -W "control date month length non-digit first-digit" -- "$cur")
        return
        ;;
    --county)
        # Names such as "Satu Mare" hold a space: one candidate a line,
        # escaped for the command line. The codes beside the county table,
        # listed without an abbreviation, are not counties to choose.
        local name
        while IFS= read -r name; do
            [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
        done < <("$program" counties 2>/dev/null | awk -F '\t' '$3 != "" { print $2 }')
        return
        ;;
    --delimiter | --output-delimiter)
        # ; and | are escaped, or the shell would take them as its own.
        local delimiter
        for delimiter in , ';' tab '|'; do
            [[ $delimiter == "$cur"* ]] && COMPREPLY+=("$(printf '%q' "$delimiter")")
        done
        return
        ;;
    -n | --count | --born | --registry | --seed | --column | --skip-rows | --sheet)
        return
        ;;
    esac

    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "validate decode generate counties --help --version" -- "$cur")
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_cnp_options "$program" "$command")" -- "$cur")
        return
    fi
    case $command in
    validate | decode)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    esac
}

complete -F _cnp cnp

#!/usr/bin/env bash
# Sources the completion script and asks it what it offers after each of a
# table of command lines, as bash does on TAB.
#
#   bash completion_test.sh PATH/TO/cnp PATH/TO/completion (build/share/bash-completion/completions/cnp)
set -uo pipefail

program=$1
source "$2"
failures=0

# offers "WORD WORD ... |" EXPECTED...: the words typed, the last one being
# completed, and the candidates that must come back, in order.
offers() {
    local line=() word
    for word in "$@"; do
        shift
        [[ $word == "|" ]] && break
        line+=("$word")
    done
    COMP_WORDS=("$program" "${line[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _cnp "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got="${COMPREPLY[*]}" expected="$*"
    if [[ $got != "$expected" ]]; then
        echo "FAIL: cnp ${line[*]}<TAB>: got [$got], expected [$expected]"
        failures=$((failures + 1))
    fi
}

offers "" "|" validate decode generate counties --help --version
offers "va" "|" validate
offers "gen" "|" generate
offers "decode" "--format" "" "|" text json csv
offers "validate" "--format" "j" "|" json
offers "counties" "--format" "c" "|" csv
offers "generate" "--sex" "" "|" m f
offers "generate" "--county" "Cl" "|" Cluj
offers "generate" "--county" "sat" "|" 'Satu\ Mare'
offers "generate" "--county" "Bucuresti-" "|" Bucuresti-1 Bucuresti-2 Bucuresti-3 Bucuresti-4 Bucuresti-5 Bucuresti-6
offers "generate" "--lang" "" "|" ro en
offers "validate" "--lang" "r" "|" ro
offers "generate" "--invalid" "" "|" control date month length non-digit first-digit
offers "generate" "--invalid" "n" "|" non-digit
offers "generate" "--county" "Orice" "|"
offers "generate" "--seed" "" "|"
offers "validate" "--q" "|" --quiet
offers "validate" "--s" "|" --summary --sheet --skip-rows
offers "decode" "--sk" "|" --skip-rows
offers "validate" "--delimiter" "" "|" '\,' '\;' tab '\|'
offers "validate" "--skip-rows" "" "|"
offers "decode" "--sheet" "" "|"
offers "generate" "--co" "|" --count --county
offers "counties" "--f" "|" --format
offers "decode" "--output-delimiter" "" "|" '\,' '\;' tab '\|'
offers "validate" "--output-delimiter" "t" "|" tab
offers "decode" "--bo" "|" --bom
offers "decode" "--ann" "|" --annotate
offers "validate" "--c" "|" --column --compact
offers "decode" "--lang" "e" "|" en
offers "generate" "--age" "" "|"
offers "generate" "--invalid" "f" "|" first-digit
offers "generate" "-" "|" -h --help -n --count --sex --born --age --today --county --registry --seed --unique --invalid --foreign --format --lang
offers "counties" "x" "|"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/export.csv"
offers "validate" "$scratch/exp" "|" "$scratch/export.csv"

if ((failures > 0)); then
    exit 1
fi
echo "all completions as expected"

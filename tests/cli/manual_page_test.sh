#!/usr/bin/env bash
# The manual page renders without a warning of groff, and every long option
# that a command's --help lists is described in the manual page and in the
# command's page of the documents.
#
#   bash manual_page_test.sh PATH/TO/cnp PATH/TO/cnp.1 PATH/TO/docs/cnp.md
set -uo pipefail

program=$1
page=$2
document=$3
failures=0

warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
if [[ -n $warnings ]]; then
    echo "FAIL: groff warns about $page:"
    echo "$warnings"
    failures=$((failures + 1))
fi

# man shows it as a reader sees it, every command with its options.
shown=$(MANWIDTH=80 timeout 30 man -l "$page" 2>&1)
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' <<<"$shown")
for command in validate decode generate counties; do
    if ! grep -qE "^ +cnp +$command( |$)" <<<"$synopsis"; then
        echo "FAIL: man -l $page shows no synopsis of cnp $command"
        failures=$((failures + 1))
    fi
done

# The page's text with its escaped dashes plain, as it reads.
page_text=$(sed 's/\\-/-/g' "$page")
document_text=$(<"$document")

# Whether TEXT holds OPTION as a whole word (--no-header is not --no).
mentions() {
    grep -qE -- "(^|[^a-z-])$2([^a-z-]|\$)" <<<"$1"
}

for command in validate decode generate counties; do
    help=$("$program" "$command" --help) || { echo "FAIL: cnp $command --help failed"; exit 1; }
    # The option column of --help: lines that start with blanks and a dash.
    options=$(grep -E '^ +-' <<<"$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    for option in $options; do
        [[ $option == --help ]] && continue
        if ! mentions "$page_text" "$option"; then
            echo "FAIL: cnp $command $option is not in the manual page $page"
            failures=$((failures + 1))
        fi
        if ! mentions "$document_text" "$option"; then
            echo "FAIL: cnp $command $option is not in $document"
            failures=$((failures + 1))
        fi
    done
done
[[ $failures -eq 0 ]] && echo "the manual page and $document describe every option"
exit $((failures > 0))

#!/usr/bin/env bash
# cnp_option_docs fills a template from the program's own options, and
# refuses a template that speaks of an option or a command the program
# does not have, or that it cannot fill, naming the template's line.
#
#   bash option_docs_test.sh PATH/TO/cnp_option_docs SCRATCH
set -uo pipefail

tool=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# refuses KIND TEMPLATE_TEXT MESSAGE: the tool ends with status 1, says
# MESSAGE and leaves no output file.
refuses() {
    local kind=$1 template=$scratch/template out=$scratch/out
    printf '%s' "$2" > "$template"
    rm -f "$out"
    local said status
    said=$(timeout 30 "$tool" "$kind" "$template" "$out" 2>&1)
    status=$?
    [[ $status -eq 1 ]] || fail "$kind template [$2]: status $status, expected 1"
    [[ $said == *"$3"* ]] || fail "$kind template [$2]: said [$said], expected [$3]"
    [[ ! -e $out && ! -e $out.new ]] || fail "$kind template [$2]: left an output file"
}

refuses man $'.\\" @options count\n' "line 1: cnp has no command count"
refuses man $'.\\" @options counties\n.\\" @text counties --colour\nx\n.\\" @end\n' \
    "line 2: cnp counties has no option --colour"
refuses man $'.\\" @options counties\n.\\" @text countis --format\nx\n.\\" @end\n' \
    "line 2: cnp has no command countis"
refuses man $'.\\" @text counties --format\nx\n.\\" @end\n' \
    "line 1: the text of --format is never used"
refuses man $'.\\" @options counties\n.\\" @text counties --format\nx\n' "line 2: @text without @end"
refuses man $'.\\" @end\n' "line 1: @end without @text"
refuses man $'.\\" @text counties\n.\\" @end\n' "line 1: expected @text COMMAND[,COMMAND...] --OPTION"
refuses bash-completion $'_cnp() { :; }\n' "no line # @definitions"
refuses man $'.\\" @options validate\n.\\" @text validate,decode --quiet\nx\n.\\" @end\n' \
    "line 2: cnp decode has no option --quiet"

# A template filled: the version, the synopsis, a command's options with the
# help text or the text the template gives, and the prose as written.
printf '%s\n' '.TH CNP 1 "" "cnp-tools @VERSION@"' '.\" @synopsis' 'Prose.' \
    '.\" @options counties' '.\" @options validate' \
    '.\" @text validate --quiet' 'Written by hand.' '.\" @end' > "$scratch/page.in"
if timeout 30 "$tool" man "$scratch/page.in" "$scratch/page.1"; then
    page=$(<"$scratch/page.1")
    for expected in '.TH CNP 1 "" "cnp-tools ' '.B cnp counties' '[\fB\-q\fR|\fB\-\-quiet\fR]' \
        '[\fICNP\fR|\fIFILE\fR|\fI\-\fR]...' '[\fB\-\-format\fR\ \fItext\fR|\fIjson\fR|\fIcsv\fR]' $'.TP\n.BI \\-\\-format " text|json|csv"\ntext (default: code TAB name' \
        $'.TP\n.BR \\-q ", " \\-\\-quiet\nWritten by hand.' $'Prose.\n'; do
        [[ $page == *"$expected"* ]] || fail "the filled page lacks [$expected]"
    done
    [[ $page != *"@"* ]] || fail "the filled page keeps a mark: $(grep -n @ "$scratch/page.1")"
else
    fail "a good template was refused"
fi

[[ $failures -eq 0 ]] && echo "templates filled and refused as expected"
exit $((failures > 0))

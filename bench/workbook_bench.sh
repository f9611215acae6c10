#!/usr/bin/env bash
# Times `cnp` on a workbook beside its peers, each pair in the same run with
# its runs alternating: median wall time, median CPU time (user + system,
# which other work on the machine disturbs less) and the peak memory
# (maximum resident set of the largest process, /usr/bin/time) of the worst
# run. The workbook is a register of N rows (Nr, Nume, CNP, Localitate)
# written by openpyxl, the CNP a text in half the rows and a number in the
# others, one in twenty invalid; the same rows as CSV for the last pair.
#
#   validate --column CNP --quiet book.xlsx    beside  unzip -p of its sheet      goal: at most 3x
#   the same                                   beside  xlsx2csv | cnp validate    goal: 20x faster
#   --annotate -o out.xlsx of the workbook     beside  --annotate of the CSV      goal: at most 3x
#
#   bash bench/workbook_bench.sh [path/to/cnp] [rows] [runs]
#
# Needs unzip, xlsx2csv and python3-openpyxl (scripts/setup.sh installs
# them). Outputs go to /dev/null or to the scratch directory, which is
# removed afterwards.
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=$(realpath "${1:-build/bin/cnp}")
rows=${2:-1000000}
runs=${3:-3}

source bench/bench_timing.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
book=$scratch/registru.xlsx
csv=$scratch/registru.csv

"$cnp" generate -n "$rows" --seed 1 >"$scratch/cnps.txt"
/usr/bin/python3 - "$scratch/cnps.txt" "$book" "$csv" <<'EOF'
import csv, sys
import openpyxl
cnps, book_path, csv_path = sys.argv[1:]
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Registru")
header = ["Nr", "Nume", "CNP", "Localitate"]
sheet.append(header)
with open(cnps) as lines, open(csv_path, "w", newline="") as out:
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(header)
    for number, line in enumerate(lines, 1):
        cnp = line.strip()
        if number % 20 == 0:  # a wrong control digit
            cnp = cnp[:12] + str((int(cnp[12]) + 1) % 10)
        row = [number, f"Nume {number % 5000}", cnp if number % 2 else int(cnp), f"Localitate {number % 300}"]
        sheet.append(row)
        writer.writerow([number, row[1], cnp, row[3]])
book.save(book_path)
EOF
# Warms the page cache so that every run reads the files from memory.
cat "$book" "$csv" >/dev/null

# run_once NAME COMMAND: runs the shell command once, appending its wall
# time in microseconds to NAME.ms, its CPU time to NAME.cpu and its peak
# memory in KiB to NAME.kb. A command that fails (status 2 or more; 1 is
# cnp's invalid CNPs) ends the benchmark.
run_once() {
  local name=$1 command=$2 start end status=0
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$scratch/$name.time" bash -c "$command" >/dev/null 2>"$scratch/$name.err" ||
    status=$?
  end=$(date +%s%N)
  if [ "$status" -gt 1 ]; then
    echo "$command failed with status $status:" >&2
    cat "$scratch/$name.err" >&2
    exit 1
  fi
  echo $(((end - start) / 1000)) >>"$scratch/$name.ms"
  tail -n 1 "$scratch/$name.time" | awk -v kb="$scratch/$name.kb" -v cpu="$scratch/$name.cpu" '{
      print $1 >>kb; printf "%d\n", ($2 + $3) * 1000000 >>cpu }'
}

# pair GOAL "PEER" "CONTENDER": times both commands, alternating, and
# prints each one's medians and peak memory and the contender's ratio.
pair() {
  local goal=$1 peer=$2 contender=$3 i name
  rm -f "$scratch"/peer.* "$scratch"/contender.*
  for ((i = 0; i < runs; i++)); do
    run_once peer "$peer"
    run_once contender "$contender"
  done
  for name in peer contender; do
    printf '  %-78s %9s ms %9s ms CPU %8s KiB\n' "${!name//$scratch\//}" "$(median_ms "$scratch/$name.ms")" \
      "$(median_ms "$scratch/$name.cpu")" "$(max_kb "$scratch/$name.kb")"
  done
  ratio_line wall "$(median_ms "$scratch/contender.ms")" "$(median_ms "$scratch/peer.ms")" "$goal"
  ratio_line CPU "$(median_ms "$scratch/contender.cpu")" "$(median_ms "$scratch/peer.cpu")" "$goal"
  echo
}

sheet_bytes=$(unzip -p "$book" xl/worksheets/sheet1.xml | wc -c)
echo "Workbook: $rows rows, $(stat -c %s "$book") bytes, its sheet $sheet_bytes bytes inflated; CSV:" \
  "$(stat -c %s "$csv") bytes; median of $runs alternating runs (wall, CPU), peak memory of the worst run"
pair 3 "unzip -p $book xl/worksheets/sheet1.xml" "$cnp validate --column CNP --quiet $book"
# The peer is the slower one here: the goal is its time over cnp's.
pair 0.05 "xlsx2csv $book | $cnp validate --column CNP --quiet" "$cnp validate --column CNP --quiet $book"
pair 3 "$cnp validate --column CNP $csv --annotate" "$cnp validate --column CNP $book --annotate -o $scratch/out.xlsx"

# The inputs the cnp benchmarks share; sourced by bench/cli_bench.sh and
# bench/register_bench.sh so that both time the same files.

# make_cnp_lines CNP LINES FILE: LINES lines, half valid CNPs, half random
# 13-digit strings. Each valid CNP is paired with a random digit string; a
# coin decides which of the two comes first, so valid and invalid lines
# follow no pattern, and the order is the same on every run.
make_cnp_lines() {
  local cnp=$1 lines=$2 file=$3
  "$cnp" generate -n $((lines / 2)) --seed 2 |
    awk 'BEGIN { srand(1) }
         { other = sprintf("%06d%07d", int(rand() * 1000000), int(rand() * 10000000))
           if (rand() < 0.5) print $0 "\n" other; else print other "\n" $0 }' >"$file"
}

# make_export_csv LINES_FILE CSV: the lines as the third column of a CSV
# export, `id,nume,cnp,oras`, a quarter of the names quoted with a comma
# inside.
make_export_csv() {
  awk 'BEGIN { print "id,nume,cnp,oras"
               names[0] = "Popescu Ion"; names[1] = "\"Ionescu, Maria\""
               names[2] = "Pop Ana"; names[3] = "Dumitrescu Vlad"
               towns[0] = "Iasi"; towns[1] = "Cluj-Napoca"; towns[2] = "Bucuresti" }
       { print NR "," names[NR % 4] "," $0 "," towns[NR % 3] }' "$1" >"$2"
}

#!/usr/bin/env bash
# veltribo-cli.exe, the program for a command prompt, gives what veltribo.exe
# gives: its exit status, its standard output and error, and its standard
# input; without veltribo.exe beside it, it says so. Then the folders a
# Windows player is told of where the data is not found.
. "$(dirname "$0")/common.sh"
cli=$stage/veltribo-cli.exe
exe=$stage/veltribo.exe
cd "$check"
mkdir empty
printf '1 up\n3 esc\n' > esc.keys
rows=0
# row STATUS INPUT ARGS...: both programs end with STATUS and print the same.
row() {
  local want=$1 input=$2 got
  shift 2
  wine "$exe" "$@" < "$input" > exe.out 2> exe.err && got=0 || got=$?
  [ "$got" = "$want" ] || { echo "veltribo.exe $*: status $got, not $want" >&2; cat exe.err >&2; exit 1; }
  wine "$cli" "$@" < "$input" > cli.out 2> cli.err && got=0 || got=$?
  [ "$got" = "$want" ] || { echo "veltribo-cli.exe $*: status $got, not $want" >&2; cat cli.err >&2; exit 1; }
  cmp exe.out cli.out >&2 || { echo "veltribo-cli.exe $*: another standard output" >&2; exit 1; }
  cmp exe.err cli.err >&2 || { echo "veltribo-cli.exe $*: another standard error" >&2; exit 1; }
  rows=$((rows + 1))
}
row 0 /dev/null --help
row 0 /dev/null --version
row 2 /dev/null --bogus                                               # a refusal
row 2 /dev/null --headless --frames 5 --keys missing.keys
row 0 /dev/null --headless --frames 5 --seed 7 --data "$stage/data" --trace -  # a headless run
row 0 esc.keys --headless --seed 7 --data "$stage/data" --keys - --trace t.jsonl  # its keys on standard input
[ "$(wc -l < t.jsonl)" = 3 ]  # start-up and the two passes before Esc
row 1 /dev/null --headless --frames 5 --data empty                     # a fault
grep -q 'in module VELTRIBO' cli.out  # the fault's report
# Alone, it says what it cannot start.
mkdir lone
cp "$cli" lone/
status=0
wine lone/veltribo-cli.exe --help > lone.out 2> lone.err || status=$?
[ "$status" = 1 ] || { echo "veltribo-cli.exe without veltribo.exe: status $status, not 1" >&2; exit 1; }
grep -q '^veltribo-cli: cannot start veltribo.exe: ' lone.err || { cat lone.err >&2; exit 1; }
[ ! -s lone.out ]

# Where the data is not found, the folders looked in are Windows': the
# current one, %APPDATA%\veltribo\data and data beside the program.
mkdir bin
cp "$exe" bin/
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
status=0
(cd empty && wine ../bin/veltribo.exe --headless --frames 1 > ../nodata.out 2> ../nodata.err) || status=$?
[ "$status" = 1 ] || { echo "without data: status $status, not 1" >&2; exit 1; }
want="veltribo: no folder holds all five data files (looked in $(winepath -w "$check/empty"), $appdata\\veltribo\\data, $(winepath -w "$check/bin")\\data); use --data DIR"
grep -qxF "$want" nodata.err || { echo "want: $want" >&2; cat nodata.err >&2; exit 1; }
echo "  veltribo-cli.exe: $rows rows the same as veltribo.exe's; the folders looked in are Windows'" | show

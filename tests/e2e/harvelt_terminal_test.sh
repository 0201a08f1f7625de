#!/usr/bin/env bash
# The harvester on real terminals that are not 80x25: panes of 15, 20, 22
# and 24 rows show "Done!", every total and the scanning time, and the line
# the shell writes next comes below them; a dumb terminal gets plain lines
# without any colour or cursor sequence; a run-time error reaches the user
# in the box, or without a keyboard as lines that stay. $1 = build folder.
set -euo pipefail

build=${1:?build folder}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$(built_program "$build" harvelt/harvelt)

work=$(mktemp -d)
cleanup() { e2e_cleanup; rm -rf "$work"; }

# The program directory is the executable's: one of its own.
mkdir -p "$work/prog"
cp "$binary" "$work/prog/harvelt"

# A stored message: a 190-byte header, then the text.
msg() {  # file text
  mkdir -p "$(dirname "$1")"
  { head -c 190 /dev/zero; printf '%b' "$2"; } >"$1"
}
host=$work/host
bbs=
for a in 1 2 3; do
  for m in 1 2 3 4; do msg "$host/area$a/$m.msg" "Hi,\r\n... Tag line $m of area $a.\r\n"; done
  bbs+="area$a AREA$a MSG\r\n"
done
printf '%b' "$bbs" >"$host/QV.BBS"

# The number of the first captured line that starts with $1 (0: none).
line_of() { capture | grep -n -m1 -F -- "$1" | cut -d: -f1 || true; }

run_in_pane() {  # rows term: a fresh output file, a pane of that size, until the program ends
  e2e_cleanup
  rm -f "$work/OUT.TAG"
  E2E_ROWS=$1 E2E_TERM=$2 e2e_start "$work" ./prog/harvelt host OUT.TAG
  trap cleanup EXIT
  local status
  status=$(wait_exit)
  [[ $status == 0 ]] || fail "$1 rows, TERM=$2: exit status $status"
  wait_for "EXITED 0"
}

expect_totals_above_the_shell() {  # label
  local done total time exited
  done=$(line_of "■ Done!")
  total=$(line_of "■ Total taglines found : 12")
  time=$(line_of "■ Scanning time :")
  exited=$(line_of "EXITED 0")
  [[ -n $done && -n $total && -n $time ]] || fail "$1: the end of the scan is not on the screen"
  [[ -n $(line_of "■ Total areas scanned : 3") && -n $(line_of "■ Total messages scanned : 12") ]] ||
    fail "$1: a total is missing"
  ((done < total && total < time && time < exited)) ||
    fail "$1: the lines are out of order (Done $done, found $total, time $time, shell $exited)"
}

for rows in 15 20 22 24; do
  run_in_pane "$rows" tmux-256color
  expect_totals_above_the_shell "$rows rows"
  (($(capture | wc -l) <= rows)) || fail "$rows rows: the capture is taller than the pane"
done

# A dumb terminal: plain lines, no colours (capture -e would show them as
# escape sequences), and the whole log is there in order.
run_in_pane 25 dumb
expect_totals_above_the_shell "TERM=dumb"
if capture -e | grep -q $'\x1b'; then fail "TERM=dumb: colour or cursor sequences reached the screen"; fi
[[ -n $(line_of "■ Scanning MSG area AREA3") ]] || fail "TERM=dumb: the log lines are missing"

fault_report_on_a_terminal() {
  # A run-time error on a terminal (writing harvested lines into /proc/version
  # fails even for root). With the keyboard: append at the question, then the
  # box, until a key is pressed.
  rm -f "$work/ERR.LOG"
  e2e_cleanup
  e2e_start "$work" ./prog/harvelt host /proc/version
  trap cleanup EXIT
  wait_for "Overwrite or append file? [o/A/Esc] :"
  send Enter
  wait_for "BENG! A Runtime Error occured. Please see ERR.LOG"
  send Space
  [[ $(wait_exit) == 5 ]] || fail "a run-time error ended with $(cat "$E2E_TMP/status"), not 5"
  [[ -s $work/ERR.LOG ]] || fail "no ERR.LOG"
  # Without a keyboard no box can wait: the report comes as lines once the
  # console has let go of the screen, above the shell's next line.
  rm -f "$work/ERR.LOG"
  e2e_cleanup
  e2e_start "$work" sh -c './prog/harvelt host /proc/version </dev/null'
  trap cleanup EXIT
  [[ $(wait_exit) == 5 ]] || fail "without a keyboard a run-time error ended with $(cat "$E2E_TMP/status"), not 5"
  wait_for "EXITED 5"
  local error where exited
  error=$(line_of "harvelt: Runtime error 31 at \$")
  where=$(line_of "harvelt: The fault report is in $work/ERR.LOG")
  exited=$(line_of "EXITED 5")
  [[ -n $error && -n $where ]] || fail "the fault report is not on the screen"
  ((error < where && where < exited)) || fail "the fault report was covered (lines $error, $where, $exited)"
}

# /proc/version opens for appending only for root; for anyone else the run
# ends earlier, with "cannot open".
if [[ $(id -u) == 0 ]]; then
  fault_report_on_a_terminal
else
  echo "not root: the run-time error on a terminal is not tried"
fi

echo "harvelt terminal test passed in $(e2e_elapsed)s"

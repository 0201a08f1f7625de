# Shared helpers for the end-to-end tests: one private tmux server per test,
# an 80x25 UTF-8 pane running the program under test, and polling (never blind
# sleeps) for what the screen shows. Source it, then call e2e_start.
# E2E_ROWS and E2E_TERM, when set, give the pane another height and the
# program another terminal type.
#
#   e2e_start DIR PROGRAM [ARGS...]   run PROGRAM in DIR ("": a fresh folder) in a new pane
#   wait_for TEXT [SECONDS]           until the pane shows TEXT (fixed string)
#   wait_gone TEXT [SECONDS]          until it no longer does
#   send KEY...                       tmux key names (F1, BTab, Home, M-1, Enter)
#   send_literal STRING               the bytes of STRING as typed input
#   send_esc EFFECT_TEXT              Esc, then wait for EFFECT_TEXT (Esc + key reads as Alt+key)
#   cell ROW COL                      the character at a 1-based cell
#   expect_cell ROW COL CHAR          fail unless that cell shows CHAR
#   wait_exit [SECONDS]               until the program ended; prints its status
#   fail MESSAGE                      report, show the pane, exit 1
export LC_ALL=C.UTF-8 LANG=C.UTF-8

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_STARTED=$(date +%s%N)

source "$(dirname "${BASH_SOURCE[0]}")/require.sh"
e2e_require tmux

tm() { tmux -L "$E2E_SOCKET" "$@"; }

capture() { tm capture-pane -p -t "$E2E_PANE" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_PANE:-}" ]; then
    echo "--- pane ---" >&2
    capture >&2 2>/dev/null || true
    echo "------------" >&2
  fi
  exit 1
}

e2e_cleanup() {
  [ -n "${E2E_SOCKET:-}" ] && tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
  [ -n "${E2E_TMP:-}" ] && rm -rf "$E2E_TMP"
  return 0
}

e2e_start() {
  local dir=$1
  shift
  E2E_TMP=$(mktemp -d)
  export TMUX_TMPDIR=$E2E_TMP
  if [ -z "$dir" ]; then
    dir=$E2E_TMP/work
    mkdir -p "$dir"
  fi
  E2E_SOCKET="pyx-e2e-$$-$RANDOM"
  trap e2e_cleanup EXIT
  cat > "$E2E_TMP/tmux.conf" <<'CONF'
set -g escape-time 10
set -g status off
set -g default-terminal tmux-256color
CONF
  # The pane records the program's exit status itself, then stays open on the
  # normal screen so that what the terminal was left in can be looked at.
  {
    echo "cd $(printf '%q' "$dir") || exit 1"
    printf 'env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=%q' "${E2E_TERM:-tmux-256color}"
    printf ' %q' "$@"
    echo
    echo "status=\$?"
    echo "echo \$status > $(printf '%q' "$E2E_TMP/status")"
    echo "printf 'EXITED %s\\n' \$status"
    echo "exec sleep 600"
  } > "$E2E_TMP/pane.sh"
  tm -f "$E2E_TMP/tmux.conf" new-session -d -x 80 -y "${E2E_ROWS:-25}" -s e2e "bash $(printf '%q' "$E2E_TMP/pane.sh")" ||
    fail "tmux did not start"
  E2E_PANE=e2e:0.0
}

# Polls until the command "$@" succeeds or the deadline passes.
poll_until() {
  local seconds=$1
  shift
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while ! "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

pane_shows() { capture | grep -qF -- "$1"; }
pane_lacks() { ! pane_shows "$1"; }

wait_for() { poll_until "${2:-$E2E_TIMEOUT}" pane_shows "$1" || fail "the screen never showed '$1'"; }
wait_gone() { poll_until "${2:-$E2E_TIMEOUT}" pane_lacks "$1" || fail "the screen kept showing '$1'"; }

send() { tm send-keys -t "$E2E_PANE" "$@"; }
send_literal() { tm send-keys -t "$E2E_PANE" -l -- "$1"; }
send_esc() {
  send Escape
  wait_for "$1"
}

cell() {
  local line
  line=$(capture | sed -n "${1}p")
  printf '%s' "${line:$(($2 - 1)):1}"
}

expect_cell() {
  local got
  got=$(cell "$1" "$2")
  [ "$got" = "$3" ] || fail "cell row $1 col $2 shows '$got', expected '$3'"
}

status_written() { [ -s "$E2E_TMP/status" ]; }

wait_exit() {
  poll_until "${1:-$E2E_TIMEOUT}" status_written || fail "the program did not end"
  cat "$E2E_TMP/status"
}

# Seconds since the library was sourced, for the test's closing line.
e2e_elapsed() {
  local ms=$((($(date +%s%N) - E2E_STARTED) / 1000000))
  printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

# Process id of the program in the pane (the pane's shell runs it as a child).
# The path of a built program: built_program BUILD_DIR RELATIVE_PATH...
# (the first candidate that is executable), or the test fails.
built_program() {
  local build=$1 candidate
  shift
  for candidate in "$@"; do
    [ -x "$build/$candidate" ] && { echo "$build/$candidate"; return 0; }
  done
  fail "$1 is not built under $build"
}

# pyxlet_dirs BUILD_DIR: a fresh $work with $prog (pyxlet and its help file,
# the program directory) and $mail (the mail reader's directory). e2e_start
# sets the exit trap anew: the caller removes $work in its own, set after.
pyxlet_dirs() {
  [ -x "$1/pyxlet/pyxlet" ] || fail "no pyxlet in $1"
  work=$(mktemp -d)
  prog=$work/prog
  mail=$work/mail
  mkdir -p "$prog" "$mail"
  cp "$1/pyxlet/pyxlet" "$1/pyxlet/PYXLET.HLP" "$prog/"
}

program_pid() { pgrep -P "$(tm display -p -t "$E2E_PANE" '#{pane_pid}')" | head -1; }

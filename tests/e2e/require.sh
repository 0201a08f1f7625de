# What an end-to-end test needs from the machine. Source it, then:
#
#   e2e_require TOOL...   every TOOL on PATH, else the test is skipped; under
#                         CI (CI=true) a missing tool is a failure, since
#                         .ci/run installs every one of them
#   e2e_skip REASON       the test cannot run here: exit 77, which ctest
#                         reports as skipped (never as passed)
#
# A skip for what no package can give (a kernel that refuses the mount
# namespace a test needs) stays a skip under CI; the test says why.
e2e_skip() {
  echo "skipped: $*"
  exit 77
}

e2e_require() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAIL: not installed: ${missing[*]} (.ci/run installs it; under CI it is a failure, not a skip)" >&2
    exit 1
  fi
  e2e_skip "not installed: ${missing[*]}"
}

# e2e_mount_namespace: sets the array `namespace` to the unshare command of a
# private mount namespace in which a small tmpfs can be mounted (a plain one
# as root, else one of a user namespace). A kernel or container that refuses
# both is a permission no package can give, so that stays a skip under CI.
e2e_mount_namespace() {
  e2e_require unshare mount
  local probe='d=$(mktemp -d) && mount -t tmpfs -o size=16k tmpfs "$d" && umount "$d"; s=$?; rmdir "$d"; exit $s'
  if [[ $(id -u) == 0 ]] && unshare -m sh -c "$probe" 2>/dev/null; then
    namespace=(unshare -m)
  elif unshare -Urm sh -c "$probe" 2>/dev/null; then
    namespace=(unshare -Urm)
  else
    e2e_skip "this system lets neither root nor a user namespace mount a small tmpfs"
  fi
}

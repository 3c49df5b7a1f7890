# Shared set-up of the scripts (play, test, bench, package): installs the
# Debian packages listed in scripts/packages.txt that are missing, configures
# and builds build trees, starts a virtual display. Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# as_root COMMAND...: runs COMMAND as root, through sudo when we are not root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This needs root, and I am not root (and there is no sudo): $*" >&2
        return 1
    fi
}

# The job count of builds and test runs: JOBS, else every core.
build_jobs() {
    case "${JOBS:-}" in
    '') nproc 2>/dev/null || echo 2 ;;
    *[!0-9]* | 0)
        echo "JOBS must be a whole number of jobs, 1 or more (it is \"$JOBS\")." >&2
        return 1
        ;;
    *) echo "$JOBS" ;;
    esac
}
JOBS="$(build_jobs)" || exit 2
export JOBS

# Warnings are errors in every tree the scripts make in CI (CI=true).
werror_default=OFF
[ "${CI:-}" = "true" ] && werror_default=ON

# wait_for_apt: while another program (an apt, a package manager, the
# system's unattended upgrades) holds one of apt's or dpkg's locks, waits for
# it, up to APT_LOCK_WAIT seconds (default 1800), saying so once. The locks
# are fcntl locks: a lock test asks who holds one without taking it.
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)
apt_lock_holder() {
    as_root python3 - "${apt_locks[@]}" <<'PY'
import fcntl, os, struct, sys
for path in sys.argv[1:]:
    try:
        fd = os.open(path, os.O_RDWR)
    except OSError:
        continue
    query = struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
    kind, _, _, _, pid = struct.unpack("hhqqi4x", fcntl.fcntl(fd, fcntl.F_GETLK, query))
    os.close(fd)
    if kind != fcntl.F_UNLCK:
        print(f"{path} (process {pid})")
        break
PY
}
wait_for_apt() {
    local waited=0 limit="${APT_LOCK_WAIT:-1800}" holder
    while holder="$(apt_lock_holder)" && [ -n "$holder" ]; do
        [ "$waited" -eq 0 ] && echo "Waiting for apt's lock, held: $holder" >&2
        if [ "$waited" -ge "$limit" ]; then
            echo "apt's lock is still held after $limit s: $holder" >&2
            return 1
        fi
        sleep 2
        waited=$((waited + 2))
    done
}

# apt_get ARGUMENTS...: apt-get as root, non-interactive, once the locks are
# free; apt itself waits for dpkg's lock should another take it meanwhile.
apt_get() {
    wait_for_apt || return 1
    as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout="${APT_LOCK_WAIT:-1800}" "$@"
}

# install_missing_packages [LIST]: LIST defaults to scripts/packages.txt.
install_missing_packages() {
    local list="${1:-$ROOT/scripts/packages.txt}"
    local missing=()
    local pkg
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        case "$pkg" in \#*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$list"
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    # Package lists on a fresh machine may be empty or stale: refresh once, only when needed.
    apt_get update -q || return 1
    apt_get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

# configure_tree DIR [cmake options...]: configures DIR every time, with the
# options the scripts' trees share and then those given (the later wins), so
# that a tree made earlier with other options (say without warnings as
# errors) takes these instead of keeping what its cache holds. In CI,
# warnings are errors.
configure_tree() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" --log-level=WARNING -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DWOB_WERROR=$werror_default -DWOB_SANITIZE= -DWOB_LIBRARY_ONLY=OFF -DWOB_TESTS=ON -DWOB_BENCH=ON \
        -DWOB_INSTALL=ON "$@" || return 1
}

# build_targets DIR TARGET...: build those targets of a configured tree.
build_targets() {
    local dir="$1"
    shift
    cmake --build "$dir" -j "$JOBS" --target "$@"
}

# build_tree DIR [cmake options...]: configure DIR (as configure_tree), then
# build all of it.
build_tree() {
    configure_tree "$@" || return 1
    cmake --build "$1" -j "$JOBS"
}

# start_virtual_display: starts one Xvfb for this script, exports DISPLAY and
# sets XVFB_PID; stop_virtual_display ends it again.
start_virtual_display() {
    local log display_file display=""
    log="$(mktemp)"
    display_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >"$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        display="$(tr -dc 0-9 <"$display_file")"
        [ -n "$display" ] && break
        sleep 0.1
    done
    rm -f "$display_file"
    if [ -z "$display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
    export DISPLAY=":$display"
}

stop_virtual_display() {
    [ -n "${XVFB_PID:-}" ] || return 0
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

#!/usr/bin/env python3
"""Times commands that need a terminal, on one pseudo-terminal of 80x25.

    pty_time.py --runs N --dir DIR [--restore SRC DST] -- NAME CMD... [-- NAME CMD...]

Each command runs in DIR with stdin, stdout and stderr on the terminal's
slave side (what the terminal prints is read and thrown away). The commands
take turns, N timed runs each after one untimed run; before every run of
every command SRC is copied over DST (outside the timed part), so a command
that changes its input always starts from the same file. Prints one line per
command: name, median wall time in ms and the exit status of its last run.
(No peak RSS here: a spawned child's figure includes its launcher's memory
up to the exec; measure it with /usr/bin/time -f %M as the command.)
"""
import argparse
import fcntl
import os
import pty
import shutil
import statistics
import struct
import sys
import termios
import threading
import time


def drain(fd):
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass


def run_once(argv, slave_name):
    # After setsid, opening the terminal makes it the controlling one.
    t0 = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, setsid=True, file_actions=[
        (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
        (os.POSIX_SPAWN_DUP2, 0, 1),
        (os.POSIX_SPAWN_DUP2, 0, 2),
    ])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - t0
    return elapsed, os.waitstatus_to_exitcode(status)


def main():
    args = sys.argv[1:]
    split = args.index("--")
    p = argparse.ArgumentParser()
    p.add_argument("--runs", type=int, default=50)
    p.add_argument("--dir", required=True)
    p.add_argument("--restore", nargs=2, metavar=("SRC", "DST"))
    opts = p.parse_args(args[:split])
    commands = []
    # Split the rest on "--" into (name, argv) pairs.
    rest, current = args[split + 1:], []
    for word in rest + ["--"]:
        if word == "--":
            if current:
                commands.append((current[0], current[1:]))
            current = []
        else:
            current.append(word)

    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    slave_name = os.ttyname(slave)
    os.chdir(opts.dir)
    threading.Thread(target=drain, args=(master,), daemon=True).start()

    times = {name: [] for name, _ in commands}
    last = {}
    for i in range(opts.runs + 1):
        for name, argv in commands:
            if opts.restore:
                shutil.copyfile(*opts.restore)
            elapsed, code = run_once(argv, slave_name)
            last[name] = code
            if i > 0:
                times[name].append(elapsed)
    for name, _ in commands:
        print(f"{name} {(statistics.median(times[name]) if times[name] else 0) * 1000:.3f} {last[name]}")


if __name__ == "__main__":
    main()

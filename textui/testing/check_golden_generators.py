#!/usr/bin/env python3
"""Checks that every golden screen is what its generator writes.

Each tests/golden/*_golden.py of the tree runs in a scratch copy of its
folder (beside a copy of golden_screen.py at the same relative place); the
files it writes must equal the checked-in ones byte for byte, and every
golden file must be written by some generator. Usage: check_golden_generators.py ROOT
"""

import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    root = os.path.abspath(sys.argv[1])
    failures = []
    folders = sorted({os.path.dirname(p) for p in glob.glob(os.path.join(root, "*", "tests", "golden", "*.txt"))})
    with tempfile.TemporaryDirectory() as scratch:
        shared = os.path.join(scratch, "textui", "testing")
        os.makedirs(shared)
        shutil.copy(os.path.join(root, "textui", "testing", "golden_screen.py"), shared)
        for folder in folders:
            copy = os.path.join(scratch, os.path.relpath(folder, root))
            os.makedirs(copy)
            for script in glob.glob(os.path.join(folder, "*_golden.py")):
                shutil.copy(script, copy)
            written = set()
            for script in sorted(glob.glob(os.path.join(copy, "*_golden.py"))):
                before = set(os.listdir(copy))
                run = subprocess.run([sys.executable, script], cwd=copy, capture_output=True, text=True)
                if run.returncode != 0:
                    failures.append(f"{os.path.relpath(script, scratch)} failed:\n{run.stderr}")
                written |= set(os.listdir(copy)) - before
            for name in sorted(os.listdir(folder)):
                if not name.endswith(".txt"):
                    continue
                where = os.path.join(os.path.relpath(folder, root), name)
                if name not in written:
                    failures.append(f"{where}: no generator writes it")
                elif not filecmp.cmp(os.path.join(folder, name), os.path.join(copy, name), shallow=False):
                    failures.append(f"{where}: differs from what its generator writes")
    for failure in failures:
        print(failure)
    print(f"{len(folders)} golden folders checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Holds the tree's costs file to what the entries of a ctest run took.

Usage: check-entry-costs.py [TIMES-FILE]

Every entry runs under tools/test-entry.py, which at its end adds to the
run's TMPDIR/zc-entry-times.txt (or TIMES-FILE) a line "name
machine-seconds busy-seconds clock-seconds": the machine's time it took
(its time on the clock divided by the machine's speed and by the load's
stretch as it ran: what it takes quiet on the costs' machine) and its time
on a busy machine as the costs file gives it (ZC_TEST_BUSY_SECONDS), which
its limit is made from. An entry that took more of the machine's time than
that has a cost below what it takes even quiet, and a limit made from it
that a busy machine would run past: it fails here by name, with what to
refresh. Its busy time is whole seconds, so an entry without a line of its
own may take up to a second.

Run as the clean-up of the fixture every entry requires, it sees every
entry of the run; it passes where the file is missing (no entry ran).
"""

import math
import os
import sys


def main(path):
    failed = []
    passed = 0
    try:
        with open(path, encoding="utf-8") as times:
            lines = times.read().splitlines()
    except FileNotFoundError:
        lines = []
    for line in lines:
        fields = line.split()
        if len(fields) != 4:
            failed.append(f"a line not of \"name machine-seconds busy-seconds clock-seconds\": {line!r}")
            continue
        name, machine, busy, clock = fields[0], float(fields[1]), float(fields[2]), float(fields[3])
        if math.ceil(machine) <= max(busy, 1):
            passed += 1
        else:
            failed.append(f"{name}: took {machine:.1f} s of the machine's time ({clock:.1f} s on the clock), more "
                          f"than its {busy:g} s on a busy machine: its cost in the tree's costs file "
                          f"(ZC_TEST_COSTS_FILE) is below what it takes quiet; measure it again "
                          f"(tools/test-costs.py, docs/testing.md \"Shards\")")
    for failure in failed:
        print(failure)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.exit(__doc__)
    default = os.path.join(os.environ.get("TMPDIR", "/tmp"), "zc-entry-times.txt")
    sys.exit(main(sys.argv[1] if len(sys.argv) == 2 else default))

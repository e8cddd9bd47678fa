#!/usr/bin/env python3
"""Makes the lines of tests/costs.txt.

Usage: tools/test-costs.py TIMES-FILE...
       tools/test-costs.py --entries COST-DATA...

Each TIMES-FILE is what the test programs wrote with ZC_TEST_CPU_TIMES (their
processor time) or ZC_TEST_CLOCK_TIMES (their time on the clock, for the
display programs): "program Suite.Test seconds" for each test and
"program Suite.* seconds" for a suite's own set-up and tear-down. A test
measured more than once (several runs, several files) gets the mean of its
measures. Prints "program Suite.Test seconds" for every test and every
suite's set-up, each program's costliest first, for tests/costs.txt
(docs/testing.md, "Shards").

With --entries, each COST-DATA is a clean run's
Testing/Temporary/CTestCostData.txt of a tree: prints "name seconds" for
every program and entry of its own ("program seconds", the clock time of
all its entries together, rounded up; a split entry's "name.N" counted to
its name), costliest first: the lines ctest's order and the limits of
programs without lines of their tests are read from (cmake/ZcTargets.cmake).
A name run in several files gets the most it took in one.
"""

import math
import re

import sys
from collections import defaultdict


def main(paths):
    measures = defaultdict(list)
    for path in paths:
        with open(path, encoding="utf-8") as times:
            for line in times:
                fields = line.split()
                if len(fields) == 3:
                    measures[(fields[0], fields[1])].append(float(fields[2]))
    by_program = defaultdict(list)
    for (program, test), seconds in measures.items():
        by_program[program].append((sum(seconds) / len(seconds), test))
    for program in sorted(by_program):
        for seconds, test in sorted(by_program[program], key=lambda entry: (-entry[0], entry[1])):
            print(f"{program} {test} {max(seconds, 0.0):.3f}")


def entries(paths):
    most = defaultdict(float)
    for path in paths:
        taken = defaultdict(float)
        with open(path, encoding="utf-8") as data:
            for line in data:
                fields = line.split()
                if len(fields) == 3 and fields[0] != "---":
                    taken[re.sub(r"\.[0-9]+$", "", fields[0])] += float(fields[2])
        for name, seconds in taken.items():
            most[name] = max(most[name], seconds)
    for name, seconds in sorted(most.items(), key=lambda entry: (-entry[1], entry[0])):
        print(f"{name} {max(1, math.ceil(seconds))}")


if __name__ == "__main__":
    if len(sys.argv) < 2 or (sys.argv[1] == "--entries" and len(sys.argv) < 3):
        sys.exit(__doc__)
    if sys.argv[1] == "--entries":
        entries(sys.argv[2:])
    else:
        main(sys.argv[1:])

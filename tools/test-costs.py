#!/usr/bin/env python3
"""Makes the lines of tests/costs.txt that share a sharded program's tests out.

Usage: tools/test-costs.py TIMES-FILE...

Each TIMES-FILE is what the test programs wrote with ZC_TEST_CPU_TIMES (their
processor time) or ZC_TEST_CLOCK_TIMES (their time on the clock, for the
display programs): "program Suite.Test seconds" for each test and
"program Suite.* seconds" for a suite's own set-up and tear-down. A test
measured more than once (several runs, several files) gets the mean of its
measures. Prints "program Suite.Test seconds" for every test and every
suite's set-up, each program's costliest first, for tests/costs.txt
(docs/testing.md, "Shards").
"""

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


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])

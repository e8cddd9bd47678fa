#!/usr/bin/env python3
"""tests/tools/check-shell-calls.py on a file of every form it finds and of
what it must pass over (tests/tools/fixtures/shell-calls): each line that
ends in "found: WHAT" is named, saying WHAT first, and no other line is."""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-shell-calls.py")
FIXTURES = os.path.join(HERE, "fixtures", "shell-calls")
MARK = re.compile(r"//\s*found: (.*)$")


def main():
    expected = {}
    for name in sorted(os.listdir(FIXTURES)):
        with open(os.path.join(FIXTURES, name), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                mark = MARK.search(line.rstrip("\n"))
                if mark:
                    expected[(name, number)] = mark.group(1)
    got = subprocess.run([sys.executable, CHECK, FIXTURES], capture_output=True, text=True)
    said = {}
    failed = []
    for line in got.stdout.splitlines():
        where, _, what = line.partition(": ")
        name, _, number = where.rpartition(":")
        if not number.isdigit() or (name, int(number)) in said:
            failed.append(f"said more than once, or not as path:line: what: {line}")
            continue
        said[(name, int(number))] = what
    for (name, number), start in sorted(expected.items()):
        what = said.get((name, number))
        if what is None:
            failed.append(f"{name}:{number}: not found (\"{start}\")")
        elif not what.startswith(start):
            failed.append(f"{name}:{number}: said \"{what}\", not \"{start}...\"")
    for (name, number), what in sorted(said.items()):
        if (name, number) not in expected:
            failed.append(f"{name}:{number}: found, though it must pass: {what}")
    if got.returncode != 1:
        failed.append(f"the check's status was {got.returncode}, not 1 {got.stderr}")
    for failure in failed:
        print(failure)
    print(f"{len(expected)} lines to find, {len(failed)} failures")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

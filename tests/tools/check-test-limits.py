#!/usr/bin/env python3
"""Holds every ctest entry of a build tree to the rule of its limits.

Usage: check-test-limits.py CTEST BUILD-TREE

Every entry has a limit on the clock (TIMEOUT) and says what it takes on a
busy machine (ZC_TEST_BUSY_SECONDS in its environment, which
zc_test_entries and zc_test_limit of cmake/ZcTargets.cmake set from the
tree's costs file), and the limit is at least twice that: an entry added
without the helpers, or whose limit was set by hand afterwards, fails here
by name.
"""

import json
import subprocess
import sys


def main(ctest, tree):
    listed = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", tree], check=True, capture_output=True,
                            text=True).stdout
    passed = 0
    failed = []
    for test in json.loads(listed)["tests"]:
        properties = {entry["name"]: entry["value"] for entry in test.get("properties", [])}
        busy = None
        for variable in properties.get("ENVIRONMENT", []):
            if variable.startswith("ZC_TEST_BUSY_SECONDS="):
                busy = float(variable.split("=", 1)[1])
        timeout = properties.get("TIMEOUT")
        if busy is None:
            failed.append(f"{test['name']}: says nothing of its time on a busy machine (not made by the helpers)")
        elif timeout is None:
            failed.append(f"{test['name']}: no limit")
        elif float(timeout) < 2 * busy:
            failed.append(f"{test['name']}: a limit of {timeout:g} s, less than twice its {busy:g} s on a busy machine")
        else:
            passed += 1
    for failure in failed:
        print(failure)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))

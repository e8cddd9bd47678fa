#!/usr/bin/env python3
"""No C or C++ source under the given folder hands a command line to a shell.

popen() and system() give the shell one string, which it splits at spaces
and reads quotes, dollars and semicolons in: a path with a space, an
apostrophe or a letter beyond ASCII in it (a checkout in "/home/ann/My
files", a temporary folder of such a name) becomes other words, and the
program runs on something else. A program is started from an argument
vector (posix_spawn, ZkRunProcess, ZcStartChild, ZcRunProgram), where a
path is one argument whatever it holds; a script given to "sh -c" takes
its paths as arguments of its own ("$0", "$1"), never built into its text.

Usage: check-shell-calls.py FOLDER [SKIPPED ...]
Prints each offending line as "path:line: what" and exits 1 where there is
one; SKIPPED are folders below FOLDER left out (build trees, fixtures).
"""

import os
import re
import sys

SOURCES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp")
# A call of popen or system (::system, std::system, not a member's).
SHELL_CALL = re.compile(r"(?<![\w.>])(?:std::|::)?(popen|system)\s*\(")
# A script for "sh -c" (or bash's) whose text is built from a variable.
BUILT_SCRIPT = re.compile(r'"(?:/bin/)?(?:ba)?sh",\s*"-c",\s*(?:"(?:[^"\\]|\\.)*"\s*\+|[A-Za-z_][\w:.]*\s*\+)')


def without_comment(line):
    """The line without its // comment (one inside a string stays)."""
    quoted, at = False, 0
    while at < len(line):
        c = line[at]
        if quoted and c == "\\":
            at += 2
            continue
        if c == '"':
            quoted = not quoted
        elif not quoted and line.startswith("//", at):
            return line[:at]
        at += 1
    return line


def without_strings(line):
    """The line with the contents of its strings taken out."""
    return re.sub(r'"(?:[^"\\]|\\.)*"', '""', line)


def offences(path):
    found = []
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    # Most files name neither call nor a shell's -c: not read line by line.
    if "popen" not in text and "system" not in text and '"-c"' not in text:
        return found
    lines = [without_comment(line) for line in text.split("\n")]
    for number, line in enumerate(lines, 1):
        call = SHELL_CALL.search(without_strings(line))
        if call:
            found.append((number, call.group(1) + "() hands its command to a shell"))
        # The script may follow "-c" on the next line.
        following = lines[number] if number < len(lines) else ""
        script = BUILT_SCRIPT.search(line + " " + following.strip())
        if script and script.start() < len(line):
            found.append((number, 'a "sh -c" script built from a variable: hand the value as an argument ("$0")'))
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    skipped = {os.path.normpath(os.path.join(root, folder)) for folder in sys.argv[2:]}
    bad = 0
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if not s.startswith(".") and not s.startswith("build")
                               and os.path.normpath(os.path.join(folder, s)) not in skipped)
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            for number, what in offences(path):
                print(f"{os.path.relpath(path, root)}:{number}: {what}")
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

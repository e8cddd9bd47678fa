#!/usr/bin/env python3
"""No C or C++ source under the given folder hands a command line to a shell.

A shell splits the one string it is given at spaces and reads quotes,
dollars and semicolons in it: a path with a space, an apostrophe or a
letter beyond ASCII in it (a checkout in "/home/ann/My files", a temporary
folder of such a name) becomes other words, and the program runs on
something else. A program is started from an argument vector (posix_spawn,
ZkRunProcess, ZcStartChild, ZcRunProgram), where a path is one argument
whatever it holds; a script given to "sh -c" takes its paths as arguments
of its own ("$0", "$1"), never built into its text.

Found, outside comments and strings:
- a call of popen() or system() (::system, std::system; not a member's);
- a call of wordexp(), which splits its text as a shell does and runs one
  for a "$(...)" in it, or of g_spawn_command_line_sync() or _async(),
  which split a command line at its spaces and quotes;
- a script for "sh -c" (sh, bash or dash, by name or path, in an argument
  vector, execl's "/bin/sh", "sh", "-c", or RunTool's "sh", {"-c", ...};
  other options before the "-c") that is not a literal: built where it is
  handed on, with "+" or a call, or a variable that was built so (at its
  last assignment before, or by an append to it since).

Usage: check-shell-calls.py FOLDER [SKIPPED ...]
Prints each offending line as "path:line: what" and exits 1 where there is
one; SKIPPED are folders below FOLDER left out (build trees, fixtures).
"""

import os
import re
import sys

SOURCES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hpp")

CALLS = {
    "popen": "popen() hands its command to a shell",
    "system": "system() hands its command to a shell",
    "wordexp": "wordexp() splits its text as a shell does and runs one for $(...)",
    "g_spawn_command_line_sync": "g_spawn_command_line_sync() splits its command line as a shell does",
    "g_spawn_command_line_async": "g_spawn_command_line_async() splits its command line as a shell does",
}
BUILT_HERE = 'a "sh -c" script built from a variable: hand the value as an argument ("$0")'
BUILT_BEFORE = ('a "sh -c" script built in a variable first ({name}, line {line}): '
                'hand the value as an argument ("$0")')

# Most files name no such call and no shell option: not read token by token.
MENTIONS = re.compile(r'popen|system|wordexp|g_spawn_command_line|"-[A-Za-z]*c"')
SHELL = re.compile(r'(?:/usr)?(?:/bin/)?(?:ba|da)?sh')
OPTION = re.compile(r'--?[A-Za-z][\w-]*')
SCRIPT_OPTION = re.compile(r'-[A-Za-z]*c')

# C and C++ tokens: comments (dropped), raw and plain strings, characters,
# names, numbers (with digit separators) and punctuation.
TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delimiter>[^(\s"]*)\(.*?\)(?P=delimiter)"
             | (?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
  | (?P<char>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
  | (?P<name>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[\w.]|'\w)*)
  | (?P<punct>->|::|\+=|[^\s\w])
''', re.S | re.X)


def tokens(text):
    """(kind, text, line) of each token but comments."""
    found = []
    line, counted = 1, 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", counted, match.start())
        counted = match.start()
        kind = match.lastgroup if match.lastgroup != "delimiter" else "string"
        if kind != "comment":
            found.append((kind, match.group(), line))
    return found


def literal(token):
    """The text of a plain string token, None for any other token."""
    kind, text, _ = token
    if kind != "string" or text.lstrip("u8UL").startswith("R"):
        return None
    return text[text.index('"') + 1:-1]


def expression(found, at):
    """The tokens of the argument starting at `at`, up to the ',' or the
    closing bracket that ends it."""
    depth, end = 0, at
    while end < len(found):
        text = found[end][1]
        if text in "([{":
            depth += 1
        elif text in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif (text == "," or text == ";") and depth == 0:
            break
        end += 1
    return found[at:end]


def built(parts):
    """Whether an expression is more than literals: joined with "+", or a
    call's answer."""
    return any(text in ("+", "(") for _, text, _ in parts) and any(kind != "string" for kind, _, _ in parts)


def named(parts):
    """The last name of an expression that is a variable or a member
    (a, a.b, a->b, a::b, a[i], a.c_str()); None for any other."""
    while len(parts) >= 4 and [t for _, t, _ in parts[-4:]] in ([".", "c_str", "(", ")"], [".", "data", "(", ")"]):
        parts = parts[:-4]
    plain = []
    depth = 0
    for token in parts:
        if token[1] == "[":
            depth += 1
        elif token[1] == "]":
            depth -= 1
        elif depth == 0:
            plain.append(token)
    if not plain or plain[0][0] != "name":
        return None
    for at, (kind, text, _) in enumerate(plain):
        if (at % 2 == 0) != (kind == "name") or (at % 2 == 1 and text not in (".", "->", "::")):
            return None
    return plain[-1][1] if len(plain) % 2 == 1 else None


def built_before(found, name, use):
    """The line where the variable `name` was last given a built value
    before the token `use`, or was appended to since; None where it was
    not."""
    last = None
    for at in range(use):
        kind, text, line = found[at]
        if kind != "name" or text != name or (at > 0 and found[at - 1][1] in (".", "->")):
            continue
        following = found[at + 1][1] if at + 1 < len(found) else ""
        if following == "=":
            last = (line, built(expression(found, at + 2)))
        elif following == "+=" or (following == "." and at + 2 < len(found) and found[at + 2][1] == "append"):
            last = (line, True) if last is None or not last[1] else last
    return last[0] if last is not None and last[1] else None


def offences(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    if not MENTIONS.search(text):
        return []
    found = tokens(text)
    offending = []
    for at, (kind, text, line) in enumerate(found):
        if kind == "name" and text in CALLS and at + 1 < len(found) and found[at + 1][1] == "(":
            before = found[at - 1] if at > 0 else ("", "", 0)
            owner = found[at - 2] if at > 1 else ("", "", 0)
            member = before[1] in (".", "->")
            # ::system and std::system are the C library's; a namespace's
            # own system() is not.
            qualified = before[1] == "::" and owner[0] == "name" and owner[1] not in ("std", "return")
            if not member and not qualified:
                offending.append((line, CALLS[text]))
            continue
        shell = literal(found[at])
        if shell is None or not SHELL.fullmatch(shell):
            continue
        # The shell's options up to the "-c", then its script. (execl's
        # "/bin/sh", "sh", "-c" is found at its second name.)
        step = at + 1
        script = None
        while step + 1 < len(found) and found[step][1] == ",":
            step += 1
            if found[step][1] == "{":
                step += 1
            word = literal(found[step]) if step < len(found) else None
            if word is None or not OPTION.fullmatch(word):
                break
            step += 1
            if SCRIPT_OPTION.fullmatch(word) and step < len(found) and found[step][1] == ",":
                script = step + 1
                break
        if script is None:
            continue
        parts = expression(found, script)
        variable = named(parts)
        if variable is not None:
            where = built_before(found, variable, script)
            if where is not None:
                offending.append((line, BUILT_BEFORE.format(name=variable, line=where)))
        elif built(parts):
            offending.append((line, BUILT_HERE))
    return offending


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

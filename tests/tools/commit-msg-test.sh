#!/usr/bin/env bash
# tools/git-hooks/commit-msg on a message file, one case a line: the
# message, whether the hook takes it, and what it says when it refuses; and
# on the commits of a range (--commits) in a repository of its own.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
hook="$here/../../tools/git-hooks/commit-msg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The temporary folder may itself be inside a checkout (ctest's is the
# build tree's): the repositories here are looked for no further up.
export GIT_CEILING_DIRECTORIES=$work

failed=0
passed=0
subject71=$(printf 'a%.0s' $(seq 71))
# Seventy-one characters of two bytes each: characters are counted, not bytes.
wide71=$(printf '\xc3\xa9%.0s' $(seq 71))
# check NAME STATUS SAID MESSAGE
check() {
  local name=$1 status=$2 said=$3 message=$4 out code
  printf '%s' "$message" >"$work/message"
  out=$("$hook" "$work/message" 2>&1)
  code=$?
  if [ "$code" -ne "$status" ] || ! grep -qF -- "$said" <<<"$out"; then
    echo "FAILED $name: exit $code, not $status; said: $out"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
check "a subject and a body" 0 "" $'Mend the reader\n\nWhy, with the figures.\n'
check "a subject alone" 0 "" $'Mend the reader\n'
check "a subject without a line end" 0 "" 'Mend the reader'
check "71 characters" 0 "" "$subject71"$'\n'
check "71 characters of two bytes" 0 "" "$wide71"$'\n'
check "72 characters" 1 "a subject of 72 characters" "${subject71}b"$'\n\nbody\n'
check "a subject of 300 characters" 1 "a subject of 300 characters" "$(printf 'x%.0s' $(seq 300))"
check "no blank line after the subject" 1 "no blank line after the subject" $'Mend the reader\nand more of it\n'
check "git's comments left out" 0 "" $'# Please enter the commit message\nMend the reader\n# comment\n\nbody\n'
check "only comments" 1 "no subject" $'# Please enter the commit message\n'
check "an empty first line" 1 "no subject" $'\nMend the reader\n'

# A range: each commit of it judged, named by its abbreviated hash; merges
# left out.
git init -q "$work/repository"
cd "$work/repository" || exit 1
commit() { git -c user.name=t -c user.email=t@t commit -q --allow-empty -m "$1"; }
commit "First"
commit "${subject71}b"
long=$(git rev-parse --short HEAD)
commit "Short again"
out=$("$hook" --commits HEAD~2..HEAD 2>&1)
code=$?
if [ "$code" -ne 1 ] || ! grep -qF "$long: a subject of 72 characters" <<<"$out" || [ "$(wc -l <<<"$out")" -ne 2 ]; then
  echo "FAILED a range with one long subject: exit $code; said: $out"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
if ! out=$("$hook" --commits HEAD~1..HEAD 2>&1); then
  echo "FAILED a range of short subjects: said: $out"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi

# The hooks set by what a developer runs (tools/install-git-hooks.sh, which
# ./test.sh runs), each case in a checkout of its own with the two tools in
# it, and with a home and system configuration of its own, which must stay
# empty: nothing outside the checkout is changed.
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE
# checkout FOLDER: a repository with the hooks and their installer.
checkout() {
  mkdir -p "$1/tools"
  cp -r "$here/../../tools/git-hooks" "$1/tools/"
  cp "$here/../../tools/install-git-hooks.sh" "$1/tools/"
  git init -q "$1"
  git -C "$1" add tools
  git -C "$1" -c user.name=t -c user.email=t@t commit -q -m "The tools"
}
# installed NAME SET: runs the installer in the checkout at $repo; fails
# the case unless core.hooksPath is then SET and the home stays empty.
installed() {
  local name=$1 expected=$2 out got
  if ! out=$("$repo/tools/install-git-hooks.sh" 2>&1); then
    echo "FAILED $name: the installer failed: $out"
    failed=$((failed + 1))
    return
  fi
  got=$(git -C "$repo" config --get core.hooksPath || true)
  if [ "$got" != "$expected" ] || [ -n "$(ls -A "$HOME")" ]; then
    echo "FAILED $name: core.hooksPath '$got', not '$expected'; the home holds: $(ls -A "$HOME"); said: $out"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
# committed NAME SUBJECT STATUS: a commit of SUBJECT in $repo ends with STATUS
# (0 taken, 1 refused).
committed() {
  local name=$1 subject=$2 expected=$3 code
  git -C "$repo" -c user.name=t -c user.email=t@t commit -q --allow-empty -m "$subject" >/dev/null 2>&1
  code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "FAILED $name: the commit ended with $code, not $expected"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

repo="$work/fresh"
checkout "$repo"
installed "a fresh checkout" tools/git-hooks
committed "a long subject refused" "${subject71}b" 1
committed "a short subject taken" "Short" 0
installed "run again" tools/git-hooks
git -C "$repo" worktree add -q "$work/linked" 2>/dev/null
repo="$work/linked"
committed "a long subject refused in a worktree" "${subject71}b" 1
installed "from a worktree, the clone's setting kept" tools/git-hooks

repo="$work/elsewhere"
checkout "$repo"
git -C "$repo" config core.hooksPath /somewhere/else
installed "hooks set elsewhere kept" /somewhere/else
repo="$work/global"
checkout "$repo"
git config --file "$work/global.config" core.hooksPath /somewhere/else
GIT_CONFIG_GLOBAL="$work/global.config" installed "hooks set for the user kept" /somewhere/else
repo="$work/own"
checkout "$repo"
printf '#!/bin/sh\nexit 0\n' >"$repo/.git/hooks/commit-msg"
chmod +x "$repo/.git/hooks/commit-msg"
installed "a hook of its own kept" ""
committed "a hook of its own still runs" "${subject71}b" 0

# A copy of the tree in a folder of another repository, and one in no
# repository at all: neither is changed.
repo="$work/outer/copy"
git init -q "$work/outer"
checkout "$repo"
rm -rf "$repo/.git"
installed "a copy inside another repository" ""
if git -C "$work/outer" config --get core.hooksPath >/dev/null; then
  echo "FAILED a copy inside another repository: the other repository's hooks were set"
  failed=$((failed + 1))
fi
repo="$work/alone"
checkout "$repo"
rm -rf "$repo/.git"
installed "a copy in no repository" ""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

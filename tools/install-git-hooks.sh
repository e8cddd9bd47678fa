#!/usr/bin/env bash
# Makes tools/git-hooks git's hooks of this checkout (its commit-msg holds
# a commit's subject to one line under 72 characters), as ./test.sh runs
# it: set once in the checkout's own configuration (.git/config, which a
# clone's worktrees share), nothing outside it is changed. A checkout
# whose hooks someone set already, by core.hooksPath in any configuration
# or by a hook of its own in its hooks folder, keeps them and is told
# how to take these; a copy of the tree that is no checkout of its own (a
# tarball, a folder inside another project's repository) is left alone.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
hooks=tools/git-hooks
top=$(git rev-parse --show-toplevel 2>/dev/null) || exit 0
[ "$top" = "$(pwd -P)" ] || exit 0
set_to=$(git config --get core.hooksPath || true)
[ "$set_to" = "$hooks" ] && exit 0
own=""
if [ -z "$set_to" ]; then
  for hook in "$(git rev-parse --git-path hooks)"/*; do
    case $hook in *.sample | */\*) ;; *) [ -x "$hook" ] && own=$hook ;; esac
  done
fi
if [ -n "$set_to" ] || [ -n "$own" ]; then
  echo "git's hooks of this checkout stay as they were (${set_to:-$own}); to hold commit subjects" \
    "under 72 characters: git config core.hooksPath $hooks"
  exit 0
fi
git config --local core.hooksPath "$hooks"
echo "git's hooks of this checkout are now $hooks: a commit's subject is one line under 72 characters."

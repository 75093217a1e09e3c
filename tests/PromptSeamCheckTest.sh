#!/usr/bin/env bash
# The prompt-seam check that test.sh runs over app/ (scripts/check-prompt-seam.sh), on a folder
# of its own: it reports every line of prompts_outside_the_seam.txt and nothing else, not the
# near misses, the seam (common/Prompts.cpp) or the event loop of main.cpp.
#
#   tests/PromptSeamCheckTest.sh SOURCE_FOLDER
set -euo pipefail
cd "$1"
data=tests/data/prompt_seam
outside=$data/pages/prompts_outside_the_seam.txt

status=0
got=$(scripts/check-prompt-seam.sh "$data" | sort) || status=$?
expected=$(grep -n . "$outside" | sed "s#^#$outside:#" | sort)
if [ "$status" -ne 1 ]; then
    echo "the check exited with $status instead of 1" >&2
    exit 1
fi
if [ "$got" != "$expected" ]; then
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$got") >&2 || true
    echo "the check reported the lines marked > instead of those marked <" >&2
    exit 1
fi

#!/usr/bin/env bash
# Runs $TAVI_PROGRAM with the given arguments for help2man, with the first lines of
# its --help in the form help2man reads as the synopsis: "Usage: NAME ...", each further
# form on an "or:" line, and the wrapped part of a form joined to it.
set -o pipefail
name=$(basename "$TAVI_PROGRAM")
"$TAVI_PROGRAM" "$@" | awk -v name="$name" '
  NR == 1 && /^[Uu]sage: / { sub(/^usage:/, "Usage:"); form = $0; usage = 1; next }
  usage && /^ +[^ ]/ {
    text = substr($0, match($0, /[^ ]/))
    if (index(text, name " ") == 1 || text == name) { print form; form = "   or: " text; next }
    if (substr(text, 1, 1) == "[") { form = form " " text; next }
  }
  usage { print form; usage = 0 }
  { print }
  END { if (usage) print form }'

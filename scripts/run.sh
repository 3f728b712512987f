#!/usr/bin/env bash
# Starts the application from a build's bin folder; until the application is built,
# runs a short example session through each engine that is, printing every request and answer.
set -euo pipefail
bin="${1:-build-release/bin}"
if [[ -x "$bin/Zelvora" ]]; then
  exec "$bin/Zelvora"
fi
talk() {  # engine, arguments..., then request lines on standard input
  local engine="$1"; shift
  [[ -x "$bin/$engine" ]] || return 0
  echo "== $engine $*"
  while IFS= read -r line; do
    echo "-> $line"
    printf '%s\n' "$line" | "$bin/$engine" "$@" | sed 's/^/<- /'
  done
}
[[ -x "$bin/Ostrel" ]] && { echo "== Ostrel --validate"; "$bin/Ostrel" --validate; echo; }
talk Ostrel --worker < scripts/examples/ostrel.jsonl
[[ -x "$bin/Vannic" ]] && { echo "== Vannic --validate"; "$bin/Vannic" --validate; }
[[ -f scripts/examples/vannic.jsonl ]] && talk Vannic --worker < scripts/examples/vannic.jsonl
[[ -x "$bin/Tembry" ]] && { echo "== Tembry --validate"; "$bin/Tembry" --validate; }
[[ -f scripts/examples/tembry.jsonl ]] && talk Tembry --worker < scripts/examples/tembry.jsonl
exit 0

#!/usr/bin/env bash
# Starts the application from a build's bin folder, where the engines lie beside it.
set -euo pipefail
bin="${1:-build-release/bin}"
if [[ ! -x "$bin/Zelvora" ]]; then
  echo "$bin/Zelvora is not built: run 'make run'" >&2
  exit 1
fi
exec "$bin/Zelvora"

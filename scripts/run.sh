#!/usr/bin/env bash
# Installs, builds, makes a demo data folder when there is none, and starts the program
# on the embedded SQLite database in ./Data.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top"
if [ ! -e Data ]; then
  ./build/src/tools/qvdata/qvdata demo ./Data
fi
mkdir -p Reports
if [ -d build/reports-templates ]; then
  cp -n build/reports-templates/* Reports/ 2>/dev/null || true
fi
exec ./build/src/app/ostrevan "$@"

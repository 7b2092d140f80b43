#!/usr/bin/env bash
# Installs, builds and runs the demo: the embedded demo plant database is created and seeded,
# then summarised.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal

DB=${PA_DEMO_DB:-$PWD/build/demo/plant.db}
mkdir -p "$(dirname "$DB")"
rm -f "$DB" "$DB-wal" "$DB-shm"
build/tools/plantdb/plantdb --db "$DB" init
build/tools/plantdb/plantdb --db "$DB" seed
build/tools/plantdb/plantdb --db "$DB" summary

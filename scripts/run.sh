#!/usr/bin/env bash
# Installs, builds and runs the demo: a fresh embedded demo plant database (summarised with
# plantdb), then the ERP host opening the production console on it. With a display the console
# stays open until it is closed; without one it runs offscreen and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal

DEMO=${PA_DEMO_DIR:-$PWD/build/demo}
DB=$DEMO/plant.db
mkdir -p "$DEMO"
rm -f "$DB" "$DB-wal" "$DB-shm"
build/tools/plantdb/plantdb --db "$DB" init
build/tools/plantdb/plantdb --db "$DB" seed
build/tools/plantdb/plantdb --db "$DB" summary

# The demo workstation of the plant; the installation's settings live with the demo.
export ClientName=DEMO-ESTACAO
export PRODUCAO_AUTOMATIZADA_CONFIG=$DEMO/instalacao.ini
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/tools/erp-host/erp-host --db "$DB"
fi
build/tools/erp-host/erp-host --db "$DB" --screenshot "$DEMO/console.png" --quit-after 3
echo "no display: the console ran offscreen; its picture is $DEMO/console.png"

#!/usr/bin/env bash
# Installs, builds and runs the demo: a fresh embedded demo plant database (summarised with
# plantdb), a simulated line (line-sim) feeding boxes on loopback, and the ERP host opening the
# production console on that line, started. With a display the console stays open until it is
# closed; without one it runs offscreen for a fixed number of boxes, writes a screenshot and
# prints what the line produced.
#
#   PA_DEMO_LINE   torfresma (default), aplipack, asuan or serial: the kind of line
#   PA_DEMO_BOXES  boxes the simulator sends without a display (default 12)
#   PA_DEMO_DIR    where the demo's files go (default build/demo)
#   PA_DEMO_SERVER postgresql: the plant database is a PostgreSQL server's (a cluster of the
#                  demo's own in the demo folder, reached through its socket only, stopped at
#                  the end) instead of the embedded file; the option --postgresql does the same
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
    case "$arg" in
    --postgresql) PA_DEMO_SERVER=postgresql ;;
    *)
        echo "usage: $0 [--postgresql]" >&2
        exit 2
        ;;
    esac
done
scripts/setup.sh normal

KIND=${PA_DEMO_LINE:-torfresma}
case "$KIND" in
torfresma) LINE=1 ;;
aplipack) LINE=2 ;;
asuan) LINE=3 ;;
serial) LINE=4 ;;
*)
    echo "PA_DEMO_LINE: unknown kind of line '$KIND' (torfresma, aplipack, asuan, serial)" >&2
    exit 2
    ;;
esac

DEMO=${PA_DEMO_DIR:-$PWD/build/demo}
DB=$DEMO/plant.db
mkdir -p "$DEMO"
rm -f "$DB" "$DB-wal" "$DB-shm"
CLEANUP=()
trap 'for c in "${CLEANUP[@]}"; do eval "$c" || true; done' EXIT
if [ "${PA_DEMO_SERVER:-}" = postgresql ]; then
    # A cluster of the demo's own: no TCP port, its socket in the demo folder; the plant database
    # belongs to the role korva, the demo plant's user (its line rights are KORVA's).
    PGDIR=$DEMO/pg
    PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
    AS=()
    [ "$(id -u)" = 0 ] && AS=(runuser -u postgres --)
    rm -rf "$PGDIR"
    mkdir -p "$PGDIR"
    [ "$(id -u)" = 0 ] && chown postgres "$PGDIR"
    "${AS[@]}" "$PGBIN/initdb" -D "$PGDIR/data" -U postgres -A trust -E UTF8 --locale=C \
        --no-sync >/dev/null
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/server.log" -w \
        -o "-k $PGDIR -c listen_addresses= -c fsync=off" start >/dev/null
    CLEANUP+=("\"\${AS[@]}\" \"$PGBIN/pg_ctl\" -D \"$PGDIR/data\" -m fast stop >/dev/null")
    "${AS[@]}" "$PGBIN/psql" -q -h "$PGDIR" -U postgres -d postgres \
        -c "CREATE ROLE korva LOGIN" -c "CREATE DATABASE plant OWNER korva"
    DB="postgresql://korva@$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$PGDIR")/plant"
fi
build/tools/plantdb/plantdb --db "$DB" init
build/tools/plantdb/plantdb --db "$DB" seed
build/tools/plantdb/plantdb --db "$DB" summary
# The workstation's labels go to the label preview port: a PNG and its ZPL per label.
rm -rf "$DEMO/labels"
mkdir -p "$DEMO/labels"
build/tools/plantdb/plantdb --db "$DB" sql \
    "UPDATE korva_pcp.parametro_balanca SET porta_impressora_1 = 'png:$DEMO/labels'
      WHERE estacao = 'DEMO-ESTACAO'" >/dev/null

# The demo workstation of the plant; the installation's settings live with the demo; the serial
# line's COM ports are the simulator's links in the demo folder.
export ClientName=DEMO-ESTACAO
# (On a server erp-host gives the plug-in settings of its own that name the server.)
[ "${PA_DEMO_SERVER:-}" = postgresql ] || export PRODUCAO_AUTOMATIZADA_CONFIG=$DEMO/instalacao.ini
export PA_SERIAL_DEVICE_PREFIX=$DEMO/ttyS

HEADLESS=1
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && HEADLESS=0
BOXES=${PA_DEMO_BOXES:-12}
# With a display the line keeps producing (the pre-labels in turn) until the console closes.
[ "$HEADLESS" = 0 ] && BOXES=100000

# A box every second; every fourth carries a fault of the line's equipment, and the demo plant's
# pre-labels include a few that are refused (a sample not collected, a box already registered).
SIM_ARGS=("$KIND" --db "$DB" --line "$LINE" --interval 1000 --count "$BOXES" --fault-every 4)
[ "$KIND" = serial ] && SIM_ARGS+=(--link-prefix "$DEMO/ttyS")
build/tools/line-sim/line-sim "${SIM_ARGS[@]}" >"$DEMO/line-sim.log" 2>&1 &
SIM=$!
CLEANUP=("kill $SIM 2>/dev/null; wait $SIM 2>/dev/null" "${CLEANUP[@]}")
# The simulator's server (Aplipack, the PLC) or links (serial) are up before the console starts.
sleep 1

if [ "$HEADLESS" = 0 ]; then
    build/tools/erp-host/erp-host --db "$DB" --start "$LINE"
    exit 0
fi

# A box a second (the serial line's box also stays 3.5 s on the scale) plus the set-up.
SECONDS_PER_BOX=1
[ "$KIND" = serial ] && SECONDS_PER_BOX=5
build/tools/erp-host/erp-host --db "$DB" --start "$LINE" --unattended \
    --screenshot "$DEMO/console.png" --quit-after $((BOXES * SECONDS_PER_BOX + 6))

echo
echo "Line $LINE ($KIND): what the simulator sent and the answers it got are in $DEMO/line-sim.log"
build/tools/plantdb/plantdb --db "$DB" sql \
    "SELECT COUNT(*) boxes_registered FROM korva_pcp.producao_automatica
      WHERE id_linha_producao = $LINE AND id_lote_entrada IS NOT NULL AND id_producao_automatica <> 900"
build/tools/plantdb/plantdb --db "$DB" sql \
    "SELECT SUBSTR(mensagem_erro, 1, 10) refusal, COUNT(*) readings FROM korva_pcp.producao_automatica
      WHERE id_linha_producao = $LINE AND id_lote_entrada IS NULL
      GROUP BY SUBSTR(mensagem_erro, 1, 10) ORDER BY 1"
echo "labels printed: $(find "$DEMO/labels" -name '*.png' | wc -l) (pictures in $DEMO/labels)"
# The simulator's last line counts what it sent and the answers the console gave it.
echo "line: $(grep -E 'readings sent: ' "$DEMO/line-sim.log" | tail -1 | sed 's/^.*readings sent/readings sent/')"
FIRST_LABEL=$(find "$DEMO/labels" -name '*.png' | sort | head -1)
if [ -n "$FIRST_LABEL" ]; then
    cp "$FIRST_LABEL" "$DEMO/etiqueta.png"
    echo "one rendered label: $DEMO/etiqueta.png (its ZPL: ${FIRST_LABEL%.png}.zpl)"
fi
echo "no display: the console ran offscreen; its picture is $DEMO/console.png"

#!/bin/sh
# Serves the browser build (build/web/, made by tools/web/build.sh) at http://127.0.0.1:PORT/ (8080 unless
# given). To play on a phone on the same network, serve on all interfaces with `--lan` and open
# http://<this machine's address>:PORT/ on the phone; see the README.
set -eu
cd "$(dirname "$0")/../.."
bind=127.0.0.1
if [ "${1:-}" = "--lan" ]; then bind=0.0.0.0; shift; fi
port=${1:-8080}
[ -f build/web/stepstone.wasm ] || { echo "no browser build: run tools/web/build.sh first" >&2; exit 1; }
echo "serving build/web/ at http://$bind:$port/"
exec python3 tools/web/server.py --port "$port" --bind "$bind" --directory build/web

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web site and serves build/web on 127.0.0.1 only, on a free port (or PORT), printing
# the address. Any static file server will do; this one (Python's) also sends the two headers that
# give the page its threads.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/build-web.sh"
port=${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
echo "Zelvik is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec /usr/bin/python3 "$root/scripts/serve-web.py" "$root/build/web" "$port"

#!/usr/bin/env bash
# Builds the browser page and serves it on 127.0.0.1, printing the address
# to open; Ctrl-C stops the server. Without a display it instead takes a
# headless-Chromium screenshot of the running page and says where it is.
#   scripts/run-web.sh [port]        (default 8000)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}

"$root/scripts/web-build.sh"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Serving the page at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/out/web"
fi

# The page's text needs a font; a user other than root needs the sandbox.
"$root/scripts/deps.sh" chromium
shot="$root/out/shapesdemo-web.png"
python3 "$root/tests/web/screenshot.py" "$root/out/web" "$shot"
echo "No display: screenshot of the page in headless Chromium saved to $shot"

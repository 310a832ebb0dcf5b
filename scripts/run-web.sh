#!/usr/bin/env bash
# Builds the browser page and serves it on 127.0.0.1, printing the address
# to open; Ctrl-C stops the server. Without a display it instead takes a
# headless-Chromium screenshot of the running page and says where it is.
# Either way it says which scene family the page shows.
#   scripts/run-web.sh [port] [family]   (default 8000; family 0, 1 or 2)
# The program picks its family from the calendar second it starts in; with
# a family given the page is opened at ?family=N, which fixes its clock at
# a second that picks that family.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
family=${2:-}
. "$root/tests/support/program-window.sh"
case "$family" in
  "" | 0 | 1 | 2) ;;
  *) echo "run-web.sh: no family $family (0, 1 or 2)" >&2; exit 2 ;;
esac

"$root/scripts/web-build.sh"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if [ -n "$family" ]; then
    echo "Serving the page at http://127.0.0.1:$port/?family=$family, which shows the" \
         "$(family_name "$family") (Ctrl-C stops)"
  else
    echo "Serving the page at http://127.0.0.1:$port/ (Ctrl-C stops); each run shows the family" \
         "of the second it starts in (boxes, spheres, or two cones and a cylinder);" \
         "?family=0, 1 or 2 picks one"
  fi
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/out/web"
fi

# The page's text needs a font; a user other than root needs the sandbox.
"$root/scripts/deps.sh" chromium
shot="$root/out/shapesdemo-web.png"
# The page's clock fixed at this second, or at the family's: either way the
# family shown is known.
if [ -n "$family" ]; then
  query="?family=$family"
else
  second=$(date +%s)
  family=$(family_at "$second")
  query="?time=$second"
fi
python3 "$root/tests/web/screenshot.py" "$root/out/web" "$shot" "index.html$query"
echo "No display: screenshot of the page in headless Chromium, showing the" \
     "$(family_name "$family"), saved to $shot"

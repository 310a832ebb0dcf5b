#!/usr/bin/env python3
"""Serves a built page on 127.0.0.1 and takes a headless-Chromium screenshot
of it as a person sees it, after the program has run for a second.

   screenshot.py SITE OUTPUT.png [PAGE] [--ended | --fullscreen]

PAGE defaults to index.html, the page itself; index.html?family=N shows a
chosen family. --ended: the page once Escape has ended the program;
--fullscreen: the page in full screen (its screen is headless Chromium's,
800 x 600 less the browser's own bar)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import browser  # noqa: E402


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    how = next((a for a in sys.argv[1:] if a.startswith("--")), None)
    if len(args) < 2 or how not in (None, "--ended", "--fullscreen"):
        sys.exit(__doc__)
    site, output = args[0], os.path.abspath(args[1])
    page = args[2] if len(args) > 2 else "index.html"
    server = browser.Server(site)
    try:
        with browser.Page(server, page) as p:
            p.wait_until("document.body.dataset.state && document.body.dataset.state !== ''"
                         " && document.getElementById('status').textContent !== 'Loading\u2026'",
                         timeout=60)
            time.sleep(1)
            if how == "--ended":
                p.press("Escape", "Escape", 27)
                p.wait_until("document.body.dataset.state === 'ended'")
                time.sleep(0.3)
            elif how == "--fullscreen":
                p.evaluate("document.getElementById('fullscreen').click()", user_gesture=True)
                p.wait_until("!!document.fullscreenElement")
                time.sleep(1)
            p.screenshot(output)
    finally:
        server.close()
    if not os.path.isfile(output):
        sys.exit("screenshot: Chromium wrote no picture")


if __name__ == "__main__":
    main()

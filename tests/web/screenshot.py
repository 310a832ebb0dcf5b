#!/usr/bin/env python3
"""Serves a built page on 127.0.0.1 and takes a headless-Chromium screenshot
of it as a person sees it, after the program has run for a while.

   screenshot.py SITE OUTPUT.png [PAGE]

PAGE defaults to index.html, the page itself; a test page with ?time=...
shows a chosen family."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import browser  # noqa: E402


def main():
    site, output = sys.argv[1], os.path.abspath(sys.argv[2])
    page = sys.argv[3] if len(sys.argv) > 3 else "index.html"
    server = browser.Server(site)
    profile = tempfile.mkdtemp(prefix="shapesdemo-chromium-")
    try:
        # Virtual time runs the page's frames without waiting for them.
        subprocess.run(browser.chromium_command(profile, ["--virtual-time-budget=3000",
                                                          "--window-size=850,720",
                                                          f"--screenshot={output}"])
                       + [server.url(page)], check=True, timeout=120, capture_output=True)
    finally:
        server.close()
        shutil.rmtree(profile, ignore_errors=True)
    if not os.path.isfile(output):
        sys.exit("screenshot: Chromium wrote no picture")


if __name__ == "__main__":
    main()

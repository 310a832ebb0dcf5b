"""Runs a test page in real headless Chromium, served from 127.0.0.1.

The server serves the built page (out/web/) at /, and the test pages of
tests/web/ over out/web/tests/ at /tests/. The pages report back by
POST /report/NAME; run_page() waits for the reports it is told to and ends
the browser."""
import http.server
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import urllib.parse

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEST_PAGES = os.path.join(ROOT, "tests", "web")
TYPES = {".html": "text/html", ".js": "text/javascript", ".css": "text/css",
         ".wasm": "application/wasm", ".png": "image/png"}


class Server:
    """A static server of one built page plus the test pages, and the
    reports the pages post."""

    def __init__(self, site):
        self.site = site
        self.reports = {}
        self.changed = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlparse(self.path).path
                file = server.file_for(path)
                if not file:
                    self.send_error(404)
                    return
                data = open(file, "rb").read()
                self.send_response(200)
                self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1],
                                                           "application/octet-stream"))
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                # Cross-origin isolation: the page's clock then resolves
                # microseconds, not a tenth of a millisecond.
                self.send_header("Cross-Origin-Opener-Policy", "same-origin")
                self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
                self.end_headers()
                self.wfile.write(data)

            def do_POST(self):
                path = urllib.parse.urlparse(self.path).path
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                self.send_response(204)
                self.end_headers()
                if path.startswith("/report/"):
                    with server.changed:
                        server.reports[path[len("/report/"):]] = body
                        server.changed.notify_all()

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def file_for(self, path):
        parts = [p for p in path.split("/") if p not in ("", ".", "..")]
        candidates = []
        if parts[:1] == ["tests"]:
            candidates.append(os.path.join(TEST_PAGES, *parts[1:]))
        candidates.append(os.path.join(self.site, *(parts or ["index.html"])))
        return next((c for c in candidates if os.path.isfile(c)), None)

    def url(self, page):
        return f"http://127.0.0.1:{self.port}/{page}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def chromium_command(profile, extra=()):
    """Headless Chromium with software WebGL and nothing reaching out."""
    command = ["chromium", "--headless", "--disable-gpu", "--enable-unsafe-swiftshader",
               "--use-angle=swiftshader", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--disable-extensions", "--mute-audio",
               "--window-size=900,760", f"--user-data-dir={profile}", *extra]
    # The sandbox cannot start as root; only there is it turned off.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


def run_page(server, page, wait_for, timeout=90, extra=()):
    """Opens `page` and waits until every report in `wait_for`, or an
    "error", has arrived. Returns the reports (name -> bytes); raises
    TimeoutError naming what is missing."""
    profile = tempfile.mkdtemp(prefix="shapesdemo-chromium-")
    with server.changed:
        server.reports.clear()
    log = tempfile.TemporaryFile()
    browser = subprocess.Popen(chromium_command(profile, extra) + [server.url(page)],
                               stdout=log, stderr=log, start_new_session=True)
    try:
        deadline = time.monotonic() + timeout
        with server.changed:
            while not (all(w in server.reports for w in wait_for) or "error" in server.reports):
                left = deadline - time.monotonic()
                if left <= 0 or browser.poll() is not None:
                    missing = [w for w in wait_for if w not in server.reports]
                    log.seek(0)
                    tail = log.read().decode(errors="replace").splitlines()[-15:]
                    raise TimeoutError(f"no report {missing} from {page}"
                                       + ("" if browser.poll() is None else
                                          f" (the browser ended with {browser.returncode})")
                                       + "\n  " + "\n  ".join(tail))
                server.changed.wait(min(left, 1))
            return dict(server.reports)
    finally:
        try:
            os.killpg(browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        browser.wait()
        log.close()
        shutil.rmtree(profile, ignore_errors=True)

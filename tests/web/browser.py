"""Runs a test page in real headless Chromium, served from 127.0.0.1.

The server serves the built page (out/web/) at /, and the files of
tests/web/ over out/web/tests/ at /tests/. The test page,
/tests/program.html, is the built page itself with tests/web/drive.js run
before the page's own script. The pages report back by
POST /report/NAME; run_page() waits for the reports it is told to and ends
the browser. Real input reaches the page through Chromium's DevTools
protocol, on the pipe the browser opens with --remote-debugging-pipe."""
import base64
import fcntl
import http.server
import json
import os
import select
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

    def __init__(self, site, types=None):
        """`types` overrides the Content-Type of some file suffixes."""
        self.site = site
        self.types = dict(TYPES, **(types or {}))
        self.reports = {}
        self.changed = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = urllib.parse.urlparse(self.path).path
                file = server.file_for(path)
                if path == "/tests/program.html" and not file:
                    data = server.test_page()
                    file = path
                elif not file:
                    self.send_error(404)
                    return
                else:
                    data = open(file, "rb").read()
                self.send_response(200)
                self.send_header("Content-Type", server.types.get(os.path.splitext(file)[1],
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
                # Kept before the answer: a page that posts its next report
                # once this one is answered (drive.js's "exit" after the
                # rest) must find this one here, whichever thread runs first.
                if path.startswith("/report/"):
                    with server.changed:
                        server.reports[path[len("/report/"):]] = body
                        server.changed.notify_all()
                self.send_response(204)
                self.end_headers()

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

    def test_page(self):
        """The built page, its addresses taken from the site's top, with
        the test's driver before the page's script."""
        page = open(os.path.join(self.site, "index.html"), encoding="utf-8").read()
        for anchor, added in (("<head>", '<head>\n<base href="/">'),
                              ('<script src="page.js">',
                               '<script src="/tests/drive.js"></script>\n<script src="page.js">')):
            if anchor not in page:
                raise RuntimeError(f"index.html has no {anchor}")
            page = page.replace(anchor, added, 1)
        return page.encode()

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
               "--window-size=1000,900", f"--user-data-dir={profile}", *extra]
    # The sandbox cannot start as root; only there is it turned off.
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


def above_four(fd):
    high = fcntl.fcntl(fd, fcntl.F_DUPFD, 10)
    os.close(fd)
    return high


class DevTools:
    """Chromium's DevTools protocol over --remote-debugging-pipe: JSON
    messages ended by a NUL byte, read on the browser's fd 4 and written on
    its fd 3."""

    def __init__(self, to_browser, from_browser):
        self.out = os.fdopen(to_browser, "wb", buffering=0)
        self.inp = os.fdopen(from_browser, "rb", buffering=0)
        self.next_id = 0
        self.buffer = b""
        # The events (messages without an id) read while waiting for answers.
        self.events = []

    def call(self, method, session=None, timeout=20, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while b"\0" not in self.buffer:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.inp], [], [], left)[0]:
                    raise TimeoutError(f"no answer to {method}")
                chunk = self.inp.read(65536)
                if not chunk:
                    raise ConnectionError(f"the browser closed its pipe during {method}")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if "method" in reply and "id" not in reply:
                self.events.append(reply)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
        raise TimeoutError(f"no answer to {method}")

    def page_session(self):
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        return self.call("Target.attachToTarget", targetId=page["targetId"],
                         flatten=True)["sessionId"]

    def key(self, session, kind, key, code, virtual_key):
        """A real key event: kind "keyDown" or "keyUp"."""
        self.call("Input.dispatchKeyEvent", session, type=kind, key=key, code=code,
                  windowsVirtualKeyCode=virtual_key, nativeVirtualKeyCode=virtual_key)


class Page:
    """One page open in headless Chromium; wait() for its reports, and
    devtools for input. Use as a context manager: leaving it ends the
    browser."""

    def __init__(self, server, page, extra=()):
        """`page` is a path on `server`, or a whole address (file:...)."""
        self.server, self.page = server, page
        self.session = None
        self.profile = tempfile.mkdtemp(prefix="shapesdemo-chromium-")
        with server.changed:
            server.reports.clear()
        self.log = tempfile.TemporaryFile()
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # The child's ends moved above 4, so that placing them on 3 and 4
        # moves neither over the other.
        to_r, from_w = above_four(to_r), above_four(from_w)
        # The browser reads the protocol on fd 3 and writes it on fd 4.
        wrapper = ["bash", "-c", f'exec 3<&{to_r} 4>&{from_w} {to_r}<&- {from_w}>&-; exec "$@"',
                   "chromium"]
        command = chromium_command(self.profile, [*extra, "--remote-debugging-pipe"])
        url = page if ":" in page.split("/")[0] else server.url(page)
        self.browser = subprocess.Popen(wrapper + command + [url],
                                        stdout=self.log, stderr=self.log,
                                        pass_fds=(to_r, from_w), start_new_session=True)
        os.close(to_r)
        os.close(from_w)
        self.devtools = DevTools(to_w, from_r)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            os.killpg(self.browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.browser.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def evaluate(self, expression, user_gesture=False):
        """The value of a JavaScript expression in the page; with
        `user_gesture` as if the user had just acted (full screen asks it)."""
        if not self.session:
            self.session = self.devtools.page_session()
        reply = self.devtools.call("Runtime.evaluate", self.session, expression=expression,
                                   returnByValue=True, userGesture=user_gesture)
        if "exceptionDetails" in reply:
            raise RuntimeError(f"{expression}: {reply['exceptionDetails']}")
        return reply["result"].get("value")

    def wait_until(self, expression, timeout=30):
        """Polls `expression` until it is truthy and returns its value;
        raises TimeoutError with its last value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except RuntimeError as e:  # the page is not there yet
                value = None
                if time.monotonic() > deadline:
                    raise TimeoutError(str(e))
            if value or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        if not value:
            raise TimeoutError(f"{expression} still {value!r} after {timeout} s")
        return value

    def press(self, key, code, virtual_key):
        """A real key pressed and released."""
        if not self.session:
            self.session = self.devtools.page_session()
        for kind in ("keyDown", "keyUp"):
            self.devtools.key(self.session, kind, key, code, virtual_key)

    def screenshot(self, path):
        """The page as shown, in CSS pixels times the device-pixel ratio."""
        if not self.session:
            self.session = self.devtools.page_session()
        data = self.devtools.call("Page.captureScreenshot", self.session, format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def wait(self, wait_for, timeout=90):
        """Waits until every report in `wait_for`, or an "error", has
        arrived. Returns the reports so far (name -> bytes); raises
        TimeoutError naming what is missing."""
        server = self.server
        deadline = time.monotonic() + timeout
        with server.changed:
            while not (all(w in server.reports for w in wait_for) or "error" in server.reports):
                left = deadline - time.monotonic()
                if left <= 0 or self.browser.poll() is not None:
                    missing = [w for w in wait_for if w not in server.reports]
                    self.log.seek(0)
                    tail = self.log.read().decode(errors="replace").splitlines()[-15:]
                    raise TimeoutError(f"no report {missing} from {self.page}"
                                       + ("" if self.browser.poll() is None else
                                          f" (the browser ended with {self.browser.returncode})")
                                       + "\n  " + "\n  ".join(tail))
                server.changed.wait(min(left, 1))
            return dict(server.reports)


def run_page(server, page, wait_for, timeout=90, extra=()):
    """Opens `page`, waits for the reports in `wait_for` (see Page.wait)
    and ends the browser."""
    with Page(server, page, extra) as p:
        return p.wait(wait_for, timeout)

#!/usr/bin/env python3
"""The browser build in real headless Chromium, against the native program.

   web_test.py SITE DEBUG-SITE NATIVE-BUILD [CASE...]

SITE is the built page (out/web), DEBUG-SITE the debug build's
(out/web-debug), NATIVE-BUILD the native build directory (the default
preset's, build/). Cases: see main()'s table
(default: all but measure). Each display-needing native run gets a virtual display of
its own. Prints one line per case and closes with "N passed, N failed"."""
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import browser  # noqa: E402

ROOT = browser.ROOT
WITH_XVFB = os.path.join(ROOT, "tests", "support", "with-xvfb")
FROZEN_CLOCK = os.path.join(ROOT, "tests", "support", "frozen-clock")
SCENE_PICTURE = os.path.join(ROOT, "tests", "app", "scene_picture.py")
# The frame both builds are compared at: early in the turn, so both
# drawings of each shape are in view.
FRAME = 20
WIDTH, HEIGHT = 800, 600
# A pixel matches when no channel is more than LEVELS apart, and a picture
# matches when at least SHARE of its pixels do. The two renderers
# (SwiftShader behind WebGL, llvmpipe natively) light every vertex alike
# but may place the odd edge pixel of a triangle or a one-pixel line
# differently, and round interpolated colours differently by a level or
# two; a wrong transform, lighting term or material moves whole shapes or
# faces, thousands of pixels.
LEVELS = 8
SHARE = 0.995
# The same bound for each 64 x 64 picture of the OpenGL cases.
CASE_SHARE = 0.99
# The case whose picture is all slivers and one-pixel lines (fans flattened
# by a singular modelview, lines across them): read back from device pixels
# nearly every pixel of it is a blend, so it is compared at one device pixel
# a pixel only.
THIN_CASES = {"singular_modelview"}
# The page once the program has ended, as a visitor finds it.
ENDED = b"The program has ended. Press Run again to start it again."
DPR2 = ["--force-device-scale-factor=2"]
# The drawing buffer as wide as the canvas is shown, in device pixels.
SETTLED = ("(function(r) { return Math.abs(canvas.width - r.width * devicePixelRatio) <= 1; })"
           "(canvas.getBoundingClientRect())")
CANVAS_NAME = ("The program's picture: three-dimensional shapes turning, each drawn solid"
               " and as a wire frame")
ENDED_STATE = ("document.body.dataset.state === 'ended' && JSON.stringify({"
               " close: document.getElementById('close').disabled,"
               " help: document.getElementById('help').hidden,"
               " again: document.getElementById('again').getClientRects().length > 0})")


def check_ended(r, ended, code):
    """The reports and the page's state (ENDED_STATE) after a run that
    ended with `code`: the status in plain words with the code under
    Details, the close button off, the help line gone, Run again shown."""
    if r["exit"] != str(code).encode():
        raise AssertionError(f"exit code {r['exit'].decode()}, expected {code}")
    if r["status"] != ENDED or r["detail"] != f"The program ended with exit code {code} (run 1).".encode():
        raise AssertionError(f"the page shows {r['status'].decode()!r}, detail {r['detail'].decode()!r}")
    if ended != {"close": True, "help": True, "again": True}:
        raise AssertionError(f"ended page: {ended} (close disabled, help hidden, Run again shown)")


def native_env():
    env = dict(os.environ)
    env.setdefault("LP_NUM_THREADS", "2")
    return env


def native_frame(native_build, family, frame, folder):
    """Frame `frame` of the native program's frame capture build under the
    clock frozen for `family`: RGB, rows top-down. The program is ended once
    the frame is written."""
    env = native_env()
    env.update(SHAPESDEMO_CAPTURE_FRAMES=str(frame), SHAPESDEMO_CAPTURE_DIR=folder)
    program = subprocess.Popen([WITH_XVFB, "--", FROZEN_CLOCK, str(family),
                                os.path.join(native_build, "tests", "support", "shapesdemo_frames")],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               start_new_session=True)
    said = b""
    try:
        deadline = time.monotonic() + 60
        while b"frame capture: " not in said:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([program.stderr], [], [], left)[0]:
                raise AssertionError("the native program wrote no frame in time")
            chunk = os.read(program.stderr.fileno(), 4096)
            if not chunk:
                raise AssertionError(f"the native program ended: {said.decode(errors='replace')}")
            said += chunk
    finally:
        os.killpg(program.pid, signal.SIGTERM)
        program.wait()
    data = open(os.path.join(folder, f"frame-{frame:05d}.ppm"), "rb").read()
    header = f"P6\n{WIDTH} {HEIGHT}\n255\n".encode()
    if not data.startswith(header) or len(data) != len(header) + WIDTH * HEIGHT * 3:
        raise AssertionError(f"native frame: {len(data)} bytes, not an {WIDTH}x{HEIGHT} PPM")
    return data[len(header):]


def rgba_to_rgb(data):
    rgb = bytearray(len(data) // 4 * 3)
    for k in range(3):
        rgb[k::3] = data[k::4]
    return bytes(rgb)


def flip(rgb, width, height):
    row = width * 3
    return b"".join(rgb[(height - 1 - y) * row:(height - y) * row] for y in range(height))


def matching_share(a, b):
    """The share of pixels of two RGB pictures within LEVELS in every channel."""
    close = 0
    for i in range(0, len(a), 3):
        if (abs(a[i] - b[i]) <= LEVELS and abs(a[i + 1] - b[i + 1]) <= LEVELS
                and abs(a[i + 2] - b[i + 2]) <= LEVELS):
            close += 1
    return close / (len(a) // 3)


def scaled_measures(web, native, width, height):
    """For a picture drawn at device resolution and scaled down: the share
    of matching pixels (as matching_share) among those whose native 3 x 3
    neighbourhood is one colour (within LEVELS), away from edges and lines,
    which fall between device pixels when scaled down; and the ratio of the
    two pictures' summed intensity, which a line drawn one device pixel wide
    halves."""
    row = width * 3
    flat = close = 0
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            i = y * row + x * 3
            centre = native[i:i + 3]
            if any(abs(native[i + dy * row + dx * 3 + k] - centre[k]) > LEVELS
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1) for k in range(3)):
                continue
            flat += 1
            if all(abs(web[i + k] - centre[k]) <= LEVELS for k in range(3)):
                close += 1
    return close / max(flat, 1), sum(web) / max(sum(native), 1)


def scale_down(rgb, width, height, scale):
    """An RGB picture `scale` times the client size, each scale x scale
    block made its mean."""
    return subprocess.run(["convert", "-size", f"{width * scale}x{height * scale}", "-depth", "8",
                           "rgb:-", "-filter", "box", "-resize", f"{width}x{height}!", "rgb:-"],
                          input=rgb, check=True, capture_output=True).stdout


def scene_checks(rgb_top_down, label):
    """The native end-to-end test's region and hue checks on a picture."""
    with tempfile.NamedTemporaryFile(suffix=".rgb") as f:
        f.write(rgb_top_down)
        f.flush()
        run = subprocess.run([sys.executable, SCENE_PICTURE, f.name, str(WIDTH), str(HEIGHT)],
                             capture_output=True, text=True)
    out = (run.stdout + run.stderr).strip().replace("\n", "; ")
    if run.returncode != 0:
        raise AssertionError(f"{label}: {out}")
    return out


def line_fragments(rgb, width, height):
    """The right half of a picture (the wire shapes'), its lit pixels
    joined across gaps of at most one pixel: the number of pieces of at most
    4 pixels (bits of broken lines), and of all pieces."""
    lit = set()
    for y in range(height):
        row = y * width * 3
        for x in range(width // 2, width):
            if max(rgb[row + x * 3:row + x * 3 + 3]) > 24:
                lit.add((x, y))
    fragments = pieces = 0
    while lit:
        todo = [lit.pop()]
        size = 0
        while todo:
            x, y = todo.pop()
            size += 1
            for dx in range(-2, 3):
                for dy in range(-2, 3):
                    if (x + dx, y + dy) in lit:
                        lit.remove((x + dx, y + dy))
                        todo.append((x + dx, y + dy))
        pieces += 1
        fragments += size <= 4
    return fragments, pieces


def save_png(rgb_top_down, path):
    subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "-depth", "8", "rgb:-", path],
                   input=rgb_top_down, check=True)


class Cases:
    def __init__(self, site, debug_site, native_build):
        self.site = browser.Server(site)
        self.debug_site = browser.Server(debug_site)
        self.native_build = native_build
        self.work = tempfile.mkdtemp(prefix="shapesdemo-web-test-")

    def family(self, family):
        """Frame FRAME of the family in the page, its clock fixed at the
        family's second, against the native frame; then a real Escape press
        through Chromium, which must not end it, and the release, which
        ends it with 27."""
        with browser.Page(self.site, f"tests/program.html?family={family}&capture={FRAME}") as p:
            r = p.wait(["frame", "frame-size"])
            if "error" not in r:
                session = p.devtools.page_session()
                p.devtools.key(session, "keyDown", "Escape", "Escape", 27)
                time.sleep(0.5)
                p.devtools.key(session, "keyUp", "Escape", "Escape", 27)
                r = p.wait(["pressed", "exit"], timeout=20)
                ended = json.loads(p.wait_until(ENDED_STATE))
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        checks, share = self.against_native(r, family, FRAME, f"family{family}")
        # Half a second held: the program ran on for frames, not one.
        if int(r["pressed"]) < 5:
            raise AssertionError(f"the program ran {r['pressed'].decode()} frames with Escape held")
        if r["exit"] != b"27":
            raise AssertionError(f"exit code {r['exit'].decode()} after the Escape release")
        check_ended(r, ended, 27)
        return (f"{checks}; {share:.4f} of pixels within {LEVELS} levels of native;"
                f" ran {r['pressed'].decode()} frames with Escape held; exit code 27 after"
                f" its release, the page ended with Run again")

    def against_native(self, r, family, frame, label, scale=1):
        """The page's captured frame (reports "frame", "frame-size"), drawn
        at `scale` device pixels per pixel and scaled down by the mean of
        each scale x scale block, against the native program's frame
        `frame` of `family`: the scene checks and the share of matching
        pixels. Returns both; raises naming the pictures kept."""
        width, height = WIDTH * scale, HEIGHT * scale
        if r["frame-size"] != f"{width}x{height}".encode():
            raise AssertionError(f"drawing buffer {r['frame-size'].decode()},"
                                 f" expected {width}x{height}")
        web = flip(rgba_to_rgb(r["frame"]), width, height)
        if scale != 1:
            web = scale_down(web, WIDTH, HEIGHT, scale)
        native = native_frame(self.native_build, family, frame, self.work)
        pictures = {}
        for side, rgb in (("page", web), ("native", native)):
            path = os.path.join(self.work, f"{label}-{side}.png")
            save_png(rgb, path)
            pictures[side] = path
        try:
            checks = scene_checks(web, "page")
            scene_checks(native, "native")
            share = matching_share(web, native)
            if scale == 1 and share < SHARE:
                raise AssertionError(f"{share:.4f} of pixels within {LEVELS} levels of the native"
                                     f" frame, expected at least {SHARE}")
            if scale != 1:
                # Edges and lines, 1 to 2 % of the picture, are a blend of
                # both sides when scaled down; the rest must match as at 1:1.
                inside, intensity = scaled_measures(web, native, WIDTH, HEIGHT)
                half = WIDTH // 2 * 3
                wires = [b"".join(rgb[y * WIDTH * 3 + half:(y + 1) * WIDTH * 3]
                                  for y in range(HEIGHT)) for rgb in (web, native)]
                wire_intensity = sum(wires[0]) / max(sum(wires[1]), 1)
                if share < 0.96 or inside < SHARE or not 0.9 <= wire_intensity <= 1.1:
                    raise AssertionError(
                        f"{share:.4f} of pixels, {inside:.4f} away from edges, within {LEVELS}"
                        f" levels of native (expected 0.96 and {SHARE}); the wire half"
                        f" {wire_intensity:.3f} times as bright (expected 0.9 to 1.1)")
                checks = (f"{checks}; {inside:.4f} away from edges; wires {wire_intensity:.3f}"
                          f" times as bright; intensity {intensity:.3f}")
        except AssertionError as e:
            raise AssertionError(f"{e} (pictures: {pictures['page']}, {pictures['native']})")
        return checks, share

    def device_pixels(self, family):
        """At devicePixelRatio 2 the page draws 1600 x 1200 while the
        program still sees 800 x 600: the family's frame, scaled down,
        matches the native frame (a viewport or line left unscaled draws a
        quarter-size or faint picture)."""
        r = browser.run_page(self.site, f"tests/program.html?family={family}"
                             f"&capture={FRAME}&escape={FRAME + 1}&hold=1",
                             ["frame", "frame-size", "exit"], extra=DPR2)
        if "error" in r:
            raise AssertionError(f"family {family}: {r['error'].decode()}")
        checks, share = self.against_native(r, family, FRAME, f"dpr2-family{family}", scale=2)
        return (f"1600x1200 buffer, scaled down: {share:.4f} of all pixels;"
                f" {checks.split('; ', 2)[2]}")

    def device_pixels_gl_cases(self):
        """The OpenGL cases read back at devicePixelRatio 2 match at client
        size."""
        return self.picture_lines("gl_cases", "cases read back", extra=DPR2)

    def layout(self):
        """The page at a phone's size, a small, the program's and a wide
        window: every part inside the view, nothing to scroll, the canvas
        whole at 4:3, at its client size where there is room. A centred
        column would put the left of the picture out of reach."""
        parts = ["#window", "#caption", "#close", "#canvas", "#status", "#help"]
        measure = ("JSON.stringify({view: [innerWidth, innerHeight], scroll: ["
                   "document.documentElement.scrollWidth, document.documentElement.scrollHeight],"
                   " buffer: [canvas.width, canvas.height], parts: %s.map(function(p) {"
                   " var r = document.querySelector(p).getBoundingClientRect();"
                   " return [p, r.left, r.top, r.right, r.bottom]; })})" % json.dumps(parts))
        out = []
        for width, height in ((360, 640), (600, 450), (800, 600), (1920, 1080)):
            with browser.Page(self.site, "index.html") as p:
                p.wait_until("document.getElementById('status').textContent === 'Running'")
                p.devtools.call("Emulation.setDeviceMetricsOverride", p.session, width=width,
                                height=height, deviceScaleFactor=0, mobile=False)
                # The buffer follows the shown size at the next frame.
                m = json.loads(p.wait_until(f"innerWidth === {width} && {SETTLED} && ({measure})"))
                p.screenshot(os.path.join(self.work, f"page-{width}x{height}.png"))
                # The canvas can be focused (as the program does) without
                # the page moving.
                moved = p.evaluate("canvas.focus(), scrollX !== 0 || scrollY !== 0")
            label = f"{width}x{height}"
            if m["view"] != [width, height]:
                raise AssertionError(f"{label}: the view is {m['view']}")
            if m["scroll"][0] > width or m["scroll"][1] > height or moved:
                raise AssertionError(f"{label}: the page scrolls ({m['scroll']}, moved {moved})")
            for name, left, top, right, bottom in m["parts"]:
                if left < 0 or top < 0 or right > width or bottom > height or right <= left:
                    raise AssertionError(f"{label}: {name} at {left},{top} to {right},{bottom}")
            canvas = next(part for part in m["parts"] if part[0] == "#canvas")
            shown = (canvas[3] - canvas[1], canvas[4] - canvas[2])
            if any(abs(b - s) > 1 for b, s in zip(m["buffer"], shown)):
                raise AssertionError(f"{label}: drawing buffer {m['buffer']}, shown at {shown}")
            if abs(shown[0] * 3 - shown[1] * 4) > 4:
                raise AssertionError(f"{label}: the canvas is shown {shown[0]}x{shown[1]}")
            if width >= 1920 and shown != (WIDTH, HEIGHT):
                raise AssertionError(f"{label}: the canvas is shown {shown[0]}x{shown[1]}")
            out.append(f"{label} canvas {shown[0]:.0f}x{shown[1]:.0f}")
        return "every part in view, nothing scrolls: " + ", ".join(out)

    def run_again(self):
        """RUNS runs in a row in one page, each closed at its fifth frame
        and started again by Run again: each a new instance of the module
        with a lit frame, one WebGL context for all, as many WebGL objects
        alive after the last as after the second, the earlier instances
        collected and the JS heap flat."""
        runs = 50
        r = browser.run_page(self.site, f"tests/program.html?family=1&runs={runs}",
                             ["runs", "exit"], timeout=120,
                             extra=["--js-flags=--expose-gc", "--enable-precise-memory-info"])
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        m = json.loads(r["runs"])
        grown = m["heap"][1] - m["heap"][0]
        if m["lit"] != [True] * runs:
            raise AssertionError(f"runs without a lit frame 5: {m['lit']}")
        if m["contexts"] != 1 or m["live"][0] != m["live"][1]:
            raise AssertionError(f"{m['contexts']} WebGL contexts; WebGL objects alive after run 2"
                                 f" {m['live'][0]}, after run {runs} {m['live'][1]}")
        # Each instance holds its module's memory (16 MiB and more) and its
        # JavaScript: one kept would show, in the count and in the heap.
        if m["instances"] > 1 or grown > 1 << 20:
            raise AssertionError(f"{m['instances']} of {runs} instances still alive; the heap grew"
                                 f" {grown} bytes from run 2 to run {runs}")
        if r["exit"] != b"0":
            raise AssertionError(f"exit code {r['exit'].decode()} after the close button")
        return (f"{runs} runs, each lit; 1 WebGL context, objects alive {m['live'][1]};"
                f" {m['instances']} instance alive at the end; heap {grown:+d} bytes from run 2")

    def accessibility(self):
        """What assistive technology and the keyboard meet: the canvas an
        image with a name, the status a live region, the buttons named and
        at least 44 x 44 CSS pixels; Tab goes through every control and
        comes round to the canvas, each showing its focus; Escape still
        reaches the program from the canvas, and Run again is then named."""
        def tree(p):
            nodes = p.devtools.call("Accessibility.getFullAXTree", p.session)["nodes"]
            return {(n.get("role", {}).get("value"), n.get("name", {}).get("value"))
                    for n in nodes if not n.get("ignored")}

        def tab_round(p, count):
            seen = []
            for _ in range(count):
                p.press("Tab", "Tab", 9)
                seen.append(p.evaluate("(function(e) { return [e.id || e.tagName,"
                                       " getComputedStyle(e).outlineStyle]; })"
                                       "(document.activeElement)"))
            return seen

        # A live region is named by its author only; its text is what is read.
        named = {("image", CANVAS_NAME), ("status", ""), ("button", "Full screen"),
                 ("button", "Close the program")}
        with browser.Page(self.site, "index.html") as p:
            p.wait_until("document.getElementById('status').textContent === 'Running'")
            p.devtools.call("Accessibility.enable", p.session)
            running = tree(p)
            sizes = json.loads(p.evaluate(
                "JSON.stringify(['fullscreen', 'close'].map(function(id) {"
                " var r = document.getElementById(id).getBoundingClientRect();"
                " return [id, r.width, r.height]; }))"))
            p.evaluate("canvas.focus()")
            round_running = tab_round(p, 3)
            p.press("Escape", "Escape", 27)
            p.wait_until("document.body.dataset.state === 'ended'")
            ended = tree(p)
            again = json.loads(p.evaluate("(function(r) { return JSON.stringify([r.width, r.height]);"
                                          " })(document.getElementById('again').getBoundingClientRect())"))
            ended_focus = p.evaluate("document.activeElement.id")
            round_ended = tab_round(p, 3)
        missing = named - running
        if missing:
            raise AssertionError(f"not in the accessibility tree while running: {missing}")
        if ("button", "Run again") not in ended:
            raise AssertionError("no button Run again in the accessibility tree once ended")
        small = [s for s in sizes + [["again"] + again] if s[1] < 44 or s[2] < 44]
        if small:
            raise AssertionError(f"targets under 44 x 44 CSS px: {small}")
        # Running: the caption's two buttons, then the canvas; ended, from
        # Run again, where the focus goes with the canvas: Details, the
        # full-screen button (close is off, the canvas hidden), Run again.
        if ended_focus != "again":
            raise AssertionError(f"once ended the focus is on {ended_focus!r}, not Run again")
        for got, order in ((round_running, ["fullscreen", "close", "canvas"]),
                           (round_ended, ["SUMMARY", "fullscreen", "again"])):
            if [g[0] for g in got] != order or any(g[1] == "none" for g in got):
                raise AssertionError(f"Tab went {got} (element, outline), expected {order}"
                                     " each with its focus shown")
        return ("canvas, status and buttons named; targets 44 x 44 or more; Tab round"
                f" {' > '.join(g[0] for g in round_running)} while running,"
                f" {' > '.join(g[0] for g in round_ended)} once Escape has ended it")

    def buffer_sizes(self):
        """The drawing buffer is the canvas's shown size in device pixels:
        a phone's 390 x 844 at three device pixels a CSS pixel, and 360 x 640
        at one, where the wire shapes' one-pixel lines stay whole (drawn
        thinner than a device pixel they would break into dashes)."""
        out = []
        for width, height, ratio in ((390, 844, 3), (360, 640, 1)):
            with browser.Page(self.site, "tests/program.html?family=0&capture=60") as p:
                p.wait_until("window.framesShown > 0")
                p.devtools.call("Emulation.setDeviceMetricsOverride", p.session, width=width,
                                height=height, deviceScaleFactor=ratio, mobile=True)
                r = p.wait(["frame", "frame-size"])
                m = json.loads(p.evaluate(
                    "(function(r) { return JSON.stringify([r.width * devicePixelRatio,"
                    " r.height * devicePixelRatio, canvas.width, canvas.height]);"
                    " })(canvas.getBoundingClientRect())"))
            if "error" in r:
                raise AssertionError(f"the page reported an error: {r['error'].decode()}")
            label = f"{width}x{height} at {ratio}"
            shown, buffer = m[:2], m[2:]
            if any(abs(s - b) > 1 for s, b in zip(shown, buffer)):
                raise AssertionError(f"{label}: shown at {shown} device px, buffer {buffer}")
            if r["frame-size"] != f"{buffer[0]}x{buffer[1]}".encode():
                raise AssertionError(f"{label}: frame 60 drawn at {r['frame-size'].decode()}")
            out.append(f"{label}: buffer {buffer[0]}x{buffer[1]}")
        fragments, pieces = line_fragments(rgba_to_rgb(r["frame"]), buffer[0], buffer[1])
        path = os.path.join(self.work, "thin-lines.png")
        subprocess.run(["convert", "-size", f"{buffer[0]}x{buffer[1]}", "-depth", "8", "rgb:-",
                        "-flip", path], input=rgba_to_rgb(r["frame"]), check=True)
        if fragments > 3:
            raise AssertionError(f"the wire half at 360 x 640 has {fragments} fragments of at most"
                                 f" 4 pixels among {pieces} pieces: broken lines ({path})")
        return (f"{'; '.join(out)}, the shown size; the wire half in {pieces} pieces,"
                f" {fragments} of them fragments")

    def fullscreen(self):
        """Full screen by the button and by the f key: the stage fills the
        screen, the canvas letterboxed at 4:3 with its buffer at the shown
        size, and the program runs on; Escape there leaves full screen only,
        and after it Escape ends the program as before."""
        measure = ("JSON.stringify({full: (document.fullscreenElement || {}).id || null,"
                   " view: [innerWidth, innerHeight], frames: window.framesShown,"
                   " rect: (function(r) { return [r.left, r.top, r.width, r.height]; })"
                   "(canvas.getBoundingClientRect()), buffer: [canvas.width, canvas.height]})")
        steps = []
        with browser.Page(self.site, "tests/program.html?family=2") as p:
            p.wait_until("window.framesShown > 5")
            p.evaluate("document.getElementById('fullscreen').click()", user_gesture=True)
            on = json.loads(p.wait_until(f"document.fullscreenElement && {SETTLED} && ({measure})"))
            p.screenshot(os.path.join(self.work, "fullscreen.png"))
            p.wait_until(f"window.framesShown > {on['frames'] + 10}")
            p.press("Escape", "Escape", 27)
            off = json.loads(p.wait_until(f"!document.fullscreenElement && ({measure})"))
            p.wait_until(f"window.framesShown > {off['frames'] + 10}")
            p.press("f", "KeyF", 70)
            by_key = json.loads(p.wait_until(f"document.fullscreenElement && {SETTLED}"
                                             f" && ({measure})"))
            p.press("f", "KeyF", 70)
            p.wait_until("!document.fullscreenElement")
            p.wait_until(f"window.framesShown > {by_key['frames'] + 10}")
            steps = [on, off, by_key]
            p.press("Escape", "Escape", 27)
            r = p.wait(["exit"], timeout=20)
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        for label, m in (("button", on), ("f key", by_key)):
            vw, vh = m["view"]
            left, top, w, h = m["rect"]
            fit = min(vw, vh * 4 / 3)
            if (m["full"] != "stage" or abs(w - fit) > 1 or abs(w * 3 - h * 4) > 4
                    or abs(left - (vw - w) / 2) > 1 or abs(top - (vh - h) / 2) > 1
                    or any(abs(b - s) > 1 for b, s in zip(m["buffer"], (w, h)))):
                raise AssertionError(f"full screen by the {label}: {m}")
        if off["full"] is not None or r["exit"] != b"27":
            raise AssertionError(f"after Escape in full screen: {off}; exit {r['exit'].decode()}")
        return (f"full screen {on['view'][0]}x{on['view'][1]}: canvas {on['rect'][2]:.0f}x"
                f"{on['rect'][3]:.0f} centred, buffer {on['buffer'][0]}x{on['buffer'][1]};"
                " the program ran on through Escape (full screen left) and f twice;"
                " Escape then ended it with 27")

    def page_load(self):
        """A normal load, as a visitor's: no console error or warning (a
        missing icon is one), the tab titled shapesdemo while the program
        runs with its own title in the caption."""
        with browser.Page(self.site, "about:blank") as p:
            p.session = p.devtools.page_session()
            for domain in ("Runtime.enable", "Log.enable", "Page.enable"):
                p.devtools.call(domain, p.session)
            p.devtools.call("Page.navigate", p.session, url=self.site.url("index.html"))
            p.wait_until("document.getElementById('status').textContent === 'Running'")
            time.sleep(1)
            titles = json.loads(p.evaluate("JSON.stringify([document.title,"
                                           " document.getElementById('caption-title').textContent])"))
            said = []
            for e in p.devtools.events:
                params = e.get("params", {})
                # Headless Chromium's software WebGL (SwiftShader) reads
                # every frame back to composite it, and says so; a page
                # with a GPU behind it does not.
                text = json.dumps(params)
                if "GPU stall due to ReadPixels" in text:
                    continue
                if e["method"] == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning"):
                    said.append(" ".join(str(a.get("value")) for a in params["args"]))
                if e["method"] == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
                    said.append(params["entry"]["text"])
                if e["method"] == "Runtime.exceptionThrown":
                    said.append(params["exceptionDetails"]["text"])
        if said:
            raise AssertionError(f"the console says: {said}")
        if titles[0] != "shapesdemo" or titles[1] in ("", "shapesdemo"):
            raise AssertionError(f"tab title {titles[0]!r}, caption {titles[1]!r}")
        return f"no console error or warning; tab {titles[0]!r}, caption {titles[1]!r}"

    def doc_sizes(self):
        """docs/browser.md's table of the page's weight against the built
        page, measured by scripts/web-build.sh --sizes: each figure within
        5 %."""
        measured = subprocess.run([os.path.join(ROOT, "scripts", "web-build.sh"), "--sizes",
                                   self.site.site], check=True, capture_output=True,
                                  text=True).stdout

        def rows(text):
            out = {}
            for line in text.splitlines():
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if len(cells) == 3 and all(c.replace(" ", "").isdigit() for c in cells[1:]):
                    out[cells[0]] = [int(c.replace(" ", "")) for c in cells[1:]]
            return out
        built = rows(measured)
        documented = rows(open(os.path.join(ROOT, "docs", "browser.md"), encoding="utf-8").read())
        if not built or built.keys() != documented.keys():
            raise AssertionError(f"rows built {sorted(built)}, documented {sorted(documented)}")
        off = [f"{label}: documented {documented[label]}, built {built[label]}"
               for label in built
               if any(abs(d - b) > 0.05 * b for d, b in zip(documented[label], built[label]))]
        if off:
            raise AssertionError("docs/browser.md is out of date (scripts/web-build.sh --sizes"
                                 " prints the table): " + "; ".join(off))
        whole = built["the whole page"]
        return f"{len(built)} rows within 5 %; the whole page {whole[0]} B, {whole[1]} B gzip"

    def close(self):
        """The page's close button: WM_CLOSE, PostQuitMessage(0), exit 0."""
        r = browser.run_page(self.site, "tests/program.html?close=10", ["exit"])
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        if r["exit"] != b"0":
            raise AssertionError(f"exit code {r['exit'].decode()} after close, expected 0")
        return "exit code 0 after the close button"

    def debug(self):
        """The debug build aborts on any call the OpenGL subset does not
        implement: every family runs through its frames and ends with 27."""
        out = []
        for family in range(3):
            r = browser.run_page(self.debug_site, f"tests/program.html?family={family}"
                                 f"&escape={FRAME}&hold=2", ["exit"])
            if "error" in r:
                raise AssertionError(f"family {family}: {r['error'].decode()}")
            if r["exit"] != b"27":
                raise AssertionError(f"family {family}: exit code {r['exit'].decode()}")
            out.append(str(family))
        return f"families {', '.join(out)} ran without an unsupported call and ended with 27"

    def context_lost(self):
        """The browser takes the WebGL context away mid-run (as on a GPU
        reset) and gives it back 20 frames later: the status says it is
        lost, the picture is back within a second, frame 60 is the native
        one (the program ran on and the subset made its program and buffer
        again), and the Escape release still ends it with 27."""
        family, frame = 1, 60
        r = browser.run_page(self.site, f"tests/program.html?family={family}"
                             f"&lose=10&restore=30&capture={frame}&escape=70&hold=5",
                             ["lost-status", "drawn", "frame", "frame-size", "pressed", "exit"])
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        lost = r["lost-status"].decode()
        if lost != "The graphics context was lost; it comes back by itself. lost":
            raise AssertionError(f"while the context was lost the page showed {lost!r}"
                                 " (the status, then the stage's class: lost shows it black)")
        drawn = json.loads(r["drawn"])
        if drawn["ms"] > 1000:
            raise AssertionError(f"drawn again {drawn['ms']:.0f} ms after the context came back")
        _, share = self.against_native(r, family, frame, "restored")
        if r["pressed"] != b"5" or r["exit"] != b"27":
            raise AssertionError(f"ran {r['pressed'].decode()} frames with Escape held,"
                                 f" exit code {r['exit'].decode()}")
        if r["status"] != ENDED or r["detail"] != b"The program ended with exit code 27 (run 1).":
            raise AssertionError(f"the page shows {r['status'].decode()!r}, detail"
                                 f" {r['detail'].decode()!r}")
        return (f"status {lost[:34]!r}...; drawn again at frame {drawn['frame']},"
                f" {drawn['ms']:.0f} ms after; frame {frame} {share:.4f} of pixels within"
                f" {LEVELS} levels of native; exit code 27")

    def load_failures(self):
        """The page opened from a file, served without its module, with a
        broken one, without the program's script, and to a browser with
        JavaScript off: each ends in a status line in plain words, with the
        technical detail under Details, where a rejected fetch once left
        "Loading..." for ever. A server that does not say the module is
        WebAssembly still gets the program running (compiled from a
        buffer, not streamed)."""
        site = os.path.abspath(self.site.site)
        folders = {}
        for label, left_out in (("broken", None), ("missing", "shapesdemo.wasm"),
                                ("no script", "shapesdemo.js")):
            folder = os.path.join(self.work, label.replace(" ", "-") + "-site")
            shutil.copytree(site, folder, dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns("tests", *(left_out or "-",)))
            folders[label] = folder
        with open(os.path.join(folders["broken"], "shapesdemo.wasm"), "wb") as f:
            f.write(b"\0asm\1\0\0\0 not a module")
        shown_text = ("JSON.stringify([document.getElementById('status').textContent,"
                      " document.getElementById('detail-text').textContent])")
        cases = [("file", None, "file://" + os.path.join(site, "index.html"), [],
                  ["cannot run when opened as a file", "scripts/run-web.sh"]),
                 ("missing", folders["missing"], "index.html", [],
                  ["This page is incomplete", "shapesdemo.wasm: the server answered 404"]),
                 ("broken", folders["broken"], "index.html", [],
                  ["could not start the program", "CompileError"]),
                 ("no script", folders["no script"], "index.html", [],
                  ["This page is incomplete", "shapesdemo.js could not be loaded"]),
                 ("no JavaScript", site, "index.html", ["--blink-settings=scriptEnabled=false"],
                  None),
                 ("not typed", site, "index.html", [], None)]
        out = []
        for label, folder, page, extra, expected in cases:
            types = {".wasm": "application/octet-stream"} if label == "not typed" else None
            server = browser.Server(folder, types) if folder else self.site
            try:
                with browser.Page(server, page, extra) as p:
                    if label == "no JavaScript":
                        time.sleep(1)
                        shown = [p.evaluate("document.body.innerText")]
                    elif label == "not typed":
                        shown = [p.wait_until("document.getElementById('status').textContent"
                                              " === 'Running' && 'Running'")]
                    else:
                        p.wait_until("(function(s) { return s && s.textContent !== 'Loading\u2026'"
                                     " && s.textContent; })(document.getElementById('status'))")
                        # Nothing after it overwrites it.
                        time.sleep(0.5)
                        shown = json.loads(p.evaluate(shown_text))
            finally:
                if folder:
                    server.close()
            if label == "no JavaScript":
                if "needs JavaScript" not in shown[0] or "Loading" in shown[0]:
                    raise AssertionError(f"with JavaScript off the page shows {shown[0]!r}")
            elif expected and not (expected[0] in shown[0] and expected[1] in shown[1]):
                raise AssertionError(f"{label}: the page shows {shown[0]!r}, detail {shown[1]!r}")
            out.append(f"{label}: {shown[0].strip()[:50]!r}...")
        return "; ".join(out)

    def unsupported_call(self):
        """An argument the subset does not implement: the debug build aborts
        naming the call, the release build records GL_INVALID_ENUM."""
        page = "tests/program.html?module=unsupported_call"
        r = browser.run_page(self.debug_site, page, ["error"])
        expected = "gl subset: glEnable(0x0B60) is not supported"
        if expected not in r.get("error", b"").decode():
            raise AssertionError(f"the debug build did not abort with {expected!r}: {r}")
        r = browser.run_page(self.site, page, ["exit"])
        if "error" in r or r["exit"] != b"0" or r["stdout"] != b"glGetError 0x0500":
            raise AssertionError(f"release build: {r}")
        return f"debug build: {expected!r} and abort; release build: GL_INVALID_ENUM"

    def no_webgl(self):
        """A browser without WebGL, and one with WebGL 1 only: the program
        reports that it cannot make its rendering context in the page's
        dialog and ends with 0, and the page's status says why."""
        out = []
        for flag in ("--disable-webgl", "--disable-webgl2"):
            r = browser.run_page(self.site, "tests/program.html?dialogs=1", ["exit"],
                                 extra=[flag])
            if "error" in r:
                raise AssertionError(f"{flag}: the page reported an error: {r['error'].decode()}")
            dialog = r["dialogs"].decode()
            if dialog != "alert ERROR\n\nCan't Create A GL Rendering Context.":
                raise AssertionError(f"{flag}: dialog {dialog!r}")
            if r["exit"] != b"0":
                raise AssertionError(f"{flag}: exit code {r['exit'].decode()}, expected 0")
            status, detail = r["status"].decode(), r["detail"].decode()
            if ("does not let the page draw with WebGL 2" not in status
                    or not detail.endswith("exit code 0 (run 1).")):
                raise AssertionError(f"{flag}: the page shows {status!r}, detail {detail!r}")
            out.append(flag)
        return f"{' and '.join(out)}: dialog {dialog!r}, exit code 0, status {status[:40]!r}..."

    def measure(self):
        """Frames 30 to 329 of each family and of the clear-only program in
        the same browser: the time each frame's program ran (from resuming
        in the animation frame to SwapBuffers: the scene, the OpenGL
        subset's vertex work and the WebGL calls), and that until its
        drawing had finished (a one-pixel read waits for it)."""
        rows = []
        pages = [(f"family {f}", f"tests/program.html?family={f}") for f in range(3)]
        pages.append(("clear only", "tests/program.html?module=clear_only"))
        for label, page in pages:
            r = browser.run_page(self.site, page + "&measure=30,329&escape=330&hold=1",
                                 ["times", "exit"])
            times = json.loads(r["times"])
            ran = [t[0] for t in times]
            done = [t[1] for t in times]
            rows.append((label, statistics.median(ran), statistics.median(done),
                         statistics.mean(done)))
        base_ran, base_done = rows[-1][1], rows[-1][2]
        lines = ["| page | program ran, median ms | drawing finished, median ms | mean ms |"
                 " ran / clear-only | finished / clear-only |",
                 "|---|---:|---:|---:|---:|---:|"]
        for label, ran, done, mean in rows:
            lines.append(f"| {label} | {ran:.2f} | {done:.2f} | {mean:.2f} |"
                         f" {ran / base_ran:.2f} | {done / base_done:.2f} |")
        print("\n".join(lines))
        return f"{len(rows)} pages timed over 300 frames each"

    def picture_lines(self, module, what, extra=()):
        """Runs `module` in the page (in a browser with the flags `extra`)
        and natively (its build in NATIVE-BUILD, on a virtual display) and
        compares what they printed: lines NAME HEX as pictures, any other
        line exactly."""
        r = browser.run_page(self.site, f"tests/program.html?module={module}", ["exit"],
                             extra=extra)
        if "error" in r:
            raise AssertionError(f"the page reported an error: {r['error'].decode()}")
        if r["exit"] != b"0":
            raise AssertionError(f"{module} in the page ended with {r['exit'].decode()}")
        native = subprocess.run([WITH_XVFB, "--", os.path.join(self.native_build, "tests", "web", module)],
                                env=native_env(), check=True, timeout=60, capture_output=True,
                                text=True).stdout
        web_lines, native_lines = r["stdout"].decode().splitlines(), native.splitlines()
        if len(web_lines) != len(native_lines) or not web_lines:
            raise AssertionError(f"{len(web_lines)} lines in the page, {len(native_lines)} natively")
        failed, shares = [], []
        # A first line "size WIDTH HEIGHT" gives the pictures' size.
        size = [int(v) for v in native_lines[0].split()[1:]] if native_lines[0].startswith("size ") else None
        for web_line, native_line in zip(web_lines, native_lines):
            if size and native_line == native_lines[0]:
                if web_line != native_line:
                    failed.append(f"{web_line!r} in the page, natively {native_line!r}")
                continue
            name, _, web_hex = web_line.partition(" ")
            native_name, _, native_hex = native_line.partition(" ")
            if name != native_name:
                failed.append(f"{name!r} in the page where natively {native_name!r}")
                continue
            if module == "gl_cases" and extra and name in THIN_CASES:
                continue
            try:
                web, nat = bytes.fromhex(web_hex), bytes.fromhex(native_hex)
            except ValueError:
                if web_line != native_line:
                    failed.append(f"{web_line!r} in the page, natively {native_line!r}")
                continue
            if not any(nat):
                failed.append(f"{name}: the native picture is black")
                continue
            share = matching_share(web, nat)
            shares.append(share)
            if not extra and share < CASE_SHARE:
                failed.append(f"{name}: {share:.3f} within {LEVELS} levels")
            if extra:
                # Read back from device pixels: edges blend, the rest and
                # the brightness of lines are as at 1:1.
                inside, intensity = scaled_measures(web, nat, *size)
                if inside < CASE_SHARE or not 0.9 <= intensity <= 1.1:
                    failed.append(f"{name}: {inside:.3f} within {LEVELS} levels away from edges,"
                                  f" {intensity:.3f} times as bright")
        if failed:
            raise AssertionError("; ".join(failed))
        return (f"{len(shares)} {what}, worst {min(shares):.3f} of pixels within {LEVELS} levels"
                f" of native")

    def gl_cases(self):
        """The OpenGL cases: the subset in the page against Mesa natively."""
        return self.picture_lines("gl_cases", "cases")

    def blur_passes(self):
        """The program's blur passes over a texture, and the state they
        leave, in the page against Mesa natively."""
        return self.picture_lines("blur_cases", "blur pictures") + ", the same state after"


def main():
    site, debug_site, native_build = sys.argv[1:4]
    cases = Cases(site, debug_site, native_build)
    table = {"family0": lambda: cases.family(0), "family1": lambda: cases.family(1),
             "family2": lambda: cases.family(2), "close": cases.close, "debug": cases.debug,
             "gl_cases": cases.gl_cases, "no_webgl": cases.no_webgl,
             "context_lost": cases.context_lost, "unsupported_call": cases.unsupported_call,
             "blur_passes": cases.blur_passes,
             "device_pixels_family0": lambda: cases.device_pixels(0),
             "device_pixels_family1": lambda: cases.device_pixels(1),
             "device_pixels_family2": lambda: cases.device_pixels(2),
             "device_pixels_gl_cases": cases.device_pixels_gl_cases,
             "layout": cases.layout, "load_failures": cases.load_failures,
             "run_again": cases.run_again, "accessibility": cases.accessibility,
             "buffer_sizes": cases.buffer_sizes, "fullscreen": cases.fullscreen,
             "page_load": cases.page_load, "doc_sizes": cases.doc_sizes}
    everything = list(table)
    table["measure"] = cases.measure
    chosen = sys.argv[4:] or everything
    passed = failed = 0
    for name in chosen:
        started = time.monotonic()
        try:
            detail = table[name]()
            passed += 1
            print(f"PASS {name} ({time.monotonic() - started:.1f} s): {detail}", flush=True)
        except Exception as e:  # a failed case is reported and the rest still run
            failed += 1
            print(f"FAIL {name}: {type(e).__name__}: {e}", flush=True)
    if failed:
        print(f"pictures of the failed cases kept in {cases.work}")
    else:
        shutil.rmtree(cases.work, ignore_errors=True)
    print(f"web: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

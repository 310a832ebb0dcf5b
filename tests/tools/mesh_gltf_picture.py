#!/usr/bin/python3
"""A glTF file drawn by three.js in headless Chromium: shapesdemo-mesh
writes a welded two-colour sphere as .glb, a page loads it with GLTFLoader
and draws it, and the canvas is saved as a PNG through Chromium's DevTools
protocol. The picture must show the sphere: the background in the corners,
the sphere over the centre, an outline of the area the camera's numbers
give for the sphere, and both of its colours, red and blue, lit.

   mesh_gltf_picture.py PATH-TO-shapesdemo-mesh NPM-DIR OUTPUT.png
Prints one line per check and "mesh_gltf_picture: N passed, N failed"."""
import base64
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import browser  # noqa: E402

SIZE = 480
RADIUS, DISTANCE, FOV = 4.0, 14.0, 40.0  # as picture.html places the camera
CI = bool(os.environ.get("CI"))

passed = failed = 0


def check(what, ok, found):
    global passed, failed
    passed, failed = passed + bool(ok), failed + (not ok)
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {found}")


def skip_unless(there, what):
    if not there:
        print(f"{'FAIL' if CI else 'SKIP'} {what} is missing")
        sys.exit(1 if CI else 77)


def pixels(png):
    """The picture's pixels as (r, g, b) bytes, by ImageMagick."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def main():
    tool, npm, shot = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]), sys.argv[3]
    skip_unless(shutil.which("chromium"), "Chromium (scripts/deps.sh test installs it)")
    skip_unless(shutil.which("convert"), "ImageMagick (scripts/deps.sh test installs it)")
    skip_unless(os.path.isfile(os.path.join(npm, "node_modules", ".installed")),
                f"three.js in {npm} (the test mesh.npm_install installs it)")
    site = tempfile.mkdtemp(prefix="shapesdemo-gltf-page-")
    try:
        os.symlink(os.path.join(npm, "node_modules"), os.path.join(site, "node_modules"))
        shutil.copy(os.path.join(npm, "picture.html"), os.path.join(site, "index.html"))
        subprocess.run([tool, "sphereK", "--radius", str(RADIUS), "--stacks", "24", "--slices", "32",
                        "--seed", "3", "--weld", "-o", os.path.join(site, "sphere.glb")],
                       check=True, capture_output=True)
        server = browser.Server(site)
        try:
            with browser.Page(server, "index.html?file=sphere.glb") as page:
                reports = page.wait(["drawn"], timeout=60)
                if "error" in reports:
                    check("the page drew the file", False, reports["error"].decode())
                    return
                drawn = json.loads(reports["drawn"])
                check("three.js drew triangles", drawn["triangles"] > 0, drawn["triangles"])
                session = page.devtools.page_session()
                picture = page.devtools.call("Page.captureScreenshot", session, format="png",
                                             clip={"x": 0, "y": 0, "width": SIZE, "height": SIZE,
                                                   "scale": 1})
        finally:
            server.close()
    finally:
        shutil.rmtree(site, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(shot)), exist_ok=True)
    with open(shot, "wb") as out:
        out.write(base64.b64decode(picture["data"]))

    image = pixels(shot)
    check("picture size", len(image) == SIZE * SIZE, f"{len(image)} pixels")
    at = lambda x, y: image[y * SIZE + x]  # noqa: E731
    corners = [at(x, y) for x0, y0 in ((0, 0), (SIZE - 30, 0), (0, SIZE - 30), (SIZE - 30, SIZE - 30))
               for x in range(x0, x0 + 30) for y in range(y0, y0 + 30)]
    check("corners are background", all(max(p) < 20 for p in corners),
          f"{sum(max(p) >= 20 for p in corners)} lit of {len(corners)}")
    centre = [at(x, y) for x in range(220, 260) for y in range(220, 260)]
    check("the sphere covers the centre", all(max(p) >= 20 for p in centre),
          f"{sum(max(p) < 20 for p in centre)} dark of {len(centre)}")
    # The outline: a sphere seen from DISTANCE subtends asin(R / D); on the
    # screen that is a disc of tan(asin(R / D)) / tan(FOV / 2) half-heights.
    expected_radius = math.tan(math.asin(RADIUS / DISTANCE)) / math.tan(math.radians(FOV / 2)) * SIZE / 2
    covered = sum(max(p) >= 20 for p in image)
    ratio = covered / (math.pi * expected_radius ** 2)
    check(f"the outline's area against a disc of radius {expected_radius:.1f} px (0.93 to 1.03)",
          0.93 <= ratio <= 1.03, f"{ratio:.3f} ({covered} pixels)")
    red = sum(r > 90 and r > b + 50 and g < r - 40 for r, g, b in image)
    blue = sum(b > 90 and b > r + 50 and g < b - 40 for r, g, b in image)
    check("red shown (over 10% of the sphere)", red > covered / 10, f"{red} pixels")
    check("blue shown (over 10% of the sphere)", blue > covered / 10, f"{blue} pixels")
    print(f"picture: {shot}")


if __name__ == "__main__":
    try:
        main()
    except Exception as e:  # noqa: BLE001  any failure of the browser or the page
        check("the picture was taken", False, f"{type(e).__name__}: {e}")
    print(f"mesh_gltf_picture: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)

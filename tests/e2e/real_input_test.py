#!/usr/bin/env python3
"""Dorvex.exe on a Wine virtual desktop, driven as a user drives it: real mouse
and keyboard events through the X server (xdotool). uiprobe.exe, started on the
same desktop, reports where the window and its controls are; dorvexini.exe
makes and reads the settings store.

    real_input_test.py BIN_FOLDER WINE_RUN

What a user does here: double-clicks the second entry of a list (the
wallpaper changes to that image), moves the selection with the keyboard,
switches an option by its mnemonic and another by clicking it, drags the
window to another place, adds files through the open-file dialog by typing
into its name field, closes the window with its close box, and starts it
again.
Every wait has a time limit; the exit code is 0 only when every check held.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

TIMEOUT = 30.0
ADD_FILES = 1031  # the list panel's Add button
FILE_NAME_FIELD = 0x480  # edt1 of the common file dialogs
IMAGES = [((40, 30), (200, 40, 40)), ((48, 36), (40, 160, 60)), ((56, 42), (30, 60, 190))]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def write_bmp(path, size, rgb):
    width, height = size
    stride = (3 * width + 3) & ~3
    row = bytes((rgb[2], rgb[1], rgb[0])) * width + b"\0" * (stride - 3 * width)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def complete_bmp(path):
    """The file is there and as long as its header says."""
    try:
        with open(path, "rb") as f:
            header = f.read(6)
        return len(header) == 6 and os.path.getsize(path) == struct.unpack_from("<I", header, 2)[0]
    except OSError:
        return False


def bmp_pixel(path, x, y):
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (3 * width + 3) & ~3
    at = offset + (height - 1 - y) * stride + 3 * x
    return data[at + 2], data[at + 1], data[at]


def display_size():
    """The X screen's size. The virtual desktop takes the same: Wine's server
    keeps a desktop's size as the screen size of every later program it runs,
    and the other tests share this server."""
    out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True, check=True, timeout=TIMEOUT)
    width, height = out.stdout.split()
    return int(width), int(height)


class Wine:
    def __init__(self, wine_run, folder, size):
        self.wine_run = wine_run
        self.folder = folder
        self.desktop = "dorvex-input-%d,%dx%d" % (os.getpid(), *size)

    def run(self, *args, timeout=TIMEOUT):
        done = subprocess.run([self.wine_run, *args], cwd=self.folder, capture_output=True, timeout=timeout)
        return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def windows_path(self, path):
        return self.run("winepath", "-w", path).strip()

    def on_desktop(self, program, *args):
        """Starts a program on the test's virtual desktop; explorer keeps the desktop."""
        return subprocess.Popen([self.wine_run, "explorer", "/desktop=" + self.desktop, program, *args],
                                cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=TIMEOUT)


class Probe:
    """What uiprobe.exe reports of the main window."""

    def __init__(self, text):
        self.facts = {}
        self.controls = {}
        self.items = {}
        for line in text.splitlines():
            key, _, value = line.partition("=")
            if key == "control":
                parts = value.split("|", 6)
                self.controls[int(parts[0])] = {
                    "class": parts[1], "rect": [int(v) for v in parts[2].split(",")], "visible": parts[3] == "1",
                    "enabled": parts[4] == "1", "checked": parts[5] == "1", "text": parts[6]}
            elif key == "item":
                parts = value.split("|")
                self.items[(int(parts[0]), int(parts[1]))] = [int(v) for v in parts[2].split(",")]
            else:
                self.facts.setdefault(key, value)

    def rect(self):
        return [int(v) for v in self.facts["rect"].split(",")]

    def point(self, key):
        return [int(v) for v in self.facts[key].split(",")]


def probe(wine, out, drawn=False, dialog=False, timeout_ms=20000):
    """The main window, or with dialog the dialog it owns."""
    if os.path.exists(out):
        os.remove(out)
    args = ["--out", wine.windows_path(out), "--timeout", str(timeout_ms)] + (["--drawn"] if drawn else []) + \
        (["--dialog"] if dialog else [])
    wine.on_desktop(os.path.join(wine.folder, "uiprobe.exe"), *args)
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if os.path.exists(out):
            with open(out, encoding="utf-8") as f:
                report = Probe(f.read())
            if report.facts.get("done") == "1":
                return report
            break
        time.sleep(0.1)
    raise RuntimeError("no dialog was reported" if dialog else "no main window was reported")


def wait_for(what, condition, timeout=TIMEOUT):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return check(False, what)


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def click(x, y, repeat=1):
    xdotool("mousemove", str(x), str(y), "sleep", "0.2", "click", "--repeat", str(repeat), "--delay", "90", "1")


def list_length(window, box=1010):
    """Entries of the list box, as far as the probe reports them (ten)."""
    return sum(1 for (control, _) in window.items if control == box)


def takes_input(window):
    return window.facts.get("input") == "enabled=1 foreground=1 movesize=0 menu=0 capture=0"


def add_through_open_dialog(wine, report_file, typed):
    """Add opens the open-file dialog; each text is typed into its name field
    and sent with Enter, as a user does. True when the dialog closed."""
    window = probe(wine, report_file)
    # The click waits for a window that takes it: in front, not being moved
    # or in a menu, nothing holding the mouse.
    if not takes_input(window):
        wait_for("the main window takes input: %s" % window.facts.get("input"),
                 lambda: takes_input(probe(wine, report_file)), timeout=10)
    before = list_length(window)
    click(*centre(window.controls[ADD_FILES]["rect"]))
    try:
        dialog = probe(wine, report_file, dialog=True)
    except RuntimeError:
        return check(False, "Add opens the open-file dialog (before the click: %s; now: %s)" %
                     (window.facts.get("input"), probe(wine, report_file).facts.get("input")))
    check(True, "Add opens the open-file dialog: %s" % dialog.facts.get("title"))
    # The name field is edt1 in the dialog's template; else its first edit field.
    edits = [c for c in dialog.controls.values() if c["class"].lower() == "edit" and c["visible"]]
    name = dialog.controls.get(FILE_NAME_FIELD) or (edits[0] if edits else None)
    if not check(name is not None, "the dialog has a file name field"):
        xdotool("key", "Escape")
        return False
    click(*centre(name["rect"]))
    for text in typed:
        # Whatever the field holds is replaced.
        xdotool("key", "End", "shift+Home", "BackSpace")
        xdotool("type", "--delay", "30", text)
        time.sleep(0.2)
        xdotool("key", "Return")
        time.sleep(0.8)
    return wait_for("the dialog closes and the list grows",
                    lambda: list_length(probe(wine, report_file)) > before, timeout=15)


def stored_list(wine, store, slot):
    """The strings of a list slot of the store, as dorvexini dumps them."""
    strings, inside = [], False
    for line in wine.run(os.path.join(wine.folder, "dorvexini.exe"), "dump", wine.windows_path(store)).splitlines():
        fields = line.split()
        if fields and fields[0].isdigit():
            inside = int(fields[0]) == slot
        elif inside and fields and fields[0].startswith("[") and "] " in line:
            text = line.split("] ", 1)[1]
            strings.append(text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text)
    return strings


def stored_slots(wine, store):
    """Integer slots of the store by number, as dorvexini dumps them."""
    slots = {}
    for line in wine.run(os.path.join(wine.folder, "dorvexini.exe"), "dump", wine.windows_path(store)).splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[0].isdigit() and fields[3] == "int":
            slots[int(fields[0])] = int(fields[4])
    return slots


def main(bin_folder, wine_run):
    if not shutil.which("xdotool"):
        print("xdotool is missing: run ./scripts/setup")
        return 1
    if not os.environ.get("DISPLAY"):
        # wine-run starts the build's virtual display and notes it here.
        subprocess.run([wine_run, "cmd", "/c", "exit"], capture_output=True, timeout=120)
        with open(os.path.join(os.path.dirname(wine_run), "xvfb.display")) as f:
            os.environ["DISPLAY"] = ":" + f.read().split()[0]
    folder = tempfile.mkdtemp(prefix="dorvex-input-")
    try:
        return drive(folder, bin_folder, wine_run)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def drive(folder, bin_folder, wine_run):
    for name in ("Dorvex.exe", "English.dll", "uiprobe.exe", "dorvexini.exe"):
        shutil.copy(os.path.join(bin_folder, name), folder)
    size = display_size()
    wine = Wine(wine_run, folder, size)
    images = []
    for k, (image_size, rgb) in enumerate(IMAGES):
        path = os.path.join(folder, "img%d.bmp" % k)
        write_bmp(path, image_size, rgb)
        images.append(wine.windows_path(path))
    store = os.path.join(folder, "Dorvex.ini")
    wine.run(os.path.join(folder, "dorvexini.exe"), "make", wine.windows_path(store), "listCounts[0]=3",
             "listPositions[0]=0", "listEntries[0]=l:" + "|".join(images), "calendarEnabled=0",
             "windowLeft=60", "windowTop=40")
    wallpaper = os.path.join(folder, "save_wp.bmp")
    # Images of another folder, added through the open-file dialog.
    more = os.path.join(folder, "more")
    os.mkdir(more)
    chosen = ["b1.bmp", "b 3.bmp", "b2.bmp"]
    for k, name in enumerate(chosen):
        write_bmp(os.path.join(more, name), IMAGES[k][0], IMAGES[k][1])
    report_file = os.path.join(folder, "probe.txt")
    exe = os.path.join(folder, "Dorvex.exe")

    # The desktop stays while a program runs on it: the first start makes it.
    app = wine.on_desktop(exe)
    window = probe(wine, report_file, drawn=True)
    check(window.rect()[:2] == [60, 40], "the window opens at the stored place: %s" % window.facts["rect"])

    # A double-click on the second entry makes it the wallpaper.
    x, y = centre(window.items[(1010, 1)])
    click(x, y, repeat=2)
    if wait_for("save_wp.bmp is written", lambda: complete_bmp(wallpaper)):
        middle = (size[0] // 2, size[1] // 2)
        check(bmp_pixel(wallpaper, *middle) == IMAGES[1][1], "the wallpaper shows the second image")
        desktop = wine.run("reg", "query", "HKCU\\Control Panel\\Desktop")
        check(wine.windows_path(wallpaper).lower() in desktop.lower(), "the desktop's Wallpaper is save_wp.bmp")
        check(any(line.split()[:1] == ["TileWallpaper"] and line.split()[-1] == "1" for line in desktop.splitlines()),
              "the desktop tiles the wallpaper")
        record = stored_slots(wine, store)
        check(record.get(93) == 1 and record.get(37) == 1 and record.get(38, 0) > 2000,
              "the change is recorded: entry 1, one image, today")

    # The keyboard: Down moves the selection (and the preview) on, Alt+X
    # checks "Fixed list" by its mnemonic.
    xdotool("key", "Down")
    time.sleep(0.3)
    xdotool("key", "alt+x")
    time.sleep(0.3)
    window = probe(wine, report_file)
    check(window.facts.get("caret") == "1010|2", "Down moves the caret to the third entry")
    check(window.controls[1021]["text"] == "%d x %d" % IMAGES[2][0], "the preview shows the third image's size")
    check(window.controls[1081]["checked"], "Alt+X checks Fixed list")

    # A click on the tile box's square.
    tile = window.controls[1066]["rect"]
    click(tile[0] + 7, (tile[1] + tile[3]) // 2)
    time.sleep(0.3)
    window = probe(wine, report_file)
    check(window.controls[1066]["checked"], "a click checks Tile")
    check(not window.controls[1061]["enabled"], "with Tile the scaling choices are disabled")

    # The window dragged by its caption to another place.
    left, top, right, bottom = window.rect()
    grab = (left + 150, top + 10)
    xdotool("mousemove", str(grab[0]), str(grab[1]), "sleep", "0.2", "mousedown", "1", "sleep", "0.2",
            "mousemove", str(grab[0] + 40), str(grab[1] + 30), "sleep", "0.2",
            "mousemove", str(grab[0] + 80), str(grab[1] + 60), "sleep", "0.3", "mouseup", "1")
    time.sleep(0.5)
    window = probe(wine, report_file)
    moved = window.rect()
    check(moved[0] == left + 80 and moved[1] == top + 60, "the window follows its caption: %s" % moved)

    # The open-file dialog: a folder typed into its name field and Enter go
    # there; two names, quoted as the dialog takes several (one has a blank),
    # and Enter add them. The next dialog starts in that folder (lastFolder),
    # so a bare name is found there.
    more_windows = wine.windows_path(more)
    if add_through_open_dialog(wine, report_file, [more_windows, '"%s" "%s"' % (chosen[0], chosen[1])]):
        window = probe(wine, report_file)
        check(list_length(window) == 5, "the two chosen files are added")
        if add_through_open_dialog(wine, report_file, ['"%s"' % chosen[2]]):
            check(list_length(probe(wine, report_file)) == 6, "the next dialog starts in the folder last used")
    for _ in range(2):  # a dialog the checks left open goes
        try:
            probe(wine, report_file, dialog=True, timeout_ms=2000)
        except RuntimeError:
            break
        xdotool("key", "Escape")
        time.sleep(0.5)
    window = probe(wine, report_file)

    # The close box ends the program and saves everything.
    click(*window.point("close"))
    closed = wait_for("Dorvex ends after its close box", lambda: app.poll() is not None)
    if closed:
        saved = stored_slots(wine, store)
        check(saved.get(30) == 1, "the store keeps tile")
        check(saved.get(33) == 1, "the store keeps fixedList")
        check(saved.get(124) == moved[0] and saved.get(125) == moved[1], "the store keeps the window's place")
        client = [int(v) for v in window.facts["client"].split(",")]
        check([saved.get(126), saved.get(127)] == client, "the store keeps the client size")
        added = [more_windows + "\\" + name for name in chosen]
        entries = stored_list(wine, store, 109)
        check(saved.get(101) == 6 and entries[:3] == images and sorted(entries[3:5]) == sorted(added[:2]) and
              entries[5:] == added[2:], "the store keeps the added files: %s" % entries)

        # A new start opens where the window was closed, with its size.
        app = wine.on_desktop(exe)
        again = probe(wine, report_file, drawn=True)
        check(again.rect() == moved, "a restart shows the window at the stored place and size: %s" % again.rect())
        check(again.controls[1066]["checked"], "a restart shows Tile checked")
        click(*again.point("close"))
        wait_for("the second start ends after its close box", lambda: app.poll() is not None)
    if app.poll() is None:
        app.kill()
    print("%d check(s) failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

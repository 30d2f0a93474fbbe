#!/usr/bin/env python3
"""The game's window under a real window manager (Xvfb + openbox): named 除妖挂机 with an icon,
and the place, size and maximised state the player gave it through the window manager found
again on the next start.

Usage: window_manager_test.py GAME [GAME_ARGS...]. Exits 77 (skipped) when Xvfb, openbox,
wmctrl, xprop or xwininfo is missing."""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SKIPPED = 77
TOOLS = ["Xvfb", "openbox", "wmctrl", "xprop", "xwininfo"]
TITLE = "除妖挂机"
SCREEN = (1600, 1400)
GAME: list[str] = []


def wait_for(what, probe, seconds=20.0):
    """probe's first truthy answer within the time, or a failure naming what never came."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = probe()
        if got:
            return got
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


class Desktop:
    """A virtual X server with openbox managing it, for one test."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            self.xvfb.kill()
            raise AssertionError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=f":{number}")
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_SESSION_TYPE"):
            self.env.pop(name, None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox", lambda: self.run(["wmctrl", "-m"], check=False).returncode == 0)

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, check=check,
                              timeout=30)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


class Game:
    """The game in a window of the desktop, its settings and save in a folder of the test."""

    def __init__(self, desktop, home):
        self.desktop = desktop
        # No session bus: left to find one, libdbus would start one through the X server, which
        # can block SDL's start for good on a busy machine.
        env = dict(desktop.env, XDG_CONFIG_HOME=str(home / "config"), HOME=str(home),
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={home / 'no-bus'}")
        data = home / "data"
        data.mkdir(exist_ok=True)
        self.log = open(home / "game.log", "a")
        self.proc = subprocess.Popen(GAME + ["--data-dir", str(data)], env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self.id = wait_for("the game's window", self.find_window, 60)
        except AssertionError as e:
            tree = desktop.run(["xwininfo", "-root", "-tree"], check=False).stdout
            self.stop()
            raise AssertionError(f"{e}\n{(home / 'game.log').read_text()}\n{tree}") from None
        # Mapped and placed: the window manager has framed it.
        wait_for("the window mapped", lambda: "IsViewable" in self.run("xwininfo", "-id", self.id))

    def find_window(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the game ended early with {self.proc.returncode}")
        for line in self.desktop.run(["wmctrl", "-l", "-p"], check=False).stdout.splitlines():
            parts = line.split(None, 4)
            if len(parts) >= 3 and parts[2] == str(self.proc.pid):
                return parts[0]
        return None

    def run(self, *args):
        return self.desktop.run(list(args)).stdout

    def prop(self, name):
        return self.run("xprop", "-id", self.id, name)

    def geometry(self):
        """The client area's place and size on the screen (xdotool's counts the frame twice)."""
        out = self.run("xwininfo", "-id", self.id)
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        v = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(-?\d+)\s*$", out, re.M))
        return tuple(int(v[k]) for k in keys)

    def maximized(self):
        state = self.prop("_NET_WM_STATE")
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def settle(self, probe, what):
        """Waits until probe holds and the geometry stops changing."""
        wait_for(what, probe)
        last = None
        for _ in range(50):
            now = (self.geometry(), self.maximized())
            if now == last:
                return
            last = now
            time.sleep(0.2)

    def quit(self):
        """Closed as the player does, through the window manager; gives the exit status."""
        self.run("wmctrl", "-i", "-c", self.id)
        try:
            return self.proc.wait(timeout=60)
        finally:
            self.stop()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


class WindowManager(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="idlerpg-wm-"))
        self.addCleanup(shutil.rmtree, self.home, True)

    def start(self):
        game = Game(self.desktop, self.home)
        self.addCleanup(game.stop)
        return game

    def log(self):
        return (self.home / "game.log").read_text(errors="replace")

    def test_title_and_icon(self):
        game = self.start()
        name = game.prop("_NET_WM_NAME")
        self.assertIn(f'"{TITLE}"', name, name)
        # Width, height and that many ARGB pixels, for each size the window offers.
        def icon():
            out = game.run("xprop", "-id", game.id, "-len", "4000000", "-f", "_NET_WM_ICON",
                           "32c", "_NET_WM_ICON")
            return [int(v) for v in re.findall(r"\d+", out.partition("=")[2])]

        values = wait_for("_NET_WM_ICON", icon)  # set once the first frame is shown
        while values:
            w, h = values[0], values[1]
            pixels = values[2:2 + w * h]
            values = values[2 + w * h:]
            self.assertEqual(w, h, "a square icon")
            self.assertTrue(32 <= w <= 512, f"icon {w}x{h}")
            self.assertEqual(len(pixels), w * h, "the icon's pixels are all there")
            opaque = sum(1 for p in pixels if p >> 24 == 255)
            self.assertGreater(opaque, w * h // 4, "the icon shows a picture")
        self.assertEqual(game.quit(), 0, self.log())

    def test_place_size_and_maximised_state_survive_a_restart(self):
        game = self.start()
        wanted = (260, 140, 540, 960)
        game.run("wmctrl", "-i", "-r", game.id, "-e", "0,%d,%d,%d,%d" % wanted)
        game.settle(lambda: game.geometry()[2:] == wanted[2:], "the resize")
        placed = game.geometry()
        self.assertNotEqual(placed[:2], (0, 0), "the window manager moved it")
        self.assertEqual(game.quit(), 0, self.log())

        settings = json.loads((self.home / "config/idlerpg/settings.json").read_text())
        self.assertIn("window", json.dumps(settings), settings)
        game = self.start()
        game.settle(lambda: True, "the window")
        self.assertEqual(game.geometry(), placed, "the same place and size after a restart")
        self.assertFalse(game.maximized())

        game.run("wmctrl", "-i", "-r", game.id, "-b", "add,maximized_vert,maximized_horz")
        game.settle(game.maximized, "maximised")
        self.assertEqual(game.quit(), 0, self.log())

        game = self.start()
        game.settle(game.maximized, "maximised again after a restart")
        self.assertGreater(game.geometry()[3], placed[3], "maximised fills the screen")
        game.run("wmctrl", "-i", "-r", game.id, "-b", "remove,maximized_vert,maximized_horz")
        game.settle(lambda: not game.maximized(), "restored")
        self.assertEqual(game.geometry(), placed, "restoring gives back the place it had")
        self.assertEqual(game.quit(), 0, self.log())


if __name__ == "__main__":
    missing = [t for t in TOOLS if not shutil.which(t)]
    if len(sys.argv) < 2:
        sys.exit("usage: window_manager_test.py GAME [GAME_ARGS...]")
    if missing:
        print("SKIPPED: the window manager check needs " + ", ".join(missing) +
              " (Debian: xvfb openbox wmctrl x11-utils)")
        sys.exit(SKIPPED)
    GAME = sys.argv[1:]
    unittest.main(argv=sys.argv[:1], verbosity=2)

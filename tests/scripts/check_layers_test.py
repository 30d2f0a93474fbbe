#!/usr/bin/env python3
"""scripts/check-layers.py on a copy of the tree: passes as it is, fails on each planted include
against the order and names the file and line."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-layers.py"
FOLDERS = ["engine", "core", "model", "battle", "growth", "activities", "hud", "services", "app",
           "sdk", "tests"]

# (folder of the planted file, its include line, whether the script must refuse it)
PLANTS = [
    ("core", '#include "hud/MainUI.h"', True),
    ("model", "#include <services/CreateView.h>", True),      # angle brackets from the root
    ("battle", '#include "../app/Config.h"', True),           # a relative path upward
    ("engine", '#include "sdk/AdSdk.h"', True),               # the engine knows no SDK
    ("sdk", '#include "core/Game.h"', True),
    ("core", '#include "tests/support/TestGame.h"', True),    # the game never includes tests
    ("app", '#   include "services/CreateView.h"', False),
    ("growth", '#include "model/GameModel.h"', False),
    ("hud", '#include "sdk/AdSdk.h"', False),
    ("core", '/* #include "app/Config.h" */', False),         # commented out
    ("core", '#include "Planted.h"', False),                  # next to itself
]


def run(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="check-layers.")
        cls.root = pathlib.Path(cls.tmp.name)
        keep = shutil.ignore_patterns("*.json", "*.png", "*.txt", "*.py", "*.sh", "*.db")
        for f in FOLDERS:
            shutil.copytree(ROOT / f, cls.root / f, ignore=keep)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_tree_as_it_is_passes(self):
        r = run(self.root)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_planted_includes(self):
        for folder, line, refused in PLANTS:
            with self.subTest(folder=folder, line=line):
                planted = self.root / folder / "Planted.h"
                planted.write_text("#pragma once\n// planted\n" + line + "\n")
                try:
                    r = run(self.root)
                finally:
                    planted.unlink()
                if refused:
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(f"{folder}/Planted.h:3:", r.stderr)
                else:
                    self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()

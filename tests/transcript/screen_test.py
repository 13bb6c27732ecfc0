#!/usr/bin/env python3
"""Plays the built game in a real terminal window (tmux) and reads the screen
as a person sees it: each pass and the final board of a win must stand on a
cleared screen. It runs for every build where tmux is installed; for the
Windows build it is the one test of the clear, which acts on the console
that Wine gives the game, so that only the screen, not the bytes, can be
compared.

Usage: screen_test.py -- COMMAND...
"""
import os
import shlex
import subprocess
import time
import unittest

from dialogue import EMPTY, QUIET_SECONDS, drawing, run_tests

COMMAND = []
# A tmux server of the test's own, on its own socket and with no
# configuration file, so that a user's server and settings are never touched.
SERVER = ["tmux", "-L", f"tictactoe-screen-test-{os.getpid()}", "-f", "/dev/null"]
SESSION = "game"
# What the game's environment holds of the test's: a tmux server that was
# started elsewhere would otherwise hand it its own.
ENVIRONMENT = {"TERM": "tmux-256color",
               **({"WINEPREFIX": os.environ["WINEPREFIX"]} if "WINEPREFIX" in os.environ else {})}


def tmux(*args):
    return subprocess.run([*SERVER, *args], capture_output=True, text=True, check=True).stdout


def drawing_lines(cells):
    """Returns the board's eleven lines as a screen shows them, without the
    spaces at their ends."""
    return [line.rstrip() for line in drawing(cells).splitlines()]


class ScreenTest(unittest.TestCase):
    def setUp(self):
        variables = [option for name, value in ENVIRONMENT.items()
                     for option in ("-e", f"{name}={value}")]
        # The game runs under sh, named here: tmux would otherwise take the
        # shell from SHELL or from the user's entry, which for a build user
        # such as nobody is nologin, and the window would close at once.
        tmux("new-session", "-d", "-s", SESSION, "-x", "80", "-y", "40", *variables,
             "/bin/sh", "-c", shlex.join(COMMAND) + "; echo EXIT=$?; sleep 30")
        self.addCleanup(subprocess.run, [*SERVER, "kill-server"], capture_output=True, check=False)

    def screen(self):
        """Returns the lines on the screen, without the empty ones at the end."""
        lines = tmux("capture-pane", "-p", "-t", SESSION).rstrip("\n").split("\n")
        while lines and not lines[-1].strip():
            lines.pop()
        return lines

    def wait_for(self, text, seconds=QUIET_SECONDS):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.screen()
            if any(text in line for line in lines):
                return lines
            time.sleep(0.1)
        self.fail(f"{text!r} never shown; the screen: {self.screen()}")

    def type(self, keys):
        tmux("send-keys", "-t", SESSION, "-l", keys)
        tmux("send-keys", "-t", SESSION, "Enter")

    def test_every_pass_and_the_win_stand_on_a_cleared_screen(self):
        self.wait_for("Select Game Mode.")
        self.type("2")
        self.wait_for("Enter X Player Name:")
        self.type("Ann Bob")
        boards = [EMPTY, "X        ", "X  O     ", "XX O     ", "XX OO    "]
        for number, (cells, move) in enumerate(zip(boards, "14253")):
            line = "Bob's Turn." if number % 2 else "Ann's Turn."
            screen = self.wait_for(line)
            self.assertEqual(screen[:12], drawing_lines(cells) + [line])
            self.type(move)
        screen = self.wait_for("EXIT=0")
        self.assertEqual(screen, drawing_lines("XXXOO    ") + ["AnnWon The Game.", "EXIT=0"])


if __name__ == "__main__":
    run_tests(COMMAND)

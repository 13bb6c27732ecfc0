#!/usr/bin/env python3
"""Plays the built game in a real terminal window (tmux) and reads the screen
as a person sees it: each pass and the final board of a win must stand on a
cleared screen. It runs for every build where tmux is installed; for the
Windows build it is the one test of the clear, which acts on the console
that Wine gives the game, so that only the screen, not the bytes, can be
compared.

Usage: screen_test.py -- COMMAND...
"""
import itertools
import os
import shlex
import subprocess
import time
import unittest

from dialogue import EMPTY, QUIET_SECONDS, drawing, run_tests

COMMAND = []
# A tmux server of each test's own, on its own socket and with no
# configuration file, so that a user's server and settings are never
# touched, and no test's server is still closing as the next one's starts.
SERVERS = itertools.count()
SESSION = "game"
# What the game's environment holds of the test's: a tmux server that was
# started elsewhere would otherwise hand it its own.
ENVIRONMENT = {"TERM": "tmux-256color",
               **({"WINEPREFIX": os.environ["WINEPREFIX"]} if "WINEPREFIX" in os.environ else {})}


def drawing_lines(cells):
    """Returns the board's eleven lines as a screen shows them, without the
    spaces at their ends."""
    return [line.rstrip() for line in drawing(cells).splitlines()]


class ScreenTest(unittest.TestCase):
    def setUp(self):
        socket = f"tictactoe-screen-test-{os.getpid()}-{next(SERVERS)}"
        self.server = ["tmux", "-L", socket, "-f", "/dev/null"]
        variables = [option for name, value in ENVIRONMENT.items()
                     for option in ("-e", f"{name}={value}")]
        # The game runs under sh, named here: tmux would otherwise take the
        # shell from SHELL or from the user's entry, which for a build user
        # such as nobody is nologin, and the window would close at once.
        self.tmux("new-session", "-d", "-s", SESSION, "-x", "80", "-y", "40", *variables,
                  "/bin/sh", "-c", shlex.join(COMMAND) + "; echo EXIT=$?; sleep 30")
        self.addCleanup(subprocess.run, [*self.server, "kill-server"], capture_output=True,
                        check=False)

    def tmux(self, *args):
        """Runs tmux on the test's server with args; returns what it wrote."""
        return subprocess.run([*self.server, *args], capture_output=True, text=True,
                              check=True).stdout

    def screen(self, window=SESSION):
        """Returns the lines on the screen, without the empty ones at the end."""
        lines = self.tmux("capture-pane", "-p", "-t", window).rstrip("\n").split("\n")
        while lines and not lines[-1].strip():
            lines.pop()
        return lines

    def wait_for(self, text, seconds=QUIET_SECONDS, window=SESSION):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            lines = self.screen(window)
            if any(text in line for line in lines):
                return lines
            time.sleep(0.1)
        self.fail(f"{text!r} never shown; the screen: {self.screen(window)}")

    def type(self, keys, window=SESSION):
        self.tmux("send-keys", "-t", window, "-l", keys)
        self.tmux("send-keys", "-t", window, "Enter")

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

    def test_games_in_a_row_end_when_their_window_is_closed(self):
        # The game itself in a window of its own, as a desktop's menu
        # starts it in a terminal's window, in a locale that is not UTF-8.
        variables = [option for name, value in {**ENVIRONMENT, "LC_ALL": "C"}.items()
                     for option in ("-e", f"{name}={value}")]
        pid = int(self.tmux("new-window", "-d", "-n", "menu", "-P", "-F", "#{pane_pid}",
                            *variables, *COMMAND, "--play-on"))
        window = f"{SESSION}:menu"
        self.wait_for("Select Game Mode.", window=window)
        self.type("2", window)
        self.wait_for("Enter X Player Name:", window=window)
        self.type("Ann Bob 1 4 2 5 3", window)
        screen = self.wait_for("Press Enter to play again;", window=window)
        result = screen.index("AnnWon The Game.")
        self.assertTrue(screen[result + 2].startswith("Press Enter to play again;"), screen)
        # A Windows console shows the code page that Wine gives it, and the
        # web build's console under node takes UTF-8 as the page's does.
        dot = "[|]" if not COMMAND[-1].endswith((".exe", ".js")) else "(\u00b7|[|])"
        self.assertRegex(screen[result + 1], f"^X 1 {dot} Draws 0 {dot} O 0$")
        self.type("", window)
        self.wait_for("Select Game Mode.", window=window)
        self.assertEqual(self.screen(window)[0], "1. Computer VS Player.",
                         "the screen was not cleared")
        self.type("2", window)
        self.wait_for("Enter X Player Name:", window=window)
        self.type("Ann Bob 1 4 2 5 3", window)
        self.wait_for("X 2 ", window=window)
        self.tmux("kill-window", "-t", window)
        self.assertTrue(ended(lambda: os.kill(pid, 0), 1),
                        "the game runs on a second after its window closed")
        # Under Wine, the console's own process (conhost.exe) ends about
        # two seconds after it.
        seconds = 4 if COMMAND[-1].endswith(".exe") else 1
        self.assertTrue(ended(lambda: os.killpg(pid, 0), seconds),
                        "a process of the game's runs on after its window closed")


def ended(signal_zero, seconds):
    """Returns true once signal_zero, which sends the signal 0 to a process
    or a group, finds none, within seconds; false when one still runs."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            signal_zero()
        except ProcessLookupError:
            return True
        time.sleep(0.02)
    return False


if __name__ == "__main__":
    run_tests(COMMAND)

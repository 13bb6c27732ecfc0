#!/usr/bin/env python3
"""Plays the built game at a pseudo-terminal, the way a person does: waits for
each prompt to be on the screen before typing, and compares every byte that
reaches the terminal with what the dialogue must show there.

Usage: terminal_test.py [unittest arguments] -- EXECUTABLE
"""
import os
import pty
import select
import time
import unittest

from dialogue import CLEAR, EMPTY, MENU, PROMPT, RANGE, SEPARATOR, SPACER, TAKEN, drawing, run_tests

EXECUTABLE = []





class Terminal:
    """The game running at a pseudo-terminal, with all it has shown so far."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(EXECUTABLE[0], EXECUTABLE)
        self.screen = b""
        self.waited = 0

    def read_until(self, text, seconds=5.0):
        """Waits until the terminal shows text after what earlier waits have
        seen; fails if the game goes quiet without showing it, as it would
        when a prompt is not flushed before the game reads."""
        wanted = text.replace("\n", "\r\n").encode()
        deadline = time.monotonic() + seconds
        while wanted not in self.screen[self.waited:]:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.fd], [], [], remaining)[0]:
                raise AssertionError(f"waited for {text!r}; the screen ends {self.shown()[-200:]!r}")
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:  # The game has ended and closed the terminal.
                chunk = b""
            if not chunk:
                raise AssertionError(f"game ended before {text!r}; shown {self.shown()[-200:]!r}")
            self.screen += chunk
        self.waited = self.screen.index(wanted, self.waited) + len(wanted)

    def type(self, keys):
        """Types keys, each line ended by the Enter key."""
        os.write(self.fd, keys.encode())

    def finish(self):
        """Waits for the game to end; returns its exit status."""
        while select.select([self.fd], [], [], 5)[0]:
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.screen += chunk
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)

    def shown(self):
        """Returns everything shown, with the terminal's CR LF as LF."""
        return self.screen.decode("utf-8", "replace").replace("\r\n", "\n")


def play(test, steps, ending):
    """Plays a game: for each (shown, typed) step, waits until the screen
    shows shown, then types. Checks that the game exits 0 and that the
    terminal shows exactly the steps, the echo of what was typed, and then
    ending: not one byte more."""
    terminal = Terminal()
    expected = ""
    for shown, typed in steps:
        terminal.read_until(shown)
        terminal.type(typed)
        expected += shown + typed.replace("\x04", "")  # The terminal echoes the keys.
    test.assertEqual(terminal.finish(), 0)
    test.assertEqual(terminal.shown(), expected + ending)


def turn(cells, line):
    """One pass at a person's move: cleared screen, board, turn line, prompt."""
    return CLEAR + drawing(cells) + line + "\n" + PROMPT


NAMES = [(MENU, "2\n"), ("Enter X Player Name:", "Ann\n"), ("Enter O Player Name;", "Bob\n")]


class TwoPlayerAtTerminal(unittest.TestCase):
    def test_win_clears_before_every_pass_and_the_final_board(self):
        play(self, NAMES + [(turn(EMPTY, "Ann's Turn."), "1\n"),
                            (turn("X        ", "Bob's Turn."), "4\n"),
                            (turn("X  O     ", "Ann's Turn."), "2\n"),
                            (turn("XX O     ", "Bob's Turn."), "5\n"),
                            (turn("XX OO    ", "Ann's Turn."), "3\n")],
             CLEAR + drawing("XXXOO    ") + "AnnWon The Game.\n")

    def test_draw_stands_below_the_ninth_entry_without_a_clear(self):
        moves = "123546879"
        boards = ["         ", "X        ", "XO       ", "XOX      ", "XOX O    ",
                  "XOXXO    ", "XOXXOO   ", "XOXXOO X ", "XOXXOOOX "]
        steps = [(turn(cells, "Bob's Turn." if number % 2 else "Ann's Turn."), move + "\n")
                 for number, (move, cells) in enumerate(zip(moves, boards))]
        play(self, NAMES + steps, "Game is Draw.\n")

    def test_bad_entries_and_end_of_input_at_the_terminal(self):
        play(self, [(MENU, "2\n"), ("Enter X Player Name:", "Ann Bob\n"),
                    ("Enter O Player Name;" + turn(EMPTY, "Ann's Turn."), "0\n"),
                    (RANGE + PROMPT, "x\n"),
                    (RANGE + PROMPT, "5\n"),
                    (turn("    X    ", "Bob's Turn."), "5\n"),
                    (TAKEN + PROMPT, "\x04")],
             # Ctrl-D ends the input: the game ends on a fresh line.
             "\n")


class ComputerGameAtTerminal(unittest.TestCase):
    def test_every_drawing_follows_a_clear(self):
        terminal = Terminal()
        terminal.read_until(MENU)
        terminal.type("1\n")
        terminal.read_until("Enter Your Name:")
        terminal.type("Ann\n")
        for position in range(1, 10):
            try:
                terminal.read_until(PROMPT, seconds=2)
            except AssertionError:
                break  # The game has ended.
            terminal.type(f"{position}\n")
        self.assertEqual(terminal.finish(), 0)
        shown = terminal.shown()
        self.assertEqual(shown.count(CLEAR), shown.count(SEPARATOR) // 2)
        for part in shown.split(CLEAR)[1:]:
            self.assertTrue(part.startswith(SPACER), part[:40])
        self.assertRegex(shown, "(Ann Won The Game!|Computer Won The Game\\.|Game is Draw\\.)\n$")

    def test_invalid_mode_shows_only_its_message(self):
        terminal = Terminal()
        terminal.read_until(MENU)
        terminal.type("7\n")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.shown(), MENU + "7\nPlease Select Valid Game Mode.\n")


if __name__ == "__main__":
    run_tests(EXECUTABLE)

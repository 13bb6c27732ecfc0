#!/usr/bin/env python3
"""Plays the built game at a pseudo-terminal, the way a person does: waits for
each prompt to be on the screen before typing, and compares every byte that
reaches the terminal with what the dialogue must show there. A terminal
that can move the cursor is cleared before each pass; a dumb one, or one
whose type is not known, gets exactly the text written to a pipe.

Usage: terminal_test.py [unittest arguments] -- COMMAND...
"""
import os
import pty
import select
import signal
import time
import unittest

from dialogue import (CLEAR, EMPTY, MENU, PROMPT, QUIET_SECONDS, RANGE, SEPARATOR, SPACER, TAKEN,
                      drawing, run_tests)

COMMAND = []
# A terminal type that moves the cursor, whatever TERM the tests run under.
CAPABLE = "xterm-256color"


class Terminal:
    """The game running at a pseudo-terminal of type term (None: TERM
    unset), in a UTF-8 locale, with the arguments given, with all it has
    shown so far. The game leads a process group of
    its own, which close() ends."""

    def __init__(self, test, term=CAPABLE, arguments=()):
        env = {key: value for key, value in os.environ.items() if key not in ("TERM", "LC_ALL")}
        env["LANG"] = "C.UTF-8"
        if term is not None:
            env["TERM"] = term
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execve(COMMAND[0], COMMAND + list(arguments), env)
            finally:
                os._exit(127)
        self.screen = b""
        self.waited = 0
        self.status = None
        test.addCleanup(self.close)

    def read_until(self, text, seconds=QUIET_SECONDS):
        """Waits until the terminal shows text after what earlier waits have
        seen; fails if the game goes quiet without showing it, as it would
        when a prompt is not flushed before the game reads."""
        wanted = text.replace("\n", "\r\n").encode()
        deadline = time.monotonic() + seconds
        while wanted not in self.screen[self.waited:]:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([self.fd], [], [], remaining)[0]:
                raise AssertionError(
                    f"waited for {text!r}; the screen ends {self.shown()[-200:]!r}")
            chunk = self.read_chunk()
            if not chunk:
                raise AssertionError(f"game ended before {text!r}; shown {self.shown()[-200:]!r}")
            self.screen += chunk
        self.waited = self.screen.index(wanted, self.waited) + len(wanted)

    def read_chunk(self):
        """Returns what the terminal shows next, or b"" once the game has
        ended and closed it."""
        try:
            return os.read(self.fd, 4096)
        except OSError:
            return b""

    def type(self, keys):
        """Types keys, each line ended by the Enter key."""
        os.write(self.fd, keys.encode())

    def finish(self, seconds=QUIET_SECONDS):
        """Waits for the game to end; returns its exit status. Fails when it
        goes on writing or stays quiet for longer than seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and select.select([self.fd], [], [], 0.1)[0]:
            chunk = self.read_chunk()
            if not chunk:
                break
            self.screen += chunk
        while self.status is None and time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
            else:
                time.sleep(0.02)
        if self.status is None:
            raise AssertionError(f"the game did not end; the screen ends {self.shown()[-200:]!r}")
        return self.status

    def hang_up(self, seconds):
        """Closes the terminal, as a closed window does, and waits for the
        game to end; returns its exit status, or None when it still runs
        after seconds."""
        os.close(self.fd)
        self.fd = None
        deadline = time.monotonic() + seconds
        while self.status is None and time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
            else:
                time.sleep(0.01)
        return self.status

    def close(self):
        """Ends the game and its process group if they still run, and
        closes the terminal."""
        if self.status is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            self.status = -signal.SIGKILL
        if self.fd is not None:
            os.close(self.fd)

    def shown(self):
        """Returns everything shown, with the terminal's CR LF as LF."""
        return self.screen.decode("utf-8", "replace").replace("\r\n", "\n")


def play(test, steps, ending, term=CAPABLE, arguments=()):
    """Plays a game: for each (shown, typed) step, waits until the screen
    shows shown, then types. Checks that the game exits 0 and that the
    terminal shows exactly the steps, the echo of what was typed, and then
    ending: not one byte more."""
    terminal = Terminal(test, term, arguments)
    expected = ""
    for shown, typed in steps:
        terminal.read_until(shown)
        terminal.type(typed)
        expected += shown + typed.replace("\x04", "")  # The terminal echoes the keys.
    test.assertEqual(terminal.finish(), 0)
    test.assertEqual(terminal.shown(), expected + ending)


def turn(cells, line, clear=CLEAR):
    """One pass at a person's move: cleared screen, board, turn line, prompt."""
    return clear + drawing(cells) + line + "\n" + PROMPT


NAMES = [(MENU, "2\n"), ("Enter X Player Name:", "Ann\n"), ("Enter O Player Name;", "Bob\n")]


def top_row_win(clear):
    """Returns the steps and the ending of a game that Ann wins on the top
    row, with clear written before each drawing."""
    boards = [EMPTY, "X        ", "X  O     ", "XX O     ", "XX OO    "]
    steps = [(turn(cells, "Bob's Turn." if number % 2 else "Ann's Turn.", clear), move + "\n")
             for number, (cells, move) in enumerate(zip(boards, "14253"))]
    return NAMES + steps, clear + drawing("XXXOO    ") + "AnnWon The Game.\n"


class TwoPlayerAtTerminal(unittest.TestCase):
    def test_win_clears_before_every_pass_and_the_final_board(self):
        play(self, *top_row_win(CLEAR))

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

    def test_terminal_that_cannot_clear_gets_the_plain_text(self):
        for term in ["dumb", None, ""]:
            with self.subTest(term=term):
                play(self, *top_row_win(""), term=term)


class ComputerGameAtTerminal(unittest.TestCase):
    def test_every_drawing_follows_a_clear(self):
        terminal = Terminal(self)
        terminal.read_until(MENU)
        terminal.type("1\n")
        terminal.read_until("Enter Your Name:")
        terminal.type("Ann\n")
        for position in range(1, 10):
            try:
                terminal.read_until(PROMPT, seconds=min(2, QUIET_SECONDS))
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
        terminal = Terminal(self)
        terminal.read_until(MENU)
        terminal.type("7\n")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.shown(), MENU + "7\nPlease Select Valid Game Mode.\n")


# The line that asks after each game, and the score after Ann's win.
AGAIN = "Press Enter to play again; to leave, type q and Enter, or Ctrl-D.\n"
X_WON = "X 1 \u00b7 Draws 0 \u00b7 O 0\n"


class PlayOnAtTerminal(unittest.TestCase):
    def test_enter_clears_for_the_next_game_and_q_leaves(self):
        for term, clear in [(CAPABLE, CLEAR), ("dumb", "")]:
            with self.subTest(term=term):
                steps, ending = top_row_win(clear)
                play(self, steps + [(ending + X_WON + AGAIN, "\n"), (clear + MENU, "2\n"),
                                    ("Enter X Player Name:", "Ann\n"),
                                    ("Enter O Player Name;", "Bob\n"),
                                    (turn(EMPTY, "Ann's Turn.", clear), "\x04")],
                     "\nFinal score: " + X_WON, term, ["--play-on"])

    def test_a_closed_window_ends_the_game_within_a_second(self):
        # Where it waits: after a game, at a name, at a position.
        steps, ending = top_row_win(CLEAR)
        for waiting in [steps + [(ending + X_WON + AGAIN, "")],
                        NAMES[:1] + [("Enter X Player Name:", "")],
                        steps[:4] + [(steps[4][0], "")]]:
            with self.subTest(waiting=waiting[-1][0][-30:]):
                terminal = Terminal(self, arguments=["--play-on"])
                for shown, typed in waiting:
                    terminal.read_until(shown)
                    terminal.type(typed)
                status = terminal.hang_up(1)
                self.assertIsNotNone(status,
                                     "the game still runs a second after its terminal closed")


if __name__ == "__main__":
    run_tests(COMMAND)

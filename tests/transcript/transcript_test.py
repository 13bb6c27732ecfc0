#!/usr/bin/env python3
"""Plays the built game through a pipe, as a person types, and compares what it
writes with whole transcripts, character by character.

Usage: transcript_test.py [unittest arguments] -- COMMAND...
COMMAND runs the game, for instance build/debug/tictactoe, or an emulator
followed by the executable.
"""
import itertools
import os
import re
import signal
import subprocess
import unittest

from dialogue import (BAD_MODE, DRAW, EMPTY, MENU, PROMPT, QUIET_SECONDS, RANGE, SEPARATOR, SPACER,
                      TAKEN, drawing, run_tests)

COMMAND = []
# The input of a game that did not end: after one, the games left fail at
# once rather than each waiting out its time.
HUNG = []


def under_node():
    """Returns true for the web build's game, tictactoe.js, which runs under
    node."""
    return COMMAND[-1].endswith(".js")


def turn(cells, line, replies=""):
    """Returns one pass at a person's move: the board, the turn line, the
    prompt and whatever the refused entries of that move were answered."""
    return drawing(cells) + line + "\n" + PROMPT + replies


def play(typed, arguments=(), env=None):
    """Runs the game with typed as its whole standard input, with the
    arguments given and the environment env (this one's where None);
    returns what it wrote to standard output after checking that it exited
    0 and was silent on standard error."""
    if HUNG:
        raise AssertionError("not played: an earlier game did not end")
    # The game leads a process group of its own, so that a game that does
    # not end is stopped with all it has started.
    with subprocess.Popen(COMMAND + list(arguments), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env,
                          start_new_session=True) as game:
        try:
            stdout, stderr = game.communicate(typed.encode("utf-8", "surrogateescape"),
                                              timeout=QUIET_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(game.pid, signal.SIGKILL)
            game.communicate()
            HUNG.append(typed)
            raise AssertionError(f"the game did not end within {QUIET_SECONDS} s") from None
    assert game.returncode == 0, (f"exit status {game.returncode}, standard error: {stderr!r}, "
                                  f"the end of standard output: {stdout[-200:]!r}")
    assert stderr == b"", f"standard error: {stderr!r}"
    # To a pipe the console is never cleared: not one escape sequence.
    assert b"\x1b" not in stdout, "escape sequence written to a pipe"
    out = stdout.decode("utf-8", "surrogateescape")
    if COMMAND[-1].endswith(".exe"):
        out = out.replace("\r\n", "\n")  # A Windows build ends its lines with CR LF.
    return out


class Menu(unittest.TestCase):
    def test_anything_but_one_or_two_ends_the_run_after_one_message(self):
        for typed in ["3\n", "0\n", "-1\n", "abc\n", "99999999999\n", "", "\n \n", "12\n", ".5\n"]:
            with self.subTest(typed=typed):
                self.assertEqual(play(typed), MENU + BAD_MODE)

    def test_end_of_input_at_a_name_prompt_ends_on_a_fresh_line(self):
        self.assertEqual(play("2\n"), MENU + "Enter X Player Name:\n")
        self.assertEqual(play("2\nAnn\n"), MENU + "Enter X Player Name:Enter O Player Name;\n")
        self.assertEqual(play("1"), MENU + "Enter Your Name:\n")


NAMES = MENU + "Enter X Player Name:Enter O Player Name;"
# Ann takes 1 and 2, Bob 4 and 5: whoever moves next can complete a row.
OPENING = (turn(EMPTY, "Ann's Turn.") + turn("X        ", "Bob's Turn.")
           + turn("X  O     ", "Ann's Turn.") + turn("XX O     ", "Bob's Turn.")
           + turn("XX OO    ", "Ann's Turn."))


class TwoPlayerGame(unittest.TestCase):
    def test_x_wins_on_the_top_row(self):
        self.assertEqual(
            play("2\nAnn\nBob\n1\n4\n2\n5\n3\n"),
            NAMES + OPENING
            + drawing("XXXOO    ")
            + "AnnWon The Game.\n")

    def test_o_wins_on_the_middle_row(self):
        self.assertEqual(
            play("2\nAnn\nBob\n1\n4\n2\n5\n9\n6\n"),
            NAMES + OPENING
            + turn("XX OO   X", "Bob's Turn.")
            + drawing("XX OOO  X")
            + "BobWon The Game.\n")

    def test_draw_follows_the_ninth_entry_without_a_new_drawing(self):
        self.assertEqual(
            play("2\nAnn\nBob\n1\n2\n3\n5\n4\n6\n8\n7\n9\n"),
            NAMES
            + turn(EMPTY, "Ann's Turn.")
            + turn("X        ", "Bob's Turn.")
            + turn("XO       ", "Ann's Turn.")
            + turn("XOX      ", "Bob's Turn.")
            + turn("XOX O    ", "Ann's Turn.")
            + turn("XOXXO    ", "Bob's Turn.")
            + turn("XOXXOO   ", "Ann's Turn.")
            + turn("XOXXOO X ", "Bob's Turn.")
            + turn("XOXXOOOX ", "Ann's Turn.")
            + DRAW)

    def test_ninth_move_completing_a_line_wins(self):
        self.assertEqual(
            play("2\nAnn\nBob\n1\n2\n3\n4\n5\n6\n8\n7\n9\n"),
            NAMES
            + turn(EMPTY, "Ann's Turn.")
            + turn("X        ", "Bob's Turn.")
            + turn("XO       ", "Ann's Turn.")
            + turn("XOX      ", "Bob's Turn.")
            + turn("XOXO     ", "Ann's Turn.")
            + turn("XOXOX    ", "Bob's Turn.")
            + turn("XOXOXO   ", "Ann's Turn.")
            + turn("XOXOXO X ", "Bob's Turn.")
            + turn("XOXOXOOX ", "Ann's Turn.")
            + drawing("XOXOXOOXX")
            + "AnnWon The Game.\n")

    def test_bad_entries_are_answered_and_asked_again(self):
        self.assertEqual(
            play("2\nAnn\nBob\n0\n10\n-3\nabc def\n99999999999\n5\n5\n1\n"),
            NAMES
            + turn(EMPTY, "Ann's Turn.", (RANGE + PROMPT) * 5)
            + turn("    X    ", "Bob's Turn.", TAKEN + PROMPT)
            + turn("O   X    ", "Ann's Turn.")
            + "\n")

    def test_name_typed_as_words_gives_both_names_and_the_first_entry(self):
        self.assertEqual(
            play("2\nAnn Lee 5\n"),
            NAMES
            + turn(EMPTY, "Ann's Turn.")
            + turn("    X    ", "Lee's Turn.")
            + "\n")

    def test_names_of_any_length_and_bytes_are_taken_as_typed(self):
        # \udcff stands for the byte 0xff, which is not UTF-8.
        name = "Zo\u00eb-" + "x" * 5000 + "\udcff"
        self.assertEqual(play(f"2\n{name}\t{name}\n"),
                         NAMES + turn(EMPTY, name + "'s Turn.") + "\n")


# The row line of a drawing, with its three cells.
ROW = "   (.)  \\|   (.)  \\|   (.)\n"
# One whole game against the computer, in the tokens that make it up.
TOKEN = re.compile(
    "(?P<board>(?:" + re.escape(SPACER) + ROW + re.escape(SPACER)
    + "(?:" + re.escape(SEPARATOR) + ")?){3})"
    + "|(?P<turn>Ann 's Turn\\.\n)|(?P<prompt>" + re.escape(PROMPT) + ")"
    + "|(?P<taken>" + re.escape(TAKEN) + ")"
    + "|(?P<end>Ann Won The Game!\n|Computer Won The Game\\.\n|Game is Draw\\.\n)")
LINES = [(0, 1, 2), (3, 4, 5), (6, 7, 8), (0, 3, 6), (1, 4, 7), (2, 5, 8), (0, 4, 8), (2, 4, 6)]


def cells_of(board_text):
    """Returns the nine cells that a drawing shows."""
    return "".join("".join(row) for row in re.findall(ROW, board_text))


def has_line(cells, mark):
    return any(all(cells[i] == mark for i in line) for line in LINES)


class ComputerGame(unittest.TestCase):
    def tokens(self, out):
        """Splits a game into (kind, text) tokens, failing on anything else."""
        start = MENU + "Enter Your Name:"
        self.assertTrue(out.startswith(start), out[:200])
        position, found = len(start), []
        while position < len(out):
            match = TOKEN.match(out, position)
            self.assertIsNotNone(match, f"unexpected text: {out[position:position + 80]!r}")
            found.append((match.lastgroup, match.group(match.lastgroup)))
            position = match.end()
        return found

    def test_whole_games_keep_to_the_rules_whatever_the_computer_draws(self):
        for game in range(10):
            with self.subTest(game=game):
                self.check_game(self.tokens(play("1\nAnn\n1\n2\n3\n4\n5\n6\n7\n8\n9\n")))

    def check_game(self, tokens):
        kinds = [kind for kind, _ in tokens]
        self.assertEqual(kinds[-1], "end")
        boards = [cells_of(text) for kind, text in tokens if kind == "board"]
        self.assertEqual(boards[0], EMPTY)
        # A pass with a turn line is the person's and adds an X; a pass
        # without one is the computer's, which moves at once and adds an O.
        passes = "".join("b" if kind == "board" else "t" if kind == "turn" else ""
                         for kind in kinds).split("b")[1:]
        for before, after, pass_kinds in zip(boards, boards[1:], passes):
            added = [(a, b) for a, b in zip(before, after) if a != b]
            self.assertEqual(added, [(" ", "X" if pass_kinds == "t" else "O")],
                             f"{before!r} -> {after!r}")
        end, last = tokens[-1][1], boards[-1]
        if end == DRAW:
            # The draw stands below the ninth entry, the board not drawn again.
            last_board = len(kinds) - 1 - kinds[::-1].index("board")
            self.assertEqual(kinds[last_board + 1], "turn")
            self.assertEqual(kinds[-2], "prompt")
            self.assertEqual(last.count(" "), 1)
        else:
            self.assertEqual(kinds[-2], "board")
            mark = "X" if end.startswith("Ann") else "O"
            self.assertTrue(has_line(last, mark), last)

    def test_turn_line_has_a_space_before_the_apostrophe(self):
        out = play("1\nAnn\n")
        self.assertEqual(out, MENU + "Enter Your Name:" + turn(EMPTY, "Ann 's Turn.") + "\n")


class CommandLine(unittest.TestCase):
    """The command's options: --help and --version write what they name and
    exit 0, reading nothing; any other argument is refused with one line on
    standard error and status 2. With none, the game plays (the suites
    above)."""

    def run_with(self, *arguments):
        """Runs the command with the arguments given and an empty standard
        input; returns its exit status, standard output and standard error."""
        done = subprocess.run(COMMAND + list(arguments), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=QUIET_SECONDS, check=False)
        return (done.returncode, done.stdout.decode().replace("\r\n", "\n"),
                done.stderr.decode().replace("\r\n", "\n"))

    def test_help_and_version_write_what_they_name(self):
        status, usage, errors = self.run_with("--help")
        self.assertEqual((status, errors), (0, ""))
        self.assertTrue(usage.startswith("Usage: tictactoe [--play-on] [--computer LEVEL]\n"),
                        usage)
        self.assertIn("--computer LEVEL  how the computer plays", usage)
        self.assertIn("Ctrl-D", usage)
        self.assertIn("Ctrl-Z", usage)
        version = f"tictactoe {os.environ['TICTACTOE_VERSION']}\n"
        self.assertEqual(self.run_with("--version"), (0, version, ""))

    def test_any_other_argument_is_refused_by_name(self):
        for arguments, named in [(["-h"], "-h"), (["--version", "now"], "now"), (["2"], "2")]:
            with self.subTest(arguments=arguments):
                self.assertEqual(self.run_with(*arguments),
                                 (2, "", f"tictactoe: unexpected argument '{named}'; "
                                  "try 'tictactoe --help'\n"))

    def test_a_missing_unknown_or_second_level_is_refused_naming_the_levels(self):
        levels = "easy, medium or impossible\n"
        for arguments, wrong in [(["--computer"], "--computer needs a level: "),
                                 (["--computer="], "--computer needs a level: "),
                                 (["--computer", "hard"],
                                  "unknown level 'hard'; --computer takes "),
                                 (["--computer=easy", "--computer", "easy"],
                                  "--computer is given twice; it takes one level: ")]:
            with self.subTest(arguments=arguments):
                self.assertEqual(self.run_with(*arguments), (2, "", f"tictactoe: {wrong}{levels}"))

    def test_each_level_plays_the_game_with_its_texts(self):
        # Ann types every position in order: taken ones are refused and she
        # goes on, so every game ends.
        typed = "1\nAnn\n" + "".join(f"{position}\n" for position in range(1, 10))
        endings = {"Ann Won The Game!\n", "Computer Won The Game.\n", DRAW}
        for arguments in (["--computer", "easy"], ["--computer=medium"],
                          ["--computer", "impossible"]):
            with self.subTest(arguments=arguments):
                done = subprocess.run(COMMAND + arguments, input=typed.encode(),
                                      capture_output=True, timeout=QUIET_SECONDS, check=False)
                out = done.stdout.decode().replace("\r\n", "\n")
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertTrue(out.startswith(MENU + "Enter Your Name:"), out[:200])
                # A draw's message follows the last prompt on its line.
                self.assertTrue(any(out.endswith(ending) for ending in endings), out[-200:])
                if arguments[-1] == "impossible":
                    self.assertNotIn("Ann Won The Game!", out)


# Two games in a row, Ann's win on the top row and a draw, each ended by
# Enter.
ANN_WINS = "2\nAnn\nBob\n1\n4\n2\n5\n3\n"
DRAWN = "2\nAnn\nBob\n1\n2\n3\n5\n4\n6\n8\n7\n9\n"
# The line that asks after each game, with the keys that end the input.
AGAIN = "Press Enter to play again; to leave, type q and Enter, or {}.\n"


class PlayOn(unittest.TestCase):
    """--play-on plays games in a row, with the score after each, until the
    player leaves: each way of leaving, at each kind of locale, exits 0 with
    the final score. Without it, one game is played."""

    @staticmethod
    def environment(locale):
        """Returns this environment with the locale's variables given, and
        none of the others."""
        env = {key: value for key, value in os.environ.items()
               if key not in ("LC_ALL", "LC_CTYPE", "LANG")}
        env.update(locale)
        return env

    def test_two_games_in_a_row_then_each_way_to_leave(self):
        windows = COMMAND[-1].endswith(".exe")
        again = AGAIN.format("Ctrl-Z and Enter" if windows else "Ctrl-D")
        # The first locale variable that is set and not empty names the
        # character set: UTF-8 gets the score's middle dot, any other ASCII.
        # The web's terminal, and a Windows console, choose for themselves.
        locales = [({"LC_ALL": "C"}, " | "), ({"LANG": "C.UTF-8"}, " \u00b7 "),
                   ({"LC_ALL": "", "LC_CTYPE": "en_US.UTF-8", "LANG": "C"}, " \u00b7 "),
                   ({}, " | ")]
        if under_node() or windows:
            locales = [({}, None)]
        leaving = [("q\n", ""), ("", ""), ("\n1\n", MENU + "Enter Your Name:\n")]
        won, drawn = play(ANN_WINS), play(DRAWN)
        for (locale, dot), (typed, shown) in itertools.product(locales, leaving):
            with self.subTest(locale=locale, typed=typed):
                out = play(ANN_WINS + "\n" + DRAWN + typed, ["--play-on"], self.environment(locale))
                dot = dot or (" \u00b7 " if "\u00b7" in out else " | ")
                x_won, then_drawn = f"X 1{dot}Draws 0{dot}O 0\n", f"X 1{dot}Draws 1{dot}O 0\n"
                self.assertEqual(out, won + x_won + again + drawn + then_drawn + again + shown
                                 + "Final score: " + then_drawn)

    def test_without_the_option_one_game_is_played(self):
        self.assertEqual(play(ANN_WINS + "\n" + DRAWN), play(ANN_WINS))


class UnwritableOutput(unittest.TestCase):
    """Standard output that cannot be written stops the game at once: exit
    status 1 and one line on standard error. The input stays open after the
    mode and a name, so a game that read on would wait for more."""

    def stopped_game(self, typed, **output):
        """Starts the game with output as its standard output and typed as
        its input, which stays open until the game has ended (the typed
        text is in the pipe before the game starts, as the game may end
        before it reads anything); returns the exit status and what the game
        wrote to standard error."""
        reader, writer = os.pipe()
        with os.fdopen(writer, "wb") as keyboard:
            keyboard.write(typed.encode())
            keyboard.flush()
            with subprocess.Popen(COMMAND, stdin=reader, stderr=subprocess.PIPE,
                                  start_new_session=True,
                                  **output) as game:
                os.close(reader)
                try:
                    status = game.wait(timeout=QUIET_SECONDS)
                except subprocess.TimeoutExpired:
                    os.killpg(game.pid, signal.SIGKILL)
                    game.wait()
                    self.fail(f"the game did not stop within {QUIET_SECONDS} s")
                return status, game.stderr.read().decode().replace("\r\n", "\n")

    def test_full_device_or_closed_output_ends_with_status_one(self):
        with open("/dev/full", "wb") as full:
            outputs = {"full device": ({"stdout": full}, "No space left on device")}
            if not under_node():
                # node opens /dev/null in place of a closed standard output
                # before the web build's game starts, which then writes there.
                outputs["closed"] = ({"preexec_fn": lambda: os.close(1)}, "Bad file descriptor")
            for (kind, (output, reason)), typed in itertools.product(outputs.items(),
                                                                     ["1\nAnn\n", "2\nAnn\n"]):
                with self.subTest(output=kind, typed=typed):
                    self.assertEqual(self.stopped_game(typed, **output),
                                     (1, f"tictactoe: cannot write the game: {reason}\n"))

    def test_reader_that_closes_the_pipe_early_ends_the_game(self):
        # Unbuffered, so that a write to a game that has already stopped
        # fails in the write itself, and closing has nothing left to send.
        game = subprocess.Popen(COMMAND, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, bufsize=0)
        with game:
            self.assertEqual(game.stdout.readline().rstrip(), MENU.splitlines()[0].encode())
            game.stdout.close()
            # The game may stop at its next write, before it reads any of this.
            try:
                game.stdin.write(b"2\nAnn\nBob\n1\n4\n2\n5\n3\n")
            except BrokenPipeError:
                pass
            game.stdin.close()
            status = game.wait(timeout=QUIET_SECONDS)
            errors = game.stderr.read().decode()
        if COMMAND[-1].endswith(".exe") or under_node():
            # Windows has no such signal, and node ignores it: the write
            # fails as any other does.
            self.assertEqual(status, 1)
            self.assertTrue(errors.startswith("tictactoe: cannot write the game: "), errors)
        else:
            self.assertEqual((status, errors), (-signal.SIGPIPE, ""))


if __name__ == "__main__":
    run_tests(COMMAND)

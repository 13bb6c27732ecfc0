"""The game's texts and board drawing as the tests expect to see them, and the
command-line handling that the executable-level test scripts share."""
import os
import sys
import unittest

MENU = "1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n"
BAD_MODE = "Please Select Valid Game Mode.\n"
PROMPT = "Select Your Position (1 - 9):"
RANGE = "Please Select Your Choice From (1 - 9). \n"
TAKEN = "Please Select An Empty Position.\n"
DRAW = "Game is Draw.\n"
SPACER = "      |      |   \n"
SEPARATOR = "--------------------\n"
EMPTY = " " * 9
# What the game writes to clear a terminal: cursor home, then erase the screen.
CLEAR = "\x1b[H\x1b[2J"
# The longest a test waits for the game to write, or to end, before it fails
# and ends the game; CTest sets it longer for a build run under an emulator.
QUIET_SECONDS = float(os.environ.get("TICTACTOE_QUIET_SECONDS", "5"))


def drawing(cells):
    """Returns the eleven lines that show a board given as nine characters."""
    rows = []
    for top in (0, 3, 6):
        left, middle, right = cells[top:top + 3]
        rows.append(SPACER + f"   {left}  |   {middle}  |   {right}\n" + SPACER)
    return SEPARATOR.join(rows)


def run_tests(command):
    """Runs the unittest cases of the calling script. Its arguments are
    unittest's, then "--" and the command that starts the game, which is
    appended to command."""
    separator = sys.argv.index("--")
    command.extend(sys.argv[separator + 1:])
    unittest.main(module="__main__", argv=sys.argv[:separator], verbosity=2)

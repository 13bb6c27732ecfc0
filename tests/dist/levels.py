#!/usr/bin/env python3
"""Plays, through a pipe, games in a row against the computer with the
game's commands, and fails unless each plays them at its level: those of
a desktop entry of the game, its Exec (the game's default level, easy)
and each of its actions, easy, medium and impossible, each of which must
play games in a row (--play-on); or a command given with the level it
must play at, such as a Windows shortcut's.

X plays at random, but where it can win, block O's win or make a fork
(two threats at once), it does, reading each board at its prompt. The
level shows in what the computer does with each board it moves on: easy,
at random, leaves some threat of X's unblocked, where it has no win of
its own; medium always blocks, and so loses to a fork, in about one game
in two; impossible always blocks and is never beaten.

Usage: levels.py entry [--root ROOT] [--runner COMMAND] ENTRY
       levels.py command LEVEL -- COMMAND...
ROOT is the folder that the package is installed in, which the entry's
paths are under; COMMAND, an emulator that runs the game (its words parted
by spaces)."""
import argparse
import os
import random
import re
import select
import shlex
import subprocess
import sys
import time

LEVELS = ("easy", "medium", "impossible")
# How many games each command plays: a batch in each of several seconds of
# the clock, as the computer draws from a generator seeded with the
# clock's second, so that games within one second share their draws, and
# in some seconds medium loses to X in one game in ten. X beats it in
# about one game in two over many seconds: all the games losing to it
# happens about once in a million runs.
BATCHES = 4
GAMES_PER_BATCH = 10
GAMES = BATCHES * GAMES_PER_BATCH
# The longest wait for the game's next prompt or its end, in seconds.
WAIT_SECONDS = 30
PROMPT = "Select Your Position (1 - 9):"
# The end of a game in a row: its result, the score and the question.
SCORE = r"X (\d+) (?:\u00b7|\|) Draws \d+ (?:\u00b7|\|) O \d+\n"
ASKED = re.compile(r"( Won The Game!|Computer Won The Game\.|Game is Draw\.)\n"
                   + SCORE + r"Press Enter to play again;.*\n$")
LINES = [(0, 1, 2), (3, 4, 5), (6, 7, 8), (0, 3, 6), (1, 4, 7), (2, 5, 8), (0, 4, 8), (2, 4, 6)]
ROW = re.compile(r"^   (.)  \|   (.)  \|   (.)$", re.MULTILINE)


def groups(text):
    """Returns the desktop entry's groups, each a dictionary of its keys."""
    found, group = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            group = found.setdefault(line[1:-1], {})
        elif "=" in line and group is not None:
            key, value = line.split("=", 1)
            group[key] = value
    return found


def threats(cells, mark):
    """Returns the empty cells that would complete a line of mark's."""
    return {cell for line in LINES for cell in line
            if cells[cell] == " " and sum(cells[i] == mark for i in line) == 2}


def boards(out):
    """Returns the boards that a game's output draws, in order, each as
    nine characters."""
    rows = ["".join(row) for row in ROW.findall(out)]
    return ["".join(rows[i:i + 3]) for i in range(0, len(rows) - 2, 3)]


def forks(cells):
    """Returns the empty cells where X would make two threats at once."""
    return {cell for cell in range(9) if cells[cell] == " " and
            len(threats(cells[:cell] + "X" + cells[cell + 1:], "X")) >= 2}


def x_move(cells):
    """Returns the cell that X takes on cells: a win, else a block, else a
    fork, else any empty cell, at random among them."""
    for choices in (threats(cells, "X"), threats(cells, "O"), forks(cells)):
        if choices:
            return random.choice(sorted(choices))
    return random.choice([cell for cell in range(9) if cells[cell] == " "])


def output_until_asked(game):
    """Returns what the game writes next, up to its next position prompt,
    the question after a game, or its end, CR LF line ends as LF."""
    out = ""
    while not out.endswith(PROMPT) and not ASKED.search(out):
        ready, _, _ = select.select([game.stdout], [], [], WAIT_SECONDS)
        chunk = os.read(game.stdout.fileno(), 4096) if ready else None
        if not chunk:
            break
        out = (out + chunk.decode()).replace("\r\n", "\n")
    return out


def unblocked_threats(drawn):
    """Returns how many times the computer, moving from one board drawn to
    the next, let a threat of X's stand where it had no win of its own."""
    unblocked = 0
    for before, after in zip(drawn, drawn[1:]):
        if after.count("O") != before.count("O") + 1:
            continue  # X's move.
        moved = next(cell for cell in range(9) if before[cell] != after[cell])
        threat = threats(before, "X")
        if threat and not threats(before, "O") and moved not in threat:
            unblocked += 1
    return unblocked


def play(game, first):
    """Plays the next game of the games in a row that game plays, against
    the computer, X as x_move chooses at each prompt: after Enter, unless it
    is the first. Returns whether X won and how many threats of X's the
    computer left unblocked."""
    game.stdin.write(b"1\nAnn\n" if first else b"\n1\nAnn\n")
    game.stdin.flush()
    out = output_until_asked(game)
    while out.endswith(PROMPT):
        game.stdin.write(f"{x_move(boards(out)[-1]) + 1}\n".encode())
        game.stdin.flush()
        out += output_until_asked(game)
    if not ASKED.search(out):
        raise AssertionError("the game did not end with its score and the question: "
                             f"{out[-300:]!r}")
    return " Won The Game!\n" in out, unblocked_threats(boards(out))


def games_played(command):
    """Returns the results of the games (see play) that command plays in a
    row: a batch in each of BATCHES seconds of the clock, each batch
    waiting for a second after the last batch's first; then leaves, and
    fails unless the game exits 0 with the final score of X's wins."""
    results = []
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE) as game:
        for _ in range(BATCHES):
            second = int(time.time())
            for _ in range(GAMES_PER_BATCH):
                results.append(play(game, not results))
            time.sleep(max(0.0, second + 1 - time.time()))
        game.stdin.write(b"q\n")
        game.stdin.close()
        out = game.stdout.read().decode().replace("\r\n", "\n")
        status = game.wait(WAIT_SECONDS)
    wins = sum(won for won, _ in results)
    final = re.fullmatch("Final score: " + SCORE, out)
    if status != 0 or final is None or int(final[1]) != wins:
        raise AssertionError(f"{shlex.join(command)} left with status {status} and {out!r}, "
                             f"not the final score of X's {wins} wins")
    return results


def level_played(command):
    """Returns the level that command's games show, with what shows it."""
    results = games_played(command)
    wins = sum(won for won, _ in results)
    unblocked = sum(count for _, count in results)
    shown = f"X won {wins} of {GAMES} games; {unblocked} threats left unblocked"
    if unblocked:
        return "easy", shown
    return ("medium" if wins else "impossible"), shown


def commands(entry, root, runner):
    """Returns (what, level, command) for the entry's Exec and each
    action's, failing unless the entry is a terminal program's with an
    action for each level."""
    found = groups(entry)
    main = found.get("Desktop Entry", {})
    actions = ";".join(LEVELS) + ";"
    if main.get("Terminal") != "true" or main.get("Actions") != actions:
        raise AssertionError(f"the entry must have Terminal=true and Actions={actions}: {main}")
    execs = [("Exec", "easy", main["Exec"])]
    execs += [(f"action {level}", level, found[f"Desktop Action {level}"]["Exec"])
              for level in LEVELS]
    result = []
    for what, level, line in execs:
        words = shlex.split(line)
        if any("%" in word for word in words) or not words[0].startswith("/"):
            raise AssertionError(f"{what}: {line} must name the game by its path, "
                                 "with no field codes")
        if "--play-on" not in words:
            raise AssertionError(f"{what}: {line} must play games in a row, "
                                 "keeping the window open")
        result.append((what, level, runner + [root + words[0]] + words[1:]))
    return result


def check(what, level, command):
    """Plays the games of command, which must play at level; prints what
    they show, and returns whether they show it."""
    played, shown = level_played(command)
    print(f"{'ok' if played == level else 'FAILED'}: {what}, {shlex.join(command)}: "
          f"plays {played} ({shown}), expected {level}")
    return played == level


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kinds = parser.add_subparsers(dest="kind", required=True)
    entry = kinds.add_parser("entry")
    entry.add_argument("--root", default="")
    entry.add_argument("--runner", default="")
    entry.add_argument("entry")
    command = kinds.add_parser("command")
    command.add_argument("level", choices=LEVELS)
    command.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    if arguments.kind == "command":
        sys.exit(0 if check("the command", arguments.level, arguments.command) else 1)
    with open(arguments.entry, encoding="utf-8") as file:
        text = file.read()
    results = [check(*each) for each in commands(text, arguments.root, arguments.runner.split())]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds the game in Release and measures its footprint for one scripted
whole game of each mode, the computer's at each of its levels, through a
pipe and at a pseudo-terminal:

- instructions executed (valgrind's callgrind), as a ratio to a hello-world
  built the same way: at most 1.12 (1.10 until the game played over the
  network, whose 68 more imported symbols, bound as the program loads
  with -z now, cost about 23,500 instructions at every start);
- peak resident memory, above the hello-world's: at most 1 MiB;
- child processes started (strace -f): none.

The portable game, linked statically, is measured beside it through a pipe
against the same dynamically linked hello-world: at most 0.15 times its
instructions, and no more peak resident memory.

Prints one line per figure with its target; exits 1 when a target is missed.
Usage: bench/footprint.py [BUILD_DIR PORTABLE_GAME]
(default: build/bench and build/portable/tictactoe, built first)
"""
import os
import pty
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Each game: its command-line arguments and what is typed.
COMPUTER_GAME = "1\nAnn\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"
GAMES = {
    "two-player game": ([], "2\nAnn\nBob\n1\n2\n3\n5\n4\n6\n8\n7\n9\n"),
    "computer game": ([], COMPUTER_GAME),
    "medium computer game": (["--computer", "medium"], COMPUTER_GAME),
    "impossible computer game": (["--computer", "impossible"], COMPUTER_GAME),
}
MAX_INSTRUCTION_RATIO = 1.12
MAX_EXTRA_RESIDENT_KIB = 1024
MAX_CHILDREN = 0
MAX_PORTABLE_INSTRUCTION_RATIO = 0.15
MAX_PORTABLE_EXTRA_RESIDENT_KIB = 0


def run(argv, typed, output):
    """Runs argv with typed as its standard input and its standard output and
    error on a pipe or a pseudo-terminal; returns (exit status, what it
    wrote)."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(typed.encode())
        stdin.seek(0)
        reader, writer = pty.openpty() if output == "terminal" else os.pipe()
        actions = [(os.POSIX_SPAWN_DUP2, stdin.fileno(), 0), (os.POSIX_SPAWN_DUP2, writer, 1),
                   (os.POSIX_SPAWN_DUP2, writer, 2)]
        # At a terminal that can clear, whatever TERM the bench runs under.
        env = dict(os.environ, TERM="xterm-256color") if output == "terminal" else os.environ
        pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
        os.close(writer)
        written = b""
        while True:
            try:
                chunk = os.read(reader, 65536)
            except OSError:  # A terminal whose last writer has gone.
                break
            if not chunk:
                break
            written += chunk
        os.close(reader)
        _, status = os.waitpid(pid, 0)
        return os.waitstatus_to_exitcode(status), written


def instructions(program, typed, output, arguments=()):
    """Returns the instructions that program executes with the arguments,
    counted by callgrind."""
    with tempfile.NamedTemporaryFile("r") as log:
        status, _ = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                         f"--log-file={log.name}", program, *arguments], typed, output)
        collected = re.search(r"Collected : (\d+)", log.read())
    if status != 0 or not collected:
        sys.exit(f"callgrind run of {program} failed (status {status})")
    return int(collected.group(1))


def resident_kib(program, typed, output, arguments=()):
    """Returns the peak resident memory of one run of program with the
    arguments, in KiB. GNU time measures it: its own small footprint is what
    the child starts from, whereas a child of this script would start from
    the interpreter's."""
    with tempfile.NamedTemporaryFile("r") as log:
        status, _ = run(["/usr/bin/time", "-f", "%M", "-o", log.name, program, *arguments],
                        typed, output)
        peak = log.read().split()
    if status != 0 or not peak:
        sys.exit(f"{program} exited {status}")
    return int(peak[-1])


def children(program, typed, output, arguments=()):
    """Returns how many processes program starts with the arguments, as
    strace -f sees them."""
    with tempfile.NamedTemporaryFile("r") as log:
        status, _ = run(["strace", "-f", "-qq", "-o", log.name,
                         "-e", "trace=fork,vfork,clone,clone3", program, *arguments],
                        typed, output)
        calls = [line for line in log if re.match(r"\d+\s+(fork|vfork|clone3?)\(", line)]
    if status != 0:
        sys.exit(f"strace run of {program} failed (status {status})")
    return len(calls)


def report(label, figure, target, met):
    print(f"{label}: {figure} (target {target}): {'met' if met else 'MISSED'}")
    return met


def measure(build):
    game, hello = str(build / "tictactoe"), str(build / "hello")
    met = True
    for output in ("pipe", "terminal"):
        hello_instructions = instructions(hello, "", output)
        hello_kib = resident_kib(hello, "", output)
        for name, (arguments, typed) in GAMES.items():
            label = f"{name} through a {output}" if output == "pipe" else f"{name} at a {output}"
            executed = instructions(game, typed, output, arguments)
            ratio = executed / hello_instructions
            met &= report(f"{label}, instructions",
                          f"{executed}, {ratio:.3f} x hello-world's {hello_instructions}",
                          f"<= {MAX_INSTRUCTION_RATIO:.2f} x", ratio <= MAX_INSTRUCTION_RATIO)
            game_kib = resident_kib(game, typed, output, arguments)
            extra = game_kib - hello_kib
            met &= report(f"{label}, peak resident memory",
                          f"{game_kib} KiB, {extra:+d} KiB over hello-world's {hello_kib} KiB",
                          f"<= +{MAX_EXTRA_RESIDENT_KIB} KiB", extra <= MAX_EXTRA_RESIDENT_KIB)
            started = children(game, typed, output, arguments)
            met &= report(f"{label}, child processes", str(started), f"{MAX_CHILDREN}",
                          started <= MAX_CHILDREN)
    return met


def measure_portable(build, portable):
    """Measures the statically linked game through a pipe against the
    dynamically linked hello-world."""
    hello = str(build / "hello")
    hello_instructions = instructions(hello, "", "pipe")
    hello_kib = resident_kib(hello, "", "pipe")
    met = True
    for name, (arguments, typed) in GAMES.items():
        label = f"portable {name} through a pipe"
        executed = instructions(portable, typed, "pipe", arguments)
        ratio = executed / hello_instructions
        met &= report(f"{label}, instructions",
                      f"{executed}, {ratio:.3f} x hello-world's {hello_instructions}",
                      f"<= {MAX_PORTABLE_INSTRUCTION_RATIO:.2f} x",
                      ratio <= MAX_PORTABLE_INSTRUCTION_RATIO)
        game_kib = resident_kib(portable, typed, "pipe", arguments)
        extra = game_kib - hello_kib
        met &= report(f"{label}, peak resident memory",
                      f"{game_kib} KiB, {extra:+d} KiB over hello-world's {hello_kib} KiB",
                      f"<= +{MAX_PORTABLE_EXTRA_RESIDENT_KIB} KiB",
                      extra <= MAX_PORTABLE_EXTRA_RESIDENT_KIB)
    return met


def main():
    if len(sys.argv) > 2:
        build, portable = Path(sys.argv[1]).resolve(), str(Path(sys.argv[2]).resolve())
    else:
        build = ROOT / "build" / "bench"
        portable = str(ROOT / "build" / "portable" / "tictactoe")
        for step in (["cmake", "--preset", "bench"], ["cmake", "--build", "--preset", "bench"],
                     ["cmake", "--preset", "portable"],
                     ["cmake", "--build", "--preset", "portable", "--target", "tictactoe"]):
            subprocess.run(step, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    met = measure(build)
    met &= measure_portable(build, portable)
    sys.exit(0 if met else 1)


if __name__ == "__main__":
    main()

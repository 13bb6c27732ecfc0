#!/usr/bin/env python3
"""Measures a game over the network on the loopback: the time from one
side's Enter after a move to that move on the other side's screen (its
next pass drawn, or the result), over MOVES moves in games in a row, against
the loopback's own round trip for a line as short (a TCP echo of the test's
own, timed the same way). Prints the median and the 99th percentile of
each, and the ratio of the game's to the loopback's.

Usage: bench/network_latency.py [--moves MOVES] GAME
GAME is the built game, for instance build/release/tictactoe.
"""
import argparse
import os
import re
import socket
import statistics
import subprocess
import threading
import time

# Ann wins on the top row: X 1, O 4, X 2, O 5, X 3.
MOVES = [1, 4, 2, 5, 3]


class Side:
    """One side's game, what it writes kept as it comes."""

    def __init__(self, command):
        # pylint: disable-next=consider-using-with
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=dict(os.environ, LC_ALL="C"))
        self.written = b""
        self.changed = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        """Keeps what the game writes."""
        while chunk := self.process.stdout.read1(65536):
            with self.changed:
                self.written += chunk
                self.changed.notify_all()

    def type(self, line):
        """Types line and Enter."""
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def wait_for(self, pattern, start):
        """Waits until what the game wrote from start matches pattern;
        returns the end of the match."""
        with self.changed:
            while not (found := re.compile(pattern).search(self.written, start)):
                if not self.changed.wait(10):
                    raise RuntimeError(f"{pattern!r} never written: "
                                       f"{self.written[start:][-300:]!r}")
            return found.end()


def game_latencies(game, moves):
    """Plays games in a row until moves moves are made; returns the seconds
    from each move's Enter to the next pass (or the result) on the other
    side's screen."""
    host = Side([game, "--host", "0", "--play-on"])
    end = host.wait_for(rb"--join \S+ \S+\n", 0)
    port = re.search(rb"port (\d+);", host.written).group(1).decode()
    code = re.search(rb"--join \S+ (\S+)\n", host.written).group(1).decode()
    friend = Side([game, "--join", f"127.0.0.1:{port}", code, "--play-on"])
    seen = {id(host): end, id(friend): 0}
    latencies = []
    try:
        while len(latencies) < moves:
            host.type("Ann")
            friend.type("Bob")
            for index, cell in enumerate(MOVES):
                mover, other = (host, friend) if index % 2 == 0 else (friend, host)
                seen[id(mover)] = mover.wait_for(rb"\(1 - 9\):", seen[id(mover)])
                seen[id(other)] = other.wait_for(rb"Waiting for \w+'s move\.\n", seen[id(other)])
                started = time.perf_counter()
                mover.type(str(cell))
                seen[id(other)] = other.wait_for(rb"'s Turn\.\n|Won The Game\.\n", seen[id(other)])
                latencies.append(time.perf_counter() - started)
            for side in (host, friend):
                seen[id(side)] = side.wait_for(rb"Ctrl-D\.\n", seen[id(side)])
                side.type("")
    finally:
        for side in (host, friend):
            side.process.kill()
            side.process.wait()
    return latencies[:moves]


def loopback_latencies(count):
    """Returns the seconds of count round trips of a short line over a TCP
    connection on the loopback, to an echo of this script's own."""
    with socket.create_server(("127.0.0.1", 0)) as server:
        def echo():
            connection, _ = server.accept()
            with connection:
                while data := connection.recv(100):
                    connection.sendall(data)
        threading.Thread(target=echo, daemon=True).start()
        with socket.create_connection(server.getsockname()) as client:
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            times = []
            for _ in range(count):
                started = time.perf_counter()
                client.sendall(b"MOVE 5\n")
                client.recv(100)
                times.append(time.perf_counter() - started)
            return times


def summary(times):
    """Returns the median and the 99th percentile of times, in milliseconds."""
    ordered = sorted(times)
    return statistics.median(ordered) * 1000, ordered[int(len(ordered) * 0.99) - 1] * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[0])
    parser.add_argument("--moves", type=int, default=1000)
    parser.add_argument("game")
    arguments = parser.parse_args()
    game = summary(game_latencies(arguments.game, arguments.moves))
    loopback = summary(loopback_latencies(arguments.moves))
    print(f"over {arguments.moves} moves on the loopback, from one side's Enter to the other "
          "side's screen:")
    print(f"  the game: median {game[0]:.3f} ms, 99th percentile {game[1]:.3f} ms")
    print(f"  the loopback's round trip: median {loopback[0]:.3f} ms, "
          f"99th percentile {loopback[1]:.3f} ms")
    print(f"  the game against the loopback: {game[0] / loopback[0]:.1f}x at the median, "
          f"{game[1] / loopback[1]:.1f}x at the 99th percentile")


if __name__ == "__main__":
    main()

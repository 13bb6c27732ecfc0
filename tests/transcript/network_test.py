#!/usr/bin/env python3
"""Plays games over the network between two of the built games, each at a
pipe as a person types: on the loopback over IPv4 and IPv6, through a proxy
of the test's own that delays, cuts, garbles and rewrites what passes,
between two network namespaces (as root), and against comers of the test's
own that give wrong codes, garbage or nothing. Every screen is compared
whole, every failure by its one line and its exit status, and no game is
left running.

Usage: network_test.py [unittest arguments] -- COMMAND...
COMMAND runs the game, for instance build/debug/tictactoe.
"""
import os
import re
import resource
import signal
import socket
import subprocess
import threading
import time
import unittest

from dialogue import DRAW, PROMPT, QUIET_SECONDS, drawing, run_tests

COMMAND = []
# A game over the network that did not end exits with this status.
NOT_ENDED = 3
# How long a side goes unheard before the other has it gone silent, and the
# time that a comer has for its first line, in seconds; with room for a
# loaded machine.
SILENT_SECONDS = 10
LATE_SECONDS = SILENT_SECONDS + 4

# The moves of a win of X's on the top row, of one of O's on the middle
# row, and of a draw, X first.
WIN = [1, 4, 2, 5, 3]
O_WINS = [1, 4, 2, 5, 9, 6]
DRAWN = [1, 2, 3, 5, 4, 6, 8, 7, 9]


class Game:
    """One game's process, in a process group of its own (and in a network
    namespace, where one is named), what it writes read as it comes."""

    def __init__(self, arguments, typed="", netns=None, files=None):
        prefix = ["ip", "netns", "exec", netns] if netns else []
        limit = None if files is None else lambda: resource.setrlimit(resource.RLIMIT_NOFILE,
                                                                      (files, files))
        # The score in plain ASCII, as a locale of no UTF-8 writes it.
        environment = dict(os.environ, LC_ALL="C")
        # pylint: disable-next=consider-using-with,subprocess-popen-preexec-fn
        self.process = subprocess.Popen(prefix + COMMAND + arguments, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=environment, start_new_session=True,
                                        preexec_fn=limit)
        self.written = {"out": bytearray(), "err": bytearray()}
        self.changed = threading.Condition()
        self.readers = [threading.Thread(target=self.read, args=(stream, name), daemon=True)
                        for stream, name in ((self.process.stdout, "out"),
                                             (self.process.stderr, "err"))]
        for reader in self.readers:
            reader.start()
        self.type(typed)

    def read(self, stream, name):
        """Keeps what the game writes to stream as it comes."""
        while chunk := stream.read1(4096):
            with self.changed:
                self.written[name] += chunk
                self.changed.notify_all()

    def text(self, name="out"):
        """Returns what the game has written to standard output (or error),
        its lines ended as on Linux (a Windows build ends them with CR LF)."""
        with self.changed:
            return self.written[name].decode("utf-8", "surrogateescape").replace("\r\n", "\n")

    def type(self, typed):
        """Types typed at the game's standard input; a game that has ended
        takes nothing more, as its own checks then say."""
        if typed:
            try:
                self.process.stdin.write(typed.encode())
                self.process.stdin.flush()
            except BrokenPipeError:
                pass

    def end_input(self):
        """Ends the game's standard input."""
        self.process.stdin.close()

    def wait_for(self, pattern, seconds=QUIET_SECONDS):
        """Waits until what the game wrote matches pattern; returns the match."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while not (found := re.search(pattern, self.text())):
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None and not self.changed.wait(0.2):
                    raise AssertionError(f"{pattern!r} never written; written: {self.text()!r}, "
                                         f"standard error: {self.text('err')!r}")
                self.changed.wait(left)
            return found

    def finish(self, seconds=QUIET_SECONDS):
        """Waits for the game to exit; returns its status, standard output and
        standard error. A game that does not exit in time is killed, with
        all it started, and fails the test."""
        try:
            status = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError(f"the game did not end within {seconds} s; "
                                 f"written: {self.text()!r}") from None
        for reader in self.readers:
            reader.join()
        return status, self.text(), self.text("err")

    def stop(self):
        """Ends the game as its player can: its input ended, and then the
        game waited for (so that it ends as a game does, its coverage
        counts kept); a game that goes on is killed."""
        if not self.process.stdin.closed:
            self.process.stdin.close()
        try:
            self.process.wait(QUIET_SECONDS)
        except subprocess.TimeoutExpired:
            pass
        self.kill()

    def kill(self):
        """Kills the game's process group, and waits for it."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.process.stdin.close()
        for reader in self.readers:
            reader.join()
        self.process.stdout.close()
        self.process.stderr.close()


def end_keys():
    """Returns the keys that end the input at the game's console."""
    return "Ctrl-Z and Enter" if COMMAND[-1].endswith(".exe") else "Ctrl-D"


def host_game(*arguments, typed="", **options):
    """Starts a host on a free port; returns it, its port and its code."""
    host = Game(["--host", "0", *arguments], typed, **options)
    port = int(host.wait_for(r"Waiting for a friend on port (\d+);").group(1))
    code = host.wait_for(r"\ntictactoe --join \S+ (\S+)\n").group(1)
    return host, port, code


def side(moves, host, x="Ann", o="Bob"):
    """Returns what one side's screen shows of a game of moves (cells, X
    first) once its friend has joined, for the host's side or the
    friend's."""
    shown = ("Enter X Player Name:Waiting for the O player's name.\n" if host
             else "Enter O Player Name;Waiting for the X player's name.\n")
    cells = [" "] * 9
    for index, cell in enumerate(moves):
        x_moves = index % 2 == 0
        name = x if x_moves else o
        shown += drawing("".join(cells)) + f"{name}'s Turn.\n"
        shown += PROMPT if x_moves == host else f"Waiting for {name}'s move.\n"
        cells[cell - 1] = "X" if x_moves else "O"
    if len(moves) == 9 and not winner(cells):
        return shown + DRAW
    return shown + drawing("".join(cells)) + f"{x if winner(cells) == 'X' else o}Won The Game.\n"


def winner(cells):
    """Returns the mark that fills a line of cells, or None."""
    for a, b, c in ((0, 1, 2), (3, 4, 5), (6, 7, 8), (0, 3, 6), (1, 4, 7), (2, 5, 8), (0, 4, 8),
                    (2, 4, 6)):
        if cells[a] != " " and cells[a] == cells[b] == cells[c]:
            return cells[a]
    return None


def typed_moves(moves, host, name):
    """Returns what one side's player types: their name, then their moves."""
    return name + "\n" + "".join(f"{cell}\n" for cell in moves[0 if host else 1::2])


def ann(moves):
    """Returns what Ann, the host's player, types for moves."""
    return typed_moves(moves, True, "Ann")


def bob(moves):
    """Returns what Bob, the friend's player, types for moves."""
    return typed_moves(moves, False, "Bob")


def again_line():
    """Returns the question asked after each of games in a row."""
    return f"Press Enter to play again; to leave, type q and Enter, or {end_keys()}.\n"


# What each side says when the other's connection ends, and the status of
# a game that did not end, with it.
CLOSED = "tictactoe: the other game closed the connection\n"


def joined_from(address):
    """Returns the host's lines from the start to the friend's joining."""
    return f"A friend has joined from {address}.\n"


def play_pair(moves, address="127.0.0.1", host_options=(), friend_options=(), through=None):
    """Plays moves between a host and a friend who joins it at address (or
    through a port, a proxy's, on the loopback); returns the host's and the
    friend's (status, standard output, standard error)."""
    host, port, code = host_game(*host_options, typed=ann(moves))
    target = f"127.0.0.1:{through(port)}" if through else f"[{address}]:{port}" if ":" in address \
        else f"{address}:{port}"
    friend = Game(["--join", target, code, *friend_options], bob(moves))
    try:
        return host.finish(LATE_SECONDS), friend.finish(LATE_SECONDS)
    finally:
        host.stop()
        friend.stop()


def after_joining(output, address="127.0.0.1"):
    """Returns what the host wrote after its friend joined."""
    marker = joined_from(address)
    assert marker in output, output
    return output.split(marker, 1)[1]


def after_welcome(output, target):
    """Returns what the friend wrote after it joined target."""
    marker = f"Joined the game at {target}; you play O.\n"
    assert output.startswith(marker), output
    return output[len(marker):]


class Loopback(unittest.TestCase):
    """Two games on this machine, over IPv4 and over IPv6: a win and a
    draw, both screens whole."""

    def test_a_win_and_a_draw_over_ipv4_and_ipv6(self):
        for address in ("127.0.0.1", "::1"):
            for moves in (WIN, DRAWN):
                with self.subTest(address=address, moves=moves):
                    host, friend = play_pair(moves, address)
                    (status, out, err), (friend_status, friend_out, friend_err) = host, friend
                    self.assertEqual((status, err, friend_status, friend_err), (0, "", 0, ""))
                    self.assertEqual(after_joining(out, address), side(moves, True))
                    target = f"[{address}]" if ":" in address else address
                    self.assertEqual(re.sub(r":\d+;", ";", friend_out, count=1),
                                     f"Joined the game at {target}; you play O.\n" +
                                     side(moves, False))

    def test_the_host_shows_a_join_line_for_each_address_with_a_fresh_code(self):
        host, port, code = host_game()
        other, _, other_code = host_game()
        try:
            lines = re.findall(r"^tictactoe --join (\S+) (\S+)$", host.wait_for(r"\n\Z").string,
                               re.M)
            self.assertTrue(lines)
            self.assertEqual({line[1] for line in lines}, {code})
            self.assertTrue(all(target.endswith(f":{port}") for target, _ in lines), lines)
            self.assertRegex(code, r"^[2-9A-HJKMNP-Z]{6}$")
            self.assertNotEqual(code, other_code)
        finally:
            host.stop()
            other.stop()

    def test_games_in_a_row_with_the_score_on_both_screens_until_one_leaves(self):
        host, port, code = host_game("--play-on", typed=ann(WIN) + "\n" +
                                     ann(DRAWN) + "q\n")
        # A name with both loopback addresses, the first of which answers.
        friend = Game(["--join", f"localhost:{port}", code, "--play-on"],
                      bob(WIN) + "\n" + bob(DRAWN) + "\n")
        try:
            (status, out, _), (friend_status, friend_out, _) = host.finish(), friend.finish()
        finally:
            host.stop()
            friend.stop()
        again = again_line()
        self.assertEqual((status, friend_status), (0, 0))
        address = re.search(r"A friend has joined from (\S+)\.\n", out).group(1)
        self.assertEqual(after_joining(out, address),
                         side(WIN, True) + "X 1 | Draws 0 | O 0\n" + again +
                         "Waiting for Bob to play again.\n" +
                         side(DRAWN, True) + "X 1 | Draws 1 | O 0\n" + again +
                         "Final score: X 1 | Draws 1 | O 0\n")
        # Ann's leaving comes before Bob's question, while he is asked, or
        # once he has answered.
        self.assertRegex(friend_out, re.escape(side(DRAWN, False) + "X 1 | Draws 1 | O 0\n") +
                         f"({re.escape(again)})?" + r"(Waiting for Ann to play again\.\n|\n)" +
                         re.escape("Ann has left.\nFinal score: X 1 | Draws 1 | O 0\n") + r"\Z")

    def test_one_side_without_games_in_a_row_ends_both_after_the_game(self):
        host, friend = play_pair(WIN, host_options=["--play-on"])
        (status, out, _), (friend_status, friend_out, _) = host, friend
        self.assertEqual((status, friend_status), (0, 0))
        # The friend's leaving comes before the question, or while it waits.
        self.assertRegex(after_joining(out), re.escape(side(WIN, True) + "X 1 | Draws 0 | O 0\n") +
                         f"({re.escape(again_line())})?" +
                         re.escape("\nBob has left.\nFinal score: X 1 | Draws 0 | O 0\n") + r"\Z")
        self.assertTrue(friend_out.endswith(side(WIN, False)), friend_out)

    def test_each_way_to_leave_after_a_game_ends_both_with_the_final_score(self):
        again = again_line()
        # O's win, whose last move the friend makes and leaves after at once:
        # the host reads that at its question.
        (status, out, _), (friend_status, _, _) = play_pair(O_WINS, host_options=["--play-on"])
        self.assertEqual((status, friend_status), (0, 0))
        self.assertRegex(after_joining(out),
                         re.escape(side(O_WINS, True) + "X 0 | Draws 0 | O 1\n") +
                         f"({re.escape(again)})?" +
                         re.escape("\nBob has left.\nFinal score: X 0 | Draws 0 | O 1\n") + r"\Z")
        # The host's input ends with its last move: it leaves.
        host, port, code = host_game("--play-on", typed=ann(WIN).rstrip("\n"))
        host.end_input()
        friend = Game(["--join", f"127.0.0.1:{port}", code, "--play-on"], bob(WIN))
        try:
            (status, out, _), (friend_status, friend_out, _) = host.finish(), friend.finish()
        finally:
            host.stop()
            friend.stop()
        self.assertEqual((status, friend_status), (0, 0))
        self.assertTrue(out.endswith(side(WIN, True) + "Final score: X 1 | Draws 0 | O 0\n"), out)
        self.assertTrue(friend_out.endswith("\nAnn has left.\nFinal score: X 1 | Draws 0 | O 0\n"),
                        friend_out)

    def test_what_came_while_the_player_ended_the_last_line_is_met_at_the_question(self):
        # Ann's last move stands on a line that she ends later: the friend's
        # leaving, or the connection's end, has come by then.
        for what, rewrite, status, ending in [
                ("the friend leaving", lambda line: line, 0,
                 "\nBob has left.\nFinal score: X 0 | Draws 0 | O 1\n"),
                ("the connection's end", lambda line: CUT if line == b"LEAVE\n" else line,
                 NOT_ENDED, "\n")]:
            with self.subTest(what=what):
                host, port, code = host_game("--play-on", typed=ann(O_WINS).rstrip("\n") + " ")
                proxy = Proxy(port, lambda towards_host, line, rewrite=rewrite: rewrite(line)
                              if towards_host
                              else line)
                friend = Game(["--join", f"127.0.0.1:{proxy.port}", code], bob(O_WINS))
                try:
                    self.assertEqual(friend.finish()[0], 0)
                    time.sleep(0.3)
                    host.type("\n")
                    done, out, _ = host.finish()
                finally:
                    proxy.close()
                    host.stop()
                    friend.stop()
                self.assertEqual(done, status)
                # It is met before the question is asked.
                self.assertTrue(out.endswith("X 0 | Draws 0 | O 1\n" + ending), out)

    def test_the_other_leaving_while_this_player_is_asked_again_ends_both(self):
        host, port, code = host_game("--play-on", typed=ann(WIN))
        friend = Game(["--join", f"127.0.0.1:{port}", code, "--play-on"], bob(WIN))
        try:
            host.wait_for(r"or \S+( and Enter)?\.\n\Z")
            friend.wait_for(r"or \S+( and Enter)?\.\n\Z")
            friend.type("q\n")
            (status, out, _), (friend_status, friend_out, _) = host.finish(), friend.finish()
        finally:
            host.stop()
            friend.stop()
        self.assertEqual((status, friend_status), (0, 0))
        self.assertTrue(out.endswith(".\n\nBob has left.\nFinal score: X 1 | Draws 0 | O 0\n"), out)
        self.assertTrue(friend_out.endswith(".\nFinal score: X 1 | Draws 0 | O 0\n"), friend_out)

    def test_the_other_leaving_once_this_player_plays_again_ends_both(self):
        host, port, code = host_game("--play-on", typed=ann(WIN))
        friend = Game(["--join", f"127.0.0.1:{port}", code, "--play-on"], bob(WIN) + "\n")
        try:
            friend.wait_for("Waiting for Ann to play again.\n")
            host.type("q\n")
            (status, _, _), (friend_status, friend_out, _) = host.finish(), friend.finish()
        finally:
            host.stop()
            friend.stop()
        self.assertEqual((status, friend_status), (0, 0))
        self.assertTrue(friend_out.endswith("Waiting for Ann to play again.\nAnn has left.\n"
                                            "Final score: X 1 | Draws 0 | O 0\n"), friend_out)

    def test_a_player_leaving_mid_game_ends_it_on_the_other_side(self):
        # Bob's input ends at his name, then at his second move; Ann types
        # once Bob has joined.
        for typed, shown in [("", "Enter O Player Name;\n"), ("Bob\n4\n", PROMPT + "\n")]:
            with self.subTest(typed=typed):
                host, port, code = host_game()
                friend = Game(["--join", f"127.0.0.1:{port}", code], typed)
                try:
                    host.wait_for("A friend has joined")
                    host.type(ann(WIN))
                    friend.end_input()
                    (status, out, err), (friend_status, friend_out, _) = (host.finish(),
                                                                          friend.finish())
                finally:
                    host.stop()
                    friend.stop()
                self.assertEqual((status, err, friend_status), (NOT_ENDED, "", 0))
                self.assertTrue(out.endswith("The other player has left; the game did not end.\n"),
                                out)
                self.assertTrue(friend_out.endswith(shown), friend_out)

    def test_a_game_whose_text_cannot_be_written_stops_with_status_one(self):
        host, port, code = host_game(typed="Ann\n")
        with open(os.devnull if not os.path.exists("/dev/full") else "/dev/full", "wb") as full:
            done = subprocess.run(COMMAND + ["--join", f"127.0.0.1:{port}", code], input=b"Bob\n",
                                  stdout=full, stderr=subprocess.PIPE, timeout=LATE_SECONDS,
                                  check=False)
        status, _, _ = host.finish()
        self.assertEqual((done.returncode, done.stderr.replace(b"\r\n", b"\n")),
                         (1, b"tictactoe: cannot write the game: No space left on device\n"))
        self.assertEqual(status, NOT_ENDED)


def raw_comer(port, sent, family=socket.AF_INET):
    """Connects to the host at port on the loopback, sends sent, and returns
    the host's first line, or what it answers before it closes the
    connection."""
    address = "127.0.0.1" if family == socket.AF_INET else "::1"
    with socket.create_connection((address, port), timeout=LATE_SECONDS) as comer:
        comer.sendall(sent)
        answer = b""
        while b"\n" not in answer and (chunk := comer.recv(4096)):
            answer += chunk
        return answer


class Comers(unittest.TestCase):
    """Who gets in: only a friend with the code, in time; the rest are
    refused with one line, and the host goes on waiting."""

    def setUp(self):
        self.host, self.port, self.code = host_game()

    def tearDown(self):
        self.host.stop()

    def test_a_wrong_code_is_refused_and_the_host_goes_on_until_the_fifth(self):
        for attempt in range(1, 5):
            friend = Game(["--join", f"127.0.0.1:{self.port}", "WRONG1"])
            self.assertEqual(friend.finish(),
                             (NOT_ENDED, "", "tictactoe: the host refused the code WRONG1\n"))
            self.host.wait_for(rf"A comer from 127.0.0.1 gave a wrong code \({attempt} of 5\)\.\n")
        self.assertEqual(raw_comer(self.port, b"TICTACTOE 1 " + self.code.lower().encode() + b"\n"),
                         b"WELCOME\n")
        self.host.wait_for("A friend has joined from 127.0.0.1.\n")

    def test_five_wrong_codes_stop_the_host(self):
        for _ in range(5):
            self.assertEqual(raw_comer(self.port, b"TICTACTOE 1 AAAAAA\n"), b"REFUSED CODE\n")
        status, out, err = self.host.finish()
        self.assertEqual((status, err),
                         (NOT_ENDED, "tictactoe: 5 wrong codes given: stopped waiting, as "
                                     "someone may be guessing the code\n"))
        self.assertTrue(out.endswith("(5 of 5).\n"), out)

    def test_a_comer_out_of_the_protocol_is_refused_at_its_first_line(self):
        for sent, answer, line in [
                (b"GET / HTTP/1.1\r\n\r\n", b"REFUSED PROTOCOL\n",
                 "did not speak the game's protocol; refused."),
                (b"A" * 300, b"REFUSED PROTOCOL\n", "did not speak the game's protocol; refused."),
                (b"PING\n", b"REFUSED PROTOCOL\n", "did not speak the game's protocol; refused."),
                (b"TICTACTOE 2 AAAAAA\n", b"REFUSED VERSION 1\n",
                 "plays version 2 of the game's protocol; refused.")]:
            with self.subTest(sent=sent[:20]):
                self.assertEqual(raw_comer(self.port, sent, socket.AF_INET6), answer)
                self.host.wait_for(re.escape(f"A comer from ::1 {line}\n"))
        self.assertNotIn("wrong code", self.host.text())

    def test_a_silent_comer_keeps_no_friend_out_and_is_dropped_at_its_time(self):
        with socket.create_connection(("127.0.0.1", self.port)) as silent:
            friend = Game(["--join", f"127.0.0.1:{self.port}", self.code], "Bob\n")
            self.host.wait_for("A friend has joined from 127.0.0.1.\n")
            friend.stop()
        other, port, _ = host_game()
        try:
            started = time.monotonic()
            with socket.create_connection(("127.0.0.1", port)) as silent:
                silent.settimeout(LATE_SECONDS)
                # One byte a second is no faster than silence.
                for byte in b"TICTACTOE":
                    silent.send(bytes([byte]))
                    time.sleep(1)
                self.assertEqual(silent.recv(100), b"")
            self.assertGreaterEqual(time.monotonic() - started, SILENT_SECONDS)
            other.wait_for("A comer from 127.0.0.1 sent no code within 10 seconds; dropped.\n")
        finally:
            other.stop()

    def test_a_crowd_of_silent_comers_and_one_that_leaves_keep_no_friend_out(self):
        crowd = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(8)]
        try:
            with socket.create_connection(("127.0.0.1", self.port)) as ninth:
                ninth.settimeout(QUIET_SECONDS)
                self.assertEqual(ninth.recv(100), b"")
            for comer in crowd[:4]:
                comer.close()
            time.sleep(0.2)
            self.assertEqual(raw_comer(self.port, b"TICTACTOE 1 " + self.code.encode() + b"\n"),
                             b"WELCOME\n")
        finally:
            for comer in crowd:
                comer.close()

    def test_a_second_comer_once_the_game_has_begun_is_refused(self):
        friend = Game(["--join", f"127.0.0.1:{self.port}", self.code])
        try:
            self.host.wait_for("A friend has joined")
            second = Game(["--join", f"127.0.0.1:{self.port}", self.code])
            status, out, err = second.finish()
            self.assertEqual((status, out), (NOT_ENDED, ""))
            self.assertEqual(err,
                             f"tictactoe: cannot join 127.0.0.1:{self.port}: Connection refused\n")
        finally:
            friend.stop()

    def test_ctrl_c_or_the_end_of_input_while_the_host_waits_ends_it(self):
        self.host.process.send_signal(signal.SIGINT)
        self.assertEqual(self.host.finish()[0], 0)
        self.assertTrue(self.host.text().endswith("\nStopped waiting.\n"), self.host.text())
        other, _, _ = host_game()
        other.end_input()
        status, out, err = other.finish()
        self.assertEqual((status, err), (0, ""))
        self.assertTrue(out.endswith(" CODE\n\n".replace("CODE", out.split()[-1])), out)

    def test_what_the_host_player_types_while_waiting_is_kept_for_the_game(self):
        self.host.type("Ann\n1\n")
        time.sleep(0.3)
        friend = Game(["--join", f"127.0.0.1:{self.port}", self.code], "Bob\n")
        try:
            friend.wait_for(re.escape("Ann's Turn.\nWaiting for Ann's move.\n")
                            + r"[^W]*Bob's Turn\.\n" +
                            re.escape(PROMPT))
        finally:
            friend.stop()


def reset(connection):
    """Closes connection with a reset: SO_LINGER on, with no time."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    connection.close()


class FailuresToConnect(unittest.TestCase):
    """Each failure to listen or to join: one line, and a status that is not
    0; usage errors exit 2."""

    def run_game(self, *arguments, files=None):
        """Runs the game with arguments and no input; returns its status,
        standard output and standard error."""
        game = Game(list(arguments), files=files)
        game.end_input()
        return game.finish(LATE_SECONDS)

    def test_a_port_that_nothing_listens_on_refuses_the_friend(self):
        with socket.create_server(("127.0.0.1", 0)) as taken:
            port = taken.getsockname()[1]
            self.assertEqual(self.run_game("--host", str(port))[::2],
                             (NOT_ENDED,
                              f"tictactoe: cannot listen on port {port}: Address already in use\n"))
        self.assertEqual(self.run_game("--join", f"127.0.0.1:{port}", "AAAAAA"),
                         (NOT_ENDED, "",
                          f"tictactoe: cannot join 127.0.0.1:{port}: Connection refused\n"))

    def test_a_host_of_another_version_or_that_answers_nothing_it_takes(self):
        for answer, line in [(b"REFUSED VERSION 2\n",
                              "the host plays version 2 of the game's protocol, this game 1"),
                             (b"REFUSED PROTOCOL\n",
                              "the host did not take this game's first line"),
                             (b"HELLO\n", "the host sent what this game does not take"),
                             (b"PING\n", "the host sent what this game does not take"),
                             (b"", "the host closed the connection"),
                             (b"W" * 200, "the host sent what this game does not take"),
                             (None, "the connection failed: Connection reset by peer")]:
            with self.subTest(answer=answer), socket.create_server(("127.0.0.1", 0)) as fake:
                game = Game(["--join", f"127.0.0.1:{fake.getsockname()[1]}", "AAAAAA"])
                connection, _ = fake.accept()
                with connection:
                    self.assertEqual(connection.recv(100), b"TICTACTOE 1 AAAAAA\n")
                    if answer is None:
                        reset(connection)
                    else:
                        connection.sendall(answer)
                self.assertEqual(game.finish(), (NOT_ENDED, "", f"tictactoe: {line}\n"))

    def test_a_host_that_answers_nothing_or_resets_the_game(self):
        with socket.create_server(("127.0.0.1", 0)) as fake:
            game = Game(["--join", f"127.0.0.1:{fake.getsockname()[1]}", "AAAAAA"])
            connection, _ = fake.accept()
            with connection:
                self.assertEqual(game.finish(LATE_SECONDS),
                                 (NOT_ENDED, "", "tictactoe: no answer within 10 seconds\n"))
            game = Game(["--join", f"127.0.0.1:{fake.getsockname()[1]}", "AAAAAA"], "Bob\n")
            connection, _ = fake.accept()
            connection.sendall(b"WELCOME\n")
            game.wait_for("Waiting for the X player's name.\n")
            reset(connection)
            status, _, err = game.finish()
            self.assertEqual((status, err),
                             (NOT_ENDED,
                              "tictactoe: the connection failed: Connection reset by peer\n"))

    def test_a_host_with_no_descriptor_left_past_its_listening_socket(self):
        if len(COMMAND) > 1:
            self.skipTest("an emulator needs descriptors of its own")
        # The game's libraries are loaded through the one descriptor left
        # (3), which then listens: no address of this machine's can be
        # looked up, and no comer taken.
        host = Game(["--host", "0"], files=4)
        try:
            port = int(host.wait_for(r"Waiting for a friend on port (\d+);").group(1))
        except AssertionError:
            if "Sanitizer" in host.text("err"):
                self.skipTest("a sanitizer's runtime needs descriptors of its own")
            raise
        with socket.create_connection(("127.0.0.1", port)):
            status, out, err = host.finish()
        self.assertEqual((status, err),
                         (NOT_ENDED, "tictactoe: cannot take a connection: Too many open files\n"))
        self.assertEqual(out, f"Waiting for a friend on port {port}; to join, they type one of "
                              "these lines:\n")

    def test_usage_errors_exit_two(self):
        for arguments, line in [
                (["--join"], "--join needs the host and the code that --host shows"),
                (["--join", "host"], "--join needs the host and the code that --host shows"),
                (["--join", "host:x", "AAAAAA"], "--join takes HOST or HOST:PORT, not 'host:x'"),
                (["--host", "65536"], "--host takes a port, 0 to 65535, not '65536'"),
                (["--host", "--host"], "--host and --join are each given once, and not both"),
                (["--host", "--join", "h", "c"],
                 "--host and --join are each given once, and not both"),
                (["--join", "h", "c", "--host"],
                 "--host and --join are each given once, and not both"),
                (["--join", "h", "c", "--join", "h", "c"],
                 "--host and --join are each given once, and not both"),
                (["--host", "--computer", "easy"],
                 "--computer plays the computer; --host and --join play a friend"),
                (["--computer", "easy", "--join", "h", "c"],
                 "--computer plays the computer; --host and --join play a friend")]:
            with self.subTest(arguments=arguments):
                self.assertEqual(self.run_game(*arguments),
                                 (2, "", f"tictactoe: {line}; try 'tictactoe --help'\n"))


CUT = object()


class Proxy:
    """Stands between a friend and the host on the loopback, and passes each
    line that either sends to the other through fault(towards_host, line),
    which returns the bytes to pass on (several lines, or none), or CUT to
    close both connections. Where one side closes its connection, the
    proxy closes the other's, unless it passes no ends (as a network that
    went silent passes nothing)."""

    def __init__(self, host_port, fault, passes_ends=True):
        self.host_port = host_port
        self.fault = fault
        self.passes_ends = passes_ends
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.sockets = []
        threading.Thread(target=self.stand_between, daemon=True).start()

    def stand_between(self):
        """Takes the friend, connects to the host and passes their lines."""
        friend, _ = self.listener.accept()
        host = socket.create_connection(("127.0.0.1", self.host_port))
        self.sockets += [friend, host]
        for source, sink, towards_host in ((friend, host, True), (host, friend, False)):
            threading.Thread(target=self.pass_lines, args=(source, sink, towards_host),
                             daemon=True).start()

    def pass_lines(self, source, sink, towards_host):
        """Passes each line from source to sink through the fault."""
        pending = b""
        try:
            while chunk := source.recv(4096):
                pending += chunk
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    passed = self.fault(towards_host, line + b"\n")
                    if passed is CUT:
                        self.close()
                        return
                    sink.sendall(passed)
        except OSError:
            pass
        if self.passes_ends:
            self.close()

    def close(self):
        """Closes every connection."""
        for each in self.sockets + [self.listener]:
            try:
                each.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            each.close()


def faulty_pair(moves, fault, passes_ends=True):
    """Plays moves between a host and a friend with a proxy between them
    that passes each line through fault (and the connection's ends, where
    passes_ends); returns both sides' (status, standard output, standard
    error) and how long the game took."""
    proxies = []
    started = time.monotonic()

    def through(port):
        proxies.append(Proxy(port, fault, passes_ends))
        return proxies[-1].port

    try:
        return play_pair(moves, through=through) + (time.monotonic() - started,)
    finally:
        for proxy in proxies:
            proxy.close()


class FaultyNetwork(unittest.TestCase):
    """A network that delays, cuts, garbles, repeats and rewrites: the game
    plays on where it can and otherwise ends on both sides, each with one
    line, and nothing is left running."""

    def test_a_delay_on_each_line_changes_nothing(self):
        def delayed(_towards_host, line):
            time.sleep(0.1)
            return line
        (status, out, _), (friend_status, friend_out, _), _ = faulty_pair(WIN, delayed)
        self.assertEqual((status, friend_status), (0, 0))
        self.assertEqual(after_joining(out), side(WIN, True))
        self.assertTrue(friend_out.endswith(side(WIN, False)))

    def test_what_the_other_game_must_not_send_ends_the_game_on_both_sides(self):
        host_line = "tictactoe: the other game sent "
        friend_line = CLOSED
        cases = [
            ("garbage", lambda line: b"HELLO\n" if line == b"MOVE 4\n" else line,
             "a line that is not the game's"),
            ("an oversized line", lambda line: b"A" * 200 if line == b"MOVE 4\n" else line,
             "a line longer than the game's longest"),
            ("a repeated move", lambda line: line * 2 if line == b"MOVE 4\n" else line,
             "a message out of turn"),
            ("a move out of turn", lambda line: line + b"MOVE 9\n" if line == b"MOVE 4\n" else line,
             "a message out of turn"),
            ("a taken cell", lambda line: b"MOVE 1\n" if line == b"MOVE 4\n" else line, None),
            ("a name where a move goes", lambda line: b"NAME Eve\n" if line == b"MOVE 4\n"
             else line,
             "a message out of its place"),
        ]
        for what, rewrite, why in cases:
            with self.subTest(what=what):
                def fault(towards_host, line, rewrite=rewrite):
                    return rewrite(line) if towards_host else line
                (status, _, err), (friend_status, _, friend_err), _ = faulty_pair(WIN, fault)
                expected = (f"{host_line}{why}\n" if why is not None
                            else "tictactoe: the other game played a cell that is taken\n")
                self.assertEqual((status, err), (NOT_ENDED, expected))
                self.assertEqual((friend_status, friend_err), (NOT_ENDED, friend_line))

    def test_a_connection_cut_mid_game_ends_both_sides_within_seconds(self):
        def cut(_towards_host, line):
            return CUT if line == b"MOVE 4\n" else line
        (status, out, err), (friend_status, _, friend_err), took = faulty_pair(WIN, cut)
        self.assertEqual((status, err), (NOT_ENDED, CLOSED))
        self.assertEqual((friend_status, friend_err), (NOT_ENDED, CLOSED))
        self.assertLess(took, 4)
        self.assertTrue(out.endswith("Waiting for Bob's move.\n"), out)

    def test_a_connection_cut_while_the_player_types_ends_the_game_at_once(self):
        passed = threading.Event()

        def fault(towards_host, line):
            if passed.is_set():
                time.sleep(0.5)
                return CUT
            passed.set()
            return line
        host, port, code = host_game()
        proxy = Proxy(port, lambda towards_host, line: fault(towards_host, line)
                      if line == b"MOVE 4\n"
                      or passed.is_set() else line)
        friend = Game(["--join", f"127.0.0.1:{proxy.port}", code], bob(WIN))
        try:
            host.type("Ann\n1\n")
            status, out, err = host.finish()
        finally:
            proxy.close()
            host.stop()
            friend.stop()
        self.assertEqual((status, err), (NOT_ENDED, CLOSED))
        self.assertTrue(out.endswith(PROMPT + "\n"), out)

    def test_what_must_not_come_after_a_game_ends_the_games(self):
        for what, rewrite, line in [
                ("a move for the next game's answer", lambda line: b"MOVE 5\n"
                 if line == b"AGAIN\n" else line,
                 "tictactoe: the other game sent a message out of its place\n"),
                ("the end of the connection", lambda line: CUT if line == b"AGAIN\n" else line,
                 CLOSED)]:
            with self.subTest(what=what):
                host, port, code = host_game("--play-on", typed=ann(WIN) + "\n")
                proxy = Proxy(port, lambda towards_host, line, rewrite=rewrite: rewrite(line)
                              if towards_host
                              else line)
                friend = Game(["--join", f"127.0.0.1:{proxy.port}", code, "--play-on"],
                              bob(WIN))
                try:
                    host.wait_for("Waiting for Bob to play again.\n")
                    friend.type("\n")
                    status, _, err = host.finish()
                finally:
                    proxy.close()
                    host.stop()
                    friend.stop()
                self.assertEqual((status, err), (NOT_ENDED, line))

    def test_a_silent_network_ends_both_sides_after_ten_seconds(self):
        silent = threading.Event()

        def fault(_towards_host, line):
            if line == b"MOVE 4\n":
                silent.set()
            return b"" if silent.is_set() else line
        (status, _, err), (friend_status, _, friend_err), took = faulty_pair(WIN, fault,
                                                                             passes_ends=False)
        gone = "tictactoe: the other game has gone silent for 10 seconds\n"
        self.assertEqual((status, err, friend_status, friend_err),
                         (NOT_ENDED, gone, NOT_ENDED, gone))
        self.assertGreaterEqual(took, SILENT_SECONDS)

    def test_a_name_full_of_escape_sequences_reaches_the_screen_harmless(self):
        def fault(towards_host, line):
            named = towards_host and line.startswith(b"NAME")
            return b"NAME \x1b[2J\x1b]0;pwned\x07\xc2\x9bBob\n" if named else line
        (status, out, _), _, _ = faulty_pair(WIN, fault)
        self.assertEqual(status, 0)
        self.assertNotIn("\x1b", out)
        self.assertNotIn("\x07", out)
        self.assertEqual(after_joining(out), side(WIN, True, o="?[2J?]0;pwned??Bob"))


def run(*command):
    """Runs command, which must succeed."""
    subprocess.run(command, check=True, capture_output=True)


@unittest.skipUnless(os.geteuid() == 0, "network namespaces need root")
class TwoMachines(unittest.TestCase):
    """The host and the friend each in a network namespace of its own, the
    two joined by a veth pair: the friend joins with the line that the host
    shows for the friend's side of the pair, over IPv4 and IPv6."""

    def setUp(self):
        self.names = [f"tictactoe-{os.getpid()}-{side}" for side in ("host", "friend")]
        for name in self.names:
            run("ip", "netns", "add", name)
        self.addCleanup(lambda: [subprocess.run(["ip", "netns", "del", name],
                                                check=False) for name in self.names])
        run("ip", "link", "add", "ttt-h", "netns", self.names[0], "type", "veth", "peer", "ttt-f",
            "netns",
            self.names[1])
        for name, link, number in ((self.names[0], "ttt-h", 1), (self.names[1], "ttt-f", 2)):
            run("ip", "-n", name, "addr", "add", f"10.77.0.{number}/24", "dev", link)
            run("ip", "-n", name, "addr", "add", f"fd77::{number}/64", "dev", link, "nodad")
            run("ip", "-n", name, "link", "set", link, "up")
            run("ip", "-n", name, "link", "set", "lo", "up")

    def test_the_friend_joins_with_the_printed_line(self):
        for address, friend_address in (("10.77.0.1", "10.77.0.2"), ("[fd77::1]", "fd77::2")):
            with self.subTest(address=address):
                host = Game(["--host"], ann(WIN), netns=self.names[0])
                try:
                    line = host.wait_for(
                        rf"\ntictactoe --join ({re.escape(address)}:41414) (\S+)\n")
                    friend = Game(["--join", line.group(1), line.group(2)], bob(WIN),
                                  netns=self.names[1])
                    (status, out, _), (friend_status, friend_out,
                                       _) = host.finish(), friend.finish()
                    self.assertEqual((status, friend_status), (0, 0))
                    self.assertEqual(after_joining(out, friend_address), side(WIN, True))
                    self.assertEqual(after_welcome(friend_out, f"{address}:41414"),
                                     side(WIN, False))
                finally:
                    host.stop()

    def test_a_host_that_drops_every_packet_times_out(self):
        # The friend's route to 10.77.1.0/24 goes to the host's side, which
        # forwards nothing: every packet there is dropped, unanswered.
        run("ip", "-n", self.names[1], "route", "add", "10.77.1.0/24", "via", "10.77.0.1")
        started = time.monotonic()
        friend = Game(["--join", "10.77.1.9", "AAAAAA"], netns=self.names[1])
        self.assertEqual(friend.finish(LATE_SECONDS),
                         (NOT_ENDED, "",
                          "tictactoe: cannot join 10.77.1.9:41414: Connection timed out\n"))
        self.assertGreaterEqual(time.monotonic() - started, SILENT_SECONDS)

    def test_a_name_that_does_not_resolve_and_an_unreachable_host(self):
        friend = Game(["--join", "no-such-host.invalid", "AAAAAA"], netns=self.names[1])
        status, _, err = friend.finish(LATE_SECONDS)
        self.assertEqual(status, NOT_ENDED)
        self.assertRegex(err, r"^tictactoe: cannot join no-such-host\.invalid: .+\n$")
        friend = Game(["--join", "192.0.2.9:41414", "AAAAAA"], netns=self.names[1])
        self.assertEqual(friend.finish(LATE_SECONDS),
                         (NOT_ENDED, "",
                          "tictactoe: cannot join 192.0.2.9:41414: Network is unreachable\n"))


if __name__ == "__main__":
    run_tests(COMMAND)

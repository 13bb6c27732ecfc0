#include "network_game.h"

#include <array>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <streambuf>
#include <utility>
#include <vector>

#include "board.h"
#include "console.h"
#include "game.h"
#include "moves.h"
#include "network.h"
#include "peer_link.h"
#include "score.h"

namespace {

using Clock = std::chrono::steady_clock;
using Kind = PeerMessage::Kind;

// The exit status of a game over the network that could not be had or did
// not end.
constexpr int kNotEnded = 3;

// How long a comer has to give its first line, a connection to be made,
// and the host to answer the friend's first line.
constexpr auto kComerSeconds = std::chrono::seconds(10);
constexpr int kConnectMs = 10000;

// The wrong codes after which the host stops waiting, and the comers that
// may wait for their first line at once (the next are closed unheard).
constexpr int kMostWrongCodes = 5;
constexpr std::size_t kMostComers = 8;

// What a game over the network says when the other player leaves it.
constexpr std::string_view kLeftMidGame = "The other player has left; the game did not end.";

// Writes "tictactoe: " and why, a line, to standard error; returns the exit
// status of a game that could not be had or did not end.
int fail(const std::string& why) {
  std::cerr << "tictactoe: " + why + '\n' << std::flush;
  return kNotEnded;
}

// Standard input with what was typed while the host waited, read then,
// before it: the game's reads take the typed bytes first.
class TypedAhead : public std::streambuf {
 public:
  TypedAhead(std::string typed, std::streambuf* rest) : typed_(std::move(typed)), rest_(rest) {
    setg(typed_.data(), typed_.data(), typed_.data() + typed_.size());
  }

 protected:
  int_type underflow() override { return rest_->sgetc(); }
  int_type uflow() override { return rest_->sbumpc(); }

 private:
  std::string typed_;
  std::streambuf* rest_;
};

// A connection that has come to the host and not yet given its first line.
struct Comer {
  SocketHandle socket = kNoSocket;
  std::string from;
  LineReader reader;
  Clock::time_point deadline;
};

// What the host's wait for a friend comes to: the friend's connection and
// what arrived on it after its first line, or the exit status where the
// wait ended without one.
struct Joined {
  SocketHandle socket = kNoSocket;
  LineReader reader;
  int status = 0;
};

// The host's wait for a friend: the listening socket, the code, the comers
// that have not given their first line, the wrong codes given so far, and
// what the player typed meanwhile.
class FriendWait {
 public:
  FriendWait(SocketHandle listener, std::string code)
      : listener_(listener), code_(std::move(code)) {}
  FriendWait(const FriendWait&) = delete;
  FriendWait& operator=(const FriendWait&) = delete;
  FriendWait(FriendWait&&) = delete;
  FriendWait& operator=(FriendWait&&) = delete;
  ~FriendWait() {
    for (const Comer& comer : comers_) {
      close_socket(comer.socket);
    }
  }

  // Waits for a friend with the code; returns them, or how the wait ended.
  Joined run();

  // Returns what the player typed while the host waited.
  [[nodiscard]] std::string typed() const { return typed_; }

 private:
  // Waits once for any of the sockets, or standard input; returns false
  // where Ctrl-C was pressed.
  bool wait_once(std::vector<bool>& ready, bool& input_ready);
  // Takes a new comer; returns false, with why, where none could be taken.
  bool take_comer(std::string& why);
  // Hears the comer at index where it is ready, or drops it where its time
  // is up; returns true where the wait is over (joined).
  bool settle(std::size_t index, bool ready, Joined& joined);
  // Reads what comer sent; returns true where it is done with (refused,
  // gone, or the friend, in joined).
  bool hear(Comer& comer, Joined& joined);
  // Answers comer's first line; returns true where it is done with.
  bool answer(Comer& comer, const std::string& line, Joined& joined);
  // Refuses comer with why (a refusal's message), saying shown.
  static void refuse(const Comer& comer, const PeerMessage& why, const std::string& shown);

  SocketHandle listener_;
  std::string code_;
  std::vector<Comer> comers_;
  int wrong_codes_ = 0;
  bool watch_input_ = true;
  std::string typed_;
};

Joined FriendWait::run() {
  Joined joined;
  for (;;) {
    std::vector<bool> ready;
    bool input_ready = false;
    if (!wait_once(ready, input_ready)) {
      write_line("Stopped waiting.");
      return joined;
    }
    if (input_ready) {
      std::array<char, 256> bytes{};
      const std::size_t got = read_input_now(bytes.data(), bytes.size());
      if (got == 0) {
        write_line("");
        return joined;
      }
      typed_.append(bytes.data(), got);
      watch_input_ = false;
    }
    for (std::size_t index = comers_.size(); index-- > 0;) {
      if (settle(index, ready[index + 1], joined)) {
        return joined;
      }
    }
    std::string why;
    if (ready[0] && !take_comer(why)) {
      joined.status = fail("cannot take a connection: " + why);
      return joined;
    }
  }
}

bool FriendWait::settle(std::size_t index, bool ready, Joined& joined) {
  Comer& comer = comers_[index];
  bool done = false;
  if (ready) {
    done = hear(comer, joined);
  } else if (Clock::now() >= comer.deadline) {
    write_line("A comer from " + comer.from + " sent no code within 10 seconds; dropped.");
    done = true;
  }
  if (done) {
    if (joined.socket != comer.socket) {
      close_after_sending(comer.socket);
    }
    comers_.erase(comers_.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return joined.socket != kNoSocket || joined.status != 0;
}

bool FriendWait::wait_once(std::vector<bool>& ready, bool& input_ready) {
  std::vector<SocketHandle> sockets{listener_};
  auto wait = std::chrono::milliseconds(1000);
  for (const Comer& comer : comers_) {
    sockets.push_back(comer.socket);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(comer.deadline - Clock::now());
    wait = std::max(std::chrono::milliseconds(0), std::min(wait, left));
  }
  wait_readable(sockets, watch_input_, static_cast<int>(wait.count()), ready, input_ready);
  return !interrupted();
}

bool FriendWait::take_comer(std::string& why) {
  Comer comer;
  comer.socket = accept_comer(listener_, comer.from, why);
  if (comer.socket == kNoSocket) {
    return false;
  }
  if (comers_.size() >= kMostComers) {
    close_socket(comer.socket);
    return true;
  }
  comer.deadline = Clock::now() + kComerSeconds;
  comers_.push_back(std::move(comer));
  return true;
}

bool FriendWait::hear(Comer& comer, Joined& joined) {
  std::array<char, 128> bytes{};
  std::string why;
  const long received = receive_some(comer.socket, bytes.data(), bytes.size(), why);
  if (received <= 0) {
    return true;
  }
  comer.reader.add(std::string_view(bytes.data(), static_cast<std::size_t>(received)));
  std::string line;
  const LineReader::Status status = comer.reader.next(line);
  if (status == LineReader::Status::waiting) {
    return false;
  }
  if (status == LineReader::Status::too_long) {
    line.clear();
  }
  return answer(comer, line, joined);
}

bool FriendWait::answer(Comer& comer, const std::string& line, Joined& joined) {
  const std::optional<PeerMessage> message = parse_message(line);
  if (!message || message->kind != Kind::join) {
    refuse(comer, {Kind::refused, 0, std::string(kRefusedProtocol)},
           "A comer from " + comer.from + " did not speak the game's protocol; refused.");
  } else if (message->number != kProtocolVersion) {
    refuse(comer, {Kind::refused, kProtocolVersion, std::string(kRefusedVersion)},
           "A comer from " + comer.from + " plays version " + std::to_string(message->number) +
               " of the game's protocol; refused.");
  } else if (!code_matches(message->text, code_)) {
    ++wrong_codes_;
    refuse(comer, {Kind::refused, 0, std::string(kRefusedCode)},
           "A comer from " + comer.from + " gave a wrong code (" + std::to_string(wrong_codes_) +
               " of " + std::to_string(kMostWrongCodes) + ").");
    if (wrong_codes_ >= kMostWrongCodes) {
      joined.status =
          fail(std::to_string(kMostWrongCodes) +
               " wrong codes given: stopped waiting, as someone may be guessing the code");
    }
  } else {
    std::string why;
    send_all(comer.socket, message_line({Kind::welcome, 0, {}}), why);
    write_line("A friend has joined from " + comer.from + ".");
    joined.socket = comer.socket;
    joined.reader = std::move(comer.reader);
  }
  return true;
}

void FriendWait::refuse(const Comer& comer, const PeerMessage& why, const std::string& shown) {
  std::string failure;
  send_all(comer.socket, message_line(why), failure);
  write_line(shown);
}

// Returns the next message of link's where it is of kind; otherwise
// nothing, after saying why: the link's failure, the other player's
// leaving, or a message out of its place.
std::optional<PeerMessage> receive_kind(PeerLink& link, Kind kind) {
  std::optional<PeerMessage> message = link.receive();
  if (!message) {
    fail(link.failure());
  } else if (message->kind == Kind::leave) {
    write_line(kLeftMidGame);
  } else if (message->kind != kind) {
    fail("the other game sent a message out of its place");
  } else {
    return message;
  }
  return std::nullopt;
}

// Returns the index of the cell that differs between before and the board.
std::size_t changed_cell(const std::array<char, 9>& before) {
  std::size_t index = 0;
  while (before.at(index) == board.at(index)) {
    ++index;
  }
  return index;
}

// Plays the player's move at this console, the mark given, and sends it;
// returns true, or false with the exit status where the game stops there.
bool play_own_move(PeerLink& link, bool x, int& status) {
  const std::array<char, 9> before = board;
  link.set_typing(true, std::string(kLeftMidGame) + '\n', kNotEnded);
  x ? get_x_player_choice() : get_o_player_choice();
  link.set_typing(false);
  if (input_ended()) {
    link.send({Kind::leave, 0, {}});
    status = 0;
    return false;
  }
  if (link.has_message()) {
    status = fail("the other game sent a message out of turn");
    return false;
  }
  link.send({Kind::move, static_cast<int>(changed_cell(before)) + 1, {}});
  return true;
}

// Takes the other player's move, the mark given, from link; returns true,
// or false with the exit status where the game stops there.
bool take_other_move(PeerLink& link, bool x, const std::string& mover, int& status) {
  write_line("Waiting for " + mover + "'s move.");
  const std::optional<PeerMessage> move = receive_kind(link, Kind::move);
  if (!move) {
    status = kNotEnded;
    return false;
  }
  char& cell = board.at(static_cast<std::size_t>(move->number - 1));
  if (cell != ' ') {
    status = fail("the other game played a cell that is taken");
    return false;
  }
  cell = x ? 'X' : 'O';
  return true;
}

// Reads this console's player's name and sends it, then takes the other's,
// shown harmless; returns false with the exit status where the game stops.
bool exchange_names(PeerLink& link, bool host, std::string& x_name, std::string& o_name,
                    int& status) {
  std::string own;
  link.set_typing(true, std::string(kLeftMidGame) + '\n', kNotEnded);
  const bool named = read_name(host ? kXNamePrompt : kONamePrompt, own);
  link.set_typing(false);
  if (!named) {
    link.send({Kind::leave, 0, {}});
    status = 0;
    return false;
  }
  link.send({Kind::name, 0, name_to_send(own)});
  write_line(host ? "Waiting for the O player's name." : "Waiting for the X player's name.");
  const std::optional<PeerMessage> other = receive_kind(link, Kind::name);
  if (!other) {
    status = kNotEnded;
    return false;
  }
  (host ? x_name : o_name) = own;
  (host ? o_name : x_name) = harmless_name(other->text);
  return true;
}

// Plays one game across the two consoles, this one the host's (X) or the
// friend's (O); returns its outcome, 'X', 'O' or 'D', or 'C' where it
// stopped before its end, with the exit status. other gets the other
// player's name.
char play_network_game(PeerLink& link, bool host, std::string& other, int& status) {
  std::string x_name;
  std::string o_name;
  if (!exchange_names(link, host, x_name, o_name, status)) {
    return 'C';
  }
  other = host ? o_name : x_name;
  for (;;) {
    const bool x_to_move = start_pass();
    const std::string& mover = x_to_move ? x_name : o_name;
    write_line(mover + std::string(kTurnAfterName));
    const bool played = x_to_move == host ? play_own_move(link, x_to_move, status)
                                          : take_other_move(link, x_to_move, mover, status);
    if (!played) {
      return 'C';
    }
    const char outcome = check_winner();
    if (outcome == 'X' || outcome == 'O') {
      announce_win((outcome == 'X' ? x_name : o_name) + std::string(kWinAfterName));
    } else if (outcome == 'D') {
      announce_draw();
    }
    if (outcome != 'C') {
      return outcome;
    }
  }
}

// Asks whether to play again once both have seen the score, and waits for
// the other's answer; returns true where both play on, false with the exit
// status where the games end.
bool both_play_again(PeerLink& link, const Score& score, const std::string& other, int& status) {
  const std::string final_score = "Final score: " + score_line(score, console_takes_utf8());
  status = 0;
  if (!after_the_game()) {
    link.send({Kind::leave, 0, {}});
    write_line(final_score);
    return false;
  }
  write_line(score_line(score, console_takes_utf8()));
  link.set_typing(true, other + " has left.\n" + final_score + '\n', 0);
  const bool again = play_again();
  link.set_typing(false);
  link.send({again ? Kind::again : Kind::leave, 0, {}});
  if (!again) {
    write_line(final_score);
    return false;
  }
  write_line("Waiting for " + other + " to play again.");
  const std::optional<PeerMessage> answer = link.receive();
  if (!answer) {
    status = fail(link.failure());
    return false;
  }
  if (answer->kind == Kind::again) {
    return true;
  }
  if (answer->kind == Kind::leave) {
    write_line(other + " has left.");
    write_line(final_score);
    return false;
  }
  status = fail("the other game sent a message out of its place");
  return false;
}

// The games that one run plays over the network, as the command line asks
// for them, and their exit status.
struct Session {
  SocketHandle socket = kNoSocket;
  LineReader reader;
  bool host = false;
  bool play_on = false;
  int status = 0;
};
Session session;

// Plays the session's games, one or, with play_on, one after another.
void play_session() {
  PeerLink link(session.socket, std::move(session.reader));
  Score score;
  for (bool first = true;; first = false) {
    if (!first) {
      clear_console();
      clear_board();
    }
    std::string other;
    const char outcome = play_network_game(link, session.host, other, session.status);
    if (outcome == 'C') {
      return;
    }
    count_outcome(score, outcome);
    if (!session.play_on) {
      link.send({Kind::leave, 0, {}});
      return;
    }
    if (!both_play_again(link, score, other, session.status)) {
      return;
    }
  }
}

// Plays the games on socket, whose reader holds what arrived after the
// first lines; returns the exit status.
int play_over(SocketHandle socket, LineReader reader, bool host, bool play_on) {
  session = Session{socket, std::move(reader), host, play_on, 0};
  const int written = exit_status_of(play_session);
  return written != 0 ? written : session.status;
}

// Waits up to the comer's time for one line from socket into reader;
// returns the line's message, or nothing with why.
std::optional<PeerMessage> first_answer(SocketHandle socket, LineReader& reader, std::string& why) {
  const auto deadline = Clock::now() + kComerSeconds;
  std::string line;
  LineReader::Status status = LineReader::Status::waiting;
  while (status == LineReader::Status::waiting) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    std::vector<bool> ready;
    bool no_input = false;
    wait_readable({socket}, false,
                  static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)),
                  ready, no_input);
    if (!ready[0]) {
      why = "no answer within 10 seconds";
      return std::nullopt;
    }
    std::array<char, 128> bytes{};
    const long received = receive_some(socket, bytes.data(), bytes.size(), why);
    if (received == 0) {
      why = "the host closed the connection";
      return std::nullopt;
    }
    if (received < 0) {
      why.insert(0, "the connection failed: ");
      return std::nullopt;
    }
    reader.add(std::string_view(bytes.data(), static_cast<std::size_t>(received)));
    status = reader.next(line);
  }
  std::optional<PeerMessage> message =
      status == LineReader::Status::line ? parse_message(line) : std::nullopt;
  why = "the host sent what this game does not take";
  return message;
}

// Returns why the host's answer refuses the friend, or "" for a welcome.
std::string refusal(const PeerMessage& answer, const std::string& code) {
  if (answer.kind == Kind::welcome) {
    return "";
  }
  if (answer.kind != Kind::refused) {
    return "the host sent what this game does not take";
  }
  if (answer.text == kRefusedCode) {
    return "the host refused the code " + code;
  }
  if (answer.text == kRefusedVersion) {
    std::string why = "the host plays version " + std::to_string(answer.number);
    why += " of the game's protocol, this game " + std::to_string(kProtocolVersion);
    return why;
  }
  return "the host did not take this game's first line";
}

// Returns a join code made fresh from the system's random source, which
// is gone once it is made.
std::string fresh_code() {
  std::random_device random;
  return make_code(random);
}

}  // namespace

int host_game(unsigned port, bool play_on) {
  // The code first: a random source may hold a descriptor of its own
  // (libc++'s opens /dev/urandom) until it is gone.
  const std::string code = fresh_code();
  std::string why;
  const SocketHandle listener = listen_on(port, why);
  if (listener == kNoSocket) {
    return fail("cannot listen on port " + std::to_string(port) + ": " + why);
  }
  const unsigned bound = bound_port(listener);
  write_line("Waiting for a friend on port " + std::to_string(bound) +
             "; to join, they type one of these lines:");
  for (const std::string& address : reachable_addresses()) {
    write_line("tictactoe --join " + join_target_text(address, bound) + ' ' + code);
  }
  catch_interrupt();
  Joined joined;
  std::string typed;
  {
    FriendWait wait(listener, code);
    joined = wait.run();
    typed = wait.typed();
  }
  release_interrupt();
  // A second comer is refused from now on.
  close_socket(listener);
  if (joined.socket == kNoSocket) {
    return joined.status;
  }
  TypedAhead input(typed, std::cin.rdbuf());
  std::streambuf* const keyboard = std::cin.rdbuf(&input);
  const int status = play_over(joined.socket, std::move(joined.reader), true, play_on);
  std::cin.rdbuf(keyboard);
  return status;
}

int join_game(const JoinTarget& target, const std::string& code, bool play_on) {
  std::string why;
  bool resolved = true;
  const SocketHandle socket = connect_to(target.host, target.port, kConnectMs, resolved, why);
  if (socket == kNoSocket) {
    return fail("cannot join " +
                (resolved ? join_target_text(target.host, target.port) : target.host) + ": " + why);
  }
  LineReader reader;
  send_all(socket, message_line({Kind::join, kProtocolVersion, code}), why);
  const std::optional<PeerMessage> answer = first_answer(socket, reader, why);
  const std::string refused = answer ? refusal(*answer, code) : why;
  if (!refused.empty()) {
    close_socket(socket);
    return fail(refused);
  }
  write_line("Joined the game at " + join_target_text(target.host, target.port) + "; you play O.");
  return play_over(socket, std::move(reader), false, play_on);
}

#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>

// The lines that two games send each other when two players play over the
// network, and what each game checks of the other's bytes before it uses
// them. doc/network.md describes the protocol for anyone who writes another
// client of it.

// The version of the protocol, which the friend's first line names.
constexpr int kProtocolVersion = 1;

// The TCP port that a host listens on unless it is told another.
constexpr unsigned kDefaultPort = 41414;

// The longest line that either side sends or takes, its line end included.
constexpr std::size_t kMaxLineBytes = 100;

// The longest name sent, in bytes: a longer one is cut to it.
constexpr std::size_t kMaxNameBytes = 64;

// The join code: this many characters of the alphabet, which leaves out the
// characters that look alike (0 and O, 1, I and L).
constexpr std::size_t kCodeLength = 6;
constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

// One message, as a line holds it.
struct PeerMessage {
  enum class Kind { join, welcome, refused, name, move, ping, again, leave };
  Kind kind = Kind::ping;
  // join: the protocol's version that the friend plays; move: the cell, 1
  // to 9; refused for the version: the host's version.
  int number = 0;
  // join: the code given; name: the name; refused: why (kRefused...).
  std::string text;
};

// Why a host refuses a friend.
constexpr std::string_view kRefusedCode = "CODE";
constexpr std::string_view kRefusedVersion = "VERSION";
constexpr std::string_view kRefusedProtocol = "PROTOCOL";

// Returns the message that line (with no line end) holds, or nothing where
// it holds none: an unknown word, a field out of its range, a space too
// many or too few.
std::optional<PeerMessage> parse_message(std::string_view line);

// Returns the line that sends message, its line end included.
std::string message_line(const PeerMessage& message);

// The bytes that come from the other game, gathered into lines, each
// checked against the longest line before it is given on.
class LineReader {
 public:
  enum class Status { waiting, line, too_long };

  // Takes bytes that arrived.
  void add(std::string_view bytes);

  // Gives the next whole line in line, without its line end, and returns
  // line; returns waiting where no whole line has arrived, or too_long
  // where a line runs past the longest, whole or not.
  Status next(std::string& line);

 private:
  std::string pending_;
};

// Returns name as this console shows a name that came from the network:
// every control character (C0, DEL and C1), and every byte that is not
// part of a well-formed UTF-8 character, shown as '?', so that no escape
// sequence of the other's reaches the terminal.
std::string harmless_name(std::string_view name);

// Returns name cut to the longest name sent, at a character's boundary.
std::string name_to_send(std::string_view name);

// Returns a fresh join code, drawn from random.
std::string make_code(std::random_device& random);

// Returns true when given is the code, in either case.
bool code_matches(std::string_view given, std::string_view code);

// Returns the port that text names (decimal digits alone), 1 to 65535, or
// 0 to 65535 where zero is allowed; nothing otherwise.
std::optional<unsigned> parse_port(std::string_view text, bool zero_allowed);

// A host to join, as --join names it: a name or an address, and a port.
struct JoinTarget {
  std::string host;
  unsigned port = kDefaultPort;
};

// Returns the host and port that text names: HOST, HOST:PORT, or an IPv6
// address bare or in brackets, [ADDRESS] or [ADDRESS]:PORT; nothing where
// the host is empty or the port is not one.
std::optional<JoinTarget> parse_join_target(std::string_view text);

// Returns the host and port as a join line writes them: an IPv6 address in
// brackets.
std::string join_target_text(std::string_view host, unsigned port);

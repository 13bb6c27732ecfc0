#include "peer_protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace {

using Kind = PeerMessage::Kind;

// The words that begin each kind's line.
constexpr std::array<std::pair<Kind, std::string_view>, 8> kWords = {{
    {Kind::join, "TICTACTOE"},
    {Kind::welcome, "WELCOME"},
    {Kind::refused, "REFUSED"},
    {Kind::name, "NAME"},
    {Kind::move, "MOVE"},
    {Kind::ping, "PING"},
    {Kind::again, "AGAIN"},
    {Kind::leave, "LEAVE"},
}};

// The longest code that a friend's line may give: a wrong one is answered
// as wrong, one longer than this as not the protocol.
constexpr std::size_t kMaxGivenCode = 16;

// Returns true when text is 1 to size decimal digits, with no 0 before
// another digit: each number has one way to be written.
bool decimal(std::string_view text, std::size_t size) {
  return !text.empty() && text.size() <= size && (text[0] != '0' || text.size() == 1) &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Returns the number that text holds, 1 to 3 decimal digits, or nothing.
std::optional<int> small_number(std::string_view text) {
  if (!decimal(text, 3)) {
    return std::nullopt;
  }
  int number = 0;
  for (const char digit : text) {
    number = number * 10 + (digit - '0');
  }
  return number;
}

// Returns true when text is 1 to kMaxGivenCode letters and digits.
bool looks_like_code(std::string_view text) {
  return !text.empty() && text.size() <= kMaxGivenCode &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Returns the join message of the fields after its word ("1 CODE").
std::optional<PeerMessage> parse_join(std::string_view rest) {
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<int> version = small_number(rest.substr(0, space));
  const std::string_view code = rest.substr(space + 1);
  if (!version || !looks_like_code(code)) {
    return std::nullopt;
  }
  return PeerMessage{Kind::join, *version, std::string(code)};
}

// Returns the refusal of the fields after its word ("CODE", "PROTOCOL" or
// "VERSION 1").
std::optional<PeerMessage> parse_refused(std::string_view rest) {
  if (rest == kRefusedCode || rest == kRefusedProtocol) {
    return PeerMessage{Kind::refused, 0, std::string(rest)};
  }
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos || rest.substr(0, space) != kRefusedVersion) {
    return std::nullopt;
  }
  const std::optional<int> version = small_number(rest.substr(space + 1));
  if (!version) {
    return std::nullopt;
  }
  return PeerMessage{Kind::refused, *version, std::string(kRefusedVersion)};
}

// Returns the message of kind with the fields after its word, rest (empty
// where the line is the word alone, has_rest false).
std::optional<PeerMessage> parse_fields(Kind kind, bool has_rest, std::string_view rest) {
  switch (kind) {
    case Kind::join: return has_rest ? parse_join(rest) : std::nullopt;
    case Kind::refused: return has_rest ? parse_refused(rest) : std::nullopt;
    case Kind::name:
      if (!has_rest || rest.empty() || rest.size() > kMaxNameBytes) {
        return std::nullopt;
      }
      return PeerMessage{kind, 0, std::string(rest)};
    case Kind::move:
      if (!has_rest || rest.size() != 1 || rest[0] < '1' || rest[0] > '9') {
        return std::nullopt;
      }
      return PeerMessage{kind, rest[0] - '0', {}};
    default: return has_rest ? std::nullopt : std::optional<PeerMessage>(PeerMessage{kind, 0, {}});
  }
}

// Returns the length of the well-formed UTF-8 character that begins text,
// or 0 where none does: no overlong form, no surrogate, nothing past
// U+10FFFF.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0U) != 0x80U) {
      return 0;
    }
    point = point << 6U | (byte(at) & 0x3FU);
  }
  constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  if (point < kLeast.at(length) || surrogate || point > 0x10FFFF) {
    return 0;
  }
  return length;
}

// Returns true when text may be a host's name or address: letters,
// digits, and the dots, hyphens, underscores, colons and percent signs
// (an IPv6 address's zone) that names and addresses hold.
bool host_name_like(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view(".-_:%").find(c) != std::string_view::npos;
  });
}

}  // namespace

std::optional<PeerMessage> parse_message(std::string_view line) {
  const std::size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const bool has_rest = space != std::string_view::npos;
  const std::string_view rest = has_rest ? line.substr(space + 1) : std::string_view();
  for (const auto& [kind, known] : kWords) {
    if (word == known) {
      return parse_fields(kind, has_rest, rest);
    }
  }
  return std::nullopt;
}

std::string message_line(const PeerMessage& message) {
  std::string line;
  for (const auto& [kind, word] : kWords) {
    if (kind == message.kind) {
      line = word;
    }
  }
  switch (message.kind) {
    case Kind::join: line += ' ' + std::to_string(message.number) + ' ' + message.text; break;
    case Kind::refused:
      line += ' ' + message.text;
      if (message.text == kRefusedVersion) {
        line += ' ' + std::to_string(message.number);
      }
      break;
    case Kind::name: line += ' ' + message.text; break;
    case Kind::move: line += ' ' + std::to_string(message.number); break;
    default: break;
  }
  return line + '\n';
}

void LineReader::add(std::string_view bytes) { pending_ += bytes; }

LineReader::Status LineReader::next(std::string& line) {
  const std::size_t end = pending_.find('\n');
  if (end == std::string::npos) {
    return pending_.size() >= kMaxLineBytes ? Status::too_long : Status::waiting;
  }
  if (end + 1 > kMaxLineBytes) {
    return Status::too_long;
  }
  line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return Status::line;
}

std::string harmless_name(std::string_view name) {
  std::string shown;
  std::size_t at = 0;
  while (at < name.size()) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += name[at++];
      continue;
    }
    const std::size_t length = utf8_length(name.substr(at));
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0;
    if (length == 0 || c1) {
      shown += '?';
      at += length == 0 ? 1 : length;
    } else {
      shown += name.substr(at, length);
      at += length;
    }
  }
  return shown;
}

std::string name_to_send(std::string_view name) {
  std::size_t size = std::min(name.size(), kMaxNameBytes);
  // A byte 10xxxxxx continues a character: the cut goes before its lead.
  while (size < name.size() && size > 0 &&
         (static_cast<unsigned char>(name[size]) & 0xC0U) == 0x80U) {
    --size;
  }
  return std::string(name.substr(0, size));
}

std::string make_code(std::random_device& random) {
  std::uniform_int_distribution<std::size_t> draw(0, kCodeAlphabet.size() - 1);
  std::string code;
  for (std::size_t index = 0; index < kCodeLength; ++index) {
    code += kCodeAlphabet[draw(random)];
  }
  return code;
}

bool code_matches(std::string_view given, std::string_view code) {
  return given.size() == code.size() &&
         std::equal(given.begin(), given.end(), code.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) ==
                  std::toupper(static_cast<unsigned char>(b));
         });
}

std::optional<unsigned> parse_port(std::string_view text, bool zero_allowed) {
  if (!decimal(text, 5)) {
    return std::nullopt;
  }
  unsigned port = 0;
  for (const char digit : text) {
    port = port * 10 + static_cast<unsigned>(digit - '0');
  }
  if (port > 65535 || (port == 0 && !zero_allowed)) {
    return std::nullopt;
  }
  return port;
}

std::optional<JoinTarget> parse_join_target(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    host = text.substr(1, close - 1);
    const std::string_view after = text.substr(close + 1);
    if (!after.empty() && (after.front() != ':' || (port = after.substr(1)).empty())) {
      return std::nullopt;
    }
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (port.empty()) {
      return std::nullopt;
    }
  }
  const std::optional<unsigned> number = port.empty() ? kDefaultPort : parse_port(port, false);
  if (!host_name_like(host) || !number) {
    return std::nullopt;
  }
  return JoinTarget{std::string(host), *number};
}

std::string join_target_text(std::string_view host, unsigned port) {
  std::string text(host);
  if (host.find(':') != std::string_view::npos) {
    text = '[' + text + ']';
  }
  return text + ':' + std::to_string(port);
}

// Reads each input as the bytes that the other game sends over the
// network, in pieces of sizes that the input's own bytes choose, as a
// connection delivers them: every line given must be within the longest,
// every line taken as a message must be the line that sends that message,
// and every name must be shown with no control character and as
// well-formed UTF-8, and sent within the longest name. The whole input,
// taken as the host of --join, must come back from its join line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "peer_protocol.h"

namespace {

// Stops the run where what must hold does not.
void check(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Returns true when text is well-formed UTF-8 with no control character.
bool harmless(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte == 0x7F ||
        (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0)) {
      return false;
    }
  }
  return harmless_name(text) == text;
}

// Checks what a line given by the reader may hold.
void check_line(const std::string& line) {
  check(line.size() < kMaxLineBytes && line.find('\n') == std::string::npos);
  const std::optional<PeerMessage> message = parse_message(line);
  if (message) {
    check(message_line(*message) == line + '\n');
  }
  const std::string shown = harmless_name(line);
  check(harmless(shown));
  const std::string sent = name_to_send(line);
  check(sent.size() <= kMaxNameBytes && line.compare(0, sent.size(), sent) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data),
                               size);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
  LineReader reader;
  std::string line;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t piece = 1 + static_cast<unsigned char>(input[at]) % 32;
    reader.add(input.substr(at + 1, piece));
    at += 1 + piece;
    LineReader::Status status = LineReader::Status::line;
    while ((status = reader.next(line)) == LineReader::Status::line) {
      check_line(line);
    }
    if (status == LineReader::Status::too_long) {
      break;
    }
  }
  const std::optional<JoinTarget> target = parse_join_target(input);
  if (target) {
    const std::optional<JoinTarget> again =
        parse_join_target(join_target_text(target->host, target->port));
    check(!target->host.empty() && again && again->host == target->host &&
          again->port == target->port);
  }
  return 0;
}

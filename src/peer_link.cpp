#include "peer_link.h"

#include <array>
#include <vector>

#include "console.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often each side says that it is there, how long a side may go unheard
// before it has gone silent, and how long the thread waits at most before it
// looks at both again.
constexpr auto kPingEvery = std::chrono::seconds(2);
constexpr auto kSilentAfter = std::chrono::seconds(10);
constexpr int kLookEveryMs = 100;

// The exit status of a game over the network that did not end.
constexpr int kNotEnded = 3;

}  // namespace

PeerLink::PeerLink(SocketHandle socket, LineReader reader)
    : socket_(socket), reader_(std::move(reader)), last_heard_(Clock::now()) {
  // The thread may end the program: from now on each write waits for that.
  share_output(true);
  watcher_ = std::thread([this] { watch(); });
}

PeerLink::~PeerLink() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  watcher_.join();
  share_output(false);
  shut_down_sending(socket_);
  close_socket(socket_);
}

void PeerLink::send(const PeerMessage& message) {
  std::string why;
  const std::lock_guard<std::mutex> lock(send_mutex_);
  // As send_all's failure (network_posix.cpp); the first failure is the
  // one told.
  if (!send_all(socket_, message_line(message), why) && failure().empty()) {  // GCOVR_EXCL_BR_LINE
    end("the connection failed: " + why);                                     // GCOVR_EXCL_LINE
  }
}

std::optional<PeerMessage> PeerLink::receive() {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait(lock, [this] { return !messages_.empty() || !failure_.empty(); });
  if (messages_.empty()) {
    return std::nullopt;
  }
  PeerMessage message = messages_.front();
  messages_.pop_front();
  return message;
}

bool PeerLink::has_message() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return !messages_.empty();
}

std::string PeerLink::failure() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void PeerLink::set_typing(bool typing, const std::string& leaving, int leaving_status) {
  const std::lock_guard<std::mutex> lock(mutex_);
  typing_ = typing;
  leaving_ = leaving;
  leaving_status_ = leaving_status;
  if (!typing) {
    return;
  }
  for (const PeerMessage& message : messages_) {
    if (message.kind == PeerMessage::Kind::leave) {
      end_from_aside(leaving_, "", leaving_status_);
    }
  }
  if (!failure_.empty()) {
    end_from_aside("", failure_, kNotEnded);
  }
}

void PeerLink::watch() {
  auto last_ping = Clock::now() - kPingEvery;
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_ || !failure_.empty()) {
        return;
      }
    }
    std::vector<bool> ready;
    bool no_input = false;
    wait_readable({socket_}, false, kLookEveryMs, ready, no_input);
    if (ready[0] && !take_bytes()) {
      return;
    }
    const auto now = Clock::now();
    if (now - last_ping >= kPingEvery) {
      send(PeerMessage{PeerMessage::Kind::ping, 0, {}});
      last_ping = now;
    }
    if (now - last_heard_ > kSilentAfter) {
      end("the other game has gone silent for 10 seconds");
    }
  }
}

bool PeerLink::take_bytes() {
  std::array<char, 512> bytes{};
  std::string why;
  const long received = receive_some(socket_, bytes.data(), bytes.size(), why);
  if (received == 0) {
    end("the other game closed the connection");
  } else if (received < 0) {
    end("the connection failed: " + why);
  }
  if (received <= 0) {
    return false;
  }
  reader_.add(std::string_view(bytes.data(), static_cast<std::size_t>(received)));
  std::string line;
  for (;;) {
    const LineReader::Status status = reader_.next(line);
    if (status == LineReader::Status::waiting) {
      return true;
    }
    const std::optional<PeerMessage> message =
        status == LineReader::Status::line ? parse_message(line) : std::nullopt;
    if (!message) {
      end(status == LineReader::Status::too_long
              ? "the other game sent a line longer than the game's longest"
              : "the other game sent a line that is not the game's");
      return false;
    }
    last_heard_ = Clock::now();
    if (message->kind != PeerMessage::Kind::ping) {
      keep(*message);
    }
  }
}

void PeerLink::end(const std::string& why) {
  const std::lock_guard<std::mutex> lock(mutex_);
  failure_ = why;
  arrived_.notify_all();
  if (typing_) {
    end_from_aside("", failure_, kNotEnded);
  }
}

void PeerLink::keep(const PeerMessage& message) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (typing_ && message.kind == PeerMessage::Kind::leave) {
    end_from_aside(leaving_, "", leaving_status_);
  }
  messages_.push_back(message);
  arrived_.notify_all();
}

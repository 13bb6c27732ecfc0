#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "network.h"
#include "peer_protocol.h"

// The connection to the other game, once it has joined: a thread of its
// own reads it, line by line, each checked, keeps the messages for the
// game in order, and sends a PING every two seconds, so that each side
// knows the other is there; a side heard from for ten seconds has gone
// silent. A line too long, one that is no message, the end of the
// connection or its failure, and silence each end the link with one line
// that says why (failure()).
class PeerLink {
 public:
  // Takes socket, the connection to the other game, and reader, which holds
  // what arrived on it before.
  PeerLink(SocketHandle socket, LineReader reader);
  PeerLink(const PeerLink&) = delete;
  PeerLink& operator=(const PeerLink&) = delete;
  PeerLink(PeerLink&&) = delete;
  PeerLink& operator=(PeerLink&&) = delete;
  // Stops the thread, ends what this side sends, and closes the socket.
  ~PeerLink();

  // Sends message; a send that fails ends the link.
  void send(const PeerMessage& message);

  // Returns the next message of the other game's, waiting for it; nothing
  // once the link has ended and every message before the end is taken.
  std::optional<PeerMessage> receive();

  // Returns true when a message of the other game's waits to be taken.
  bool has_message();

  // Returns why the link ended, as a line says it: "" while it lasts.
  std::string failure();

  // While the player types (typing true), the end of the link, or a
  // message of the kind that leaves (LEAVE), cannot wait for the read:
  // the link writes a line end, then the failure's line to standard error
  // and ends the program with status 3; or for a leaving, it writes
  // leaving (lines, each ended) to standard output and ends it with
  // leaving_status (end_from_aside, console.h).
  void set_typing(bool typing, const std::string& leaving = "", int leaving_status = 0);

 private:
  // What the thread does: reads, checks and keeps lines, and sends PINGs,
  // until the link ends or the game stops it.
  void watch();
  // Reads what has arrived; returns false once the link has ended.
  bool take_bytes();
  // Ends the link with why.
  void end(const std::string& why);
  // Keeps message for the game, or ends the program where the player
  // types and it leaves.
  void keep(const PeerMessage& message);

  SocketHandle socket_;
  LineReader reader_;
  std::mutex mutex_;
  std::mutex send_mutex_;
  std::condition_variable arrived_;
  std::deque<PeerMessage> messages_;
  std::string failure_;
  bool stopping_ = false;
  bool typing_ = false;
  std::string leaving_;
  int leaving_status_ = 0;
  std::chrono::steady_clock::time_point last_heard_;
  std::thread watcher_;
};

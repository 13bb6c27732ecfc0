#include "network.h"

// The web page's and node's game has no sockets: a game over the network
// is had only from a console's game.

// Why nothing here has a socket.
constexpr const char* kNoNetwork = "this build of the game has no network";

SocketHandle listen_on(unsigned /*port*/, std::string& why) {
  why = kNoNetwork;
  return kNoSocket;
}

unsigned bound_port(SocketHandle /*listener*/) { return 0; }

std::vector<std::string> reachable_addresses() { return {}; }

SocketHandle accept_comer(SocketHandle /*listener*/, std::string& /*from*/, std::string& /*why*/) {
  return kNoSocket;
}

SocketHandle connect_to(const std::string& /*host*/, unsigned /*port*/, int /*timeout_ms*/,
                        bool& /*resolved*/, std::string& why) {
  why = kNoNetwork;
  return kNoSocket;
}

bool send_all(SocketHandle /*socket*/, std::string_view /*bytes*/, std::string& /*why*/) {
  return false;
}

long receive_some(SocketHandle /*socket*/, char* /*buffer*/, std::size_t /*size*/,
                  std::string& /*why*/) {
  return -1;
}

void wait_readable(const std::vector<SocketHandle>& sockets, bool /*watch_input*/,
                   int /*timeout_ms*/, std::vector<bool>& ready, bool& input_ready) {
  ready.assign(sockets.size(), false);
  input_ready = false;
}

std::size_t read_input_now(char* /*buffer*/, std::size_t /*size*/) { return 0; }

void shut_down_sending(SocketHandle /*socket*/) {}

void close_socket(SocketHandle /*socket*/) {}

void close_after_sending(SocketHandle /*socket*/) {}

void catch_interrupt() {}

bool interrupted() { return false; }

void release_interrupt() {}

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "network.h"

// The network of Linux and the other POSIX systems: BSD sockets.

namespace {

// How long a send may wait for the other side to read.
constexpr int kSendSeconds = 10;

// Set by Ctrl-C while a wait may be cut short.
volatile std::sig_atomic_t interrupt_pressed = 0;

// Notes that Ctrl-C was pressed.
extern "C" void note_interrupt(int /*signal*/) { interrupt_pressed = 1; }

// Returns the system's words for the last failure.
std::string last_error() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the network's failures are told by one thread at a time
  return std::strerror(errno);
}

// Returns the IPv4 address of an AF_INET socket address, and the IPv6
// address of an AF_INET6 one, each copied out of it: what the system gives
// is aligned as a sockaddr alone, which a 32-bit ARM's compiler will not
// take as the longer kinds.
in_addr ipv4_of(const sockaddr* address) {
  sockaddr_in copy{};
  std::memcpy(&copy, address, sizeof copy);
  return copy.sin_addr;
}

in6_addr ipv6_of(const sockaddr* address) {
  sockaddr_in6 copy{};
  std::memcpy(&copy, address, sizeof copy);
  return copy.sin6_addr;
}

// Returns the address of a socket address as text, or "" for one of
// another family. An IPv4 comer to an IPv6 socket, ::ffff:a.b.c.d, is
// a.b.c.d.
std::string address_text(const sockaddr* address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  if (address->sa_family == AF_INET) {
    const in_addr ipv4 = ipv4_of(address);
    inet_ntop(AF_INET, &ipv4, text.data(), text.size());
  } else if (address->sa_family == AF_INET6) {
    const in6_addr ipv6 = ipv6_of(address);
    constexpr std::size_t kMappedAt = 12;
    // The macro's own branches are not the game's.
    const bool mapped = IN6_IS_ADDR_V4MAPPED(&ipv6) != 0;  // GCOVR_EXCL_BR_LINE
    const void* bytes = mapped ? static_cast<const void*>(&ipv6.s6_addr[kMappedAt]) : &ipv6;
    inet_ntop(mapped ? AF_INET : AF_INET6, bytes, text.data(), text.size());
  }
  return text.data();
}

// Makes a connected socket send each line as it is written: a move, sent
// just after a PING, would otherwise wait for the other side's
// acknowledgement of it (Nagle's algorithm), some 40 ms.
void send_at_once(int socket_fd) {
  const int yes = 1;
  setsockopt(socket_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// Returns a socket of family bound to every address at port and
// listening, or kNoSocket with why.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the family, then the port
SocketHandle listen_family(int family, unsigned port, std::string& why) {
  const int socket_fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The system refuses a socket only when it is out of descriptors or of
  // memory, which no test of a dynamically linked game can bring about
  // past the loader's own files.
  // GCOVR_EXCL_START
  if (socket_fd < 0) {
    why = last_error();
    return kNoSocket;
  }
  // GCOVR_EXCL_STOP
  const int yes = 1;
  const int no = 0;
  setsockopt(socket_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_storage address{};
  socklen_t size = 0;
  if (family == AF_INET6) {
    // IPv4 comers too, as ::ffff:a.b.c.d.
    setsockopt(socket_fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(static_cast<std::uint16_t>(port));
    size = sizeof ipv6;
  } else {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(static_cast<std::uint16_t>(port));
    size = sizeof ipv4;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const int bound = bind(socket_fd, reinterpret_cast<sockaddr*>(&address), size);
  if ((bound == 0 ? listen(socket_fd, 8) : bound) != 0) {
    why = last_error();
    close(socket_fd);
    return kNoSocket;
  }
  return socket_fd;
}

// Returns a socket connected to address within timeout_ms, or kNoSocket
// with why. The time limit stays on the socket's sends: a side that reads
// nothing cannot hold the game in a send for longer.
SocketHandle connect_address(const addrinfo& address, int timeout_ms, std::string& why) {
  const int socket_fd = socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // As a listening socket's, above.
  // GCOVR_EXCL_START
  if (socket_fd < 0) {
    why = last_error();
    return kNoSocket;
  }
  // GCOVR_EXCL_STOP
  timeval limit{timeout_ms / 1000, static_cast<suseconds_t>(timeout_ms % 1000) * 1000};
  setsockopt(socket_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  send_at_once(socket_fd);
  if (connect(socket_fd, address.ai_addr, address.ai_addrlen) != 0) {
    // A connection that the time limit cut short is still in progress.
    // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread connects
    why = std::strerror(errno == EINPROGRESS ? ETIMEDOUT : errno);
    close(socket_fd);
    return kNoSocket;
  }
  return socket_fd;
}

// Returns true for an address that another machine may reach this one by:
// neither the loopback nor IPv6's link-local (fe80::/10).
bool reachable(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    return ntohl(ipv4_of(address).s_addr) >> 24U != 127U;
  }
  const in6_addr ipv6 = ipv6_of(address);
  const bool loopback = std::memcmp(&ipv6, &in6addr_loopback, sizeof ipv6) == 0;
  const unsigned prefix = static_cast<unsigned>(ipv6.s6_addr[0]) << 8U | ipv6.s6_addr[1];
  return !loopback && (prefix & 0xFFC0U) != 0xFE80U;
}

}  // namespace

SocketHandle listen_on(unsigned port, std::string& why) {
  const SocketHandle both = listen_family(AF_INET6, port, why);
  return both != kNoSocket ? both : listen_family(AF_INET, port, why);
}

unsigned bound_port(SocketHandle listener) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  getsockname(static_cast<int>(listener), reinterpret_cast<sockaddr*>(&address), &size);
  // The port stands at the same place in both families' addresses.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

std::vector<std::string> reachable_addresses() {
  ifaddrs* interfaces = nullptr;
  std::vector<std::string> ipv4;
  std::vector<std::string> ipv6;
  std::vector<std::string> loopback;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* each = interfaces; each != nullptr; each = each->ifa_next) {
      // An interface with no address of its own, which no machine of the
      // tests' has, is left out.
      // GCOVR_EXCL_START
      if (each->ifa_addr == nullptr) {
        continue;
      }
      // GCOVR_EXCL_STOP
      if ((each->ifa_flags & IFF_UP) == 0U) {
        continue;
      }
      const std::string text = address_text(each->ifa_addr);
      if (text.empty()) {
        continue;
      }
      auto& list = !reachable(each->ifa_addr)             ? loopback
                   : each->ifa_addr->sa_family == AF_INET ? ipv4
                                                          : ipv6;
      list.push_back(text);
    }
    freeifaddrs(interfaces);
  }
  ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
  return ipv4.empty() ? loopback : ipv4;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as network.h names them
SocketHandle accept_comer(SocketHandle listener, std::string& from, std::string& why) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const int socket_fd = accept4(static_cast<int>(listener), reinterpret_cast<sockaddr*>(&address),
                                &size, SOCK_CLOEXEC);
  if (socket_fd < 0) {
    why = last_error();
    return kNoSocket;
  }
  // A friend that reads nothing cannot hold the host in a send.
  const timeval limit{kSendSeconds, 0};
  setsockopt(socket_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  send_at_once(socket_fd);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  from = address_text(reinterpret_cast<const sockaddr*>(&address));
  return socket_fd;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as network.h names them
SocketHandle connect_to(const std::string& host, unsigned port, int timeout_ms, bool& resolved,
                        std::string& why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int failure = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  resolved = failure == 0;
  if (!resolved) {
    why = gai_strerror(failure);
    return kNoSocket;
  }
  SocketHandle connected = kNoSocket;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    connected = connect_address(*each, timeout_ms, why);
    if (connected != kNoSocket) {
      break;
    }
  }
  freeaddrinfo(found);
  return connected;
}

bool send_all(SocketHandle socket, std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a connection that the other side reset fails the send
    // instead of raising SIGPIPE.
    const ssize_t sent = send(static_cast<int>(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A send fails where the connection broke between two of the link's
    // looks at it; the link's next read finds that first in every test.
    // GCOVR_EXCL_START
    if (sent < 0) {
      why = last_error();
      return false;
    }
    // GCOVR_EXCL_STOP
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

long receive_some(SocketHandle socket, char* buffer, std::size_t size, std::string& why) {
  const ssize_t received = recv(static_cast<int>(socket), buffer, size, 0);
  if (received < 0) {
    why = last_error();
  }
  return static_cast<long>(received);
}

void wait_readable(const std::vector<SocketHandle>& sockets, bool watch_input, int timeout_ms,
                   std::vector<bool>& ready, bool& input_ready) {
  std::vector<pollfd> waited;
  waited.reserve(sockets.size() + 1);
  for (const SocketHandle socket : sockets) {
    waited.push_back({static_cast<int>(socket), POLLIN, 0});
  }
  if (watch_input) {
    waited.push_back({STDIN_FILENO, POLLIN, 0});
  }
  poll(waited.data(), waited.size(), timeout_ms);
  ready.assign(sockets.size(), false);
  for (std::size_t index = 0; index < sockets.size(); ++index) {
    ready[index] = waited[index].revents != 0;
  }
  input_ready = watch_input && waited.back().revents != 0;
}

std::size_t read_input_now(char* buffer, std::size_t size) {
  const ssize_t got = read(STDIN_FILENO, buffer, size);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void shut_down_sending(SocketHandle socket) { shutdown(static_cast<int>(socket), SHUT_WR); }

void close_socket(SocketHandle socket) { close(static_cast<int>(socket)); }

void close_after_sending(SocketHandle socket) {
  shut_down_sending(socket);
  std::array<char, 512> unread{};
  while (recv(static_cast<int>(socket), unread.data(), unread.size(), MSG_DONTWAIT) > 0) {
  }
  close_socket(socket);
}

void catch_interrupt() {
  struct sigaction action {};
  action.sa_handler = note_interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return interrupt_pressed != 0; }

void release_interrupt() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h before windows.h, which would bring the first Winsock's.
#include <windows.h>

#include <array>
#include <atomic>

#include "network.h"

// The network of Windows: Winsock 2, started once. Standard input cannot be
// waited on beside sockets here: a host's wait watches its sockets alone,
// and Ctrl-C, which the console tells a handler of its own.

namespace {

// Set by Ctrl-C (or Ctrl-Break) while a wait may be cut short.
std::atomic<bool> interrupt_pressed{false};

// Notes Ctrl-C, which then does not end the program.
BOOL WINAPI note_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;
  }
  interrupt_pressed = true;
  return TRUE;
}

// Returns the system's words for the Winsock failure code, without the
// line end that they come with.
std::string error_text(int code) {
  std::array<char, 256> text{};
  const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(code), 0, text.data(),
                                    static_cast<DWORD>(text.size()), nullptr);
  std::string said(text.data(), size);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) {
    said.pop_back();
  }
  return said.empty() ? "error " + std::to_string(code) : said;
}

// Makes a socket's calls wait (blocking true) or return at once.
void set_blocking(SOCKET handle, bool blocking) {
  u_long non_blocking = blocking ? 0 : 1;
  ioctlsocket(handle, static_cast<long>(FIONBIO), &non_blocking);
}

// Returns the system's words for the last Winsock failure.
std::string last_error() { return error_text(WSAGetLastError()); }

// Returns the address of a socket address as text, or "" for one of
// another family.
std::string address_text(const sockaddr* address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  const void* bytes = nullptr;
  if (address->sa_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(address)
                 ->sin_addr;  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
  } else if (address->sa_family == AF_INET6) {
    bytes = &reinterpret_cast<const sockaddr_in6*>(address)
                 ->sin6_addr;  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
  } else {
    return "";
  }
  inet_ntop(address->sa_family, bytes, text.data(), text.size());
  std::string shown = text.data();
  const std::string mapped = "::ffff:";
  if (shown.rfind(mapped, 0) == 0 && shown.find('.') != std::string::npos) {
    shown.erase(0, mapped.size());
  }
  return shown;
}

// Makes a connected socket send each line as it is written: a move, sent
// just after a PING, would otherwise wait for the other side's
// acknowledgement of it (Nagle's algorithm).
void send_at_once(SOCKET handle) {
  const BOOL yes = TRUE;
  setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes),
             sizeof yes);  // NOLINT
}

// Returns a socket of family bound to every address at port and
// listening, or kNoSocket with why.
SocketHandle listen_family(int family, unsigned port, std::string& why) {
  const SOCKET handle = socket(family, SOCK_STREAM, IPPROTO_TCP);
  if (handle == INVALID_SOCKET) {
    why = last_error();
    return kNoSocket;
  }
  sockaddr_storage address{};
  int size = 0;
  if (family == AF_INET6) {
    const DWORD no = 0;
    setsockopt(handle, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&no),
               sizeof no);  // NOLINT
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(
        address);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(static_cast<u_short>(port));
    size = sizeof ipv6;
  } else {
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(
        address);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    ipv4.sin_family = AF_INET;
    ipv4.sin_port = htons(static_cast<u_short>(port));
    size = sizeof ipv4;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  if (bind(handle, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(handle, 8) != 0) {
    why = last_error();
    closesocket(handle);
    return kNoSocket;
  }
  return static_cast<SocketHandle>(handle);
}

// Returns a socket connected to address within timeout_ms, or kNoSocket
// with why.
SocketHandle connect_address(const addrinfo& address, int timeout_ms, std::string& why) {
  const SOCKET handle = socket(address.ai_family, SOCK_STREAM, IPPROTO_TCP);
  if (handle == INVALID_SOCKET) {
    why = last_error();
    return kNoSocket;
  }
  set_blocking(handle, false);
  int failure = 0;
  if (connect(handle, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
    failure = WSAGetLastError();
  }
  if (failure == WSAEWOULDBLOCK) {
    WSAPOLLFD waited{handle, POLLWRNORM, 0};
    const int ready = WSAPoll(&waited, 1, timeout_ms);
    int size = sizeof failure;
    failure = 0;
    if (ready == 0) {
      failure = WSAETIMEDOUT;
    } else {
      getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&failure), &size);  // NOLINT
    }
  }
  if (failure != 0) {
    why = error_text(failure);
    closesocket(handle);
    return kNoSocket;
  }
  set_blocking(handle, true);
  send_at_once(handle);
  return static_cast<SocketHandle>(handle);
}

// Returns true for an address that another machine may reach this one by:
// neither the loopback nor IPv6's link-local (fe80::/10).
bool reachable(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24U) != 127U;
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const in6_addr& ipv6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  return IN6_IS_ADDR_LOOPBACK(&ipv6) == 0 && IN6_IS_ADDR_LINKLOCAL(&ipv6) == 0;
}

// Starts Winsock, once; returns false, with why, where it cannot start.
bool network_started(std::string& why) {
  static int started = -1;
  if (started < 0) {
    WSADATA data{};
    started = WSAStartup(MAKEWORD(2, 2), &data);
  }
  if (started != 0) {
    why = error_text(started);
  }
  return started == 0;
}

}  // namespace

SocketHandle listen_on(unsigned port, std::string& why) {
  if (!network_started(why)) {
    return kNoSocket;
  }
  const SocketHandle both = listen_family(AF_INET6, port, why);
  return both != kNoSocket ? both : listen_family(AF_INET, port, why);
}

unsigned bound_port(SocketHandle listener) {
  sockaddr_storage address{};
  int size = sizeof address;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  getsockname(static_cast<SOCKET>(listener), reinterpret_cast<sockaddr*>(&address), &size);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

std::vector<std::string> reachable_addresses() {
  std::array<char, 256> name{};
  std::vector<std::string> ipv4;
  std::vector<std::string> ipv6;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (gethostname(name.data(), static_cast<int>(name.size())) == 0 &&
      getaddrinfo(name.data(), nullptr, &hints, &found) == 0) {
    for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
      const std::string text = address_text(each->ai_addr);
      if (!text.empty() && reachable(each->ai_addr)) {
        (each->ai_family == AF_INET ? ipv4 : ipv6).push_back(text);
      }
    }
    freeaddrinfo(found);
  }
  ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
  ipv4.insert(ipv4.end(), {"127.0.0.1", "::1"});
  return ipv4;
}

SocketHandle accept_comer(SocketHandle listener, std::string& from, std::string& why) {
  sockaddr_storage address{};
  int size = sizeof address;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const SOCKET handle =
      accept(static_cast<SOCKET>(listener), reinterpret_cast<sockaddr*>(&address), &size);
  if (handle == INVALID_SOCKET) {
    why = last_error();
    return kNoSocket;
  }
  send_at_once(handle);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  from = address_text(reinterpret_cast<const sockaddr*>(&address));
  return static_cast<SocketHandle>(handle);
}

SocketHandle connect_to(const std::string& host, unsigned port, int timeout_ms, bool& resolved,
                        std::string& why) {
  if (!network_started(why)) {
    return kNoSocket;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int failure = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  resolved = failure == 0;
  if (!resolved) {
    why = error_text(failure);
    return kNoSocket;
  }
  SocketHandle connected = kNoSocket;
  for (const addrinfo* each = found; each != nullptr && connected == kNoSocket;
       each = each->ai_next) {
    connected = connect_address(*each, timeout_ms, why);
  }
  freeaddrinfo(found);
  return connected;
}

bool send_all(SocketHandle socket, std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    const int sent =
        send(static_cast<SOCKET>(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
    if (sent == SOCKET_ERROR) {
      why = last_error();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

long receive_some(SocketHandle socket, char* buffer, std::size_t size, std::string& why) {
  const int received = recv(static_cast<SOCKET>(socket), buffer, static_cast<int>(size), 0);
  if (received == SOCKET_ERROR) {
    why = last_error();
    return -1;
  }
  return received;
}

void wait_readable(const std::vector<SocketHandle>& sockets, bool /*watch_input*/, int timeout_ms,
                   std::vector<bool>& ready, bool& input_ready) {
  std::vector<WSAPOLLFD> waited;
  for (const SocketHandle socket : sockets) {
    waited.push_back({static_cast<SOCKET>(socket), POLLRDNORM, 0});
  }
  WSAPoll(waited.data(), static_cast<ULONG>(waited.size()), timeout_ms);
  ready.assign(sockets.size(), false);
  for (std::size_t index = 0; index < sockets.size(); ++index) {
    ready[index] = waited[index].revents != 0;
  }
  input_ready = false;
}

std::size_t read_input_now(char* /*buffer*/, std::size_t /*size*/) { return 0; }

void shut_down_sending(SocketHandle socket) { shutdown(static_cast<SOCKET>(socket), SD_SEND); }

void close_socket(SocketHandle socket) { closesocket(static_cast<SOCKET>(socket)); }

void close_after_sending(SocketHandle socket) {
  shut_down_sending(socket);
  set_blocking(static_cast<SOCKET>(socket), false);
  std::array<char, 512> unread{};
  while (recv(static_cast<SOCKET>(socket), unread.data(), static_cast<int>(unread.size()), 0) > 0) {
  }
  close_socket(socket);
}

void catch_interrupt() { SetConsoleCtrlHandler(note_interrupt, TRUE); }

bool interrupted() { return interrupt_pressed; }

void release_interrupt() { SetConsoleCtrlHandler(note_interrupt, FALSE); }

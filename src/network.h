#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the game asks of the platform's network: TCP over IPv6 and IPv4.
// Each platform's is a file of its own behind this header:
// network_posix.cpp, network_windows.cpp (Winsock), and network_web.cpp,
// where there is none. A failure's why is the system's words for it.

using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// Returns a socket that listens for TCP connections on every address of
// this machine at port (0: a free port that the system chooses), on IPv6
// and IPv4 alike where the system has both; kNoSocket, with why, where it
// cannot, or where the platform has no network.
SocketHandle listen_on(unsigned port, std::string& why);

// Returns the port that a listening socket is bound to.
unsigned bound_port(SocketHandle listener);

// Returns the addresses by which another machine may reach this one, as
// text, IPv4 first: every interface's that is up, but the loopback's and
// IPv6's link-local ones; the loopback's where there is no other.
std::vector<std::string> reachable_addresses();

// Returns the socket of the next connection to listener, with the address
// that it comes from in from; kNoSocket, with why, where none could be
// taken.
SocketHandle accept_comer(SocketHandle listener, std::string& from, std::string& why);

// Returns a socket connected to host (a name or an address) at port, or
// kNoSocket with why: the name resolves to no address (resolved false),
// or no address answered within timeout_ms (the last one's failure).
SocketHandle connect_to(const std::string& host, unsigned port, int timeout_ms, bool& resolved,
                        std::string& why);

// Sends all of bytes; returns false, with why, where the connection
// refuses them.
bool send_all(SocketHandle socket, std::string_view bytes, std::string& why);

// Receives up to size bytes into buffer; returns how many, 0 where the
// other side has closed, or -1 with why.
long receive_some(SocketHandle socket, char* buffer, std::size_t size, std::string& why);

// Waits up to timeout_ms for any of sockets to have bytes or a connection
// to take, and, where watch_input, for standard input to have bytes or to
// end; sets each of ready (one a socket) and input_ready. A signal (Ctrl-C)
// cuts the wait short.
void wait_readable(const std::vector<SocketHandle>& sockets, bool watch_input, int timeout_ms,
                   std::vector<bool>& ready, bool& input_ready);

// Reads up to size bytes of standard input into buffer, at once; returns
// how many, or 0 where it has ended (or failed).
std::size_t read_input_now(char* buffer, std::size_t size);

// Ends what socket sends, so that the other side reads to its end; what
// was sent before still arrives.
void shut_down_sending(SocketHandle socket);

// Ends what socket sends, reads what has arrived on it and is still
// unread (a closed socket with bytes unread resets its connection, which
// may lose what was sent last), and closes it.
void close_after_sending(SocketHandle socket);

// Closes socket.
void close_socket(SocketHandle socket);

// Makes Ctrl-C cut a wait short (wait_readable returns false) instead of
// ending the program; returns true once it has been pressed.
void catch_interrupt();
bool interrupted();

// Makes Ctrl-C end the program again, as it does by default.
void release_interrupt();

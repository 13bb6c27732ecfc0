#include <emscripten.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>

#include "console.h"
#include "console_terminal.h"

// The console of the web build, whose host is the JavaScript around the
// game: the page's terminal (xterm.js), or node's standard input and
// output. The host gives Module four functions: readInput(size), which
// resolves to at most size bytes of typed input, or to null at its end;
// writeOutput(bytes), which returns 0, or the errno of a failed write;
// terminalType(), the type of the terminal that the output goes to, as TERM
// names it, or null when it goes to none or the type is unset; and
// computerLevel(), the name of the computer's level that the host has
// chosen (easy, medium or impossible), or null for the command line's.

namespace {

// The JavaScript below is the host's language, not C++.
// clang-format off

// Waits, without blocking the page, for the host's next input; copies at
// most size bytes of it to buffer and returns how many, or 0 at the end of
// input.
EM_ASYNC_JS(int, host_read_input, (char* buffer, int size), {
  const bytes = await Module.readInput(size);
  if (bytes === null) {
    return 0;
  }
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

// Hands size bytes at text to the host's output; returns 0, or the errno
// of the write that failed.
EM_JS(int, host_write_output, (const char* text, int size), {
  return Module.writeOutput(HEAPU8.subarray(text, text + size));
});

// Copies the text that the host's function called name returns
// (terminalType or computerLevel) to buffer, cut to size - 1 bytes and ended
// by a NUL; returns 0 when the function returns null, 1 otherwise.
EM_JS(int, host_text, (const char* name, char* buffer, int size), {
  const text = Module[UTF8ToString(name)]();
  if (text === null) {
    return 0;
  }
  const bytes = new TextEncoder().encode(text).subarray(0, size - 1);
  HEAPU8.set(bytes, buffer);
  HEAPU8[buffer + bytes.length] = 0;
  return 1;
});

// clang-format on

// Standard input as the host delivers it: each read that finds the buffer
// empty waits for the host.
class HostInput : public std::streambuf {
 protected:
  int_type underflow() override {
    const int count = host_read_input(buffer_.data(), static_cast<int>(buffer_.size()));
    if (count <= 0) {
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::array<char, 256> buffer_{};
};

// Standard output as the host takes it: gathered until a flush, or until
// the buffer is full, then handed over at once. A write that fails sets
// errno and fails the flush, as a failed write(2) does.
class HostOutput : public std::streambuf {
 public:
  HostOutput() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

 protected:
  int_type overflow(int_type next) override {
    if (sync() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(next, traits_type::eof())) {
      sputc(traits_type::to_char_type(next));
    }
    return traits_type::not_eof(next);
  }

  int sync() override {
    const auto size = static_cast<int>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (size == 0) {
      return 0;
    }
    const int reason = host_write_output(buffer_.data(), size);
    if (reason != 0) {
      errno = reason;
      return -1;
    }
    return 0;
  }

 private:
  std::array<char, 1024> buffer_{};
};

// Standard input and output are the host's from the start. Nothing here
// can throw before main: each buffer is an array inside its object, which
// allocates nothing, and swapping a
// stream's buffer throws only where the stream's exceptions are on.
// std::cin and std::cout are made before this file's objects, as with any
// file that includes <iostream>.
// NOLINTBEGIN(cert-err58-cpp,cppcoreguidelines-interfaces-global-init)
HostInput host_input;
HostOutput host_output;
[[maybe_unused]] const std::streambuf* const replaced_input = std::cin.rdbuf(&host_input);
[[maybe_unused]] const std::streambuf* const replaced_output = std::cout.rdbuf(&host_output);
// NOLINTEND(cert-err58-cpp,cppcoreguidelines-interfaces-global-init)

}  // namespace

bool console_can_clear() {
  std::array<char, 64> type{};
  return host_text("terminalType", type.data(), static_cast<int>(type.size())) != 0 &&
         terminal_type_can_clear(type.data());
}

// The page's terminal and node's output both take UTF-8.
bool console_takes_utf8() { return true; }

ComputerLevel console_computer_level(ComputerLevel standing) {
  std::array<char, 16> name{};
  if (host_text("computerLevel", name.data(), static_cast<int>(name.size())) == 0) {
    return standing;
  }
  return level_named(name.data()).value_or(standing);
}

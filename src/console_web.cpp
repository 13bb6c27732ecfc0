#include <emscripten.h>

#include <array>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "console.h"

// The console of the web build, whose host is the JavaScript around the
// game: the page's terminal (xterm.js), or node's standard input and
// output. The host gives Module three functions: readInput(size), which
// resolves to at most size bytes of typed input, or to null at its end;
// outputIsTerminal(); and outputCanClear(). Standard output goes to the
// host as the game writes it.

namespace {

// ESC [ H: moves the cursor to the top left corner.
constexpr std::string_view kCursorHome = "\x1b[H";
// ESC [ 2 J: erases the visible screen, leaving the scrollback alone.
constexpr std::string_view kEraseScreen = "\x1b[2J";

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

// Returns 1 when the host's output is a terminal, 0 otherwise.
EM_JS(int, host_output_is_terminal, (), { return Module.outputIsTerminal() ? 1 : 0; });

// Returns 1 when the host's output is a terminal that can be cleared.
EM_JS(int, host_output_can_clear, (), { return Module.outputCanClear() ? 1 : 0; });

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

HostInput host_input;

// Standard input reads the host's input from the start: std::cin is made
// before any object of the program.
[[maybe_unused]] const std::streambuf* const replaced_input = std::cin.rdbuf(&host_input);

}  // namespace

bool console_is_terminal() { return host_output_is_terminal() != 0; }

bool console_can_clear() { return host_output_can_clear() != 0; }

void clear_console() {
  if (console_can_clear()) {
    std::cout << kCursorHome << kEraseScreen << std::flush;
  }
}

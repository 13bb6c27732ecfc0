#include "test_clock.h"

#ifdef _WIN32

// MinGW's time() is an inline call into the C runtime's DLL, which no
// definition here can take the place of: the clock runs as it is, and the
// tests that set it are left out of the Windows build.
void set_clock(std::time_t /*second*/) {}

#else

namespace {

std::time_t clock_now = 0;

// Returns the second set last, and stores it where out points, as time() does.
std::time_t stopped_time(std::time_t* out) {
  if (out != nullptr) {
    *out = clock_now;
  }
  return clock_now;
}

}  // namespace

void set_clock(std::time_t second) { clock_now = second; }

// glibc declares time() as throwing nothing, musl (the web build's C
// library) without a specification.
#ifdef __EMSCRIPTEN__
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's is reserved
extern "C" std::time_t time(std::time_t* out) { return stopped_time(out); }
#else
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's is reserved
extern "C" std::time_t time(std::time_t* out) noexcept { return stopped_time(out); }
#endif

#endif

#include "test_clock.h"

namespace {

std::time_t clock_now = 0;

// Returns the second set last, and stores it where out points, as time() does.
template <class Second>
Second stopped_time(Second* out) {
  if (out != nullptr) {
    *out = clock_now;
  }
  return clock_now;
}

}  // namespace

void set_clock(std::time_t second) { clock_now = second; }

#if defined(_WIN32)
// MinGW's time() is an inline call of the C runtime's _time64 through the
// pointer that the import library names __imp__time64. This definition of
// that pointer takes the place of the import library's, so every time()
// of the tests' executable reads the clock above.
extern "C" {
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the import's own name
__time64_t (*__imp__time64)(__time64_t*) = stopped_time<__time64_t>;
}
#elif defined(__EMSCRIPTEN__)
// musl, the web build's C library, declares time() without noexcept. This
// definition takes the place of the C library's.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's is reserved
extern "C" std::time_t time(std::time_t* out) { return stopped_time(out); }
#else
// glibc declares time() as throwing nothing. This definition takes the
// place of the C library's.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's is reserved
extern "C" std::time_t time(std::time_t* out) noexcept { return stopped_time(out); }
#endif

#pragma once

#include <ctime>

// The test executable brings its own clock: its definition of time() (on
// Windows, of the pointer through which time() calls the C runtime) takes
// the place of the C library's, so the computer's seed is the tests' choice.
// It stands still at the second set last, 0 at the start.
void set_clock(std::time_t second);

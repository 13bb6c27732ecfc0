#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "console.h"

// The Windows console's clear, seen on a screen buffer of the test's own
// that is taller than its window: every cell of the buffer, the lines
// outside the window too, must be blanked in the buffer's current colours,
// and the cursor must go to the top left. Needs a console: under Wine, the
// test runs at a terminal.

namespace {

constexpr SHORT kWidth = 80;
constexpr SHORT kHeight = 300;  // far more lines than any window shows
constexpr WORD kWritten = FOREGROUND_RED | BACKGROUND_BLUE | FOREGROUND_INTENSITY;
constexpr WORD kCurrent = FOREGROUND_GREEN | BACKGROUND_RED;

// Gives each test a fresh screen buffer as standard output's console.
class ScreenBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_can_clear()) << "standard output is not a console: run at a terminal";
    saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
    buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(buffer_, INVALID_HANDLE_VALUE);
    ASSERT_NE(SetConsoleScreenBufferSize(buffer_, COORD{kWidth, kHeight}), 0);
    ASSERT_NE(SetStdHandle(STD_OUTPUT_HANDLE, buffer_), 0);
  }

  void TearDown() override {
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    CloseHandle(buffer_);
  }

  // Writes text at where, in the colours kWritten.
  void write_at(COORD where, const std::string& text) const {
    DWORD written = 0;
    const auto length = static_cast<DWORD>(text.size());
    ASSERT_NE(WriteConsoleOutputCharacterA(buffer_, text.c_str(), length, where, &written), 0);
    ASSERT_NE(FillConsoleOutputAttribute(buffer_, kWritten, length, where, &written), 0);
  }

  [[nodiscard]] HANDLE buffer() const { return buffer_; }

  // Returns the characters of the buffer's line row.
  [[nodiscard]] std::string characters(SHORT row) const {
    std::string line(kWidth, '?');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(buffer_, line.data(), kWidth, COORD{0, row}, &read);
    return line;
  }

  // Returns the colours of the cells of the buffer's line row.
  [[nodiscard]] std::vector<WORD> colours(SHORT row) const {
    std::vector<WORD> line(kWidth, 0);
    DWORD read = 0;
    ReadConsoleOutputAttribute(buffer_, line.data(), kWidth, COORD{0, row}, &read);
    return line;
  }

  // Expects the buffer's line row to be blanks in the colours kCurrent.
  void expect_cleared(SHORT row) const {
    EXPECT_EQ(characters(row), std::string(kWidth, ' '));
    EXPECT_EQ(colours(row), std::vector<WORD>(kWidth, kCurrent));
  }

  // Returns the cursor's column and line.
  [[nodiscard]] std::pair<SHORT, SHORT> cursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(buffer_, &info) == 0) {
      ADD_FAILURE() << "the buffer's cursor cannot be read";
    }
    return {info.dwCursorPosition.X, info.dwCursorPosition.Y};
  }

 private:
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  HANDLE saved_ = INVALID_HANDLE_VALUE;
};

TEST_F(ScreenBufferTest, BlanksEveryCellInTheCurrentColoursAndHomesTheCursor) {
  write_at(COORD{0, 0}, "X's Turn.");
  write_at(COORD{10, 12}, "in the window");
  write_at(COORD{0, kHeight - 1}, "on the buffer's last line, far below the window");
  ASSERT_NE(SetConsoleTextAttribute(buffer(), kCurrent), 0);
  ASSERT_NE(SetConsoleCursorPosition(buffer(), COORD{5, 7}), 0);

  clear_console();

  for (SHORT row = 0; row < kHeight; ++row) {
    SCOPED_TRACE("line " + std::to_string(row));
    expect_cleared(row);
    if (HasFailure()) {
      break;  // one line's report shows the fault
    }
  }
  EXPECT_EQ(cursor(), std::make_pair(SHORT{0}, SHORT{0}));
}

}  // namespace

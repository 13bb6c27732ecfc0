#include <emscripten.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

// The web console's standard input and output at their edges, as its host
// sees them: a host of the test's own takes the place of node's, keeping
// each write that the console hands it and handing it the input a test
// types.

namespace {

// The host's language, not C++.
// clang-format off

// Puts the test's host in place of node's. Each write is kept, or fails
// with the errno that fail_writes_with set; each read takes the next typed
// chunk, at most the size asked for, the rest kept for the next read, and
// null once none is left.
EM_JS(void, use_test_host, (), {
  Module.nodeHost = Module.nodeHost || { readInput: Module.readInput, writeOutput: Module.writeOutput };
  Module.written = [];
  Module.writeFails = 0;
  Module.typed = [];
  Module.writeOutput = (bytes) => {
    if (Module.writeFails !== 0) {
      return Module.writeFails;
    }
    Module.written.push(bytes.slice());
    return 0;
  };
  Module.readInput = async (size) => {
    const chunk = Module.typed.shift();
    if (chunk === undefined) {
      return null;
    }
    if (chunk.length > size) {
      Module.typed.unshift(chunk.subarray(size));
    }
    return chunk.subarray(0, size);
  };
});

// Gives node's host back.
EM_JS(void, use_node_host, (), { Object.assign(Module, Module.nodeHost); });

// Adds size bytes at text to what the host's reads hand over.
EM_JS(void, type_chunk, (const char* text, int size), {
  Module.typed.push(HEAPU8.slice(text, text + size));
});

// Makes every later write fail with the errno reason; 0 lets them succeed.
EM_JS(void, fail_writes_with, (int reason), { Module.writeFails = reason; });

// Returns how many writes the host took.
EM_JS(int, write_count, (), { return Module.written.length; });

// Copies at most size bytes of write index to buffer; returns its length.
EM_JS(int, copy_write, (int index, char* buffer, int size), {
  const bytes = Module.written[index];
  HEAPU8.set(bytes.subarray(0, size), buffer);
  return bytes.length;
});

// clang-format on

class WebConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_test_host();
    std::cin.clear();
    std::cout.clear();
  }

  void TearDown() override {
    fail_writes_with(0);
    std::cout.clear();
    use_node_host();
  }

  // Returns every write that the host took, in order.
  static std::vector<std::string> writes() {
    std::vector<std::string> taken;
    std::array<char, 4096> buffer{};
    for (int index = 0; index < write_count(); ++index) {
      const int size = copy_write(index, buffer.data(), static_cast<int>(buffer.size()));
      taken.emplace_back(buffer.data(), static_cast<std::size_t>(size));
    }
    return taken;
  }

  static void type(const std::string& text) {
    type_chunk(text.data(), static_cast<int>(text.size()));
  }
};

TEST_F(WebConsoleTest, FlushOfOneByteHandsItOver) {
  std::cout << 'x' << std::flush;
  EXPECT_EQ(writes(), std::vector<std::string>{"x"});
}

TEST_F(WebConsoleTest, FlushOfNothingHandsNothingOver) {
  std::cout << std::flush;
  EXPECT_EQ(writes(), std::vector<std::string>{});
}

TEST_F(WebConsoleTest, FullBufferGoesOverAtTheNextByteAndTheRestAtTheFlush) {
  const std::string full(1024, 'a');
  std::cout << full;
  EXPECT_EQ(writes(), std::vector<std::string>{}) << "a full buffer went over before it overflowed";
  std::cout << 'b';
  EXPECT_EQ(writes(), std::vector<std::string>{full});
  std::cout << std::flush;
  EXPECT_EQ(writes(), (std::vector<std::string>{full, "b"}));
}

TEST_F(WebConsoleTest, FailedWriteSetsErrnoFailsTheStreamAndDropsItsBytes) {
  fail_writes_with(ENOSPC);
  errno = 0;
  std::cout << "lost" << std::flush;
  EXPECT_TRUE(std::cout.bad());
  EXPECT_EQ(errno, ENOSPC);
  fail_writes_with(0);
  std::cout.clear();
  std::cout << "kept" << std::flush;
  EXPECT_EQ(writes(), std::vector<std::string>{"kept"});
}

TEST_F(WebConsoleTest, ReadsEachChunkInTurnThenTheEndOfInput) {
  type("5\n");
  type("Ann Bob\n");
  int number = 0;
  std::string first;
  std::string second;
  std::cin >> number >> first >> second;
  EXPECT_EQ(number, 5);
  EXPECT_EQ(first, "Ann");
  EXPECT_EQ(second, "Bob");
  std::string more;
  EXPECT_FALSE(std::cin >> more);
  EXPECT_TRUE(std::cin.eof());
}

TEST_F(WebConsoleTest, OneByteBeforeTheEndOfInputIsRead) {
  type("7");
  int number = 0;
  std::cin >> number;
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(std::cin.eof());
}

TEST_F(WebConsoleTest, ChunkLongerThanTheBufferIsReadWhole) {
  const std::string word(700, 'w');
  type(word + " 3\n");
  std::string read;
  int number = 0;
  std::cin >> read >> number;
  EXPECT_EQ(read, word);
  EXPECT_EQ(number, 3);
}

TEST_F(WebConsoleTest, NoInputAtAllIsTheEndOfInput) {
  int number = -1;
  EXPECT_FALSE(std::cin >> number);
  EXPECT_TRUE(std::cin.eof());
}

}  // namespace

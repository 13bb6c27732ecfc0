#include "peer_protocol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Kind = PeerMessage::Kind;

// Checks that message is sent as line, and that line is taken as message.
void expect_sent_and_taken(const PeerMessage& message, const std::string& line) {
  SCOPED_TRACE(line);
  EXPECT_EQ(message_line(message), line + '\n');
  const std::optional<PeerMessage> parsed = parse_message(line);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->kind, message.kind);
  EXPECT_EQ(parsed->number, message.number);
  EXPECT_EQ(parsed->text, message.text);
}

// Each kind's line, as it is sent and taken.
TEST(PeerMessageTest, EachKindIsTheLineItIsSentAs) {
  const std::vector<std::pair<PeerMessage, std::string>> cases = {
      {{Kind::join, 1, "K7M2QX"}, "TICTACTOE 1 K7M2QX"},
      {{Kind::join, 12, "abc"}, "TICTACTOE 12 abc"},
      {{Kind::welcome, 0, ""}, "WELCOME"},
      {{Kind::refused, 0, "CODE"}, "REFUSED CODE"},
      {{Kind::refused, 0, "PROTOCOL"}, "REFUSED PROTOCOL"},
      {{Kind::refused, 1, "VERSION"}, "REFUSED VERSION 1"},
      {{Kind::name, 0, "Ann"}, "NAME Ann"},
      {{Kind::name, 0, "\x1b[2J?\xc3\xa9 x"}, "NAME \x1b[2J?\xc3\xa9 x"},
      {{Kind::move, 9, ""}, "MOVE 9"},
      {{Kind::ping, 0, ""}, "PING"},
      {{Kind::again, 0, ""}, "AGAIN"},
      {{Kind::leave, 0, ""}, "LEAVE"},
  };
  for (const auto& [message, line] : cases) {
    expect_sent_and_taken(message, line);
  }
}

// Lines that hold no message: each is taken as the end of the game.
TEST(PeerMessageTest, ALineOutOfTheProtocolHoldsNoMessage) {
  const std::string long_name(kMaxNameBytes + 1, 'a');
  for (const std::string& line : std::vector<std::string>{"",
                                                          " ",
                                                          "HELLO",
                                                          "move 5",
                                                          "MOVE",
                                                          "MOVE ",
                                                          "MOVE 0",
                                                          "MOVE 10",
                                                          "MOVE x",
                                                          "MOVE 5 ",
                                                          "PING ",
                                                          "PING x",
                                                          "WELCOME now",
                                                          "LEAVE 1",
                                                          "AGAIN ",
                                                          "NAME",
                                                          "NAME ",
                                                          "NAME " + long_name,
                                                          "TICTACTOE",
                                                          "TICTACTOE 1",
                                                          "TICTACTOE 1 ",
                                                          "TICTACTOE x CODE",
                                                          "TICTACTOE 01 CODE",
                                                          "TICTACTOE 1000 CODE",
                                                          "TICTACTOE 1 CO DE",
                                                          "TICTACTOE 1 CODE!",
                                                          "TICTACTOE 1 ABCDEFGHIJKLMNOPQ",
                                                          "REFUSED",
                                                          "REFUSED ",
                                                          "REFUSED WHY",
                                                          "REFUSED VERSION",
                                                          "REFUSED VERSION x",
                                                          "REFUSED CODE 1",
                                                          "PING\r"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(parse_message(line).has_value());
  }
  EXPECT_TRUE(parse_message("NAME " + std::string(kMaxNameBytes, 'a')).has_value());
}

// A fixture with a line reader that is given its bytes in pieces.
class LineReaderTest : public testing::Test {
 protected:
  // Gives the reader bytes.
  void add(const std::string& bytes) { reader_.add(bytes); }

  // Returns what the reader gives next, keeping the line given.
  LineReader::Status next() { return reader_.next(line_); }

  // Returns the line last given.
  [[nodiscard]] const std::string& line() const { return line_; }

 private:
  LineReader reader_;
  std::string line_;
};

TEST_F(LineReaderTest, GivesEachWholeLineInOrderAndWaitsForTheRest) {
  add("PI");
  EXPECT_EQ(next(), LineReader::Status::waiting);
  add("NG\nMOVE 5\nNA");
  EXPECT_EQ(next(), LineReader::Status::line);
  EXPECT_EQ(line(), "PING");
  EXPECT_EQ(next(), LineReader::Status::line);
  EXPECT_EQ(line(), "MOVE 5");
  EXPECT_EQ(next(), LineReader::Status::waiting);
  add("ME Ann\n\n");
  EXPECT_EQ(next(), LineReader::Status::line);
  EXPECT_EQ(line(), "NAME Ann");
  EXPECT_EQ(next(), LineReader::Status::line);
  EXPECT_EQ(line(), "");
}

TEST_F(LineReaderTest, ALineAsLongAsTheLongestPassesAndOneByteMoreDoesNotWholeOrNot) {
  add(std::string(kMaxLineBytes - 1, 'a') + '\n');
  EXPECT_EQ(next(), LineReader::Status::line);
  add(std::string(kMaxLineBytes - 1, 'a'));
  EXPECT_EQ(next(), LineReader::Status::waiting);
  add("a");
  EXPECT_EQ(next(), LineReader::Status::too_long);
  LineReader whole;
  whole.add(std::string(kMaxLineBytes, 'a') + "\nPING\n");
  std::string line;
  EXPECT_EQ(whole.next(line), LineReader::Status::too_long);
}

// What a name from the network is shown as.
TEST(HarmlessNameTest, ControlsAndBrokenCharactersAreShownAsQuestionMarks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Ann", "Ann"},
      {"Ren\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "Ren\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"\x1b[2J\x1b]0;pwned\x07", "?[2J?]0;pwned?"},
      {std::string("a\0b\tc\rd\x7f", 8), "a?b?c?d?"},
      {"\xc2\x9b"
       "31m\xc2\x85",
       "?31m?"},
      {"\xc2\xa0!", "\xc2\xa0!"},
      {"\xc3", "?"},
      {"\xc3(", "?("},
      {"\xc0\xaf\xe0\x80\xaf", "?????"},
      {"\xed\xa0\x80", "???"},
      {"\xf4\x90\x80\x80\xf5", "?????"},
      {"\xe2\x82", "??"},
      {"\x80", "?"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_EQ(harmless_name(name), shown);
  }
}

TEST(NameToSendTest, ALongNameIsCutAtACharactersBoundary) {
  EXPECT_EQ(name_to_send("Ann"), "Ann");
  const std::string longest(kMaxNameBytes, 'a');
  EXPECT_EQ(name_to_send(longest + "b"), longest);
  // A two-byte character across the limit goes whole.
  const std::string across = std::string(kMaxNameBytes - 1, 'a') + "\xc3\xa9";
  EXPECT_EQ(name_to_send(across), std::string(kMaxNameBytes - 1, 'a'));
  EXPECT_EQ(name_to_send(std::string(kMaxNameBytes - 2, 'a') + "\xc3\xa9"),
            std::string(kMaxNameBytes - 2, 'a') + "\xc3\xa9");
  // Bytes that only continue characters have no boundary to cut at.
  EXPECT_EQ(name_to_send(std::string(kMaxNameBytes + 6, '\x80')), "");
}

// Returns the codes of count draws, each checked for its length and
// alphabet.
std::set<std::string> drawn_codes(int count) {
  std::random_device random;
  std::set<std::string> codes;
  for (int draw = 0; draw < count; ++draw) {
    const std::string code = make_code(random);
    EXPECT_EQ(code.size(), kCodeLength) << code;
    EXPECT_EQ(code.find_first_not_of(kCodeAlphabet), std::string::npos) << code;
    codes.insert(code);
  }
  return codes;
}

TEST(JoinCodeTest, ACodeIsFreshOfTheAlphabetAndMatchesInEitherCase) {
  EXPECT_GT(drawn_codes(20).size(), 1U);
  EXPECT_TRUE(code_matches("k7m2qx", "K7M2QX"));
  EXPECT_TRUE(code_matches("K7M2QX", "K7M2QX"));
  EXPECT_FALSE(code_matches("K7M2Q", "K7M2QX"));
  EXPECT_FALSE(code_matches("K7M2QY", "K7M2QX"));
}

// Checks that text names host at port, and that its join line's text
// names the same host.
void expect_target(const std::string& text, const std::string& host, unsigned port) {
  SCOPED_TRACE(text);
  const std::optional<JoinTarget> target = parse_join_target(text);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->host, host);
  EXPECT_EQ(target->port, port);
  EXPECT_EQ(parse_join_target(join_target_text(host, port))->host, host);
}

TEST(JoinTargetTest, AHostWithOrWithoutItsPort) {
  const std::vector<std::tuple<std::string, std::string, unsigned>> cases = {
      {"192.0.2.1", "192.0.2.1", kDefaultPort},
      {"192.0.2.1:5000", "192.0.2.1", 5000},
      {"pi.local:1", "pi.local", 1},
      {"::1", "::1", kDefaultPort},
      {"2001:db8::5", "2001:db8::5", kDefaultPort},
      {"[::1]", "::1", kDefaultPort},
      {"[2001:db8::5]:65535", "2001:db8::5", 65535},
  };
  for (const auto& [text, host, port] : cases) {
    expect_target(text, host, port);
  }
  EXPECT_EQ(join_target_text("::1", 41414), "[::1]:41414");
  EXPECT_EQ(join_target_text("192.0.2.1", 7), "192.0.2.1:7");
}

TEST(JoinTargetTest, AnEmptyHostABadPortOrAStrayCharacterIsNone) {
  for (const std::string& text : std::vector<std::string>{
           "", ":5000", "host:", "host:0", "001:db8::5]:41414", "a b", "host/x", "[a]]", "ho\x1bst",
           "host:65536", "host:x", "host:05", "[::1", "[]", "[::1]:", "[::1]x", "[::1]:x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_join_target(text).has_value());
  }
}

TEST(PortTest, DecimalDigitsInRangeAndZeroOnlyWhereAllowed) {
  EXPECT_EQ(parse_port("0", true), 0U);
  EXPECT_FALSE(parse_port("0", false).has_value());
  EXPECT_EQ(parse_port("65535", false), 65535U);
  for (const char* text : {"", "65536", "100000", "-1", "+5", "5a", "007"}) {
    EXPECT_FALSE(parse_port(text, true).has_value()) << text;
  }
}

}  // namespace

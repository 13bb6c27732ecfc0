#include "moves.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>

#include "board.h"
#include "console.h"

namespace {

// Reads one position entry into position and returns true, or returns false
// when standard input has ended before anything but white space. An entry
// that is not a number, or does not fit an int, gives 0 and is dropped with
// the rest of its line, so that a failed read cannot repeat without end.
bool read_position(int& position) {
  std::cin >> std::ws;
  if (std::cin.eof()) {
    std::cin.setstate(std::ios::failbit);
    return false;
  }
  if (std::cin >> position) {
    return true;
  }
  position = 0;
  std::cin.clear();
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return true;
}

// Asks until an in-range position of an empty cell is typed; returns its cell
// index, or -1 when standard input has ended.
int ask_position() {
  for (;;) {
    write_text("Select Your Position (1 - 9):");
    int position = 0;
    if (!read_position(position)) {
      return -1;
    }
    if (position < 1 || position > 9) {
      write_line("Please Select Your Choice From (1 - 9). ");
    } else if (board.at(static_cast<std::size_t>(position - 1)) != ' ') {
      write_line("Please Select An Empty Position.");
    } else {
      return position - 1;
    }
  }
}

// Writes mark into the cell the person chooses, unless input ends first.
void place_chosen_mark(char mark) {
  const int index = ask_position();
  if (index >= 0) {
    board.at(static_cast<std::size_t>(index)) = mark;
  }
}

// Returns a cell index 0 to 8 from the runtime library's generator.
std::size_t draw_cell() {
  return static_cast<std::size_t>(std::rand() % 9);  // NOLINT(cert-msc30-c,cert-msc50-cpp)
}

}  // namespace

void get_x_player_choice() { place_chosen_mark('X'); }

void get_o_player_choice() { place_chosen_mark('O'); }

ComputerLevel computer_level = ComputerLevel::easy;

void get_computer_choice() {
  const std::uint16_t cells = computer_cells(board, computer_level);
  // Seeded from the clock on every move: the computer draws at random.
  std::srand(static_cast<unsigned>(std::time(nullptr)));  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  std::size_t index = draw_cell();
  while ((cells >> index & 1U) == 0) {
    index = draw_cell();
  }
  board.at(index) = 'O';
}

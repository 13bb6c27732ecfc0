#include "computer.h"

#include <cstddef>

namespace {

// A set of cells: bit i stands for the cell with index i.
using CellSet = std::uint16_t;
constexpr CellSet kAllCells = 0x1ff;

// The eight lines: rows, columns, diagonals.
constexpr std::array<CellSet, 8> kLines = {0007, 0070, 0700, 0111, 0222, 0444, 0421, 0124};

// Returns the cell set that holds the cell with index cell alone.
constexpr CellSet only(std::size_t cell) { return static_cast<CellSet>(1U << cell); }

// One player's cells and the other's, as a player to move sees them.
struct Sides {
  CellSet mine;
  CellSet theirs;
};

// Returns the empty cells that would fill a line of the player to move.
constexpr CellSet winning_cells(const Sides& sides) {
  CellSet cells = 0;
  for (const CellSet line : kLines) {
    const auto rest = static_cast<CellSet>(line & ~sides.mine);
    // A line with one empty cell and none of theirs.
    if ((sides.theirs & line) == 0 && (rest & (rest - 1)) == 0) {
      cells |= rest;
    }
  }
  return cells;
}

// Returns the cells that a player who takes a win, else blocks one, else
// picks any empty cell chooses among.
constexpr CellSet wins_else_blocks(const Sides& sides) {
  const CellSet wins = winning_cells(sides);
  if (wins != 0) {
    return wins;
  }
  const CellSet blocks = winning_cells({sides.theirs, sides.mine});
  return blocks != 0 ? blocks : static_cast<CellSet>(kAllCells & ~(sides.mine | sides.theirs));
}

// The impossible computer's table is indexed by a position's code: the sum
// over the cells of 3 to the power of the cell's index times 0 (empty),
// 1 (X) or 2 (O).
constexpr std::size_t kPositions = 19683;  // 3 to the power of 9
constexpr std::array<std::size_t, 9> kPowers = {1, 3, 9, 27, 81, 243, 729, 2187, 6561};

// A position being analysed: its cells, how many are marked, the cell of
// the last move, and its code.
struct Position {
  CellSet x;
  CellSet o;
  int marks;
  std::size_t last;
  std::size_t code;
};

// Returns true when the last move filled a line, the only one that can
// have: one of the at most four through its cell.
constexpr bool last_move_fills_line(const Position& position) {
  const CellSet mover = position.marks % 2 == 1 ? position.x : position.o;
  bool filled = false;
  for (const CellSet line : kLines) {
    filled = filled || ((line & only(position.last)) != 0 && (mover & line) == line);
  }
  return position.marks > 0 && filled;
}

// What the impossible computer, playing O, makes of a position: the result
// with best play on both sides (1 O wins, 0 a draw, -1 O loses; kUnknown
// before the position is analysed), and O's chances of winning against two
// players of X: the casual one, who takes a win, else blocks one, else picks
// at random, and the one who picks at random.
constexpr int kUnknown = 2;
struct Outlook {
  int value = kUnknown;
  double casual = 0;
  double random = 0;
};

// The outlook of every position, and for each where O is to move, the
// cells that the computer takes.
struct Analysis {
  std::array<Outlook, kPositions> outlook{};
  std::array<CellSet, kPositions> chosen{};
};

// Chances within this much of each other are the same chance.
constexpr double kSameChance = 1e-9;

// Returns true when outlook a is better for O than b among O's cells that
// never lose: more wins against the casual player, then against the random.
constexpr bool better_for_o(const Outlook& a, const Outlook& b) {
  if (a.casual > b.casual + kSameChance || a.casual < b.casual - kSameChance) {
    return a.casual > b.casual;
  }
  return a.random > b.random + kSameChance;
}

// Returns the position after the move of mark (1 X, 2 O) in the empty cell.
constexpr Position after_move(const Position& at, std::size_t cell, std::size_t mark) {
  const CellSet moved = only(cell);
  return {mark == 1 ? static_cast<CellSet>(at.x | moved) : at.x,
          mark == 2 ? static_cast<CellSet>(at.o | moved) : at.o, at.marks + 1, cell,
          at.code + mark * kPowers.at(cell)};
}

// The analysis walks the game tree, at most nine moves deep.
// NOLINTBEGIN(misc-no-recursion)
constexpr const Outlook& analyse(Analysis& analysis, const Position& position);

// Analyses the position, X to move, from those that X's each move makes.
constexpr Outlook analyse_x_to_move(Analysis& analysis, const Position& at) {
  const CellSet casual_cells = wins_else_blocks({at.x, at.o});
  const auto empty = static_cast<CellSet>(kAllCells & ~(at.x | at.o));
  Outlook outlook{1, 0, 0};
  int casual_choices = 0;
  for (std::size_t cell = 0; (empty >> cell) != 0; ++cell) {
    if ((empty & only(cell)) != 0) {
      const Outlook& next = analyse(analysis, after_move(at, cell, 1));
      outlook.value = next.value < outlook.value ? next.value : outlook.value;
      outlook.random += next.random;
      if ((casual_cells & only(cell)) != 0) {
        outlook.casual += next.casual;
        ++casual_choices;
      }
    }
  }
  outlook.random /= 9 - at.marks;
  outlook.casual /= casual_choices;
  return outlook;
}

// Analyses the position, O to move, from those that O's each move makes,
// and keeps the cells that O takes: a win where it has one, as a later
// sure win would only keep the game going; otherwise those of the best
// result, and among them those best for O (better_for_o).
constexpr Outlook analyse_o_to_move(Analysis& analysis, const Position& at) {
  const CellSet wins = winning_cells({at.o, at.x});
  if (wins != 0) {
    analysis.chosen.at(at.code) = wins;
    return Outlook{1, 1, 1};
  }
  const auto empty = static_cast<CellSet>(kAllCells & ~(at.x | at.o));
  Outlook best{-2, 0, 0};
  CellSet cells = 0;
  for (std::size_t cell = 0; (empty >> cell) != 0; ++cell) {
    if ((empty & only(cell)) == 0) {
      continue;
    }
    const Outlook next = analyse(analysis, after_move(at, cell, 2));
    if (next.value > best.value || (next.value == best.value && better_for_o(next, best))) {
      best = next;
      cells = 0;
    }
    if (next.value == best.value && !better_for_o(best, next)) {
      cells |= only(cell);
    }
  }
  analysis.chosen.at(at.code) = cells;
  return best;
}

// Analyses the position and every position that play can reach from it;
// returns its outlook.
constexpr const Outlook& analyse(Analysis& analysis, const Position& position) {
  Outlook& outlook = analysis.outlook.at(position.code);
  if (outlook.value == kUnknown) {
    const bool x_moved = position.marks % 2 == 1;
    if (last_move_fills_line(position)) {
      outlook = x_moved ? Outlook{-1, 0, 0} : Outlook{1, 1, 1};
    } else if (position.marks == 9) {
      outlook = Outlook{0, 0, 0};
    } else if (!x_moved) {
      outlook = analyse_x_to_move(analysis, position);
    } else {
      outlook = analyse_o_to_move(analysis, position);
    }
  }
  return outlook;
}
// NOLINTEND(misc-no-recursion)

// Returns the cells that the impossible computer takes in each position
// that play from the empty board reaches with O to move.
constexpr std::array<CellSet, kPositions> impossible_cells() {
  Analysis analysis{};
  analyse(analysis, {0, 0, 0, 0, 0});
  return analysis.chosen;
}

// Worked out as the program is compiled.
constexpr std::array<CellSet, kPositions> kImpossible = impossible_cells();

// Returns the cells of cells that hold mark.
CellSet cells_holding(const std::array<char, 9>& cells, char mark) {
  CellSet holding = 0;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    holding |= cells.at(cell) == mark ? only(cell) : CellSet{0};
  }
  return holding;
}

// Returns the code of the position on cells.
std::size_t code_of(const std::array<char, 9>& cells) {
  std::size_t code = 0;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    code += kPowers.at(cell) * (cells.at(cell) == 'X' ? 1 : (cells.at(cell) == 'O' ? 2 : 0));
  }
  return code;
}

}  // namespace

std::optional<ComputerLevel> level_named(std::string_view name) {
  if (name == "easy") {
    return ComputerLevel::easy;
  }
  if (name == "medium") {
    return ComputerLevel::medium;
  }
  if (name == "impossible") {
    return ComputerLevel::impossible;
  }
  return std::nullopt;
}

std::uint16_t computer_cells(const std::array<char, 9>& cells, ComputerLevel level) {
  const CellSet x = cells_holding(cells, 'X');
  const CellSet o = cells_holding(cells, 'O');
  if (level == ComputerLevel::impossible) {
    return kImpossible.at(code_of(cells));
  }
  if (level == ComputerLevel::medium) {
    return wins_else_blocks({o, x});
  }
  return static_cast<CellSet>(kAllCells & ~(x | o));
}

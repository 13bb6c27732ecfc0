#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// How the computer chooses its cell. easy draws any empty cell at random;
// medium takes a winning cell, else blocks the person's winning cell, else
// draws any empty cell; impossible never loses, and among the cells that
// never lose takes those that leave the person the most chances to go wrong.
enum class ComputerLevel : std::uint8_t { easy, medium, impossible };

// The level the command line names as easy, medium or impossible, or none
// for any other text.
std::optional<ComputerLevel> level_named(std::string_view name);

// Returns the cells that the computer, playing O at the given level, may
// take on cells, where O is to move and play goes on: bit i stands for the
// cell with index i. The computer draws one of them at random.
std::uint16_t computer_cells(const std::array<char, 9>& cells, ComputerLevel level);

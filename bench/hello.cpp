#include <iostream>

// The smallest C++ console program, built like the game: the yardstick that
// the game's footprint is measured against.
int main() {
  std::cout << "Hello, world!" << std::endl;
  return 0;
}

#pragma once

#include <cstddef>

// What the parser's screens take from the process's surroundings: the width of the terminal
// standard output goes to, and the year of the local clock for the notice line.
namespace TovraneConnector::Platform::Cli {

// The width to lay screens out for: 80 when standard output is not a terminal, else the
// terminal's width, or 80 when that width is not positive or cannot be read.
std::size_t ScreenWidth();

// The current year by the local clock.
int CurrentLocalYear();

}  // namespace TovraneConnector::Platform::Cli

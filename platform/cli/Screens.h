#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "platform/cli/CommandLine.h"

// The screens the parser shows for an outcome that did not parse: version, verb index,
// option screen and error screen.
namespace TovraneConnector::Platform::Cli {

struct ScreenFrame {
  std::string heading;     // first line of every screen
  std::string notice;      // second line of every screen but the version screen
  std::size_t width = 80;  // help texts are wrapped so that no entry line is wider
};

// The notice line composed from the company and a year: "Copyright (C) 2026 Company".
std::string NoticeLine(std::string_view company, int year);

// The screen for `outcome` (which must not have parsed), each line ended by "\n".
std::string Screen(const Outcome& outcome, std::span<const VerbShape* const> candidates,
                   const ScreenFrame& frame);

}  // namespace TovraneConnector::Platform::Cli

#include "platform/cli/Screens.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace TovraneConnector::Platform::Cli {

namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 4;
// The narrowest column that help texts are wrapped to, however narrow the screen.
constexpr std::size_t kNarrowestText = 10;

struct Entry {
  std::string name;
  std::string text;
};

const Entry kHelpVerbEntry{"help", "Display more information on a specific command."};
const Entry kVersionVerbEntry{"version", "Display version information."};
const Entry kHelpOptionEntry{"--help", "Display this help screen."};
const Entry kVersionOptionEntry{"--version", "Display version information."};

// Splits `text` at blanks into lines of at most `width` characters; a word longer than
// that is cut.
std::vector<std::string_view> Wrap(std::string_view text, std::size_t width) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    if (text.size() <= width) {
      lines.push_back(text);
      break;
    }
    std::size_t cut = text.rfind(' ', width);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || cut == 0) {
      cut = width;
      next = width;
    }
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(next);
    while (text.starts_with(' ')) text.remove_prefix(1);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// The entries with their names in one padded column and their texts wrapped beside it,
// each entry followed by a blank line.
void AppendEntries(std::string& screen, const std::vector<Entry>& entries, std::size_t width) {
  std::size_t nameWidth = 0;
  for (const Entry& entry : entries) nameWidth = std::max(nameWidth, entry.name.size());
  const std::size_t textColumn = kIndent + nameWidth + kGap;
  const std::size_t textWidth =
      width > textColumn + kNarrowestText ? width - textColumn : kNarrowestText;
  for (const Entry& entry : entries) {
    const std::vector<std::string_view> lines = Wrap(entry.text, textWidth);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line(kIndent, ' ');
      if (i == 0) line += entry.name;
      line.resize(textColumn, ' ');
      line += lines[i];
      screen += line;
      screen += '\n';
    }
    screen += '\n';
  }
}

std::vector<Entry> VerbIndex(std::span<const VerbShape* const> candidates) {
  std::vector<Entry> entries;
  for (const VerbShape* candidate : candidates) {
    if (candidate->verb == nullptr) continue;
    entries.push_back({std::string(candidate->verb->name), std::string(candidate->verb->helpText)});
  }
  entries.push_back(kHelpVerbEntry);
  entries.push_back(kVersionVerbEntry);
  return entries;
}

std::vector<Entry> OptionList(const VerbShape& shape) {
  std::vector<Entry> entries;
  for (const OptionDeclaration* option : shape.options) {
    std::string text = option->required ? "Required. " : "";
    text += option->helpText;
    entries.push_back({"--" + std::string(option->longName), std::move(text)});
  }
  entries.push_back(kHelpOptionEntry);
  entries.push_back(kVersionOptionEntry);
  return entries;
}

bool Has(const Outcome& outcome, ErrorKind kind) {
  return std::any_of(outcome.errors.begin(), outcome.errors.end(),
                     [kind](const Error& error) { return error.kind == kind; });
}

// The "ERROR(S):" block of the errors that are not help or version requests; nothing
// when there are none.
void AppendErrors(std::string& screen, const Outcome& outcome) {
  std::string block;
  for (const Error& error : outcome.errors) {
    const std::string line = ErrorLine(error);
    if (!line.empty()) block += std::string(kIndent, ' ') + line + '\n';
  }
  if (!block.empty()) screen += "ERROR(S):\n" + block + '\n';
}

}  // namespace

std::string NoticeLine(std::string_view company, int year) {
  return "Copyright (C) " + std::to_string(year) + " " + std::string(company);
}

std::string Screen(const Outcome& outcome, std::span<const VerbShape* const> candidates,
                   const ScreenFrame& frame) {
  std::string screen = frame.heading + '\n';
  if (Has(outcome, ErrorKind::VersionRequested)) return screen;
  screen += frame.notice + "\n\n";

  if (Has(outcome, ErrorKind::HelpVerbRequested)) {
    AppendEntries(screen,
                  outcome.verb ? OptionList(*candidates[*outcome.verb]) : VerbIndex(candidates),
                  frame.width);
    return screen;
  }
  AppendErrors(screen, outcome);
  if (Has(outcome, ErrorKind::NoVerbSelected)) {
    AppendEntries(screen, VerbIndex(candidates), frame.width);
  } else if (Has(outcome, ErrorKind::BadVerbSelected)) {
    AppendEntries(screen, {kHelpOptionEntry, kVersionOptionEntry}, frame.width);
  } else {
    AppendEntries(screen, OptionList(*candidates[*outcome.verb]), frame.width);
  }
  return screen;
}

}  // namespace TovraneConnector::Platform::Cli

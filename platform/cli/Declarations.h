#pragma once

#include <string_view>

// What a command class declares about itself for the command-line parser. The declarations
// are constant data: the texts must outlive every parse (string literals in practice).
namespace TovraneConnector::Platform::Cli {

// A verb: the word that selects a class, and its line on the verb index.
struct VerbDeclaration {
  std::string_view name;
  std::string_view helpText;
};

enum class OptionKind {
  Text,    // takes one value: `--name value` or `--name=value`
  Switch,  // takes no value; giving it means true
};

// A long option, written with two leading hyphens.
struct OptionDeclaration {
  std::string_view longName;
  std::string_view helpText;
  OptionKind kind = OptionKind::Text;
  bool required = false;
};

}  // namespace TovraneConnector::Platform::Cli

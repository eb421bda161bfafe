#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cli/CommandLine.h"
#include "platform/core/Failure.h"

// The command-line parser: chooses a class by its verb, creates the object and sets the
// options given, or shows the help, version or error screen.
namespace TovraneConnector::Platform::Cli {

// A candidate class with what the parser needs to build its object. `Object` is the common
// base through which the caller receives it.
template <class Object>
struct VerbClass : VerbShape {
  // For each entry of `options`, how its value gets into the object (a switch receives
  // the empty text).
  std::vector<std::function<void(Object&, std::string&&)>> stores;
  // Creates the object with the class's parameterless constructor; empty for a class that
  // cannot be instantiated.
  std::unique_ptr<Object> (*create)() = nullptr;

  void AddOption(const OptionDeclaration& declaration,
                 std::function<void(Object&, std::string&&)> store) {
    options.push_back(&declaration);
    stores.push_back(std::move(store));
  }
};

// Either the new object with its options set, or the errors (help and version requests
// included) that stopped the parse.
template <class Object>
class ParserResult {
 public:
  explicit ParserResult(std::unique_ptr<Object> value) : value_(std::move(value)) {}
  explicit ParserResult(std::vector<Error> errors) : errors_(std::move(errors)) {}

  bool Parsed() const { return value_ != nullptr; }
  Object* Value() const { return value_.get(); }
  const std::vector<Error>& Errors() const { return errors_; }

  // Calls `onParsed(object)` when the arguments parsed.
  template <class F>
  ParserResult& WithParsed(F&& onParsed) {
    if (value_) std::forward<F>(onParsed)(*value_);
    return *this;
  }
  // Calls `onNotParsed(errors)` when they did not.
  template <class F>
  ParserResult& WithNotParsed(F&& onNotParsed) {
    if (!value_) std::forward<F>(onNotParsed)(errors_);
    return *this;
  }

 private:
  std::unique_ptr<Object> value_;
  std::vector<Error> errors_;
};

struct ParserSettings {
  std::string heading;  // e.g. "TovraneConnector 1.0.0"
  std::string company;  // named on the notice line
  // The year on the notice line; absent means the local clock's, read when a screen is shown.
  std::optional<int> year;
  // The screen width; absent means ScreenWidth(), read when a screen is shown.
  std::optional<std::size_t> width;
  // Receives each screen whole.
  std::function<void(std::string_view)> screenWriter;
};

class Parser {
 public:
  explicit Parser(ParserSettings settings) : settings_(std::move(settings)) {}

  // The shared instance, made on first use: headed by this program's title and version,
  // screens written to standard error.
  static Parser& Default();

  // Parses `args` against `classes` (in their order). A screen, when there is one, has been
  // written before this returns. Raises GeneralFailure when the chosen class cannot be
  // instantiated.
  template <class Object>
  ParserResult<Object> ParseArguments(std::span<const std::string> args,
                                      std::span<const VerbClass<Object>* const> classes) const {
    const std::vector<const VerbShape*> shapes(classes.begin(), classes.end());
    Outcome outcome = MatchAndShow(args, shapes);
    if (!outcome.Parsed()) return ParserResult<Object>(std::move(outcome.errors));
    const VerbClass<Object>& chosen = *classes[*outcome.verb];
    if (chosen.create == nullptr) {
      throw GeneralFailure("The class of the verb '" + std::string(chosen.verb->name) +
                           "' cannot be instantiated");
    }
    std::unique_ptr<Object> object = chosen.create();
    for (std::size_t i = 0; i < chosen.stores.size(); ++i) {
      if (outcome.values[i]) chosen.stores[i](*object, std::move(*outcome.values[i]));
    }
    return ParserResult<Object>(std::move(object));
  }

 private:
  // Matches, and writes the screen of an outcome that did not parse.
  Outcome MatchAndShow(std::span<const std::string> args,
                       std::span<const VerbShape* const> shapes) const;

  ParserSettings settings_;
};

}  // namespace TovraneConnector::Platform::Cli

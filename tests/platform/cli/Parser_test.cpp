/*
 * Runs Parser over a small hierarchy of verbs and checks both outcomes: an object built and filled
 * from the arguments, or errors and a screen. CircleClass and SquareClass each describe one verb
 * by its options, their setters and a factory. The fixture hands both to ParseArguments, which
 * picks the class by its verb and returns a ParserResult. Screens go to a writer given in the
 * settings, so a test can read the exact text or see that none was written.
 */
#include "platform/cli/Parser.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/cli/Surroundings.h"

namespace TovraneConnector::Platform::Cli {
namespace {

// The virtual destructor lets a unique_ptr<Shape> delete a Circle or a Square, and makes the
// dynamic_casts in the tests possible.
struct Shape {
  virtual ~Shape() = default;
  std::optional<std::string> label;
};
struct Circle : Shape {
  bool filled = false;
};
struct Square : Shape {};

constexpr VerbDeclaration kCircle{"circle", "A circle"};
constexpr VerbDeclaration kSquare{"square", "A square"};
constexpr VerbDeclaration kAbstract{"shape", "Not to be made"};
constexpr OptionDeclaration kFilled{"filled", "Filled in", OptionKind::Switch};
constexpr OptionDeclaration kLabel{"label", "Its label"};

void StoreLabel(Shape& shape, std::string&& value) { shape.label = std::move(value); }

VerbClass<Shape> CircleClass() {
  VerbClass<Shape> type;
  type.verb = &kCircle;
  // The cast holds only because this type's create makes a Circle. The string is ignored, since a
  // switch carries no value.
  type.AddOption(kFilled,
                 [](Shape& shape, std::string&&) { static_cast<Circle&>(shape).filled = true; });
  type.AddOption(kLabel, StoreLabel);
  type.create = [] { return std::unique_ptr<Shape>(new Circle); };
  return type;
}

VerbClass<Shape> SquareClass() {
  VerbClass<Shape> type;
  type.verb = &kSquare;
  type.AddOption(kLabel, StoreLabel);
  type.create = [] { return std::unique_ptr<Shape>(new Square); };
  return type;
}

class ParserTest : public testing::Test {
 protected:
  // The writer captures this to reach screens_, which is declared below and not yet built here, so
  // it must not run before the fixture is complete. It copies each view into a string that
  // outlasts the call.
  Parser parser_{ParserSettings{
      .heading = "Shapes 1.2.3",
      .company = "Maker",
      .year = 2040,
      .width = 80,
      .screenWriter = [this](std::string_view screen) { screens_.emplace_back(screen); },
  }};
  std::vector<std::string> screens_;
  const VerbClass<Shape> circle_ = CircleClass();
  const VerbClass<Shape> square_ = SquareClass();
  const std::array<const VerbClass<Shape>*, 2> classes_{&circle_, &square_};

  ParserResult<Shape> Parse(std::vector<std::string> args) {
    return parser_.ParseArguments<Shape>(args, classes_);
  }
};

TEST_F(ParserTest, MakesAnObjectOfTheChosenClassWithTheOptionsGiven) {
  ParserResult<Shape> result = Parse({"circle", "--label", "c", "--filled"});
  ASSERT_TRUE(result.Parsed());
  const auto* made = dynamic_cast<const Circle*>(result.Value());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->filled);
  EXPECT_EQ(made->label, "c");
  EXPECT_TRUE(screens_.empty());

  ParserResult<Shape> plain = Parse({"square"});
  ASSERT_NE(dynamic_cast<const Square*>(plain.Value()), nullptr);
  EXPECT_EQ(plain.Value()->label, std::nullopt);
}

TEST_F(ParserTest, RunsExactlyOneCallbackOfTheResult) {
  int parsed = 0;
  int notParsed = 0;
  Parse({"circle"})
      .WithParsed([&](Shape&) { ++parsed; })
      .WithNotParsed([&](const std::vector<Error>&) { ++notParsed; });
  EXPECT_EQ(parsed, 1);
  EXPECT_EQ(notParsed, 0);

  std::vector<Error> seen;
  Parse({"triangle"})
      .WithParsed([&](Shape&) { ++parsed; })
      .WithNotParsed([&](const std::vector<Error>& errors) { seen = errors; });
  // Still 1 from the first parse: a failed parse leaves the WithParsed callback alone.
  EXPECT_EQ(parsed, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, ErrorKind::BadVerbSelected);
}

TEST_F(ParserTest, WritesOneScreenWithItsHeadingAndNoticeBeforeReturning) {
  // Circle declares this switch and Square does not, so it is unknown here: options are looked up
  // in the chosen class alone.
  Parse({"square", "--filled"});
  ASSERT_EQ(screens_.size(), 1u);
  EXPECT_TRUE(screens_[0].starts_with(
      "Shapes 1.2.3\nCopyright (C) 2040 Maker\n\nERROR(S):\n  Option 'filled' is unknown.\n"))
      << screens_[0];
}

TEST_F(ParserTest, RefusesToMakeAClassThatCannotBeInstantiated) {
  // create stays unset, so the verb matches but nothing can be built. That throws instead of
  // coming back as an error in the result.
  VerbClass<Shape> abstract;
  abstract.verb = &kAbstract;
  const std::array<const VerbClass<Shape>*, 1> classes{&abstract};
  EXPECT_THROW(parser_.ParseArguments<Shape>(std::vector<std::string>{"shape"}, classes),
               GeneralFailure);
}

TEST(ParserDefaultTest, ReadsTheYearFromTheLocalClockWhenNoneIsSet) {
  std::string screen;
  Parser parser(ParserSettings{.heading = "H",
                               .company = "C",
                               .year = std::nullopt,
                               .width = 80,
                               .screenWriter = [&](std::string_view s) { screen = s; }});
  const std::array<const VerbClass<Shape>*, 0> none{};
  parser.ParseArguments<Shape>(std::vector<std::string>{"help"}, none);
  EXPECT_TRUE(screen.starts_with("H\nCopyright (C) " + std::to_string(CurrentLocalYear()) + " C\n"))
      << screen;
}

}  // namespace
}  // namespace TovraneConnector::Platform::Cli

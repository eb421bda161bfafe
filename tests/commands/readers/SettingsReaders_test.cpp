/*
 * Drives the global, contact and job settings readers with files written to a temporary directory
 * and pins the record or failure that comes back. The shared checks loop over a table that reduces
 * the readers to one call shape, and a helper turns whatever a call raised into a string, so kind
 * and message are compared together. What tells the readers apart, such as their messages for an
 * empty path and the fields they parse, is checked per reader. The last test goes through a
 * command object instead, to show that its settings are read from disk on each access.
 */
#include "commands/SettingsReaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "commands/Commands.h"
#include "platform/core/Failure.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Platform::FileAccessFailure;
using Platform::FileNotFoundFailure;
using Platform::InvalidDataFailure;
using Platform::JsonFailure;
using SettingsReaders::ReadContactSettings;
using SettingsReaders::ReadGlobalSettings;
using SettingsReaders::ReadJobSettings;

using Path = std::optional<std::string>;

// What a reader call raised: the kind's name and the text, or "none".
std::string Outcome(const std::function<void()>& read) {
  // An exception of a type not listed here passes through and fails the test in the framework. The
  // last two kinds are reduced to their name, so the tests depend on the kind alone and not on the
  // wording.
  try {
    read();
    return "none";
  } catch (const InvalidDataFailure& f) {
    return "invalid-data: "s + f.what();
  } catch (const FileNotFoundFailure& f) {
    return "not-found: "s + f.what();
  } catch (const FileAccessFailure&) {
    return "file-access";
  } catch (const JsonFailure&) {
    return "json";
  }
}

// The three readers, each reduced to "read this path and drop the record".
struct Reader {
  const char* name;
  std::function<void(const Path&)> read;
  // The reader's text up to the path; the tests append the path exactly as they passed it.
  std::string notFoundPrefix;
  // The full Outcome string expected both for an absent path and for an empty one.
  std::string emptyPathOutcome;
};

// The global reader treats an empty path as a file it cannot find, so its outcome ends right after
// the prefix. The other two report a missing option as invalid data instead.
const Reader kReaders[] = {
    {"global", [](const Path& p) { ReadGlobalSettings(p); },
     "Cannot Find Settings File: ", "not-found: Cannot Find Settings File: "},
    {"contact", [](const Path& p) { ReadContactSettings(p); },
     "Cannot Find Contact Settings File: ", "invalid-data: contact-settings option required"},
    {"job", [](const Path& p) { ReadJobSettings(p); },
     "Cannot Find Job Settings File: ", "invalid-data: job-settings option required"},
};

// Runs in a fresh temporary directory that is also the working directory, so relative paths
// and a path of blanks are looked up where nothing else lies.
class ReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change, because TearDown has to restore the directory the process was in.
    before_ = fs::current_path();
    fs::current_path(dir_.Path());
  }
  // The fixture's members are destroyed after TearDown, so the process has already left the
  // temporary directory when dir_ removes it. Windows refuses to remove a directory that is some
  // process's working directory.
  void TearDown() override { fs::current_path(before_); }

  // Returns the file's path as a string, ready to hand to a reader. Writing the same name again
  // replaces the content, which the tests use to run several cases through one file.
  std::string Write(const std::string& name, const std::string& content) {
    return dir_.Write(name, content).string();
  }

  Testing::TempDirectory dir_;
  fs::path before_;
};

TEST_F(ReadersTest, PathsWithoutAFileGiveEachReadersMessage) {
  // The folder and present.json really exist, so the cases below show that a directory, or a
  // file's name followed by a separator, counts as not found and not as an access failure.
  fs::create_directory(dir_.Path() / "folder");
  Write("present.json", "{}");
  const std::string folder = (dir_.Path() / "folder").string();
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(Outcome([&] { reader.read(std::nullopt); }), reader.emptyPathOutcome);
    EXPECT_EQ(Outcome([&] { reader.read(""); }), reader.emptyPathOutcome);
    // Shown exactly as given: not trimmed, not resolved against the working directory.
    for (const std::string& path : {"   "s, "missing.json"s, "folder/../missing.json"s, folder,
                                    folder + "/", "present.json/"s, "present.json\\"s}) {
      SCOPED_TRACE(path);
      // For the job reader and "folder/../missing.json" this expects "not-found: Cannot Find Job
      // Settings File: folder/../missing.json".
      EXPECT_EQ(Outcome([&] { reader.read(path); }), "not-found: " + reader.notFoundPrefix + path);
    }
  }
}

TEST_F(ReadersTest, EachReaderUsesItsOwnRecord) {
  // ownerEmailAddress holds a number here and is still accepted, since the global record has no
  // use for that key. The same kind of value makes the contact reader fail further down.
  const auto settings = ReadGlobalSettings(Write(
      "g.json",
      R"({"apiBaseUrl": "https://h/REST", "productId": "01234567-89AB-CDEF-0123-456789abcdef",)"
      R"( "coverPage": true, "ownerEmailAddress": 5})"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->apiBaseUrl, "https://h/REST");
  EXPECT_TRUE(settings->coverPage);
  EXPECT_FALSE(settings->username);

  const auto contact = ReadContactSettings(Write("c.json", R"({"ownerEmailAddress": "a@b"})"));
  ASSERT_TRUE(contact);
  EXPECT_EQ(contact->ownerEmailAddress, "a@b");

  const auto job = ReadJobSettings(
      Write("j.json", R"({"documents": [{"name": "a.pdf", "path": "/x"}, null], "subject": "s"})"));
  ASSERT_TRUE(job);
  ASSERT_TRUE(job->documents);
  // The null element keeps its place as an empty entry, so the list has two elements and the
  // second must be tested before it is dereferenced.
  ASSERT_EQ(job->documents->size(), 2u);
  EXPECT_EQ((*job->documents)[0]->name, "a.pdf");
  EXPECT_FALSE((*job->documents)[1]);
  // A key missing from the file leaves the field empty, which differs from a list with no
  // elements.
  EXPECT_FALSE(job->destinations);
  EXPECT_EQ(job->subject, "s");

  // A value of the wrong kind for the reader's own record is the JSON reader's failure.
  EXPECT_EQ(Outcome([&] { ReadGlobalSettings(Write("bad.json", R"({"coverPage": "true"})")); }),
            "json");
  EXPECT_EQ(Outcome([&] { ReadContactSettings(Write("bad.json", R"({"ownerEmailAddress": 1})")); }),
            "json");
  EXPECT_EQ(Outcome([&] { ReadJobSettings(Write("bad.json", R"({"documents": {}})")); }), "json");
}

TEST_F(ReadersTest, TextIsDecodedByItsByteOrderMarkBeforeParsing) {
  const std::string json = R"({"ownerEmailAddress": "\u00e9 \u00E9"})";
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
  for (const char c : json) {
    utf16le += {c, '\0'};
    utf16be += {'\0', c};
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"no mark", json},
                        {"utf-8 mark", "\xEF\xBB\xBF" + json},
                        {"utf-16 le", utf16le},
                        {"utf-16 be", utf16be}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto contact = ReadContactSettings(Write("c.json", c.bytes));
    ASSERT_TRUE(contact);
    // The JSON parser resolves both escapes, whatever the case of their hex digits, to U+00E9,
    // which is C3 A9 in UTF-8.
    EXPECT_EQ(contact->ownerEmailAddress, "\xC3\xA9 \xC3\xA9");
  }
  // Without its mark UTF-16 is read as UTF-8, and the zero bytes break the document.
  EXPECT_EQ(Outcome([&] { ReadContactSettings(Write("c.json", utf16le.substr(2))); }), "json");
}

TEST_F(ReadersTest, NullDocumentIsAbsentAndNoDocumentFails) {
  // The line break after null is allowed trailing whitespace, so this is a complete document whose
  // value is null.
  const std::string null = Write("null.json", "null\r\n");
  EXPECT_FALSE(ReadGlobalSettings(null));
  EXPECT_FALSE(ReadContactSettings(null));
  EXPECT_FALSE(ReadJobSettings(null));
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    // Nothing at all, only whitespace, and only a byte order mark hold no JSON value. That is a
    // failure, unlike the null document above, which yields an empty result.
    EXPECT_EQ(Outcome([&] { reader.read(Write("empty.json", "")); }), "json");
    EXPECT_EQ(Outcome([&] { reader.read(Write("blank.json", " \r\n\t")); }), "json");
    EXPECT_EQ(Outcome([&] { reader.read(Write("bom.json", "\xEF\xBB\xBF")); }), "json");
  }
}

TEST_F(ReadersTest, FileThatCannotBeReadFailsInTheReadNotInTheParse) {
  // A file held open for writing by another handle is refused by the read.
  const std::string path = Write("held.json", "{}");
  // Append mode leaves the "{}" in place, so a parse would have a complete document to work on.
  // The stream must stay open until the loop ends, as the open handle is what causes the refusal.
  std::ofstream writer(path, std::ios::app);
  ASSERT_TRUE(writer.is_open());
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(Outcome([&] { reader.read(path); }), "file-access");
  }
}

TEST_F(ReadersTest, EveryAccessReadsTheFileAgain) {
  const std::string path = Write("g.json", R"({"username": "first"})");
  SettingsListCommand command;
  command.GlobalSettingsPath = path;
  // The same command object is asked again after the file changes. The first record must keep its
  // old value, and the second must show the new one.
  const auto first = command.Settings();
  Write("g.json", R"({"username": "second"})");
  const auto second = command.Settings();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->username, "first");
  EXPECT_EQ(second->username, "second");
  // With the file gone, a record kept from an earlier access would show up here as "none".
  fs::remove(path);
  EXPECT_EQ(Outcome([&] { command.Settings(); }), "not-found: Cannot Find Settings File: " + path);

  // The member reads the option it was given; absent means the empty path.
  command.GlobalSettingsPath.reset();
  EXPECT_EQ(Outcome([&] { command.Settings(); }), "not-found: Cannot Find Settings File: ");
}

}  // namespace
}  // namespace TovraneConnector

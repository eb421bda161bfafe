#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/core/Failure.h"
#include "tests/support/ExpectFailure.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Platform::Files {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kFffd = "\xEF\xBF\xBD";

// The system's reasons as the failures word them. On Windows they are the system's own
// messages, which wine words differently from Windows: there only the path is checked.
#ifdef _WIN32
const std::string kMissing;
const std::string kDirectory;
const std::string kInUse;
#else
const std::string kMissing = "No such file or directory";
const std::string kDirectory = "Is a directory";
const std::string kInUse = "in use by another process";
#endif

// A fresh directory per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test may have locked a folder; the directory's removal needs it open again.
    std::error_code ignored;
    for (fs::recursive_directory_iterator it(dir_, ignored), end; it != end;
         it.increment(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  Testing::TempDirectory temp_;
  const fs::path& dir_ = temp_.Path();
};

// Makes `directory` the working directory while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& directory) : before_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~WorkingDirectory() { fs::current_path(before_); }

 private:
  fs::path before_;
};

// The whole file as the standard library reads it (of /proc and /sys files).
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Expects `call` to raise a FileAccessFailure whose text holds `path` and `reason`.
template <typename Call>
void ExpectAccessFailure(Call call, const std::string& path, const std::string& reason) {
  const std::string text = Testing::FailureOf<FileAccessFailure>(call).text;
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_NE(text.find(reason), std::string::npos) << text;
}

TEST_F(FilesTest, ExistenceRules) {
  const std::string file = Write("doc.txt", "x");
  fs::create_directory(dir_ / "sub");
  struct Case {
    std::string path;
    bool exists;
  };
  std::vector<Case> cases = {
      {file, true},
      {"", false},
      {Path("missing.txt"), false},
      {Path("sub"), false},
      {file + "/", false},
      {file + "\\", false},
      {file + "\0.bak"s, false},  // a NUL must not cut the path short to an existing file
      {dir_.string() + "/" + std::string(5000, 'a'), false},
      {file + "/inner", false},
      {"   ", false},
  };
#ifdef _WIN32
  // The system makes the full path: ".." is folded whatever the folder before it, a trailing
  // dot goes; devices are not files.
  cases.insert(cases.end(), {
                                {Path("nonexist\\..\\doc.txt"), true},
                                {file + ".", true},
                                {Path("sub") + "\\", false},
                                // Devices in any folder, with any extension, are no files.
                                {"NUL", false},
                                {"CON", false},
                                {Path("con.txt"), false},
                                {Path("CON."), false},
                                {Path("sub\\CON"), false},
                                {Path("nul.json"), false},
                                {"COM1", false},
                                {"LPT1.txt", false},
                                {"\\\\.\\CON", false},
                                {"CONIN$", false},
                                {"CONOUT$", false},
                            });
#else
  // Links, FIFOs and a backslash inside a file name are POSIX things.
  Write("back\\", "a file whose name ends in a backslash");
  fs::create_symlink(dir_ / "doc.txt", dir_ / "link");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  fs::create_directory_symlink(dir_ / "sub", dir_ / "dirlink");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  cases.insert(cases.end(), {
                                {Path("link"), true},
                                {Path("dirlink"), false},
                                {Path("dangling"), false},
                                {Path("fifo"), false},
                                // exists on disk, but a trailing "\" is a separator
                                {Path("back\\"), false},
                            });
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path), c.exists);
  }
}

TEST_F(FilesTest, RelativePathsStartAtTheWorkingDirectory) {
  Write("rel.json", "{}");
  std::vector<std::string> spellings = {"rel.json", "./rel.json"};
#ifdef _WIN32
  spellings.insert(spellings.end(), {".\\rel.json", "nonexist\\..\\rel.json"});
#endif
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  std::vector<bool> exists;
  for (const std::string& spelling : spellings) exists.push_back(FileExists(spelling));
  const bool missing = FileExists("doc.json");
  std::string text;
  EXPECT_NO_THROW(text = ReadAllText(spellings.back()));
  fs::current_path(before);
  for (size_t i = 0; i < spellings.size(); ++i) EXPECT_TRUE(exists[i]) << spellings[i];
  EXPECT_FALSE(missing);
  EXPECT_EQ(text, "{}");
}

#ifndef _WIN32
// The full-path rule as this system makes full paths: "/" the only separator.
TEST_F(FilesTest, FullPathsAreMadeFromTheWorkingDirectoryAndResolvedAsText) {
  const WorkingDirectory inDir(dir_);
  const std::string cwd = fs::current_path().string();
  const std::string parent = fs::current_path().parent_path().string();
  struct Case {
    std::string path;
    std::optional<std::string> full;
  };
  const Case cases[] = {
      {"a.txt", cwd + "/a.txt"},
      {"./a.txt", cwd + "/a.txt"},
      {"missing/../a.txt", cwd + "/a.txt"},
      {"a.txt/.", cwd + "/a.txt"},
      {"x//y/./../../a.txt", cwd + "/a.txt"},
      {"a.txt/./", cwd + "/a.txt/"},
      {"sub/", cwd + "/sub/"},
      {"..", parent},
      {"   ", cwd + "/   "},
      // "\" is an ordinary character of a name on this system.
      {"x\\..\\a.txt", cwd + "/x\\..\\a.txt"},
      {"/", "/"},
      {"/..", "/"},
      {"//etc//../../tmp/./a", "/tmp/a"},
      {"/tmp/", "/tmp/"},
      {"", std::nullopt},
      {"a.txt\0.bak"s, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FullPath(c.path), c.full);
  }
}

TEST_F(FilesTest, FilesAreTestedAndReadAtTheirFullPath) {
  Write("a.txt", "top");
  fs::create_directories(dir_ / "x/y");
  Write("x/a.txt", "below");
  fs::create_directory_symlink(dir_ / "x/y", dir_ / "deep");
  const WorkingDirectory inDir(dir_);
  struct Case {
    std::string path;
    bool exists;
  };
  const Case cases[] = {
      {"missing/../a.txt", true},
      {"a.txt/.", true},
      {"missing/./../x/../a.txt", true},
      {Path("missing/../a.txt"), true},
      // The link's own folder, not its target's parent (which holds another a.txt).
      {"deep/../a.txt", true},
      {"a.txt/./", false},
      {"missing/../a.txt/", false},
      {"a.txt/..", false},
      {"missing/..", false},
      {"missing/../none.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileExists(c.path), c.exists);
    if (c.exists) {
      EXPECT_EQ(ReadAllBytes(c.path).view(), "top");
      EXPECT_EQ(ReadAllText(c.path), "top");
    }
  }
  // Failures show the path as it was given.
  ExpectAccessFailure([] { ReadAllBytes("missing/../none.txt"); }, "\"missing/../none.txt\"",
                      "No such file or directory");
}

// Permission bits are POSIX's: on Windows fs::permissions sets only the read-only attribute.
TEST_F(FilesTest, HiddenBehindAnUnreadableDirectoryIsNotAFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not denied by permissions";
  fs::create_directory(dir_ / "locked");
  const std::string file = Write("locked/doc.txt", "x");
  fs::permissions(dir_ / "locked", fs::perms::none);
  EXPECT_FALSE(FileExists(file));
  ExpectAccessFailure([&] { ReadAllBytes(file); }, file, "Permission denied");
}

TEST_F(FilesTest, UnreadableFileFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not denied by permissions";
  const std::string file = Write("secret.txt", "x");
  fs::permissions(file, fs::perms::none);
  ExpectAccessFailure([&] { ReadAllText(file); }, file, "Permission denied");
  ExpectAccessFailure([&] { ReadAllBytes(file); }, file, "Permission denied");
}
#endif

// One table: the text that ReadAllText gives for each file content.
TEST_F(FilesTest, TextIsDecodedByItsByteOrderMark) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"no mark", "{\"a\": \"\xC3\xA9\"}", "{\"a\": \"\xC3\xA9\"}"},
      {"utf-8", "\xEF\xBB\xBF{}", "{}"},
      {"utf-16 le", "\xFF\xFE{\0\xE9\0}\0"s, "{\xC3\xA9}"},
      {"utf-16 be", "\xFE\xFF\0{\0\xE9\0}"s, "{\xC3\xA9}"},
      {"utf-32 le", "\xFF\xFE\0\0{\0\0\0\x00\xF6\x01\0"s, "{\xF0\x9F\x98\x80"},
      {"utf-32 be", "\0\0\xFE\xFF\0\0\0{\0\x01\xF6\x00"s, "{\xF0\x9F\x98\x80"},
      // FF FE 00 00 is the UTF-32 mark even where UTF-16 LE text starts with U+0000.
      {"utf-32 le wins", "\xFF\xFE\0\0"s, ""},
      {"mark only", "\xFE\xFF", ""},
      {"empty", "", ""},
      // Without a mark UTF-16 is taken as UTF-8: the zero bytes stay.
      {"utf-16 without mark", "{\0}\0"s, "{\0}\0"s},
      {"a mark further in", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      // Sequences that are not valid in the chosen encoding become U+FFFD.
      {"bad utf-8",
       "a\xFF"
       "b\xC3",
       "a" + kFffd + "b" + kFffd},
      {"bad utf-8 after mark", "\xEF\xBB\xBF\x80", kFffd},
      {"utf-16 lone surrogate",
       "\xFF\xFE\x00\xD8"
       "A\0"s,
       kFffd + "A"},
      {"utf-16 odd byte", "\xFE\xFF\0A\0"s, "A" + kFffd},
      {"utf-32 out of range", "\0\0\xFE\xFF\0\x11\0\0"s, kFffd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAllText(Write("t.txt", c.bytes)), c.text);
  }
}

TEST_F(FilesTest, BytesAreReturnedUnchanged) {
  std::string bytes = "\xEF\xBB\xBF\0\xFF\r\n"s;
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7));
  EXPECT_EQ(ReadAllBytes(Write("doc.bin", bytes)).view(), bytes);
  EXPECT_EQ(ReadAllBytes(Write("empty.bin", "")).view(), "");
}

TEST_F(FilesTest, ReadFailuresNameThePathAndTheReason) {
  fs::create_directory(dir_ / "sub");
  const std::string file = Write("doc.txt", "x");
#ifndef _WIN32
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
#endif
  const auto readText = [](std::string_view path) { ReadAllText(path); };
  const auto readBytes = [](std::string_view path) { ReadAllBytes(path); };
  for (void (*read)(std::string_view) : {+readText, +readBytes}) {
    ExpectAccessFailure([&] { read(Path("missing.txt")); }, Path("missing.txt"), kMissing);
    ExpectAccessFailure([&] { read(""); }, "\"\"", kMissing);
    ExpectAccessFailure([&] { read(Path("sub")); }, Path("sub"), kDirectory);
    ExpectAccessFailure([&] { read(file + "\0.bak"s); }, file + "\\0.bak", "NUL");
#ifndef _WIN32
    ExpectAccessFailure([&] { read(Path("fifo")); }, Path("fifo"), "not a regular file");
#else
    // A device is not opened at all: a read from the console would wait for the keyboard.
    for (const std::string device : {"CON", "CONIN$", "\\\\.\\CON", "con.txt"}) {
      ExpectAccessFailure([&] { read(device); }, "\"" + device + "\"", kMissing);
    }
#endif
  }
}

// Files of /proc and /sys report a size of 0 or of a page, whatever they hold. wine shows
// them at Z:\proc and Z:\sys with those sizes, so there only the ones reported empty are
// known to hold more.
TEST_F(FilesTest, FilesWhoseSizeIsNotKnownAreReadToTheirEnd) {
  struct Case {
    std::string path;
    // The file reads alike twice in a row, so the standard library's read shows its bytes.
    bool steady;
  };
  const std::vector<Case> cases = {
#ifndef _WIN32
      {"/proc/self/status", false},
      {"/proc/self/cmdline", true},
      {"/sys/devices/system/cpu/possible", true},
#else
      {"Z:\\proc\\version", true},
#endif
      {"/proc/version", true},
      // Several MiB: read in many pieces.
      {"/proc/kallsyms", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;
    const std::string bytes(ReadAllBytes(c.path).view());
    const std::string text = ReadAllText(c.path);
    EXPECT_FALSE(bytes.empty());
    EXPECT_NE(bytes.size(), fs::file_size(c.path));
    if (c.steady) {
      EXPECT_EQ(bytes, Slurp(c.path));
      EXPECT_EQ(text, bytes);
    } else {
      EXPECT_TRUE(bytes.starts_with("Name:\t")) << bytes;
#ifndef _WIN32
      EXPECT_NE(bytes.find("\nPid:\t" + std::to_string(::getpid()) + "\n"), std::string::npos);
#endif
    }
  }
}

#ifndef _WIN32

// Without a lease other processes may write to the file while it is read; a file of known
// size whose size changes under the read then fails rather than give a torn copy. A reader
// gets no lease on a file it does not own without CAP_LEASE, which the reading thread gives
// up, so only root can set the scene.
TEST_F(FilesTest, AFileResizedWhileItIsReadFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user owns";
  constexpr off_t kSize = 16 << 20;
  const std::string file = Write("big.bin", "");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0) << std::strerror(errno);

  // One change of the file's size per call, the n-th since the read began.
  struct Case {
    const char* name;
    void (*resize)(int fd, off_t n);
  };
  const Case cases[] = {
      {"grows", [](int fd, off_t) { ASSERT_EQ(::write(fd, "+", 1), 1); }},
      {"shrinks", [](int fd, off_t n) { ASSERT_EQ(::ftruncate(fd, kSize - n), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size keeps changing from before the read starts until it ends, so it changes
    // between the size test and the end of the read unless the resizing thread is held up
    // the whole time; a few tries rule that out.
    std::optional<std::string> failure;
    for (int attempt = 0; attempt < 5 && !failure; ++attempt) {
      fs::resize_file(file, 0);
      fs::resize_file(file, kSize);
      const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(writer, 0) << std::strerror(errno);
      std::atomic<bool> done = false;
      std::thread reader([&] {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2] = {};
        // Capabilities belong to each thread: this one alone gives CAP_LEASE up.
        if (::syscall(SYS_capget, &header, caps) == 0) {
          caps[CAP_LEASE / 32].effective &= ~(1u << (CAP_LEASE % 32));
        }
        if (::syscall(SYS_capset, &header, caps) != 0) {
          ADD_FAILURE() << "capset: " << std::strerror(errno);
        } else {
          try {
            ReadAllBytes(file);
          } catch (const FileAccessFailure& e) {
            failure = e.what();
          }
        }
        done = true;
      });
      for (off_t n = 1; !done && n < kSize; ++n) c.resize(writer, n);
      reader.join();
      ::close(writer);
    }
    ASSERT_TRUE(failure) << "every read gave the bytes of one size";
    EXPECT_NE(failure->find("the file changed while it was being read"), std::string::npos)
        << *failure;
  }
}
#endif

// Deeper than Windows' MAX_PATH of 260 characters, which Windows enforces unless it is handed
// the long form of a path (wine does not enforce it, so there the form's rules are shown by
// the tests of SystemPath).
TEST_F(FilesTest, FilesPastTheShortPathLimitAreFoundAndRead) {
  fs::path folder = dir_;
  for (int i = 0; i < 4; ++i) folder /= std::string(100, static_cast<char>('a' + i));
  fs::create_directories(folder);
  const std::string file = (folder / "doc.txt").string();
  std::ofstream(folder / "doc.txt", std::ios::binary) << "deep";
  ASSERT_GT(file.size(), 400u);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(ReadAllBytes(file).view(), "deep");
  EXPECT_EQ(ReadAllText(file), "deep");
}

TEST_F(FilesTest, FileOverTheLimitFailsBeforeItIsRead) {
  // Sparse: the size is checked before any byte is read or any buffer is made.
  const std::string file = Write("huge.bin", "");
  fs::resize_file(file, static_cast<uintmax_t>(kMaxReadBytes) + 1);
  ExpectAccessFailure([&] { ReadAllBytes(file); }, file, std::to_string(kMaxReadBytes));
  ExpectAccessFailure([&] { ReadAllText(file); }, file, std::to_string(kMaxReadBytes));
}

TEST_F(FilesTest, FileOpenForWritingCannotBeRead) {
  const std::string file = Write("job.json", "{}");
  {
    std::ofstream writer(file, std::ios::app);
    ASSERT_TRUE(writer.is_open());
    ExpectAccessFailure([&] { ReadAllText(file); }, file, kInUse);
    ExpectAccessFailure([&] { ReadAllBytes(file); }, file, kInUse);
  }
  // Once the writer is gone the file reads, and the read holds nothing back that would make
  // the next writer wait (a non-blocking open would then fail at once).
  EXPECT_EQ(ReadAllText(file), "{}");
#ifdef _WIN32
  std::ofstream(file, std::ios::app) << " ";
#else
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  EXPECT_EQ(::write(fd, " ", 1), 1);
  ::close(fd);
#endif
  EXPECT_EQ(ReadAllBytes(file).view(), "{} ");
}

}  // namespace
}  // namespace TovraneConnector::Platform::Files

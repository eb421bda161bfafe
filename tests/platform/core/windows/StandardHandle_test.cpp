#include "platform/core/windows/StandardHandle.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Platform::Console {
namespace {

using namespace std::string_literals;

// A screen the way the parser echoes an argument, with a sequence that is not UTF-8.
const std::string kScreen = "Verb '\xC3\xA9\xC3\x9F \xD0\x96' is not recognized. \xFF!\r\n";

// A handle closed when the object goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The screen bytes that a console shows the probe's writes as, read from a pseudo console:
// the console's own rendering of its screen, in UTF-8 with terminal control sequences between
// the writes. Empty when the system has no pseudo consoles.
std::string RunProbeOnAConsole() {
  using Create = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**);
  using Close = void(WINAPI*)(void*);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto create = reinterpret_cast<Create>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "CreatePseudoConsole")));
  const auto close = reinterpret_cast<Close>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "ClosePseudoConsole")));
  if (create == nullptr || close == nullptr) return "";

  HANDLE inputReader = nullptr, inputWriter = nullptr, outputReader = nullptr,
         outputWriter = nullptr;
  EXPECT_TRUE(::CreatePipe(&inputReader, &inputWriter, nullptr, 0));
  EXPECT_TRUE(::CreatePipe(&outputReader, &outputWriter, nullptr, 0));
  const Handle in(inputReader), inWriter(inputWriter), out(outputReader);
  void* console = nullptr;
  EXPECT_EQ(create({120, 25}, inputReader, outputWriter, 0, &console), S_OK);
  ::CloseHandle(outputWriter);  // the console holds its own
  // The console is gone only once all its output has been read.
  std::string shown;
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(outputReader, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      shown.append(buffer, got);
    }
  });

  constexpr DWORD_PTR kPseudoConsole = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  EXPECT_TRUE(::InitializeProcThreadAttributeList(attributes, 1, 0, &size));
  EXPECT_TRUE(::UpdateProcThreadAttribute(attributes, 0, kPseudoConsole, console, sizeof console,
                                          nullptr, nullptr));
  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  std::wstring commandLine = L"\"" + std::filesystem::path(TOVRANE_CONSOLE_PROBE).wstring() + L"\"";
  PROCESS_INFORMATION process = {};
  if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                       EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                       &process)) {
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot start the probe: " << ::GetLastError();
  }
  ::DeleteProcThreadAttributeList(attributes);
  close(console);
  reader.join();
  return shown;
}

class StandardHandleTest : public ::testing::Test {
 protected:
  std::filesystem::path FilePath() const { return temp_.Path() / "out.txt"; }

  HANDLE NewFile() const {
    return ::CreateFileW(FilePath().wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  Testing::TempDirectory temp_;
};

TEST_F(StandardHandleTest, FilesPipesAndDevicesAreNoConsoles) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const Handle pipeReader(reader);
  const Handle file(NewFile());
  const Handle pipe(writer);
  const Handle nul(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  struct Case {
    const char* name;
    HANDLE handle;
  };
  const Case cases[] = {{"file", file.Get()}, {"pipe", pipe.Get()}, {"NUL", nul.Get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.handle, INVALID_HANDLE_VALUE) << ::GetLastError();
    EXPECT_FALSE(IsConsole(c.handle));
  }
}

// The host parses what it reads from a file or pipe byte for byte: nothing is converted.
TEST_F(StandardHandleTest, FilesAndPipesGetTheBytesAsTheyAre) {
  const std::string bytes = kScreen + "\0\x80 end\n"s;
  {
    const Handle file(NewFile());
    ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE) << ::GetLastError();
    EXPECT_EQ(WriteTo(file.Get(), bytes), std::nullopt);
  }
  std::ifstream in(FilePath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const Handle pipeReader(reader);
  {
    const Handle pipeWriter(writer);
    EXPECT_EQ(WriteTo(pipeWriter.Get(), bytes), std::nullopt);
  }
  std::string piped;
  char buffer[256];
  DWORD got = 0;
  while (::ReadFile(reader, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    piped.append(buffer, got);
  }
  EXPECT_EQ(piped, bytes);
}

// A console shows its text in its own code page (437 under wine, as on many systems), which
// would turn the UTF-8 bytes of "é" into "├⌐": given UTF-16, it shows the characters.
TEST(ConsoleTest, AConsoleShowsTheCharactersOfTheText) {
  const std::string shown = RunProbeOnAConsole();
  if (shown.empty()) GTEST_SKIP() << "this system has no pseudo consoles";
  EXPECT_NE(shown.find("Line: gr\xC3\xBC\xC3\x9F \xD0\x96"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Verb '\xC3\xA9' is not recognized."), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xE2\x94\x9C\xE2\x8C\x90"), std::string::npos) << shown;
}

}  // namespace
}  // namespace TovraneConnector::Platform::Console

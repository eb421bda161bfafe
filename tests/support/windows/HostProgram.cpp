/*
 * Runs a command on the machine that hosts the tests and returns its output and exit code. On
 * Windows itself the program is found on PATH and handed to RunConnector. Under wine a Linux shell
 * runs it instead, and the results come back through files in a temporary folder, whose path
 * HostPath turns into its Linux form.
 */
#include "tests/support/HostProgram.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/TempDirectory.h"
#include "tests/support/Wine.h"
#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/WideText.h"

namespace TovraneConnector::Testing {

namespace {

// Runs "$@" with its streams in files of the folder $1, then writes its exit code there,
// renamed into place last so that a reader never sees half of it.
constexpr char kScript[] =
    "dir=$1; shift; \"$@\" </dev/null >\"$dir/out\" 2>\"$dir/err\"; "
    "echo $? >\"$dir/status.tmp\"; mv \"$dir/status.tmp\" \"$dir/status\"";

std::string ReadWhole(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

}  // namespace

std::string HostPath(const std::filesystem::path& path) {
  const std::filesystem::path full = std::filesystem::absolute(path);
  if (!UnderWine()) return Narrow(full.wstring());
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // Looked up at run time, since wine's kernel32 exports this function and that of Windows does
  // not. Its result lies on the process heap, so it is copied before HeapFree.
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix = toUnix != nullptr ? toUnix(full.c_str()) : nullptr;
  if (unix == nullptr) throw std::runtime_error("No Linux path for " + Narrow(full.wstring()));
  std::string text(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return text;
}

RunResult RunHostProgram(const std::vector<std::string>& command) {
  if (command.empty()) throw std::runtime_error("No program to run");
  if (!UnderWine()) {
    // An ordinary Windows program, found through PATH.
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, Widen(command[0]).c_str(), L".exe", MAX_PATH, found, nullptr) == 0) {
      throw std::runtime_error("No " + command[0] + " on PATH");
    }
    RunOptions options;
    options.executable = found;
    return RunConnector({command.begin() + 1, command.end()}, options);
  }

  const TempDirectory exchange;
  // The shell takes "sh" as $0 and the folder as $1; after the shift, "$@" is exactly `command`,
  // whose arguments are not parsed again as shell text.
  std::vector<std::string> args = {"-c", kScript, "sh", HostPath(exchange.Path())};
  args.insert(args.end(), command.begin(), command.end());
  // The path has no drive, so absolute() adds the current one: Z:\bin\sh where that is Z:.
  const std::wstring shell = std::filesystem::absolute("/bin/sh").wstring();
  std::wstring line = CommandLine(shell, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    throw std::runtime_error("Cannot start /bin/sh: Windows error " +
                             std::to_string(GetLastError()));
  }
  // The end of the program is learned from the status file, so the handles are not needed for
  // waiting.
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  if (process.hThread != nullptr) CloseHandle(process.hThread);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const std::filesystem::path status = exchange.Path() / "status";
  // Once `status` exists the command has ended, so `out` and `err` can be read too.
  while (!std::filesystem::exists(status)) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error(command[0] + " did not end within a minute");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RunResult result;
  result.stdoutBytes = ReadWhole(exchange.Path() / "out");
  result.stderrBytes = ReadWhole(exchange.Path() / "err");
  // For exit code 3 the file holds "3" and a newline, where stoi stops.
  result.exitCode = std::stoi(ReadWhole(status));
  return result;
}

}  // namespace TovraneConnector::Testing

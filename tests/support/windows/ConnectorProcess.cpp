#include "tests/support/ConnectorProcess.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/Environment.h"
#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/WideText.h"

namespace TovraneConnector::Testing {

namespace {

[[noreturn]] void Fail(const std::string& what, DWORD error = GetLastError()) {
  throw std::runtime_error(what + ": Windows error " + std::to_string(error));
}

// A handle, closed when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  HANDLE* Out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// A pipe whose write end the child gets as one of its standard handles.
struct Pipe {
  Pipe() {
    SECURITY_ATTRIBUTES attributes = Inheritable();
    if (!CreatePipe(read.Out(), write.Out(), &attributes, 0)) Fail("Cannot create a pipe");
    SetHandleInformation(read.Get(), HANDLE_FLAG_INHERIT, 0);
  }
  Handle read;
  Handle write;
};

// Appends `argument` so that the C runtime's parser of the child (and CommandLineToArgvW)
// gives it back unchanged: quoted where it is empty or holds a blank or a quote, with the
// backslashes before a quote (and before the closing quote) doubled and the quote escaped.
void AppendQuoted(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The parent's environment with the requested changes applied, as the block CreateProcessW
// takes: entries sorted by name without regard to case (as Windows asks), each ended by a
// NUL, then one more NUL.
std::wstring EnvironmentBlock(const RunOptions& options) {
  std::vector<std::string> entries = ChangedEnvironment(options.withoutProxy, options.environment);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return CompareVariableNames(VariableName(a), VariableName(b)) < 0;
  });
  std::wstring joined;
  for (const std::string& entry : entries) joined.append(Widen(entry)).push_back(L'\0');
  joined.push_back(L'\0');
  return joined;
}

// Only these handles reach the child, so that a pipe of another child started meanwhile
// never stays open in this one.
class HandleList {
 public:
  explicit HandleList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size)) Fail("Cannot list the handles");
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                   handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const DWORD error = GetLastError();
      DeleteProcThreadAttributeList(list_);
      Fail("Cannot list the handles", error);
    }
  }
  ~HandleList() { DeleteProcThreadAttributeList(list_); }
  HandleList(const HandleList&) = delete;
  HandleList& operator=(const HandleList&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

// The program name is read by other rules (up to the next quote, no escapes): quoted whole.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& argument : args) {
    line += L' ';
    AppendQuoted(line, Widen(argument));
  }
  return line;
}

namespace {

// Everything the pipe gives until the child's end is closed.
void Drain(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) sink.append(buffer, got);
}

// The full path of an open file; empty where the system cannot tell.
std::string PathOf(HANDLE file) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH * 4, FILE_NAME_NORMALIZED);
  return length > 0 && length < MAX_PATH * 4 ? Narrow(std::wstring_view(path, length)) : "";
}

// Serves the debugger's events of the child until it ends, calling `loaded` with the path
// of each library that it loads; the child's exit code.
DWORD DebugUntilExit(const std::function<void(const std::string&)>& loaded) {
  for (;;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, INFINITE)) Fail("Cannot follow the child");
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (event.u.CreateProcessInfo.hFile != nullptr)
          CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) {
          loaded(PathOf(event.u.LoadDll.hFile));
          CloseHandle(event.u.LoadDll.hFile);
        }
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is the debugger's; any other exception is the child's own.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        return event.u.ExitProcess.dwExitCode;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
}

}  // namespace

RunResult RunConnector(const std::vector<std::string>& args, const RunOptions& options) {
  return RunDebugged(args, options, nullptr);
}

RunResult RunDebugged(const std::vector<std::string>& args, const RunOptions& options,
                      const std::function<void(const std::string&)>& loaded) {
  const std::filesystem::path executable = std::filesystem::absolute(
      options.executable.empty() ? std::filesystem::path(TOVRANE_SUPPORT_EXE) : options.executable);
  std::wstring commandLine = CommandLine(executable.wstring(), args);
  std::wstring environment = EnvironmentBlock(options);
  std::wstring directory;
  if (options.workingDirectory) directory = std::filesystem::absolute(*options.workingDirectory);

  Pipe out;
  Pipe err;
  // A reader that has gone: the pipe has no read end left when the child writes to it.
  if (options.stdoutPipe.readerGone) out.read.Close();
  if (options.stderrPipe.readerGone) err.read.Close();
  SECURITY_ATTRIBUTES attributes = Inheritable();
  Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                           OPEN_EXISTING, 0, nullptr));
  if (input.Get() == nullptr) Fail("Cannot open NUL");
  const HandleList inherited({input.Get(), out.write.Get(), err.write.Get()});

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.Get();
  startup.StartupInfo.hStdOutput = out.write.Get();
  startup.StartupInfo.hStdError = err.write.Get();
  startup.lpAttributeList = inherited.Get();
  PROCESS_INFORMATION process{};
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                      (loaded ? DEBUG_ONLY_THIS_PROCESS : 0);
  // Under wine a start has failed with ERROR_INTERNAL_ERROR on a loaded machine (once in a
  // whole suite's run) and gave no process to follow: such a start is tried again.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                       environment.data(), directory.empty() ? nullptr : directory.c_str(),
                       &startup.StartupInfo, &process)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      Fail("Cannot start " + executable.string(), error);
    }
    Sleep(100);
  }
  const Handle child(process.hProcess);
  CloseHandle(process.hThread);
  input.Close();
  out.write.Close();
  err.write.Close();

  // Both streams are read at once, so neither can fill up while the other is waited on (or
  // while this thread serves the debugger's events, which only it may).
  RunResult result;
  std::thread output(Drain, out.read.Get(), std::ref(result.stdoutBytes));
  std::thread errors(Drain, err.read.Get(), std::ref(result.stderrBytes));
  DWORD code = 0;
  if (loaded) code = DebugUntilExit(loaded);
  output.join();
  errors.join();

  WaitForSingleObject(child.Get(), INFINITE);
  if (!loaded && !GetExitCodeProcess(child.Get(), &code)) {
    Fail("Cannot read the child's exit code");
  }
  result.exitCode = static_cast<int>(code);
  return result;
}

}  // namespace TovraneConnector::Testing

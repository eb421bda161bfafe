#include "tests/support/ConnectorProcess.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Environment.h"

namespace TovraneConnector::Testing {

namespace {

// The posix_spawn functions return their error number instead of setting errno, so the caller
// passes the number in.
[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

// Both ends of a pipe, closed when it goes unless released.
class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) Fail("Cannot create a pipe", errno);
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  // Setting the descriptor to -1 makes a second close harmless: the destructor cannot close a
  // number that the system has since given to another file.
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

class FileActions {
 public:
  FileActions() {
    if (int error = ::posix_spawn_file_actions_init(&actions_)) Fail("posix_spawn", error);
  }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  void Check(int error) {
    if (error != 0) Fail("Cannot prepare the child's file actions", error);
  }
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The pointers refer into `texts`, which must outlive them and stay unchanged until posix_spawn
// has returned.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

constexpr char kFiller = '#';

void SetNonBlocking(int fd, bool nonBlocking) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 ||
      ::fcntl(fd, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
    Fail("Cannot set the pipe's flags", errno);
  }
}

// Leaves `pipe` as `options` asks before the child starts; the number of filler bytes
// written into it.
size_t Prepare(Pipe& pipe, const StreamOptions& options) {
  size_t filled = 0;
  if (options.startsFull) {
    SetNonBlocking(pipe.Write(), true);
    const std::string chunk(4096, kFiller);
    for (;;) {
      // If the pipe holds 65536 bytes, 16 writes of 4096 succeed, the next one gives EAGAIN, and
      // the function returns 65536.
      const ssize_t written = ::write(pipe.Write(), chunk.data(), chunk.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && errno == EAGAIN) break;
      if (written < 0) Fail("Cannot fill the pipe", errno);
      filled += static_cast<size_t>(written);
    }
  }
  // Filling needs a non-blocking write end whatever the options say; this sets the mode that the
  // child is meant to see.
  SetNonBlocking(pipe.Write(), options.nonBlocking);
  if (options.readerGone) pipe.CloseRead();
  return filled;
}

// Takes the `filled` filler bytes off the front of what was read.
void DropFiller(std::string& bytes, size_t filled) {
  // Exactly `filled` bytes go, so output that itself begins with '#' survives: with 4 filler
  // bytes, "#####ok" has its first other byte at index 5 and becomes "#ok".
  if (bytes.size() < filled || bytes.find_first_not_of(kFiller) < filled) {
    throw std::runtime_error("The bytes that filled the pipe did not come back first");
  }
  bytes.erase(0, filled);
}

// Drains both pipes (a closed one is -1) until each reaches end of file, so neither child
// stream can fill up while the other is waited on.
void ReadBoth(int outFd, int errFd, RunResult& result) {
  struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.stdoutBytes, &result.stderrBytes};
  int open = (outFd >= 0) + (errFd >= 0);
  char buffer[65536];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot wait for the child's output", errno);
    }
    for (int i = 0; i < 2; ++i) {
      // poll ignores a negative descriptor and reports no events for it. Testing for any event,
      // not just POLLIN, lets a bare hang-up reach read, which then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) Fail("Cannot read the child's output", errno);
      if (got == 0) {
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      }
    }
  }
}

}  // namespace

RunResult RunConnector(const std::vector<std::string>& args, const RunOptions& options) {
  const std::filesystem::path executable =
      options.executable.empty() ? std::filesystem::path(TOVRANE_SUPPORT_EXE) : options.executable;
  std::vector<std::string> argvTexts{executable.string()};
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = ChangedEnvironment(options.withoutProxy, options.environment);
  std::vector<char*> argv = NullTerminated(argvTexts);
  std::vector<char*> envp = NullTerminated(envTexts);

  Pipe out;
  Pipe err;
  const size_t outFilled = Prepare(out, options.stdoutPipe);
  const size_t errFilled = Prepare(err, options.stderrPipe);
  FileActions actions;
  actions.Check(
      ::posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  actions.Check(::posix_spawn_file_actions_adddup2(actions.Get(), out.Write(), STDOUT_FILENO));
  actions.Check(::posix_spawn_file_actions_adddup2(actions.Get(), err.Write(), STDERR_FILENO));
  if (options.workingDirectory) {
    actions.Check(
        ::posix_spawn_file_actions_addchdir_np(actions.Get(), options.workingDirectory->c_str()));
  }

  pid_t pid = 0;
  if (int error = ::posix_spawn(&pid, argv[0], actions.Get(), nullptr, argv.data(), envp.data())) {
    Fail("Cannot start " + executable.string(), error);
  }
  out.CloseWrite();
  err.CloseWrite();

  RunResult result;
  std::this_thread::sleep_for(options.readAfter);
  ReadBoth(out.Read(), err.Read(), result);
  DropFiller(result.stdoutBytes, outFilled);
  DropFiller(result.stderrBytes, errFilled);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("Cannot wait for the child", errno);
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return result;
}

}  // namespace TovraneConnector::Testing

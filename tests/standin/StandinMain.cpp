// The stand-in service as a process, for the demo and the benchmark. It listens on
// 127.0.0.1, answers every request with a fixed JSON body (the contact-list path with a
// contact list), can write each request it receives into a directory, and exits on SIGTERM
// or SIGINT (on Windows Ctrl+C or Ctrl+Break) or when its time limit has passed.
//
//   standin [--port N] [--port-file PATH] [--record-dir DIR] [--answer JSON]
//           [--contacts-answer JSON] [--time-limit SECONDS] [--sink] | --help
//
// Without --port-file the chosen port is printed as the first line of standard output.
// --help prints the usage with what each option does to standard output and exits with 0;
// a command line that does not parse prints the usage to standard error and exits with 2.
// --sink makes it a sink for the upload benchmark in place of the recording server, which
// parses and keeps every request and so would be slower than the client it measures: each
// request's body is read 1 MiB at a time and dropped, and the answer (always --answer) goes
// out once Content-Length bytes have arrived; a connection stays open for the next request.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "tests/standin/StandIn.h"

// ---- Waiting for the request to stop: the part that differs between POSIX and Windows.
#ifdef _WIN32
#include <windows.h>
#else
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
HANDLE stopEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  SetEvent(stopEvent);
  return TRUE;
}

class StopRequest {
 public:
  StopRequest() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  }
  // Returns once a stop was asked for or `limit` has passed.
  void WaitFor(std::chrono::seconds limit) const {
    WaitForSingleObject(stopEvent, static_cast<DWORD>(limit.count() * 1000));
  }
};
#else
class StopRequest {
 public:
  // The signals are taken by sigtimedwait below; blocked before the server's thread starts,
  // so that thread never receives them.
  StopRequest() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  }
  // Returns once a stop was asked for or `limit` has passed.
  void WaitFor(std::chrono::seconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::seconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const timespec wait{static_cast<time_t>(left.count()), 0};
      if (sigtimedwait(&signals_, nullptr, &wait) >= 0 || errno != EINTR) break;
    }
  }

 private:
  sigset_t signals_;
};
#endif
// ---- End of the part that differs.

using TovraneConnector::Testing::RecordedRequest;
using TovraneConnector::Testing::StandIn;
using TovraneConnector::Testing::StandInAnswer;

constexpr std::string_view kUsage =
    "usage: standin [--port N] [--port-file PATH] [--record-dir DIR] [--answer JSON]\n"
    "               [--contacts-answer JSON] [--time-limit SECONDS] [--sink] | --help\n";

constexpr std::string_view kOptions =
    "\n"
    "A loopback stand-in of the fax service: listens on 127.0.0.1 and answers every request\n"
    "with a fixed JSON body until SIGTERM or SIGINT (Ctrl+C) or the time limit.\n"
    "\n"
    "  --port N                 the port to listen on (default 0: one the system chooses)\n"
    "  --port-file PATH         write the port into PATH (else print it as the first line\n"
    "                           of standard output)\n"
    "  --record-dir DIR         write each request received, byte for byte, into\n"
    "                           DIR/request-NNNN.http\n"
    "  --answer JSON            the body of every other answer (default: a success whose\n"
    "                           Data is \"standin-0001\")\n"
    "  --contacts-answer JSON   the body of the answers to .../Contact_GetContactList/json2\n"
    "                           (default: two contacts)\n"
    "  --time-limit SECONDS     stop after this long (default 600)\n"
    "  --sink                   read each request's body and drop it, then answer with\n"
    "                           --answer (for the upload benchmark; Linux only)\n"
    "  --help                   print this text and exit\n";

struct Options {
  unsigned port = 0;
  std::string portFile;
  std::string recordDir;
  std::string answer = R"({"Status":true,"StatusCode":0,"Message":"OK","Data":"standin-0001"})";
  std::string contactsAnswer =
      R"({"Status":true,"StatusCode":0,"Message":"OK","Data":[)"
      R"({"Id":"11111111-1111-1111-1111-111111111111","EmailValidated":true,"Fax":"1 (555) 010-0001",)"
      R"("FirstName":"Ada","LastName":"Lovelace","CompanyName":"Analytical Engines ","Type":"Private",)"
      R"("OwnerId":"22222222-2222-2222-2222-222222222222","OwnerDisplayName":"Owner"},)"
      R"({"Id":"33333333-3333-3333-3333-333333333333","EmailValidated":false,"Fax":"+1-555-010-0002",)"
      R"("FirstName":"Alan","LastName":"Turing","CompanyName":null,"Type":"Shared",)"
      R"("OwnerId":"22222222-2222-2222-2222-222222222222","OwnerDisplayName":"Owner"}]})";
  unsigned timeLimitSeconds = 600;
  bool sink = false;
  bool help = false;
};

bool ParseNumber(std::string_view text, unsigned& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--sink") {
      options.sink = true;
      continue;
    }
    if (flag == "--help") {
      options.help = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view value = argv[++i];
    if (flag == "--port") {
      if (!ParseNumber(value, options.port) || options.port > 65535) return false;
    } else if (flag == "--port-file") {
      options.portFile = value;
    } else if (flag == "--record-dir") {
      options.recordDir = value;
    } else if (flag == "--answer") {
      options.answer = value;
    } else if (flag == "--contacts-answer") {
      options.contactsAnswer = value;
    } else if (flag == "--time-limit") {
      if (!ParseNumber(value, options.timeLimitSeconds) || options.timeLimitSeconds == 0) {
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

// ---- The upload benchmark's sink, over POSIX sockets (the benchmark runs on Linux).
#ifndef _WIN32
constexpr size_t kSinkRead = 1 << 20;

// The Content-Length of a request head (request line and header lines, without the empty
// line); 0 when it has none, nullopt when the value is not a number.
std::optional<uint64_t> ContentLength(std::string_view head) {
  constexpr std::string_view kName = "content-length:";
  for (size_t start = 0; start < head.size();) {
    size_t end = head.find("\r\n", start);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(start, end - start);
    start = end + 2;
    if (line.size() < kName.size()) continue;
    bool match = true;
    for (size_t i = 0; i < kName.size() && match; ++i) {
      match = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
    }
    if (!match) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    uint64_t value = 0;
    const auto [last, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || last != line.data() + line.size()) return std::nullopt;
    return value;
  }
  return 0;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

// Serves one connection of the sink until the peer closes it or sends what is not a
// request with a Content-Length.
void SinkConnection(int fd, const std::string& answer) {
  const std::unique_ptr<char[]> buffer(new char[kSinkRead]);
  std::string head;
  for (;;) {
    size_t headEnd;
    while ((headEnd = head.find("\r\n\r\n")) == std::string::npos) {
      if (head.size() > kSinkRead) return;
      const ssize_t got = ::recv(fd, buffer.get(), kSinkRead, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      head.append(buffer.get(), static_cast<size_t>(got));
    }
    const std::optional<uint64_t> length = ContentLength(std::string_view(head).substr(0, headEnd));
    if (!length) return;
    // Body bytes that came with the head count; what lies beyond the body starts the next
    // request.
    const size_t bodyStart = headEnd + 4;
    const uint64_t arrived = std::min<uint64_t>(head.size() - bodyStart, *length);
    head.erase(0, bodyStart + static_cast<size_t>(arrived));
    for (uint64_t left = *length - arrived; left > 0;) {
      const ssize_t got =
          ::recv(fd, buffer.get(), static_cast<size_t>(std::min<uint64_t>(left, kSinkRead)), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      left -= static_cast<uint64_t>(got);
    }
    if (!SendAll(fd, answer)) return;
  }
}

// Listens on 127.0.0.1:`port` (0 picks one) and serves every connection on a thread of its
// own until the process ends; returns the port.
uint16_t StartSink(uint16_t port, std::string answer) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t size = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error(std::string("listen on 127.0.0.1: ") + std::strerror(errno));
  }
  std::thread([listener, answer = FormatAnswer(StandInAnswer::Json(std::move(answer)))] {
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::thread([fd, &answer] {
        SinkConnection(fd, answer);
        ::close(fd);
      }).detach();
    }
  }).detach();
  return ntohs(address.sin_port);
}
#else
uint16_t StartSink(uint16_t, std::string) {
  throw std::runtime_error("--sink is available on Linux only");
}
#endif
// ---- End of the sink.

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kUsage << kOptions;
    return 0;
  }
  if (!options.recordDir.empty()) std::filesystem::create_directories(options.recordDir);

  const StopRequest stop;
  const auto limit = std::chrono::seconds(options.timeLimitSeconds);
  std::optional<StandIn> server;
  uint16_t port = 0;
  unsigned recorded = 0;
  if (options.sink) {
    port = StartSink(static_cast<uint16_t>(options.port), options.answer);
  } else {
    server.emplace(static_cast<uint16_t>(options.port), limit, /*keepRequests=*/false);
    server->SetResponder([&](const RecordedRequest& request) {
      if (!options.recordDir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "request-%04u.http", ++recorded);
        std::ofstream file(std::filesystem::path(options.recordDir) / name, std::ios::binary);
        file.write(request.raw.data(), static_cast<std::streamsize>(request.raw.size()));
      }
      const std::string_view path =
          std::string_view(request.target).substr(0, std::string_view(request.target).find('?'));
      return StandInAnswer::Json(path.ends_with("/Contact_GetContactList/json2")
                                     ? options.contactsAnswer
                                     : options.answer);
    });
    port = server->Port();
  }

  if (options.portFile.empty()) {
    std::cout << port << std::endl;
  } else {
    const std::string temporary = options.portFile + ".tmp";
    std::ofstream(temporary, std::ios::binary) << port << '\n';
    std::filesystem::rename(temporary, options.portFile);
  }

  stop.WaitFor(limit);
  return 0;
}

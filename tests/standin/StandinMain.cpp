// The stand-in service as a process, for the demo and the benchmark. It listens on
// 127.0.0.1, answers every request with a fixed JSON body (the contact-list path with a
// contact list), can write each request it receives into a directory, and exits on SIGTERM
// or SIGINT (on Windows Ctrl+C or Ctrl+Break) or when its time limit has passed.
//
//   standin [--port N] [--port-file PATH] [--record-dir DIR] [--answer JSON]
//           [--contacts-answer JSON] [--time-limit SECONDS]
//
// Without --port-file the chosen port is printed as the first line of standard output.

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "tests/standin/StandIn.h"

// ---- Waiting for the request to stop: the part that differs between POSIX and Windows.
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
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
    "               [--contacts-answer JSON] [--time-limit SECONDS]\n";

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
};

bool ParseNumber(std::string_view text, unsigned& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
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

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (!options.recordDir.empty()) std::filesystem::create_directories(options.recordDir);

  const StopRequest stop;
  const auto limit = std::chrono::seconds(options.timeLimitSeconds);
  StandIn server(static_cast<uint16_t>(options.port), limit, /*keepRequests=*/false);
  unsigned recorded = 0;
  server.SetResponder([&](const RecordedRequest& request) {
    if (!options.recordDir.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "request-%04u.http", ++recorded);
      std::ofstream file(std::filesystem::path(options.recordDir) / name, std::ios::binary);
      file.write(request.raw.data(), static_cast<std::streamsize>(request.raw.size()));
    }
    const std::string_view path =
        std::string_view(request.target).substr(0, std::string_view(request.target).find('?'));
    return StandInAnswer::Json(
        path.ends_with("/Contact_GetContactList/json2") ? options.contactsAnswer : options.answer);
  });

  if (options.portFile.empty()) {
    std::cout << server.Port() << std::endl;
  } else {
    const std::string temporary = options.portFile + ".tmp";
    std::ofstream(temporary, std::ios::binary) << server.Port() << '\n';
    std::filesystem::rename(temporary, options.portFile);
  }

  stop.WaitFor(limit);
  return 0;
}

#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace TovraneConnector::Testing {

// The TLS server of tests/support/tls_server.py on 127.0.0.1, whose certificate no authority
// signed, running as a child for at most `seconds`. It takes one connection. A Linux program:
// tests under wine cannot start it.
class TlsServer {
 public:
  explicit TlsServer(int seconds = 20) {
    const std::string command = std::string("python3 ") + TOVRANE_SOURCE_DIR +
                                "/tests/support/tls_server.py " + std::to_string(seconds);
    pipe_ = popen(command.c_str(), "r");
    char line[32] = {};
    if (pipe_ != nullptr && fgets(line, sizeof line, pipe_) != nullptr) {
      port_.assign(line, strcspn(line, "\n"));
    }
  }
  ~TlsServer() { Wait(); }
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // The port it listens on; empty when it did not start.
  const std::string& Port() const { return port_; }

  // Waits for it to end: its exit status, 0 when it served (or waited) and ended cleanly.
  int Wait() {
    if (pipe_ == nullptr) return -1;
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return status;
  }

 private:
  FILE* pipe_ = nullptr;
  std::string port_;
};

}  // namespace TovraneConnector::Testing

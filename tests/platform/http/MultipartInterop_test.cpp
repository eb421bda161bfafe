#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/http/HttpClient.h"
#include "platform/http/MultipartBody.h"
#include "tests/standin/StandIn.h"
#include "tests/support/HostProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDirectory.h"

namespace TovraneConnector::Platform::Http {
namespace {

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    Ascii::AppendHex(text, static_cast<unsigned char>(c), 2, Ascii::HexCase::Lower);
  }
  return text;
}

// Runs the email-package parser over a recorded request; its output lines and exit status.
std::pair<std::vector<std::string>, int> ParseWithPython(const std::filesystem::path& request) {
  const Testing::RunResult run = Testing::RunHostProgram(
      {"python3", std::string(TOVRANE_SOURCE_DIR) + "/tests/platform/http/parse_multipart.py",
       Testing::HostPath(request)});
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = run.stdoutBytes.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(run.stdoutBytes.substr(start, end - start));
  }
  return {lines, run.exitCode};
}

TEST(MultipartInterop, EmailPackageReadsEveryFieldAndFile) {
  const Testing::ScopedEnvironment environment;
  Testing::StandIn server;
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  binary += "\r\n--not-the-boundary\r\n\r\n";

  struct Field {
    std::string name, value;
  };
  struct File {
    std::string name, fileName, bytes, plainName, extendedName;
  };
  const std::vector<Field> fields = {
      {"Username", "user@example.com"},
      {"Password", "p\xC3\xA4ss word"},
      {"JobName", ""},
      {"Numbers1", "+1 (555) 010-0001"},
      {"MethodParams1", R"({"Name":"coverPageUseDefault","Value":"True" })"}};
  const std::vector<File> files = {
      {"Files0", "a.txt", binary, "a.txt", "a.txt"},
      {"Files1", "\xC3\xA9.pdf", "%PDF-1.4\n", "\xC3\xA9.pdf", "\xC3\xA9.pdf"},
      {"Files2", "a b.pdf", "", "a b.pdf", "a b.pdf"},
      {"Files3", "\"quoted name.pdf\"", "q", "quoted name.pdf", "\"quoted name.pdf\""},
      {"Files4", "r\xC3\xA9sum\xC3\xA9 2024 (final).pdf", std::string(100'000, '\0'),
       "r\xC3\xA9sum\xC3\xA9 2024 (final).pdf", "r\xC3\xA9sum\xC3\xA9 2024 (final).pdf"},
  };

  MultipartBody body;
  std::vector<std::string> expected;
  for (const auto& field : fields) {
    body.AddText(field.name, field.value);
    expected.push_back(field.name + "\t-\t-\t" + Hex(field.value));
  }
  for (const auto& file : files) {
    body.AddFile(file.name, file.fileName, file.bytes);
    expected.push_back(file.name + "\t" + Hex(file.plainName) + "\t" + Hex(file.extendedName) +
                       "\t" + Hex(file.bytes));
  }
  HttpClient().Post(server.Url("/REST/Fax_SendFax/json2"), std::move(body).Build());

  const Testing::TempDirectory directory;
  const auto path = directory.Write("request.http", server.Requests().at(0).raw);
  const auto [lines, status] = ParseWithPython(path);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "part " << i;
}

}  // namespace
}  // namespace TovraneConnector::Platform::Http

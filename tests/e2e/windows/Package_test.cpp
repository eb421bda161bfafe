// The program as it is shipped: its version resource says what `version` prints, and its
// manifest asks for the invoker's rights, names the systems it supports and takes long paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ConnectorProcess.h"

namespace TovraneConnector::Testing {
namespace {

// Checks the built executable from outside, through its resources. One test compares the version
// resource with the heading that a run of `version` prints, so the two cannot drift apart; the
// other searches the embedded manifest for the texts it must hold. Both read the file at kProgram,
// whose path is fixed at compile time.
const std::filesystem::path kProgram = TOVRANE_EXE;

// The value `name` of the program's version resource (in U.S. English, Unicode), as UTF-8;
// ASCII only is expected.
std::string VersionValue(const std::vector<char>& info, const std::wstring& name) {
  // Will point into `info`, so it is valid only as long as that buffer and is not freed.
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
  // A missing value and an empty one both give "", which callers cannot tell apart.
  if (!::VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return "";
  // For a string value the length counts characters with the closing zero: "1.2.3" reports 6 and 5
  // are kept. The check for 0 above keeps the subtraction from wrapping.
  const std::wstring text(static_cast<const wchar_t*>(value), length - 1);
  return std::string(text.begin(), text.end());
}

TEST(PackageTest, TheVersionResourceNamesTheProductAndItsVersion) {
  const DWORD size = ::GetFileVersionInfoSizeW(kProgram.wstring().c_str(), nullptr);
  ASSERT_GT(size, 0u) << "no version resource: " << ::GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(kProgram.wstring().c_str(), 0, size, info.data()));

  // The version screen's heading is the product's name and its version.
  const RunResult version = RunConnector({"version"});
  // Must stop the test on failure: the prefix is 17 characters long, and substr(17) throws on a
  // shorter text.
  ASSERT_TRUE(version.stderrBytes.starts_with("TovraneConnector ")) << version.stderrBytes;
  // From "TovraneConnector 1.2.3\r\n" the line end is found at 22, so 5 characters are taken.
  const std::string printed =
      version.stderrBytes.substr(17, version.stderrBytes.find_first_of("\r\n") - 17);
  struct Case {
    std::wstring name;
    std::string value;
  };
  const Case cases[] = {
      {L"ProductName", "TovraneConnector"},
      {L"CompanyName", "TovraneConnector"},
      {L"OriginalFilename", "TovraneConnector.exe"},
      {L"ProductVersion", printed},
      {L"FileVersion", printed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(VersionValue(info, c.name), c.value);
  }
  // The wording is free, but a missing description fails too, as it also reads as "".
  EXPECT_NE(VersionValue(info, L"FileDescription"), "");

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half of the version packs two 16-bit numbers: 0x00010002 and 0x00030000 give "1.2.3". The
  // fourth number is not compared.
  const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, printed);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(PackageTest, TheManifestAsksForWhatTheProgramNeeds) {
  // Mapped as data, so none of the program's code runs.
  const HMODULE image = ::LoadLibraryExW(kProgram.wstring().c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr) << ::GetLastError();
  // Type 24 is RT_MANIFEST, and id 1 is where Windows looks for an executable's own manifest.
  const HRSRC found = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  const HGLOBAL loaded = ::LoadResource(image, found);
  // Copied with its explicit size, as the resource need not end in a zero, and before FreeLibrary
  // ends the mapping it points into.
  const std::string manifest(static_cast<const char*>(::LockResource(loaded)),
                             ::SizeofResource(image, found));
  ::FreeLibrary(image);
  // Matched as exact text, so other quoting or spacing in the manifest fails. The last entry
  // begins at ">" to leave the attributes of the opening tag open.
  const std::string wanted[] = {
      R"(level="asInvoker")",
      R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)",  // Windows 8
      R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)",  // Windows 8.1
      R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",  // Windows 10 and 11
      ">true</longPathAware>",
  };
  for (const std::string& text : wanted) EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace TovraneConnector::Testing

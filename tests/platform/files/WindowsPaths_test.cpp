#include "platform/files/WindowsPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TovraneConnector::Platform::Files {
namespace {

// The path for the trace of a case, "?" for each character outside ASCII.
std::string Shown(std::wstring_view path) {
  std::string shown;
  for (const wchar_t c : path) shown.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return shown;
}

TEST(WindowsPathsTest, FullPathsAreHandedOverInTheLongForm) {
  const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\" + std::wstring(250, L'f');
  const std::wstring deepShare = L"\\\\srv\\share\\" + std::wstring(400, L's') + L"\\doc.txt";
  struct Case {
    std::wstring full;
    std::wstring system;
  };
  const std::vector<Case> cases = {
      {L"C:\\doc.txt", L"\\\\?\\C:\\doc.txt"},
      {L"z:\\tmp\\x", L"\\\\?\\z:\\tmp\\x"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {deep, L"\\\\?\\" + deep},
      {L"\\\\server\\share\\dir\\doc.txt", L"\\\\?\\UNC\\server\\share\\dir\\doc.txt"},
      {deepShare, L"\\\\?\\UNC\\" + deepShare.substr(2)},
      // Already in the form the system takes whole.
      {L"\\\\?\\C:\\doc.txt", L"\\\\?\\C:\\doc.txt"},
      {L"\\\\?\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a"},
      // A drive or share path below "\\.\" takes the prefix that lifts MAX_PATH.
      {L"\\\\.\\C:\\doc.txt", L"\\\\?\\C:\\doc.txt"},
      {L"\\\\.\\" + deep, L"\\\\?\\" + deep},
      {L"\\\\.\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a"},
      // Devices keep their own namespace.
      {L"\\\\.\\CON", L"\\\\.\\CON"},
      {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
      // Not a drive or share path: nothing to prefix.
      {L"", L""},
      {L"C:", L"C:"},
      {L"1:\\x", L"1:\\x"},
      {L"\\\\\\x", L"\\\\\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.full));
    EXPECT_EQ(SystemPath(c.full), c.system);
  }
}

TEST(WindowsPathsTest, ReservedNamesInAnyFolderNameDevices) {
  struct Case {
    std::wstring full;
    bool device;
  };
  const std::vector<Case> cases = {
      {L"\\\\.\\CON", true},
      {L"\\\\.\\C:", true},
      {L"\\\\.\\pipe\\name", true},
      {L"C:\\work\\CON", true},
      {L"C:\\work\\con.txt", true},
      {L"C:\\work\\CON.", true},
      {L"C:\\work\\sub\\CON", true},
      {L"C:\\work\\Con.tar.gz", true},
      {L"C:\\work\\con .txt", true},
      {L"C:\\work\\con:stream", true},
      {L"C:\\NUL", true},
      {L"C:\\work\\nul.json", true},
      {L"C:\\work\\PRN", true},
      {L"C:\\work\\aux.doc", true},
      {L"C:\\work\\COM1", true},
      {L"C:\\work\\com9.txt", true},
      {L"C:\\work\\COM\u00B9", true},
      {L"C:\\work\\LPT1", true},
      {L"C:\\work\\lpt\u00B3.txt", true},
      {L"C:\\work\\CONIN$", true},
      {L"C:\\work\\conout$", true},
      {L"\\\\server\\share\\CON", true},
      {L"CON", true},
      {L"C:\\work\\doc.txt", false},
      {L"C:\\work\\CON\\doc.txt", false},  // a folder of that name is no device
      {L"C:\\work\\CONSOLE", false},
      {L"C:\\work\\xCON", false},
      {L"C:\\work\\_CON.txt", false},
      {L"C:\\work\\COM0", false},
      {L"C:\\work\\COM10", false},
      {L"C:\\work\\COM", false},
      {L"C:\\work\\LPT", false},
      {L"C:\\work\\CONIN", false},
      {L"C:\\work\\.con", false},
      {L"C:\\work\\", false},
      {L"\\\\?\\C:\\work\\doc.txt", false},
      // Below a "\\?\" or "\\.\" prefix the system reads a drive, share or volume path
      // without mapping reserved names: only the namespace's own names are devices.
      {L"\\\\?\\C:\\work\\AUX", false},
      {L"\\\\?\\C:\\work\\nul.tar.gz", false},
      {L"\\\\.\\C:\\work\\doc.txt", false},
      {L"\\\\.\\c:\\work\\COM1", false},
      {L"\\\\?\\UNC\\server\\share\\CON", false},
      {L"\\\\?\\unc\\server\\share\\doc.txt", false},
      {L"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\\doc.txt", false},
      {L"\\\\?\\CON", true},
      {L"\\\\?\\NUL", true},
      {L"\\\\?\\C:", true},
      {L"\\\\?\\pipe\\name", true},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", true},
      {L"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}", true},
      {L"\\\\.\\UNC", true},
      {L"\\\\server\\share\\nul-not.txt", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.full));
    EXPECT_EQ(NamesDevice(c.full), c.device);
  }
}

}  // namespace
}  // namespace TovraneConnector::Platform::Files

#pragma once

#include <string>
#include <string_view>

// The rules by which the Windows twin of the file services turns a full path (as
// GetFullPathNameW makes it: "\" separators, "." and ".." folded) into what it hands the
// system. Pure text functions, built on every system so that their tests run everywhere.
namespace TovraneConnector::Platform::Files {

// The form of `fullPath` that the system takes up to its own limit of about 32,767
// characters instead of MAX_PATH (260): a drive path "C:\a" as "\\?\C:\a", a share
// "\\server\share\a" as "\\?\UNC\server\share\a", and such a path below "\\.\" ("\\.\C:\a")
// with that prefix in place of "\\.\". A path already in the "\\?\" form, a device path
// ("\\.\CON") and anything else the system would not read as a drive or share path are
// returned unchanged.
std::wstring SystemPath(std::wstring_view fullPath);

// Whether `fullPath` names a device rather than a file: a last name that is a reserved device
// name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$) in any case,
// whatever follows it after a "." or ":" and with blanks before that, for which the system
// opens the device in every folder; or a "\\?\" or "\\.\" path that leads to no drive,
// share or volume ("\\.\CON", "\\.\pipe\name"). Below such a prefix a drive, share or
// volume path names files by their own names, reserved ones included ("\\?\C:\dir\COM1").
bool NamesDevice(std::wstring_view fullPath);

}  // namespace TovraneConnector::Platform::Files

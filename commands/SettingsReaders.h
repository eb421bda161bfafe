#pragma once

#include <optional>
#include <string>

#include "models/Models.h"

// The readers of the three settings files. Each call locates, reads and parses its file
// afresh and returns a new record, or absent when the file holds the JSON literal null. The
// command classes' Settings, ContactSettings and Job readers are these, applied to their
// path options.
namespace TovraneConnector::SettingsReaders {

// The global settings file. Raises FileNotFoundFailure "Cannot Find Settings File: <path>"
// (nothing after the blank for an absent path), FileAccessFailure or JsonFailure.
std::optional<Models::FaxSettings> ReadGlobalSettings(const std::optional<std::string>& path);

// The contact settings file. Raises InvalidDataFailure "contact-settings option required"
// for an absent or empty path, then as ReadGlobalSettings with "Cannot Find Contact Settings
// File: ".
std::optional<Models::ContactSettings> ReadContactSettings(const std::optional<std::string>& path);

// The job settings file. Raises InvalidDataFailure "job-settings option required" for an
// absent or empty path, then as ReadGlobalSettings with "Cannot Find Job Settings File: ".
std::optional<Models::FaxJob> ReadJobSettings(const std::optional<std::string>& path);

}  // namespace TovraneConnector::SettingsReaders

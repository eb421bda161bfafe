#pragma once

#include <string_view>

namespace TovraneConnector::Platform::Console {

// Readies the process for standard streams as a host may leave them: a write to a stream
// whose reader has gone then fails like any other write instead of ending the process. Called
// once at start-up, before anything is written.
void PrepareStandardStreams();

// Writes `text` and CR LF to standard output in one write, without newline translation,
// and flushes. A stream that takes no more for the moment (a non-blocking pipe that is full)
// is waited for until it has taken everything. Raises FileAccessFailure when the write fails.
void WriteLine(std::string_view text);

// Writes `text` as it is to standard error and flushes (the parser's screens), waiting for
// the stream like WriteLine. A failed write is not reported: there is nowhere to report it.
void WriteError(std::string_view text);

}  // namespace TovraneConnector::Platform::Console

// The failures that end the run, their catalogue, and their report on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace indexprep {

// The numbers of the catalogue.
inline constexpr int kEndOfFileDuringRead = 24;
inline constexpr int kErrorDuringRead = 39;
inline constexpr int kInputConversionError = 64;
inline constexpr int kInputRecordTooLong = 22;
inline constexpr int kErrorDuringWrite = 38;
inline constexpr int kWriteToReadOnlyFile = 47;
inline constexpr int kCloseError = 28;
inline constexpr int kInsufficientVirtualMemory = 41;
inline constexpr int kProgramAborting = 200;

/// The console streams as run-time error reports name them.
struct ConsoleUnit {
  int unit;
  std::string_view name;
};
inline constexpr ConsoleUnit kStandardInput{-4, "CONIN$"};
inline constexpr ConsoleUnit kStandardOutput{-1, "CONOUT$"};
inline constexpr ConsoleUnit kStandardError{0, "CONOUT$"};

struct RunTimeError {
  int number = 0;
  int unit = 0;
  /// What the message names: the stream or the file, or for number 200 the control event.
  std::string subject;
  platform::SystemCode system_code = platform::kSuccess;
};

/// The report word that opens every report line.
inline constexpr std::string_view kReportTag = "indexprep";

/// The report line without its line end, e.g.
/// "indexprep: severe (64): input conversion error, unit -4, file CONIN$".
std::string report_line(const RunTimeError& error);

/// The exit status of a severe error: hex C0000000 plus its number.
constexpr std::uint32_t severe_exit_status(int number) {
  return 0xC0000000u + static_cast<std::uint32_t>(number);
}

/// Writes the report (after the system's text for its code, when there is one), closes every
/// open file and ends the process with the severe error's status.
[[noreturn]] void report_run_time_error(platform::System& system, const RunTimeError& error);

}  // namespace indexprep

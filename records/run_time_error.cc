#include "records/run_time_error.h"

namespace indexprep {

namespace {

std::string_view catalogue_message(int number) {
  switch (number) {
    case kEndOfFileDuringRead:
      return "end-of-file during read, unit %d, file %s";
    case kErrorDuringRead:
      return "error during read, unit %d, file %s";
    case kInputConversionError:
      return "input conversion error, unit %d, file %s";
    case kInputRecordTooLong:
      return "input record too long, unit %d, file %s";
    case kErrorDuringWrite:
      return "error during write, unit %d, file %s";
    case kWriteToReadOnlyFile:
      return "write to READONLY file, unit %d, file %s";
    case kCloseError:
      return "CLOSE error, unit %d, file %s";
    case kInsufficientVirtualMemory:
      return "insufficient virtual memory";
    case kProgramAborting:
      return "program aborting due to %s event";
    default:
      return "unknown error";
  }
}

std::string filled_in(std::string_view message, const RunTimeError& error) {
  std::string text;
  for (std::size_t at = 0; at < message.size(); ++at) {
    if (message.substr(at, 2) == "%d") {
      text += std::to_string(error.unit);
      ++at;
    } else if (message.substr(at, 2) == "%s") {
      text += error.subject;
      ++at;
    } else {
      text += message[at];
    }
  }
  return text;
}

}  // namespace

std::string report_line(const RunTimeError& error) {
  std::string line(kReportTag);
  line += error.number == kProgramAborting ? ": error (" : ": severe (";
  line += std::to_string(error.number);
  line += "): ";
  line += filled_in(catalogue_message(error.number), error);
  return line;
}

void report_run_time_error(platform::System& system, const RunTimeError& error) {
  const std::string_view line_end = system.error_stream_line_end();
  if (error.system_code != platform::kSuccess) {
    std::string system_line(kReportTag);
    system_line += ": ";
    system_line += system.error_text(error.system_code);
    system_line += line_end;
    system.write_console(platform::ConsoleStream::error, system_line);
  }
  // Standard error is the last place left to tell of a failure, so its own failure is not
  // reported again.
  system.write_console(platform::ConsoleStream::error, report_line(error) + std::string(line_end));
  system.close_all_files();
  system.exit_process(severe_exit_status(error.number));
}

}  // namespace indexprep

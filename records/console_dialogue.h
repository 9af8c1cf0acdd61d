// The console side of the run: the argument, prompts, replies, the pause, the stop and the
// console's own failures. Standard output is the record destination of every console line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "records/layout.h"
#include "records/record_formatter.h"
#include "records/run_time_error.h"

namespace indexprep {

class ConsoleDialogue final : public RecordDestination {
 public:
  explicit ConsoleDialogue(platform::System& system) : system_(system) {}

  /// Writes `prompt` (a literal and $) to standard output at once, without a line end.
  void write_prompt(const Layout& prompt);

  /// The next line of standard input in `text`: its first `text.size()` characters, blanks
  /// after a shorter one. End of input reports number 24, a failed read number 39.
  void read_reply_line(std::span<char> text);

  /// The next line of standard input read as a 12-column field with 5 implied decimals.
  /// A field that cannot be converted reports number 64; end of input 24, a failed read 39.
  float read_number_reply();

  /// Writes the pause line and returns on an empty reply, or at the end of input; any other
  /// reply runs as a command, after which the pause line comes again.
  void pause_run();

  /// Writes `message`, when there is one, as a line of standard error, closes every open file
  /// and ends the process with status 0.
  [[noreturn]] void stop_run(std::string_view message = {});

  /// Writes each of `lines` as a text line of standard error and ends the process with
  /// status 2, the status of a command line that cannot be used.
  [[noreturn]] void stop_for_usage_error(const std::vector<std::string>& lines);

  /// Writes `text` and the system's text line end (LF on POSIX, CR LF on Windows) to `stream`
  /// at once: the lines a batch run tells a script. A failed write reports number 38.
  void write_text_line(platform::ConsoleStream stream, std::string_view text);

  /// A text line of standard output for a reader that may take only its first lines (`| head`):
  /// written as `write_text_line` writes it, except that once the reader has closed the pipe
  /// this line and those after it are left unwritten, and nothing is reported.
  void write_line_for_reader(std::string_view text);

  /// Shows `text` on standard error in place of the progress shown before it (a line that a
  /// carriage return takes back), where standard error is a terminal; nothing elsewhere, so
  /// that no file or pipe holds it. An empty `text` takes the progress away. A failed write is
  /// left unreported: the progress is the run's courtesy, not its output.
  void show_progress(std::string_view text);

  /// Closes every open file and ends the process with `status`.
  [[noreturn]] void end_run(std::uint32_t status);

  /// Reports `error`, closes every open file and ends the process with its severe status.
  [[noreturn]] void report(const RunTimeError& error);

  /// From now on control-C, control-BREAK and window-CLOSE end the run with their report.
  void handle_control_events();

  /// Standard output as a record destination: each record one write, CR LF after a
  /// terminated one. A failed write reports number 38.
  void take_record(std::string_view characters, bool terminated) override;

 private:
  enum class LineRead { line, end_of_input };
  /// Reads one line of standard input, one byte per read, without its LF (and a CR before it),
  /// keeping its first `kept_columns` characters. A failed read reports number 39.
  LineRead read_console_line(std::string& line, std::size_t kept_columns);
  /// Like `read_console_line`, with end of input reported as number 24.
  std::string read_reply(std::size_t kept_columns);
  void write_or_report(platform::ConsoleStream stream, std::string_view bytes);

  platform::System& system_;
  std::string control_reports_[3];
  std::string record_bytes_;         ///< the console line being written, kept from line to line
  bool output_reader_gone_ = false;  ///< standard output's pipe closed by its reader
  std::size_t progress_shown_ = 0;   ///< the characters of the progress line now shown
};

}  // namespace indexprep

#include "records/console_dialogue.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "base/padded_text.h"
#include "records/line_end.h"
#include "records/number_reply.h"

namespace indexprep {

namespace {

constexpr std::string_view kPauseLine = "Pause - Enter command<CR> or <CR> to continue.\n";
constexpr std::size_t kLongestCommand = 1023;

RunTimeError console_error(int number, ConsoleUnit stream, platform::SystemCode code = 0) {
  return {number, stream.unit, std::string(stream.name), code};
}

}  // namespace

void ConsoleDialogue::write_prompt(const Layout& prompt) {
  write_records(*this, prompt);
}

void ConsoleDialogue::take_record(std::string_view characters, bool terminated) {
  record_bytes_.assign(characters);
  if (terminated) {
    record_bytes_ += "\r\n";
  }
  write_or_report(platform::ConsoleStream::output, record_bytes_);
}

void ConsoleDialogue::write_or_report(platform::ConsoleStream stream, std::string_view bytes) {
  const platform::SystemCode code = system_.write_console(stream, bytes);
  if (code != platform::kSuccess) {
    const ConsoleUnit unit =
        stream == platform::ConsoleStream::error ? kStandardError : kStandardOutput;
    report(console_error(kErrorDuringWrite, unit, code));
  }
}

// Only the first `kept_columns` characters of a line are of use to any reply, so only those
// are kept: a line of any length costs no more memory than that.
ConsoleDialogue::LineRead ConsoleDialogue::read_console_line(std::string& line,
                                                             std::size_t kept_columns) {
  line.clear();
  std::uint64_t length = 0;
  bool any_byte = false;
  for (;;) {
    const platform::ConsoleByte read = system_.read_console_byte();
    if (read.outcome == platform::ConsoleByte::Outcome::failed) {
      report(console_error(kErrorDuringRead, kStandardInput, read.code));
    }
    if (read.outcome == platform::ConsoleByte::Outcome::end_of_input) {
      if (!any_byte) {
        return LineRead::end_of_input;
      }
      break;
    }
    any_byte = true;
    if (read.byte == '\n') {
      break;
    }
    ++length;
    if (line.size() < kept_columns_for(kept_columns)) {
      try {
        line += read.byte;
      } catch (const std::bad_alloc&) {
        report(console_error(kInputRecordTooLong, kStandardInput));
      }
    }
  }
  const std::optional<std::string_view> content = line_content(line, length);
  if (!content) {
    return LineRead::end_of_input;
  }
  line.resize(std::min(content->size(), kept_columns));
  return LineRead::line;
}

std::string ConsoleDialogue::read_reply(std::size_t kept_columns) {
  std::string line;
  if (read_console_line(line, kept_columns) == LineRead::end_of_input) {
    report(console_error(kEndOfFileDuringRead, kStandardInput));
  }
  return line;
}

void ConsoleDialogue::read_reply_line(std::span<char> text) {
  fill_padded(text, read_reply(text.size()));
}

float ConsoleDialogue::read_number_reply() {
  const std::optional<float> value = parse_number_reply(read_reply(kNumberReplyColumns));
  if (!value) {
    report(console_error(kInputConversionError, kStandardInput));
  }
  return *value;
}

void ConsoleDialogue::pause_run() {
  std::string reply;
  for (;;) {
    write_or_report(platform::ConsoleStream::output, kPauseLine);
    if (read_console_line(reply, kLongestCommand) == LineRead::end_of_input || reply.empty() ||
        reply.front() == '\r') {
      return;
    }
    system_.run_command(reply);
  }
}

void ConsoleDialogue::stop_run(std::string_view message) {
  if (!message.empty()) {
    write_or_report(platform::ConsoleStream::error, std::string(message) + "\r\n");
  }
  system_.close_all_files();
  system_.exit_process(0);
}

void ConsoleDialogue::stop_for_usage_error(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    write_text_line(platform::ConsoleStream::error, line);
  }
  end_run(2);
}

void ConsoleDialogue::write_text_line(platform::ConsoleStream stream, std::string_view text) {
  write_or_report(stream, std::string(text) + std::string(system_.error_stream_line_end()));
}

void ConsoleDialogue::write_line_for_reader(std::string_view text) {
  if (output_reader_gone_) {
    return;
  }
  const platform::SystemCode code =
      system_.write_console(platform::ConsoleStream::output,
                            std::string(text) + std::string(system_.error_stream_line_end()));
  if (code != platform::kSuccess && system_.is_closed_pipe(code)) {
    output_reader_gone_ = true;
  } else if (code != platform::kSuccess) {
    report(console_error(kErrorDuringWrite, kStandardOutput, code));
  }
}

void ConsoleDialogue::show_progress(std::string_view text) {
  if (!system_.is_terminal(platform::ConsoleStream::error)) {
    return;
  }
  // The line written over the last, its longer end blanked, the cursor back at its start.
  std::string line = "\r" + std::string(text);
  if (text.size() < progress_shown_) {
    line.append(progress_shown_ - text.size(), ' ');
  }
  line += '\r';
  static_cast<void>(system_.write_console(platform::ConsoleStream::error, line));
  progress_shown_ = text.size();
}

void ConsoleDialogue::end_run(std::uint32_t status) {
  system_.close_all_files();
  system_.exit_process(status);
}

void ConsoleDialogue::report(const RunTimeError& error) {
  report_run_time_error(system_, error);
}

void ConsoleDialogue::handle_control_events() {
  const std::string_view names[3] = {"control-C", "control-BREAK", "window-CLOSE"};
  for (int event = 0; event < 3; ++event) {
    control_reports_[event] = report_line({kProgramAborting, 0, std::string(names[event])}) +
                              std::string(system_.error_stream_line_end());
  }
  system_.handle_control_events({control_reports_[0], control_reports_[1], control_reports_[2]});
}

}  // namespace indexprep

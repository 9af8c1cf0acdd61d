#include "run/conversion_run.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/conversions.h"
#include "indexing/conograph_files.h"
#include "indexing/dicvol_file_writer.h"
#include "indexing/ito_file_writer.h"
#include "indexing/mcmaille_file_writer.h"
#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "indexing/treor_file_writer.h"
#include "peaks/export_reader.h"
#include "records/output_fields.h"
#include "records/record_formatter.h"
#include "records/text_file.h"
#include "run/batch_messages.h"
#include "run/batch_plan.h"
#include "run/conograph_output.h"
#include "run/pattern_messages.h"

namespace indexprep {

namespace {

constexpr Layout kShiftPrompt(R"(" Enter sample shift in mm: ", $)");

struct OutputFile {
  std::string_view extension;
  FileBody write_records;
  int most_peaks;  ///< the first peaks the program reads, which the file holds
};
// The McMaille file comes last, and only when asked for.
constexpr OutputFile kOutputFiles[] = {
    {"tre", write_treor_records, PeakTable::kCapacity},
    {"ito", write_ito_records, PeakTable::kCapacity},
    {"dic", write_dicvol_records, PeakTable::kCapacity},
    {"mcm.dat", write_mcmaille_records, kMcMailleMostPeaks},
};
constexpr std::size_t kFilesAlwaysWritten = 3;

/// The files each conversion writes, in order: three, or four with the McMaille file.
std::span<const OutputFile> output_files(bool mcmaille) {
  return std::span(kOutputFiles).first(mcmaille ? std::size(kOutputFiles) : kFilesAlwaysWritten);
}

}  // namespace

void ConversionRun::run() {
  if (command_line_.index) {
    // Every program's file is written: McMaille's and Conograph's too.
    CommandLine line = command_line_;
    line.mcmaille = true;
    line.conograph = true;
    ConversionRun(system_, console_, line).run_index();
  }
  if (command_line_.cells) {
    run_cell_check();
  }
  if (command_line_.is_batch_run()) {
    run_batch();
  }
  run_dialogue();
}

void ConversionRun::run_dialogue() {
  write_message_line(console_, "Conversion *.pks file to ITO, TREOR & DICVOL formats");
  write_message_line(console_);
  ask_for_input_name();
  pattern_file_ = takes_pattern(settings_.input_name.view());
  derive_base_name();
  if (command_line_.shift) {
    settings_.sample_shift = *command_line_.shift;
  } else {
    console_.write_prompt(kShiftPrompt);
    settings_.sample_shift = console_.read_number_reply();
  }
  // A pattern's columns are its format's, or -c's for plain columns.
  if (!pattern_file_ && command_line_.columns) {
    take_columns_option();
  } else if (!pattern_file_ && command_line_.habits.export_file && !command_line_.columns_text) {
    ask_for_export_columns();
  } else if (!pattern_file_) {
    ask_for_columns();
  }
  convert(true);
  console_.pause_run();
  console_.stop_run();
}

std::vector<std::string> ConversionRun::peak_outputs(const std::string& base) const {
  std::vector<std::string> names;
  for (const OutputFile& output : output_files(command_line_.mcmaille)) {
    names.push_back(base + std::string(output.extension));
  }
  if (command_line_.conograph) {
    const std::string folder = conograph_folder(base);
    const std::string stem = conograph_stem(base, system_.folder_separators());
    for (const ConographOutput& file : conograph_outputs(folder, stem)) {
      names.push_back(file.name);
    }
  }
  return names;
}

ConversionRun::Outcome ConversionRun::convert(bool dialogue) {
  IndexingSettings settings = command_line_.settings;
  settings.sample_shift = settings_.sample_shift;
  std::string detail;
  peaks_read_ = 0;
  if (pattern_file_) {
    return convert_pattern(dialogue, settings);
  }
  if (command_line_.habits.export_file) {
    if (!read_export_peaks(dialogue, settings, detail)) {
      return Outcome::failed;
    }
  } else if (!read_plain_peaks(dialogue, settings, detail)) {
    return Outcome::failed;
  }
  sort_peaks(table_);
  if (!dialogue && !command_line_.habits.export_file && looks_like_pattern(table_)) {
    tell_problem("looks like a measured pattern: try --pattern");
  }
  keep_first_peaks(table_, command_line_.line_cap);

  // Outside the dialogue a list that gave no peak writes nothing: files of no line would only
  // stand for a conversion that did not happen (and replace those of one that did).
  std::string written;
  if (!dialogue && table_.count == 0) {
    tell_problem("no peaks");
    if (!command_line_.habits.export_file &&
        looks_like_export(system_, settings_.input_name.view())) {
      tell_problem("looks like a peak-search export: try --export");
    }
    written = " nothing written";
  } else if (!write_peak_files(dialogue, settings, settings_.input_name.view(), written)) {
    return Outcome::failed;
  }
  if (dialogue) {
    return Outcome::converted;
  }
  if (!command_line_.quiet) {
    console_.write_text_line(summary_stream_, terminal_safe(converted_file(
                                                  shown_input_name(), table_.count, detail,
                                                  settings_.sample_shift, written, peaks_read_)));
  }
  return table_.count > 0 ? Outcome::converted : Outcome::no_peaks;
}

bool ConversionRun::write_peak_files(bool dialogue, IndexingSettings settings,
                                     std::string_view title_name, std::string& written) {
  // The title always shows the input name and the shift as typed.
  const FileTitle title = {title_name, settings_.sample_shift};
  int mcmaille_peaks = table_.count;
  for (const OutputFile& output : output_files(command_line_.mcmaille)) {
    PeakTable file_peaks = table_;
    keep_first_peaks(file_peaks, output.most_peaks);
    if (dialogue) {
      write_title_record(console_, title, file_peaks.count);
      if (file_peaks.count < table_.count) {
        write_message_line(console_, peaks_left_out(file_peaks.count, table_.count));
      }
    }
    const std::string name =
        std::string(settings_.base_name.trimmed()) + std::string(output.extension);
    OutputRefusal refusal;
    if (!write_output_file(system_, name, title, file_peaks, settings, output.write_records,
                           &refusal,
                           dialogue ? WriteFailures::reported : WriteFailures::returned)) {
      if (dialogue) {
        end_with_file_error();
      }
      tell_problem(unwritten_output(system_, shown_name(name), refusal));
      return false;
    }
    written.append(" ").append(shown_name(name));
    mcmaille_peaks = file_peaks.count;
  }
  if (command_line_.conograph) {
    if (dialogue) {
      write_title_record(console_, title, table_.count);
    }
    const std::string base(settings_.base_name.trimmed());
    const std::string folder = conograph_folder(base);
    settings.conograph_stem = conograph_stem(base, system_.folder_separators());
    if (!write_conograph_folder(folder, title, settings, dialogue)) {
      return false;
    }
    written.append(" ").append(shown_name(folder)).append("/");
  }
  if (mcmaille_peaks < table_.count) {
    written.append(" (").append(peaks_left_out(mcmaille_peaks, table_.count)).append(")");
  }
  return true;
}

bool ConversionRun::write_conograph_folder(const std::string& folder, const FileTitle& title,
                                           const IndexingSettings& settings, bool dialogue) {
  const std::optional<std::string> path = text_file_path(system_, folder);
  const platform::SystemCode made = path ? system_.make_folder(*path) : platform::kSuccess;
  if (!path || made != platform::kSuccess) {
    if (dialogue) {
      end_with_file_error();
    }
    tell_problem(unwritten_output(system_, shown_name(folder) + "/", {false, made}));
    return false;
  }
  for (const ConographOutput& file : conograph_outputs(folder, settings.conograph_stem)) {
    const std::string& name = file.name;
    OutputRefusal refusal;
    if (!write_output_file(system_, name, title, table_, settings, file.write_records, &refusal,
                           dialogue ? WriteFailures::reported : WriteFailures::returned,
                           FileHead::none)) {
      if (dialogue) {
        end_with_file_error();
      }
      tell_problem(unwritten_output(system_, shown_name(name), refusal));
      return false;
    }
  }
  return true;
}

bool ConversionRun::read_plain_peaks(bool dialogue, const IndexingSettings& settings,
                                     std::string& detail) {
  // The dialogue reads what it is given, as it always has.
  if (!dialogue && pattern_read_as_peaks()) {
    return false;
  }
  const PeakReading reading = {{settings_.two_theta_column, settings_.intensity_column},
                               command_line_.habits,
                               command_line_.d_spacing ? settings.wavelength : 0.0,
                               !dialogue,
                               !dialogue};
  DiscardedRecords no_echo;
  const PeakListRead read =
      read_peak_list(system_, dialogue ? static_cast<RecordDestination&>(console_) : no_echo,
                     settings_.input_name.view(), reading, values_, line_, table_);
  if (!read.opened) {
    if (dialogue) {
      end_with_file_error();
    }
    const bool pattern = system_.expands_patterns() &&
                         settings_.input_name.view().find_first_of("*?") != std::string_view::npos;
    tell_problem(pattern ? "no file matches" : unopened_peak_file(system_, read.open_failure));
    return false;
  }
  if (read.header_lines > 0) {
    detail = skipped_header(read.header_lines);
  }
  if (read.lines_unread) {
    // Said in the summary only: the dialogue has always stopped at its 256th peak unsaid.
    detail += (detail.empty() ? "" : "; ") + std::string("lines after the 256th peak left unread");
  }
  if (dialogue) {
    if (read.header_lines > 0) {
      write_message_line(console_, detail);
    }
    console_.pause_run();
  } else if (read.end == PeakListRead::End::refused_line) {
    tell_problem(refused_line(read));
  }
  return true;
}

std::string ConversionRun::shown_input_name() const {
  return shown_name(strip_blanks(settings_.input_name.view()));
}

void ConversionRun::tell_problem(std::string_view problem) {
  if (hushed_) {
    return;
  }
  console_.write_text_line(platform::ConsoleStream::error,
                           terminal_safe(shown_input_name() + ": " + std::string(problem)));
}

std::string ConversionRun::output_names_said() const {
  const std::string base(settings_.base_name.trimmed());
  std::string names;
  for (const OutputFile& output : output_files(command_line_.mcmaille)) {
    names.append(" ").append(shown_name(base + std::string(output.extension)));
  }
  if (command_line_.conograph) {
    names.append(" ").append(shown_name(conograph_folder(base))).append("/");
  }
  return names;
}

void ConversionRun::end_with_file_error() {
  write_message_line(console_, "*** File error");
  console_.pause_run();
  console_.stop_run();
}

}  // namespace indexprep

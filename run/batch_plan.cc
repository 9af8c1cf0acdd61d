#include "run/batch_plan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/padded_text.h"
#include "cells/cell_report.h"
#include "indexing/mcmaille_file_writer.h"
#include "records/text_file.h"

namespace indexprep {

std::string output_base_name(std::string_view peak_file, std::string_view folder_separators,
                             bool export_file) {
  const std::string_view name = strip_blanks(peak_file);
  const std::size_t last_separator = name.find_last_of(folder_separators);
  const std::size_t folder = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const std::size_t point = name.rfind('.');
  const bool has_extension = point != std::string_view::npos && point >= folder;
  if (export_file && !name.empty() && (!has_extension || name.size() - point - 1 != 3)) {
    return std::string(name.substr(0, has_extension ? point : name.size())) + ".";
  }
  const std::size_t cut = std::max(folder, name.size() > 3 ? name.size() - 3 : 0);
  return std::string(name.substr(0, cut));
}

namespace {

// A name as the run would open it (the bare name where it cannot be opened at all), and the
// file standing there before the run writes anything. Each name is asked about once: a run
// over a thousand files compares a million pairs.
struct NamedFile {
  std::string path;
  std::optional<platform::FileIdentity> identity;
};

NamedFile named_file(platform::System& system, std::string_view name) {
  const std::optional<std::string> path = text_file_path(system, name);
  NamedFile file{path ? *path : std::string(name), std::nullopt};
  file.identity = system.file_identity(file.path);
  return file;
}

// The cell check's kept table, by its first line: `<base>cells.txt` lies beside the peak files
// and a batch over `*.txt` meets it.
bool is_own_cell_table(platform::System& system, std::string_view name) {
  constexpr int kCheckedFileUnit = 3;
  std::optional<TextFile> file =
      open_text_file(system, kCheckedFileUnit, name, platform::FileRole::regular_input);
  if (!file) {
    return false;
  }
  std::array<char, kTableHeading.size()> record{};
  const bool own = read_record(*file, record.size(), record) == RecordRead::record &&
                   std::string_view(record.data(), record.size()) == kTableHeading;
  file->keep_failures();  // a failed close of a file only read changes nothing
  close_text_file(*file);
  return own;
}

bool same_file(const NamedFile& first, const NamedFile& second) {
  return first.path == second.path ||
         (first.identity && second.identity && *first.identity == *second.identity);
}

}  // namespace

std::vector<BatchStep> plan_batch(platform::System& system,
                                  const std::vector<std::string>& peak_files,
                                  const OutputNames& outputs_of) {
  const std::size_t count = peak_files.size();
  std::vector<NamedFile> inputs;
  inputs.reserve(count);
  for (const std::string& name : peak_files) {
    inputs.push_back(named_file(system, name));
  }
  std::vector<BatchStep> steps(count);
  // First what is no peak file of this run: a repeat, or a McMaille file of an earlier run,
  // which a second run over the same pattern will write again and must not take as an input.
  for (std::size_t at = 0; at < count; ++at) {
    for (std::size_t earlier = 0; earlier < at; ++earlier) {
      if (steps[earlier].action != BatchStep::Action::again &&
          same_file(inputs[at], inputs[earlier])) {
        steps[at].action = BatchStep::Action::again;
        break;
      }
    }
    if (steps[at].action == BatchStep::Action::convert &&
        is_own_mcmaille_file(system, peak_files[at])) {
      steps[at].action = BatchStep::Action::own_mcmaille;
    } else if (steps[at].action == BatchStep::Action::convert &&
               is_own_cell_table(system, peak_files[at])) {
      steps[at].action = BatchStep::Action::own_cell_table;
    }
  }
  std::vector<std::vector<NamedFile>> outputs(count);
  // A peak file that cannot be read (missing, a folder, a FIFO) writes nothing, so its files
  // are no earlier outputs; it is still a peak file no output may replace.
  std::vector<std::optional<bool>> opens(count);
  const auto readable = [&](std::size_t at) {
    if (!opens[at]) {
      const platform::OpenedFile opened =
          system.open_file(inputs[at].path, platform::FileRole::regular_input);
      if (opened.opened) {
        system.close_file(opened.handle);
      }
      opens[at] = opened.opened;
    }
    return *opens[at];
  };
  for (std::size_t at = 0; at < count; ++at) {
    if (steps[at].action != BatchStep::Action::convert) {
      continue;
    }
    for (const std::string& output : outputs_of(peak_files[at])) {
      outputs[at].push_back(named_file(system, output));
    }
    const auto replaces_any = [&](const std::vector<NamedFile>& names) {
      return std::any_of(outputs[at].begin(), outputs[at].end(), [&](const NamedFile& output) {
        return std::any_of(names.begin(), names.end(),
                           [&](const NamedFile& name) { return same_file(output, name); });
      });
    };
    for (std::size_t other = 0; other < count && steps[at].action == BatchStep::Action::convert;
         ++other) {
      const bool peak_file = steps[other].action == BatchStep::Action::convert ||
                             steps[other].action == BatchStep::Action::replaces_input ||
                             steps[other].action == BatchStep::Action::replaces_outputs;
      // Its own name among its outputs is the peak file's own clash, refused when written.
      if (peak_file && other != at && !same_file(inputs[other], inputs[at]) &&
          replaces_any({inputs[other]})) {
        steps[at] = {BatchStep::Action::replaces_input, peak_files[other]};
      } else if (other < at && steps[other].action == BatchStep::Action::convert &&
                 replaces_any(outputs[other]) && readable(other)) {
        steps[at] = {BatchStep::Action::replaces_outputs, peak_files[other]};
      }
    }
  }
  return steps;
}

}  // namespace indexprep

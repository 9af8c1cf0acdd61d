#include "run/batch_plan.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/padded_text.h"
#include "cells/cell_report.h"
#include "indexing/mcmaille_file_writer.h"
#include "records/text_file.h"

namespace indexprep {

std::string output_base_name(std::string_view peak_file, std::string_view folder_separators) {
  const std::string_view name = strip_blanks(peak_file);
  const std::size_t last_separator = name.find_last_of(folder_separators);
  const std::size_t folder = last_separator == std::string_view::npos ? 0 : last_separator + 1;
  const std::size_t cut = std::max(folder, name.size() > 3 ? name.size() - 3 : 0);
  return std::string(name.substr(0, cut));
}

namespace {

// A name as the run would open it; the bare name where it cannot be opened at all.
std::string opened_path(platform::System& system, std::string_view name) {
  const std::optional<std::string> path = text_file_path(system, name);
  return path ? *path : std::string(name);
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

bool same_file(platform::System& system, const std::string& first, const std::string& second) {
  return first == second || system.same_existing_file(first, second);
}

}  // namespace

std::vector<BatchStep> plan_batch(platform::System& system,
                                  const std::vector<std::string>& peak_files,
                                  const OutputNames& outputs_of) {
  const std::size_t count = peak_files.size();
  std::vector<std::string> inputs;
  inputs.reserve(count);
  for (const std::string& name : peak_files) {
    inputs.push_back(opened_path(system, name));
  }
  std::vector<BatchStep> steps(count);
  // First what is no peak file of this run: a repeat, or a McMaille file of an earlier run,
  // which a second run over the same pattern will write again and must not take as an input.
  for (std::size_t at = 0; at < count; ++at) {
    for (std::size_t earlier = 0; earlier < at; ++earlier) {
      if (steps[earlier].action != BatchStep::Action::again &&
          same_file(system, inputs[at], inputs[earlier])) {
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
  std::vector<std::vector<std::string>> outputs(count);
  // A peak file that cannot be read (missing, a folder, a FIFO) writes nothing, so its files
  // are no earlier outputs; it is still a peak file no output may replace.
  std::vector<std::optional<bool>> opens(count);
  const auto readable = [&](std::size_t at) {
    if (!opens[at]) {
      const platform::OpenedFile opened =
          system.open_file(inputs[at], platform::FileRole::regular_input);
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
    const std::string base = output_base_name(peak_files[at], system.folder_separators());
    for (const std::string& output : outputs_of(base)) {
      outputs[at].push_back(opened_path(system, output));
    }
    const auto replaces_any = [&](const std::vector<std::string>& names) {
      return std::any_of(outputs[at].begin(), outputs[at].end(), [&](const std::string& output) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          return same_file(system, output, name);
        });
      });
    };
    for (std::size_t other = 0; other < count && steps[at].action == BatchStep::Action::convert;
         ++other) {
      const bool peak_file = steps[other].action == BatchStep::Action::convert ||
                             steps[other].action == BatchStep::Action::replaces_input ||
                             steps[other].action == BatchStep::Action::replaces_outputs;
      // Its own name among its outputs is the peak file's own clash, refused when written.
      if (peak_file && other != at && !same_file(system, inputs[other], inputs[at]) &&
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

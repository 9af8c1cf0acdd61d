// The batch run: each peak file named converted in turn, as the plan settled before any was
// written allows, with one summary line per file converted and each problem told.
#include <string>
#include <vector>

#include "base/padded_text.h"
#include "indexing/title_record.h"
#include "run/batch_messages.h"
#include "run/batch_plan.h"
#include "run/conversion_run.h"

namespace indexprep {

void ConversionRun::run_batch() {
  bool all_converted = true;
  const OutputNames outputs_of = [this](const std::string& peak_file) {
    // A pattern's outputs, like an export's, are named by its stem.
    const bool pattern = takes_pattern(peak_file);
    const std::string base = output_base_name(peak_file, system_.folder_separators(),
                                              pattern || command_line_.habits.export_file);
    return pattern ? pattern_outputs(base) : peak_outputs(base);
  };
  const std::vector<BatchStep> steps = plan_batch(system_, command_line_.names, outputs_of);
  for (std::size_t at = 0; at < steps.size(); ++at) {
    if (takes_step(command_line_.names[at], steps[at], all_converted)) {
      all_converted &= convert_named(command_line_.names[at]) == Outcome::converted;
    }
  }
  console_.end_run(all_converted ? 0 : 1);
}

bool ConversionRun::takes_step(const std::string& name, const BatchStep& step,
                               bool& all_converted) {
  settings_ = RunSettings();
  settings_.input_name.assign(name);
  switch (step.action) {
    case BatchStep::Action::convert:
      return true;
    case BatchStep::Action::again:
      return false;
    case BatchStep::Action::own_mcmaille:
      tell_problem("left out: a McMaille file this program wrote");
      return false;
    case BatchStep::Action::own_cell_table:
      tell_problem("left out: a cell check's table this program wrote");
      return false;
    case BatchStep::Action::replaces_input:
      tell_problem("not converted: its files would replace the peak file " +
                   shown_name(strip_blanks(step.other)));
      all_converted = false;
      return false;
    case BatchStep::Action::replaces_outputs:
      tell_problem("not converted: its files would replace those of " +
                   shown_name(strip_blanks(step.other)));
      all_converted = false;
      return false;
  }
  return false;
}

ConversionRun::Outcome ConversionRun::convert_named(const std::string& name) {
  settings_ = RunSettings();
  settings_.input_name.assign(name);
  pattern_file_ = takes_pattern(name);
  derive_base_name();
  settings_.sample_shift = command_line_.shift.value_or(0.0f);
  values_.slots.fill(0.0f);
  settings_.two_theta_column = 3;
  settings_.intensity_column = 1;
  if (command_line_.columns) {
    take_columns_option();
  }
  return convert(false);
}

}  // namespace indexprep

// The fake's outside programs: scripted, run on the fake's own clock, so that a hang, a time
// limit or programs side by side take no time in a test and always end in the same order.
#include <algorithm>

#include "platform/fake_system.h"

namespace indexprep::platform {

namespace {

constexpr SystemCode kNoSuchFile = 2;     // ENOENT
constexpr SystemCode kFileTooLarge = 27;  // EFBIG
// The status the shell sees of a run that control-C ended.
constexpr std::uint32_t kInterruptedStatus = 130;

void keep_bounded(std::string& kept, std::uint64_t& discarded, std::string_view written,
                  std::size_t bound) {
  kept = written.substr(0, bound);
  discarded = written.size() - kept.size();
}

bool holds_folder(std::string_view name) {
  return name.find('/') != std::string_view::npos;
}

}  // namespace

ProgramId FakeSystem::start_program(const ProgramRun& run) {
  const ProgramId id{next_program_++};
  program_runs.push_back(run);
  const auto found = run.arguments.empty() || !holds_folder(run.arguments.front())
                         ? programs.end()
                         : programs.find(full_path(run.arguments.front()));
  const SystemCode failure = found == programs.end() ? kNoSuchFile : found->second.start_failure;
  if (failure != kSuccess) {
    ProgramOutcome outcome;
    outcome.start_failure = failure;
    not_started_.push_back({id, std::move(outcome)});
    return id;
  }
  const FakeProgram& script = found->second;
  RunningProgram program{
      id, run, script, program_clock, program_clock + run.time_limit, ProgramEnding::time_limit};
  const bool ends_by_itself = script.behaviour == FakeProgram::Behaviour::exits ||
                              script.behaviour == FakeProgram::Behaviour::interrupts;
  if (ends_by_itself && script.duration < run.time_limit) {
    program.ends = program_clock + script.duration;
    program.ending = ProgramEnding::exited;
  }
  running_.push_back(std::move(program));
  return id;
}

ProgramOutcome FakeSystem::outcome_of(const RunningProgram& program) {
  const FakeProgram& script = program.script;
  ProgramOutcome outcome;
  outcome.ending = program.ending;
  outcome.elapsed = program.ends - program.started;
  const std::size_t bound = program.run.output_bound;
  if (script.behaviour == FakeProgram::Behaviour::writes_forever && !script.output.empty()) {
    std::string written;
    while (written.size() < bound) {
      written += script.output;
    }
    outcome.standard_output = written.substr(0, bound);
    outcome.output_discarded = static_cast<std::uint64_t>(outcome.elapsed.count()) * 1000;
  } else {
    keep_bounded(outcome.standard_output, outcome.output_discarded, script.output, bound);
  }
  keep_bounded(outcome.standard_error, outcome.error_discarded, script.error, bound);
  if (program.ending == ProgramEnding::exited) {
    outcome.status = script.status;
    std::string folder = program.run.working_folder.empty() ? "/lab" : program.run.working_folder;
    folder += '/';
    for (const auto& [name, content] : script.writes) {
      files[folder + name].content = content;
    }
  }
  return outcome;
}

void FakeSystem::interrupt() {
  for (const RunningProgram& program : running_) {
    interrupted_programs.push_back(program.id);
  }
  running_.clear();
  error += control_c_report;
  close_all_files();
  throw ProcessEnded{kInterruptedStatus};
}

std::optional<FinishedProgram> FakeSystem::wait_for_program(
    std::chrono::milliseconds longest_wait) {
  if (!not_started_.empty()) {
    FinishedProgram finished = std::move(not_started_.front());
    not_started_.pop_front();
    return finished;
  }
  // The first to end; of two ending together, the one started first.
  const auto first = std::min_element(
      running_.begin(), running_.end(),
      [](const RunningProgram& a, const RunningProgram& b) { return a.ends < b.ends; });
  if (first == running_.end() || first->ends > program_clock + longest_wait) {
    program_clock += longest_wait;
    return std::nullopt;
  }
  program_clock = std::max(program_clock, first->ends);
  if (first->script.behaviour == FakeProgram::Behaviour::interrupts &&
      first->ending == ProgramEnding::exited) {
    interrupt();
  }
  FinishedProgram finished{first->id, outcome_of(*first)};
  running_.erase(first);
  return finished;
}

void FakeSystem::stop_program(ProgramId id) {
  for (RunningProgram& program : running_) {
    if (program.id == id && program.ends > program_clock) {
      program.ends = program_clock;
      program.ending = ProgramEnding::stopped;
    }
  }
}

std::optional<std::string> FakeSystem::find_program(const std::string& name) {
  if (holds_folder(name)) {
    const std::string path = full_path(name);
    return programs.count(path) != 0 ? std::optional(path) : std::nullopt;
  }
  for (const std::string& folder : program_folders) {
    std::string path = folder;
    path += '/';
    path += name;
    if (!name.empty() && !folder.empty() && folder.front() == '/' && programs.count(path) != 0) {
      return path;
    }
  }
  return std::nullopt;
}

PrivateFolder FakeSystem::make_private_folder(const std::string& parent,
                                              const std::string& name_start) {
  std::string path;
  do {
    path = full_path(parent) + "/" + name_start + std::to_string(next_folder_++);
  } while (files.count(path) != 0);
  files[path].directory = true;
  return {path, kSuccess};
}

SystemCode FakeSystem::remove_folder(const std::string& path) {
  const auto folder = files.find(path);
  if (folder == files.end() || !folder->second.directory) {
    return folder == files.end() ? kNoSuchFile : kNotAFolder;
  }
  const std::string inside = path + "/";
  for (auto file = files.begin(); file != files.end();) {
    file = file->first == path || file->first.compare(0, inside.size(), inside) == 0
               ? files.erase(file)
               : std::next(file);
  }
  return kSuccess;
}

SystemCode FakeSystem::copy_file(const std::string& source, const std::string& destination,
                                 std::uint64_t largest) {
  const auto from = files.find(full_path(source));
  if (from == files.end()) {
    return kNoSuchFile;
  }
  if (from->second.directory || !from->second.regular) {
    return kNotARegularFile;
  }
  if (from->second.content.size() > largest) {
    return kFileTooLarge;
  }
  if (file_write_failure != kSuccess) {
    return file_write_failure;  // the destination as it was: the copy never took its name
  }
  const std::string content = from->second.content;
  files[full_path(destination)] = FakeFile{content};
  return kSuccess;
}

}  // namespace indexprep::platform

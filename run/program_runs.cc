#include "run/program_runs.h"

#include <algorithm>
#include <optional>

#include "indexing/title_record.h"
#include "records/text_file.h"

namespace indexprep {

namespace {

// What each started job holds while it runs.
struct Started {
  std::size_t job = 0;
  platform::ProgramId id;
  std::string folder;
  std::chrono::milliseconds started{0};
};

// Makes the job's folder and copies its inputs in; the folder, or nothing with the problem
// said in `result`.
std::optional<std::string> prepared_folder(platform::System& system, const ProgramJob& job,
                                           const std::string& parent, ProgramResult& result) {
  const std::string_view option = job.adapter->option;
  const std::string start = ".indexprep-" + std::string(option.substr(0, option.find('-'))) + "-";
  const platform::PrivateFolder folder = system.make_private_folder(parent, start);
  if (folder.path.empty()) {
    result.problem = "no working folder: " + system.error_text(folder.failure);
    return std::nullopt;
  }
  for (const auto& [beside, inside] : job.call.inputs) {
    const std::optional<std::string> source = text_file_path(system, beside);
    const platform::SystemCode copied =
        source ? system.copy_file(*source, folder.path + "/" + inside, kLargestKeptListing)
               : platform::kNotARegularFile;
    if (copied != platform::kSuccess) {
      result.problem = "cannot copy " + shown_name(beside) + ": " + system.error_text(copied);
      system.remove_folder(folder.path);
      return std::nullopt;
    }
  }
  return folder.path;
}

// The listing the run left, copied back beside the peak file in place of an older one.
void keep_listing(platform::System& system, const ProgramJob& job, const std::string& folder,
                  ProgramResult& result) {
  const std::optional<std::string> beside = text_file_path(system, job.call.listing_beside);
  if (!beside) {
    result.problem = "cannot keep its listing as " + job.call.listing_beside;
    return;
  }
  system.remove_file(*beside);
  const std::string listing = folder + "/" + job.call.listing;
  if (!system.is_regular_file(listing)) {
    return;
  }
  const platform::SystemCode copied = system.copy_file(listing, *beside, kLargestKeptListing);
  result.listing_kept = copied == platform::kSuccess;
  if (copied != platform::kSuccess) {
    result.problem = "its listing not kept: " + system.error_text(copied);
  }
}

}  // namespace

ProgramRuns run_side_by_side(platform::System& system, const std::vector<ProgramJob>& jobs,
                             int at_once, std::chrono::milliseconds time_limit,
                             const std::string& parent,
                             const std::function<void(std::string_view)>& progress) {
  ProgramRuns runs;
  runs.results.resize(jobs.size());
  std::vector<Started> running;
  // The time since the first start, as the programs' own times tell it: each starts as soon as
  // the one before it in its place ends.
  std::chrono::milliseconds now{0};
  std::size_t next = 0;
  std::chrono::milliseconds waited{0};
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < static_cast<std::size_t>(std::max(1, at_once))) {
      const ProgramJob& job = jobs[next];
      ProgramResult& result = runs.results[next];
      result.adapter = job.adapter;
      if (const std::optional<std::string> folder = prepared_folder(system, job, parent, result)) {
        platform::ProgramRun run;
        run.arguments = {job.path};
        run.arguments.insert(run.arguments.end(), job.call.arguments.begin(),
                             job.call.arguments.end());
        run.working_folder = *folder;
        run.standard_input = job.call.standard_input;
        run.environment = job.call.environment;
        run.time_limit = time_limit;
        running.push_back({next, system.start_program(run), *folder, now});
      }
      ++next;
    }
    if (running.empty()) {
      continue;
    }
    constexpr std::chrono::milliseconds kWait{200};
    const std::optional<platform::FinishedProgram> finished = system.wait_for_program(kWait);
    if (!finished) {
      // No clock is read: the waits that passed tell the time well enough for a person.
      waited += kWait;
      if (progress) {
        std::string running_said;
        for (const Started& started : running) {
          running_said +=
              (running_said.empty() ? "" : ", ") + std::string(jobs[started.job].adapter->said);
        }
        progress(running_said + " running, " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
                 " s");
      }
      continue;
    }
    const auto ended = std::find_if(running.begin(), running.end(), [&](const Started& started) {
      return started.id == finished->id;
    });
    if (ended == running.end()) {
      continue;
    }
    ProgramResult& result = runs.results[ended->job];
    result.outcome = finished->outcome;
    now = std::max(now, ended->started + finished->outcome.elapsed);
    // A program ended at its limit may have left a listing it had begun: that is kept too, as
    // far as it went, and said.
    if (finished->outcome.ending != platform::ProgramEnding::not_started) {
      keep_listing(system, jobs[ended->job], ended->folder, result);
    }
    system.remove_folder(ended->folder);
    running.erase(ended);
  }
  if (progress) {
    progress({});
  }
  runs.elapsed = now;
  return runs;
}

}  // namespace indexprep

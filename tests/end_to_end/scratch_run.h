// A test that runs the program in a scratch directory of its own: `work()`, the program's
// working directory, inside `scratch()`, which also takes what the run leaves beside it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/end_to_end/program_runner.h"

namespace indexprep::end_to_end {

class ScratchRun : public ::testing::Test {
 protected:
  std::filesystem::path work() const { return scratch_.path() / "work"; }
  const std::filesystem::path& scratch() const { return scratch_.path(); }
  void put(const std::string& name, const std::string& bytes) const {
    write_file(work() / name, bytes);
  }
  RunRequest request(std::vector<std::string> arguments, const std::string& input) const {
    RunRequest request;
    request.directory = work();
    request.arguments = std::move(arguments);
    request.input = input;
    return request;
  }
  RunResult run(std::vector<std::string> arguments, const std::string& input) const {
    return run_program(request(std::move(arguments), input));
  }
  /// A fresh working directory holding only `files`, by name.
  void renew(const std::map<std::string, std::string>& files) const {
    std::filesystem::remove_all(work());
    std::filesystem::create_directory(work());
    for (const auto& [name, bytes] : files) {
      put(name, bytes);
    }
  }
  /// The files one run on `peaks` as the peak file `name`, named last on the command line,
  /// leaves in a fresh working directory, the peak file itself left out; `result` tells how
  /// the run ended.
  std::map<std::string, std::string> files_of_run(const std::string& name, const std::string& peaks,
                                                  std::vector<std::string> arguments,
                                                  const std::string& input,
                                                  RunResult& result) const {
    renew({{name, peaks}});
    arguments.push_back(name);
    result = run(std::move(arguments), input);
    std::map<std::string, std::string> files = files_in(work());
    files.erase(name);
    return files;
  }

 private:
  ScratchDirectory scratch_;
};

}  // namespace indexprep::end_to_end

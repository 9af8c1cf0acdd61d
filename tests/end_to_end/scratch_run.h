// A test that runs the program in a scratch directory of its own: `work()`, the program's
// working directory, inside `scratch()`, which also takes what the run leaves beside it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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

 private:
  ScratchDirectory scratch_;
};

}  // namespace indexprep::end_to_end

// Where the real process would end, the fake system throws: these catch it and say how.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fake_system.h"

namespace indexprep {

/// How a step that ends the process ended: its status and standard error by then.
struct Ending {
  std::uint32_t status;
  std::string error;
};

/// Runs `step`, which must end the process; a step that returns fails the test.
template <typename Step>
Ending ending_of(platform::FakeSystem& system, Step step) {
  try {
    step();
  } catch (const platform::ProcessEnded& ended) {
    return {ended.status, system.error};
  }
  ADD_FAILURE() << "the process did not end";
  return {0xFFFFFFFFu, "did not end"};
}

/// The status `step` ended the process with.
template <typename Step>
std::uint32_t status_of(Step step) {
  platform::FakeSystem unused;
  return ending_of(unused, step).status;
}

}  // namespace indexprep

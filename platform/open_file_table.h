// The process's own table of open files, which the stop, a severe report and a control event
// close before the process ends. Lock-free, because a control event's handler walks it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace indexprep::platform {

class OpenFileTable {
 public:
  /// Remembers `file` (never 0, which marks a free slot).
  void remember(std::intptr_t file) {
    for (auto& slot : slots_) {
      std::intptr_t expected = 0;
      if (slot.compare_exchange_strong(expected, file)) {
        return;
      }
    }
  }

  void forget(std::intptr_t file) {
    for (auto& slot : slots_) {
      std::intptr_t expected = file;
      if (slot.compare_exchange_strong(expected, 0)) {
        return;
      }
    }
  }

  /// Takes every remembered file out of the table and hands it to `close`; safe in a signal
  /// handler when `close` is.
  template <typename Close>
  void close_all(Close close) {
    for (auto& slot : slots_) {
      const std::intptr_t file = slot.exchange(0);
      if (file != 0) {
        close(file);
      }
    }
  }

 private:
  std::array<std::atomic<std::intptr_t>, 16> slots_{};
};

}  // namespace indexprep::platform

// What the title of every output file shows, and the shift the writers correct by.
#pragma once

#include <string_view>

namespace indexprep {

struct FileTitle {
  /// The peak file's name as given, in its blank-padded 720-character text: the title's A60
  /// field takes its first 60 characters (a shorter text would stand right-aligned).
  std::string_view input_name;
  float sample_shift = 0;  ///< as typed, in millimetres
};

}  // namespace indexprep

// What a DICVOL input file this program wrote tells of the conversion that wrote it: the peak
// file it names, the shift typed, the wavelength and the corrected angles.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

struct DicvolFileContent {
  std::string peak_file;   ///< the title's name, its blanks at the ends left out
  float sample_shift = 0;  ///< the title's shift, as typed, in millimetres
  double wavelength = 0;
  std::vector<double> two_theta;  ///< the corrected angles, as written, in order
};

/// The content of `text` where it is a DICVOL file as this program writes one (the title,
/// the four cards, one angle per record and the closing record, with LF or CR LF line
/// ends); nothing where it is not, or where its counts disagree.
std::optional<DicvolFileContent> read_dicvol_file(std::string_view text);

}  // namespace indexprep

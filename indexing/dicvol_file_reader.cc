#include "indexing/dicvol_file_reader.h"

#include <cmath>
#include <system_error>

#include "base/padded_text.h"
#include "base/text_numbers.h"

namespace indexprep {

namespace {

// The whole of `text`, blanks around it aside, as one number; nothing otherwise.
template <typename Number>
std::optional<Number> number_of(std::string_view text) {
  return whole_text_number<Number>(strip_blanks(text));
}

// The records of `text`, each without its LF or CR LF; false where one is left unended.
bool split_records(std::string_view text, std::vector<std::string_view>& records) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      return false;
    }
    std::string_view record = text.substr(0, end);
    if (record.ends_with('\r')) {
      record.remove_suffix(1);
    }
    records.push_back(record);
    text.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

std::optional<DicvolFileContent> read_dicvol_file(std::string_view text) {
  // 256 peaks of 9 bytes and the cards: a larger file is none of ours.
  constexpr std::size_t kLargest = 1 << 14;
  std::vector<std::string_view> records;
  if (text.size() > kLargest || !split_records(text, records) || records.size() < 6) {
    return std::nullopt;
  }
  // The title: a blank, the name in 60 columns, the shift in F8.3 and the count in I4.
  const std::string_view title = records[0];
  if (title.size() != 73 || title[0] != ' ') {
    return std::nullopt;
  }
  const std::optional<float> shift = number_of<float>(title.substr(61, 8));
  const std::optional<int> count = number_of<int>(title.substr(69, 4));
  // The second card: the count in I3, then the systems searched.
  const std::optional<int> card_count =
      records[1].size() >= 3 ? number_of<int>(records[1].substr(0, 3)) : std::nullopt;
  if (!shift || !count || !card_count || *count != *card_count || *count < 1 ||
      records.size() != static_cast<std::size_t>(*count) + 6 || records.back() != " ") {
    return std::nullopt;
  }
  DicvolFileContent content;
  content.peak_file = std::string(strip_blanks(title.substr(1, 60)));
  content.sample_shift = *shift;
  // The fourth card: the wavelength, then three zeros.
  const std::string_view wavelength_card = records[3];
  const std::optional<double> wavelength =
      number_of<double>(wavelength_card.substr(0, wavelength_card.find(' ')));
  if (!wavelength || !(*wavelength > 0) || !wavelength_card.ends_with(" 0. 0. 0.")) {
    return std::nullopt;
  }
  content.wavelength = *wavelength;
  for (std::size_t at = 5; at + 1 < records.size(); ++at) {
    const std::optional<double> angle =
        records[at].size() == 7 ? number_of<double>(records[at]) : std::nullopt;
    if (!angle || !std::isfinite(*angle)) {
      return std::nullopt;
    }
    content.two_theta.push_back(*angle);
  }
  return content;
}

}  // namespace indexprep

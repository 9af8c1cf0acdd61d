// Any bytes as a file: reading records ends, every record fills the text with blanks after
// its 80 columns, and there are no more records than the file has bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/padded_text.h"
#include "platform/fake_system.h"
#include "records/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  indexprep::platform::FakeSystem system;
  system.files["/lab/p.pks"].content.assign(reinterpret_cast<const char*>(data), size);
  std::optional<indexprep::TextFile> file =
      indexprep::open_text_file(system, 1, "p.pks", indexprep::platform::FileRole::input);
  if (!file) {
    std::abort();
  }
  indexprep::LongText text;
  std::size_t records = 0;
  while (indexprep::read_record(*file, 80, text.characters()) == indexprep::RecordRead::record) {
    if (text.view().find_first_not_of(' ', 80) != std::string_view::npos) {
      std::abort();
    }
    ++records;
  }
  if (records > size) {  // every record but an unterminated last one ends at a line feed
    std::abort();
  }
  indexprep::close_text_file(*file);
  return 0;
}

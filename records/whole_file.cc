#include "records/whole_file.h"

#include <optional>

#include "records/text_file.h"

namespace indexprep {

WholeFile read_whole_file(platform::System& system, std::string_view name, std::size_t limit) {
  WholeFile file;
  const std::optional<std::string> path = text_file_path(system, name);
  const platform::OpenedFile opened =
      path ? system.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  file.opened = opened.opened;
  if (!opened.opened) {
    file.failure = opened.failure;
    return file;
  }
  std::string block(65536, '\0');
  platform::BlockRead block_read;
  do {
    block_read = system.read_file(opened.handle, block.data(), block.size());
    if (block_read.code == platform::kSuccess) {
      file.bytes.append(block, 0, block_read.count);
    }
  } while (block_read.code == platform::kSuccess && block_read.count > 0 &&
           file.bytes.size() <= limit);
  system.close_file(opened.handle);
  file.failure = block_read.code;
  if (file.bytes.size() > limit) {
    file.bytes.resize(limit + 1);
    file.longer_than_limit = true;
  }
  return file;
}

}  // namespace indexprep

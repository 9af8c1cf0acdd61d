// The members of a zip archive, as BRML and RASX files are: the central directory read whole,
// and a member's bytes stored or deflated, inflated by zlib within a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

struct ZipMember {
  std::string name;
  std::uint16_t method = 0;  ///< 0 stored, 8 deflated; any other is refused when extracted
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::uint32_t local_header = 0;  ///< its offset in the archive
};

struct ZipDirectory {
  std::vector<ZipMember> members;
  std::string problem;  ///< empty when the directory was read whole
  bool ok() const { return problem.empty(); }
  /// The member named exactly `name`, or nullptr.
  const ZipMember* find(std::string_view name) const;
};

struct ZipContent {
  std::string bytes;
  std::string problem;
  bool ok() const { return problem.empty(); }
};

/// The archive's central directory. A truncated archive, one that spans disks or needs zip64,
/// holds more than `most_members` or two members of one name, is refused.
ZipDirectory read_zip_directory(std::string_view archive, std::size_t most_members = 4096);

/// The member's bytes, checked against its CRC-32. A member larger than `most_bytes` is
/// refused before anything is inflated, and inflating never writes past its stated size.
ZipContent extract_zip_member(std::string_view archive, const ZipMember& member,
                              std::size_t most_bytes);

}  // namespace indexprep

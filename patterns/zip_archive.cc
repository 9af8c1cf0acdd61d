#include "patterns/zip_archive.h"

#ifndef INDEXPREP_WITHOUT_ZLIB
#include <zlib.h>
#endif

#include <algorithm>

#include "base/little_endian.h"

namespace indexprep {

namespace {

// The zip format's CRC-32 (the reflected polynomial 0xEDB88320), a bit at a time: members are
// at most some megabytes, checked once.
std::uint32_t crc_32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kLongestComment = 0xFFFF;

// The archive's fields at offsets each caller has checked against its size.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return LittleEndianBytes(bytes).u16(at);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return LittleEndianBytes(bytes).u32(at);
}

// The end record is the last 22 bytes unless the archive carries a comment; it is looked for
// backwards over the longest comment there can be, and only a record whose comment reaches
// the archive's end exactly is taken.
std::size_t end_record(std::string_view archive) {
  if (archive.size() < kEndRecordBytes) {
    return std::string_view::npos;
  }
  const auto last = archive.size() - kEndRecordBytes;
  const auto first = last > kLongestComment ? last - kLongestComment : 0;
  for (auto at = last + 1; at-- > first;) {
    if (u32(archive, at) == kEndOfDirectory &&
        at + kEndRecordBytes + u16(archive, at + 20) == archive.size()) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

const ZipMember* ZipDirectory::find(std::string_view name) const {
  const auto found = std::find_if(members.begin(), members.end(),
                                  [name](const ZipMember& member) { return member.name == name; });
  return found == members.end() ? nullptr : &*found;
}

ZipDirectory read_zip_directory(std::string_view archive, std::size_t most_members) {
  ZipDirectory directory;
  const auto end = end_record(archive);
  if (end == std::string_view::npos) {
    directory.problem = "a zip archive without its central directory's end (truncated?)";
    return directory;
  }
  const auto disk = u16(archive, end + 4);
  const auto directory_disk = u16(archive, end + 6);
  const auto entries_here = u16(archive, end + 8);
  const auto entries = u16(archive, end + 10);
  const auto directory_size = u32(archive, end + 12);
  const auto directory_offset = u32(archive, end + 16);
  if (end >= 20 && u32(archive, end - 20) == kZip64Locator) {
    directory.problem = "a zip64 archive, which is not read";
    return directory;
  }
  if (entries == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF) {
    directory.problem = "a zip64 archive, which is not read";
    return directory;
  }
  if (disk != 0 || directory_disk != 0 || entries_here != entries) {
    directory.problem = "a zip archive split over several disks, which is not read";
    return directory;
  }
  if (entries > most_members) {
    directory.problem = "a zip archive of " + std::to_string(entries) + " members, more than " +
                        std::to_string(most_members);
    return directory;
  }
  if (static_cast<std::size_t>(directory_offset) + directory_size > end) {
    directory.problem = "a zip archive whose central directory lies outside it (truncated?)";
    return directory;
  }
  std::size_t at = directory_offset;
  const std::size_t stop = static_cast<std::size_t>(directory_offset) + directory_size;
  for (std::size_t entry = 0; entry < entries; ++entry) {
    if (at + kCentralHeaderBytes > stop || u32(archive, at) != kCentralHeader) {
      directory.problem = "a zip archive whose central directory is cut short";
      directory.members.clear();
      return directory;
    }
    ZipMember member;
    member.flags = u16(archive, at + 8);
    member.method = u16(archive, at + 10);
    member.crc32 = u32(archive, at + 16);
    member.compressed_size = u32(archive, at + 20);
    member.size = u32(archive, at + 24);
    const std::size_t name_bytes = u16(archive, at + 28);
    const std::size_t extra_bytes = u16(archive, at + 30);
    const std::size_t comment_bytes = u16(archive, at + 32);
    member.local_header = u32(archive, at + 42);
    const auto next = at + kCentralHeaderBytes + name_bytes + extra_bytes + comment_bytes;
    if (next > stop) {
      directory.problem = "a zip archive whose central directory is cut short";
      directory.members.clear();
      return directory;
    }
    if (member.compressed_size == 0xFFFFFFFF || member.size == 0xFFFFFFFF ||
        member.local_header == 0xFFFFFFFF) {
      directory.problem = "a zip64 archive, which is not read";
      directory.members.clear();
      return directory;
    }
    member.name = std::string(archive.substr(at + kCentralHeaderBytes, name_bytes));
    directory.members.push_back(std::move(member));
    at = next;
  }
  // Two members of one name leave it open which of them the writer meant: neither is taken.
  std::vector<std::string_view> names;
  names.reserve(directory.members.size());
  for (const ZipMember& member : directory.members) {
    names.emplace_back(member.name);
  }
  std::sort(names.begin(), names.end());
  if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end()) {
    directory.problem = "a zip archive holding two members named " + std::string(*twice);
    directory.members.clear();
  }
  return directory;
}

ZipContent extract_zip_member(std::string_view archive, const ZipMember& member,
                              std::size_t most_bytes) {
  ZipContent content;
  const auto name = "the zip member " + member.name;
  if ((member.flags & 0x0001) != 0) {
    content.problem = name + " is encrypted, which is not read";
    return content;
  }
  if (member.method != 0 && member.method != 8) {
    content.problem = name + " is compressed by method " + std::to_string(member.method) +
                      ", which is not read (only stored and deflated)";
    return content;
  }
  if (member.size > most_bytes) {
    content.problem = name + " would inflate to " + std::to_string(member.size) +
                      " bytes, more than any pattern needs (" + std::to_string(most_bytes) + ")";
    return content;
  }
  // Deflate gives at most 1032 bytes for each byte it reads (258 from a code of two bits):
  // a size beyond that is a damaged directory, and no room is made for it.
  if (member.method == 8 &&
      member.size > 1032 * static_cast<std::uint64_t>(member.compressed_size) + 64) {
    content.problem = name + " states " + std::to_string(member.size) + " bytes from " +
                      std::to_string(member.compressed_size) + ", more than deflate can give";
    return content;
  }
  const std::size_t header = member.local_header;
  if (header + kLocalHeaderBytes > archive.size() || u32(archive, header) != kLocalHeader) {
    content.problem = name + " has no local header where the directory says (truncated?)";
    return content;
  }
  const auto data =
      header + kLocalHeaderBytes + u16(archive, header + 26) + u16(archive, header + 28);
  if (data + member.compressed_size > archive.size()) {
    content.problem = name + " is cut short: the archive is truncated";
    return content;
  }
  const auto packed = archive.substr(data, member.compressed_size);
  if (member.method == 0) {
    if (member.compressed_size != member.size) {
      content.problem = name + " is stored, yet its two sizes differ";
      return content;
    }
    content.bytes = std::string(packed);
  } else {
#ifdef INDEXPREP_WITHOUT_ZLIB
    content.problem = name + " is deflated, and this indexprep was built without zlib";
    return content;
#else
    content.bytes.resize(member.size);
    z_stream stream{};
    // A negative window: the member holds raw deflate data, without zlib's own header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
      content.problem = name + " cannot be inflated: zlib did not start";
      return content;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(content.bytes.data());
    stream.avail_out = static_cast<uInt>(content.bytes.size());
    // One call with the whole output: a member that holds more than its stated size cannot
    // reach its stream's end within it, and nothing is ever written past it.
    const int status = inflate(&stream, Z_FINISH);
    const auto written = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || written != member.size) {
      content.problem = name + " does not inflate to its stated " + std::to_string(member.size) +
                        " bytes: the archive is damaged or truncated";
      content.bytes.clear();
      return content;
    }
#endif
  }
  const auto check = crc_32(content.bytes);
  if (check != member.crc32) {
    content.problem = name + " fails its CRC-32 check: the archive is damaged";
    content.bytes.clear();
  }
  return content;
}

}  // namespace indexprep

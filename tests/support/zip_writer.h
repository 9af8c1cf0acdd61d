// A zip archive made in a test, as an archiver writes one: local headers, the members stored
// or deflated by zlib (raw deflate, as zip wants), the central directory and its end record.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

struct ZipEntry {
  std::string name;
  std::string content;
  bool deflated = true;
  std::uint16_t flags = 0;  ///< bit 0 says encrypted
};

inline void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

inline std::string raw_deflate(std::string_view bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string zip_archive_of(const std::vector<ZipEntry>& entries) {
  std::string archive;
  std::string directory;
  for (const auto& entry : entries) {
    const auto crc =
        static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(entry.content.data()),
                                         static_cast<uInt>(entry.content.size())));
    const auto packed = entry.deflated ? raw_deflate(entry.content) : entry.content;
    const auto offset = static_cast<std::uint32_t>(archive.size());
    std::string common;
    put16(common, 20);  // version needed
    put16(common, entry.flags);
    put16(common, entry.deflated ? 8 : 0);
    put16(common, 0);     // time
    put16(common, 0x21);  // date: 1980-01-01
    put32(common, crc);
    put32(common, static_cast<std::uint32_t>(packed.size()));
    put32(common, static_cast<std::uint32_t>(entry.content.size()));
    put16(common, static_cast<std::uint32_t>(entry.name.size()));
    put16(common, 0);  // extra field
    put32(archive, 0x04034b50);
    archive.append(common).append(entry.name).append(packed);
    put32(directory, 0x02014b50);
    put16(directory, 20);  // version made by
    directory += common;
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.name;
  }
  const auto directory_offset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_offset);
  put16(archive, 0);
  return archive;
}

}  // namespace indexprep

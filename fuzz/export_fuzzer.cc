// Any bytes as an export: the reading ends and keeps no more peaks than a table holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "peaks/export_reader.h"
#include "platform/fake_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  indexprep::platform::FakeSystem system;
  system.files["/lab/p.txt"].content.assign(reinterpret_cast<const char*>(data), size);
  indexprep::DiscardedRecords console;
  indexprep::PeakTable table;
  const indexprep::ExportRead read =
      indexprep::read_export(system, console, "p.txt", indexprep::ExportRequest{}, table);
  if (!read.opened || table.count < 0 || table.count > indexprep::PeakTable::kCapacity) {
    std::abort();
  }
  return 0;
}

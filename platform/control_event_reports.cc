#include "platform/control_event_reports.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace indexprep::platform {

namespace {

struct PreparedReport {
  std::array<char, 256> text;
  std::size_t length;
};

// One per event, as the process has one handler for them.
std::array<PreparedReport, 3> prepared_reports;

void prepare(PreparedReport& report, std::string_view text) {
  report.length = std::min(text.size(), report.text.size());
  std::copy_n(text.begin(), report.length, report.text.begin());
}

}  // namespace

void prepare_control_event_reports(const ControlEventReports& reports) {
  prepare(prepared_reports[0], reports.control_c);
  prepare(prepared_reports[1], reports.control_break);
  prepare(prepared_reports[2], reports.window_close);
}

std::string_view prepared_control_event_report(ControlEvent event) {
  const PreparedReport& report = prepared_reports[static_cast<std::size_t>(event)];
  return {report.text.data(), report.length};
}

}  // namespace indexprep::platform

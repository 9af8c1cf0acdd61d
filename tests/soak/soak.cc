// Random peak files and dialogues, valid, damaged and hostile, each run through the program:
// every run must end by itself, with one of the program's statuses, and without a
// sanitizer's or the runtime's complaint.
//   soak [cases] [seed]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/end_to_end/program_runner.h"

namespace indexprep::end_to_end {
namespace {

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const T (&choices)[N]) {
    return choices[static_cast<std::size_t>(below(N))];
  }

  std::string number() {
    static const char* const kNumbers[] = {
        "28.4417", "100", "-5.5", ".5",    "5.",    "0",   "12.9",
        "1/0",     "0/0", "-1/0", "9^9^9", "2*3^2", "1e5", "99999999999999999999",
        "4^0.5",   "0^2", "-2^2"};
    if (chance(70)) {
      return std::to_string(below(100000)) + "." + std::to_string(below(1000));
    }
    return pick(kNumbers);
  }

  std::string characters(int count, const std::string& alphabet) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
    }
    return text;
  }

  std::string peak_line() {
    const int kind = below(100);
    if (kind < 60) {
      return number() + pick({" ", ",", "  ", " , "}) + number() + " " + number();
    }
    if (kind < 75) {
      return characters(below(120), "0123456789., -+/*^");
    }
    if (kind < 85) {
      return characters(below(300), std::string("0123456789 .,Ee\t\r\x1a\x7f") + '\0');
    }
    if (kind < 90) {
      std::string binary;
      for (int i = below(200); i > 0; --i) {
        binary += static_cast<char>(below(256));
      }
      return binary;
    }
    if (kind < 95) {
      return std::string(static_cast<std::size_t>(1 + below(5000)), pick({'1', ' ', '9', '-'}));
    }
    return pick({"E", "e", "", "END", "\x1a", "1 2"});
  }

  std::string peak_file() {
    std::string file;
    const int lines = chance(5) ? 1000 + below(3000) : below(40);
    for (int i = 0; i < lines; ++i) {
      file += peak_line();
      file += pick({"\r\n", "\n", "\r", "\r\n"});
    }
    return file;
  }

  std::string reply(bool for_shift) {
    static const char* const kShifts[] = {
        "0",     "0.05",        "-0.1",         "5",   "", "abc", "1.2.3", "1e99",
        "1.5-3", "   Infinity", "         NaN", "1,5", "+"};
    static const char* const kColumns[] = {"",        "3,1",  "1 2", "3", "0",
                                           "-4 1",    "9 9",  "2 x", "E", "99999999999 1",
                                           "0/0 1/0", "10 1", ",2"};
    if (chance(10)) {
      return characters(below(2000), "0123456789.,+-eE \t*/^x");
    }
    return for_shift ? pick(kShifts) : pick(kColumns);
  }

 private:
  std::mt19937 random_;
};

bool allowed_status(int status) {
  for (const int allowed : {0, 24, 38, 39, 64}) {
    if (status == allowed) {
      return true;
    }
  }
  return false;
}

int soak(int cases, unsigned seed) {
  Generator generate(seed);
  int failures = 0;
  for (int number = 0; number < cases; ++number) {
    const ScratchDirectory scratch;
    const std::filesystem::path work = scratch.path() / "work";
    write_file(work / "peaks.pks", generate.peak_file());
    RunRequest request;
    request.directory = work;
    std::string input;
    if (generate.chance(80)) {
      request.arguments = {generate.chance(95) ? "peaks.pks" : "peaks.pks  "};
    } else {
      input += "peaks.pks\n";
    }
    input += generate.reply(true) + "\n" + generate.reply(false) + "\n";
    for (int pause = generate.below(4); pause > 0; --pause) {
      input += generate.chance(50) ? "\n" : "\r\n";
    }
    if (generate.chance(10)) {
      input.resize(static_cast<std::size_t>(generate.below(static_cast<int>(input.size()) + 1)));
    }
    request.input = input;
    const RunResult result = run_program(request);
    const bool complaint = result.error.find("Sanitizer") != std::string::npos ||
                           result.error.find("runtime error") != std::string::npos;
    if (result.killed_by != 0 || !allowed_status(result.status) || complaint) {
      ++failures;
      const std::string kept =
          "soak-failure-" + std::to_string(seed) + "-" + std::to_string(number);
      std::filesystem::copy(work, kept, std::filesystem::copy_options::recursive);
      write_file(std::filesystem::path(kept) / "stdin", input);
      std::printf("case %d: status %d, signal %d; kept in %s\n%s\n", number, result.status,
                  result.killed_by, kept.c_str(), result.error.c_str());
    }
  }
  std::printf("%d cases from seed %u, %d failures\n", cases, seed, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace indexprep::end_to_end

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  return indexprep::end_to_end::soak(cases, seed);
}

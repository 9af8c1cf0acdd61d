// Every option the command line takes is named where a user looks for it: `--help`, the
// README's table of options, the manual's OPTIONS and the shell completion's word list. An
// option added to the parser alone fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/number_text.h"
#include "run/command_line_options.h"
#include "run/help_and_version.h"

namespace indexprep {
namespace {

std::string source_file(const std::string& name) {
  std::ifstream file(std::string(INDEXPREP_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text from the line that begins with `first` up to the next line that begins with
// `next`, empty where `first` is not found.
std::string section(const std::string& text, const std::string& first, const std::string& next) {
  const std::size_t begin = text.find("\n" + first);
  if (begin == std::string::npos) {
    return {};
  }
  const std::size_t end = text.find("\n" + next, begin + 1 + first.size());
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// roff writes a minus that must not break as `\-`.
std::string in_roff(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '-') {
      escaped += '\\';
    }
    escaped += c;
  }
  return escaped;
}

TEST(DocumentedOptions, EveryOptionIsInTheHelpTheReadmeTheManualAndTheCompletion) {
  std::string help;
  for (const std::string_view line : usage_lines()) {
    help.append(line).append("\n");
  }
  const std::string readme_table = section(source_file("README.md"), "## Options", "A value");
  const std::string manual_options = section(source_file("doc/indexprep.1"), ".SH OPTIONS", ".SH ");
  const std::string completion = source_file("doc/indexprep.bash-completion");
  ASSERT_FALSE(readme_table.empty());
  ASSERT_FALSE(manual_options.empty());
  ASSERT_FALSE(completion.empty());
  for (const OptionRow& option : every_option()) {
    const std::string name = "--" + std::string(option.long_name);
    EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help";
    EXPECT_NE(readme_table.find("`" + name), std::string::npos)
        << name << " is not in the README's table of options";
    EXPECT_NE(manual_options.find(in_roff(name)), std::string::npos)
        << name << " is not in the manual's OPTIONS";
    EXPECT_NE(completion.find(" " + name), std::string::npos)
        << name << " is not offered by the completion";
    if (option.letter != 0) {
      const std::string letter = std::string("-") + option.letter;
      EXPECT_NE(help.find(letter + ","), std::string::npos) << letter << " is not in --help";
      EXPECT_NE(readme_table.find("`" + letter + "`"), std::string::npos)
          << letter << " is not in the README's table of options";
      EXPECT_NE(manual_options.find(in_roff(letter)), std::string::npos)
          << letter << " is not in the manual's OPTIONS";
    }
  }
}

// --help shows each option as it is read: its letter beside its name, "=VALUE" where it takes
// a value, and the range a refusal gives where its lines state one.
TEST(DocumentedOptions, TheHelpShowsEachOptionAsItIsRead) {
  std::string help;
  for (const std::string_view line : usage_lines()) {
    help.append(line).append("\n");
  }
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (const OptionRow& option : every_option()) {
    const std::string name = "--" + std::string(option.long_name);
    EXPECT_EQ(help.find(name + "=") != std::string::npos, option.takes_value()) << name;
    if (option.letter != 0) {
      EXPECT_NE(help.find(std::string("-") + option.letter + ", " + name), std::string::npos)
          << name;
    }
    const std::size_t to = option.help.find(" to ");
    const bool states_range = to != std::string_view::npos && to > 0 &&
                              digit(option.help[to - 1]) && to + 4 < option.help.size() &&
                              digit(option.help[to + 4]);
    if (option.kind == ValueKind::text || option.kind == ValueKind::none) {
      continue;
    }
    const std::string range =
        shortest_decimal(option.range.lowest) + " to " + shortest_decimal(option.range.highest);
    if (states_range) {
      EXPECT_NE(option.help.find(range), std::string_view::npos) << name << ": " << range;
    }
  }
}

// The completion offers "--name=" for an option that takes a value and "--name" for a flag, and
// offers nothing after an option that takes a number.
TEST(DocumentedOptions, TheCompletionTakesEachOptionAsItIsRead) {
  const std::string completion = source_file("doc/indexprep.bash-completion");
  const std::size_t case_end = completion.find("esac");
  ASSERT_NE(case_end, std::string::npos);
  const std::string cases = completion.substr(0, case_end);
  for (const OptionRow& option : every_option()) {
    const std::string name = "--" + std::string(option.long_name);
    EXPECT_EQ(completion.find(name + "=") != std::string::npos, option.takes_value()) << name;
    const bool number = option.kind == ValueKind::decimal || option.kind == ValueKind::rounded ||
                        option.kind == ValueKind::whole;
    if (number) {
      EXPECT_TRUE(cases.find(name + " |") != std::string::npos ||
                  cases.find(name + ")") != std::string::npos)
          << name << " takes a number, but the completion offers files after it";
    }
  }
}

// A value outside its range is refused with the range's words, and one inside it taken.
TEST(DocumentedOptions, ARefusalGivesTheRangeOfTheRow) {
  struct Case {
    std::string_view name;
    std::string_view value;
    std::string_view refusal;  // empty: taken
  };
  const Case cases[] = {
      {"radius", "9.5", "invalid radius '9.5' (10 to 10000 mm)"},
      {"radius", "10", ""},
      {"max-volume", "10",
       "invalid largest volume '10' (more than 10, at most 1000000 cubic Angstrom)"},
      {"max-volume", "10.01", ""},
      {"tolerance", "0.0004", "invalid tolerance '0.0004' (0.001 to 0.999 degree)"},
      {"tolerance", "0.0005", ""},
      {"lines", "257", "invalid number of lines '257' (1 to 256)"},
      {"jobs", "64", ""},
      {"anode", "Zn", "invalid anode 'Zn' (Cu, Co, Fe, Cr, Mo or Ag)"},
      {"treor-program", "", "--treor-program needs the program's path"},
      {"shift", "x", "invalid shift 'x'"},
  };
  for (const Case& c : cases) {
    const OptionRow* option = long_option(c.name);
    ASSERT_NE(option, nullptr) << c.name;
    CommandLine line;
    const std::optional<std::string> refused = apply_option(*option, c.value, line);
    EXPECT_EQ(refused.value_or(""), c.refusal) << c.name << " " << c.value;
  }
}

}  // namespace
}  // namespace indexprep

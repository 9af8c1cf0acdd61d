// Every option the command line takes is named where a user looks for it: `--help`, the
// README's table of options, the manual's OPTIONS and the shell completion's word list. An
// option added to the parser alone fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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
  for (const OptionName& option : every_option()) {
    const std::string name = "--" + std::string(option.long_name);
    EXPECT_NE(help.find(name), std::string::npos) << name << " is not in --help";
    EXPECT_NE(readme_table.find("`" + name), std::string::npos)
        << name << " is not in the README's table of options";
    EXPECT_NE(manual_options.find(in_roff(name)), std::string::npos)
        << name << " is not in the manual's OPTIONS";
    EXPECT_NE(completion.find(" " + name), std::string::npos)
        << name << " is not offered by the completion";
    if (option.short_name != 0) {
      const std::string letter = std::string("-") + option.short_name;
      EXPECT_NE(help.find(letter + ","), std::string::npos) << letter << " is not in --help";
      EXPECT_NE(readme_table.find("`" + letter + "`"), std::string::npos)
          << letter << " is not in the README's table of options";
      EXPECT_NE(manual_options.find(in_roff(letter)), std::string::npos)
          << letter << " is not in the manual's OPTIONS";
    }
  }
}

}  // namespace
}  // namespace indexprep

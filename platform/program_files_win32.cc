// The program an outside run starts on Windows, found on PATH with the extensions PATHEXT
// names; the environment's values and the processors it may use.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

std::wstring environment_variable(const wchar_t* name) {
  const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (length == 0) {
    return {};
  }
  std::wstring value(length, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), length));
  return value;
}

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

bool ends_with(const std::wstring& text, const std::wstring& ending) {
  return text.size() >= ending.size() && lower(text.substr(text.size() - ending.size())) == ending;
}

// "C:\..." or "\\server\...": a folder that no current folder changes.
bool is_absolute(const std::wstring& path) {
  const bool drive = path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' &&
                     (path[2] == L'\\' || path[2] == L'/');
  return drive || (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\');
}

bool is_program_file(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The extensions a bare name is tried with: those of PATHEXT that name a program the system
// starts itself, in PATHEXT's order. A command script needs the command processor.
std::vector<std::wstring> program_extensions() {
  std::vector<std::wstring> extensions;
  std::wstring listed = lower(environment_variable(L"PATHEXT"));
  if (listed.empty()) {
    listed = L".com;.exe";
  }
  std::size_t start = 0;
  while (start <= listed.size()) {
    const std::size_t end = std::min(listed.find(L';', start), listed.size());
    const std::wstring extension = listed.substr(start, end - start);
    if ((extension == L".exe" || extension == L".com") &&
        std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
      extensions.push_back(extension);
    }
    start = end + 1;
  }
  return extensions;
}

}  // namespace

std::optional<std::string> Win32System::find_program(const std::string& name) {
  if (name.empty()) {
    return std::nullopt;
  }
  const std::vector<std::wstring> extensions = program_extensions();
  const std::wstring wide_name = wide_text(name);
  const bool has_extension = std::any_of(extensions.begin(), extensions.end(),
                                         [&](const auto& e) { return ends_with(wide_name, e); });
  if (name.find_first_of("\\/:") != std::string::npos) {
    const std::string path = full_path(name);
    return has_extension && is_program_file(wide_text(path)) ? std::optional(path) : std::nullopt;
  }
  const std::wstring folders = environment_variable(L"PATH");
  std::size_t start = 0;
  while (start < folders.size()) {
    const std::size_t end = std::min(folders.find(L';', start), folders.size());
    std::wstring folder = folders.substr(start, end - start);
    start = end + 1;
    folder.erase(std::remove(folder.begin(), folder.end(), L'"'), folder.end());
    if (!is_absolute(folder)) {
      continue;
    }
    if (folder.back() != L'\\' && folder.back() != L'/') {
      folder += L'\\';
    }
    if (has_extension && is_program_file(folder + wide_name)) {
      return byte_text(folder + wide_name);
    }
    for (const std::wstring& extension : extensions) {
      if (!has_extension && is_program_file(folder + wide_name + extension)) {
        return byte_text(folder + wide_name + extension);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> Win32System::environment_value(const std::string& name) {
  const std::wstring value = environment_variable(wide_text(name).c_str());
  return value.empty() ? std::nullopt : std::optional(byte_text(value));
}

unsigned Win32System::processor_count() {
  SYSTEM_INFO information;
  ::GetSystemInfo(&information);
  return std::max<unsigned>(1, information.dwNumberOfProcessors);
}

}  // namespace indexprep::platform

// Names and folders on Windows: a name made whole, the files a pattern names, folders made,
// a path's kind, renaming and removing, and one file told under two names.
#include <windows.h>

#include <algorithm>

#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

// Opens `path` only to look at it: any file or directory, whoever else has it open.
HANDLE open_for_information(const std::string& path) {
  return ::CreateFileW(wide_text(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::string Win32System::full_path(std::string_view name) {
  const std::wstring wide = wide_text(name);
  const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) {
    return {};
  }
  std::wstring full(length, L'\0');
  const DWORD written = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  full.resize(written);
  return byte_text(full);
}

// The directory part of a pattern stays in front of each name found: FindFirstFile gives
// the last component only.
namespace {

// `name` matched against `pattern` in any letter case, * standing for any run of characters
// and ? for one. FindFirstFile also matches the 8.3 short names, so that "*.pks" finds
// "e.pks~" (short name E~1.PKS) and "b.pksold": its finds are matched again here against
// the long name, the one the user sees.
bool matches_long_name(std::wstring_view pattern, std::wstring_view name) {
  const auto same = [](wchar_t left, wchar_t right) {
    return left == right || ::CompareStringOrdinal(&left, 1, &right, 1, TRUE) == CSTR_EQUAL;
  };
  // The usual greedy match with one back-track point, at the last star seen.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') {
    ++p;
  }
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> Win32System::matching_names(const std::string& pattern) {
  if (pattern.find_first_of("*?") == std::string::npos) {
    return {pattern};
  }
  const std::size_t cut = pattern.find_last_of(folder_separators());
  const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::vector<std::string> names;
  WIN32_FIND_DATAW found = {};
  const std::wstring wide_pattern = wide_text(pattern);
  const std::wstring last_part = wide_text(pattern.substr(folder.size()));
  const HANDLE search = ::FindFirstFileW(wide_pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
          matches_long_name(last_part, found.cFileName)) {
        names.push_back(folder + byte_text(found.cFileName));
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) {
    return {pattern};
  }
  std::sort(names.begin(), names.end());
  return names;
}

SystemCode Win32System::make_folder(const std::string& path) {
  const std::wstring wide = wide_text(path);
  if (::CreateDirectoryW(wide.c_str(), nullptr)) {
    return kSuccess;
  }
  const DWORD code = ::GetLastError();
  if (code != ERROR_ALREADY_EXISTS) {
    return static_cast<SystemCode>(code);
  }
  // A junction or a symbolic link to a folder is a reparse point: no folder of the run's.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES &&
                      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  return folder ? kSuccess : kNotAFolder;
}

PathKind Win32System::path_kind(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(wide_text(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return PathKind::nothing;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return PathKind::other;  // a symbolic link or a junction, whatever it points to
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::folder : PathKind::regular_file;
}

SystemCode Win32System::rename_file(const std::string& from, const std::string& to) {
  // Written through, so that the new name never stands for a file whose data are not yet on disk.
  return ::MoveFileExW(wide_text(from).c_str(), wide_text(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? kSuccess
             : static_cast<SystemCode>(::GetLastError());
}

SystemCode Win32System::remove_file(const std::string& path) {
  return ::DeleteFileW(wide_text(path).c_str()) ? kSuccess
                                                : static_cast<SystemCode>(::GetLastError());
}

bool Win32System::is_regular_file(const std::string& path) {
  const HANDLE file = open_for_information(path);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION about = {};
  // A disk file that is no directory: a console, a pipe or a device is of another type.
  const bool regular = ::GetFileType(file) == FILE_TYPE_DISK &&
                       ::GetFileInformationByHandle(file, &about) &&
                       (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  ::CloseHandle(file);
  return regular;
}

// One file has one volume serial number and file index, whatever name or link reaches it.
std::optional<FileIdentity> Win32System::file_identity(const std::string& path) {
  const HANDLE file = open_for_information(path);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION about = {};
  const bool known = ::GetFileInformationByHandle(file, &about) != 0;
  ::CloseHandle(file);
  if (!known) {
    return std::nullopt;
  }
  return FileIdentity{
      about.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
}

bool Win32System::same_existing_file(const std::string& first, const std::string& second) {
  const HANDLE a = open_for_information(first);
  if (a == INVALID_HANDLE_VALUE) {
    return false;
  }
  const HANDLE b = open_for_information(second);
  bool same = false;
  if (b != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION about_a = {};
    BY_HANDLE_FILE_INFORMATION about_b = {};
    same = ::GetFileInformationByHandle(a, &about_a) && ::GetFileInformationByHandle(b, &about_b) &&
           about_a.dwVolumeSerialNumber == about_b.dwVolumeSerialNumber &&
           about_a.nFileIndexHigh == about_b.nFileIndexHigh &&
           about_a.nFileIndexLow == about_b.nFileIndexLow;
    ::CloseHandle(b);
  }
  ::CloseHandle(a);
  return same;
}

}  // namespace indexprep::platform

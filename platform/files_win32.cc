// Files on Windows: open-or-create shared for reading, the read-only retry, block reads, one
// write per record, cutting, closing, and the table of open handles that the process-ending
// paths close.
#include <windows.h>

#include <algorithm>

#include "platform/open_file_table.h"
#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

OpenFileTable open_files;

HANDLE handle_of(FileHandle file) {
  return reinterpret_cast<HANDLE>(file.value);
}

void remember_open_file(HANDLE handle) {
  open_files.remember(reinterpret_cast<std::intptr_t>(handle));
}

void forget_open_file(HANDLE handle) {
  open_files.forget(reinterpret_cast<std::intptr_t>(handle));
}

// Opens `path` only to look at it: any file or directory, whoever else has it open.
HANDLE open_for_information(const std::string& path) {
  return ::CreateFileW(wide_text(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

std::wstring wide_text(std::string_view bytes) {
  if (bytes.empty()) {
    return {};
  }
  const auto size = static_cast<int>(bytes.size());
  UINT code_page = CP_UTF8;
  int length =
      ::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length == 0) {
    code_page = CP_ACP;
    length = ::MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string narrow_text(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) {
    return {};
  }
  const auto size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::string byte_text(std::wstring_view wide) {
  return narrow_text(wide, CP_UTF8);
}

void close_every_open_file() {
  open_files.close_all([](std::intptr_t held) { ::CloseHandle(reinterpret_cast<HANDLE>(held)); });
}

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

namespace {

// Why an opened output may not be written: a link or junction (opened as itself, never
// followed), a device such as NUL or COM1, a pipe; kSuccess for a plain disk file.
SystemCode output_refusal(HANDLE handle) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    return kNotARegularFile;
  }
  BY_HANDLE_FILE_INFORMATION about = {};
  if (!::GetFileInformationByHandle(handle, &about)) {
    return static_cast<SystemCode>(::GetLastError());
  }
  if ((about.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return kNotARegularFile;
  }
  return kSuccess;
}

}  // namespace

OpenedFile Win32System::open_file(const std::string& path, FileRole role) {
  const std::wstring wide = wide_text(path);
  OpenedFile result;
  const bool output = role == FileRole::output || role == FileRole::writable_output;
  const DWORD disposition = output ? OPEN_ALWAYS : OPEN_EXISTING;
  const DWORD flags =
      FILE_ATTRIBUTE_NORMAL | (output ? static_cast<DWORD>(FILE_FLAG_OPEN_REPARSE_POINT) : 0);
  // The peak file is only read. An output is shared for reading only, which is its lock: a
  // second run waits while the first writes it (a few seconds at most; beyond them the
  // holder is another program, and the open fails with its reason).
  const DWORD access = output ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_SUCCESS;
  for (int tries = 0; tries < 300; ++tries) {
    handle =
        ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    code = handle == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
    if (!output || code != ERROR_SHARING_VIOLATION) {
      break;
    }
    ::Sleep(20);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    // A peak file that another program holds open and keeps others from writing (as a
    // spreadsheet does) is still there to read; the run only reads it.
    const bool shared_for_reading = !output && code == ERROR_SHARING_VIOLATION;
    const bool may_read_only =
        role == FileRole::output && (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT);
    if (!may_read_only && !shared_for_reading) {
      return {false, {}, false, static_cast<SystemCode>(code)};
    }
    const DWORD sharing = shared_for_reading ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return {false, {}, false, static_cast<SystemCode>(::GetLastError())};
    }
    result.read_only = true;
  }
  if (role == FileRole::regular_input && ::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return {false, {}, false, kNotARegularFile};  // a pipe or a device such as NUL or CON
  }
  if (output) {
    SystemCode refused = output_refusal(handle);
    // Cut at once, so that a run stopped after any record leaves no tail of an older file.
    if (refused == kSuccess && !result.read_only && !::SetEndOfFile(handle)) {
      refused = static_cast<SystemCode>(::GetLastError());
    }
    if (refused != kSuccess) {
      ::CloseHandle(handle);
      return {false, {}, false, refused};
    }
  }
  remember_open_file(handle);
  result.opened = true;
  result.handle.value = reinterpret_cast<std::intptr_t>(handle);
  return result;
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

BlockRead Win32System::read_file(FileHandle file, char* buffer, std::size_t capacity) {
  DWORD got = 0;
  const auto asked = static_cast<DWORD>(capacity < 0x40000000u ? capacity : 0x40000000u);
  if (!::ReadFile(handle_of(file), buffer, asked, &got, nullptr)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) {
      return {0, kSuccess};
    }
    return {0, static_cast<SystemCode>(code)};
  }
  return {got, kSuccess};
}

SystemCode Win32System::write_file(FileHandle file, std::string_view bytes) {
  return write_all(handle_of(file), bytes);
}

SystemCode Win32System::cut_file(FileHandle file, std::uint64_t length) {
  LARGE_INTEGER position = {};
  position.QuadPart = static_cast<LONGLONG>(length);
  if (!::SetFilePointerEx(handle_of(file), position, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(handle_of(file))) {
    return static_cast<SystemCode>(::GetLastError());
  }
  return kSuccess;
}

SystemCode Win32System::close_file(FileHandle file) {
  forget_open_file(handle_of(file));
  return ::CloseHandle(handle_of(file)) ? kSuccess : static_cast<SystemCode>(::GetLastError());
}

void Win32System::close_all_files() {
  close_every_open_file();
}

// One file has one volume serial number and file index, whatever name or link reaches it.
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

OpenedFile Win32System::lock_file(const std::string& path) {
  const HANDLE handle = ::CreateFileW(wide_text(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return {false, {}, false, static_cast<SystemCode>(::GetLastError())};
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return {false, {}, false, kNotARegularFile};
  }
  // A byte far past any data is locked: a lock on Windows keeps others from reading what it
  // covers, and the file itself stays readable by every program.
  OVERLAPPED far_byte = {};
  far_byte.OffsetHigh = 0x7FFFFFFF;
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &far_byte)) {
    const auto code = static_cast<SystemCode>(::GetLastError());
    ::CloseHandle(handle);
    return {false, {}, false, code};
  }
  remember_open_file(handle);
  OpenedFile result;
  result.opened = true;
  result.read_only = true;
  result.handle.value = reinterpret_cast<std::intptr_t>(handle);
  return result;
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

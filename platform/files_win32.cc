// Files on Windows: open-or-create shared for reading, the read-only retry, block reads, one
// write per record, cutting, closing, and the table of open handles that the process-ending
// paths close.
#include <windows.h>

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

OpenedFile Win32System::open_file(const std::string& path, FileRole role) {
  const std::wstring wide = wide_text(path);
  OpenedFile result;
  const DWORD disposition = role == FileRole::output ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // A peak file that another program holds open and keeps others from writing (as a
    // spreadsheet does) is still there to read; the run only reads it.
    const bool shared_for_reading = role == FileRole::input && code == ERROR_SHARING_VIOLATION;
    if (code != ERROR_ACCESS_DENIED && code != ERROR_WRITE_PROTECT && !shared_for_reading) {
      return {};
    }
    const DWORD sharing = shared_for_reading ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    handle = ::CreateFileW(wide.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return {};
    }
    result.read_only = true;
  }
  remember_open_file(handle);
  result.opened = true;
  result.handle.value = reinterpret_cast<std::intptr_t>(handle);
  result.disk_file = ::GetFileType(handle) == FILE_TYPE_DISK;
  return result;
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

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

}  // namespace indexprep::platform

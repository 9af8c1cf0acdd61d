// The folder an outside program runs in on Windows, its own user's alone and removed after,
// and a file it wrote copied back whole.
#include <windows.h>
// sddl.h needs windows.h before it.
#include <sddl.h>

#include <array>
#include <atomic>

#include "platform/win32_system.h"

namespace indexprep::platform {

namespace {

// Far deeper than any program's own folders: a deeper tree is left, not walked without end.
constexpr int kDeepestFolder = 64;

void keep_first(SystemCode& first_failure, DWORD code) {
  if (first_failure == kSuccess) {
    first_failure = static_cast<SystemCode>(code);
  }
}

// Removes everything in `folder`. A link or junction inside is removed itself, never entered.
SystemCode empty_folder(const std::wstring& folder, int depth) {
  if (depth > kDeepestFolder) {
    return ERROR_CANT_RESOLVE_FILENAME;
  }
  WIN32_FIND_DATAW entry = {};
  HANDLE listing = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    return failure == ERROR_FILE_NOT_FOUND ? kSuccess : static_cast<SystemCode>(failure);
  }
  SystemCode first_failure = kSuccess;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") {
      continue;
    }
    const std::wstring path = folder + L"\\" + name;
    const DWORD attributes = entry.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      if (!::DeleteFileW(path.c_str())) {
        keep_first(first_failure, ::GetLastError());
      }
      continue;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      const SystemCode inner = empty_folder(path, depth + 1);
      if (inner != kSuccess) {
        keep_first(first_failure, static_cast<DWORD>(inner));
      }
    }
    if (!::RemoveDirectoryW(path.c_str())) {
      keep_first(first_failure, ::GetLastError());
    }
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
  return first_failure;
}

// The security of a folder only the user running the program may open, or nothing.
PSECURITY_DESCRIPTOR owner_only_security() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return nullptr;
  }
  std::array<char, 256> user_information = {};
  DWORD length = 0;
  const bool known = ::GetTokenInformation(token, TokenUser, user_information.data(),
                                           user_information.size(), &length);
  ::CloseHandle(token);
  wchar_t* user = nullptr;
  if (!known || !::ConvertSidToStringSidW(
                    reinterpret_cast<TOKEN_USER*>(user_information.data())->User.Sid, &user)) {
    return nullptr;
  }
  // Full access for the user alone, handed down to everything made inside; nothing from above.
  const std::wstring rules = L"D:P(A;OICI;FA;;;" + std::wstring(user) + L")";
  ::LocalFree(user);
  PSECURITY_DESCRIPTOR security = nullptr;
  ::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1, &security,
                                                         nullptr);
  return security;
}

std::atomic<unsigned> made_names{0};

// A name beside `path` or under it that no other run or copy takes.
std::wstring unique_suffix() {
  return std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount64()) +
         L"-" + std::to_wstring(++made_names);
}

SystemCode copy_bytes(HANDLE from, HANDLE to, std::uint64_t largest) {
  std::array<char, 65536> buffer;
  std::uint64_t copied = 0;
  DWORD got = 0;
  while (::ReadFile(from, buffer.data(), buffer.size(), &got, nullptr)) {
    if (got == 0) {
      return kSuccess;
    }
    copied += got;
    if (copied > largest) {
      return ERROR_FILE_TOO_LARGE;
    }
    const SystemCode written = write_all(to, std::string_view(buffer.data(), got));
    if (written != kSuccess) {
      return written;
    }
  }
  return static_cast<SystemCode>(::GetLastError());
}

// Opens the regular file `source` to read it, never through a link; nothing larger than
// `largest` bytes.
HANDLE open_source(const std::string& source, std::uint64_t largest, SystemCode& failure) {
  HANDLE from = ::CreateFileW(wide_text(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (from == INVALID_HANDLE_VALUE) {
    failure = static_cast<SystemCode>(::GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!::GetFileInformationByHandle(from, &information)) {
    failure = static_cast<SystemCode>(::GetLastError());
  } else if ((information.dwFileAttributes &
              (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
             ::GetFileType(from) != FILE_TYPE_DISK) {
    failure = kNotARegularFile;
  } else if ((std::uint64_t{information.nFileSizeHigh} << 32 | information.nFileSizeLow) >
             largest) {
    failure = ERROR_FILE_TOO_LARGE;
  } else {
    return from;
  }
  ::CloseHandle(from);
  return nullptr;
}

}  // namespace

PrivateFolder Win32System::make_private_folder(const std::string& parent,
                                               const std::string& name_start) {
  PSECURITY_DESCRIPTOR security = owner_only_security();
  if (security == nullptr) {
    return {{}, static_cast<SystemCode>(::GetLastError())};
  }
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, security, FALSE};
  const std::wstring start = wide_text(parent) + L"\\" + wide_text(name_start);
  PrivateFolder made;
  for (int tries = 0; tries < 100; ++tries) {
    const std::wstring path = start + unique_suffix();
    if (::CreateDirectoryW(path.c_str(), &attributes)) {
      made = {full_path(byte_text(path)), kSuccess};
      break;
    }
    made.failure = static_cast<SystemCode>(::GetLastError());
    if (made.failure != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  ::LocalFree(security);
  return made;
}

SystemCode Win32System::remove_folder(const std::string& path) {
  const std::wstring folder = wide_text(path);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return static_cast<SystemCode>(::GetLastError());
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return kNotAFolder;
  }
  SystemCode first_failure = empty_folder(folder, 0);
  if (!::RemoveDirectoryW(folder.c_str())) {
    keep_first(first_failure, ::GetLastError());
  }
  return first_failure;
}

SystemCode Win32System::copy_file(const std::string& source, const std::string& destination,
                                  std::uint64_t largest) {
  SystemCode failure = kSuccess;
  HANDLE from = open_source(source, largest, failure);
  if (from == nullptr) {
    return failure;
  }
  const std::wstring target = wide_text(destination);
  const std::wstring part = target + L".copy-" + unique_suffix();
  HANDLE to = ::CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    failure = static_cast<SystemCode>(::GetLastError());
    ::CloseHandle(from);
    return failure;
  }
  failure = copy_bytes(from, to, largest);
  ::CloseHandle(from);
  if (failure == kSuccess && !::FlushFileBuffers(to)) {
    failure = static_cast<SystemCode>(::GetLastError());
  }
  ::CloseHandle(to);
  if (failure == kSuccess && !::MoveFileExW(part.c_str(), target.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = static_cast<SystemCode>(::GetLastError());
  }
  if (failure != kSuccess) {
    ::DeleteFileW(part.c_str());
  }
  return failure;
}

}  // namespace indexprep::platform

#pragma once

// The few file operations whose system calls differ between Windows and the rest.
// File names are narrow texts as the C runtime's fopen reads them: the ANSI code page
// on Windows, bytes elsewhere.

#include <filesystem>
#include <string>

namespace zyn {

// Windows file names ignore letter case.
#ifdef _WIN32
inline constexpr bool kFileNamesIgnoreCase = true;
#else
inline constexpr bool kFileNamesIgnoreCase = false;
#endif

// The name as a path for the standard file functions, read as fopen reads it.
std::filesystem::path filePath(const std::string& name);
// The path back as a name fopen takes.
std::string fileName(const std::filesystem::path& path);

// Moves `from` over `to`, replacing a file of that name in one step. False with the
// system's reason when the move is refused; `from` is then still there.
bool moveFileOver(const std::string& from, const std::string& to, std::string& reason);

}  // namespace zyn

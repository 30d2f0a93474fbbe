#pragma once
#include <cstddef>
#include <string>

// Reads a whole regular file of at most maxBytes. Devices, fifos and directories are refused
// without blocking or reading from them; why says what was wrong, without any of the content.
bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& out,
                     std::string& why);

// Line and column (from 1) of a byte offset in text, for messages that must not quote it.
std::string LineAndColumn(const std::string& text, std::size_t offset);

#pragma once
#include <string>
#include <string_view>

namespace engine {

// MD5 (RFC 1321) of the bytes, as 32 upper-case hexadecimal digits.
std::string Md5UpperHex(std::string_view bytes);
// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace engine

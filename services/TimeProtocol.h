#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bodies of the two time services. Answers are untrusted: a body that is too long, nested
// too deep, malformed or whose time does not fit a positive 32-bit count of seconds gives no
// time at all.
namespace timeproto {

constexpr std::size_t kMaxBody = 64 * 1024;

// Times are Unix milliseconds whose whole seconds fit a positive 32-bit integer.

// {"data":{"t":"<milliseconds>"}}, "t" a text holding a 64-bit integer.
std::optional<std::int64_t> PublicTime(std::string_view body);

// {"time":"<r>","sign":"<MD5(r + key)>"}, members in that order.
std::string SignedRequestBody(int r, const std::string& signKey);

// {"code":"0000","timeStamp":<milliseconds>}, timeStamp a JSON integer above 0.
std::optional<std::int64_t> SignedTime(std::string_view body);

}  // namespace timeproto

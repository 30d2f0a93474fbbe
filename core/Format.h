#pragma once
#include <string>
#include <string_view>
#include <vector>

// The game's texts with numbered fields: "{0}" takes an argument as it is, "{0:00}" pads an
// integer to two digits. Unknown or malformed fields are left as written.
namespace fmt_detail {
std::string Arg(const std::string& v);
std::string Arg(const char* v);
std::string Arg(std::string_view v);
std::string Arg(int v);
std::string Arg(long v);
std::string Arg(long long v);
std::string Arg(unsigned v);
std::string Arg(float v);
std::string Arg(double v);
std::string Apply(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace fmt_detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return fmt_detail::Apply(pattern, {fmt_detail::Arg(args)...});
}

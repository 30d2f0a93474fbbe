#pragma once
#include <string>

// Opens a configured page in the system's browser: http and https only; an empty address
// (not configured) does nothing. A page the platform cannot open is copied to the clipboard
// and named in a tip.
void OpenWebPage(const std::string& url);

inline constexpr const char* kWebPageTip = "网页打不开，地址已复制：";

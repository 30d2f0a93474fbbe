#pragma once
#include <string>

// Opens a configured page in the system's browser: http and https only; an empty address
// (not configured) does nothing.
void OpenWebPage(const std::string& url);

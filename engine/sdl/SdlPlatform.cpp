/*
 * Carries out the game's platform calls with SDL and the system's process and network functions.
 * OpenURL checks the address, starts the opener without waiting for it and records its pid; Reap,
 * run at the next OpenURL, and the destructor collect the ended ones, so that they do not stay
 * behind as zombies. The window calls have no effect until SetWindow has supplied a window.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace engine::sdl {

SdlPlatform::~SdlPlatform() {
    // Blocks until each opener still running has ended.
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
}

void SdlPlatform::SetClipboard(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

std::string SdlPlatform::GetClipboard() {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

bool SdlPlatform::IsSafeWebAddress(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    const std::size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char ch) {
        // Unsigned, so the bytes of UTF-8 text, 0x80 and up, do not count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7F;
    });
}

void SdlPlatform::Reap() {
    // With WNOHANG, 0 means still running; the pid (ended) or -1 (nothing to wait for) drops the
    // entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool SdlPlatform::OpenURL(const std::string& url) {
    Reap();
    if (!IsSafeWebAddress(url)) return false;
    std::string prog = opener_, arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

bool SdlPlatform::NetworkReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const int family = a->ifa_addr->sa_family;
        // Looks at the state of the interfaces alone; nothing is sent.
        up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
             (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return up;
}

bool SdlPlatform::WindowFocused() const {
    return window_ && SDL_GetKeyboardFocus() == window_;
}

void SdlPlatform::RaiseWindow() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlPlatform::SetSleepTimeout(int seconds) {
    // Only "never" can be asked of a desktop; anything else leaves the system's setting.
    if (seconds < 0)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace engine::sdl

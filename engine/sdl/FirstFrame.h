#pragma once
#include <string>
#include <vector>

namespace engine::sdl {

// The pictures a start's first frame drew, kept in a small file beside the save so that the
// next start decodes them on a thread of its own while the save is checked, and its first
// frame finds them decoded. Only a list of what to read: a stale or missing file costs that
// work at the first frame, never a wrong picture.

// The "Textures/…" paths in the file, in order; empty when it is missing, of another version,
// or holds anything but such paths (no folder above "Textures/", at most kMostFirstPictures).
std::vector<std::string> ReadFirstFramePictures(const std::string& path);

// Written whole under another name and renamed over the old one, not synced: a crash leaves
// the old file or none, and either only costs time.
bool WriteFirstFramePictures(const std::string& path, const std::vector<std::string>& pictures,
                             std::string& error);

// Whether a path may be in the file: "Textures/" and then names of letters, digits, '_', '-'
// and '.', none of them "." or "..".
bool IsPictureName(const std::string& name);

inline constexpr std::size_t kMostFirstPictures = 32;

}  // namespace engine::sdl

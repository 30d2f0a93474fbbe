/*
 * Keeps the newest lines in a bounded queue and passes them on to a sink or an echo file.
 */
#include "engine/Log.h"

namespace engine {

void Log::Write(Level level, std::string_view text) {
    if (lines_.size() == kKeep) lines_.pop_front();
    lines_.push_back({level, std::string(text)});
    // A sink gets info lines whatever echoInfo_ says, and the echo file then gets nothing.
    if (sink_) return sink_(level, text);
    if (echo_ && (level == Level::Error || echoInfo_)) {
        std::fprintf(echo_, "[%s] %.*s\n", level == Level::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
}

bool Log::Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }

std::size_t Log::CountContaining(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine

// A panel layout file.
#include <stdexcept>
#include <string>

#include "engine/Resources.h"
#include "fuzz/FuzzTarget.h"

IDLERPG_FUZZ_TARGET(layout_file) {
    try {
        (void)engine::Resources::ParseLayout(std::string(fuzz::Text(data, size)));
    } catch (const std::runtime_error&) {
        // refused: the loader logs it and goes on without the panel
    }
    return 0;
}

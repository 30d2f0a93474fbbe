#pragma once
// One file per parser of outside input under fuzz/, each a body written as
//
//   IDLERPG_FUZZ_TARGET(name) { ...use data, size...; return 0; }
//
// Built with IDLERPG_LIBFUZZER (scripts/fuzz.sh) the body is libFuzzer's entry point; in the
// test binary it is registered by name, and tests/fuzz runs every fixture in
// fuzz/fixtures/<name>/ (inputs that once crashed, and the seeds) through it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Target>& Targets() {
    static std::map<std::string, Target> targets;
    return targets;
}

struct Registration {
    Registration(const char* name, Target target) { Targets()[name] = target; }
};

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#ifdef IDLERPG_LIBFUZZER
#define IDLERPG_FUZZ_TARGET(name)                                                       \
    static int FuzzOne(const std::uint8_t* data, std::size_t size);                     \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        return FuzzOne(data, size);                                                     \
    }                                                                                   \
    static int FuzzOne(const std::uint8_t* data, std::size_t size)
#else
#define IDLERPG_FUZZ_TARGET(name)                                         \
    static int FuzzOne(const std::uint8_t* data, std::size_t size);       \
    static const ::fuzz::Registration kFuzzRegistration(#name, &FuzzOne); \
    static int FuzzOne(const std::uint8_t* data, std::size_t size)
#endif

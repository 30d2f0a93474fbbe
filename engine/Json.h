#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The one way outside JSON is read: a size cap checked before parsing, a depth limit the parser
// stops at (so neither parsing nor walking the tree runs out of stack), and no exception out.
// A backend header: only the files that parse JSON include it.
namespace engine {

struct JsonLimits {
    std::size_t maxBytes;
    int maxDepth;  // containers a value may sit inside: 1 allows [[0]] but not [[[0]]]
};

struct JsonParsed {
    enum class Fault { None, TooLarge, TooDeep, Syntax, NumberOutOfRange };
    nlohmann::json value;
    Fault fault = Fault::None;
    std::size_t byte = 0;  // Syntax: where the parser stopped (1-based, as nlohmann counts)
    std::string message;   // the parser's own words; may quote the text, so not for secrets
    explicit operator bool() const { return fault == Fault::None; }
};

JsonParsed ParseJson(std::string_view text, JsonLimits limits);

}  // namespace engine

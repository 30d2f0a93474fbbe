#include "engine/Json.h"

#include <exception>

namespace engine {

namespace {

// Thrown from the parser's callback to stop it at the first value nested too deep.
struct TooDeep {};

JsonParsed Failed(JsonParsed::Fault fault, std::string message, std::size_t byte = 0) {
    JsonParsed out;
    out.fault = fault;
    out.message = std::move(message);
    out.byte = byte;
    return out;
}

}  // namespace

JsonParsed ParseJson(std::string_view text, JsonLimits limits) {
    using nlohmann::json;
    if (text.size() > limits.maxBytes)
        return Failed(JsonParsed::Fault::TooLarge,
                      "longer than " + std::to_string(limits.maxBytes) + " bytes");
    const int maxDepth = limits.maxDepth;
    const json::parser_callback_t bounded = [maxDepth](int depth, json::parse_event_t, json&) {
        if (depth > maxDepth) throw TooDeep{};
        return true;
    };
    try {
        JsonParsed out;
        out.value = json::parse(text.begin(), text.end(), bounded);
        return out;
    } catch (const TooDeep&) {
        return Failed(JsonParsed::Fault::TooDeep,
                      "nested deeper than " + std::to_string(maxDepth) + " levels");
    } catch (const json::parse_error& e) {
        return Failed(JsonParsed::Fault::Syntax, e.what(), e.byte);
    } catch (const json::out_of_range& e) {
        return Failed(JsonParsed::Fault::NumberOutOfRange, e.what());
    } catch (const std::exception& e) {
        // Anything else the parser may throw (allocation included) is a refusal too.
        return Failed(JsonParsed::Fault::Syntax, e.what());
    } catch (...) {
        return Failed(JsonParsed::Fault::Syntax, "unreadable");
    }
}

}  // namespace engine

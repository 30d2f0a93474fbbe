#include "services/TimeProtocol.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Digest.h"
#include "engine/Json.h"

namespace timeproto {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 16;

std::optional<json> Parse(std::string_view body) {
    // The parser stops at the first value nested deeper than any real answer.
    engine::JsonParsed parsed = engine::ParseJson(body, {kMaxBody, kMaxDepth});
    if (!parsed || !parsed.value.is_object()) return std::nullopt;
    return std::move(parsed.value);
}

// Milliseconds to whole seconds, only when they make a usable trusted clock: a garbage time
// would corrupt every daily limit and the offline earnings.
std::optional<std::int64_t> Usable(std::int64_t ms) {
    const std::int64_t s = ms / 1000;
    if (s <= 0 || s > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return ms;
}

}  // namespace

std::optional<std::int64_t> PublicTime(std::string_view body) {
    const auto j = Parse(body);
    if (!j) return std::nullopt;
    const auto data = j->find("data");
    if (data == j->end() || !data->is_object()) return std::nullopt;
    const auto t = data->find("t");
    if (t == data->end() || !t->is_string()) return std::nullopt;
    const std::string& text = t->get_ref<const std::string&>();
    std::int64_t ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return Usable(ms);
}

std::string SignedRequestBody(int r, const std::string& signKey) {
    const std::string time = std::to_string(r);
    // Written by hand: the member order is part of the protocol.
    return "{\"time\":" + json(time).dump() +
           ",\"sign\":" + json(engine::Md5UpperHex(time + signKey)).dump() + "}";
}

std::optional<std::int64_t> SignedTime(std::string_view body) {
    const auto j = Parse(body);
    if (!j) return std::nullopt;
    const auto code = j->find("code");
    const auto ts = j->find("timeStamp");
    if (code == j->end() || !code->is_string() || code->get_ref<const std::string&>() != "0000")
        return std::nullopt;
    if (ts == j->end() || !ts->is_number_integer()) return std::nullopt;
    const std::int64_t ms =
        ts->is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                  ts->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
            : ts->get<std::int64_t>();
    if (ms <= 0) return std::nullopt;
    return Usable(ms);
}

}  // namespace timeproto

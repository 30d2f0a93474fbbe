/*
 * Reads the JSON config into a GameConfig, checking each field it knows. LoadConfig reads the file
 * under a size limit and passes the text to ReadConfigText, which parses it, settles the paths and
 * then runs the section readers in turn. The small field helpers share one contract: a missing key
 * keeps the value already in the config, and a wrong one returns false with error set. Fields are
 * written as they are read, so after a failure the config may be partly changed.
 */
#include "app/Config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "activities/GiftCode.h"
#include "app/BoundedFile.h"
#include "engine/Http.h"
#include "engine/Json.h"

namespace {

using nlohmann::json;

// One mebibyte, 1048576 bytes, applied both when the file is read and when its text is parsed.
constexpr std::size_t kMaxConfigBytes = 1 << 20;
constexpr int kMaxConfigDepth = 32;

// Relative paths in the config are relative to the config file.
std::string Resolve(const std::filesystem::path& base, const std::string& p) {
    // Normalising works on the text alone and does not look at the disk: base "/srv/game" with
    // "../data" gives "/srv/data".
    std::filesystem::path path(p);
    return (path.is_absolute() ? path : base / path).lexically_normal().string();
}

// prefix: where the member sits ("services."), so the message names the whole field.
bool StringField(const json& j, const char* key, std::string& out, std::string& error,
                 const char* prefix = "") {
    // An absent key is a success and leaves out alone, which is how defaults survive. A key
    // present with null is not absent, and is refused as not a string.
    if (!j.contains(key)) return true;
    if (!j.at(key).is_string()) {
        error = std::string("field \"") + prefix + key + "\" must be a string";
        return false;
    }
    out = j.at(key).get<std::string>();
    return true;
}

bool IntField(const json& j, const char* key, int lo, int hi, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    // A number written with a fraction, such as 60.0, is stored as floating point and refused here
    // even though its value is whole. The range is checked in 64 bits before the value is narrowed
    // to int.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
        error = std::string("field \"") + key + "\" must be a whole number from " +
                std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = v.get<int>();
    return true;
}

bool NumberField(const json& j, const char* key, double& out, std::string& error,
                 const char* prefix) {
    if (!j.contains(key)) return true;
    // Whole numbers pass as well: 5 is read as 5.0. Ranges are left to the caller.
    if (!j.at(key).is_number()) {
        error = std::string("field \"") + prefix + key + "\" must be a number";
        return false;
    }
    out = j.at(key).get<double>();
    return true;
}

bool BoolField(const json& j, const char* key, bool& out, std::string& error, const char* prefix) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_boolean()) {
        error = std::string("field \"") + prefix + key + "\" must be true or false";
        return false;
    }
    out = j.at(key).get<bool>();
    return true;
}

bool ObjectField(const json& j, const char* key, const json*& out, std::string& error,
                 const char* prefix = "") {
    // A missing section reads as this empty object, so callers go on to look up its fields and
    // find none. It is static because out still points at it after the return; otherwise out
    // points into j, which must outlive its use.
    static const json empty = json::object();
    out = &empty;
    if (!j.contains(key)) return true;
    if (!j.at(key).is_object()) {
        error = std::string("field \"") + prefix + key + "\" must be an object";
        return false;
    }
    out = &j.at(key);
    return true;
}

// The length must match exactly. Characters go through unsigned char because the ctype functions
// are undefined for negative values.
bool AllOf(const std::string& s, std::size_t length, int (*ok)(int)) {
    return s.size() == length &&
           std::all_of(s.begin(), s.end(), [ok](unsigned char c) { return ok(c) != 0; });
}
// A fixed ASCII range, space included, that does not depend on the locale.
int Printable(int c) {
    return c >= 0x20 && c <= 0x7e;
}
int LowerOrDigit(int c) {
    return std::islower(c) || std::isdigit(c);
}
int LetterOrDigit(int c) {
    return std::isalnum(c);
}

// A secret from the environment wins over the file. Messages name the field, never the value.
bool Secret(const json& j, const char* key, const char* shown, const char* env, std::size_t length,
            int (*ok)(int), const char* shape, std::string& out, std::string& error) {
    // The file's value is checked for type even when the environment will replace it. The message
    // is rebuilt because key alone lacks the section that shown carries.
    if (!StringField(j, key, out, error)) {
        error = std::string("field \"") + shown + "\" must be a string";
        return false;
    }
    std::string where = std::string("field \"") + shown + "\"";
    // A variable that is set but empty counts as not set, so it cannot blank out the file's value.
    if (const char* v = std::getenv(env); v && *v) {
        out = v;
        where = env;
    }
    // Empty is accepted and means the secret is not given; a value that is given must have exactly
    // this length and alphabet.
    if (out.empty() || AllOf(out, length, ok)) return true;
    error = where + " must be " + std::to_string(length) + " " + shape;
    return false;
}

bool Address(const json& j, const char* key, std::string& out, std::string& error) {
    if (!StringField(j, key, out, error, "services.")) return false;
    std::string why;
    // An empty address passes without being checked.
    if (out.empty() || engine::UrlAllowed(out, why)) return true;
    error = std::string("field \"services.") + key + "\": " + why;
    return false;
}

bool ReadServices(const json& j, GameConfig& out, std::string& error) {
    const json* s = nullptr;
    if (!ObjectField(j, "services", s, error)) return false;
    auto& svc = out.services;
    if (!Address(*s, "timestamp1", svc.timestamp1, error) ||
        !Address(*s, "timestamp2", svc.timestamp2, error) ||
        !Address(*s, "adConfig", svc.adConfig, error))
        return false;
    if (!NumberField(*s, "timeoutSeconds", svc.timeoutSeconds, error, "services.")) return false;
    // Runs on the default as well as on a value from the file. Written as a negated range, it
    // would refuse a NaN too, since each comparison with NaN is false.
    if (!(svc.timeoutSeconds > 0 && svc.timeoutSeconds <= 300)) {
        error = "field \"services.timeoutSeconds\" must be above 0 and at most 300";
        return false;
    }
    // This key is read from the top level of the config, not from the services section, so its
    // message has no "services." in front.
    return Secret(j, "timeSignKey", "timeSignKey", "IDLERPG_TIME_SIGN_KEY", 12, Printable,
                  "printable ASCII characters", out.timeSignKey, error);
}

bool ReadPlatform(const json& j, GameConfig& out, std::string& error) {
    const json* p = nullptr;
    const json* standIn = nullptr;
    // The order matters: the second lookup goes through p, which the first one has set. If the
    // first fails, the second is not run.
    if (!ObjectField(j, "platform", p, error) ||
        !ObjectField(*p, "standIn", standIn, error, "platform."))
        return false;
    if (!StringField(*p, "clientId", out.platformClientId, error, "platform.")) return false;
    if (!out.platformClientId.empty() && !AllOf(out.platformClientId, 18, LowerOrDigit)) {
        error = "field \"platform.clientId\" must be 18 lower-case letters and digits";
        return false;
    }
    if (!Secret(*p, "clientToken", "platform.clientToken", "IDLERPG_PLATFORM_CLIENT_TOKEN", 40,
                LetterOrDigit, "letters and digits", out.platformClientToken, error))
        return false;
    auto& si = out.platformStandIn;
    constexpr const char* in = "platform.standIn.";
    // Read as a double so that 100.0 or 1e2 is accepted as well as 100. Starting from the present
    // value keeps it when the key is absent.
    double code = si.complianceCode;
    if (!NumberField(*standIn, "delaySeconds", si.delaySeconds, error, in) ||
        !StringField(*standIn, "login", si.login, error, in) ||
        !StringField(*standIn, "account", si.account, error, in) ||
        !NumberField(*standIn, "complianceCode", code, error, in))
        return false;
    // The range and the whole-number test come before the cast below, because converting a double
    // that does not fit an int is undefined. 12.5 fails as trunc gives 12.
    if (!(code >= 0 && code <= 99999 && code == std::trunc(code))) {
        error = "field \"platform.standIn.complianceCode\" must be an integer from 0 to 99999";
        return false;
    }
    si.complianceCode = static_cast<int>(code);
    if (!(si.delaySeconds >= 0 && si.delaySeconds <= 60)) {
        error = "field \"platform.standIn.delaySeconds\" must be from 0 to 60";
        return false;
    }
    // The words are matched exactly, case included, and an empty string is refused.
    if (si.login != "ok" && si.login != "cancel" && si.login != "error") {
        error = "field \"platform.standIn.login\" must be \"ok\", \"cancel\" or \"error\"";
        return false;
    }
    if (si.account != "found" && si.account != "none" && si.account != "error") {
        error = "field \"platform.standIn.account\" must be \"found\", \"none\" or \"error\"";
        return false;
    }
    return true;
}

// Ids: up to 64 letters and digits (the ad configuration may replace them).
bool AdId(const json& j, const char* key, std::string& out, std::string& error) {
    if (!StringField(j, key, out, error, "ads.")) return false;
    // Unlike the secrets, an id has only an upper limit on its length, so an empty one passes.
    if (out.size() <= 64 &&
        std::all_of(out.begin(), out.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        return true;
    error = std::string("field \"ads.") + key + "\" must be at most 64 letters and digits";
    return false;
}

bool ReadAds(const json& j, GameConfig& out, std::string& error) {
    const json* a = nullptr;
    const json* standIn = nullptr;
    if (!ObjectField(j, "ads", a, error) || !ObjectField(*a, "standIn", standIn, error, "ads."))
        return false;
    if (!AdId(*a, "appId", out.ads.appId, error) || !AdId(*a, "slotId", out.ads.slotId, error))
        return false;
    auto& si = out.ads.standIn;
    constexpr const char* in = "ads.standIn.";
    double code = si.loadErrorCode;
    if (!NumberField(*standIn, "loadDelaySeconds", si.loadDelaySeconds, error, in) ||
        !NumberField(*standIn, "loadErrorCode", code, error, in) ||
        !StringField(*standIn, "loadErrorMessage", si.loadErrorMessage, error, in) ||
        !NumberField(*standIn, "videoSeconds", si.videoSeconds, error, in) ||
        !BoolField(*standIn, "watchAgain", si.watchAgain, error, in) ||
        !BoolField(*standIn, "noNetwork", si.noNetwork, error, in) ||
        !StringField(*standIn, "viewer", si.viewer, error, in))
        return false;
    // The absolute value lets negative codes through, down to -999999. As with the compliance
    // code, this must come before the cast.
    if (!(std::abs(code) <= 999999 && code == std::trunc(code))) {
        error = "field \"ads.standIn.loadErrorCode\" must be an integer from -999999 to 999999";
        return false;
    }
    si.loadErrorCode = static_cast<int>(code);
    if (!(si.loadDelaySeconds >= 0 && si.loadDelaySeconds <= 60)) {
        error = "field \"ads.standIn.loadDelaySeconds\" must be from 0 to 60";
        return false;
    }
    if (!(si.videoSeconds >= 1 && si.videoSeconds <= 120)) {
        error = "field \"ads.standIn.videoSeconds\" must be from 1 to 120";
        return false;
    }
    if (si.viewer != "watch" && si.viewer != "skip") {
        error = "field \"ads.standIn.viewer\" must be \"watch\" or \"skip\"";
        return false;
    }
    return true;
}

int LowerCase(int c) {
    return std::islower(c);
}

// A whole number above 0 in 64 bits; an environment variable wins over the file. Messages
// name the field, never the value.
bool GiftNumber(const json& j, const char* key, const char* env, std::int64_t& out,
                std::string& error) {
    const std::string field = std::string("field \"gift.") + key + "\"";
    // A variable that is set settles the matter: the file's value is not looked at, so even a
    // malformed one there goes unreported. This differs from Secret, which checks the type in the
    // file first.
    if (const char* v = std::getenv(env); v && *v) {
        const auto n = giftcode::ReadNumber(v);
        if (!n || *n <= 0) {
            error = std::string(env) + " must be a whole number above 0 that fits 64 bits";
            return false;
        }
        out = *n;
        return true;
    }
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    // The parser stores non-negative whole numbers as unsigned 64-bit values. Those above
    // INT64_MAX must be caught before the signed read, which would wrap them: 9223372036854775808
    // is refused by the second test, and 0 and negative numbers by the third.
    if (!(v.is_number_integer() || v.is_number_unsigned()) ||
        (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{INT64_MAX}) ||
        v.get<std::int64_t>() <= 0) {
        error = field + " must be a whole number above 0 that fits 64 bits";
        return false;
    }
    out = v.get<std::int64_t>();
    return true;
}

// A page the browser opens: http or https to a host, no white space.
bool WebPage(const json& j, const char* key, std::string& out, std::string& error) {
    if (!StringField(j, key, out, error, "pages.")) return false;
    const std::string_view u = out;
    // The length of the scheme is also the index where the host starts, and 0 means neither scheme
    // matched.
    const std::size_t scheme = u.starts_with("https://") ? 8 : u.starts_with("http://") ? 7 : 0;
    const bool plain =
        std::all_of(u.begin(), u.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
    if (u.empty() || (scheme && u.size() > scheme && u[scheme] != '/' && plain)) return true;
    error = std::string("field \"pages.") + key + "\" must be an http or https address";
    return false;
}

// The gift-code scheme, the pages opened in the browser and the players' group.
bool ReadSettingsAndGifts(const json& j, GameConfig& out, std::string& error) {
    const json* g = nullptr;
    const json* pages = nullptr;
    if (!ObjectField(j, "gift", g, error) || !ObjectField(j, "pages", pages, error)) return false;
    auto& gift = out.gift;
    if (!Secret(*g, "debugCode", "gift.debugCode", "IDLERPG_GIFT_DEBUG_CODE", 14, LowerCase,
                "lower-case letters", gift.debugCode, error) ||
        !Secret(*g, "promoCode", "gift.promoCode", "IDLERPG_GIFT_PROMO_CODE", 9, LowerOrDigit,
                "lower-case letters and digits", gift.promoCode, error) ||
        !Secret(*g, "prefix", "gift.prefix", "IDLERPG_GIFT_PREFIX", 3, LowerCase,
                "lower-case letters", gift.prefix, error) ||
        !GiftNumber(*g, "modulus", "IDLERPG_GIFT_MODULUS", gift.modulus, error) ||
        !GiftNumber(*g, "multiplier", "IDLERPG_GIFT_MULTIPLIER", gift.multiplier, error) ||
        !GiftNumber(*g, "addend", "IDLERPG_GIFT_ADDEND", gift.addend, error))
        return false;
    // The numbers and codes are judged together, so this has to wait until all six have been read.
    // An empty answer means no problem.
    if (const std::string why = giftcode::Problem(gift); !why.empty()) {
        error = "gift codes cannot work: " + why;
        return false;
    }
    if (!WebPage(*pages, "guide", out.pages.guide, error) ||
        !WebPage(*pages, "store", out.pages.store, error) ||
        !WebPage(*pages, "site", out.pages.site, error))
        return false;
    if (!StringField(j, "qqGroup", out.qqGroup, error)) return false;
    // The group stays a string, so leading zeros are kept. Empty means none is given.
    if (!out.qqGroup.empty() && (out.qqGroup.size() < 5 || out.qqGroup.size() > 12 ||
                                 !std::all_of(out.qqGroup.begin(), out.qqGroup.end(),
                                              [](unsigned char c) { return std::isdigit(c); }))) {
        error = "field \"qqGroup\" must be 5 to 12 digits";
        return false;
    }
    return true;
}

}  // namespace

bool ApplyServicesUrl(const std::string& url, GameConfig& config, std::string& error) {
    std::string why;
    std::string base = url;
    while (base.ends_with('/')) base.pop_back();
    // The address is not repeated: it may carry a user and a password.
    if (!engine::UrlAllowed(base, why)) {
        error = "--services: " + why;
        return false;
    }
    config.services.timestamp1 = config.services.timestamp2 = config.services.adConfig = base;
    return true;
}

bool LoadConfig(const std::string& path, GameConfig& out, std::string& error) {
    std::string text, why;
    if (!ReadBoundedFile(path, kMaxConfigBytes, text, why)) {
        error = "cannot read config " + path + ": " + why;
        return false;
    }
    return ReadConfigText(text, path, out, error);
}

bool ReadConfigText(const std::string& text, const std::string& path, GameConfig& out,
                    std::string& error) {
    // Messages give the place of a fault, never the text around it: it may hold a secret.
    engine::JsonParsed parsed = engine::ParseJson(text, {kMaxConfigBytes, kMaxConfigDepth});
    using Fault = engine::JsonParsed::Fault;
    switch (parsed.fault) {
        case Fault::None:
            break;
        case Fault::TooLarge:
            error = "config " + path + " is too large";
            return false;
        case Fault::Syntax:
            // The parser's byte counts from 1 and LineAndColumn takes an offset from 0, so byte 5
            // becomes offset 4. A byte of 0 is kept at 0, as subtracting would wrap the unsigned
            // value.
            error = "config " + path + " is not valid JSON (" +
                    LineAndColumn(text, parsed.byte > 0 ? parsed.byte - 1 : 0) + ")";
            return false;
        case Fault::NumberOutOfRange:
            error = "config " + path + " holds a number too large";
            return false;
        case Fault::TooDeep:
            error = "config " + path + " is nested too deep";
            return false;
    }
    // Kept to the end of the function, because the section readers hold pointers into it.
    const json j = std::move(parsed.value);
    if (!j.is_object()) {
        error = "config " + path + " must hold a JSON object";
        return false;
    }
    // Made absolute first, since a bare name such as "game.json" has no parent folder of its own.
    // Run from /srv, it gives /srv, and the default assets folder becomes /srv/assets.
    const auto base = std::filesystem::absolute(path).parent_path();
    std::string assets = "assets";
    if (!StringField(j, "assetsDir", assets, error)) {
        error = "config " + path + ": " + error;
        return false;
    }
    out.assetsDir = Resolve(base, assets);
    std::string font = out.fontPath;
    if (!StringField(j, "fontPath", font, error) ||
        !IntField(j, "fontFace", 0, 64, out.fontFace, error) ||
        !IntField(j, "frameCap", 0, 1000, out.frameCap, error)) {
        error = "config " + path + ": " + error;
        return false;
    }
    // A default font path that is relative is also taken from the config's folder, not from the
    // working directory.
    out.fontPath = Resolve(base, font);
    std::error_code ec;  // a name too long for the file system is no folder, not an abort
    // Looking for the layouts folder catches a wrong assetsDir here, with the resolved path in the
    // message.
    if (!std::filesystem::is_directory(out.assetsDir + "/layouts", ec)) {
        error = "config " + path + ": field \"assetsDir\": no layouts under " + out.assetsDir;
        return false;
    }
    // The readers run in this order and stop at the first failure, so one problem is reported at a
    // time. Each sets error without the config's name, which is added here.
    if (!ReadServices(j, out, error) || !ReadPlatform(j, out, error) || !ReadAds(j, out, error) ||
        !ReadSettingsAndGifts(j, out, error)) {
        error = "config " + path + ": " + error;
        return false;
    }
    return true;
}

/*
 * Gives the widgets their behaviour: text stripped of markup, clicks passed to a handler, changes
 * of input and toggle reported, and hex colours parsed. The two setters store the new value before
 * calling the listener and stay silent when nothing changed, so a listener that sets the same
 * value again does not loop.
 */
#include "engine/Widgets.h"

#include "engine/Node.h"

namespace engine {

std::string Text::PlainText() const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 8, "<color=#") == 0) {
            const auto end = text.find('>', i);
            // An opening tag without its '>' is not markup and stays in the result as ordinary
            // characters.
            if (end != std::string::npos) {
                i = end + 1;
                continue;
            }
        }
        if (text.compare(i, 8, "</color>") == 0) {
            i += 8;
            continue;
        }
        out += text[i++];
    }
    return out;
}

bool Button::Click() {
    if (!interactable || !IsAlive() || !node().activeInHierarchy()) return false;
    if (onClickFn) {
        auto fn = onClickFn;  // the handler may destroy this button
        fn();
        return true;
    }
    if (onClick.empty()) return false;
    // Climbs from the button's own node towards the root; the nearest component that knows the
    // handler name gets the click, and its answer becomes the result.
    for (Node* n = &node(); n; n = n->parent()) {
        for (const auto& c : n->components())
            if (auto* t = dynamic_cast<HandlerTarget*>(c.get()); t && t->HasHandler(onClick)) {
                // Copied because the handler may destroy this button, and onClick with it, while
                // still using the name.
                const std::string name = onClick;
                return t->InvokeHandler(name);
            }
    }
    return false;
}

namespace {
// Byte length of the first chars code points, found by stepping over continuation bytes: for "é1",
// three bytes long, one character gives 2 and two give 3.
std::size_t Utf8Prefix(const std::string& s, int chars) {
    std::size_t i = 0;
    for (int n = 0; i < s.size() && n < chars; ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}
}  // namespace

void InputField::SetText(const std::string& value) {
    std::string v = value;
    if (characterLimit > 0) v.resize(Utf8Prefix(v, characterLimit));
    if (v == text) return;
    text = v;
    if (onValueChanged) onValueChanged(text);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    if (onValueChanged) onValueChanged(isOn);
}

// "#FF8000" gives 255, 128, 0 with alpha 255; a fourth pair of digits sets the alpha. Null or
// malformed input gives a default Color.
Color Color::FromHex(const char* hex) {
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!hex || hex[0] != '#') return {};
    int v[8];
    int n = 0;
    for (const char* p = hex + 1; *p && n < 8; ++p, ++n) {
        v[n] = nib(*p);
        if (v[n] < 0) return {};
    }
    // The loop stops after eight digits, so a character left over here means the string is too
    // long.
    if (hex[1 + n] != '\0' || (n != 6 && n != 8)) return {};
    auto byte = [&](int i) { return static_cast<unsigned char>(v[i] * 16 + v[i + 1]); };
    return {byte(0), byte(2), byte(4), n == 8 ? byte(6) : static_cast<unsigned char>(255)};
}

}  // namespace engine

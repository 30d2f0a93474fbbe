#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// The root of a panel: its drawing order among panels (higher draws on top).
class Canvas : public Component {
  public:
    int sortingOrder = 0;
};

// The widgets are final: the painter tells them apart by their exact type, which is cheaper
// than a cast that must allow for subclasses.

// Text with optional colour markup <color=#RRGGBB>…</color> and '\n' line breaks.
class Text final : public Component {
  public:
    enum class Align { Left, Center, Right };
    std::string text;
    int fontSize = 24;
    Color color{255, 255, 255, 255};
    Align align = Align::Center;
    bool richText = true;
    // Plain text: the markup taken out (what a reader sees).
    std::string PlainText() const;
};

class Image final : public Component {
  public:
    enum class Fill { None, Horizontal, Vertical };
    std::string sprite;  // resource path under "Textures/", empty: a plain coloured box
    Color color{255, 255, 255, 255};
    Fill fill = Fill::None;
    float fillAmount = 1.0f;
    // Takes pointer presses: a panel's backdrop blocks clicks below it.
    bool raycastTarget = false;
};

// Interface of whatever receives a button's named handler (the panel).
class HandlerTarget {
  public:
    virtual ~HandlerTarget() = default;
    virtual bool InvokeHandler(const std::string& name) = 0;
    virtual bool HasHandler(const std::string& name) const = 0;
};

class Button final : public Component {
  public:
    std::string onClick;              // handler name, resolved on the enclosing panel
    std::function<void()> onClickFn;  // set by code; wins over the name
    bool interactable = true;
    bool pressed = false;  // shown while the pointer is down on it
    // Runs the click as a player's tap would. False when nothing handled it.
    bool Click();
};

class InputField final : public Component {
  public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // in characters (UTF-8 code points); 0 no limit
    bool focused = false;
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
    // Sets the text as typed, cut to the limit on a character boundary.
    void SetText(const std::string& value);
};

class Toggle final : public Component {
  public:
    bool isOn = false;
    std::function<void(bool)> onValueChanged;
    void SetIsOn(bool value);
};

// A region that reports pointer drags.
class DragArea : public Component {
  public:
    std::function<void(Vec2)> onBeginDrag;
    std::function<void(Vec2 delta)> onDrag;
    std::function<void(Vec2)> onEndDrag;
    // The wheel or a touchpad scrolled over it: whole rows, positive towards the list's end.
    std::function<void(int rows)> onScroll;
};

}  // namespace engine

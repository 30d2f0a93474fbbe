#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Engine;
class Node;
class Component;

// One node of a panel layout file (assets/layouts/<Panel>.json).
struct LayoutNode {
    std::string name;
    Rect rect;
    bool active = true;
    std::string component;  // class bound to this node by name (the panel's class on the root)

    bool hasText = false;
    std::string text;
    int fontSize = 24;
    Color textColor;
    int align = 1;  // 0 left, 1 centre, 2 right

    bool hasImage = false;
    std::string sprite;
    Color imageColor;
    int fill = 0;  // 0 none, 1 horizontal, 2 vertical
    float fillAmount = 1;
    bool raycastTarget = false;

    bool hasButton = false;
    std::string onClick;

    bool hasInput = false;
    std::string placeholder;
    int characterLimit = 0;

    bool hasToggle = false;
    bool isOn = false;

    bool hasDrag = false;

    std::vector<LayoutNode> children;
};

// Resources found by path: "Panel/…", "Model/…", "Textures/…", "Effects/…".
class Resources {
  public:
    using Factory = std::function<std::shared_ptr<Node>(Engine&)>;
    using ComponentMaker = std::function<Component&(Node&)>;

    explicit Resources(Engine& engine) : engine_(engine) {}

    void Register(std::string path, Factory factory);
    bool Exists(std::string_view path) const;
    std::vector<std::string> Paths(std::string_view prefix) const;
    // A new copy of the resource under parent (the scene root when null); null and an error line
    // in the log when there is no such resource.
    Node* Instantiate(std::string_view path, Node* parent = nullptr);

    // Reads every *.json layout in dir and registers it as "Panel/<file name>". Returns the
    // errors met (one per bad file); good files are registered regardless. What PrefetchLayouts
    // started for dir is taken instead of reading the folder again.
    std::vector<std::string> LoadLayouts(const std::string& dir);
    // The layouts of dir, read and parsed; touches no Resources, so any thread may call it.
    struct ParsedLayouts {
        std::vector<std::pair<std::string, LayoutNode>> layouts;  // panel name, tree
        std::vector<std::string> errors;
    };
    static ParsedLayouts ParseLayouts(const std::string& dir);
    // Starts ParseLayouts(dir) on a thread, for the next LoadLayouts of dir in this process.
    static void PrefetchLayouts(const std::string& dir);
    // Until what PrefetchLayouts started has ended.
    static void AwaitLayouts();
    const LayoutNode* Layout(std::string_view panel) const;
    // A fresh copy of the node of that name inside a panel's layout (widgets, children, no
    // class), under parent; null when there is no such node.
    Node* InstantiateLayoutNode(std::string_view panel, std::string_view nodeName, Node& parent);
    // Parses one layout; throws std::runtime_error naming what is wrong.
    static LayoutNode ParseLayout(const std::string& jsonText);

    // Classes that layouts name in "component".
    void RegisterComponent(std::string className, ComponentMaker maker);
    bool HasComponent(std::string_view className) const;

  private:
    std::shared_ptr<Node> Build(const LayoutNode& desc, bool root);

    Engine& engine_;
    std::map<std::string, Factory, std::less<>> factories_;
    std::map<std::string, LayoutNode, std::less<>> layouts_;
    std::map<std::string, ComponentMaker, std::less<>> components_;
    std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine

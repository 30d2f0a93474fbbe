/*
 * Maps paths to factories that build node trees, and turns JSON panel layouts into such factories.
 * Layout text is parsed into LayoutNode trees without touching the engine; LoadLayouts stores
 * those trees and registers a factory for each, and Instantiate runs the factory and hangs the
 * result under a parent. Component classes are looked up by name while a tree is built, so they
 * must be registered before a panel that names them is instantiated, though not before it is
 * loaded.
 */
#include "engine/Resources.h"

#include <cmath>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/DataFiles.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

namespace engine {

void Resources::Register(std::string path, Factory factory) {
    factories_.insert_or_assign(std::move(path), std::move(factory));
}

bool Resources::Exists(std::string_view path) const {
    return factories_.find(path) != factories_.end();
}

std::vector<std::string> Resources::Paths(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [path, f] : factories_)
        if (path.starts_with(prefix)) out.push_back(path);
    return out;
}

Node* Resources::Instantiate(std::string_view path, Node* parent) {
    auto it = factories_.find(path);
    if (it == factories_.end()) {
        // Once per path: a missing model asked for every frame must not flood the log.
        if (reportedMissing_.emplace(path).second)
            engine_.log().Error("resource not found: " + std::string(path));
        return nullptr;
    }
    auto node = it->second(engine_);
    // A tree made by Build has already run its Awake calls by now, so those calls cannot reach the
    // parent it is given here.
    Node& p = parent ? *parent : engine_.sceneRoot();
    return p.AddChild(std::move(node));
}

namespace {

using nlohmann::json;

constexpr std::size_t kMaxLayoutBytes = 4 << 20;
constexpr int kMaxLayoutDepth = 200;

Color ColorField(const json& j, const char* key, Color fallback) {
    if (!j.contains(key)) return fallback;
    const std::string s = j.at(key).get<std::string>();
    Color c = Color::FromHex(s.c_str());
    // A result equal to the default Color counts as a failed parse unless the text is one of these
    // spellings of white.
    if (c == Color{} && s != "#FFFFFF" && s != "#ffffff" && s != "#FFFFFFFF")
        throw std::runtime_error("bad colour '" + s + "'");
    return c;
}

// A whole number from lo to hi; anything else is refused (a number past int's range converted
// to one is undefined).
int WholeField(const json& j, const char* key, int fallback, int lo, int hi,
               const std::string& node) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    // A value that is not a number becomes NaN, which fails both comparisons below and is refused
    // by the same test as one out of range. So 24.0 passes, while 24.5 and the string "24" throw.
    const double d = v.is_number() ? v.get<double>() : std::nan("");
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        throw std::runtime_error(node + ": " + key + " must be a whole number from " +
                                 std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(d);
}

// Only the name is required. The has flags record which sections the file contains, so that Build
// adds just those widgets; the order of children in the file is kept.
LayoutNode FromJson(const json& j) {
    LayoutNode n;
    n.name = j.at("name").get<std::string>();
    if (j.contains("rect")) {
        const auto& r = j.at("rect");
        if (!r.is_array() || r.size() != 4)
            throw std::runtime_error(n.name + ": rect needs 4 numbers");
        // The order is x, y, width, height.
        n.rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    }
    n.active = j.value("active", true);
    n.component = j.value("component", std::string{});
    if (j.contains("text")) {
        const auto& t = j.at("text");
        n.hasText = true;
        n.text = t.value("text", std::string{});
        n.fontSize = WholeField(t, "size", 24, 1, 1000, n.name);
        n.textColor = ColorField(t, "color", Color{});
        const std::string a = t.value("align", std::string("center"));
        // Build casts this number to Text::Align, so it must agree with the values of that enum;
        // an unknown word counts as center. The fill below is tied to Image::Fill in the same way,
        // with none as its default.
        n.align = a == "left" ? 0 : a == "right" ? 2 : 1;
    }
    if (j.contains("image")) {
        const auto& im = j.at("image");
        n.hasImage = true;
        n.sprite = im.value("sprite", std::string{});
        n.imageColor = ColorField(im, "color", Color{});
        const std::string f = im.value("fill", std::string("none"));
        n.fill = f == "horizontal" ? 1 : f == "vertical" ? 2 : 0;
        n.fillAmount = im.value("fillAmount", 1.0f);
        n.raycastTarget = im.value("raycast", false);
    }
    if (j.contains("button")) {
        n.hasButton = true;
        n.onClick = j.at("button").value("onClick", std::string{});
    }
    if (j.contains("input")) {
        const auto& in = j.at("input");
        n.hasInput = true;
        n.placeholder = in.value("placeholder", std::string{});
        n.characterLimit = WholeField(in, "limit", 0, 0, 1 << 20, n.name);
    }
    if (j.contains("toggle")) {
        n.hasToggle = true;
        n.isOn = j.at("toggle").value("isOn", false);
    }
    // Presence of the key is enough; its value is not read.
    n.hasDrag = j.contains("drag");
    if (j.contains("children"))
        for (const auto& c : j.at("children")) n.children.push_back(FromJson(c));
    return n;
}

}  // namespace

LayoutNode Resources::ParseLayout(const std::string& jsonText) {
    // Bounded so that building the widget tree (one call per level) keeps to the stack.
    const JsonParsed parsed = ParseJson(jsonText, {kMaxLayoutBytes, kMaxLayoutDepth});
    if (!parsed) throw std::runtime_error("layout file " + parsed.message);
    try {
        return FromJson(parsed.value);
    } catch (const json::exception& e) {
        // Leaves callers one exception type to expect: the checks in the helpers throw
        // runtime_error themselves and pass through this handler untouched.
        throw std::runtime_error(e.what());
    }
}

namespace {
// The one slot that PrefetchLayouts, AwaitLayouts and LoadLayouts share in the process, created on
// first use.
Prefetch<Resources::ParsedLayouts>& LayoutsAhead() {
    static Prefetch<Resources::ParsedLayouts> ahead;
    return ahead;
}
}  // namespace

Resources::ParsedLayouts Resources::ParseLayouts(const std::string& dir) {
    // Read in order, parsed in two halves at once: the window's start waits for the last one.
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    const std::vector<std::string> dirErrors =
        LoadJsonFiles(dir, [&files](const std::filesystem::path& path, const std::string& text) {
            files.emplace_back(path, text);
        });
    // Both vectors get their full size before the second thread starts. Each thread then writes
    // only the elements of its own range and nothing reallocates, so no lock is needed.
    std::vector<std::optional<LayoutNode>> parsed(files.size());
    std::vector<std::string> failed(files.size());
    auto parse = [&](std::size_t from, std::size_t to) {
        // The try sits inside the loop so that a bad file costs only itself and the rest of its
        // half is still parsed.
        for (std::size_t i = from; i < to; ++i) try {
                parsed[i] = ParseLayout(files[i].second);
            } catch (const std::exception& e) {
                failed[i] = files[i].first.filename().string() + ": " + e.what();
            }
    };
    // With 5 files half is 2: this thread parses files 0 and 1, the other 2 to 4. With a single
    // file this thread's range is empty.
    const std::size_t half = files.size() / 2;
    auto other = std::async(std::launch::async, parse, half, files.size());
    parse(0, half);
    // The lambda refers to the local vectors, so they must not be read until the other half has
    // ended.
    other.get();
    ParsedLayouts out;
    // Collecting by index restores the order of the files, whichever half ended first. Errors from
    // reading the folder follow the parse errors.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (parsed[i])
            out.layouts.emplace_back(files[i].first.stem().string(), std::move(*parsed[i]));
        else
            out.errors.push_back(std::move(failed[i]));
    }
    out.errors.insert(out.errors.end(), dirErrors.begin(), dirErrors.end());
    return out;
}

void Resources::PrefetchLayouts(const std::string& dir) {
    LayoutsAhead().Start(dir, &ParseLayouts);
}

void Resources::AwaitLayouts() {
    LayoutsAhead().Wait();
}

std::vector<std::string> Resources::LoadLayouts(const std::string& dir) {
    // Empty when there is no prefetched result to take for dir; the folder is then parsed on this
    // thread.
    std::optional<ParsedLayouts> parsed = LayoutsAhead().Take(dir);
    if (!parsed) parsed = ParseLayouts(dir);
    for (auto& [panel, root] : parsed->layouts) {
        auto [it, ok] = layouts_.insert_or_assign(panel, std::move(root));
        // The factory keeps a pointer to the stored tree, not a copy, so elements of layouts_ must
        // stay where they are while it is registered. Loading a panel again assigns into the same
        // element. The panel is named after its file: Shop.json becomes "Panel/Shop".
        const LayoutNode* desc = &it->second;
        Register("Panel/" + panel, [this, desc](Engine&) { return Build(*desc, true); });
    }
    return std::move(parsed->errors);
}

const LayoutNode* Resources::Layout(std::string_view panel) const {
    auto it = layouts_.find(panel);
    return it == layouts_.end() ? nullptr : &it->second;
}

namespace {
// Tests the node itself and then its children depth first, so the first match in file order wins
// when names repeat.
const LayoutNode* FindLayoutNode(const LayoutNode& n, std::string_view name) {
    if (n.name == name) return &n;
    for (const auto& c : n.children)
        if (const LayoutNode* f = FindLayoutNode(c, name)) return f;
    return nullptr;
}
}  // namespace

Node* Resources::InstantiateLayoutNode(std::string_view panel, std::string_view nodeName,
                                       Node& parent) {
    const LayoutNode* root = Layout(panel);
    const LayoutNode* d = root ? FindLayoutNode(*root, nodeName) : nullptr;
    if (!d) return nullptr;
    // Copied so that clearing the class leaves the stored layout as it is. Only this node's own
    // class is dropped; its descendants keep theirs. It is built as a part, without a Canvas.
    LayoutNode plain = *d;
    plain.component.clear();
    return parent.AddChild(Build(plain, false));
}

void Resources::RegisterComponent(std::string className, ComponentMaker maker) {
    components_.insert_or_assign(std::move(className), std::move(maker));
}

bool Resources::HasComponent(std::string_view className) const {
    return components_.find(className) != components_.end();
}

// Builds the node, its widgets and then its children, and gives only the top node of a panel a
// Canvas. Widget fields are filled in after AddComponent has returned, so a widget's own Awake
// does not see them.
std::shared_ptr<Node> Resources::Build(const LayoutNode& d, bool root) {
    auto node = std::make_shared<Node>(engine_, d.name);
    node->localPosition = {d.rect.x, d.rect.y, 0};
    node->size = {d.rect.w, d.rect.h};
    node->SetActive(d.active);
    if (root) node->AddComponent<Canvas>();
    if (d.hasImage) {
        auto& im = node->AddComponent<Image>();
        im.sprite = d.sprite;
        im.color = d.imageColor;
        im.fill = static_cast<Image::Fill>(d.fill);
        im.fillAmount = d.fillAmount;
        // The image of a button is a raycast target whatever the file says.
        im.raycastTarget = d.raycastTarget || d.hasButton;
    }
    if (d.hasText) {
        auto& t = node->AddComponent<Text>();
        t.text = d.text;
        t.fontSize = d.fontSize;
        t.color = d.textColor;
        t.align = static_cast<Text::Align>(d.align);
    }
    if (d.hasButton) node->AddComponent<Button>().onClick = d.onClick;
    if (d.hasInput) {
        auto& in = node->AddComponent<InputField>();
        in.placeholder = d.placeholder;
        in.characterLimit = d.characterLimit;
    }
    if (d.hasToggle) node->AddComponent<Toggle>().isOn = d.isOn;
    if (d.hasDrag) node->AddComponent<DragArea>();
    // Each child is complete, its own class included, before this node's class is made, so classes
    // are created from the leaves up.
    for (const auto& c : d.children) node->AddChild(Build(c, false));
    // Classes go on last so that their Awake finds the whole tree.
    if (!d.component.empty()) {
        auto it = components_.find(d.component);
        // An unknown class is logged and the node is kept without it, so the rest of the panel
        // still appears.
        if (it == components_.end())
            engine_.log().Error("layout '" + d.name + "' names unknown class " + d.component);
        else
            it->second(*node);
    }
    return node;
}

}  // namespace engine

/*
 * Turns JSON model descriptions into factories that build node trees on demand. The text is first
 * checked and parsed into a plain ModelNode tree, which needs no engine and so can be made on
 * another thread; the factory then builds real nodes from that tree at each call. LoadModels takes
 * the result prefetched for its folder, or parses the folder itself, and registers the factories.
 */
#include "engine/ModelLoader.h"

#include "engine/DataFiles.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxModelBytes = 4 << 20;
constexpr int kMaxModelDepth = 200;

struct ModelNode {
    std::string name;
    bool active = true;
    Vec3 position, euler, scale{1, 1, 1};
    bool hasShape = false;
    Shape::Kind kind = Shape::Kind::Box;
    Vec3 size{1, 1, 1};
    Color color;
    bool hasImage = false;
    std::string sprite;
    AnimationClips clips;
    std::string autoPlay;
    std::vector<ModelNode> children;
};

// A missing key gives the fallback, but a key that is present must hold exactly three elements. An
// element that is not a number makes get throw a json exception, which ParseModel converts.
Vec3 Vec(const json& j, const char* key, Vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const auto& a = j.at(key);
    if (!a.is_array() || a.size() != 3)
        throw std::runtime_error(std::string(key) + " needs 3 numbers");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

Color ColorOf(const json& j) {
    const std::string s = j.value("color", std::string("#FFFFFF"));
    const Color c = Color::FromHex(s.c_str());
    // A result equal to the default Color counts as a failed parse unless the text is one of these
    // two spellings of white.
    if (c == Color{} && s != "#FFFFFF" && s != "#ffffff")
        throw std::runtime_error("bad colour '" + s + "'");
    return c;
}

Shape::Kind KindOf(const std::string& k) {
    if (k == "box") return Shape::Kind::Box;
    if (k == "sphere") return Shape::Kind::Sphere;
    if (k == "cylinder") return Shape::Kind::Cylinder;
    throw std::runtime_error("unknown shape '" + k + "'");
}

AnimationClips ClipsOf(const json& a) {
    auto clips = std::make_shared<std::vector<AnimationClip>>();
    for (const auto& c : a.at("clips")) {
        AnimationClip clip;
        clip.name = c.at("name").get<std::string>();
        clip.length = c.at("length").get<float>();
        // Tested after the conversion to float, so a length such as 1e-50, which becomes 0 as a
        // float, is refused too.
        if (!(clip.length > 0))
            throw std::runtime_error("clip " + clip.name + ": length must be > 0");
        clip.loop = c.value("loop", false);
        for (const auto& t : c.value("tracks", json::array())) {
            AnimationTrack track;
            track.part = t.at("part").get<std::string>();
            for (const auto& k : t.at("keys")) {
                AnimationKey key;
                key.time = k.at("t").get<float>();
                // The flags tell a channel the key sets from one it leaves out; the fallback
                // values below could not, since a file may also write 0, 0, 0 or 1, 1, 1.
                key.hasPosition = k.contains("pos");
                key.hasEuler = k.contains("rot");
                key.hasScale = k.contains("scale");
                key.position = Vec(k, "pos", {});
                key.euler = Vec(k, "rot", {});
                key.scale = Vec(k, "scale", {1, 1, 1});
                // Times may repeat but not go back: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 throws.
                if (!track.keys.empty() && key.time < track.keys.back().time)
                    throw std::runtime_error("clip " + clip.name + ": keys out of order");
                track.keys.push_back(key);
            }
            clip.tracks.push_back(std::move(track));
        }
        clips->push_back(std::move(clip));
    }
    return clips;
}

ModelNode NodeOf(const json& j) {
    ModelNode n;
    n.name = j.at("name").get<std::string>();
    n.active = j.value("active", true);
    n.position = Vec(j, "pos", {});
    n.euler = Vec(j, "rot", {});
    n.scale = Vec(j, "scale", {1, 1, 1});
    if (j.contains("shape")) {
        const auto& s = j.at("shape");
        n.hasShape = true;
        n.kind = KindOf(s.at("kind").get<std::string>());
        n.size = Vec(s, "size", {1, 1, 1});
        n.color = ColorOf(s);
    }
    // The flag is kept apart from the sprite name, so an image that names no sprite still gets its
    // component.
    if (j.contains("image")) {
        n.hasImage = true;
        n.sprite = j.at("image").value("sprite", std::string{});
    }
    if (j.contains("animation")) {
        n.clips = ClipsOf(j.at("animation"));
        n.autoPlay = j.at("animation").value("autoPlay", std::string{});
    }
    for (const auto& c : j.value("children", json::array())) n.children.push_back(NodeOf(c));
    return n;
}

// Only reads d, so one description serves any number of instances. Components are added before the
// node has a parent, so an Awake that runs here finds nothing above its own node.
std::shared_ptr<Node> Build(Engine& engine, const ModelNode& d) {
    auto node = std::make_shared<Node>(engine, d.name);
    node->SetActive(d.active);
    node->localPosition = d.position;
    node->localRotation = Quat::Euler(d.euler);
    node->localScale = d.scale;
    if (d.hasShape) {
        auto& s = node->AddComponent<Shape>();
        s.kind = d.kind;
        s.size = d.size;
        s.color = d.color;
    }
    if (d.hasImage) node->AddComponent<Image>().sprite = d.sprite;
    for (const auto& c : d.children) node->AddChild(Build(engine, c));
    // The animation goes on after the parts, so it finds them.
    if (d.clips) {
        // AddComponent runs Awake before it returns, so Awake sees neither the clips nor the clip
        // to play; both are set afterwards.
        auto& a = node->AddComponent<Animation>();
        a.clips = d.clips;
        a.playAutomatically = d.autoPlay;
    }
    return node;
}

}  // namespace

namespace {

// One description as the path it names and the factory that builds it; throws naming the fault.
std::pair<std::string, Resources::Factory> ParseModel(const std::string& jsonText) {
    // Bounded so that reading and building the node tree keep to the stack.
    const JsonParsed parsed = ParseJson(jsonText, {kMaxModelBytes, kMaxModelDepth});
    if (!parsed) throw std::runtime_error("model file " + parsed.message);
    try {
        const json& j = parsed.value;
        std::string path = j.at("path").get<std::string>();
        // The lambda shares ownership of the parsed tree, which keeps it alive as long as the
        // factory and lets copies of the factory use the same tree.
        auto root = std::make_shared<const ModelNode>(NodeOf(j.at("root")));
        return {std::move(path), [root](Engine& e) { return Build(e, *root); }};
    } catch (const json::exception& e) {
        // A missing key or a wrong type surfaces as a json exception; rethrowing it leaves callers
        // the same exception type as the checks above throw.
        throw std::runtime_error(e.what());
    }
}

// The one slot that PrefetchModels, AwaitModels and LoadModels share in the process, created on
// first use.
Prefetch<ParsedModels>& ModelsAhead() {
    static Prefetch<ParsedModels> ahead;
    return ahead;
}

}  // namespace

void RegisterModel(Resources& resources, const std::string& jsonText) {
    // Parsing comes first, so a bad description throws before resources is changed.
    auto [path, factory] = ParseModel(jsonText);
    resources.Register(std::move(path), std::move(factory));
}

ParsedModels ParseModels(const std::string& dir) {
    ParsedModels out;
    out.errors = LoadJsonFiles(dir, [&out](const std::filesystem::path&, const std::string& text) {
        // A description that throws adds nothing to models, because push_back runs only after
        // ParseModel has returned.
        out.models.push_back(ParseModel(text));
    });
    return out;
}

void PrefetchModels(const std::string& dir) {
    ModelsAhead().Start(dir, &ParseModels);
}

void AwaitModels() {
    ModelsAhead().Wait();
}

std::vector<std::string> LoadModels(Resources& resources, const std::string& dir) {
    std::optional<ParsedModels> parsed = ModelsAhead().Take(dir);
    if (!parsed) parsed = ParseModels(dir);
    // When two files name the same path, the later one in the list replaces the earlier, as
    // Register overwrites.
    for (auto& [path, factory] : parsed->models) resources.Register(path, std::move(factory));
    return std::move(parsed->errors);
}

}  // namespace engine

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/ModelLoader.h"
#include "engine/Resources.h"

namespace {

// Children nested `levels` deep, in the shape layouts and models both use.
std::string Nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// Files nested thousands deep, or huge, are refused with an error instead of running the
// stack out; the depth real files use still loads.
TEST(Resources, LayoutsAndModelsBoundTheirDepthAndSize) {
    engine::Engine e(engine::EngineServices::Null());
    const std::string huge = R"({"name": "x", "component": ")" + std::string(5 << 20, 'a') + "\"}";
    for (const std::string& text : {Nested(5000), Nested(200000), huge}) {
        EXPECT_THROW(engine::Resources::ParseLayout(text), std::runtime_error);
        EXPECT_THROW(
            engine::RegisterModel(e.resources(), R"({"path": "Model/deep", "root": )" + text + "}"),
            std::runtime_error);
    }
    EXPECT_FALSE(e.resources().Exists("Model/deep"));
    EXPECT_EQ(engine::Resources::ParseLayout(Nested(40)).children.size(), 1u);
    engine::RegisterModel(e.resources(), R"({"path": "Model/ok", "root": )" + Nested(40) + "}");
    EXPECT_NE(e.resources().Instantiate("Model/ok"), nullptr);
}

}  // namespace

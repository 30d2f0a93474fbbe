#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/ModelLoader.h"
#include "engine/Resources.h"
#include "tests/support/TempDir.h"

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

// A text size or an input's limit that is no whole number in range is refused, naming the
// node and the field, however far out of range it is; the fields as layouts write them load.
TEST(Resources, LayoutNumbersOutOfRangeAreRefused) {
    auto text = [](const std::string& size) {
        return R"({"name": "title", "text": {"text": "序章", "size": )" + size + "}}";
    };
    for (const std::string bad : {"4e77", "-3", "0", "24.5", "\"24\"", "1e400"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(engine::Resources::ParseLayout(text(bad)), std::runtime_error);
    }
    try {
        engine::Resources::ParseLayout(text("402222222222222222222222222222"));
        ADD_FAILURE() << "a size past int's range loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("title: size"), std::string::npos) << e.what();
    }
    EXPECT_THROW(engine::Resources::ParseLayout(R"({"name": "code", "input": {"limit": 1e30}})"),
                 std::runtime_error);
    EXPECT_EQ(engine::Resources::ParseLayout(text("32")).fontSize, 32);
    EXPECT_EQ(engine::Resources::ParseLayout(R"({"name": "code", "input": {"limit": 12}})")
                  .characterLimit,
              12);
}

// Start-up parses the folders ahead on threads; loading then registers exactly what reading
// them itself would, errors included, and a later load reads the folder afresh.
TEST(Resources, PrefetchedFoldersLoadAsTheyWouldHaveBeenRead) {
    const TempDir tmp("prefetch");
    const std::string layouts = tmp.str() + "/layouts", models = tmp.str() + "/models";
    std::filesystem::create_directories(layouts);
    std::filesystem::create_directories(models);
    std::ofstream(layouts + "/Good.json") << R"({"name": "Good", "children": [{"name": "a"}]})";
    std::ofstream(layouts + "/Bad.json") << R"({"name": )";
    std::ofstream(models + "/m.json") << R"({"path": "Model/m", "root": {"name": "m"}})";
    std::ofstream(models + "/bad.json") << R"({"root": {}})";

    engine::Engine direct(engine::EngineServices::Null());
    const auto layoutErrors = direct.resources().LoadLayouts(layouts);
    const auto modelErrors = engine::LoadModels(direct.resources(), models);
    ASSERT_EQ(layoutErrors.size(), 1u);
    ASSERT_EQ(modelErrors.size(), 1u);

    engine::Resources::PrefetchLayouts(layouts);
    engine::PrefetchModels(models);
    engine::Engine ahead(engine::EngineServices::Null());
    EXPECT_EQ(ahead.resources().LoadLayouts(layouts), layoutErrors);
    EXPECT_EQ(engine::LoadModels(ahead.resources(), models), modelErrors);
    EXPECT_EQ(ahead.resources().Paths(""), direct.resources().Paths(""));
    ASSERT_NE(ahead.resources().Layout("Good"), nullptr);
    EXPECT_EQ(ahead.resources().Layout("Good")->children.size(), 1u);
    EXPECT_NE(ahead.resources().Instantiate("Model/m"), nullptr);

    std::filesystem::remove(layouts + "/Bad.json");
    engine::Engine later(engine::EngineServices::Null());
    EXPECT_TRUE(later.resources().LoadLayouts(layouts).empty()) << "taken once, then read again";
}

}  // namespace

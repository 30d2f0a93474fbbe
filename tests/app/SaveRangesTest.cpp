// An import holds the stored values to the ranges the game reads them within.
#include <gtest/gtest.h>

#include <string>

#include "app/SaveExport.h"
#include "model/GameModel.h"
#include "model/GoodsInfo.h"
#include "model/Ranges.h"
#include "tests/support/TestGame.h"

namespace {

constexpr int kMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit an int, and the minus sign is applied
// only after the literal is read.
constexpr int kMin = -2147483647 - 1;

// A checksummed export of a small save with one value set.
std::string ExportWith(const std::string& key, saveexport::Value value) {
    // The three starting values are meant to be acceptable, so a refusal can only be about the key
    // under test. Assigning through r[key] replaces "lev" or "goods" and adds any other key. Write
    // runs after the change, so its checksum matches the altered value and Read gets as far as the
    // range check.
    saveexport::Record r{{"userId", 12345678}, {"lev", 30}, {"goods", std::string("2001_6000")}};
    r[key] = std::move(value);
    return saveexport::Write(r);
}

TEST(SaveRanges, AnImportRefusesValuesOutsideTheirRangesNamingTheKey) {
    struct Case {
        const char* key;
        saveexport::Value value;
        bool taken;
    } cases[] = {
        {"layer", kMax, false},
        {"layer", 0, false},
        {"layer", ranges::kLayer.max, true},
        {"pet_lev", kMax, false},
        {"pet_lev", ranges::kPetLev.max, true},
        {"lev", ranges::kLev.max + 1, false},
        {"1001_strength", kMax, false},
        {"1004_color", kMin, false},
        {"1004_color", ranges::kEquipLevel.max, true},
        {"1003_wash_value2", kMin, false},
        {"1003_wash_value2", kMax, true},
        {"1003_wash_num", 4, false},
        {"coin", -1, false},
        {"coin", kMax, true},
        {"2001_num", -5, false},
        {"washTimes", -1, false},
        {"lottery_times1", -1, false},
        {"act_1_2024_3_7", -1, false},
        {"open_title_3", kMin, true},  // no range of its own: any 32-bit value
        {"goods", std::string(ranges::kMaxGoodsTextBytes + 1, '_'), false},
        {"goods", std::string(ranges::kMaxGoodsKinds - 1, '_'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        saveexport::Record read;
        // Read reports through its return value: an empty string means accepted, anything else is
        // the reason.
        const std::string why = saveexport::Read(ExportWith(c.key, c.value), read);
        if (c.taken) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(read.at(c.key), c.value);
        } else {
            // The key is looked for inside quotes, so a longer key that merely contains it does
            // not pass.
            EXPECT_NE(why.find(std::string("\"") + c.key + "\""), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
            // A refused import hands back nothing, not even the values that were in range.
            EXPECT_TRUE(read.empty());
        }
    }
}

// The debug panel's furthest settings are kept by the record within the ranges, so an export
// of that save imports back whole.
TEST(SaveRanges, ASavePushedToItsLimitsByTheDebugPanelImportsBack) {
    TestGame t;
    auto& model = GameModel::Instance();
    model.Set_Layer(kMax);
    model.Add_Lev(kMax);
    model.Add_PetLev(kMax);
    model.Add_Coin(kMax);
    for (const auto& piece : model.equipList) {
        piece->Set_strength(kMax);
        piece->Set_step(kMax);
        piece->Set_color(kMax);
    }
    // The player number comes from the model, but the values below are read from the prefs, so the
    // test exports what the setters stored and not what they hold in memory.
    saveexport::Record record{{"userId", model.userId}};
    for (const char* key : {"layer", "lev", "pet_lev", "coin"})
        record.emplace(key, t.prefs().GetInt(key));
    // Six pieces with three suffixes give 18 keys, from 1001_strength to 1006_color.
    for (int id = 1001; id <= 1006; ++id)
        for (const char* suffix : {"_strength", "_step", "_color"}) {
            const std::string key = std::to_string(id) + suffix;
            record.emplace(key, t.prefs().GetInt(key));
        }
    saveexport::Record read;
    EXPECT_EQ(saveexport::Read(saveexport::Write(record), read), "");
    EXPECT_EQ(read, record);
    // The round trip would also hold for a smaller layer. This shows that the huge setting was
    // stopped exactly at the top of the range.
    EXPECT_EQ(std::get<int>(read.at("layer")), ranges::kLayer.max);
}

}  // namespace

/*
 * Turns the text typed into the panel's fields into direct edits of the game record. ReadInt and
 * ReadPair give nothing for malformed text, and the handlers then leave the record alone, except
 * button 6, which runs one cycle. Equipment edits share ForPieces to pick their targets. Long runs
 * are handed to FastForward, whose counters Update polls for the progress line.
 */
#include "services/CheatView.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "battle/FightModel.h"
#include "core/Format.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "model/Ranges.h"
#include "services/FastForward.h"

namespace {

// A 32-bit signed decimal integer, white space around it allowed.
std::optional<int> ReadInt(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(ws) - first + 1);
    // from_chars takes a minus but no plus, so one leading plus is dropped by hand; "+-5" is
    // refused here, as the rest would otherwise read as -5.
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        if (s.starts_with('-')) return std::nullopt;
    }
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole text and fit an int: "12a" stops at the a and "3000000000" is
    // out of range, so both give nothing.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// "a_b": the first two pieces split at "_".
std::optional<std::pair<int, int>> ReadPair(std::string_view s) {
    const auto cut = s.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    const std::string_view rest = s.substr(cut + 1);
    const auto a = ReadInt(s.substr(0, cut));
    // A third piece is dropped: "3_20_7" gives 3 and 20. An empty piece, as in "_5", fails in
    // ReadInt.
    const auto b = ReadInt(rest.substr(0, rest.find('_')));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// a = 0: every piece; 1 to 5: the piece at that position; anything else: none.
template <class Set>
void ForPieces(int a, Set set) {
    auto& list = GameModel::Instance().equipList;
    if (a == 0) {
        for (const auto& piece : list) set(*piece);
        return;
    }
    // Position a is index a in the list, so index 0 cannot be picked alone: 0 already means every
    // piece.
    if (a >= 1 && static_cast<std::size_t>(a) < list.size())
        set(*list[static_cast<std::size_t>(a)]);
}

}  // namespace

void CheatView::Awake() {
    BaseView::Awake();
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = Bind<engine::InputField>("input" + std::to_string(i));
    progressTxt = Bind<engine::Text>("progressTxt");
    Handler("btn0Handler", [this] { btn0Handler(); });
    Handler("btn1Handler", [this] { btn1Handler(); });
    Handler("btn2Handler", [this] { btn2Handler(); });
    Handler("btn3Handler", [this] { btn3Handler(); });
    Handler("btn4Handler", [this] { btn4Handler(); });
    Handler("btn5Handler", [this] { btn5Handler(); });
    Handler("btn6Handler", [this] { btn6Handler(); });
}

void CheatView::Start() {
    constexpr const char* defaults[] = {nullptr, "1", "0_1", "0_1", "0_1", "1", "1"};
    for (std::size_t i = 1; i < input.size(); ++i)
        if (input[i]) input[i]->SetText(defaults[i]);
}

void CheatView::Update(float) {
    if (!progressTxt) return;
    const auto& run = FastForward::Instance();
    progressTxt->text = run.running()     ? Format("快进中：{0}/{1}", run.done(), run.total())
                        : run.total() > 0 ? Format("快进完成：{0}次", run.total())
                                          : std::string();
}

void CheatView::btn0Handler() {
    // The run stops first, or its next slice would add rewards to the record just reset.
    FastForward::Instance().Cancel();
    engine().prefs().DeleteAll();
    GameModel::Instance().InitData();
    FightModel::Instance().CalculateFight();
    RefreshHud();
}

void CheatView::btn1Handler() {
    const auto n = ReadInt(input[1] ? input[1]->text : "");
    if (!n) return;
    auto& model = GameModel::Instance();
    // The record holds levels within its range; n - lev may not fit 32 bits: at most two steps.
    const int target = ranges::kLev.Clamp(*n);
    while (model.lev != target) {
        // Widened before subtracting, so the difference cannot overflow. The loop relies on
        // Add_Lev moving lev by the whole step: one that fell short for good would never let it
        // end.
        const std::int64_t step = std::int64_t{target} - model.lev;
        model.Add_Lev(static_cast<int>(std::clamp<std::int64_t>(
            step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    }
    model.Add_Money(100000);
    model.Add_Coin(1000000);
}

void CheatView::btn2Handler() {
    if (const auto p = ReadPair(input[2] ? input[2]->text : ""))
        ForPieces(p->first, [b = p->second](GoodsInfo& g) { g.Set_strength(b); });
}

void CheatView::btn3Handler() {
    if (const auto p = ReadPair(input[3] ? input[3]->text : ""))
        ForPieces(p->first, [b = p->second](GoodsInfo& g) { g.Set_step(b); });
}

void CheatView::btn4Handler() {
    if (const auto p = ReadPair(input[4] ? input[4]->text : ""))
        ForPieces(p->first, [b = p->second](GoodsInfo& g) { g.Set_color(b); });
}

void CheatView::btn5Handler() {
    if (const auto n = ReadInt(input[5] ? input[5]->text : "")) GameModel::Instance().Set_Layer(*n);
}

void CheatView::btn6Handler() {
    std::int64_t n = 1;
    // A readable number resets the record first, so "30" means 30 cycles from a fresh start and
    // "0" only resets. Unreadable or empty text skips the reset and runs one cycle on the record
    // as it stands.
    if (const auto read = ReadInt(input[6] ? input[6]->text : "")) {
        btn0Handler();
        if (*read < 1) return;
        n = *read;
    }
    FastForward::Instance().Start(n);
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/BaseView.h"
#include "core/Callback.h"
#include "engine/Handle.h"
#include "engine/Math.h"

// The overlay of transient messages: damage numbers over monsters and the hero, tips, the
// kill-reward line, the fight-power notice, the worn title's picture and the message dialog.
// Floating texts come from per-kind pools of copies that are never destroyed.
// With reduced motion a kind of damage text shows one copy at a time, standing still: a number
// coming while it shows takes its place and its time (each kind belongs to one actor, the hero
// or the monster he strikes).
//
// Overlay positions are UI pixels with y running down, so a text that rises moves to a smaller
// y. The templates sit under nodes at the middle of the screen ("center", "tipsCenter"), the
// origin of every local position here.
//
// The feedback to a press (tips, the kill-reward line, the fight-power notice) must be seen over
// the panel that was pressed, so it lives on a layer of its own drawn above every game panel;
// damage texts and the title stay with the overlay under the panels.
class BottomUI : public BaseView {
  public:
    using Pool = std::vector<engine::Handle<engine::Node>>;

    // The overlay, or null before it is opened.
    static BottomUI* Instance();
    static std::string& delaySystemTips();

    void ShowHpTxt1(engine::Vec3 pos, const std::string& hp);
    void ShowHpTxt2(engine::Vec3 pos, const std::string& hp);
    void ShowTips(const std::string& msg);
    void ShowSystemTips(const std::string& msg);
    void DelayShowSystemTips(const std::string& msg) { delaySystemTips() = msg; }
    void ShowAlert(const std::string& str, Callback okFunc, bool hideCloseBtn);
    void ShowFight(float fight);

    // Drawing order of the feedback layer: above every game panel and dialog, below the
    // platform's own windows.
    static constexpr int kFeedbackOrder = 50000;
    // The fight-power notice starts this far from its centre node and rises by this much: on the
    // open ground between the worn title's plate and the hero, clear of both.
    static constexpr float kFightStartY = -116;
    static constexpr float kFightRise = 90;
    // A tip's box: one line's height, and what each further line adds.
    static constexpr float kTipHeight = 60;
    static constexpr float kTipLineHeight = 38;
    // How long a tip of this many lines rises: a second, and a second more for each further line.
    static constexpr float TipSeconds(int lines) { return 1.0f + static_cast<float>(lines - 1); }
    engine::Node* feedbackLayer() const { return feedbackLayer_.get(); }

    // A world point in the overlay's local space, through the main camera and the UI camera.
    engine::Vec3 WorldToLocal(engine::Vec3 world, const engine::Node& space) const;

    engine::Node* titleImage = nullptr;
    engine::Node* hpTxt1 = nullptr;
    engine::Node* hpTxt2 = nullptr;
    engine::Node* tipsItem = nullptr;
    engine::Node* tipsItem2 = nullptr;
    engine::Text* fightTxt = nullptr;
    engine::Node* fightNotice = nullptr;  // moves; holds the text and its outline
    Pool pool_hpTxt1, pool_hpTxt2, pool_tipsItem, pool_tipsItem2;
    std::int32_t titleId = -1;

  protected:
    void Awake() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

  private:
    void UpdateTitle(int id);
    void MakeFeedbackLayer();
    void OutlineFightText();
    engine::Node* Take(Pool& pool, engine::Node* tmpl);
    void ShowHpTxt(engine::Node* tmpl, Pool& pool, engine::Handle<engine::Node>& still,
                   engine::Vec3 pos, const std::string& text);
    engine::Vec3 StartOf(const engine::Node& go, engine::Vec3 pos) const;
    void FlyItem(engine::Node& go, engine::Vec3 pos, Pool& pool);
    void HoldItem(engine::Node& go, engine::Vec3 pos, Pool& pool,
                  engine::Handle<engine::Node>& still);
    void Rise(engine::Node& go, float by, float seconds, Pool& pool, bool system);

    engine::Handle<engine::Node> mainCamera_;
    engine::Handle<engine::Node> feedbackLayer_;
    engine::Handle<engine::Node> stillHpTxt1_, stillHpTxt2_;  // reduced motion's shown copy
};

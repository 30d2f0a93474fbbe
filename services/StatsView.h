#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/BaseView.h"

// The statistics page: today's and lifetime figures, the last offline payments, where fight power
// comes from, and level and chapter over the last month of play. Reached from the settings.
class StatsView : public BaseView {
  public:
    static constexpr int kTabs = 4;

    void ShowSelf() override;
    void SelectTab(int tab);
    int tab() const { return tab_; }

    // The figures page's three columns, one line a figure (tests read them).
    static std::string FigureLabels();
    static std::string FigureToday();
    static std::string FigureLifetime();
    // The offline page's lines, newest first.
    static std::string OfflineLines();
    // "1时02分" / "5分" for a duration in seconds.
    static std::string Duration(std::int64_t seconds);

  protected:
    void Awake() override;

  private:
    void Refresh();
    void DrawChart();

    int tab_ = 0;
    std::array<engine::Node*, kTabs> pages_{};
    std::array<engine::Node*, kTabs> tabOn_{};
    engine::Text* since = nullptr;
    engine::Text* labels = nullptr;
    engine::Text* today = nullptr;
    engine::Text* lifetime = nullptr;
    engine::Text* offline = nullptr;
    engine::Text* powerLabels = nullptr;
    engine::Text* powerValues = nullptr;
    engine::Node* chart = nullptr;
    engine::Text* chartNote = nullptr;
};

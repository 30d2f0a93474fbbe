#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Game;
namespace engine {
class Node;
}

// What the autoplayer did, for the report.
struct AutoplayCounts {
    std::map<std::string, std::int64_t> presses;  // per panel: every tap made for it
    std::int64_t passes = 0;
    std::int64_t raises = 0;
    std::int64_t washes = 0;
    std::int64_t rollsApplied = 0;
    std::int64_t compositions = 0;
    std::int64_t videos = 0;
    std::int64_t dungeonRuns = 0;  // result screens answered
    std::int64_t entries = 0;      // dungeons and chapter challenges entered
    std::int64_t claims = 0;       // target rungs claimed
    std::int64_t giftCodes = 0;    // the promotional code, redeemed once
    std::int64_t draws = 0;
    std::int64_t rolls = 0;           // dice
    std::int64_t missedTaps = 0;      // a tap that would have landed on another widget: not made
    std::int64_t panelsLeftOpen = 0;  // panels still open when a pass ended (should stay 0)
};

// `--autoplay`: the scripted player of the whole game (see app/AutoplayPolicy.h for what it
// does). It acts only by tapping the real panels' widgets through the engine's pointer, at most
// one tap every other frame, and leaves the battle running between passes.
class Autoplay {
  public:
    // After each frame, after the start-screen player.
    void Step(Game& game);

    const AutoplayCounts& counts() const { return counts_; }
    // The panels a pass visits, in order (those not registered are passed over).
    static std::vector<std::string> PanelNames();
    bool inPass() const { return plan_ >= 0; }

    // What one visit to a panel has done so far.
    struct Visit {
        int presses = 0;
        int washes = 0;
        int draws = 0;
        bool typed = false;
        const AutoplayCounts* counts = nullptr;        // what the player did before
        std::vector<const engine::Node*> videosAsked;  // the video buttons pressed
    };

  private:
    enum class Stage { Open, Act, Close };

    void StartPass(Game& game);
    void EndPass(Game& game);
    void StepVisit(Game& game);
    void NextVisit();
    bool Tap(Game& game, engine::Node& node);
    void Type(Game& game, engine::Node& field, const std::string& text);
    void Count(Game& game, const std::string& panel, int kind);
    bool DismissCover(Game& game);

    AutoplayCounts counts_;
    double nextPass_ = 0;
    int plan_ = -1;  // the visit under way in this pass; -1 between passes
    Stage stage_ = Stage::Open;
    int tries_ = 0;
    int coverTries_ = 0;
    Visit visit_;
    std::map<std::string, double> lastVisit_;  // game time each panel was last opened
    double busyUntil_ = 0;                     // a video plays until then: nothing is pressed
    long long idleFrames_ = 0;
    bool skipFrame_ = false;
};

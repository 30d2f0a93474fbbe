#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The statistics page's counters: lifetime and today's figures, the last offline payments and a
// month of level and chapter, each in keys of their own ("stat_…"), written where the event
// happens and read back from the save. A save from before them starts at zero and says since
// when it counts.
enum class Stat {
    PlaySeconds,
    AwaySeconds,  // time away that offline earnings paid for
    Kills,
    Bosses,
    Challenges,
    DungeonExp,  // the runs of the six dungeons, in the activity list's order
    DungeonCoin,
    DungeonTrial,
    DungeonAdvance,
    DungeonBoss,
    DungeonPet,
    Draws,
    DiceRolls,
    DiceNet,  // diamonds won less diamonds staked
    Videos,
    CoinsEarned,
    CoinsSpent,
    DiamondsEarned,
    DiamondsSpent,
    Count
};

class Stats {
  public:
    static Stats& Instance();

    // The key suffix and the page's label of a figure.
    static const char* Key(Stat s);
    static const char* Label(Stat s);

    // Counts n more, lifetime and today (the trusted date's day).
    void Add(Stat s, std::int64_t n = 1);
    std::int64_t Lifetime(Stat s) const;
    std::int64_t Today(Stat s) const;
    // A dungeon's counter by activity id 1..6; Count for any other id.
    static Stat Dungeon(int actId);

    // Play time in the frames' seconds; written in whole seconds once a minute has gathered.
    void AddPlayTime(float seconds);

    // "自2026年12月25日起统计": the trusted date counting began (the first count).
    std::string SinceText() const;

    struct OfflinePayment {
        int when = 0;     // trusted Unix seconds of the payment
        int seconds = 0;  // the absence paid for, after the cap
        int experience = 0;
        int coins = 0;
        int buffSeconds = 0;  // the part the buff doubled
    };
    static constexpr std::size_t kOfflineKept = 30;
    void AddOffline(const OfflinePayment& p);
    std::vector<OfflinePayment> Offline() const;  // newest first

    struct Day {
        int date = 0;  // yyyymmdd
        int level = 0;
        int chapter = 0;
    };
    static constexpr std::size_t kDaysKept = 30;
    // Today's level and chapter into the history (one entry a day of play).
    void NoteProgress();
    std::vector<Day> History() const;  // oldest first

  private:
    int TodayDate() const;  // yyyymmdd of the trusted date; 0 without trusted time
    void MarkSince();

    float playPending_ = 0;
};

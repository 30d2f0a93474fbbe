#pragma once
#include <cstdio>
#include <string>

#include "engine/sqlite/SqliteBackups.h"
#include "engine/sqlite/SqlitePrefs.h"

class Game;

// The save while the game runs, all in one place: how the store's writes are grouped, the
// backups, what the player is told when the disk refuses the writes, and the last word at exit.
//
// Writes: in real-time play every set is its own committed transaction; in a stepped run the
// sets of each second of wall time are one transaction (a killed run loses at most that second)
// and durable saves come at most once a second. A write that fails stays in memory and goes
// with the next ones, as the same one transaction; the window shows one notice per run of
// failures; at exit the keys still unwritten are counted on one line and the exit code is 2.
//
// Backups: the first once play has begun (the record loaded, the player's number written), so
// it holds the player; then every half hour of play.
class SaveSession {
  public:
    // A stepped run's slice of wall time.
    static constexpr double kStepSliceSeconds = 1.0;

    SaveSession(Game& game, engine::SqlitePrefs& store, const std::string& dataDir, bool stepped);

    // After every frame, with the frame's play time.
    void Frame(double playSeconds);
    // At exit: code, or 2 with one line on err when keys could not be written.
    int Finish(int code, std::FILE* err);

    bool backupsStarted() const { return started_; }

  private:
    bool PlayBegun() const;

    Game& game_;
    engine::SqlitePrefs& store_;
    engine::SqliteBackups backups_;
    bool stepped_;
    bool started_ = false;
    bool noticed_ = false;
    unsigned frames_ = 0;
};

/*
 * Ties the save to the game loop. The constructor sends store and backup errors to the engine's
 * log and sets the stepped run's pacing; Frame then does the work of each frame, and Finish closes
 * the store and turns unwritten keys into the exit code. The error sinks hold a reference to the
 * log, so it must outlive their use.
 */
#ifdef IDLERPG_HAVE_sqlite
#include "app/SaveSession.h"

#include "app/OutputFile.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"

namespace {

constexpr const char* kCannotSave =
    "存档写不进磁盘了（磁盘已满或只读）。\n刚才的进度还在，游戏会一直重试保存；\n"
    "请腾出磁盘空间，别急着关掉游戏。";

}  // namespace

SaveSession::SaveSession(Game& game, engine::SqlitePrefs& store, const std::string& dataDir,
                         bool stepped)
    : game_(game),
      store_(store),
      backups_(store, dataDir,
               [&log = game.engine().log()](std::string_view line) { log.Error(line); }),
      stepped_(stepped) {
    store_.SetErrorSink([&log = game.engine().log()](std::string_view line) { log.Error(line); });
    if (!stepped_) return;
    store_.SetSaveSpacing(kStepSliceSeconds);
    store_.SetBatchWindow(kStepSliceSeconds);
}

bool SaveSession::PlayBegun() const {
    return game_.manager().FindView("MainUI") && store_.GetInt("userId", 0) > 0;
}

void SaveSession::Frame(double playSeconds) {
    // A latch: once play has begun the views are not asked again, so backups go on even while
    // MainUI is away.
    if (started_) {
        backups_.Frame(playSeconds);
    } else if (PlayBegun()) {
        started_ = true;
        backups_.Start();
    }
    // The clock is read about once a second of play, not every frame.
    if (stepped_ && ++frames_ % 64 == 0) store_.CommitIfDue();
    if (!store_.writeFailing()) {
        // Cleared by a good write, so the next run of failures raises the notice again.
        noticed_ = false;
        return;
    }
    if (noticed_) return;
    noticed_ = true;
    Notices::Instance().ShowAlert(kCannotSave, Callback(), false);
}

int SaveSession::Finish(int code, std::FILE* err) {
    const std::size_t unsaved = store_.Close();
    if (unsaved == 0) return code;
    std::fprintf(
        err, "idlerpg: %s\n",
        OneLine(std::to_string(unsaved) + " key(s) could not be written to " + store_.path() +
                " (disk full or read-only?); the file keeps what was saved before")
            .c_str());
    return 2;
}

#endif

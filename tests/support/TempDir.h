#pragma once
#include <string>

// A fresh empty folder under the temp directory ($TMPDIR), removed with everything in it when the
// object goes: a test run leaves nothing behind. Names are unique, so objects never share one.
class TempDir {
  public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& str() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Where render tests write their pictures: $IDLERPG_SHOT_DIR when set (kept, to look at), else a
// temp folder of this test process, removed at its exit.
std::string ShotDir();

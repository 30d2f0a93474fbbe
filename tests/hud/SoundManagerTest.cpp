/*
 * Checks that sound output follows the player's setting only once play has begun. Entering the
 * game applies the stored setting, and later changes go through GameModel, whose setter switches
 * SoundManager on or off. The fake audio device records the music name and a count per effect,
 * which the tests read back.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "hud/SoundManager.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

TEST(Sound, SilentUntilPlayThenFollowsTheSetting) {
    TestGame t;
    t.prefs().SetInt("story", 1);
    t.Step();
    auto& sm = SoundManager::Instance();
    auto& audio = t.audio();
    EXPECT_FALSE(sm.IsEnabled) << "the start screen is silent";
    EXPECT_FALSE(audio.musicPlaying());
    sm.PlayAttack();
    EXPECT_TRUE(audio.effects.empty());

    t.game().manager().EnterGame();  // the start of play applies GameModel.sound (on)
    EXPECT_TRUE(sm.IsEnabled);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.music, SoundManager::kMusic);
    sm.PlayAttack();
    sm.PlayAttack();
    sm.PlaySuccess();
    sm.PlayDice();
    EXPECT_EQ(audio.effects[SoundManager::kSkill], 2);
    EXPECT_EQ(audio.effects[SoundManager::kSuccess], 1);
    EXPECT_EQ(audio.effects[SoundManager::kDice], 1);

    GameModel::Instance().Set_sound(false);  // the player's switch
    EXPECT_FALSE(sm.IsEnabled);
    EXPECT_FALSE(audio.musicPlaying());
    audio.effects.clear();
    sm.PlayAttack();
    sm.PlaySuccess();
    sm.PlayDice();
    EXPECT_TRUE(audio.effects.empty()) << "sound off silences every effect";

    // The recorded name is wiped first, so the match below proves the music was played again and
    // is not left over from the first start.
    audio.music.clear();
    GameModel::Instance().Set_sound(true);
    EXPECT_TRUE(audio.musicPlaying()) << "turning sound on restarts the music";
    EXPECT_EQ(audio.music, SoundManager::kMusic);
}

TEST(Sound, StoredSettingOffKeepsPlaySilent) {
    TestGame t;
    t.prefs().SetInt("story", 1);
    // The stored 0 overrides the default of on, so entering the game leaves the music stopped.
    t.prefs().SetInt("sound", 0);
    t.Step();
    t.game().manager().EnterGame();
    EXPECT_FALSE(SoundManager::Instance().IsEnabled);
    EXPECT_FALSE(t.audio().musicPlaying());
}

}  // namespace

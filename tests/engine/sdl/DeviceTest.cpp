/*
 * Tests what the SDL port passes to the system around it: web addresses handed to an opener
 * program, the shadow setting, the quit flag, and sound. The address tests check the filter alone,
 * then run a real child script that records its arguments. The sound tests read the synthesized
 * samples as plain numbers, then play clips through SDL_mixer with the dummy driver.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlPlatform.h"

namespace {

using engine::sdl::SdlPlatform;
namespace fs = std::filesystem;

TEST(SdlPlatform, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://127.0.0.1:8080/guide?a=1&b=2", true},
        {"https://example.com/a;b$(c)`d`", true},  // odd but harmless: it is one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlPlatform::IsSafeWebAddress(c.url), c.ok) << c.url;
}

TEST(SdlPlatform, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    const fs::path dir = fs::temp_directory_path() / ("idlerpg-open-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "opener", out = dir / "args", marker = dir / "pwned";
    // printf repeats its format for each argument, so the script writes the argument count and
    // then the arguments, each ended by a bar. The temporary stream closes with this statement, so
    // the script is complete before it runs.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out.string() << "\n";
    fs::permissions(script, fs::perms::owner_all);
    // A shell would split this at the semicolon, turn ${IFS} into a space and create the marker
    // file.
    const std::string url = "https://example.com/?q=1;touch${IFS}" + marker.string() + "&x=$(id)";
    {
        SdlPlatform platform(script.string());
        EXPECT_TRUE(platform.OpenURL(url));
        EXPECT_FALSE(platform.OpenURL("file:///etc/passwd"));
    }  // waits for the opener
    std::stringstream ss;
    ss << std::ifstream(out).rdbuf();
    EXPECT_EQ(ss.str(), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(SdlPlatform("/nonexistent/opener").OpenURL("https://example.com"));
    fs::remove_all(dir);
}

TEST(SdlPlatform, ShadowQualityStaysInRangeAndQuitIsRemembered) {
    SdlPlatform p;
    EXPECT_EQ(p.shadowQuality(), 2);
    p.SetShadowQuality(0);
    EXPECT_EQ(p.shadowQuality(), 0);
    // Coming from 0, the 7 must end as 2: a value above the range is lowered to the top, not
    // ignored.
    p.SetShadowQuality(7);
    EXPECT_EQ(p.shadowQuality(), 2);
    EXPECT_FALSE(p.quitRequested());
    p.Quit();
    EXPECT_TRUE(p.quitRequested());
}

TEST(SdlAudio, ClipsAreMadeHereAndTheMusicLoopsWithoutAClick) {
    for (const auto& name : engine::sdl::ClipNames()) {
        SCOPED_TRACE(name);
        const auto pcm = engine::sdl::SynthesizeClip(name);
        ASSERT_GT(pcm.size(), 44100u / 10);
        int peak = 0;
        for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);   // audible
        EXPECT_LT(peak, 32767);  // never clipped hard
    }
    const auto music = engine::sdl::SynthesizeClip("music");
    // Samples lie in pairs, one per channel, so half the size counts frames: 423360 frames at
    // 44100 a second last 9.6 s. The seam check steps back two samples to compare the same
    // channel.
    EXPECT_NEAR(music.size() / 2 / 44100.0, 9.6, 0.01);
    // The loop's seam: the end runs into the start.
    EXPECT_LT(std::abs(music[music.size() - 2] - music[0]), 1500);
    EXPECT_TRUE(engine::sdl::SynthesizeClip("no-such-clip").empty());
}

TEST(SdlAudio, PlaysThroughTheMixerAndReplayCutsOff) {
    engine::sdl::SdlAudio audio(/*dummyDriver=*/true);
    EXPECT_FALSE(audio.deviceOpen());  // nothing opened before the first sound
    // Mix_Playing counts mixer channels, not a Mix_Music stream, so the total of 4 below holds
    // only while the music plays on a channel.
    audio.PlayMusic("music", true);
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.musicPlaying());
    audio.PlayEffect("hit");
    audio.PlayEffect("hit");
    audio.PlayEffect("success");
    audio.PlayEffect("dice");
    audio.PlayEffect("unknown");
    EXPECT_EQ(audio.plays("hit"), 2);
    EXPECT_EQ(audio.plays("dice"), 1);
    EXPECT_EQ(audio.plays("unknown"), 0);
    // Music, one hit (the replay cut the first off), the jingle and the dice.
    EXPECT_EQ(Mix_Playing(-1), 4);
    audio.StopMusic();
    EXPECT_FALSE(audio.musicPlaying());
}

}  // namespace

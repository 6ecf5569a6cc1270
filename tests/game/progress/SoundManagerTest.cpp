/*
 * Checks the limit on overlapping sounds, the stored mute and music choices, pausing the music,
 * and when clips are converted for the output. Tests about slots and preferences step game frames.
 * Those that need real playback or conversion open a dummy audio device before loading the scene
 * and close it at the end, and they wait on the mixer rather than on frames where the playing
 * position matters.
 */
#include "game/progress/SoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/store/Settings.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/GameFixture.h"

namespace {

using Quillo::SoundManager;

struct Toggles {
    std::vector<std::string> seen;
    void OnMute(bool muted) {
        // The preference is written before the event, the source muted after it.
        seen.push_back(
            std::string("mute:") + (muted ? "1" : "0") + " stored:" +
            std::to_string(engine::Settings::GetInt(SoundManager::MUTE_PREF_KEY, -1)) + " source:" +
            (SoundManager::Instance()->GetGameObject().GetComponent<engine::AudioSource>()->Mute() ? "1"
                                                                                                   : "0"));
    }
};

class SoundManagerTest : public GameFixture {
protected:
    SoundManager& Sound() { return *SoundManager::Instance(); }
};

TEST_F(SoundManagerTest, EighthOverlappingPlayIsDroppedAndSlotsFreeAfterSeventyPercent) {
    LoadScene();
    Quillo::Sound& tick = Sound().tick;
    ASSERT_TRUE(tick.clip);
    auto* source = Sound().GetGameObject().GetComponent<engine::AudioSource>();
    // Taken as a base, so that sounds started while the scene loaded do not count.
    const int startedBefore = source->Output().OneShotsStarted();
    for (int i = 0; i < 8; ++i) {
        Sound().PlaySound(tick);
    }
    // Eight plays were asked for in the same frame; the eighth neither takes a slot nor starts a
    // sound.
    EXPECT_EQ(tick.simultaneousPlayCount, 7);
    EXPECT_EQ(source->Output().OneShotsStarted() - startedBefore, 7);
    // The last sound heard is the seventh, played at one seventh of full volume because seven now
    // overlap.
    EXPECT_NEAR(source->Output().LastOneShotVolume(), 1.0f / 7.0f, 1e-6);
    Sound().PlaySound(Sound().coin);  // another sound has its own limit
    EXPECT_EQ(Sound().coin.simultaneousPlayCount, 1);

    // A slot is held for 70 percent of the clip's length in game time, not until the clip has
    // ended.
    const double release = 0.7 * tick.clip->Length();
    const double start = runtime->GameTime();
    // Time moves in whole frames and will seldom hit the release exactly. The first wait stops
    // about one frame short of it, and the slots are checked only if the release has not been
    // reached.
    RunUntil([&] { return runtime->GameTime() - start >= release - 1.0 / 60.0 - 1e-4; }, 100);
    if (runtime->GameTime() - start < release - 1e-4) {
        EXPECT_EQ(tick.simultaneousPlayCount, 7);
    }
    // One frame past the release, so all seven slots, taken at the same moment, must be free
    // again.
    RunUntil([&] { return runtime->GameTime() - start >= release + 1.0 / 60.0; }, 100);
    EXPECT_EQ(tick.simultaneousPlayCount, 0);
}

TEST_F(SoundManagerTest, PreferencesStartUnsetAndSurviveAProcessRestart) {
    LoadScene();
    EXPECT_FALSE(Sound().IsMuted());
    EXPECT_FALSE(Sound().IsMusicOff());
    EXPECT_FALSE(engine::Settings::HasKey(SoundManager::MUTE_PREF_KEY));
    EXPECT_FALSE(engine::Settings::HasKey(SoundManager::MUSIC_PREF_KEY));
    Toggles toggles;
    SoundManager::MuteStatusChanged.Add(&toggles, &Toggles::OnMute);
    Sound().ToggleMute();
    Sound().ToggleMusic();
    EXPECT_EQ(toggles.seen, (std::vector<std::string>{"mute:1 stored:1 source:0"}));
    EXPECT_EQ(engine::Settings::GetInt(SoundManager::MUTE_PREF_KEY, -1), 1);
    // The two keys are stored in opposite senses: mute holds 1 when sound is off, while music
    // holds 0 when music is off.
    EXPECT_EQ(engine::Settings::GetInt(SoundManager::MUSIC_PREF_KEY, -1), 0);

    StartNewProcess();
    LoadScene();
    EXPECT_TRUE(Sound().IsMuted());
    EXPECT_TRUE(Sound().IsMusicOff());
    // The stored choice must also reach the source during loading, not just the manager's own
    // flag.
    EXPECT_TRUE(Sound().GetGameObject().GetComponent<engine::AudioSource>()->Mute());
}

TEST_F(SoundManagerTest, MusicOffPausesAndOnResumesFromTheSamePoint) {
    engine::AudioDeviceSettings settings;
    // The dummy output lets the mixer run on a machine without sound hardware.
    settings.forceDummy = true;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    LoadScene();
    StartRun();
    auto* source = Sound().GetGameObject().GetComponent<engine::AudioSource>();
    // Some music must have played first, so that the paused position differs from the start of the
    // clip.
    ASSERT_TRUE(audiotest::WaitUntil([&] { return source->Time() > 0.1; })) << "the music never played";
    Sound().ToggleMusic();
    EXPECT_EQ(Sound().MusicState(), SoundManager::PlayingState::Paused);
    const double pausedAt = source->Time();
    // A pause is proved by nothing moving for a while; the poll gives the mixer every chance.
    EXPECT_FALSE(audiotest::WaitUntil([&] { return source->Time() != pausedAt; }, 0.2));
    Sound().ToggleMusic();
    EXPECT_EQ(Sound().MusicState(), SoundManager::PlayingState::Playing);
    ASSERT_TRUE(audiotest::WaitUntil([&] { return source->Time() > pausedAt; })) << "the music did not go on";
    EXPECT_LT(source->Time(), pausedAt + 1.0);  // continued, not restarted from a later point
    engine::AudioDevice::Close();
}

TEST_F(SoundManagerTest, ClipsAreConvertedInIdleWorkOneAStepAndAnEarlierPlayConvertsItsOwn) {
    engine::AudioDeviceSettings settings;
    settings.forceDummy = true;
    ASSERT_TRUE(engine::AudioDevice::Open(settings));
    LoadScene();
    const engine::AudioOutput& output = Sound().GetGameObject().GetComponent<engine::AudioSource>()->Output();
    EXPECT_EQ(output.ConvertedClips(), 0u) << "nothing converted in the first frame";
    // The jump is asked for before any idle step has run, so its clip has to be converted on the
    // spot.
    Sound().PlaySound(Sound().jump);
    EXPECT_EQ(output.ConvertedClips(), 1u) << "a clip played before the idle work is converted when played";
    // The music plays straight from its clip on the game's device; the nine effects are converted one
    // a step (the jump already was).
    std::size_t before = output.ConvertedClips();
    int converting = 0;
    // Runs the idle work until none is left. A step may convert nothing, so only steps that raise
    // the number of clips are counted.
    while (runtime->Idle().RunStep()) {
        EXPECT_LE(output.ConvertedClips(), before + 1) << "one clip a step";
        converting += output.ConvertedClips() > before ? 1 : 0;
        before = output.ConvertedClips();
    }
    // Nine effects less the jump, which was converted when it was played, leave eight steps.
    EXPECT_EQ(converting, 8);
    EXPECT_EQ(output.ConvertedClips(), 9u);
    // Starting a run brings in the music, which must not add a conversion to the nine.
    StartRun();
    Sound().PlaySound(Sound().coin);
    Sound().PlaySound(Sound().gameOver);
    EXPECT_EQ(output.ConvertedClips(), 9u) << "nothing left to convert";
    engine::AudioDevice::Close();
}

TEST_F(SoundManagerTest, MusicOffAtRunStartStaysSilentUntilTheNextRun) {
    LoadScene();
    Sound().ToggleMusic();  // off before the run
    StartRun();
    // Stopped and not paused: the run started with music off, so the music never began and has no
    // position to go on from.
    EXPECT_EQ(Sound().MusicState(), SoundManager::PlayingState::Stopped);
    Sound().ToggleMusic();  // on during the run: nothing to resume
    EXPECT_EQ(Sound().MusicState(), SoundManager::PlayingState::Stopped);
}

}  // namespace

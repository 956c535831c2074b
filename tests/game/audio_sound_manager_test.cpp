/*
 * Checks the sound manager, the older sound component and the button click by the state they leave
 * on the audio sources: which clip, playing or waiting, muted, enabled. SoundScene writes the
 * stored settings, loads a scene with the rig in it and ticks once; the test then calls an
 * operation and looks at the sources. The mute flags and SoundManager::obj are static and outlast
 * a world, so FreshLaunch has to put them back between scenes. Clips are named by source and index
 * from zero: s2c3 is the fourth clip of source 2, music0 the first music.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/collection_fixture.h"
#include "tests/game/test_services.h"

namespace fc::test {
namespace {

// A scene holding only the sound manager and the older sound component, built over a fresh
// store that may hold the two settings.
class SoundScene {
public:
    // An empty setting leaves its key unwritten, as on a first launch. The order matters: the
    // fresh launch comes first, then the settings, and only then the scene, because the manager
    // reads them as it is created.
    explicit SoundScene(std::optional<int> musicIsOn = {}, std::optional<int> soundsIsOn = {},
                        std::function<void(SoundRig&)> configure = {}) {
        world.SetServices(services);
        FreshLaunch();
        if (musicIsOn) Store().SetInt(kMusicIsOnKey, *musicIsOn);
        if (soundsIsOn) Store().SetInt(kSoundsIsOnKey, *soundsIsOn);
        // Runs inside LoadSceneNow. The configure step comes after the rig is built but before the
        // first tick, so a test can change the manager's fields or take sources away before the
        // scene gets going.
        world.RegisterScene(1, "Sound", [this, configure](World& w) {
            rig = SoundRig::Build(w);
            if (configure) configure(rig);
        });
        world.LoadSceneNow(1);
        world.Tick(kFrame);
    }
    // The body runs before the members are destroyed, so the static state is reset while the world
    // and its manager still exist.
    ~SoundScene() { FreshLaunch(); }
    SoundScene(const SoundScene&) = delete;
    SoundScene& operator=(const SoundScene&) = delete;

    SoundManager& sm() const { return *rig.manager; }
    AudioSource& music() const { return *rig.music; }
    // Sources are counted from 1 to 4, as in the manager's own method names. The reference is good
    // only as long as the scene lives.
    AudioSource& fx(int source) const { return rig.Effect(source); }

    // Members are destroyed in reverse order, so the world goes before the services it was given.
    // Keep the services declared above it.
    TestServices services;
    LogCapture log;
    World world;
    SoundRig rig;
};

TEST(SoundManager, CreationBringsTheSwitchesInLineWithTheStoredSettings) {
    struct Case {
        const char* fault;
        // Empty means that the key is not in the store at all, which is a different case from a
        // stored 0.
        std::optional<int> music, sounds;
        bool musicOn, soundsOn;
        int storedMusic, storedSounds;
    } cases[] = {
        {.fault = "first launch: both on and stored as 1",
         .music = {},
         .sounds = {},
         .musicOn = true,
         .soundsOn = true,
         .storedMusic = 1,
         .storedSounds = 1},
        {.fault = "a stored 0 starts with music off",
         .music = 0,
         .sounds = 1,
         .musicOn = false,
         .soundsOn = true,
         .storedMusic = 0,
         .storedSounds = 1},
        {.fault = "any value but 1 is off",
         .music = 2,
         .sounds = -1,
         .musicOn = false,
         .soundsOn = false,
         .storedMusic = 2,
         .storedSounds = -1},
        {.fault = "sounds off on their own",
         .music = 1,
         .sounds = 0,
         .musicOn = true,
         .soundsOn = false,
         .storedMusic = 1,
         .storedSounds = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SoundScene s(c.music, c.sounds);
        EXPECT_EQ(SoundManager::obj.get(), &s.sm());
        EXPECT_EQ(SoundManager::ismutemusic, !c.musicOn);
        EXPECT_EQ(SoundManager::ismutesound, !c.soundsOn);
        // Only a missing setting is filled in with 1. A stored 2 counts as off, yet it must still
        // read 2 afterwards.
        EXPECT_EQ(Store().GetInt(kMusicIsOnKey), c.storedMusic) << "an off setting is kept as is";
        EXPECT_EQ(Store().GetInt(kSoundsIsOnKey), c.storedSounds);
        // The music started at creation keeps playing only when music is on.
        EXPECT_EQ(s.music().IsPlaying(), c.musicOn);
        EXPECT_EQ(s.music().mute(), !c.musicOn);
        EXPECT_EQ(s.music().enabled(), c.musicOn);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(s.fx(i).mute(), !c.soundsOn) << "source " << i;
            EXPECT_EQ(s.fx(i).enabled(), c.soundsOn) << "source " << i;
        }
        EXPECT_TRUE(s.log.Contains(Cat("musicIsOn ", c.storedMusic)));
        EXPECT_TRUE(s.log.Contains(Cat("soundsIsOn ", c.storedSounds)));
    }
}

TEST(SoundManager, TheBackgroundMusicStartsAtCreationAsConfigured) {
    struct Case {
        const char* fault;
        bool playDefault, loop;
        float delay;
    } cases[] = {
        {.fault = "music 0 starts at once, looping", .playDefault = true, .loop = true, .delay = 0},
        {.fault = "the loop flag is passed on", .playDefault = true, .loop = false, .delay = 0},
        {.fault = "the delay is passed on", .playDefault = true, .loop = true, .delay = 2},
        {.fault = "no music when PlayMusicDefault is off",
         .playDefault = false,
         .loop = true,
         .delay = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The lambda is called within SoundScene's constructor, so capturing the loop's case by
        // reference is fine.
        SoundScene s({}, {}, [&](SoundRig& rig) {
            rig.manager->PlayMusicDefault = c.playDefault;
            rig.manager->PlayMusicLoop = c.loop;
            rig.manager->bgMusicDelay = c.delay;
        });
        EXPECT_EQ(s.music().IsPlaying(), c.playDefault);
        // When nothing was started, the clip, the loop flag and the delay have nothing to show.
        if (!c.playDefault) continue;
        EXPECT_EQ(ClipName(&s.music()), "music0");
        EXPECT_EQ(s.music().loop(), c.loop);
        // A source waiting out its delay also counts as playing: with a delay of 2 both IsPlaying
        // and IsWaitingToStart hold.
        EXPECT_EQ(s.music().IsWaitingToStart(), c.delay > 0);
    }
}

TEST(SoundManager, WithMusicOffTheMusicOperationsDoNothing) {
    SoundScene s;
    // Puts music2 on the source, so that a later request for music0 or music1 would show up as a
    // changed clip name.
    s.sm().PlayBgOf(2, false, 0);
    s.sm().DisableMusic();
    EXPECT_TRUE(s.log.Contains("DisableMusic"));
    s.sm().EnableSounds();  // the sound switch never touches the music sources
    EXPECT_TRUE(s.music().mute());
    EXPECT_FALSE(s.music().enabled());
    s.sm().PlayBgM(true, 0);
    s.sm().PlayBgOf(1, false, 0);
    EXPECT_EQ(ClipName(&s.music()), "music2") << "no clip given while music is off";
    EXPECT_FALSE(s.music().IsPlaying());
}

TEST(SoundManager, SwitchingMusicOnRestartsTheBackgroundMusic) {
    SoundScene s;
    s.sm().PlayBgOf(2, false, 0);  // the level-complete music was the last one
    s.sm().DisableMusic();
    s.sm().EnableMusic();
    EXPECT_TRUE(s.log.Contains("EnableMusic"));
    EXPECT_FALSE(SoundManager::ismutemusic);
    EXPECT_TRUE(s.music().enabled());
    EXPECT_FALSE(s.music().mute());
    // The switch does not take up the last music again: music2 was on the source, and it goes back
    // to music0, looping and without delay.
    EXPECT_EQ(ClipName(&s.music()), "music0");
    EXPECT_TRUE(s.music().loop());
    EXPECT_TRUE(s.music().IsPlaying());
    EXPECT_FALSE(s.music().IsWaitingToStart()) << "at once";
}

TEST(SoundManager, StopBgMStopsOnlyWhileMusicIsOn) {
    SoundScene s;
    ASSERT_TRUE(s.music().IsPlaying());
    // The flag is set by hand because DisableMusic would silence the source as well, and then
    // there would be nothing left for StopBgM to spare.
    SoundManager::ismutemusic = true;  // off, but the source still playing
    s.sm().StopBgM();
    EXPECT_TRUE(s.music().IsPlaying());
    SoundManager::ismutemusic = false;
    s.sm().StopBgM();
    EXPECT_FALSE(s.music().IsPlaying());
}

TEST(SoundManager, TheMusicSwitchNeverTouchesTheEffects) {
    SoundScene s;
    s.sm().PlaySource2Clip(0, 0);
    s.sm().DisableMusic();
    EXPECT_TRUE(s.fx(2).IsPlaying());
    EXPECT_FALSE(s.fx(2).mute());
    s.sm().DisableSounds();
    // Music comes on while the sounds are off. An EnableMusic that woke every source would unmute
    // source 2 here.
    s.sm().EnableMusic();
    EXPECT_TRUE(s.fx(2).mute());
    EXPECT_FALSE(s.fx(2).enabled());
}

TEST(SoundManager, EveryEffectOperationPlaysTheClipOfItsSlot) {
    struct Case {
        const char* fault;
        std::function<void(SoundManager&)> play;
        int source;
        const char* clip;
    } cases[] = {
        {.fault = "source 1",
         .play = [](SoundManager& m) { m.PlaySource1Clip(1, 0); },
         .source = 1,
         .clip = "s1c1"},
        {.fault = "source 2",
         .play = [](SoundManager& m) { m.PlaySource2Clip(3, 0); },
         .source = 2,
         .clip = "s2c3"},
        {.fault = "source 3",
         .play = [](SoundManager& m) { m.PlaySource3Clip(1, 0, "ignored"); },
         .source = 3,
         .clip = "s3c1"},
        {.fault = "source 4",
         .play = [](SoundManager& m) { m.PlaySource4Clip(1, 0); },
         .source = 4,
         .clip = "s4c1"},
        {.fault = "the button sound plays source 1's list on source 1",
         .play = [](SoundManager& m) { m.playButtonSound(0); },
         .source = 1,
         .clip = "s1c0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new scene for each case, so that no effect from the case before is still playing when
        // the other sources are checked for silence.
        SoundScene s;
        c.play(s.sm());
        EXPECT_EQ(ClipName(&s.fx(c.source)), c.clip);
        EXPECT_TRUE(s.fx(c.source).IsPlaying());
        EXPECT_FALSE(s.fx(c.source).IsWaitingToStart());
        for (int other = 1; other <= 4; ++other) {
            if (other != c.source) {
                EXPECT_FALSE(s.fx(other).IsPlaying()) << "source " << other;
            }
        }
    }
}

TEST(SoundManager, ADelayedEffectWaitsInGameTime) {
    SoundScene s;
    s.sm().PlaySource2Clip(1, 0.5f);
    EXPECT_TRUE(s.fx(2).IsWaitingToStart());
    // The ticks have to add up to more than the half-second delay but end before the clip does,
    // since it must still be playing afterwards.
    for (int i = 0; i < 36; ++i) s.world.Tick(kFrame);
    EXPECT_FALSE(s.fx(2).IsWaitingToStart());
    EXPECT_TRUE(s.fx(2).IsPlaying());
}

TEST(SoundManager, AClipIndexOutsideItsListPlaysNothing) {
    struct Case {
        const char* fault;
        std::function<void(SoundManager&)> play;
        // The indexes chosen sit at the edges where they can: source 2 has clips 0 to 3 and is
        // asked for 4, source 3 has 0 and 1 and is asked for 2, the music has 0 to 2 and is asked
        // for 3.
        int source;  // 0: music
    } cases[] = {
        {.fault = "past the end of source 2's list",
         .play = [](SoundManager& m) { m.PlaySource2Clip(4, 0); },
         .source = 2},
        {.fault = "a negative index",
         .play = [](SoundManager& m) { m.PlaySource1Clip(-1, 0); },
         .source = 1},
        {.fault = "source 3",
         .play = [](SoundManager& m) { m.PlaySource3Clip(2, 0); },
         .source = 3},
        {.fault = "source 4",
         .play = [](SoundManager& m) { m.PlaySource4Clip(9, 0); },
         .source = 4},
        {.fault = "the button sound",
         .play = [](SoundManager& m) { m.playButtonSound(2); },
         .source = 1},
        {.fault = "music", .play = [](SoundManager& m) { m.PlayBgOf(3, false, 0); }, .source = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SoundScene s;
        // The music is already playing from creation while the effects are silent, so the cases
        // cover both halves of the rule: what plays goes on, and what is silent stays so.
        AudioSource& src = c.source ? s.fx(c.source) : s.music();
        const std::string before = ClipName(&src);
        const bool wasPlaying = src.IsPlaying();
        c.play(s.sm());
        EXPECT_EQ(ClipName(&src), before);
        EXPECT_EQ(src.IsPlaying(), wasPlaying) << "what played goes on; nothing new starts";
    }
}

TEST(SoundManager, WithSoundsOffNoEffectStartsAndNothingIsStopped) {
    SoundScene s;
    s.sm().PlaySource2Clip(0, 0);
    s.sm().PlaySource4Clip(0, 0);
    // Off without the sources being silenced, so the stops have something to leave alone.
    SoundManager::ismutesound = true;
    s.sm().StopSource2();
    s.sm().stopBikeSound();
    EXPECT_TRUE(s.fx(2).IsPlaying());
    EXPECT_TRUE(s.fx(4).IsPlaying());
    s.sm().PlaySource1Clip(0, 0);
    s.sm().PlaySource3Clip(0, 0);
    s.sm().playButtonSound(0);
    EXPECT_FALSE(s.fx(1).IsPlaying());
    EXPECT_FALSE(s.fx(3).IsPlaying());
    // Source 2 is still playing s2c0, so this asks for a change of clip rather than a start from
    // silence.
    s.sm().PlaySource2Clip(2, 0);
    EXPECT_EQ(ClipName(&s.fx(2)), "s2c0") << "no replacement either";

    // The same two stops are made again with the flag cleared. Now they work, which shows that the
    // flag alone held them back before.
    SoundManager::ismutesound = false;
    s.sm().StopSource2();
    s.sm().stopBikeSound();
    EXPECT_FALSE(s.fx(2).IsPlaying());
    EXPECT_FALSE(s.fx(4).IsPlaying());
}

TEST(SoundManager, TheSoundSwitchDisablesAndMutesEveryEffectSourcePresent) {
    // Only the manager's pointer to source 3 is cleared. The loops below leave that source out,
    // and the last check still reaches it through the rig.
    SoundScene s({}, {}, [](SoundRig& rig) { rig.manager->SOURCE3 = nullptr; });
    s.sm().DisableSounds();
    EXPECT_TRUE(SoundManager::ismutesound);
    for (int i : {1, 2, 4}) {
        EXPECT_TRUE(s.fx(i).mute()) << "source " << i;
        EXPECT_FALSE(s.fx(i).enabled()) << "source " << i;
    }
    EXPECT_FALSE(s.music().mute()) << "the music is not an effect";
    s.sm().EnableSounds();
    EXPECT_FALSE(SoundManager::ismutesound);
    for (int i : {1, 2, 4}) {
        EXPECT_FALSE(s.fx(i).mute()) << "source " << i;
        EXPECT_TRUE(s.fx(i).enabled()) << "source " << i;
    }
    s.sm().PlaySource3Clip(0, 0);  // absent source: skipped
    EXPECT_FALSE(s.fx(3).IsPlaying());
}

TEST(SoundManager, SourceFourNeverCutsItsOwnClipShort) {
    SoundScene s;
    s.sm().PlaySource4Clip(0, 0.2f);
    s.sm().PlaySource4Clip(1, 0);
    // The first clip has not sounded yet, as its 0.2 seconds are still running, but the second
    // request must already be refused.
    EXPECT_EQ(ClipName(&s.fx(4)), "s4c0") << "a delayed start still waiting counts as playing";
    for (int i = 0; i < 30; ++i) s.world.Tick(kFrame);
    // The position is kept for comparison: a restart would take it back to the beginning, while a
    // clip left alone is further on after one more tick.
    const double at = s.fx(4).PlaybackSeconds();
    ASSERT_GT(at, 0);
    s.sm().PlaySource4Clip(1, 0);
    EXPECT_EQ(ClipName(&s.fx(4)), "s4c0");
    s.world.Tick(kFrame);
    EXPECT_GT(s.fx(4).PlaybackSeconds(), at) << "not restarted";
    // Long enough for the first clip to run out. Only then is source 4 free to take another.
    for (int i = 0; i < 60; ++i) s.world.Tick(kFrame);
    ASSERT_FALSE(s.fx(4).IsPlaying());
    s.sm().PlaySource4Clip(1, 0);
    EXPECT_EQ(ClipName(&s.fx(4)), "s4c1") << "once it has ended, the next request plays";
}

TEST(SoundManager, PitchAndSourceTwoQueries) {
    SoundScene s;
    s.sm().setPitch(1.5f);
    // The pitch goes to source 4, the one that stopBikeSound stops.
    EXPECT_FLOAT_EQ(s.fx(4).pitch(), 1.5f);
    EXPECT_FALSE(s.sm().IsSource2Playing());
    s.sm().PlaySource2Clip(0, 0);
    EXPECT_TRUE(s.sm().IsSource2Playing());
}

TEST(SoundManager, AMissingSourceOrEmptyMusicListIsSkipped) {
    SoundScene s({}, {}, [](SoundRig& rig) {
        rig.manager->MUSICSOURCE.clear();
        rig.manager->SOURCE2 = nullptr;
        rig.manager->SOURCE4 = nullptr;
    });
    // Most of these calls have no check of their own: coming back without touching an absent
    // source or an empty list is what is being tested. The query at the end must answer false
    // rather than ask a source that is not there.
    s.sm().PlayBgM(true, 0);
    s.sm().StopBgM();
    s.sm().EnableMusic();
    s.sm().DisableMusic();
    s.sm().PlaySource2Clip(0, 0);
    s.sm().PlaySource4Clip(0, 0);
    s.sm().setPitch(2);
    s.sm().stopBikeSound();
    s.sm().StopSource2();
    EXPECT_FALSE(s.sm().IsSource2Playing());
}

TEST(AudioManager, DeathSoundFollowsItsOwnFlagOnly) {
    struct Case {
        const char* fault;
        bool soundIsOn, soundsMuted, plays;
    } cases[] = {
        {.fault = "plays with its own flag on",
         .soundIsOn = true,
         .soundsMuted = false,
         .plays = true},
        {.fault = "the sound manager's switch does not silence it",
         .soundIsOn = true,
         .soundsMuted = true,
         .plays = true},
        {.fault = "its own flag off silences it",
         .soundIsOn = false,
         .soundsMuted = false,
         .plays = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SoundScene s;
        s.rig.older->soundIsOn = c.soundIsOn;
        // Set after the scene is up, because creation brings the flag in line with the stored
        // setting and would overwrite an earlier value.
        SoundManager::ismutesound = c.soundsMuted;
        s.rig.older->DeathSound();
        EXPECT_EQ(s.rig.older->deathSound->IsPlaying(), c.plays);
        // The skin switch sound is held to the same flag as the death sound, so both share the
        // expected result.
        s.rig.older->SkinSwitchSound();
        EXPECT_EQ(s.rig.older->skinSwitchSound->IsPlaying(), c.plays);
    }
}

TEST(AudioManager, TheClickGoesThroughTheSoundManager) {
    SoundScene s;
    s.rig.older->ButtonClickSound();
    EXPECT_EQ(ClipName(&s.fx(3)), "s3c0");
    EXPECT_TRUE(s.fx(3).IsPlaying());
    EXPECT_FALSE(s.rig.older->buttonClickSound->IsPlaying()) << "not its own source";

    // The manager is still in the scene and only the static pointer is cleared, so this shows that
    // the click finds it through that pointer. Source 3 is stopped next, so that any playing
    // afterwards would be a new start.
    SoundManager::obj = nullptr;
    s.fx(3).Stop();
    s.rig.older->ButtonClickSound();  // no sound manager: silence, no failure
    EXPECT_FALSE(s.fx(3).IsPlaying());
}

TEST(ButtonSound, ButtonsClickThroughOneSharedListener) {
    SoundScene s({}, {}, [](SoundRig&) {});
    World& w = s.world;
    SceneObject& a = w.Create("ButtonA");
    auto& buttonA = a.Add<UiButton>();
    a.Add<ButtonSound>();
    SceneObject& b = w.Create("ButtonB");
    auto& buttonB = b.Add<UiButton>();
    b.Add<ButtonSound>();
    // The listeners are counted after this tick, which lets the newly added components start. Each
    // button must then have one listener, not one for every ButtonSound in the scene.
    w.Tick(kFrame);
    EXPECT_EQ(buttonA.ListenerCount(), 1);
    EXPECT_EQ(buttonB.ListenerCount(), 1);
    buttonB.Invoke();
    EXPECT_EQ(ClipName(&s.fx(3)), "s3c0");
    EXPECT_TRUE(s.fx(3).IsPlaying());
    // The buttons were already listening when the flag changes, so the switch has to be obeyed at
    // the moment of the click and not only when a button starts.
    SoundManager::ismutesound = true;
    s.fx(3).Stop();
    buttonA.Invoke();
    EXPECT_FALSE(s.fx(3).IsPlaying()) << "the click obeys the sound switch";
}

TEST(ButtonSound, AButtonStartingBeforeAnySoundManagerStaysSilent) {
    // No SoundScene is used, since it would bring a manager along. The reset that it normally does
    // is therefore made by hand here and at the end.
    FreshLaunch();
    TestServices services;
    World w;
    w.SetServices(services);
    SceneObject& o = w.Create("Button");
    auto& button = o.Add<UiButton>();
    o.Add<ButtonSound>();
    w.Tick(kFrame);
    EXPECT_EQ(button.ListenerCount(), 0);
    // A sound manager that comes afterwards does not make it click: it never listened.
    SoundRig rig = SoundRig::Build(w);
    w.Tick(kFrame);
    // Makes sure that a manager is now live, so the silence below comes from the button having no
    // listener and not from a missing manager.
    ASSERT_EQ(SoundManager::obj.get(), rig.manager);
    button.Invoke();
    EXPECT_FALSE(rig.Effect(3).IsPlaying());
    FreshLaunch();
}

TEST(SoundManager, AFreshLaunchSwitchesBothBackOn) {
    // Both flags are first set to the opposite of what a launch gives, or the checks would pass
    // even if FreshLaunch left them alone.
    SoundManager::ismutemusic = true;
    SoundManager::ismutesound = true;
    FreshLaunch();
    EXPECT_FALSE(SoundManager::ismutemusic);
    EXPECT_FALSE(SoundManager::ismutesound);
    EXPECT_EQ(SoundManager::obj.get(), nullptr);
}

}  // namespace
}  // namespace fc::test

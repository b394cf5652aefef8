/*
 * Checks how sound entries become players, how fades, switches and scene changes steer them, and
 * what a bad entry reports, with recording backends in place of real sound and vibration. Most
 * tests fill the manager's sound groups and then step the world once, which builds the flat list
 * and the players that lookups return. From there they request plays and stops, flip the switches
 * in the progress model or change scene, step in frames of 0.1 s, and read either the players or
 * the recorder's events. Tests that need other assets, or a fresh start for each case, build their
 * own world. The last test loads broken scene files and searches the logged error.
 */
#include <gtest/gtest.h>

#include <set>

#include "audio/AudioManager.h"
#include "audio/ClickFeedback.h"
#include "audio/HapticFeedback.h"
#include "flow/DataManager.h"
#include "flow/OnLevelChangedManager.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/core/Files.h"
#include "platform/haptics/headless/RecordingHaptics.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using What = RecordingAudio::What;

// The clip file is the name plus ".ogg", which is why tests ask the recorder for "door.ogg" after
// playing "door". Fields not set here keep their defaults, so a test switches on the fades,
// looping or play on creation it needs.
SoundSO Sound(std::string name, float volume = 1) {
    SoundSO s;
    s.clipName = name;
    s.clip = name + ".ogg";
    s.volume = volume;
    return s;
}

// chapter_1 must stay ahead of chapter_1_2. Lookup takes the first entry whose name contains the
// request, so in the other order PlayerOf("chapter_1") would return the player of chapter_1_2.
const char* const kMusic[] = {"background_intro", "chapter_1", "chapter_1_2",
                              "horror",           "chapter_2", "chapter_3"};

// Shared by the tests as read-only input. A test that has to add or break files copies what it
// needs into a fresh folder first.
std::filesystem::path Assets() {
    return std::filesystem::path(STEPSTONE_TEST_DATA) / "audio";
}

// A world over empty scenes named like the game's, with a progress model, a scene-change watcher and
// recording sound and haptics backends. Each test fills the sound list, then calls Begin().
class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() : world(WorldConfig{Assets(), test::FreshFolder("data")}) {
        world.logSink = [this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        };
        world.types.Add<AudioManager>();
        auto recording = std::make_unique<RecordingAudio>();
        // The world takes ownership of the backend on the next line, so this plain pointer is
        // taken before the move and stays usable while the world holds it. The haptics backend is
        // handled the same way.
        audio = recording.get();
        world.audio = std::move(recording);
        auto haptic = std::make_unique<RecordingHaptics>();
        haptics = haptic.get();
        world.haptics = std::move(haptic);
        EXPECT_TRUE(world.LoadSceneNow("InitScene"));
        SceneObject* keeper = world.CreateObject("Data");
        data = keeper->AddComponent<DataManager>();
        watcher = keeper->AddComponent<OnLevelChangedManager>();
        // The manager is created but not stepped yet, which leaves each test free to fill its
        // sounds before Begin() turns them into players.
        manager = world.CreateObject("Audio")->AddComponent<AudioManager>();
    }

    // Sounds must be assigned before this call, because the first step is what builds soundsList
    // and the players. The assertion confirms that this manager became the shared instance. A
    // failure there leaves only this helper, not the calling test.
    void Begin() {
        Frames(1);
        ASSERT_EQ(AudioManager::Instance.Get(), manager);
    }
    // Every music track plus a click, in a group; all plain (no fades).
    void MusicAndClick() {
        Sounds music{"Music", {}};
        for (const char* name : kMusic) music.sound.push_back(Sound(name));
        manager->sounds = {music, Sounds{"UI", {Sound("click")}}};
    }
    // The default step is 0.1 s, so ten frames make about one second of game time at normal time
    // scale. The fade tests count on this.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // The lookup result is used without a null check, so call this only after Begin() and with a
    // name that matches an entry.
    AudioPlayer& PlayerOf(std::string_view name) { return *manager->Find(name)->audioSource; }
    // Looks only at the tracks in kMusic, so a sounding click does not count, and returns a set so
    // that expectations need no order.
    std::set<std::string> PlayingMusic() {
        std::set<std::string> playing;
        for (const char* name : kMusic)
            if (PlayerOf(name).IsPlaying()) playing.insert(name);
        return playing;
    }

    World world;
    std::vector<std::string> errors;
    // The backends belong to the world and the components to its objects; these pointers only
    // observe them.
    RecordingAudio* audio = nullptr;
    RecordingHaptics* haptics = nullptr;
    DataManager* data = nullptr;
    OnLevelChangedManager* watcher = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, LookupMatchesLowerCasedClipNamesBySubstringAndTheFirstMatchWins) {
    manager->sounds = {Sounds{"A", {Sound("Click"), Sound("chapter_1_2"), Sound("chapter_1")}},
                       Sounds{"B", {Sound("DOOR"), Sound("door_second")}}};
    Begin();
    // Three entries from group A and two from group B end up in one flat list.
    ASSERT_EQ(manager->soundsList.size(), 5u);
    const struct {
        const char* request;
        const char* found;  // clip name of the entry, or nullptr
    } cases[] = {
        {"click", "Click"},            // the clip name is lower-cased
        {"lick", "Click"},             // a substring is enough
        {"Click", nullptr},            // the request is not: capitals never match
        {"chapter_1", "chapter_1_2"},  // list order decides between overlapping names
        {"door", "DOOR"},              // the second group follows the first
        {"door_s", "door_second"},
        {"bell", nullptr},
    };
    for (const auto& c : cases) {
        const SoundSO* s = manager->Find(c.request);
        // A missing entry becomes the text "(none)" on both sides, so a null result compares and
        // prints like any other name.
        EXPECT_EQ(s ? s->clipName : "(none)", c.found ? c.found : "(none)") << c.request;
    }
    manager->Play("bell");  // matching nothing does nothing
    manager->Play("Click");
    // A frame passes before the check, so a play that reaches the backend only during a step would
    // show up as well.
    Frames(1);
    EXPECT_TRUE(audio->events.empty());
}

// A clip of the sounds folder that no entry plays joins the list after the groups, under its file's stem and
// with the default settings; listed clips and other files do not.
TEST(AudioManagerClipsTest, UnlistedClipsJoinAfterTheGroupsInNameOrder) {
    const std::filesystem::path assets = test::FreshFolder("assets");
    std::filesystem::copy(Assets(), assets, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(assets / "sounds");
    // The files are written out of name order, so the expected alpha before zeta comes from
    // sorting and not from creation order. door.ogg already has an entry and notes.txt is no clip,
    // so neither may add one.
    for (const char* file : {"zeta.ogg", "door.ogg", "alpha.ogg", "notes.txt"})
        ASSERT_TRUE(WriteFileAtomic(assets / "sounds" / file, "x"));
    World world(WorldConfig{assets, test::FreshFolder("data")});
    world.types.Add<AudioManager>();
    ASSERT_TRUE(world.LoadSceneNow("InitScene"));
    AudioManager* manager = world.CreateObject("Audio")->AddComponent<AudioManager>();
    manager->sounds = {Sounds{"Fx", {Sound("door", 0.5f)}}};
    world.Step(0.1f);
    std::vector<std::string> order;
    for (const SoundSO& s : manager->soundsList) order.push_back(s.clipName + "=" + s.clip);
    EXPECT_EQ(order, (std::vector<std::string>{"door=door.ogg", "alpha=alpha.ogg", "zeta=zeta.ogg"}));
    // The listed entry keeps its own volume; finding its file in the folder must not replace it
    // with a default one.
    EXPECT_FLOAT_EQ(manager->Find("door")->volume, 0.5f);
    const SoundSO* alpha = manager->Find("alpha");
    ASSERT_TRUE(alpha && alpha->audioSource);
    EXPECT_FLOAT_EQ(alpha->volume, 1);
    EXPECT_FALSE(alpha->loop);
}

TEST_F(AudioManagerTest, PlayersCarryTheEntrySettings) {
    // The four numbers differ from one another, so a value copied into the wrong player field
    // fails the test.
    SoundSO s = Sound("laser", 0.6f);
    s.pitch = 1.5f;
    s.stereoPan = -0.5f;
    s.spatialBlend = 0.25f;
    s.loop = true;
    manager->sounds = {Sounds{"Fx", {s}}};
    Begin();
    const AudioPlayer& p = PlayerOf("laser");
    // The players are components on the manager's own object.
    EXPECT_EQ(&p.Owner(), &manager->Owner());
    EXPECT_EQ(p.clip, "laser.ogg");
    EXPECT_FLOAT_EQ(p.volume, 0.6f);
    EXPECT_FLOAT_EQ(p.pitch, 1.5f);
    EXPECT_FLOAT_EQ(p.panStereo, -0.5f);
    EXPECT_FLOAT_EQ(p.spatialBlend, 0.25f);
    EXPECT_TRUE(p.loop);
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(AudioManagerTest, EffectsSwitchGatesEveryPlayButNoStop) {
    MusicAndClick();
    Begin();
    manager->Play("click");
    manager->Play("horror");
    // click and horror are already playing here, so the rest of the test can tell a blocked Play
    // from a Stop that still works.
    data->soundSFXVolume = false;
    manager->Play("chapter_1");
    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    manager->SceneChanged();  // the scene rule's own Play is gated too
    EXPECT_FALSE(PlayerOf("background_intro").IsPlaying());
    EXPECT_FALSE(PlayerOf("chapter_1").IsPlaying());
    EXPECT_FALSE(PlayerOf("horror").IsPlaying()) << "the scene rule still stops";
    manager->Stop("click");
    EXPECT_FALSE(PlayerOf("click").IsPlaying());
}

// The expected start equals the music column in all four rows, whatever the effects switch says.
// That is the opposite of Play(), which the effects switch gates. Each row needs a new world
// because sounds marked to play on creation start during the first step.
TEST(AudioManagerStart, PlayOnCreationFollowsTheMusicSwitchAlone) {
    const struct {
        bool music, effects, starts;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        World w(WorldConfig{Assets(), test::FreshFolder("data")});
        DataManager* d = w.CreateObject("Data")->AddComponent<DataManager>();
        d->musicVolume = c.music;
        d->soundSFXVolume = c.effects;
        AudioManager* m = w.CreateObject("Audio")->AddComponent<AudioManager>();
        SoundSO music = Sound("background_intro");
        music.playOnAwake = true;
        SoundSO faded = Sound("horror");
        // The faded entry checks that starting with a ramp obeys the same switch as a plain start.
        // The click is not marked, so it stays silent in every row.
        faded.playOnAwake = faded.isFadeIn = true;
        m->sounds = {Sounds{"Music", {music, faded, Sound("click")}}};
        w.Step(0.1f);
        EXPECT_EQ(m->Find("background_intro")->audioSource->IsPlaying(), c.starts) << c.music << c.effects;
        EXPECT_EQ(m->Find("horror")->audioSource->IsPlaying(), c.starts) << c.music << c.effects;
        EXPECT_FALSE(m->Find("click")->audioSource->IsPlaying());
    }
}

TEST_F(AudioManagerTest, FadeInReachesExactlyTheConfiguredVolumeInGameTime) {
    SoundSO s = Sound("door", 0.8f);
    s.isFadeIn = true;
    s.timeToFadeIn = 1;
    manager->sounds = {Sounds{"Fx", {s}}};
    Begin();
    manager->Play("door");
    const float before = PlayerOf("door").volume;
    // No frame has run since Play, so the ramp must start near silence in the call itself;
    // otherwise the first moment would sound at 0.8.
    EXPECT_LT(before, 0.1f);
    world.time.timeScale = 0;
    Frames(5);
    EXPECT_FLOAT_EQ(PlayerOf("door").volume, before) << "a paused game holds the ramp";
    world.time.timeScale = 1;
    // Twelve frames are 1.2 s, a little more than the 1 s ramp, so the volume must have landed on
    // 0.8 and stayed there.
    Frames(12);
    EXPECT_FLOAT_EQ(PlayerOf("door").volume, 0.8f);
    EXPECT_TRUE(PlayerOf("door").IsPlaying());
    const auto events = audio->Of("door.ogg");
    ASSERT_GE(events.size(), 8u);
    EXPECT_EQ(events.front().what, What::Played);
    EXPECT_LT(events.front().volume, 0.1f);
    // Each recorded event must be louder than the one before, so a repeated or falling value in
    // the ramp fails.
    for (std::size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i].volume, events[i - 1].volume);
    EXPECT_FLOAT_EQ(events.back().volume, 0.8f);
    // Event times follow game time. The five paused frames would add 0.5 s and give about 1.5 if
    // they counted. The tolerance allows for one frame of 0.1 s either way.
    EXPECT_NEAR(events.back().time - events.front().time, 1.0, 0.15);
}

TEST_F(AudioManagerTest, FadeOutStopsAndRestoresTheVolumeForTheNextPlay) {
    SoundSO s = Sound("bridge", 0.5f);
    s.isFadeOut = true;
    s.timeToFadeOut = 0.5f;
    manager->sounds = {Sounds{"Fx", {s}}};
    Begin();
    manager->Play("bridge");
    Frames(1);
    manager->Stop("bridge");
    // Two frames are 0.2 s of the 0.5 s fade, so the sound is quieter but still playing. The five
    // frames further down bring it to 0.7 s, past the end.
    Frames(2);
    EXPECT_TRUE(PlayerOf("bridge").IsPlaying());
    EXPECT_LT(PlayerOf("bridge").volume, 0.5f);
    Frames(5);
    EXPECT_FALSE(PlayerOf("bridge").IsPlaying());
    // The volume returns to 0.5 once the player has stopped. If it stayed at the faded level, the
    // next Play, which has no fade-in here, would be silent.
    EXPECT_FLOAT_EQ(PlayerOf("bridge").volume, 0.5f);
    EXPECT_EQ(audio->Count("bridge.ogg", What::Stopped), 1);
    manager->Play("bridge");
    Frames(1);
    EXPECT_EQ(audio->events.back().what, What::Played);
    EXPECT_FLOAT_EQ(audio->events.back().volume, 0.5f);
}

TEST_F(AudioManagerTest, OverlappingRequestsKeepTheConfiguredVolumeAndTheLatestIntent) {
    SoundSO s = Sound("background_intro", 0.7f);
    s.isFadeIn = s.isFadeOut = true;
    s.timeToFadeIn = 2;
    s.timeToFadeOut = 1;
    manager->sounds = {Sounds{"Music", {s}}};
    Begin();
    AudioPlayer& p = PlayerOf("background_intro");

    manager->Play("background_intro");
    // Five frames are 0.5 s of the 2 s fade-in, so the volume is still below 0.7 when Stop
    // arrives. The 15 frames after it outlast the 1 s fade-out. Restoring the level found at Stop
    // would therefore give less than 0.7.
    Frames(5);
    manager->Stop("background_intro");  // half way up
    Frames(15);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FLOAT_EQ(p.volume, 0.7f) << "a fade-out begun mid-fade-in restores the configured volume";

    manager->Play("background_intro");
    // 2.5 s completes the 2 s fade-in, so this Stop starts from full volume. After 0.3 s of its
    // fade-out, Play comes again with 0.7 s of the old fade left. The final 3 s cover both that
    // remainder and a whole new fade-in, so a fade-out that was not cancelled would have stopped
    // the player by then.
    Frames(25);
    manager->Stop("background_intro");
    Frames(3);
    manager->Play("background_intro");  // again while the fade-out runs
    Frames(30);
    EXPECT_TRUE(p.IsPlaying()) << "the older fade-out must not stop the new play";
    EXPECT_FLOAT_EQ(p.volume, 0.7f);
}

TEST_F(AudioManagerTest, MusicRuleForEveryScene) {
    using Set = std::set<std::string>;
    const Set chapter1{"chapter_1", "chapter_1_2"};
    // The before set is what sounds on entering the scene and the after set what must remain. The
    // chapterAgain column counts only when again is true: chapter 1 with chapterAgain 2 gives
    // horror on a replay, while chapter 1 with chapterAgain 3 and no replay still gives the
    // chapter one pair.
    const struct {
        const char* scene;
        int chapter, chapterAgain;
        bool again;
        Set before, after;
    } cases[] = {
        {"MenuScene", 1, 0, false, {"chapter_1", "chapter_1_2", "horror"}, {"background_intro"}},
        {"OutroScene", 4, 0, false, {"horror"}, {"background_intro"}},
        {"PlayScene", 1, 0, false, {"background_intro", "horror"}, chapter1},
        {"PlayScene", 2, 0, false, {"background_intro", "chapter_1", "chapter_1_2"}, {"horror"}},
        {"PlayScene", 3, 0, false, {"background_intro"}, {"horror"}},
        {"PlayScene", 4, 0, false, {"background_intro"}, {}},
        {"PlayScene", 4, 0, false, {"horror"}, {"horror"}},           // chapter 4 changes nothing else
        {"PlayScene", 1, 2, true, {"background_intro"}, {"horror"}},  // a replay goes by its own chapter
        {"PlayScene", 3, 1, true, {"background_intro"}, chapter1},
        {"PlayScene", 1, 3, false, {"background_intro"}, chapter1},  // ... and only a replay
        {"InitScene", 1, 0, false, {"background_intro"}, {"background_intro"}},
        {"IntroScene", 2, 0, false, {"horror"}, {"horror"}},
        {"OutroScene2", 1, 0, false, {"chapter_1", "chapter_1_2"}, chapter1},
    };
    MusicAndClick();
    Begin();
    for (const auto& c : cases) {
        // The cases share one manager, so tracks left from the previous row are silenced first.
        // Both loops drive the players directly, which sets the starting state without going
        // through the manager's switches or fades.
        for (const char* name : kMusic) PlayerOf(name).Stop();
        for (const std::string& name : c.before) PlayerOf(name).Play();
        data->chapterCount = c.chapter;
        data->chapterCountAgain = c.chapterAgain;
        data->isPlayingAgain = c.again;
        ASSERT_TRUE(world.LoadSceneNow(c.scene));
        // Called by hand so that the rule runs at once for the scene just loaded, without waiting
        // for the watcher.
        manager->SceneChanged();
        EXPECT_EQ(PlayingMusic(), c.after) << c.scene << " chapter " << c.chapter << "/" << c.chapterAgain;
    }
}

TEST_F(AudioManagerTest, MusicSwitchOffStopsEveryTrackAndOnReappliesTheRule) {
    MusicAndClick();
    Begin();
    for (const char* name : kMusic) PlayerOf(name).Play();
    data->musicVolume = false;
    ASSERT_TRUE(world.LoadSceneNow("MenuScene"));
    manager->SceneChanged();
    // The menu rule would start background_intro, so the empty set shows that the music switch
    // overrides the rule as well as stopping the six tracks.
    EXPECT_TRUE(PlayingMusic().empty());

    data->musicVolume = true;
    // No scene change happens here: CheckMusic applies the rule to the scene already loaded,
    // MenuScene, and so brings back its track alone.
    manager->CheckMusic();
    EXPECT_EQ(PlayingMusic(), std::set<std::string>{"background_intro"});
    data->musicVolume = false;
    manager->CheckMusic();
    EXPECT_TRUE(PlayingMusic().empty());
}

TEST_F(AudioManagerTest, SceneChangesReachTheManagerUntilItIsDisabled) {
    MusicAndClick();
    Begin();
    world.LoadScene("MenuScene");
    // LoadScene only requests the change, so frames must run for the load to happen and for the
    // watcher to report it. This test does not call SceneChanged itself.
    Frames(15);
    EXPECT_TRUE(PlayerOf("background_intro").IsPlaying()) << "the manager survives the load and hears of it";
    EXPECT_TRUE(audio->IsPlaying("background_intro.ogg"));

    manager->SetEnabled(false);
    world.LoadScene("PlayScene");
    Frames(15);
    // For chapters 1 to 4 the rule table has PlayScene silence background_intro, so its playing on
    // shows that the disabled manager no longer reacts.
    EXPECT_TRUE(PlayerOf("background_intro").IsPlaying());
    EXPECT_FALSE(PlayerOf("chapter_1").IsPlaying());
}

TEST_F(AudioManagerTest, ALaterManagerYieldsToTheFirst) {
    MusicAndClick();
    Begin();
    AudioManager* second = world.CreateObject("Audio 2")->AddComponent<AudioManager>();
    SceneObject* secondObject = &second->Owner();
    // The reference turns false once its object is destroyed, which lets the test check the
    // removal without touching the old pointer.
    Ref<SceneObject> watch(secondObject);
    Frames(1);
    EXPECT_FALSE(watch);
    EXPECT_EQ(AudioManager::Instance.Get(), manager);
}

TEST_F(AudioManagerTest, HapticsFollowTheVibrationSwitchWhileClicksStillSound) {
    MusicAndClick();
    Begin();
    const struct {
        bool vibration;
        std::vector<HapticKind> expected;
    } cases[] = {
        {true, {HapticKind::MediumImpact, HapticKind::Failure}},
        {false, {}},
    };
    for (const auto& c : cases) {
        // Both records are reset for each row. Otherwise the first row's haptics, or its click
        // still sounding, would decide the result of the second.
        haptics->played.clear();
        PlayerOf("click").Stop();
        data->vibration = c.vibration;
        ClickFeedback(*manager);
        RequestHaptic(*manager, HapticKind::Failure);
        EXPECT_EQ(haptics->played, c.expected) << c.vibration;
        EXPECT_TRUE(PlayerOf("click").IsPlaying()) << c.vibration;
    }
}

}  // namespace
}  // namespace stepstone

namespace stepstone {
namespace {

TEST(SoundDataTest, BadEntriesNameTheFileTheObjectAndTheField) {
    const auto assets = test::FreshFolder("assets");
    std::filesystem::copy_file(Assets() / "project.json", assets / "project.json");
    const struct {
        const char* entry;
        const char* field;
        const char* message;
    } cases[] = {
        {R"({"clip": "a.ogg"})", "sound[0].clipName", "required"},
        {R"({"clipName": "a"})", "sound[0].clip", "required"},
        {R"({"clipName": "a", "clip": "a.ogg", "volume": 1.5})", "sound[0].volume", "between 0 and 1"},
        {R"({"clipName": "a", "clip": "a.ogg", "pitch": -4})", "sound[0].pitch", "between -3 and 3"},
        {R"({"clipName": "a", "clip": "a.ogg", "timeToFadeIn": -1})", "sound[0].timeToFadeIn", "between 0"},
        {R"({"clipName": "a", "clip": "a.ogg", "pan": 1})", "sound[0].pan", "unknown field"},
    };
    for (const auto& c : cases) {
        // Each case is spliced in as the only sound of the only group, hence the index sound[0] in
        // the expected field names.
        const std::string scene = R"({"objects": [{"name": "Audio", "components": [{"type": "AudioManager",
            "sounds": [{"soundName": "Fx", "sound": [)" +
                                  std::string(c.entry) + "]}]}]}]}";
        ASSERT_TRUE(WriteFileAtomic(assets / "scenes" / "Sounds.json", scene));
        World w(WorldConfig{assets, test::FreshFolder("data")});
        std::string error;
        // Each error line replaces the one before, so the checks below search the last line
        // logged. The path, object, field and message must all stand in that one line.
        w.logSink = [&error](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) error = line;
        };
        // The scene names its component by type, so the type must be registered before loading;
        // otherwise the load would fail before reaching the sound fields.
        w.types.Add<AudioManager>();
        EXPECT_FALSE(w.LoadSceneNow("Sounds")) << c.entry;
        for (const char* part : {"scenes/Sounds.json", "'Audio'", c.field, c.message})
            EXPECT_NE(error.find(part), std::string::npos) << part << " missing from: " << error;
    }
}

}  // namespace
}  // namespace stepstone

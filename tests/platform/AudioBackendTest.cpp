// Clip decoding, the shared voice bookkeeping (through the recording backend) and real mixing through
// OpenAL Soft's loopback device, which renders into memory instead of a sound card.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/headless/RecordingAudio.h"
#include "platform/audio/openal/OpenAlAudio.h"
#include "platform/core/Files.h"
#include "platform/render/Render.h"
#include "tests/RuntimeFixture.h"

namespace stepstone {
namespace {

using What = RecordingAudio::What;

// Appends the low `width` bytes of v, least significant first, which is the order RIFF uses for
// its numbers. PutLe(out, 44100, 4) appends 44 AC 00 00, since 44100 is 0xAC44.
void PutLe(std::string& out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A minimal RIFF/WAVE file around raw sample bytes.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data) {
    // The format fields have a fixed order: format tag, channels, sample rate, bytes per second,
    // bytes per frame, bits per sample. The two byte counts are derived from the others; 16-bit
    // stereo at 22050 Hz gives 88200 bytes per second and 4 bytes per frame.
    std::string fmt;
    PutLe(fmt, static_cast<uint32_t>(format), 2);
    PutLe(fmt, static_cast<uint32_t>(channels), 2);
    PutLe(fmt, static_cast<uint32_t>(rate), 4);
    PutLe(fmt, static_cast<uint32_t>(rate * channels * bits / 8), 4);
    PutLe(fmt, static_cast<uint32_t>(channels * bits / 8), 2);
    PutLe(fmt, static_cast<uint32_t>(bits), 2);
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes for "WAVE", then an 8-byte header plus the
    // body for each of the two chunks. With the 16-byte format body that is 36 plus the sample
    // bytes.
    PutLe(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, static_cast<uint32_t>(fmt.size()), 4);
    out += fmt + "data";
    PutLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// The cast to unsigned keeps the two's complement bits, so -2 is written as FE FF.
std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string out;
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// A sine tone as a 16-bit mono WAV file.
std::string Tone(float seconds, float frequency = 440, int rate = 44100) {
    // Half a second at 44100 Hz makes 22050 samples. The peak of 16000 is about half of the 16-bit
    // range, so the tone itself cannot clip.
    std::vector<int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            16000 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return Wav(1, 1, rate, 16, Pcm16(samples));
}

TEST(AudioClipTest, DecodesTheWavLayoutsAndRejectsTheRest) {
    // Float samples go into the file as their raw 32-bit patterns, copied with memcpy because a
    // numeric cast would turn 0.5 into 0.
    std::string floats;
    for (float x : {0.5f, -1.0f, 2.0f}) {
        uint32_t raw = 0;
        std::memcpy(&raw, &x, sizeof raw);
        PutLe(floats, raw, 4);
    }
    // Every layout must come out as 16-bit samples. 8-bit WAV is unsigned around 128, so 0x80,
    // 0xFF and 0x00 become 0, 127 * 256 and -128 * 256; its string is built with an explicit
    // length because it contains a zero byte. Floats are expected scaled by 32767: 0.5 rounds to
    // 16384, and 2.0 is clipped to 32767.
    const struct {
        const char* what;
        std::string bytes;
        int channels;
        std::vector<int16_t> samples;
    } good[] = {
        {"16-bit stereo", Wav(1, 2, 22050, 16, Pcm16({1, -2, 300, -32768})), 2, {1, -2, 300, -32768}},
        {"8-bit mono", Wav(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)), 1, {0, 127 * 256, -128 * 256}},
        {"float mono, clipped", Wav(3, 1, 48000, 32, floats), 1, {16384, -32767, 32767}},
    };
    for (const auto& c : good) {
        std::string error;
        const std::optional<AudioClip> clip = DecodeAudioClip(std::string_view(c.bytes), &error);
        // Stops the test on a failed decode, because the next lines dereference the optional.
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->channels, c.channels) << c.what;
        EXPECT_EQ(clip->samples, c.samples) << c.what;
    }
    std::string truncated = Wav(1, 1, 44100, 16, Pcm16({1, 2, 3, 4}));
    // Cuts off the last two samples while the data chunk still announces 8 bytes, so its declared
    // size reaches 4 bytes beyond the end.
    truncated.resize(truncated.size() - 4);
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } bad[] = {
        {"text", "hello, world", "neither Ogg Vorbis nor WAV"},
        {"truncated", truncated, "runs past the end"},
        {"24-bit", Wav(1, 1, 44100, 24, std::string(6, '\0')), "8- or 16-bit PCM"},
        {"six channels", Wav(1, 6, 44100, 16, std::string(12, '\0')), "mono or stereo"},
        {"no samples", Wav(1, 1, 44100, 16, ""), "no samples"},
        {"broken ogg", "OggS" + std::string(100, '\x01'), "Ogg Vorbis"},
    };
    // Only a characteristic part of each message is compared, so the rest of its wording may
    // change without touching the table.
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(DecodeAudioClip(std::string_view(c.bytes), &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

class AudioBackendTest : public test::RuntimeTest {
  protected:
    // Creates the player silent, with only its clip set; a test configures it and calls Play
    // itself. The reference is good only while the owning object exists.
    AudioPlayer& NewPlayer(const std::string& clip, const std::string& name = "Speaker") {
        AudioPlayer* p = world.CreateObject(name)->AddComponent<AudioPlayer>();
        p->clip = clip;
        return *p;
    }
};

TEST_F(AudioBackendTest, RecordingFollowsStartsRestartsPausesVolumesAndDestruction) {
    auto recording = std::make_unique<RecordingAudio>();
    // Taken before the move below: the world owns the backend from then on, and this reference
    // reads its events for as long as world.audio is not replaced.
    RecordingAudio& audio = *recording;
    world.audio = std::move(recording);
    AudioPlayer& p = NewPlayer("a.ogg");
    // A player that was never started must leave no event, so this frame checks the empty log
    // before the first Play.
    Frames(1);
    EXPECT_TRUE(audio.events.empty());
    p.Play();
    Frames(1);
    p.Play();  // a restart between two polls still shows
    p.volume = 0.25f;
    Frames(1);
    p.Pause();
    Frames(1);
    p.UnPause();
    // Resuming and muting before the same frame must show as two events: Resumed still at 0.25,
    // then Volume at 0.
    p.mute = true;
    Frames(1);
    // Destroying the owner has to stop the voice without a call to Stop. `p` dangles after the
    // next frame and is not used again.
    world.Destroy(&p.Owner());
    Frames(1);
    std::vector<std::pair<What, float>> seen;
    for (const auto& e : audio.Of("a.ogg")) seen.emplace_back(e.what, e.volume);
    // The second Played already carries 0.25, so a volume changed along with a restart causes no
    // Volume event of its own. Stopped reports the last volume, which the mute had set to 0.
    const std::vector<std::pair<What, float>> expected{
        {What::Played, 1},      {What::Played, 0.25f}, {What::Paused, 0.25f},
        {What::Resumed, 0.25f}, {What::Volume, 0},     {What::Stopped, 0},
    };
    EXPECT_EQ(seen, expected);
}

// A suspended output holds its voices and gives back to each what its player asks: a player paused by the
// game meanwhile stays paused, one started meanwhile starts held.
TEST_F(AudioBackendTest, SuspendedOutputHoldsEveryVoiceAndResumesOnlyThePlayingOnes) {
    auto recording = std::make_unique<RecordingAudio>();
    RecordingAudio& audio = *recording;
    world.audio = std::move(recording);
    AudioPlayer& music = NewPlayer("music.ogg", "Music");
    AudioPlayer& step = NewPlayer("step.ogg", "Step");
    music.Play();
    step.Play();
    Frames(1);
    world.audio->Suspend(true);
    Frames(1);
    // This voice is already held, so pausing its player adds no second Paused event; the effect
    // shows later, when the output resumes and this voice gets no Resumed.
    step.Pause();
    AudioPlayer& late = NewPlayer("late.ogg", "Late");
    late.Play();
    Frames(2);
    world.audio->Suspend(false);
    Frames(1);
    // Lists the state changes of one clip in order. Volume events are dropped because this test is
    // about holding and resuming only.
    const auto kinds = [&audio](std::string_view clip) {
        std::vector<What> seen;
        for (const auto& e : audio.Of(clip))
            if (e.what != What::Volume) seen.push_back(e.what);
        return seen;
    };
    EXPECT_EQ(kinds("music.ogg"), (std::vector{What::Played, What::Paused, What::Resumed}));
    EXPECT_EQ(kinds("step.ogg"), (std::vector{What::Played, What::Paused}));
    // A player started during the suspension is still recorded as Played, then held at once, and
    // becomes audible only when the suspension ends.
    EXPECT_EQ(kinds("late.ogg"), (std::vector{What::Played, What::Paused, What::Resumed}));
}

class OpenAlTest : public AudioBackendTest {
  protected:
    static constexpr int kRate = 44100;

    // Writes a half-second tone and gives the world a loopback backend. If none can be opened,
    // `device` stays null and the test has to skip. Otherwise the world owns the backend and
    // `device` merely points at it.
    OpenAlTest() : sounds(test::FreshFolder("sounds")) {
        EXPECT_TRUE(WriteFileAtomic(sounds / "tone.wav", Tone(0.5f)));
        auto log = [this](std::string_view line) { logged.emplace_back(line); };
        auto loopback = OpenAlAudio::OpenLoopback(sounds, kRate, log);
        if (!loopback) return;
        device = loopback.get();
        world.audio = std::move(loopback);
    }

    struct Loudness {
        double left = 0, right = 0;
    };
    // Runs a frame, then mixes `seconds` of output and measures each channel (RMS). The mixer ramps
    // into changes over its first few milliseconds, which are left out.
    Loudness Listen(float seconds = 0.1f) {
        // The frame comes first so that changes made to players since the last call reach the
        // backend before anything is mixed.
        Frames(1);
        // Samples are interleaved left and right, hence the factor of 2: 0.02 s at 44100 Hz is 882
        // frames, or 1764 floats. This part is rendered only to move past the ramp, so a default
        // call advances playback by 0.12 s in all.
        std::vector<float> mix(static_cast<std::size_t>(0.02f * kRate) * 2);
        device->Render(mix);
        mix.resize(static_cast<std::size_t>(seconds * kRate) * 2);
        device->Render(mix);
        Loudness l;
        for (std::size_t i = 0; i < mix.size(); i += 2) {
            l.left += mix[i] * mix[i];
            l.right += mix[i + 1] * mix[i + 1];
        }
        const double frames = static_cast<double>(mix.size() / 2);
        return {std::sqrt(l.left / frames), std::sqrt(l.right / frames)};
    }

    std::filesystem::path sounds;
    OpenAlAudio* device = nullptr;
    std::vector<std::string> logged;
};

// A macro rather than a helper function, because GTEST_SKIP returns from the function it stands in
// and must therefore leave the test body itself.
#define REQUIRE_LOOPBACK() \
    if (!device) GTEST_SKIP() << "this OpenAL has no loopback device"

TEST_F(OpenAlTest, PlaysPansScalesAndStops) {
    REQUIRE_LOOPBACK();
    AudioPlayer& p = NewPlayer("tone.wav");
    // The tone lasts 0.5 s and each Listen uses 0.12 s of it. Without looping it would run out
    // during the fifth measurement after Play, and the silence checked after Stop would prove
    // nothing.
    p.loop = true;
    EXPECT_EQ(Listen().left, 0) << "nothing plays before Play";
    p.Play();
    const Loudness centre = Listen();
    EXPECT_GT(centre.left, 0.05);
    EXPECT_NEAR(centre.left / centre.right, 1, 0.05);
    EXPECT_NEAR(p.clipLength, 0.5f, 1e-3f) << "the backend tells the player its clip's length";

    p.panStereo = -1;
    const Loudness left = Listen();
    EXPECT_GT(left.left, 5 * left.right);
    p.panStereo = 1;
    const Loudness right = Listen();
    EXPECT_GT(right.right, 5 * right.left);

    p.panStereo = 0;
    p.volume = 0.5f;
    // Compared as a ratio to the centred measurement, so the check does not depend on the mixer's
    // absolute level. Half the volume must give half the RMS amplitude.
    EXPECT_NEAR(Listen().left / centre.left, 0.5, 0.05);

    p.Stop();
    EXPECT_EQ(Listen().left, 0);
}

TEST_F(OpenAlTest, OneShotsEndAndLoopsKeepGoing) {
    REQUIRE_LOOPBACK();
    AudioPlayer& once = NewPlayer("tone.wav", "Once");
    once.Play();
    // Mixes 0.62 s in total, longer than the 0.5 s tone, so the next measurement lies wholly after
    // its end.
    Listen(0.6f);
    EXPECT_EQ(Listen().left, 0);

    // The same finished player must start again, and sound after another 0.62 s can only come from
    // the loop.
    once.loop = true;
    once.Play();
    Listen(0.6f);
    EXPECT_GT(Listen().left, 0.05);
}

TEST_F(OpenAlTest, PositionedSoundsComeFromTheirPlaceAroundTheCamera) {
    REQUIRE_LOOPBACK();
    SceneObject* camera = world.CreateObject("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->SetEulerAngles({0, 90, 0});  // looking along +x, with +z on its left
    AudioPlayer& p = NewPlayer("tone.wav");
    p.Owner().SetPosition({0, 0, 4});
    p.spatialBlend = 1;
    p.loop = true;
    p.Play();
    const Loudness l = Listen();
    EXPECT_GT(l.left, 5 * l.right);
    // Without the spatial part the position must no longer matter: both channels become equal, and
    // this level serves as the reference for the distance check below.
    p.spatialBlend = 0;
    const Loudness flat = Listen();
    EXPECT_NEAR(flat.left / flat.right, 1, 0.05);
    EXPECT_LT(l.left, flat.left) << "four units away is quieter";
}

TEST_F(OpenAlTest, AClipThatCannotBeLoadedStaysSilentAndIsReportedOnce) {
    REQUIRE_LOOPBACK();
    EXPECT_TRUE(WriteFileAtomic(sounds / "noise.ogg", "not audio at all"));
    // Three different failures: a file that does not exist, one that exists but cannot be decoded,
    // and a path that leaves the sounds folder.
    for (const char* clip : {"missing.wav", "noise.ogg", "../outside.wav"}) {
        AudioPlayer& p = NewPlayer(clip);
        p.Play();
        EXPECT_EQ(Listen().left, 0) << clip;
        // Starting the failed clip again must not log again; with two starts for each of three
        // clips, the log has to end at three lines.
        p.Play();
        Listen();
    }
    // Has to be an ASSERT, since the lines below index the log.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find("sounds/missing.wav"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("neither Ogg Vorbis nor WAV"), std::string::npos) << logged[1];
    EXPECT_NE(logged[2].find("inside the sounds folder"), std::string::npos) << logged[2];
}

}  // namespace
}  // namespace stepstone

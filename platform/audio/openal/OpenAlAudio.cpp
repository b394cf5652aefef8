/*
 * Plays the voices through OpenAL, either on the default sound device or on a loopback device that
 * renders into memory. AudioVoices decides when a voice starts, stops or pauses; the hooks here
 * carry that out on one OpenAL source per voice, whose id is the voice's handle. Clips are decoded
 * on first use and their buffers shared by all voices. OpenAL calls act on the current context, so
 * BeginFrame, Render and the destructors select this one before doing anything else.
 */
#include "platform/audio/openal/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

namespace {

struct Buffer {
    ALuint id = 0;  // 0: the clip could not be loaded, so the player stays silent
    float length = 0;
};

// Normalising folds the dots first: "a/../b.ogg" becomes "b.ogg" and passes, while "a/../../b.ogg"
// becomes "../b.ogg" and is refused, as are empty and absolute paths.
bool InsideFolder(const std::filesystem::path& relative) {
    const std::filesystem::path normal = relative.lexically_normal();
    return !normal.empty() && normal.is_relative() && *normal.begin() != "..";
}

}  // namespace

// Owns the device, the context and the clip buffers. The sources belong to the voices and have to
// be deleted before this goes, since OpenAL will not delete a buffer that a source still uses.
struct OpenAlAudio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback devices only
    std::filesystem::path soundsFolder;
    LogFn log;
    std::unordered_map<std::string, Buffer> buffers;
    Mat4 listener;  // world to listener space: the main camera's placement
    bool outOfSources = false;

    // Also cleans up after a half-finished opening, hence the null checks. Buffers need a current
    // context to be deleted in, a context is detached before it is destroyed, and the device
    // closes last.
    ~Device() {
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [name, b] : buffers)
                if (b.id) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    bool Begin(const ALCint* attributes) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) return false;
        // Distance attenuation is worked out per source, from its 3D mix.
        alDistanceModel(AL_NONE);
        return true;
    }

    void Log(const std::string& line) const {
        if (log) log(line);
    }

    // The entry is made before decoding, so a failure is cached too, with id 0: it is logged once
    // and the file is not tried again. The returned reference stays valid as the map grows,
    // because unordered_map does not move its elements.
    const Buffer& Load(const std::string& clip) {
        auto [it, added] = buffers.try_emplace(clip);
        if (!added) return it->second;
        std::string error = "not a file inside the sounds folder";
        std::optional<AudioClip> decoded;
        if (InsideFolder(clip)) decoded = DecodeAudioClip(soundsFolder / clip, &error);
        if (!decoded) {
            Log("audio: sounds/" + clip + ": " + error);
            return it->second;
        }
        Buffer& b = it->second;
        alGenBuffers(1, &b.id);
        // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, or 176400
        // bytes.
        alBufferData(b.id, decoded->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     decoded->samples.data(), static_cast<ALsizei>(decoded->samples.size() * sizeof(int16_t)),
                     decoded->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b.id);
            b.id = 0;
            Log("audio: sounds/" + clip + ": the device refused the clip");
        }
        b.length = decoded->LengthSeconds();
        return b;
    }
};

std::unique_ptr<AudioOutput> OpenAudioOutput(const std::filesystem::path& soundsFolder,
                                             const std::function<void(std::string_view)>& log) {
    return OpenAlAudio::OpenDevice(soundsFolder, log);
}

OpenAlAudio::OpenAlAudio(std::unique_ptr<Device> device, std::filesystem::path soundsFolder, LogFn log)
    : device_(std::move(device)) {
    device_->soundsFolder = std::move(soundsFolder);
    device_->log = std::move(log);
}

OpenAlAudio::~OpenAlAudio() {
    // The voices are released here because a virtual Release called from the base destructor would
    // no longer reach this class. device_ is destroyed after this body, so the sources go before
    // the buffers.
    alcMakeContextCurrent(device_->context);
    ReleaseAll();
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDevice(std::filesystem::path soundsFolder, LogFn log) {
    auto d = std::make_unique<Device>();
    d->device = alcOpenDevice(nullptr);
    if (!d->device || !d->Begin(nullptr)) {
        if (log) log("audio: no sound device; playing silently");
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(
        new OpenAlAudio(std::move(d), std::move(soundsFolder), std::move(log)));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenLoopback(std::filesystem::path soundsFolder, int sampleRate,
                                                       LogFn log) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto d = std::make_unique<Device>();
    d->device = open ? open(nullptr) : nullptr;
    if (!d->device) return nullptr;
    d->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(d->device, "alcRenderSamplesSOFT"));
    // Plain stereo panning, so what a test reads back does not depend on a listening model.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!d->renderSamples || !d->Begin(attributes)) return nullptr;
    return std::unique_ptr<OpenAlAudio>(
        new OpenAlAudio(std::move(d), std::move(soundsFolder), std::move(log)));
}

void OpenAlAudio::Render(std::span<float> stereo) {
    if (!device_->renderSamples) return;
    alcMakeContextCurrent(device_->context);
    // The count is in frames of two floats, left and right: a span of 960 floats asks for 480
    // frames.
    device_->renderSamples(device_->device, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
}

void OpenAlAudio::BeginFrame(World& world) {
    alcMakeContextCurrent(device_->context);
    const Camera* camera = world.MainCamera();
    device_->listener = camera ? camera->Owner().WorldToLocal() : Mat4();
}

// A voice that gets no clip or no source keeps handle 0, which the other hooks skip; the next Play
// comes through here and tries again for a source.
void OpenAlAudio::Start(Voice& voice, AudioPlayer& player, World& world) {
    const Buffer& clip = device_->Load(player.clip);
    if (!clip.id) return;
    if (!voice.handle) {
        ALuint source = 0;
        // Clears any earlier error, so the check below judges alGenSources alone.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            // The flag stays set, so the message is logged once per device rather than at each
            // failed start.
            if (!std::exchange(device_->outOfSources, true))
                device_->Log("audio: out of voices; some sounds stay silent");
            return;
        }
        // Positions are taken relative to the listener, so OpenAL's own listener stays put and
        // Follow supplies coordinates already in listener space.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        voice.handle = source;
    }
    const ALuint source = voice.handle;
    // OpenAL refuses a new buffer on a source that is playing or paused, so a restart has to stop
    // it first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip.id));
    // Gives the player's clock an end to stop or loop at; a length already set is kept.
    if (player.clipLength <= 0) player.clipLength = clip.length;
    // Volume, pitch and position are applied before the first sample sounds.
    Follow(voice, player, world);
    // A player that was already running when its voice appeared joins where its clock stands.
    if (player.PlaybackTime() > 0 && clip.length > 0)
        alSourcef(source, AL_SEC_OFFSET, std::fmod(player.PlaybackTime(), clip.length));
    // An offset set on a stopped source takes effect at this play: with the clock at 7.5 s and a 3
    // s clip, it begins 1.5 s in.
    alSourcePlay(source);
}

void OpenAlAudio::Stop(Voice& voice, World& /*world*/) {
    if (voice.handle) alSourceStop(voice.handle);
}

void OpenAlAudio::Pause(Voice& voice, bool paused, World& /*world*/) {
    if (!voice.handle) return;
    // Playing a paused source resumes it where it was held, so no offset is needed.
    if (paused)
        alSourcePause(voice.handle);
    else
        alSourcePlay(voice.handle);
}

// Flat playback puts the source on a unit circle around the listener by its stereo pan; positioned
// playback points it at the object and attenuates by distance (1/d beyond one unit). The 3D mix
// blends the two.
void OpenAlAudio::Follow(Voice& voice, const AudioPlayer& player, World& /*world*/) {
    if (!voice.handle) return;
    const float pan = std::clamp(player.panStereo, -1.0f, 1.0f);
    // Pan -1..1 maps to -90..90 degrees: 0 is straight ahead, 1 is (1, 0, 0) and 0.5 is about
    // (0.71, 0, 0.71).
    const float angle = pan * std::numbers::pi_v<float> / 2;
    Vec3 direction{std::sin(angle), 0, std::cos(angle)};
    float gain = EffectiveVolume(player);
    const float blend = std::clamp(player.spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        const Vec3 local = device_->listener.MultiplyPoint3x4(player.Owner().Position());
        const float distance = local.Length();
        // An object at the listener's own position has no direction, so the pan's direction stands
        // in and nothing is divided by zero.
        const Vec3 towards = distance > 1e-4f ? local * (1 / distance) : direction;
        const Vec3 mixed = LerpUnclamped(direction, towards, blend);
        // Opposite directions cancel out at blend 0.5, for example pan 0 with the object straight
        // behind; the object's direction is then used.
        direction = mixed.Length() > 1e-4f ? mixed : towards;
        // At distance 4 and blend 0.5 the factor is halfway between 1 and 0.25, so 0.625. Within
        // one unit there is no loss.
        gain *= Lerp(1.0f, 1 / std::max(distance, 1.0f), blend);
    }
    const ALuint source = voice.handle;
    // OpenAL looks down -z; the game looks down +z.
    alSource3f(source, AL_POSITION, direction.x, direction.y, -direction.z);
    alSourcef(source, AL_GAIN, gain);
    // The sign is dropped, as in the player's clock, and since OpenAL wants a pitch above zero, 0
    // becomes 0.01.
    alSourcef(source, AL_PITCH, std::clamp(std::fabs(player.pitch), 0.01f, 3.0f));
    alSourcei(source, AL_LOOPING, player.loop ? AL_TRUE : AL_FALSE);
    voice.shownVolume = gain;
}

// Clearing the handle makes a second Release do nothing.
void OpenAlAudio::Release(Voice& voice) {
    if (!voice.handle) return;
    const ALuint source = voice.handle;
    alSourceStop(source);
    alDeleteSources(1, &source);
    voice.handle = 0;
}

}  // namespace stepstone

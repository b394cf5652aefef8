#pragma once
// Sound data: a clip decoded from an Ogg Vorbis or WAV file into 16-bit samples.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stepstone {

struct AudioClip {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // interleaved when there are two channels

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    float LengthSeconds() const { return sampleRate > 0 ? static_cast<float>(Frames()) / sampleRate : 0; }
};

// Decodes by content (an "OggS" or "RIFF....WAVE" header), mono or stereo. WAV holds 8- or 16-bit PCM
// or 32-bit float. nullopt with *error set for a missing, unreadable or unsupported file.
std::optional<AudioClip> DecodeAudioClip(const std::filesystem::path& file, std::string* error = nullptr);
std::optional<AudioClip> DecodeAudioClip(std::string_view bytes, std::string* error = nullptr);

}  // namespace stepstone

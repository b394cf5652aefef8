/*
 * Turns the bytes of a sound file into interleaved 16-bit samples. The path overload reads the
 * file and hands its bytes to the other overload, which picks the Ogg Vorbis or WAV decoder by the
 * header rather than the file name. Both decoders fill the caller's clip and report trouble
 * through Fail, whose false travels back up and becomes nullopt, so a half-filled clip is dropped.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

// Debian's libstb carries the decoder's implementation; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace stepstone {

namespace {

// 32 * 1,048,576 = 33,554,432 bytes, the limit the path overload gives ReadFile.
constexpr std::size_t kMaxClipBytes = 32u << 20;

// Always returns false, so a decoder can set the message and give up in one return statement; a
// null error just drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// Starts at the last byte and shifts it up, so the bytes 34 12 (hex) give 0x1234. The caller makes
// sure that at + width lies within bytes, and width is at most 4.
uint32_t ReadLe(std::string_view bytes, std::size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The frame count a "LOOPLENGTH=n" comment gives (looped clips carry a little of their start after the
// end, so the decoder's handling of the final block cannot cut into the loop); 0 when there is none.
std::size_t LoopLength(stb_vorbis* v) {
    const stb_vorbis_comment c = stb_vorbis_get_comment(v);
    for (int i = 0; i < c.comment_list_length; ++i) {
        const std::string_view entry = c.comment_list[i];
        constexpr std::string_view key = "LOOPLENGTH=";
        // Also turns away a bare key with no digits after it.
        if (entry.size() <= key.size()) continue;
        bool same = true;
        // Only the file's side is upper-cased, so "looplength=" matches too as long as key itself
        // stays in capitals.
        for (std::size_t k = 0; k < key.size(); ++k)
            same = same && std::toupper(static_cast<unsigned char>(entry[k])) == key[k];
        if (same) return ParseNumber<std::size_t>(entry.substr(key.size())).value_or(0);
    }
    return 0;
}

bool DecodeOgg(std::string_view bytes, AudioClip& clip, std::string* error) {
    int status = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &status, nullptr);
    if (!v) return Fail(error, "not a readable Ogg Vorbis stream");
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    clip.channels = info.channels;
    clip.sampleRate = static_cast<int>(info.sample_rate);
    // Read while the decoder is open, because the comment strings belong to it and go with
    // stb_vorbis_close.
    const std::size_t loop = LoopLength(v);
    short chunk[4096];
    int frames = 0;
    // The limit of 4096 counts shorts over both channels, while the result counts frames, hence
    // the multiplication by the channel count when copying.
    while ((frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, 4096)) > 0)
        clip.samples.insert(clip.samples.end(), chunk, chunk + frames * info.channels);
    stb_vorbis_close(v);
    if (clip.channels < 1 || clip.channels > 2) return Fail(error, "Ogg Vorbis clips must be mono or stereo");
    // Cuts the tail after the loop point: with LOOPLENGTH=1000 a stereo clip of 1200 frames
    // shrinks from 2400 to 2000 samples. A length beyond the decoded frames is ignored, since
    // resize would pad the clip with silence.
    if (loop > 0 && loop <= clip.Frames())
        clip.samples.resize(loop * static_cast<std::size_t>(clip.channels));
    return true;
}

// Scales by 32767 both ways, so -1 becomes -32767 and 1 cannot overflow. The caller replaces NaN
// first, as clamp would let it through.
int16_t ToSample(float x) {
    return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

// Walks the RIFF chunks for "fmt " and "data"; other chunks (lists, cue points) are skipped.
bool DecodeWav(std::string_view bytes, AudioClip& clip, std::string* error) {
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::string_view data;
    // The chunks start after the 12-byte RIFF/WAVE header, and each needs 8 bytes for its id and
    // size.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const uint32_t size = ReadLe(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps body within
        // the file.
        if (size > bytes.size() - body) return Fail(error, "WAV chunk runs past the end of the file");
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(ReadLe(bytes, body, 2));
            channels = static_cast<int>(ReadLe(bytes, body + 2, 2));
            rate = ReadLe(bytes, body + 4, 4);
            bits = static_cast<int>(ReadLe(bytes, body + 14, 2));
            // 0xFFFE marks the extensible format, where the real format code is the first two
            // bytes of the sub-format at offset 24.
            if (format == 0xFFFE && size >= 26) format = static_cast<int>(ReadLe(bytes, body + 24, 2));
        } else if (id == "data") {
            data = bytes.substr(body, size);
        }
        // RIFF pads chunks to an even length: a chunk of 5 bytes is followed by one filler byte.
        at = body + size + (size & 1);
    }
    if (channels < 1 || channels > 2) return Fail(error, "WAV must be mono or stereo");
    if (rate < 1000 || rate > 192000) return Fail(error, "WAV sample rate out of range");
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool floats = format == 3 && bits == 32;
    if (!pcm && !floats) return Fail(error, "WAV must hold 8- or 16-bit PCM or 32-bit float samples");
    clip.channels = channels;
    clip.sampleRate = static_cast<int>(rate);
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    // Rounds down to whole frames: 7 bytes of 16-bit stereo give 3 samples, then 1 frame, so count
    // is 2.
    const std::size_t count =
        data.size() / width / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * width;
        // 8-bit WAV is unsigned with silence at 128, so 0 maps to -32768 and 255 to 32512.
        if (bits == 8) {
            clip.samples[i] =
                static_cast<int16_t>((static_cast<int>(static_cast<unsigned char>(data[at])) - 128) * 256);
        } else if (bits == 16) {
            clip.samples[i] = static_cast<int16_t>(static_cast<uint16_t>(ReadLe(data, at, 2)));
        } else {
            float x = 0;
            // The bits are assembled as an integer and copied into the float, which avoids an
            // aliasing cast.
            const uint32_t raw = ReadLe(data, at, 4);
            std::memcpy(&x, &raw, sizeof x);
            clip.samples[i] = ToSample(std::isfinite(x) ? x : 0.0f);
        }
    }
    return true;
}

}  // namespace

std::optional<AudioClip> DecodeAudioClip(std::string_view bytes, std::string* error) {
    AudioClip clip;
    bool ok = false;
    if (bytes.substr(0, 4) == "OggS")
        ok = DecodeOgg(bytes, clip, error);
    else if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
        ok = DecodeWav(bytes, clip, error);
    else
        ok = Fail(error, "neither Ogg Vorbis nor WAV");
    // A valid header with no audio behind it counts as a failure, so a returned clip has at least
    // one sample.
    if (ok && clip.samples.empty()) ok = Fail(error, "the clip holds no samples");
    if (!ok) return std::nullopt;
    return clip;
}

std::optional<AudioClip> DecodeAudioClip(const std::filesystem::path& file, std::string* error) {
    const std::optional<std::string> bytes = ReadFile(file, kMaxClipBytes);
    if (!bytes) {
        Fail(error, "cannot read the file");
        return std::nullopt;
    }
    return DecodeAudioClip(std::string_view(*bytes), error);
}

}  // namespace stepstone

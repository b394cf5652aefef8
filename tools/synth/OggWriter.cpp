/*
 * Compresses a mono buffer to Ogg Vorbis in memory and returns the file's bytes, or an empty
 * string if the encoder rejects the settings. Samples pass through libvorbis as blocks and then
 * packets, which libogg gathers into pages that Append adds to the result. The three header
 * packets must go in before any audio.
 */
#include "tools/synth/OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace synth {

namespace {

// Copies at once because the page points into the stream's own memory, which later calls may
// reuse.
void Append(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string EncodeOgg(const Buffer& sound, bool loop, float quality) {
    constexpr std::size_t kRunOn = 4096;
    Buffer samples = sound;
    // The codec's windows overlap, so a loop is followed by its own beginning to keep the sound
    // natural across the seam; one-shots get silence. The modulo covers loops shorter than 4096
    // samples.
    for (std::size_t i = 0; i < kRunOn; ++i)
        samples.push_back(loop && !sound.empty() ? sound[i % sound.size()] : 0);

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "stepstone synth");
    // Records the length without the run-on, which a player needs to know where to wrap.
    if (loop) vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(sound.size()).c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);  // a fixed serial keeps re-rendered files byte-identical

    std::string out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing forces the headers onto pages of their own, so audio starts on a fresh page as
    // Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at <= samples.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, samples.size() - std::min(at, samples.size()));
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is passed here because the bitrate manager hands the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(out, page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    // The block and the analysis state go before the info they were set up from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace synth

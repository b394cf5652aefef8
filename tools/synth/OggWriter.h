#pragma once

#include <string>

#include "tools/synth/Dsp.h"

namespace synth {

// Encodes mono samples as Ogg Vorbis at `quality` (-0.1 smallest .. 1 best); empty on failure.
// Decoders may drop part of a stream's last block, so the stream runs on past the sound: a loop
// continues into its own start and says where it ends in a LOOPLENGTH comment, a one-shot ends in
// silence.
std::string EncodeOgg(const Buffer& samples, bool loop, float quality);

}  // namespace synth

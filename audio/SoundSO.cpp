/*
 * Lists the fields that sound data may set and checks each record as it is read. Read uses the
 * Reflect list to fill the value before the range rules apply, so a rejected record can leave it
 * filled.
 */
#include "audio/SoundSO.h"

namespace stepstone {

void SoundSO::Reflect(ClassBuilder<SoundSO>& c) {
    c.Field("clipName", &SoundSO::clipName);
    c.Field("clip", &SoundSO::clip);
    c.Field("volume", &SoundSO::volume);
    c.Field("pitch", &SoundSO::pitch);
    c.Field("stereoPan", &SoundSO::stereoPan);
    c.Field("spatialBlend", &SoundSO::spatialBlend);
    c.Field("loop", &SoundSO::loop);
    c.Field("playOnAwake", &SoundSO::playOnAwake);
    c.Field("isFadeIn", &SoundSO::isFadeIn);
    c.Field("timeToFadeIn", &SoundSO::timeToFadeIn);
    c.Field("isFadeOut", &SoundSO::isFadeOut);
    c.Field("timeToFadeOut", &SoundSO::timeToFadeOut);
}

void Sounds::Reflect(ClassBuilder<Sounds>& c) {
    c.Field("soundName", &Sounds::soundName);
    c.Field("sound", &Sounds::sound);
}

bool FieldTraits<SoundSO>::Read(const Json& j, SoundSO& value, ReadContext& ctx) {
    ClassBuilder<SoundSO> b;
    SoundSO::Reflect(b);
    if (!ReadRecord(j, &value, b.fields, ctx)) return false;
    const std::string outer = ctx.field;
    auto fail = [&](const char* field, const std::string& message) {
        // The path is extended only for the message, "sounds" becoming "sounds.volume" for
        // example, and then put back so that later errors name the right place.
        ctx.field = outer + "." + field;
        const bool result = ctx.Fail(message);
        ctx.field = outer;
        return result;
    };
    auto within = [&](const char* field, float v, float lo, float hi) {
        // Both ends are allowed, and NaN fails the comparisons, so it is rejected too.
        return (v >= lo && v <= hi) ||
               fail(field, "must lie between " + std::to_string(static_cast<int>(lo)) + " and " +
                               std::to_string(static_cast<int>(hi)));
    };
    if (value.clipName.empty()) return fail("clipName", "required");
    if (value.clip.empty()) return fail("clip", "required");
    // The chain stops at the first failure, so one record reports a single range error.
    return within("volume", value.volume, 0, 1) && within("pitch", value.pitch, -3, 3) &&
           within("stereoPan", value.stereoPan, -1, 1) && within("spatialBlend", value.spatialBlend, 0, 1) &&
           within("timeToFadeIn", value.timeToFadeIn, 0, 3600) &&
           within("timeToFadeOut", value.timeToFadeOut, 0, 3600);
}

}  // namespace stepstone

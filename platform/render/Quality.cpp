/*
 * Registers the five quality settings of a RenderPipeline under their member names, so that they
 * can be reached through a ClassBuilder.
 */
#include "platform/render/Quality.h"

#include "platform/core/Reflection.h"

namespace stepstone {

void RenderPipeline::Reflect(ClassBuilder<RenderPipeline>& c) {
    c.Field("resolutionScale", &RenderPipeline::resolutionScale);
    c.Field("shadows", &RenderPipeline::shadows);
    c.Field("shadowResolution", &RenderPipeline::shadowResolution);
    c.Field("particleScale", &RenderPipeline::particleScale);
    c.Field("antiAliasing", &RenderPipeline::antiAliasing);
}

}  // namespace stepstone

/*
 * Gives the render pipeline's resolution, shadow and particle settings the names by which
 * reflection finds them.
 */
#include "platform/Quality.h"

#include "platform/Reflection.h"

namespace stepstone {

void RenderPipeline::Reflect(ClassBuilder<RenderPipeline>& c) {
    c.Field("resolutionScale", &RenderPipeline::resolutionScale);
    c.Field("shadows", &RenderPipeline::shadows);
    c.Field("shadowResolution", &RenderPipeline::shadowResolution);
    c.Field("particleScale", &RenderPipeline::particleScale);
}

}  // namespace stepstone

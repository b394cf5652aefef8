#pragma once
// Render quality: what one quality entry changes in the picture. The game's data holds one pipeline per
// entry; the renderer reads the active one from `World::renderSettings.pipeline` every frame.

namespace stepstone {

template <class T>
class ClassBuilder;

struct RenderPipeline {
    float resolutionScale = 1;    // share of the window's pixels (per side) the 3D scene is drawn at
    bool shadows = true;          // shadows of the directional light
    int shadowResolution = 2048;  // side of the shadow map in texels
    float particleScale = 1;      // share of each particle effect's emission that is drawn
    int antiAliasing = 0;         // samples per pixel of the 3D scene; 0 or 1 for none

    static void Reflect(ClassBuilder<RenderPipeline>& c);
};

}  // namespace stepstone

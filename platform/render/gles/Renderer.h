#pragma once
// Draws the world's render components (platform/Render.h) and the UI layer's draw data with OpenGL ES 3.
//
// Per frame: a shadow map of the directional light, then every camera in depth order (off-screen ones into
// their own textures), meshes drawn instanced one call per shape, the contact shadows in one call, then
// lines, particles and sprites in batches, then the UI. The 3D scene is drawn at the quality's resolution
// scale and stretched to the window. Needs a current OpenGL ES 3 context for its whole life.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImDrawData;

namespace stepstone {

class World;
class UILayer;

struct FrameStats {
    int sceneDrawCalls = 0;  // shadow pass and cameras
    int uiDrawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    int samples = 0;  // multisampling of the 3D scene this frame; 0 for none
    int DrawCalls() const { return sceneDrawCalls + uiDrawCalls; }
};

class Renderer {
  public:
    // Null with *error set when the context is not OpenGL ES 3 or the shaders do not build.
    static std::unique_ptr<Renderer> Create(World& world, std::string* error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Hands the UI layer's font to the GPU and lets its images find camera textures.
    void ConnectUI(UILayer& ui);

    // Draws one frame into the default framebuffer of the given size in pixels.
    void Render(int width, int height, ImDrawData* ui);
    const FrameStats& Stats() const { return stats_; }

    // The texture a camera with this render target draws into; 0 before it has drawn.
    std::uintptr_t TextureFor(std::string_view renderTarget) const;

    // What the last Render drew, RGBA rows from the top.
    std::vector<unsigned char> ReadPixels(int width, int height) const;
    // Writes what the last Render drew as a PNG file.
    bool SaveScreenshot(const std::filesystem::path& file, int width, int height, std::string* error) const;

  private:
    struct State;
    explicit Renderer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
    FrameStats stats_;
};

}  // namespace stepstone

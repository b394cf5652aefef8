/*
 * Draws the world with OpenGL ES 3. Each Render call gathers mesh renderers into one batch per
 * mesh, uploads their instances in a single buffer, moves particles on, fills the shadow map,
 * draws the enabled cameras in order of depth and lays the UI on top. State keeps the GL objects
 * and the frame's data these steps hand on, so their order matters: the shadow and camera passes
 * read offsets set by the upload. Meshes, sprite pictures and off-screen targets are made on first
 * use and kept until the destructor. The code needs a current GL context from Create to the
 * destructor.
 */
#include "platform/render/gles/Renderer.h"

#include <GLES3/gl3.h>
#include <imgui/imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/render/gles/MeshShapes.h"
#include "platform/render/gles/Shaders.h"
#include "platform/ui/imgui/UILayer.h"

namespace stepstone {
namespace {

// Length of the light arrays DrawCamera sends to the shader; point lights beyond the four nearest
// the eye are left out.
constexpr int kMaxPointLights = 4;
// Bounds what DrawFlat has to build for one effect: 4096 quads of 6 vertices with 9 floats each
// come to 221184 floats.
constexpr std::size_t kMaxParticlesPerEffect = 4096;
// Must equal the 7 attributes of 4 floats (locations 2 to 8) that Mesh enables and BindInstances
// points at. Another group of floats needs both of those loops widened as well.
constexpr int kInstanceFloats = 28;  // model matrix, colour, emission, grid shading
// DrawFlat and DrawContactShadows share this 3 + 4 + 2 layout but fill it with different things;
// the attribute pointers set in Create depend on it too.
constexpr int kFlatFloats = 9;       // position, colour, uv

// Returns 0 on failure, which Link takes as its signal to stop. The driver's log is cut to the
// 1024-byte buffer, and a null `error` just drops the text.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Builds a program from two sources, or returns 0 with the first failure in *error: the fragment
// shader is not tried once the vertex shader has failed. On that path either name may be 0, which
// glDeleteShader ignores.
GLuint Link(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader that is still attached is only marked for deletion, so the program keeps what it
    // needs and frees both shaders when it is deleted itself.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// GL takes an offset into the bound buffer through a pointer parameter; the result is never an
// address to read from.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// View space looks along +z, as for the perspective cameras; clip depth -1..1.
Mat4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    // Writes only the scale and depth terms and relies on Mat4's default for the rest. With near
    // 0.1 and far 40, depth 0.1 maps to (0.2 - 40.1) / 39.9 = -1 and depth 40 to (80 - 40.1) /
    // 39.9 = 1.
    Mat4 m;
    m.At(0, 0) = 1 / halfWidth;
    m.At(1, 1) = 1 / halfHeight;
    m.At(2, 2) = 2 / (farPlane - nearPlane);
    m.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

// GL names and bounds of one mesh. A vao of 0 means the name could not be loaded; Mesh then hands
// out nullptr, so batches only ever hold meshes that can be drawn.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    Vec3 low, high;  // local bounds
};

// Copied byte for byte into a vertex buffer, 112 bytes each. Floats 0 to 15 are the model matrix
// by columns (position at 12 to 14), 16 to 19 the colour with alpha at 19, 20 to 22 the emission,
// 23 whether shadows are received, and 24 to 27 the grid shading.
struct Instance {
    float data[kInstanceFloats];
};

// One mesh with everything that draws it this frame. The mesh pointer stays good because std::map
// never moves its entries. `instances` and `fades` run in parallel and must grow together.
struct Batch {
    const GpuMesh* mesh = nullptr;
    std::vector<Instance> instances;
    std::vector<bool> fades;        // per instance: whether it thins away near the lens
    std::size_t firstInstance = 0;  // in the frame's instance buffer
    std::vector<Instance> casters;  // the ones that cast shadows
    std::size_t firstCaster = 0;
};

// The lifetime is kept above zero at emission, because DrawFlat divides by it to fade the particle
// out.
struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;
};

// Lives as long as its effect, across frames. The ref is held beside the map's raw key so that a
// dead effect can be told from a living one.
struct ParticleState {
    Ref<ParticleEffect> effect;
    std::vector<Particle> particles;
    float owed = 0;  // fractional particles still to emit
};

// A framebuffer of 0 means not built yet. Only one of `color` and `colorBuffer` is in use at a
// time; the other stays 0.
struct Target {
    GLuint framebuffer = 0, color = 0, colorBuffer = 0, depth = 0;  // colour as a texture or a renderbuffer
    int width = 0, height = 0;
};

// Works on a target that was never built, since GL ignores the name 0 in these calls. The reset at
// the end clears the size too, so the next Ensure call builds afresh.
void DeleteTarget(Target& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.colorBuffer);
    glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

// A framebuffer with a colour texture (or renderbuffer) and a depth renderbuffer.
void EnsureTarget(Target& t, int width, int height, bool texture) {
    // Returns without binding anything when the size is unchanged but leaves the new framebuffer
    // bound after a rebuild, so callers bind the one they want themselves.
    if (t.framebuffer && t.width == width && t.height == height) return;
    // A change of size makes a new colour texture as well, so users of a render target should look
    // its id up by name rather than hold on to it.
    DeleteTarget(t);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    if (texture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and a texture without them would sample as
        // black; the filter has to be set for each texture made here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, t.colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colorBuffer);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

}  // namespace

// Everything behind the Renderer: GL objects that last, followed by data rebuilt each frame. It
// holds a reference to the world, which therefore has to outlive it.
struct Renderer::State {
    World& world;
    // All are set once Create has succeeded. `flat` and `contact` share a vertex shader, and
    // `litFading` is `lit` compiled with one extra define.
    GLuint lit = 0, litFading = 0, depth = 0, flat = 0, contact = 0, ui = 0, sky = 0;
    GLuint instanceBuffer = 0, nearBuffer = 0, flatBuffer = 0, flatVao = 0, uiVao = 0, uiVertices = 0,
           uiIndices = 0;
    GLuint skyVao = 0;  // no attributes: the sky's corners come from the vertex index
    // `white` is a single white texel for geometry without a picture, so lines and plain sprites
    // go through the same program as textured ones. SpriteTexture also hands it out for missing
    // files.
    GLuint white = 0, fontTexture = 0;
    GLuint particleTextures[2] = {};  // by ParticleShape
    GLuint shadowFramebuffer = 0, shadowMap = 0;
    // The side the shadow map was last allocated with; 0 until the first shadow pass, which forces
    // that pass to allocate it.
    int shadowSize = 0;
    // Holds the scene at its own resolution before it goes to the window; used when the scene is
    // scaled down or multisampled.
    Target scaled;
    Target multisampled;
    int multisampledSamples = 0;
    // By the name a camera gives as its render target. Entries are added by Render and looked up
    // by TextureFor.
    std::map<std::string, Target, std::less<>> renderTargets;
    std::map<std::string, GpuMesh, std::less<>> meshes;  // an empty mesh marks a name that failed to load
    std::map<std::string, GLuint, std::less<>> spriteTextures;
    // Keyed by address, which a later effect may reuse; SimulateParticles compares the stored ref
    // before it trusts an entry.
    std::unordered_map<const ParticleEffect*, ParticleState> particles;
    Random random{0x2545F491u};  // its own source, so drawing never shifts the game's draws
    // Points into the owning Renderer and is set by its constructor, so nothing may count a draw
    // before that.
    FrameStats* stats = nullptr;
    // A rasteriser that runs on the processor pays for every sample in full, so it draws without
    // multisampling whatever the quality asks.
    bool softwareRasteriser = false;

    // Frame data.
    std::vector<Batch> batches;
    // Scratch space, cleared and refilled by DrawContactShadows and then by DrawFlat for each
    // camera; neither may expect the other's contents.
    std::vector<float> flatVertices;
    // Written by ShadowPass and read by each DrawCamera after it. When this is false the matrix
    // below may be left over from an earlier frame, and the shader is told so through uShadows.
    bool shadowsOn = false;
    Mat4 lightViewProjection;
    Vec3 lightDirection{0, -1, 0};
    Color lightColor = Color::Black();

    explicit State(World& w) : world(w) {}

    void CountDraw() { ++stats->sceneDrawCalls; }

    // Built or loaded on first use; `user` is named if the mesh cannot be had (reported once per name).
    const GpuMesh* Mesh(const std::string& name, const SceneObject& user);
    GLuint SpriteTexture(const std::string& image);
    void CollectMeshes();
    void UploadInstances();
    void BindInstances(GLuint buffer, std::size_t first);
    void SimulateParticles(float dt, float share);
    void ShadowPass(const RenderPipeline& pipeline);
    void DrawCamera(const Camera& camera, int width, int height);
    void DrawSky(const Mat4& viewProjection);
    void EnsureMultisampled(int width, int height, int samples);
    void DrawFlat(const Camera& camera, const Mat4& viewProjection);
    void DrawContactShadows(const Mat4& viewProjection);
    void DrawUI(ImDrawData* data, int width, int height);
};

// --- resources ---------------------------------------------------------------------------------------------

const GpuMesh* Renderer::State::Mesh(const std::string& name, const SceneObject& user) {
    // A failed name is found here as well, with a vao of 0, so a missing file is neither read nor
    // reported again each frame.
    if (auto found = meshes.find(name); found != meshes.end())
        return found->second.vao ? &found->second : nullptr;
    // Built-in names win: a model file called "box" in the resources folder would never be opened.
    std::optional<MeshData> data = BuiltInShape(name);
    if (!data) {
        std::string error = "not a built-in shape, and no model file resources/" + name;
        const auto file = world.resources.AssetsFolder() / "resources" / name;
        // ParseObj replaces the text about the missing file with its own reason, so the log tells
        // a file that is absent from one that does not parse.
        if (auto text = ReadFile(file)) data = ParseObj(*text, &error);
        if (!data)
            world.LogError("object '" + user.name + "': field 'MeshRenderer.mesh': '" + name + "': " + error);
    }
    // The entry is made before the check for data, because on failure the empty GpuMesh is itself
    // the mark that stops further tries.
    GpuMesh& mesh = meshes[name];
    if (!data) return nullptr;
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(float)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(3 * sizeof(float)));
    glGenBuffers(1, &mesh.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    // Locations 2 to 8 advance once per instance rather than per vertex. They have no buffer yet,
    // so BindInstances has to run with this vertex array bound before each draw.
    for (GLuint a = 2; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    mesh.indexCount = static_cast<GLsizei>(data->indices.size());
    // Starts inside out, so the first vertex sets both ends: x values of -0.5, 0.5 and 0 leave low
    // at -0.5 and high at 0.5. DrawCamera uses the result to find the mesh's nearest point to the
    // eye.
    mesh.low = Vec3::One() * 1e9f;
    mesh.high = Vec3::One() * -1e9f;
    for (std::size_t v = 0; v < data->VertexCount(); ++v)
        for (int k = 0; k < 3; ++k) {
            mesh.low[k] = std::min(mesh.low[k], data->vertices[v * 6 + static_cast<std::size_t>(k)]);
            mesh.high[k] = std::max(mesh.high[k], data->vertices[v * 6 + static_cast<std::size_t>(k)]);
        }
    // The index buffer binding belongs to the vertex array; with this one still bound, the next
    // index buffer bound elsewhere would replace the mesh's own.
    glBindVertexArray(0);
    return &mesh;
}

// Loads resources/<image>.png on first use. An extension in the name is replaced, so "flag" and
// "flag.jpg" both open flag.png, though each spelling is cached as an entry of its own.
GLuint Renderer::State::SpriteTexture(const std::string& image) {
    if (image.empty()) return white;
    if (auto found = spriteTextures.find(image); found != spriteTextures.end()) return found->second;
    GLuint texture = white;
    const auto file = (world.resources.AssetsFolder() / "resources" / image).replace_extension(".png");
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image expand any picture to RGBA, which matches the upload format below
    // whatever channels the file has.
    if (unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4)) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        stbi_image_free(pixels);
    }
    spriteTextures[image] = texture;  // a missing picture draws as a tinted square
    return texture;
}

// --- per frame -------------------------------------------------------------------------------------------

void Renderer::State::CollectMeshes() {
    // Empties the lists but keeps the batches and their capacity, so a steady scene settles into
    // few allocations.
    for (Batch& b : batches) {
        b.instances.clear();
        b.fades.clear();
        b.casters.clear();
    }
    // The returned reference lasts only until the next call, since push_back may move the batches.
    // The search is linear, which is fine while the scene uses few different meshes.
    auto batchFor = [this](const GpuMesh* mesh) -> Batch& {
        for (Batch& b : batches)
            if (b.mesh == mesh) return b;
        batches.push_back({mesh, {}, {}, 0, {}, 0});
        return batches.back();
    };
    for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->IsEnabled() || renderer->Owner().IsDestroyPending()) continue;
        const GpuMesh* mesh = Mesh(renderer->mesh, renderer->Owner());
        if (!mesh) continue;
        Instance instance;
        const Mat4 model = renderer->Owner().LocalToWorld();
        std::copy(model.m, model.m + 16, instance.data);
        const Color c = renderer->color, e = renderer->emission;
        // Grid shading goes out two up, so zero means none.
        const float lift = renderer->gridShaded ? 2.0f : 0.0f;
        const auto& shade = renderer->edgeShade;
        // Fills floats 16 to 27 of the instance. The order is a contract with the shader's
        // attributes and with DrawCamera, which reads the alpha back from float 19.
        const float rest[12] = {c.r,
                                c.g,
                                c.b,
                                c.a,
                                e.r,
                                e.g,
                                e.b,
                                renderer->receiveShadows ? 1.0f : 0.0f,
                                shade[0] + lift,
                                shade[1] + lift,
                                shade[2] + lift,
                                shade[3] + lift};
        std::copy(rest, rest + 12, instance.data + 16);
        Batch& batch = batchFor(mesh);
        batch.instances.push_back(instance);
        batch.fades.push_back(renderer->nearFade);
        if (renderer->castShadows) batch.casters.push_back(instance);
        ++stats->meshInstances;
    }
}

void Renderer::State::UploadInstances() {
    // Each batch's instances are followed directly by its casters. With 3 instances and 2 casters
    // in the first batch, its firstInstance is 0, its firstCaster 3, and the next batch starts at
    // 5. Casters are stored twice so that each pass can draw one unbroken run.
    std::vector<Instance> all;
    for (Batch& b : batches) {
        b.firstInstance = all.size();
        all.insert(all.end(), b.instances.begin(), b.instances.end());
        b.firstCaster = all.size();
        all.insert(all.end(), b.casters.begin(), b.casters.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)), all.data(),
                 GL_STREAM_DRAW);
}

// Points the bound mesh's per-instance attributes at a run of the frame's instance buffer.
void Renderer::State::BindInstances(GLuint buffer, std::size_t first) {
    // ES 3.0 has no draw call that starts at a given instance, so the attribute pointers are moved
    // instead. For first = 3 the base is 3 * 112 = 336 bytes, and location 6, the colour, starts
    // at 336 + 4 * 16 = 400. The pointers are stored in the bound vertex array, so the mesh's own
    // must be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const std::size_t base = first * sizeof(Instance);
    for (GLuint a = 0; a < 7; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              Offset(base + a * 4 * sizeof(float)));
}

// Runs once per frame, before any camera, so that several cameras show the same particles. `share`
// scales the emission rate only; particles already flying are not affected.
void Renderer::State::SimulateParticles(float dt, float share) {
    // Drops effects whose ref has gone empty, before the map is searched by address below.
    std::erase_if(particles, [](const auto& entry) { return !entry.second.effect; });
    for (ParticleEffect* effect : world.FindObjectsOfType<ParticleEffect>()) {
        ParticleState& state = particles[effect];
        // True for a new entry, and for an entry left by another effect at the same address;
        // either way the effect starts without particles.
        if (state.effect != effect) state = {Ref<ParticleEffect>(effect), {}, 0};
        for (Particle& p : state.particles) {
            p.age += dt;
            p.position += p.velocity * dt;
        }
        std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.lifetime; });
        // Comes after the ageing step on purpose: a stopped or disabled effect emits nothing more,
        // but the particles it already sent out fly on and fade.
        if (!effect->IsPlaying() || !effect->IsEnabled()) continue;
        // Carries fractions over between frames. A rate of 30 with a share of 0.5 at 60 frames a
        // second owes 0.25 each frame, so one particle leaves every fourth frame instead of none
        // at all.
        state.owed += std::max(0.0f, effect->rate) * share * dt;
        const Vec3 origin = effect->Owner().Position();
        const Quat turn = effect->Owner().Rotation();
        while (state.owed >= 1 && state.particles.size() < kMaxParticlesPerEffect) {
            state.owed -= 1;
            // Out along the object's up, spread over a cone of about 25 degrees.
            const float spin = random.Value() * 2 * kPi, tilt = random.Value() * 0.45f;
            // A unit vector around local y: tilt is the angle away from y, at most 0.45 radians,
            // and spin the direction around it. The object's rotation then turns it into world
            // space.
            const Vec3 local{std::sin(tilt) * std::cos(spin), std::cos(tilt),
                             std::sin(tilt) * std::sin(spin)};
            state.particles.push_back(
                {origin, turn * local * effect->startSpeed, 0, std::max(0.01f, effect->lifetime)});
        }
        // The loop can stop with more owed when the effect is at its particle limit. Without this
        // the debt would pile up and burst out as soon as room appeared.
        state.owed = std::min(state.owed, 1.0f);
        stats->particles += static_cast<int>(state.particles.size());
    }
}

// Picks the first enabled directional light as the sun, records its direction and colour for the
// camera passes, then renders the casters' depth as seen from it. It must follow UploadInstances,
// whose buffer and firstCaster offsets it draws from.
void Renderer::State::ShadowPass(const RenderPipeline& pipeline) {
    // Set back to true only at the very end, so each early return below leaves the frame
    // unshadowed.
    shadowsOn = false;
    const Light* sun = nullptr;
    for (Light* light : world.FindObjectsOfType<Light>())
        if (light->IsEnabled() && light->lightType == LightType::Directional) {
            sun = light;
            break;
        }
    // Without a sun the colour stays black, which removes its light; the direction then keeps its
    // last value.
    lightColor = Color::Black();
    if (!sun) return;
    lightDirection = sun->Owner().Forward().Normalized();
    lightColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity,
                  1};
    if (!pipeline.shadows || !sun->castShadows) return;

    // The light's box is fitted around every shadow caster, which suits the game's compact levels.
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    bool any = false;
    for (const Batch& b : batches)
        for (const Instance& i : b.casters) {
            const Vec3 p{i.data[12], i.data[13], i.data[14]};
            // The lengths of the matrix's first three columns are the object's scales, and 5 is
            // half the side of the built-in plane, the widest of the shapes. A caster at x = 2
            // with scale 1 thus widens the box from -3 to 7. The limit of 50 below keeps one huge
            // object from thinning out the map for all others.
            const float reach = 5 * std::max({Vec3{i.data[0], i.data[1], i.data[2]}.Length(),
                                              Vec3{i.data[4], i.data[5], i.data[6]}.Length(),
                                              Vec3{i.data[8], i.data[9], i.data[10]}.Length()});
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k] - std::min(reach, 50.0f));
                high[k] = std::max(high[k], p[k] + std::min(reach, 50.0f));
            }
            any = true;
        }
    // With no casters the bounds are still inside out and would give a meaningless light matrix.
    if (!any) return;
    const Vec3 centre = (low + high) * 0.5f;
    // Half the diagonal of the box, so the view covers it from whatever direction the light comes.
    // The floor of 1 keeps the projection from dividing by almost nothing, and the limit of 200
    // keeps texels from growing without end.
    const float radius = std::max(1.0f, std::min((high - low).Length() * 0.5f, 200.0f));
    CameraPose pose;
    // A light pointing nearly straight up or down is parallel to the usual up vector, which would
    // leave the rotation undefined; forward takes its place then.
    pose.rotation = Quat::LookRotation(lightDirection,
                                       std::fabs(lightDirection.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    // Two radii back with a far plane at four puts the casters in the middle of the depth range.
    // For a radius of 10 the eye is 20 away, the casters lie between 10 and 30, and the planes are
    // at 0.1 and 40.
    pose.position = centre - lightDirection * (radius * 2);
    lightViewProjection = Orthographic(radius, radius, 0.1f, radius * 4) * ViewMatrix(pose);

    const int size = std::clamp(pipeline.shadowResolution, 256, 4096);
    // Storage is made anew only when the size setting changes; the texture and framebuffer names
    // are kept.
    if (size != shadowSize) {
        if (!shadowMap) glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, a lookup returns how far a reference depth passes the test instead
        // of the stored depth, and linear filtering blends the neighbouring results, which softens
        // shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFramebuffer) glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        shadowSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    // DrawUI left the depth test off at the end of the last frame, and GL writes no depth while
    // the test is off.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves in stripes.
    glPolygonOffset(2, 4);
    glUseProgram(depth);
    glUniformMatrix4fv(glGetUniformLocation(depth, "uViewProjection"), 1, GL_FALSE, lightViewProjection.m);
    for (const Batch& b : batches) {
        if (b.casters.empty()) continue;
        glBindVertexArray(b.mesh->vao);
        BindInstances(instanceBuffer, b.firstCaster);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.casters.size()));
        CountDraw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn = true;
}

// Draws one view into the framebuffer the caller has bound: sky, solid meshes, contact shadows,
// lines and particles and sprites, and at last the see-through and near meshes. It clears the
// whole target first, so of several cameras on the same target the last one drawn is what remains.
void Renderer::State::DrawCamera(const Camera& camera, int width, int height) {
    glViewport(0, 0, width, height);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Mat4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Vec3 eye = camera.Owner().Position();
    const RenderSettings& look = world.renderSettings;
    // Off-screen cameras (the dragged block's picture) keep their plain background and no fog.
    const bool toScreen = camera.renderTarget.empty();
    if (toScreen) DrawSky(viewProjection);

    // DrawSky may have returned with depth test, depth writes and blending all switched off; these
    // lines set them again whichever way it went.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The point lights nearest the camera; in this game that is the character's head light.
    std::vector<const Light*> points;
    for (Light* light : world.FindObjectsOfType<Light>())
        if (light->IsEnabled() && light->lightType != LightType::Directional) points.push_back(light);
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return Distance(a->Owner().Position(), eye) < Distance(b->Owner().Position(), eye);
    });
    const int count = std::min(static_cast<int>(points.size()), kMaxPointLights);
    // Zeroed, because prepare sends the arrays at full length and uPointCount tells the shader how
    // many entries count.
    float positions[kMaxPointLights * 4] = {}, colours[kMaxPointLights * 3] = {};
    for (int i = 0; i < count; ++i) {
        const Light& l = *points[static_cast<std::size_t>(i)];
        const Vec3 p = l.Owner().Position();
        // The fourth component carries the range, held above zero for the shader's sake.
        const float at[4] = {p.x, p.y, p.z, std::max(l.range, 0.01f)};
        std::copy(at, at + 4, positions + i * 4);
        const float c[3] = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity};
        std::copy(c, c + 3, colours + i * 3);
    }
    // Selects a lit program and sets all its uniforms. Uniforms belong to a program, so `lit` and
    // `litFading` each need their own call. A name the program does not use gives location -1,
    // which GL ignores.
    auto prepare = [&](GLuint program) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
        glUniformMatrix4fv(glGetUniformLocation(program, "uLightViewProjection"), 1, GL_FALSE,
                           lightViewProjection.m);
        glUniform3f(glGetUniformLocation(program, "uLightDirection"), lightDirection.x, lightDirection.y,
                    lightDirection.z);
        glUniform3f(glGetUniformLocation(program, "uLightColor"), lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(glGetUniformLocation(program, "uEye"), eye.x, eye.y, eye.z);
        glUniform3f(glGetUniformLocation(program, "uFogColor"), look.skyHorizon.r, look.skyHorizon.g,
                    look.skyHorizon.b);
        glUniform2f(glGetUniformLocation(program, "uFog"), look.fogStart, toScreen ? look.fogEnd : 0);
        // Whatever comes within a few units of the lens (a cloud, a piece flying in) thins away.
        glUniform2f(glGetUniformLocation(program, "uNearFade"), toScreen ? NearFadeStart : 0,
                    toScreen ? NearFadeEnd : 0);
        glUniform3f(glGetUniformLocation(program, "uAmbient"), look.ambientColor.r * look.ambientIntensity,
                    look.ambientColor.g * look.ambientIntensity, look.ambientColor.b * look.ambientIntensity);
        glUniform1i(glGetUniformLocation(program, "uPointCount"), count);
        glUniform4fv(glGetUniformLocation(program, "uPointPosition"), kMaxPointLights, positions);
        glUniform3fv(glGetUniformLocation(program, "uPointColor"), kMaxPointLights, colours);
        glUniform1f(glGetUniformLocation(program, "uShadows"), shadowsOn ? 1.0f : 0.0f);
        glUniform1f(glGetUniformLocation(program, "uShadowTexel"),
                    shadowSize ? 1.0f / static_cast<float>(shadowSize) : 0);
        // The shadow map sits on unit 1. Unit 0 has to be active again afterwards, because the
        // other passes bind their textures without choosing a unit.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glUniform1i(glGetUniformLocation(program, "uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE0);
    };
    // Instances near the lens fade out smoothly, and see-through ones let what lies behind them show. Both
    // are drawn after everything else, blended, and only their nearest surface shows: a depth pass first,
    // then the colour where that depth is met. The fading variant costs more per pixel, so the rest keep
    // the plain one. (The nearest point of each instance's bounds, found in the mesh's own space.)
    auto late = [&](const Batch& b, std::size_t i) {
        const Instance& instance = b.instances[i];
        if (instance.data[19] < 0.999f) return true;  // the colour's alpha
        if (!toScreen || !b.fades[i]) return false;
        Mat4 model;
        std::copy(instance.data, instance.data + 16, model.m);
        // With bounds of -0.5 to 0.5 on each axis, an unscaled object at the origin and the eye at
        // (0, 0, 3), the local point clamps to (0, 0, 0.5), 2.5 from the eye; the instance is late
        // if NearFadeEnd is larger. An eye inside the bounds clamps to itself and gives 0.
        const Vec3 local = model.Inverse().MultiplyPoint3x4(eye);
        Vec3 nearest;
        for (int k = 0; k < 3; ++k) nearest[k] = std::clamp(local[k], b.mesh->low[k], b.mesh->high[k]);
        return Distance(model.MultiplyPoint3x4(nearest), eye) < NearFadeEnd;
    };
    // One batch that had to be regrouped: `rest` instances start at `first`, and `near` more
    // follow at first + rest.
    struct Split {
        const GpuMesh* mesh;
        std::size_t first, rest, near;  // in the near buffer: the rest of the batch, then the late ones
    };
    std::vector<Split> splits;
    std::vector<Instance> regrouped;
    auto draw = [&](const GpuMesh& mesh, GLuint buffer, std::size_t first, std::size_t instances) {
        if (!instances) return;
        glBindVertexArray(mesh.vao);
        BindInstances(buffer, first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances));
        CountDraw();
    };
    prepare(lit);
    for (const Batch& b : batches) {
        // Looks for the first late instance. Usually there is none, and the batch is drawn
        // straight from the frame's buffer without a copy.
        std::size_t i = 0;
        while (i < b.instances.size() && !late(b, i)) ++i;
        if (i == b.instances.size()) {
            draw(*b.mesh, instanceBuffer, b.firstInstance, b.instances.size());
            continue;
        }
        std::vector<Instance> near,
            rest(b.instances.begin(), b.instances.begin() + static_cast<std::ptrdiff_t>(i));
        // Continues from the first late instance. In a batch of five where 2 and 4 are late,
        // `rest` becomes 0, 1, 3 and `near` becomes 2, 4, each in its old order.
        for (; i < b.instances.size(); ++i) (late(b, i) ? near : rest).push_back(b.instances[i]);
        splits.push_back({b.mesh, regrouped.size(), rest.size(), near.size()});
        regrouped.insert(regrouped.end(), rest.begin(), rest.end());
        regrouped.insert(regrouped.end(), near.begin(), near.end());
    }
    if (!splits.empty()) {
        // Filled once for the whole camera, after every batch has been looked at; the draws that
        // follow still use the `lit` program. The next camera overwrites it.
        glBindBuffer(GL_ARRAY_BUFFER, nearBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(regrouped.size() * sizeof(Instance)),
                     regrouped.data(), GL_STREAM_DRAW);
        for (const Split& split : splits) draw(*split.mesh, nearBuffer, split.first, split.rest);
    }
    DrawContactShadows(viewProjection);
    DrawFlat(camera, viewProjection);
    // Nothing is late, and no state has been changed that would need putting back.
    if (splits.empty()) return;
    prepare(litFading);
    // First pass: depth only. It covers all late instances of all batches before any colour is
    // written, so the order among them does not matter.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const Split& split : splits) draw(*split.mesh, nearBuffer, split.first + split.rest, split.near);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Second pass: colour without depth writes, passing where the first pass left its depth. The
    // offset pulls the surface a hair closer so that it does not fail against its own depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    for (const Split& split : splits) draw(*split.mesh, nearBuffer, split.first + split.rest, split.near);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // A depth clear obeys the depth mask, and no other pass sets the depth function, so both must
    // be restored here for the next camera and the next frame.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// The horizon's colour fills the screen; the gradient is drawn only when a view ray can climb above the
// horizon: looking down at a level, as the game mostly does, the water covers everything and the
// full-screen pass would be wasted.
void Renderer::State::DrawSky(const Mat4& viewProjection) {
    const RenderSettings& look = world.renderSettings;
    glClearColor(look.skyHorizon.r, look.skyHorizon.g, look.skyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Mat4 inverse = viewProjection.Inverse();
    // How steeply the view ray through a screen corner climbs: the corner is taken back to world
    // space on the near and far planes, and the y of the unit vector between them is returned.
    auto rayUp = [&](float x, float y) {
        const Vec3 from = inverse.MultiplyPoint({x, y, -1}), to = inverse.MultiplyPoint({x, y, 1});
        return (to - from).Normalized().y;
    };
    // The margin of -0.02, a little over one degree below level, keeps the gradient when a corner
    // only just dips: -0.01 in the highest corner still draws it, -0.05 does not.
    if (std::max({rayUp(-1, 1), rayUp(1, 1), rayUp(-1, -1), rayUp(1, -1)}) < -0.02f) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky);
    glUniformMatrix4fv(glGetUniformLocation(sky, "uInverseViewProjection"), 1, GL_FALSE,
                       inverse.m);  // read per corner, not per pixel
    glUniform3f(glGetUniformLocation(sky, "uSkyTop"), look.skyTop.r, look.skyTop.g, look.skyTop.b);
    glUniform3f(glGetUniformLocation(sky, "uSkyHorizon"), look.skyHorizon.r, look.skyHorizon.g,
                look.skyHorizon.b);
    glBindVertexArray(skyVao);
    // One triangle covers the screen. It writes no depth, so whatever is drawn later lies in front
    // of it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw();
}

// A multisampled colour and depth buffer the screen's cameras draw into, resolved once per frame.
void Renderer::State::EnsureMultisampled(int width, int height, int samples) {
    Target& t = multisampled;
    // The sample count is compared too, so changing the quality setting rebuilds the buffers at
    // the same size.
    if (t.framebuffer && t.width == width && t.height == height && multisampledSamples == samples) return;
    DeleteTarget(t);
    t.width = width;
    t.height = height;
    multisampledSamples = samples;
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glGenRenderbuffers(1, &t.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colorBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colorBuffer);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    // On failure the framebuffer goes back to 0, which Render reads as "draw without
    // multisampling"; the next frame tries again.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) DeleteTarget(t);
}

// All of them in one call, over the meshes and under the lines, particles and sprites. A patch lies a
// hair above its surface, so it never fights the surface for depth.
void Renderer::State::DrawContactShadows(const Mat4& viewProjection) {
    constexpr float lift = 0.03f;
    flatVertices.clear();
    for (ContactShadow* shadow : world.FindObjectsOfType<ContactShadow>()) {
        if (!shadow->IsActiveAndEnabled() || shadow->strength <= 0) continue;
        const Vec3 at = shadow->Owner().Position();
        const float soft = std::max(shadow->softness, 0.01f);
        // Negative sizes count as zero, which leaves a patch made of its soft edge alone.
        const float hx = std::max(shadow->size.x, 0.0f) * 0.5f, hz = std::max(shadow->size.y, 0.0f) * 0.5f;
        // The quad reaches past the solid part by the softness. A size of 2 x 1 with softness 0.5
        // gives hx = 1 and hz = 0.5, and a quad from -1.5 to 1.5 in x and -1 to 1 in z.
        const float ex = hx + soft, ez = hz + soft, y = shadow->surface + lift;
        const float shape[4] = {hx, hz, soft, std::min(shadow->strength, 1.0f)};
        // Fills the flat layout with other contents: the colour slot carries half sizes, softness
        // and strength, the same at all corners, and the uv slot the offset from the centre in
        // world units, which is interpolated across the patch.
        auto corner = [&](float sx, float sz) {
            flatVertices.insert(flatVertices.end(), {at.x + sx * ex, y, at.z + sz * ez});
            flatVertices.insert(flatVertices.end(), shape, shape + 4);
            flatVertices.insert(flatVertices.end(), {sx * ex, sz * ez});
        };
        corner(-1, -1), corner(1, -1), corner(1, 1);
        corner(-1, -1), corner(1, 1), corner(-1, 1);
    }
    if (flatVertices.empty()) return;
    // Patches are tested against the meshes' depth but leave none of their own, so overlapping
    // patches blend and later passes are not blocked by them.
    glDepthMask(GL_FALSE);
    glUseProgram(contact);
    glUniformMatrix4fv(glGetUniformLocation(contact, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(float)),
                 flatVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices.size() / kFlatFloats));
    CountDraw();
    glDepthMask(GL_TRUE);
}

// Builds lines, particles and sprites as quads in one vertex list, notes a run per texture, then
// uploads once and draws the runs in that order. Nothing is sorted by distance.
void Renderer::State::DrawFlat(const Camera& camera, const Mat4& viewProjection) {
    struct Run {
        GLuint texture;
        std::size_t first, count;
    };
    std::vector<Run> runs;
    flatVertices.clear();
    auto vertex = [this](Vec3 p, Color c, float u, float v) {
        flatVertices.insert(flatVertices.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, v});
    };
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color colour) {
        // Corners go round from bottom left. v is 1 at the bottom and 0 at the top, because
        // pictures and particle masks are uploaded with their top row first.
        vertex(a, colour, 0, 1), vertex(b, colour, 1, 1), vertex(c, colour, 1, 0);
        vertex(a, colour, 0, 1), vertex(c, colour, 1, 0), vertex(d, colour, 0, 0);
    };
    // Ends a run at the current end of the list. Empty runs are left out, so each recorded run
    // begins where the one before it stopped; the merging below depends on that.
    auto close = [&](GLuint texture, std::size_t firstFloat) {
        const std::size_t count = (flatVertices.size() - firstFloat) / kFlatFloats;
        if (count) runs.push_back({texture, firstFloat / kFlatFloats, count});
    };
    const Vec3 eye = camera.Owner().Position();
    const Vec3 right = camera.Owner().Right(), up = camera.Owner().Up();

    std::size_t start = flatVertices.size();
    for (LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
        if (!line->IsEnabled() || line->positions.size() < 2) continue;
        const Mat4 toWorld = line->Owner().LocalToWorld();
        for (std::size_t i = 0; i + 1 < line->positions.size(); ++i) {
            Vec3 a = line->positions[i], b = line->positions[i + 1];
            if (!line->useWorldSpace) a = toWorld.MultiplyPoint3x4(a), b = toWorld.MultiplyPoint3x4(b);
            // At right angles both to the segment and to the direction to the eye, so the ribbon
            // turns its flat side to the camera.
            const Vec3 side = Cross(b - a, eye - a).Normalized() * (line->width * 0.5f);
            // A faint halo three times as wide, so a beam still reads against a night sky.
            Color halo = line->color;
            halo.a *= 0.3f;
            // The halo is added before the core, so the core blends over it.
            quad(a - side * 3, a + side * 3, b + side * 3, b - side * 3, halo);
            quad(a - side, a + side, b + side, b - side, line->color);
        }
    }
    close(white, start);
    for (auto& [effect, state] : particles) {
        if (!state.effect) continue;
        start = flatVertices.size();
        const float half = state.effect->startSize * 0.5f;
        for (const Particle& p : state.particles) {
            Color c = state.effect->startColor;
            // Fades evenly over its life: at age 0.5 of a lifetime of 2 the alpha is multiplied by
            // 0.75. SimulateParticles has already removed anything that reached its lifetime, so
            // the factor stays above zero.
            c.a *= 1 - p.age / p.lifetime;
            // Spanned by the camera's own axes, so each particle faces the lens squarely.
            const Vec3 r = right * half, u = up * half;
            quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, c);
        }
        // The shape's number picks the texture, so its values must match the order in which Create
        // fills the array.
        close(particleTextures[static_cast<int>(state.effect->shape)], start);
    }
    for (Sprite* sprite : world.FindObjectsOfType<Sprite>()) {
        if (!sprite->IsEnabled()) continue;
        start = flatVertices.size();
        const SceneObject& o = sprite->Owner();
        // Unlike particles, sprites follow the axes and scale of their object and can be seen at
        // an angle.
        const Vec3 r = o.TransformDirection(Vec3::Right()) * (sprite->size.x * 0.5f * o.LossyScale().x);
        const Vec3 u = o.TransformDirection(Vec3::Up()) * (sprite->size.y * 0.5f * o.LossyScale().y);
        const Vec3 p = o.Position();
        quad(p - r - u, p + r - u, p + r + u, p - r + u, sprite->color);
        // May load the picture and bind a texture on the way; that does no harm here, since the
        // draw loop binds its own.
        close(SpriteTexture(sprite->image), start);
    }
    if (runs.empty()) return;

    glDepthMask(GL_FALSE);
    glUseProgram(flat);
    glUniformMatrix4fv(glGetUniformLocation(flat, "uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform1i(glGetUniformLocation(flat, "uTexture"), 0);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices.size() * sizeof(float)),
                 flatVertices.data(), GL_STREAM_DRAW);
    // Neighbouring runs on one texture (sprites of the same picture) go out as one call.
    for (std::size_t i = 0; i < runs.size();) {
        // Runs lie end to end, so adding up the counts is enough: runs of 6 vertices on textures
        // A, A and B become one call for 12 vertices and one for 6.
        std::size_t j = i + 1, count = runs[i].count;
        while (j < runs.size() && runs[j].texture == runs[i].texture) count += runs[j++].count;
        glBindTexture(GL_TEXTURE_2D, runs[i].texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[i].first), static_cast<GLsizei>(count));
        CountDraw();
        i = j;
    }
    glDepthMask(GL_TRUE);
}

// Draws Dear ImGui's lists straight to the window at full size, after the scene has been copied
// there, so text stays sharp when the scene is rendered smaller.
void Renderer::State::DrawUI(ImDrawData* data, int width, int height) {
    if (!data || data->CmdListsCount == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    // Alpha is blended on its own so that the window stays opaque under the UI: a half-clear pixel
    // over alpha 1 gives 0.5 + 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(ui);
    // The matrix maps the left edge to -1, the right to 1, the top to 1 and the bottom to -1,
    // because the UI counts y downwards. It is written column by column.
    const float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
    const float projection[16] = {
        2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(ui, "uProjection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(ui, "uTexture"), 0);
    glBindVertexArray(uiVao);
    // Window pixels per UI unit; they differ from 1 on displays where the UI's units are larger
    // than pixels.
    const float sx = static_cast<float>(width) / data->DisplaySize.x;
    const float sy = static_cast<float>(height) / data->DisplaySize.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
            const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom left. In a window 720 high, a clip from
            // y 100 to 300 becomes a box starting at 720 - 300 = 420 and 200 high. The check above
            // keeps the sizes from going negative, which GL rejects.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            // Undoes the widening done when the ids were handed to the UI by SetFontTexture or
            // TextureFor.
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           Offset(cmd.IdxOffset * sizeof(ImDrawIdx)));
            ++stats->uiDrawCalls;
        }
    }
    // Clears and blits obey the scissor box, so leaving it on would cut the next frame down to the
    // last clip rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// --- the renderer ----------------------------------------------------------------------------------------

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {
    // The state counts into this object's own stats_, and Render resets that in place, so the
    // pointer stays good while the Renderer stays where it is.
    state_->stats = &stats_;
}

// Names that were never created are 0, which GL skips, so no check is needed for passes that did
// not run.
Renderer::~Renderer() {
    State& s = *state_;
    for (auto& [name, mesh] : s.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    for (auto& [name, target] : s.renderTargets) DeleteTarget(target);
    DeleteTarget(s.scaled);
    DeleteTarget(s.multisampled);
    // Entries for missing pictures all hold the shared white texture, which is deleted once below.
    for (auto& [name, texture] : s.spriteTextures)
        if (texture != s.white) glDeleteTextures(1, &texture);
    const GLuint textures[] = {s.white, s.fontTexture, s.shadowMap};
    glDeleteTextures(3, textures);
    glDeleteTextures(2, s.particleTextures);
    glDeleteFramebuffers(1, &s.shadowFramebuffer);
    const GLuint buffers[] = {s.instanceBuffer, s.nearBuffer, s.flatBuffer, s.uiVertices, s.uiIndices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {s.flatVao, s.uiVao, s.skyVao};
    glDeleteVertexArrays(3, arrays);
    for (GLuint p : {s.lit, s.litFading, s.depth, s.flat, s.contact, s.ui, s.sky}) glDeleteProgram(p);
}

// Returns nullptr with *error set when the context is too old or a program fails to build. The
// State is made first and handed to the private constructor only when complete.
std::unique_ptr<Renderer> Renderer::Create(World& world, std::string* error) {
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        if (error) *error = "OpenGL ES 3 is not available";
        return nullptr;
    }
    auto s = std::make_unique<State>(world);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string renderer = name;
        // Names of well-known rasterisers that run on the processor; Render leaves out
        // multisampling for them.
        s->softwareRasteriser = renderer.find("llvmpipe") != std::string::npos ||
                                renderer.find("softpipe") != std::string::npos ||
                                renderer.find("SwiftShader") != std::string::npos;
    }
    s->lit = Link(shaders::kLitVertex, shaders::kLitFragment, error);
    std::string fading = shaders::kLitFragment;
    // GLSL wants #version ahead of everything else, so the define goes in after the first line
    // break rather than at the very front.
    fading.insert(fading.find('\n') + 1, "#define NEAR_FADE 1\n");
    // Each program is tried only if the one before it linked, so *error keeps the first failure
    // and the single check on `sky` stands for all seven.
    s->litFading = s->lit ? Link(shaders::kLitVertex, fading.c_str(), error) : 0;
    s->depth = s->litFading ? Link(shaders::kDepthVertex, shaders::kDepthFragment, error) : 0;
    s->flat = s->depth ? Link(shaders::kFlatVertex, shaders::kFlatFragment, error) : 0;
    s->contact = s->flat ? Link(shaders::kFlatVertex, shaders::kShadeFragment, error) : 0;
    s->ui = s->contact ? Link(shaders::kUIVertex, shaders::kUIFragment, error) : 0;
    s->sky = s->ui ? Link(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
    if (!s->sky) return nullptr;
    glGenVertexArrays(1, &s->skyVao);
    glGenBuffers(1, &s->instanceBuffer);
    glGenBuffers(1, &s->nearBuffer);

    glGenVertexArrays(1, &s->flatVao);
    // The pointers below are recorded in this vertex array together with the buffer. Refilling
    // that buffer each pass keeps them valid, so the draw methods only need to bind the array.
    glBindVertexArray(s->flatVao);
    glGenBuffers(1, &s->flatBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s->flatBuffer);
    constexpr GLsizei flatStride = kFlatFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, flatStride, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, flatStride, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, flatStride, Offset(7 * sizeof(float)));

    glGenVertexArrays(1, &s->uiVao);
    glBindVertexArray(s->uiVao);
    glGenBuffers(1, &s->uiVertices);
    glGenBuffers(1, &s->uiIndices);
    glBindBuffer(GL_ARRAY_BUFFER, s->uiVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->uiIndices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), Offset(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), Offset(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four colour bytes, normalised so that 255 arrives in the shader as 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          Offset(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s->white);
    glBindTexture(GL_TEXTURE_2D, s->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    constexpr int kParticlePixels = 32;
    const char* shapes[] = {"spark", "bat"};
    for (int k = 0; k < 2; ++k) {
        // value() would throw for an unknown shape or a size below 8; both names are known to
        // ParticleMask and 32 is large enough.
        const std::vector<uint8_t> mask = ParticleMask(shapes[k], kParticlePixels).value();
        std::vector<unsigned char> pixels;
        // White texels with the coverage as alpha, so the effect's colour alone decides the tint.
        for (const uint8_t cover : mask) pixels.insert(pixels.end(), {255, 255, 255, cover});
        glGenTextures(1, &s->particleTextures[k]);
        glBindTexture(GL_TEXTURE_2D, s->particleTextures[k]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kParticlePixels, kParticlePixels, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(s)));
}

// Uploads the font atlas and gives the UI its texture id. A second call reuses the same texture
// name and refills it, for instance after the fonts change.
void Renderer::ConnectUI(UILayer& ui) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ui.FontPixels(&pixels, &width, &height);
    State& s = *state_;
    if (!s.fontTexture) glGenTextures(1, &s.fontTexture);
    glBindTexture(GL_TEXTURE_2D, s.fontTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ui.SetFontTexture(s.fontTexture);
    // Captures this Renderer, so the UI must not call it once the Renderer is gone.
    ui.textureLookup = [this](std::string_view name) { return TextureFor(name); };
}

// 0 until a camera with that target has been drawn for the first time.
std::uintptr_t Renderer::TextureFor(std::string_view renderTarget) const {
    auto found = state_->renderTargets.find(renderTarget);
    return found == state_->renderTargets.end() ? 0 : found->second.color;
}

// Draws one frame into the window's framebuffer; `ui` may be null. The scene may take a detour:
// multisampled buffer, then a plain one, then the window, with the UI added last.
void Renderer::Render(int width, int height, ImDrawData* ui) {
    stats_ = {};
    State& s = *state_;
    World& world = s.world;
    const RenderPipeline& pipeline = world.renderSettings.pipeline;
    // A minimised window can report a size of zero, which would make empty buffers and divisions
    // by zero further on.
    width = std::max(width, 1);
    height = std::max(height, 1);

    s.CollectMeshes();
    s.UploadInstances();
    s.SimulateParticles(world.time.deltaTime, std::clamp(pipeline.particleScale, 0.0f, 1.0f));
    s.ShadowPass(pipeline);

    std::vector<const Camera*> cameras;
    for (Camera* camera : world.FindObjectsOfType<Camera>())
        if (camera->IsEnabled()) cameras.push_back(camera);
    // Cameras of equal depth keep the order in which the world listed them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // At 0.5 a window of 1280 x 720 is drawn at 640 x 360. Values from 0.999 up count as full size
    // and save the extra copy.
    const float scale = std::clamp(pipeline.resolutionScale, 0.25f, 1.0f);
    const bool scaled = scale < 0.999f;
    const int sceneWidth =
        scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale))) : width;
    const int sceneHeight =
        scaled ? std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale))) : height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples =
        s.softwareRasteriser ? 0 : std::min(pipeline.antiAliasing, static_cast<int>(maxSamples));
    if (samples > 1) s.EnsureMultisampled(sceneWidth, sceneHeight, samples);
    // False as well when the driver refused the buffer, in which case the scene goes down the
    // plain path.
    const bool multisampled = samples > 1 && s.multisampled.framebuffer;
    // A multisampled buffer resolves only into one of its own format and size, which the window's (a
    // browser canvas's above all) need not be: it resolves into our own buffer, which then goes to the
    // screen.
    const bool staged = scaled || multisampled;
    if (staged) EnsureTarget(s.scaled, sceneWidth, sceneHeight, false);
    const GLuint resolved = staged ? s.scaled.framebuffer : 0;
    stats_.samples = multisampled ? samples : 0;
    const GLuint screen = multisampled ? s.multisampled.framebuffer : resolved;

    // Comes after the shadow pass and the Ensure calls, which may have bound framebuffers of their
    // own. The clear leaves black if no camera draws to the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* camera : cameras) {
        if (camera->renderTarget.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, screen);
            s.DrawCamera(*camera, sceneWidth, sceneHeight);
            continue;
        }
        Target& target = s.renderTargets[camera->renderTarget];
        // Half the scene's size and at least 64 on a side. It is made as a texture so that the UI
        // can show it.
        EnsureTarget(target, std::max(64, sceneWidth / 2), std::max(64, sceneHeight / 2), true);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        s.DrawCamera(*camera, target.width, target.height);
    }
    if (multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.multisampled.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        // Resolving samples needs equal rectangles on both sides, so any stretching to the window
        // is left to the second copy, which can filter.
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (staged) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scaled.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    s.DrawUI(ui, width, height);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the window's framebuffer as RGBA with the top row first. Call it after Render and before
// the buffers are swapped, since their contents need not survive the swap.
std::vector<unsigned char> Renderer::ReadPixels(int width, int height) const {
    const std::size_t stride = static_cast<std::size_t>(std::max(width, 0)) * 4;
    const std::size_t rowCount = static_cast<std::size_t>(std::max(height, 0));
    std::vector<unsigned char> pixels(stride * rowCount), rows(pixels.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The vectors were sized with negative dimensions taken as zero; for those GL records an error
    // here and writes nothing.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The framebuffer's first row is the bottom one.
    for (std::size_t y = 0; y < rowCount; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((rowCount - 1 - y) * stride), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * stride));
    return rows;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file, int width, int height,
                              std::string* error) const {
    const std::vector<unsigned char> rows = ReadPixels(width, height);
    // stb_image_write returns 0 when the file cannot be written. The last argument is the bytes
    // per row, matching the tight packing of ReadPixels.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rows.data(), width * 4)) {
        if (error) *error = "cannot write the screenshot " + file.string();
        return false;
    }
    return true;
}

}  // namespace stepstone

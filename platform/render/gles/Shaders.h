/*
 * Each constant is a complete source with #version as its very first line, so a define such as
 * NEAR_FADE has to go in after that line. A vertex and a fragment stage meet through equally named
 * in and out variables, and fixed attribute locations tie each vertex stage to the buffer layout
 * set up for it. The lit stages carry instance data and light-space positions through to shading,
 * while the depth stages read the same position and matrix slots to fill depth alone. The flat
 * vertex stage serves two fragment stages, and the sky builds its corners from gl_VertexID without
 * attributes.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace stepstone::shaders {

// Instanced meshes: one model matrix, colour and emission per instance (emission.w: receives shadows).
inline constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
layout(location = 8) in vec4 aShade;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vShade;
void main() {
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vShade = aShade;
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    vEmission = aEmission;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit averages four depth comparisons half a texel off centre, with a 0.002 bias against
// self-shadowing; points outside the map count as lit. In Crease an aShade.x below 0.5 turns
// shading off; otherwise 2 is neutral, 3 darkens and 1 draws a rim, in the order +x, -x, +z, -z. A
// 3 at local x = 0.5 gives 1 - 0.45 = 0.55. Shoulder has slope 1 at 0.8, so the curve joins
// smoothly: 1.0 becomes about 0.93. Emission is added afterwards and escapes that limit, and fog
// comes last so it covers glow too. Point lights fall to a quarter at half range.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vShade;
uniform vec3 uLightDirection;   // the way the directional light travels
uniform vec3 uLightColor;       // colour times intensity
uniform vec3 uAmbient;          // colour times intensity
uniform int uPointCount;
uniform vec4 uPointPosition[4]; // xyz and range
uniform vec3 uPointColor[4];
uniform float uShadows;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;       // start and end distance; no fog when end <= start
uniform vec2 uNearFade;  // closer than x to the eye nothing is drawn, from y on all of it (NEAR_FADE)
out vec4 fragColor;

float Lit() {
    if (uShadows < 0.5 || vEmission.w < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * 0.5 * uShadowTexel, p.z - 0.002));
    return sum * 0.25;
}

// Baked grid shading: the top darkens along edges where a block rises beside it and gets a thin rim
// where it leads nowhere; the sides darken toward their foot, where they meet the ground.
float Crease() {
    if (vShade.x < 0.5) return 1.0;
    vec4 edges = vShade - 2.0;
    if (vLocalNormal.y > 0.5) {
        vec4 along = vec4(vLocal.x, -vLocal.x, vLocal.z, -vLocal.z);
        vec4 dark = max(edges, 0.0) * smoothstep(vec4(0.15), vec4(0.5), along);
        vec4 rim = max(-edges, 0.0) * smoothstep(vec4(0.4), vec4(0.47), along);
        return 1.0 - max(0.45 * max(max(dark.x, dark.y), max(dark.z, dark.w)),
                         0.3 * max(max(rim.x, rim.y), max(rim.z, rim.w)));
    }
    if (vLocalNormal.y < -0.5) return 0.7;
    return mix(0.72, 1.0, smoothstep(-0.5, 0.35, vLocal.y));
}

// Light past 0.8 rolls off toward white instead of clipping, so a pale face in full sun keeps its
// creases and texture; darker tones pass unchanged.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
}

void main() {
    float distance = length(vWorld - uEye);
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0) * Lit();
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float reach = length(toLight);
        float fade = clamp(1.0 - reach / uPointPosition[i].w, 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(reach, 1e-4)), 0.0) * fade * fade;
    }
    vec3 colour = Shoulder(vColor.rgb * light * Crease()) + vEmission.rgb;
    if (uFog.y > uFog.x) colour = mix(colour, uFogColor, smoothstep(uFog.x, uFog.y, distance));
#ifdef NEAR_FADE
    // As NearLensFade: the variant for meshes near the lens or see-through, drawn last and blended.
    float fade = uNearFade.y > uNearFade.x ? smoothstep(uNearFade.x, uNearFade.y, distance) : 1.0;
    fragColor = vec4(colour, vColor.a * fade);
#else
    fragColor = vec4(colour, vColor.a);
#endif
}
)";

// The sky: one triangle over the whole screen, coloured by how far each pixel's view ray climbs above
// the horizon.
inline constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 near = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The ray is normalised per pixel because interpolation changes its length. Its y is then the sine
// of the elevation: 0.3 gives an even mix, 0.6 (about 37 degrees) and higher the full top colour,
// and anything below the horizon stays at the horizon colour.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.6, normalize(vRay).y)), 1.0);
}
)";

// Location 1 is skipped because normals play no part in depth, which keeps the other slots equal
// to those of kLitVertex. For the shadow map, uViewProjection must hold the same matrix the lit
// pass receives as uLightViewProjection, or the shadows would shift away from their casters.
inline constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Depth is written from gl_Position without any help here, but an ES 3 program still needs a
// fragment stage to draw. No colour output is declared, so a bound colour attachment would get
// undefined values unless its writes are masked.
inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Lines, particles and sprites: coloured, optionally textured triangles in world space.
inline constexpr const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUV;
void main() {
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Untextured geometry needs a white texture bound, since the texel multiplies the vertex colour in
// every case. Alphas multiply as well: 0.5 times 0.5 leaves 0.25. The colour is not scaled by the
// resulting alpha here, so that is left to the blend function.
inline constexpr const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

// Contact shadows: flat quads in world space drawn through the flat vertex shader, each darkening what
// lies under it by a box with soft edges. The colour attribute carries the box's half size (x, z), the
// softness and the strength; the texture coordinate the spot's offset from the box's centre.
inline constexpr const char* kShadeFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
void main() {
    vec4 shape = vColor;
    vec2 past = abs(vUV) - shape.xy;
    vec2 cover = 1.0 - smoothstep(-shape.zz, shape.zz, past);
    fragColor = vec4(0.0, 0.0, 0.0, shape.w * cover.x * cover.y);
}
)";

// Texture coordinates sit at location 1 and colour at 2, the reverse of kFlatVertex, so the two
// attribute setups cannot be swapped. ImGui packs colour into four bytes, which must be fed as
// normalised values to arrive as 0 to 1. Its y axis runs downward, so uProjection has to flip it
// for the window.
inline constexpr const char* kUIVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Nothing is discarded here, so clip rectangles have to be applied outside the shader, by
// scissoring. The texel's alpha counts for images too: a camera texture holding alpha below 1
// shows up translucent when the UI is blended.
inline constexpr const char* kUIFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

}  // namespace stepstone::shaders

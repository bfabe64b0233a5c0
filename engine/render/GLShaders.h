#pragma once

namespace engine::GLShaders {

// Lit and unlit surfaces. Authored colours are what the designer picked on screen (sRGB); lighting
// runs on their linear values and the result is encoded back, so a fully lit white wall reads as
// the authored colour instead of blowing out.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadowPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
    vShadowPosition = uLightViewProjection * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Built with SHADOW_TAPS defined as 0 (no shadow map), 1 (hard) or 4 (soft) and TEXTURED as 0 or 1:
// a software rasteriser runs every branch of a shader, so a variant per filter pays only for its own.
// Colours arrive linear (the renderer squares the authored ones); gamma 2 keeps decode and encode
// to a multiply and a square root per pixel.
inline constexpr const char* kSurfaceFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPosition;
uniform vec4 uColor;       // linear
uniform vec3 uEmission;    // linear
uniform float uUnlit;      // 1 shows the colour as it is
uniform sampler2D uTexture;  // white when the material has none
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowMode;  // 0: this surface takes no shadow
uniform float uShadowStrength;
uniform float uDepthBias;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform float uVignette;
uniform vec2 uViewport;
out vec4 fragColor;

// The camera's vignette: corners darken a little, so the eye stays on the middle of the field.
float Vignette() {
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * vec2(uViewport.x / uViewport.y, 1.0) * 2.0;
    return 1.0 - uVignette * smoothstep(0.6, 1.7, length(d));
}

// Linear below the knee, then a shoulder that never reaches past 1.
vec3 Shoulder(vec3 x) {
    const float knee = 0.65;
    vec3 over = max(x - knee, vec3(0.0));
    return min(x, vec3(knee)) + (1.0 - knee) * over / (over + (1.0 - knee));
}

float Shadow() {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    p.z -= uDepthBias;
    // Outside the map nothing casts; clamping keeps the lookups in range without a branch.
    float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, p);
#else
    // Four bilinear comparisons, each blending four texels, on the corners of a square 2.5 texels
    // wide: an edge as soft as nine comparisons on a 1.5-texel grid give (the width a shadow
    // texel covers about a pixel of the field), at under half their cost in a software sampler.
    vec2 o = uShadowTexel * 1.25;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
                        texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z)));
#endif
    return mix(1.0, lit, inside * float(uShadowMode != 0));
#endif
}

void main() {
#if TEXTURED
    vec4 t = texture(uTexture, vUv);
#else
    vec4 t = vec4(1.0);
#endif
    vec4 albedo = uColor * vec4(t.rgb * t.rgb, t.a);
    vec3 n = normalize(vNormal);
    n = gl_FrontFacing ? n : -n;
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float shadow = mix(1.0, Shadow(), uShadowStrength);
    // Sky from above, a little less from below, so shapes keep their volume in the shade.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    // Sun plus sky add up past 1 on a light floor; a little less exposure keeps it off pure white.
    vec3 lit = albedo.rgb * (ambient + uLightColor * diffuse * shadow) * 0.88;
    vec3 color = mix(lit, albedo.rgb, uUnlit) + uEmission;
    fragColor = vec4(sqrt(Shoulder(color)) * Vignette(), albedo.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The camera's clear: a full-screen triangle at the far plane with a vertical gradient, drawn after
// the opaque surfaces so only the sky's pixels pay for it.
inline constexpr const char* kBackgroundVertex = R"(#version 330 core
out vec2 vScreen;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);  // depth 1: behind everything drawn
}
)";

inline constexpr const char* kBackgroundFragment = R"(#version 330 core
in vec2 vScreen;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uVignette;
uniform vec2 uViewport;
// The camera's vignette: corners darken a little, so the eye stays on the middle of the field.
float Vignette() {
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * vec2(uViewport.x / uViewport.y, 1.0) * 2.0;
    return 1.0 - uVignette * smoothstep(0.6, 1.7, length(d));
}
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, vScreen.y);
    fragColor = vec4(mix(uBottom, uTop, t) * Vignette(), 1.0);
}
)";

// Edge smoothing of the finished 3D picture on its way into the window: where the brightness
// around a pixel changes sharply, the pixel is blended along the edge it lies on. Flat areas and
// faint texture detail keep their pixel. It costs a few lookups per pixel and no more memory than
// the picture itself, where multisampling holds four of every pixel and its depth.
inline constexpr const char* kEdgeSmoothVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kEdgeSmoothFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;  // one pixel of the picture, in texture units
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The neighbourhood is read texel by texel: a fetch skips the filtering a software sampler would
// pay for at every pixel, and at the window's size it reads what a filtered lookup would.
vec3 Texel(ivec2 at, ivec2 last) { return texelFetch(uPicture, clamp(at, ivec2(0), last), 0).rgb; }
void main() {
    ivec2 last = textureSize(uPicture, 0) - 1;
    ivec2 at = ivec2(vUv * vec2(last + 1));
    vec3 centre = Texel(at, last);
    float m = Luma(centre);
    float nw = Luma(Texel(at + ivec2(-1, 1), last));
    float ne = Luma(Texel(at + ivec2(1, 1), last));
    float sw = Luma(Texel(at + ivec2(-1, -1), last));
    float se = Luma(Texel(at + ivec2(1, -1), last));
    float low = min(m, min(min(nw, ne), min(sw, se)));
    float high = max(m, max(max(nw, ne), max(sw, se)));
    if (high - low < max(0.06, high * 0.16)) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    // Across the steepest change is the edge's normal; along the edge is where to blend.
    vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float damp = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    along *= 1.0 / (min(abs(along.x), abs(along.y)) + damp);
    along = clamp(along, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 near = 0.5 * (texture(uPicture, vUv - along / 6.0).rgb + texture(uPicture, vUv + along / 6.0).rgb);
    vec3 wide = 0.5 * near +
                0.25 * (texture(uPicture, vUv - along * 0.5).rgb + texture(uPicture, vUv + along * 0.5).rgb);
    // A wide blend that reaches past the neighbourhood's range crossed another edge.
    float w = Luma(wide);
    fragColor = vec4((w < low || w > high) ? near : wide, 1.0);
}
)";

// Trails and particles: world-space vertices built on the CPU facing the camera.
inline constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kBillboardFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform bool uRound;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform float uVignette;
uniform vec2 uViewport;
// The camera's vignette: corners darken a little, so the eye stays on the middle of the field.
float Vignette() {
    vec2 d = (gl_FragCoord.xy / uViewport - 0.5) * vec2(uViewport.x / uViewport.y, 1.0) * 2.0;
    return 1.0 - uVignette * smoothstep(0.6, 1.7, length(d));
}
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uTextured) color *= texture(uTexture, vUv);
    if (uRound) {
        float r = length(vUv * 2.0 - 1.0);
        color.a *= 1.0 - smoothstep(0.35, 1.0, r);
    } else {
        // Soft edges across the strip.
        color.a *= 1.0 - smoothstep(0.6, 1.0, abs(vUv.y * 2.0 - 1.0));
    }
    if (color.a <= 0.003) discard;
    fragColor = vec4(color.rgb * Vignette(), color.a);
}
)";

}  // namespace engine::GLShaders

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

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadowPosition;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uUnlit;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowMode;  // 0 none, 1 hard, 2 soft
uniform float uShadowStrength;
uniform float uDepthBias;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// Linear below the knee, then an exponential shoulder that never reaches past 1.
vec3 Shoulder(vec3 x) {
    const float knee = 0.65;
    vec3 over = max(x - knee, vec3(0.0));
    return min(x, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}

float Shadow() {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uDepthBias;
    if (uShadowMode == 1) return texture(uShadowMap, p);
    float sum = 0.0;
    // Nine bilinear comparisons, each already blending four texels: a soft edge at a low cost.
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z));
        }
    }
    return sum / 9.0;
}

void main() {
    vec4 albedo = vec4(ToLinear(uColor.rgb), uColor.a);
    if (uTextured) {
        vec4 t = texture(uTexture, vUv);
        albedo *= vec4(ToLinear(t.rgb), t.a);
    }
    vec3 color;
    if (uUnlit) {
        color = albedo.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        float shadow = mix(1.0, Shadow(), uShadowStrength);
        // Sky from above, a little less from below, so shapes keep their volume in the shade.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        color = albedo.rgb * (ambient + uLightColor * diffuse * shadow);
    }
    if (!uUnlit) {
        // Sun plus sky add up past 1 on a light floor; a little less exposure keeps it off pure white.
        color *= 0.88;
    }
    color += ToLinear(uEmission);
    fragColor = vec4(pow(Shoulder(color), vec3(1.0 / 2.2)), albedo.a);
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

// The camera's clear: a full-screen triangle with a vertical gradient and a soft vignette.
inline constexpr const char* kBackgroundVertex = R"(#version 330 core
out vec2 vScreen;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kBackgroundFragment = R"(#version 330 core
in vec2 vScreen;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uVignette;
uniform float uAspect;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, vScreen.y);
    vec3 color = mix(uBottom, uTop, t);
    vec2 d = (vScreen - 0.5) * vec2(uAspect, 1.0) * 2.0;
    float fall = smoothstep(0.55, 1.6, length(d));
    fragColor = vec4(color * (1.0 - uVignette * fall), 1.0);
}
)";

// A full-screen darkening of the corners drawn over the scene, so the vignette frames the arena too.
inline constexpr const char* kVignetteFragment = R"(#version 330 core
in vec2 vScreen;
uniform float uVignette;
uniform float uAspect;
out vec4 fragColor;
void main() {
    vec2 d = (vScreen - 0.5) * vec2(uAspect, 1.0) * 2.0;
    float fall = smoothstep(0.6, 1.7, length(d));
    fragColor = vec4(0.0, 0.0, 0.0, uVignette * fall);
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
    fragColor = color;
}
)";

}  // namespace engine::GLShaders

// The engine's one shader text. The back end puts the version line, VERTEX_SHADER or
// FRAGMENT_SHADER, and one define per feature ahead of it:
//   FEATURE_TEXTURING              diffuse texture "uDiffuse"
//   FEATURE_LIGHTMAPS              lightmap "uLightmap" on the second texture coordinates
//   FEATURE_LIGHTING               one point light plus ambient
//   FEATURE_SKYBOX                 cube map looked up by direction, drawn at the far plane
//   FEATURE_COLOR_REPLACE          texels of "uReplaceColor" take "uColor" (text)
//   FEATURE_DRAW_POINTS_AS_CIRCLES round points of size "gPointSize"
// No feature at all gives the plain colour variant; only the untextured variants apply
// the vertex colours.

uniform mat4 gObjectToWorldMatrix;
uniform mat4 gWorldToObjectMatrix;
uniform mat4 gViewMatrix;
uniform mat4 gProjMatrix;
uniform mat4 gWorldToProjMatrix;

#ifdef VERTEX_SHADER

layout(location = 0) in vec3 vPos;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vColor;
layout(location = 3) in vec2 vUV1;
layout(location = 4) in vec2 vUV2;

out vec4 fColor;
out vec2 fUV1;
out vec2 fUV2;
out vec3 fWorldPos;
out vec3 fWorldNormal;
out vec3 fSkyDirection;

#ifdef FEATURE_DRAW_POINTS_AS_CIRCLES
uniform float gPointSize;
#endif

void main()
{
    vec4 worldPos = gObjectToWorldMatrix * vec4(vPos, 1.0);
    fColor = vColor;
    fUV1 = vUV1;
    fUV2 = vUV2;
    fWorldPos = worldPos.xyz;
    // Normals go to world space by the inverse transpose of the object matrix.
    fWorldNormal = normalize((vec4(vNormal, 0.0) * gWorldToObjectMatrix).xyz);
    fSkyDirection = vPos;

#ifdef FEATURE_SKYBOX
    // The view carries no translation here; the sky sits just in front of the far plane
    // (depth -1 with reversed depth): exactly on it, it would equal the cleared depth and
    // fail the greater-than depth test.
    // The object matrix turns the sky by its azimuth; the cube map is looked up in the
    // cube's own frame, as the sky's ray casts read its masks.
    vec4 clipPos = gProjMatrix * gViewMatrix * gObjectToWorldMatrix * vec4(vPos, 1.0);
    gl_Position = vec4(clipPos.xy, -clipPos.w * 0.9999, clipPos.w);
#else
    gl_Position = gWorldToProjMatrix * worldPos;
#endif

#ifdef FEATURE_DRAW_POINTS_AS_CIRCLES
    gl_PointSize = gPointSize;
#endif
}

#endif

#ifdef FRAGMENT_SHADER

in vec4 fColor;
in vec2 fUV1;
in vec2 fUV2;
in vec3 fWorldPos;
in vec3 fWorldNormal;
in vec3 fSkyDirection;

out vec4 outColor;

uniform vec4 uColor;
uniform float gAlphaTest;
uniform vec4 gDiscardColor;
// Below 0 turns colour keying off; 0 keys the exact colour.
uniform float gDiscardColorTolerance;

#ifdef FEATURE_TEXTURING
// Declared first, so that it takes texture unit 0.
uniform sampler2D uDiffuse;
#endif

#ifdef FEATURE_LIGHTMAPS
uniform sampler2D uLightmap;
uniform vec4 uLightmapScaleOffset;
uniform float uLightmapMultiplier;
#endif

#ifdef FEATURE_LIGHTING
uniform vec4 uAmbientColor;
uniform vec4 uLightColor;
uniform vec4 uLightPos;
#endif

#ifdef FEATURE_SKYBOX
uniform samplerCube uCubeMap;
#endif

#ifdef FEATURE_COLOR_REPLACE
uniform vec4 uReplaceColor;
#endif

void main()
{
#ifdef FEATURE_TEXTURING
    // Only debug lines carry vertex colours, and they are drawn untextured; elsewhere the
    // attribute reads as white. Leaving it out spares interpolating it across every
    // triangle of every model.
    vec4 color = uColor;
#else
    vec4 color = uColor * fColor;
#endif

#ifdef FEATURE_TEXTURING
    vec4 texel = texture(uDiffuse, fUV1);
    // Colour key of the art; a small allowance absorbs filtering and byte rounding.
    if(gDiscardColorTolerance >= 0.0 &&
       all(lessThanEqual(abs(texel.rgb - gDiscardColor.rgb), vec3(gDiscardColorTolerance + 0.002))))
    {
        discard;
    }
#ifdef FEATURE_COLOR_REPLACE
    // Text: the bitmap's replace colour becomes the text colour; other texels keep theirs.
    if(all(lessThanEqual(abs(texel.rgb - uReplaceColor.rgb), vec3(0.002))))
    {
        color = vec4(color.rgb, texel.a * color.a);
    }
    else
    {
        color = vec4(texel.rgb, texel.a * color.a);
    }
#else
    color *= texel;
#endif
#endif

#ifdef FEATURE_LIGHTMAPS
    vec2 lightmapUV = fUV2 * uLightmapScaleOffset.xy + uLightmapScaleOffset.zw;
    color.rgb *= texture(uLightmap, lightmapUV).rgb * uLightmapMultiplier;
#endif

#ifdef FEATURE_LIGHTING
    vec3 toLight = normalize(uLightPos.xyz - fWorldPos);
    float diffuse = max(dot(normalize(fWorldNormal), toLight), 0.0);
    color.rgb *= clamp(uAmbientColor.rgb + uLightColor.rgb * diffuse, 0.0, 1.0);
#endif

#ifdef FEATURE_SKYBOX
    color = uColor * texture(uCubeMap, fSkyDirection);
#endif

#ifdef FEATURE_DRAW_POINTS_AS_CIRCLES
    if(length(gl_PointCoord - vec2(0.5)) > 0.5)
    {
        discard;
    }
#endif

    if(color.a < gAlphaTest)
    {
        discard;
    }
    outColor = color;
}

#endif

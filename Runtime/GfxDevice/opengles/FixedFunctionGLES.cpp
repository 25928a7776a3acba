// FixedFunctionGLES: key building, the vertex and fragment generators and the linked
// fixed-function program.
//
// Sections: key; vertex generator; fragment generator; linked program.
#include "Runtime/GfxDevice/opengles/FixedFunctionGLES.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "External/tintforge/Library/BuiltinShaderParamNames.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Key ------------------------------------------------------------------------------------------------

namespace gles
{
// Turns fixed-function render state into GLSL ES source and linked programs. ComputeFFPState
// reduces the state that shapes the code to an FfpState key, the two generators turn a key into
// vertex and fragment text, and FfpGpuProgramGLES links a compiled pair and uploads its values
// when applied. Both generators must be given the same key and GLSL version, since their varyings
// have to match in name and type or the link fails. Matrices, colours, fog parameters and the
// alpha reference stay out of the key and arrive as uniforms, so changing them needs no new
// program.
void ComputeFFPState(const DeviceStateGLES& state, const GfxFogParams& fog, FfpState& out)
{
    // Slots of unused lights and units keep this fill, so leftover bytes from an earlier use of
    // out cannot make two equal states give different keys.
    std::memset(&out, 0xFF, sizeof(out));
    // These three start from zero because the fill would otherwise read as a texgen mode on each
    // unit and as set bits in the masks, which are only ORed into below.
    std::memset(out.texGenModes, 0, sizeof(out.texGenModes));
    out.texCoordFlags = 0;
    out.cubeUnits = 0;
    out.flags = state.lighting ? kFfpLighting : 0;
    if (state.lighting)
    {
        // The clamp bounds the loop below: eight lights at four bits each exactly fill the 32 bits
        // of lightTypes.
        out.lightCount = uint8_t(std::clamp(state.lightCount, 0, 8));
        bool allDirectional = true;
        for (int i = 0; i < out.lightCount; ++i)
        {
            const uint32_t type = uint32_t(state.lightTypes[i]) & 0xF;
            // Replaces one nibble and leaves the others alone. For light 1 with type 2, bits 4 to
            // 7 are cleared and 0x20 is put in.
            out.lightTypes = (out.lightTypes & ~(0xFu << (4 * i))) | (type << (4 * i));
            allDirectional = allDirectional && type == kLightDirectional;
        }
        // Also set when there are no lights at all; BuildVProgSource therefore tests lightCount
        // separately.
        if (allDirectional)
            out.flags |= kFfpAllDirectional;
        if (state.separateSpecular)
            out.flags |= kFfpSpecular;
        // Mode 0 sets no flag. An unknown mode is reported and then generates the same code as
        // mode 0.
        if (state.colorMaterial == 1)
            out.flags |= kFfpColorMaterialEmission;
        else if (state.colorMaterial == 2)
            out.flags |= kFfpColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    else
        out.lightCount = 0;
    if (!state.vertexDataHasColors)
        out.flags |= kFfpNoVertexColor;
    // The lower of the two counts wins, held to 0 to 8, so three textures on a device with two
    // fixed-function units give a count of 2.
    out.texUnitCount = uint8_t(std::clamp(std::min(state.textureCount, state.ffUnitCount), 0, 8));
    for (int i = 0; i < out.texUnitCount; ++i)
    {
        const TextureUnitStateGLES& unit = state.textures[i];
        if (unit.dimension == kTexDimCUBE)
            out.cubeUnits |= uint8_t(1u << i);
        out.colorCombiners[i] = unit.colorCombiner;
        out.alphaCombiners[i] = unit.alphaCombiner;
        out.texGenModes[i] = unit.texGen;
        // Two bits per unit: the lower one says that a matrix is applied, the upper one that the
        // coordinate is projected. Any texgen mode sets the lower bit even with an identity
        // matrix, because the sphere map and object paths name the unit's matrix and it is
        // declared only for units with this bit.
        if (unit.texGen > 0 || !unit.identityMatrix)
            out.texCoordFlags |= 1u << (2 * i);
        // For unit 3 this sets 0x80. The bit is read only on the plain 2D matrix path.
        if (unit.isProjected)
            out.texCoordFlags |= 2u << (2 * i);
    }
    out.fogMode = int8_t(fog.mode < 0 ? 0 : fog.mode);
    const int alpha = state.alphaTest;
    // The key holds 0 when no test is needed in the shader: the QCOM extension does the test
    // outside it, and the values 0, 8 and 255 discard nothing. Folding them together avoids
    // separate programs with identical code.
    out.alphaTest = int8_t(gGraphicsCaps.gles.hasAlphaTestQCOM || alpha == 0 || alpha == 8 || alpha == 255 ? 0 : alpha);
    // Points need their own variant because the vertex shader then has to write gl_PointSize.
    if (state.drawCallTopology == kPrimitivePoints)
        out.flags |= kFfpPoints;
    else
        out.flags &= ~kFfpPoints;
}
} // namespace gles

// ---- Vertex generator ------------------------------------------------------------------------------------

namespace
{
// Decided by the device and not by the GLSL version passed to the generator. Uniform blocks need
// GLSL ES 3.00, so an ES 3 device has to be given version 300 or above.
bool UsesUniformBuffers()
{
    return gGraphicsCaps.gles.isES3;
}

std::string InstanceMatrixName(int slot)
{
    return GetShaderInstanceMatrixParamName(slot);
}

std::string VectorName(int slot)
{
    return GetBuiltinVectorParamName(slot);
}

bool IsCube(const FfpState& s, int unit)
{
    return (s.cubeUnits >> unit) & 1;
}

// Reads the lower of the unit's two bits: for unit 2 that is bit 4, with the projected bit at 5.
bool IsTransformed(const FfpState& s, int unit)
{
    return (s.texCoordFlags >> (2 * unit)) & 1;
}

bool IsProjected(const FfpState& s, int unit)
{
    return (s.texCoordFlags >> (2 * unit + 1)) & 1;
}

// Limits the loops to the eight entries a key has, whatever count it carries.
int UnitCount(const FfpState& s)
{
    return std::min<int>(s.texUnitCount, 8);
}

// Writes the helpers in dependency order, since GLSL needs a function declared before it is
// called. The diffuse argument is pasted in as text and may be "vertexColor", which is why each
// lighting function takes a parameter of that name.
void AddLightingFunctions(std::string& o, const FfpState& s, const std::string& diffuse)
{
    // Cross-multiplying by w covers both kinds of light: with both w at 1 it is to minus from, and
    // with to.w at 0 and from.w at 1 it is to.xyz unchanged.
    o += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
    o += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)\n";
    o += "{\n    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    o += "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;\n";
    if (s.flags & kFfpSpecular)
    {
        // The viewer is taken to lie along +Z in eye space, so the half vector needs no eye
        // position and directional lights can do without one. The NdotL test keeps highlights off
        // faces turned away from the light.
        o += "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n";
        o += "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n";
        o += "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
             "light.diffuse.rgb;\n    }\n";
    }
    o += "    return color;\n}\n";
    o += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    // The position is used as the direction without normalizing, so its length scales the diffuse
    // term.
    o += "    vec3 dirToLight = light.position.xyz;\n";
    o += "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    // Shared by point and spot lights. The squared distance is taken before the vector is
    // normalized, because attenuation needs the real length: distance 2 with atten.z 0.25 gives 1
    // / (1 + 0.25 * 4) = 0.5.
    const char* pointOpening = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                               "    float distSqr = dot(dirToLight, dirToLight);\n"
                               "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                               "    dirToLight *= inversesqrt(distSqr);\n";
    o += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    o += pointOpening;
    o += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    o += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 vertexColor)\n{\n";
    o += pointOpening;
    o += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n";
    // A linear ramp on the cosine of the angle: atten.x is where it starts and atten.y its slope.
    // With 0.8 and 10, a rho of 0.85 gives 0.5, 0.8 or less gives 0, and 0.9 or more gives 1 after
    // the clamp.
    o += "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n";
    o += "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n";
    o += "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
}

// Writes the statements that fill one unit's varying. The branches have to follow the same tests
// as the declarations in both generators: cube first, then object texgen, then the 2D default.
void AddTexCoordOutput(std::string& o, const FfpState& s, int j)
{
    const std::string n = std::to_string(j);
    const std::string t = InstanceMatrixName(kShaderInstanceMatTexture0 + j);
    const std::string c = "_glesMultiTexCoord" + n;
    const int mode = s.texGenModes[j];
    if (IsCube(s, j))
    {
        // The unit's matrix is declared only where it transforms (a texgen mode or a matrix of its own).
        if (IsTransformed(s, j))
            o += "    v_texCoord" + n + " = vec3(" + t + " * " + c + ");\n";
        else
            o += "    v_texCoord" + n + " = " + c + ".xyz;\n";
        // The coordinate written just above serves as the normal here and is then replaced by the
        // reflection vector. The braces keep n local, so several units can each declare it.
        if (mode == kTexGenCubeReflect)
        {
            o += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n";
            o += "    v_texCoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
        }
    }
    else if (mode == kTexGenSphereMap)
    {
        // The normal comes in through the texture coordinate attribute and is taken to eye space
        // by the inverse transpose matrix.
        o += "{\n    vec3 n = vec3(" + InstanceMatrixName(kShaderInstanceMatInvTransMV) + " * " + c + ");\n";
        o += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n";
        // Classic sphere mapping. A reflection of (0,0,1) becomes (0,0,2) after the addition, so m
        // is 1/4 and the lookup lands at the centre, (0.5, 0.5).
        o += "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n";
        o += "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
        // The w of 0 drops the matrix's translation; only its rotation and scale affect the
        // result.
        o += "    v_texCoord" + n + " = vec2(" + t + " * vec4(texCoord, 0,0));\n}\n";
    }
    else if (mode == kTexGenObject)
        o += "    v_texGenObjCoord" + n + " = (" + t + " * " + c + ").xyzw;\n";
    else if (IsTransformed(s, j))
    {
        o += "    vec4 tmpTexCoord" + n + " = (" + t + " * " + c + ").xyzw;\n";
        // This divide is done per vertex, so the fragment shader receives a finished 2D
        // coordinate.
        if (IsProjected(s, j))
            o += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
        else
            o += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
    }
    else
        o += "    v_texCoord" + n + " = " + c + ".xy;\n";
}

// Writes a fog factor and a fog colour already scaled by one minus that factor, leaving one
// multiply and one add per fragment. The factor is 1 where there is no fog and 0 where fog covers
// everything.
void AddFogOutput(std::string& o, int fogMode)
{
    const char* premul = "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
    // Alpha is forced to 1, which makes the premultiplied alpha 0. The fragment's own alpha thus
    // passes through fog unchanged.
    const char* expVar = "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    if (fogMode == kFogExp2)
    {
        o += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n";
        // Squaring gives the exp2 curve: a scaled depth of 2 becomes 4 and a factor of 1/16, where
        // plain exp would give 1/4.
        o += "    _patchFog = _patchFog * _patchFog;\n";
        o += expVar;
        o += premul;
    }
    else if (fogMode == kFogExp)
    {
        o += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
        o += expVar;
        o += premul;
    }
    else if (fogMode == kFogLinear)
    {
        // The linear ramp is already folded into a scale and an offset: with z at -0.01 and w at
        // 1.5, a depth of 100 gives 0.5.
        o += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        o += premul;
    }
}
} // namespace

namespace ffp
{
namespace gles
{
// Builds the text in the order GLSL needs: version line, matrices, attributes and varyings,
// lighting declarations and helpers, then main. Conditions that guard a declaration have to match
// those guarding its use, or the result does not compile.
std::string BuildVProgSource(const FfpState& s, int glslVersion)
{
    const bool es3 = glslVersion >= 300;
    const std::string a = es3 ? "in " : "attribute ";
    const std::string v = es3 ? "out " : "varying ";
    const int units = UnitCount(s);
    const bool lighting = (s.flags & kFfpLighting) != 0;
    bool sphereMap = false, reflect = false, anyTransformed = false;
    for (int j = 0; j < units; ++j)
    {
        sphereMap = sphereMap || s.texGenModes[j] == kTexGenSphereMap;
        reflect = reflect || s.texGenModes[j] == kTexGenCubeReflect;
        anyTransformed = anyTransformed || IsTransformed(s, j);
    }
    // The eye position is read by point and spot lights, sphere maps and cube reflection. This one
    // flag guards both the model-view matrix and the eyePosition local, so the two appear
    // together.
    const bool needEye =
        (lighting && s.lightCount > 0 && !(s.flags & kFfpAllDirectional)) || sphereMap || reflect;
    const bool ubo = UsesUniformBuffers();
    // Inside a uniform block the members do not repeat the keyword; outside one, each declaration
    // needs it.
    const std::string p = ubo ? " " : "uniform ";
    const std::string mvp = InstanceMatrixName(kShaderInstanceMatMVP);
    const std::string mv = InstanceMatrixName(kShaderInstanceMatMV);

    std::string o;
    // GLSL ES requires the version directive ahead of everything else in the source. Version 100
    // text goes without it, since that is the language's default.
    if (es3)
        o += "#version " + std::to_string(glslVersion) + " es\n";
    if (ubo)
        o += "uniform _ffTransform {\n";
    o += "    " + p + "highp mat4 " + mvp + ";\n";
    if (needEye)
        o += "    " + p + "highp mat4 " + mv + ";\n";
    if (sphereMap)
        o += "    " + p + "highp mat4 " + InstanceMatrixName(kShaderInstanceMatInvTransMV) + ";\n";
    if (ubo)
        o += "};\n";
    o += a + "highp vec4 _glesVertex;\n";
    o += a + "mediump vec3 _glesNormal;\n";
    // Without a colour stream the colour is a uniform under another name, and main copies
    // whichever exists into vertexColor.
    o += (s.flags & kFfpNoVertexColor) ? "uniform lowp vec4 _glesFFColor;\n" : a + "lowp vec4 _glesColor;\n";
    o += v + "lowp vec4 v_color;\n";
    if (s.fogMode > 0)
    {
        o += "uniform highp vec4 _glesFogParams;\n";
        o += "uniform lowp vec4 _glesFogColor;\n";
        o += v + "lowp vec4 _glesFogColorPreMul;\n";
        o += v + "lowp vec4 _glesFogVar;\n";
    }
    for (int j = 0; j < units; ++j)
    {
        const std::string n = std::to_string(j);
        // Coordinates that go through a matrix are declared highp; those passed straight on make
        // do with mediump.
        o += a + (IsTransformed(s, j) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + n + ";\n";
        // The fragment generator repeats this choice of name and type; change both together.
        o += v + (IsCube(s, j) ? "highp vec3 v_texCoord" : s.texGenModes[j] == kTexGenObject ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n + ";\n";
    }
    // The block is skipped when no unit is transformed, because an empty uniform block is not
    // valid GLSL.
    if (anyTransformed)
    {
        if (ubo)
            o += "uniform _ffUVTransform {\n";
        for (int k = 0; k < units; ++k)
            if (IsTransformed(s, k))
                o += p + "highp mat4 " + InstanceMatrixName(kShaderInstanceMatTexture0 + k) + ";\n";
        if (ubo)
            o += "};\n";
    }
    const std::string diffuse =
        (s.flags & kFfpColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";
    // At most four lights are evaluated, to match the four sets of uniforms declared below. A key
    // with six lights still gives code for lights 0 to 3.
    const int lights = std::min<int>(s.lightCount, 4);
    if (lighting)
    {
        o += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
        o += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
             "    vec4 specular;\n    float shininess;\n};\n";
        o += "uniform LightModelParameters _glesLightModel;\n";
        o += "uniform MaterialParameters _glesFrontMaterial;\n";
        if (s.lightCount > 0)
        {
            o += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n"
                 "    vec3 spotDirection;\n    vec4 atten;\n};\n";
            o += "uniform vec4 " + VectorName(kShaderVecLightModelAmbient) + ";\n";
            // All four sets are declared whatever the light count; the linker can drop the ones
            // main does not read.
            for (int j = 0; j < 4; ++j)
                for (int base : {kShaderVecLightColor0, kShaderVecLightPosition0, kShaderVecSpotDirection0,
                                 kShaderVecLightAtten0})
                    o += "uniform vec4 " + VectorName(base + j) + ";\n";
            o += "uniform mat3 _glesNormalMatrix;\n";
            AddLightingFunctions(o, s, diffuse);
        }
    }
    o += "\nvoid main()\n{\n";
    o += "    gl_Position = " + mvp + " * _glesVertex;\n";
    if (s.flags & kFfpPoints)
        o += "    gl_PointSize = 1.0;\n";
    o += (s.flags & kFfpNoVertexColor) ? "    vec4 vertexColor = _glesFFColor;\n" : "    vec4 vertexColor = _glesColor;\n";
    if (needEye)
        o += "    highp vec4 eyePosition  = " + mv + " * _glesVertex;\n";
    // Has to come after eyePosition is declared, since the sphere map and reflection code reads
    // it.
    for (int j = 0; j < units; ++j)
        AddTexCoordOutput(o, s, j);
    // Depends on gl_Position, which is assigned at the top of main.
    AddFogOutput(o, s.fogMode);
    if (lighting)
    {
        const std::string e = (s.flags & kFfpColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
        const std::string am = (s.flags & kFfpColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
        // Emission and global ambient form the starting colour, and the lights add to it. With a
        // lit key and no lights, this is the final colour.
        o += "    vec3 color        = " + e + ".rgb + " + am + ".rgb * _glesLightModel.ambient.rgb;\n";
        if (s.lightCount > 0)
        {
            o += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            for (int j = 0; j < lights; ++j)
            {
                const std::string l = "light" + std::to_string(j);
                o += "    LightSourceParameters " + l + ";\n";
                o += "    " + l + ".diffuse = " + VectorName(kShaderVecLightColor0 + j) + ";\n";
                o += "    " + l + ".position = " + VectorName(kShaderVecLightPosition0 + j) + ";\n";
                o += "    " + l + ".spotDirection = " + VectorName(kShaderVecSpotDirection0 + j) + ".xyz;\n";
                o += "    " + l + ".atten = " + VectorName(kShaderVecLightAtten0 + j) + ";\n";
                // Reads back the nibble packed by ComputeFFPState. A type that is neither
                // directional nor spot is treated as a point light.
                const uint32_t type = (s.lightTypes >> (4 * j)) & 0xF;
                if (type == kLightDirectional)
                    o += "    color += computeDirLight(" + l + ", eyeNormal, vertexColor);\n";
                else if (type == kLightSpot)
                    o += "    color += computeSpotLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
                else
                    o += "    color += computePointLight(" + l + ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Alpha comes from the diffuse source alone; lights do not affect it.
        o += "    float alpha = " + diffuse + ".a;\n";
        o += "    v_color = vec4(color, alpha);\n";
    }
    else
        o += "    v_color = vertexColor;\n";
    o += "}\n";
    return o;
}
} // namespace gles
} // namespace ffp

// ---- Fragment generator ----------------------------------------------------------------------------------

namespace
{
enum CombinerChannels
{
    kChannelsAll,
    kChannelsColor,
    kChannelsAlpha
};

struct Combiner
{
    int op;
    int srcA, opA, srcB, opB, srcC, opC;
    int scale;
};

// Bit 15 chooses between two layouts. When clear, bits 8 to 15 are the operation: 0x01010103 has
// source A 1, source B 3, operation 1 and scale 1, which becomes (texture).rgba * (v_color).rgba.
// When set, the same byte holds a third source, its operand and a two-bit function.
Combiner DecodeCombiner(uint32_t word)
{
    Combiner c;
    c.srcB = int(word & 3);
    c.opB = int((word >> 2) & 0x3F);
    c.srcA = int((word >> 16) & 3);
    c.opA = int((word >> 18) & 0x3F);
    c.scale = int(word >> 24);
    c.srcC = 0;
    c.opC = 0;
    if (word & 0x8000)
    {
        c.srcC = int((word >> 8) & 3);
        // The third operand can only be odd, so field values 0 and 1 select alpha and one minus
        // alpha.
        c.opC = int((word >> 11) & 3) * 2 + 1;
        // Maps the two-bit function to a case in AddTextureCombinerBody: 5 is the lerp, 8 multiply
        // then add, 9 multiply then subtract. Function 2 shares the lerp after the error is
        // logged.
        static const int kFunctions[4] = {5, 8, 5, 9};
        const int function = int((word >> 13) & 3);
        if (function == 2)
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
        c.op = kFunctions[function];
    }
    else
        c.op = int((word >> 8) & 0xFF);
    return c;
}

// Turns a source and an operand into a GLSL expression. Operand bit 0 selects alpha and bit 1
// inverts: source 1 with operand 3 in the colour pass gives "(vec4(1.0) - texture).aaa". The
// swizzle width has to fit the channels being written.
std::string Operand(int source, int operand, int unit, CombinerChannels channels)
{
    // The names must match the locals and uniforms BuildFShaderSource declares. Only the
    // environment colour is per unit, so it gets the unit number appended.
    static const char* kSources[4] = {"prev", "texture", "_glesTextureEnvColor", "v_color"};
    std::string src = kSources[source & 3];
    if (source == 2)
        src += std::to_string(unit);
    std::string out = "(";
    if (operand == 2 || operand == 3)
        out += "vec4(1.0) - ";
    out += src + ")";
    if (operand == 1 || operand == 3)
        out += channels == kChannelsAll ? ".aaaa" : channels == kChannelsColor ? ".aaa" : ".a";
    else if (operand == 0 || operand == 2)
        out += channels == kChannelsAll ? ".rgba" : channels == kChannelsColor ? ".rgb" : ".a";
    return out;
}

// One combiner statement; false when the operation wrote all four channels (dot3).
bool AddTextureCombinerBody(std::string& o, const Combiner& c, int unit, CombinerChannels channels)
{
    // Type and suffix describe the same width, so the expression built from them can be assigned
    // to color without a conversion.
    const char* type = channels == kChannelsAll ? "vec4" : channels == kChannelsColor ? "vec3" : "float";
    const char* suffix = channels == kChannelsAll ? "" : channels == kChannelsColor ? ".rgb" : ".a";
    const std::string A = Operand(c.srcA, c.opA, unit, channels);
    const std::string B = Operand(c.srcB, c.opB, unit, channels);
    const std::string C = Operand(c.srcC, c.opC, unit, channels);
    // The blend weight is a single alpha value even when whole vectors are mixed.
    const std::string Ca = Operand(c.srcC, c.opC, unit, kChannelsAlpha);
    std::string expr;
    bool wroteAll = false;
    switch (c.op)
    {
    case 0: expr = A; break;
    case 1: expr = A + " * " + B; break;
    case 2: expr = "(" + A + " + " + B + ")"; break;
    case 3: expr = "(" + A + " + " + B + " - " + type + "(0.5)" + ")"; break;
    case 4: expr = "(" + A + " - " + B + ")"; break;
    // mix returns its second argument at weight 1, so A comes out at full weight and B at 0.
    case 5: expr = "mix(" + B + ", " + A + ", " + Ca + ")"; break;
    case 6:
    case 7:
    {
        const std::string Argb = Operand(c.srcA, c.opA, unit, kChannelsColor);
        const std::string Brgb = Operand(c.srcB, c.opB, unit, kChannelsColor);
        // Moves both inputs from 0..1 to -0.5..0.5 before the dot product; the 4 restores the
        // range. Two inputs of (1, 0.5, 0.5) give 4 * 0.25 = 1.
        const std::string dot = "4.0 * dot(" + Argb + " - vec3(0.5), " + Brgb + " - vec3(0.5))";
        // Operation 6 keeps A's alpha, while 7 puts the dot product into all four channels.
        if (c.op == 6)
            expr = "vec4(vec3(" + dot + "), " + Operand(c.srcA, c.opA, unit, kChannelsAlpha) + ")";
        else
            expr = "vec4(" + dot + ")";
        // The expression is a vec4 even in the colour pass, so the .rgb suffix has to go.
        suffix = "";
        wroteAll = true;
        break;
    }
    case 8: expr = "(" + A + " * " + C + " + " + B + ")"; break;
    case 9: expr = "(" + A + " * " + C + " - " + B + ")"; break;
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error: Unsupported combiner operation %d\n", c.op);
        ErrorString(message);
        // An unknown operation yields white of the right width, so the shader still compiles.
        expr = std::string(type) + "(1.0)";
        break;
    }
    }
    o += std::string("        color") + suffix + " = " + expr;
    // A scale of 2 appends " * float(2.0)"; 1 is left out.
    if (c.scale != 1)
        o += " * float(" + std::to_string(c.scale) + ".0)";
    o += ";\n";
    return !wroteAll;
}

// The statement that discards a fragment failing the test, or "" for tests that keep every fragment.
const char* DiscardComparison(int alphaTest)
{
    static const char* kCmpOps[] = {"", "", ">=", "!=", ">", "<=", "==", "<", ""};
    return alphaTest >= 0 && alphaTest < 9 ? kCmpOps[alphaTest] : "";
}
} // namespace

namespace ffp
{
namespace gles
{
// Writes the fragment half of a key: one block per unit, each reading the previous unit's result,
// then fog and the alpha test. With no units the vertex colour passes straight through.
std::string BuildFShaderSource(const FfpState& s, int glslVersion)
{
    const bool es3 = glslVersion >= 300;
    const std::string v = es3 ? "in " : "varying ";
    const std::string output = es3 ? "_glesFragColor" : "gl_FragColor";
    const int units = UnitCount(s);
    // This flag guards both the reference uniform and the test that uses it.
    const bool alphaTest = s.alphaTest != 0 && s.alphaTest != 8;
    std::string o;
    if (es3)
        o += "#version " + std::to_string(glslVersion) + " es\n";
    // GLSL ES has no default float precision in fragment shaders, so each floating-point
    // declaration in this generator states its own.
    o += v + "lowp vec4 v_color;\n";
    if (alphaTest)
        o += "uniform lowp float _glesAlphaTestReference;\n";
    if (s.fogMode > 0)
    {
        o += v + "lowp vec4 _glesFogColorPreMul;\n";
        o += v + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        if (IsCube(s, i))
        {
            o += v + "highp vec3 v_texCoord" + n + ";\n";
            o += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            o += v + (s.texGenModes[i] == kTexGenObject ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") + n + ";\n";
            o += "uniform sampler2D u_sampler" + n + ";\n";
        }
        o += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    // gl_FragColor does not exist in GLSL ES 3.00, so the output has to be declared.
    if (es3)
        o += "out lowp vec4 _glesFragColor;\n";
    o += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    for (int i = 0; i < units; ++i)
        if (!IsCube(s, i) && s.texGenModes[i] == kTexGenObject)
        {
            // Divides the object texgen coordinate by w and stores it in a local named like the
            // ordinary varying, so the sampling line below works for either kind. Cube units are
            // left out because they already have a varying of that name.
            const std::string n = std::to_string(i);
            o += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n + ".w;\n";
        }
    for (int i = 0; i < units; ++i)
    {
        const std::string n = std::to_string(i);
        o += "    {\n        /* Combiner " + n + " */\n";
        // Version 300 has one overloaded lookup function; older GLSL has one per sampler type.
        const char* sampler = es3 ? "texture" : IsCube(s, i) ? "textureCube" : "texture2D";
        o += std::string("        lowp vec4 texture = ") + sampler + "(u_sampler" + n + ", v_texCoord" + n + ");\n";
        // prev is a copy, so the alpha statement still sees the earlier unit's value after the
        // colour statement has written to color.
        o += std::string("        lowp vec4 prev = ") + (i == 0 ? "v_color" : "color") + ";\n";
        // Equal words need just one vec4 statement. Otherwise colour goes first, and the alpha
        // statement is skipped if a dot3 operation already wrote all four channels, since it would
        // overwrite that alpha.
        if (s.colorCombiners[i] == s.alphaCombiners[i])
            AddTextureCombinerBody(o, DecodeCombiner(s.colorCombiners[i]), i, kChannelsAll);
        else if (AddTextureCombinerBody(o, DecodeCombiner(s.colorCombiners[i]), i, kChannelsColor))
            AddTextureCombinerBody(o, DecodeCombiner(s.alphaCombiners[i]), i, kChannelsAlpha);
        o += "    }\n";
    }
    if (s.fogMode > 0)
        o += "    " + output + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        o += "    " + output + " = color;\n";
    // The test may follow the output write because discard throws the whole fragment away. It
    // reads color.a, which fog does not alter.
    if (alphaTest)
    {
        // Test 1 passes nothing, so the discard is unconditional.
        if (s.alphaTest == 1)
            o += "        discard;\n";
        else
        {
            // Test 7 with a reference of 0.5 discards fragments with alpha below 0.5 and keeps 0.5
            // itself.
            o += std::string("    if (color.a ") + DiscardComparison(s.alphaTest) + "_glesAlphaTestReference)\n";
            o += "        discard;\n";
        }
    }
    o += "}\n";
    return o;
}
} // namespace gles
} // namespace ffp

// ---- Linked program --------------------------------------------------------------------------------------

FfpGpuProgramGLES::FfpGpuProgramGLES(GLuint vertexShader, GLuint fragmentShader)
    : m_VertexShader(vertexShader), m_FragmentShader(fragmentShader)
{
    gles::GLFunctions& gl = *gles::gGL;
    GLuint program = gl.glCreateProgram();
    static const char* kAttributes[11] = {"_glesVertex", "_glesColor", "_glesNormal", "_glesMultiTexCoord0",
                                          "_glesMultiTexCoord1", "_glesMultiTexCoord2", "_glesMultiTexCoord3",
                                          "_glesMultiTexCoord4", "_glesMultiTexCoord5", "_glesMultiTexCoord6",
                                          "_glesMultiTexCoord7"};
    // Bindings take effect only at link time. Locations at or above the device limit are rejected
    // by GL, so they are skipped: a limit of 8 binds up to _glesMultiTexCoord4.
    for (int location = 0; location < 11; ++location)
        if (location < gGraphicsCaps.gles.maxAttributes)
            gl.glBindAttribLocation(program, GLuint(location), kAttributes[location]);
    gl.glAttachShader(program, vertexShader);
    gl.glAttachShader(program, fragmentShader);
    gl.glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        // The log is read before the program is deleted. m_Program is not assigned on this path.
        GlslGpuProgramGLES::ParseGlslErrors(program, GlslGpuProgramGLES::kErrorLinkProgram, "");
        gl.glDeleteProgram(program);
        return;
    }
    m_Program = program;
    // glUniform1i below writes to the program in use, so this one has to be made current. Going
    // through the device state, when there is one, keeps its activeProgram in step.
    if (g_DeviceStateGLES != nullptr)
        gles::UseGLSLProgram(*g_DeviceStateGLES, program);
    else
        gl.glUseProgram(program);
    FillParamsBaseGLES(program, m_Params, nullptr, false);
    for (int i = 0; i < 8; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "u_sampler%d", i);
        const GLint location = gl.glGetUniformLocation(program, name);
        // A location of -1 means the program has no such active sampler. The others get their own
        // index, so sampler i reads texture unit i.
        if (location >= 0)
            gl.glUniform1i(location, i);
    }
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (device != nullptr)
        for (const GpuProgramParameters::ConstantBuffer& cb : m_Params.GetConstantBuffers())
            device->SetConstantBufferInfo(cb.name, cb.size);
    m_UniformCache.Create(m_Params, -1, -1);
}

FfpGpuProgramGLES::~FfpGpuProgramGLES()
{
    if (m_Program != 0 && gles::gGL != nullptr)
    {
        // Unbinds first, because GL puts off deleting a program that is in use, and the state
        // record would go on naming a dead program that GL may later reuse.
        if (g_DeviceStateGLES != nullptr && g_DeviceStateGLES->activeProgram == m_Program)
            gles::UseGLSLProgram(*g_DeviceStateGLES, 0);
        gles::gGL->glDeleteProgram(m_Program);
    }
    m_UniformCache.Destroy();
}

void FfpGpuProgramGLES::ApplyGpuProgramGLES(const BuiltinShaderParamValues& builtins, ConstantBuffersGLES* buffers)
{
    // This runs before the zero test, so a program that failed to link takes the previous one out
    // of use instead of letting the draw go on with it.
    if (g_DeviceStateGLES != nullptr)
        gles::UseGLSLProgram(*g_DeviceStateGLES, m_Program);
    if (m_Program == 0)
        return;
    // The buffer step applies only on ES 3; buffers may be null, and the values are then applied
    // without it.
    if (gGraphicsCaps.gles.isES3 && buffers != nullptr)
        buffers->ResetBinds();
    ApplyValuesBaseGLES(m_UniformCache, m_Params, &builtins, nullptr);
}

// FixedFunctionMetal: uniform tables, combiner decoding, the vertex and fragment generators and the
// program cache.
//
// Sections: uniform tables; keys and combiners; vertex generator; fragment generator; sources and
// parameters; program cache.
#include "Runtime/GfxDevice/metal/FixedFunctionMetal.h"

#include <algorithm>

#include "External/tintforge/Library/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/metal/ConstantBuffersMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Uniform tables -----------------------------------------------------------------------------------

namespace
{
// One member of a generated uniform block. The type and name go into the shader source, the size
// and built-in name into the parameter layout. Both sides read the same table, so a member's place
// in the struct and its byte offset stay in step as long as the size fits the type: 64 for
// float4x4, 16 for float4.
struct UniformMember
{
    const char* type;
    std::string name;
    int size;
    std::string builtin;
};

// The order of the list matters, because FillLayout turns it into byte offsets. Twelve matrices
// take 768 bytes, nine vectors 144 and the 32 light vectors 512, which add up to the 1424 of
// kVertexUniformSize. Adding or removing a member means changing that constant too.
std::vector<UniformMember> MakeVertexMembers()
{
    std::vector<UniformMember> m = {
        {"float4x4", "mvp", 64, "glstate_matrix_mvp"},
        {"float4x4", "mv", 64, "glstate_matrix_modelview0"},
        {"float4x4", "mv_invt", 64, "glstate_matrix_invtrans_modelview0"},
        {"float4x4", "normalMatrix", 64, "_glesNormalMatrix"},
    };
    for (int i = 0; i < 8; ++i)
        m.push_back({"float4x4", "matrix_texture" + std::to_string(i), 64, "glstate_matrix_texture" + std::to_string(i)});
    const char* vectors[][2] = {{"fogColor", "_glesFogColor"},
                                {"fogParams", "_glesFogParams"},
                                {"lightmodel_ambient", "glstate_lightmodel_ambient"},
                                {"ff_color", "_glesFFColor"},
                                {"mat_ambient", "_glesFrontMaterial.ambient"},
                                {"mat_diffuse", "_glesFrontMaterial.diffuse"},
                                {"mat_specular", "_glesFrontMaterial.specular"},
                                {"mat_shininess", "_glesFrontMaterial.shininess"},
                                {"mat_emission", "_glesFrontMaterial.emission"}};
    for (const auto& v : vectors)
        m.push_back({"float4", v[0], 16, v[1]});
    const char* lights[][2] = {{"Diffuse", "velto_LightColor"},
                               {"Position", "velto_LightPosition"},
                               {"SpotDirection", "velto_SpotDirection"},
                               {"Atten", "velto_LightAtten"}};
    // The outer loop runs over the kinds, so the block holds eight diffuse colours, then eight
    // positions, and so on. light0Diffuse sits at offset 912 and light0Position at 912 + 8 * 16 =
    // 1040, not right behind it.
    for (const auto& l : lights)
        for (int i = 0; i < 8; ++i)
            m.push_back({"float4", "light" + std::to_string(i) + l[0], 16, l[1] + std::to_string(i)});
    return m;
}

// The eight environment colours are listed whatever a key uses, so that one layout fits each
// fragment program. They put alphaTestReference at offset 128.
std::vector<UniformMember> MakeFragmentMembers()
{
    std::vector<UniformMember> m;
    for (int i = 0; i < 8; ++i)
        m.push_back({"float4", "textureEnvColor" + std::to_string(i), 16, "_glesTextureEnvColor" + std::to_string(i)});
    m.push_back({"float4", "alphaTestReference", 16, "_glesAlphaTestReference"});
    return m;
}

const std::vector<UniformMember>& VertexMembers()
{
    // Built on the first call and kept from then on, so the reference handed out stays valid.
    static const std::vector<UniformMember> s_Members = MakeVertexMembers();
    return s_Members;
}

const std::vector<UniformMember>& FragmentMembers()
{
    static const std::vector<UniformMember> s_Members = MakeFragmentMembers();
    return s_Members;
}

// float4 and float4x4 both align to 16 bytes in Metal, so the members pack without gaps and a
// running sum of their sizes gives their offsets. A smaller type in the table would need its
// padding counted in FillLayout.
void WriteUniformStruct(std::ostringstream& o, const char* name, const std::vector<UniformMember>& members)
{
    o << "struct " << name << "\n{\n";
    for (const UniformMember& m : members)
        o << "\t" << m.type << "\t" << m.name << ";\n";
    o << "};\n";
}

// ---- Keys and combiners ---------------------------------------------------------------------------------

struct CombinerMetal
{
    // Values 0 to 9 have a formula in WriteCombiner; a larger one comes out as the constant 1.0.
    int operation;
    // 0 is the result so far, 1 the sampled texture, 2 the unit's environment colour and 3 the
    // vertex colour.
    int sources[3];
    // 0 takes the source as it is and 1 its alpha in each channel; 2 and 3 do the same with one
    // minus the source.
    int operands[3];
    // Factor on the result; 1 leaves the multiplication out of the source.
    int scale;
};

// Three-argument words (bit 15) take their operation from bits 13-14 through 5, 8, 10, 9, so function 2
// becomes an operation the generator does not know.
CombinerMetal DecodeCombiner(uint32_t word)
{
    // The plain word 0x01010100 gives scale 1, the texture as source 0, prev as source 1 and
    // operation 1: texture times prev. With bit 15 set, 0x01018100 gives operation 5 and the
    // texture with operand 1 as source 2: a mix from prev to the texture by the texture's alpha.
    CombinerMetal c;
    c.sources[0] = int((word >> 16) & 3);
    c.operands[0] = int((word >> 18) & 0x3F);
    c.sources[1] = int(word & 3);
    c.operands[1] = int((word >> 2) & 0x3F);
    c.scale = int(word >> 24);
    if (word & 0x8000)
    {
        static const int kOperations[4] = {5, 8, 10, 9};
        c.sources[2] = int((word >> 8) & 3);
        // The word stores two bits, which land in bits 1 and 2, while bit 0 is forced on. A stored
        // 0 therefore gives operand 1, the alpha, and a stored 1 gives operand 3, one minus the
        // alpha.
        c.operands[2] = int(((word >> 10) & 6) | 1);
        c.operation = kOperations[(word >> 13) & 3];
    }
    else
    {
        c.operation = int((word >> 8) & 0xFF);
        // Zero stands for prev, so ReadsTexture does not take the absent third argument for a
        // texture read.
        c.sources[2] = 0;
        c.operands[2] = 0;
    }
    return c;
}

// Operations above 9 are written as a constant, so their sources do not count. Otherwise the
// sources are taken as the word gives them: operation 0 emits just its first argument, yet a
// texture as second argument still marks the unit as used. Missing a real read would be worse,
// since the fragment generator declares the sampled value for used units only.
bool ReadsTexture(uint32_t word)
{
    const CombinerMetal c = DecodeCombiner(word);
    return c.operation <= 9 && (c.sources[0] == 1 || c.sources[1] == 1 || c.sources[2] == 1);
}

// The cap of 8 matches the matrices and environment colours in the uniform tables and the used
// array of the vertex generator.
int UnitCount(const FfpState& k)
{
    return std::min<int>(k.texUnitCount, 8);
}

bool IsCube(const FfpState& k, int unit)
{
    return (k.cubeUnits >> unit) & 1;
}

// The range has to cover the same modes for which WriteFogOutput writes; otherwise the vertex
// program would assign fog members that its output struct does not declare.
bool HasFog(const FfpState& k)
{
    return k.fogMode >= 1 && k.fogMode <= 3;
}

// True when the lit colour comes from the material uniforms alone. The vertex generator then
// leaves out both the colour attribute and the vertexColor local, so WriteLightingColor may name
// vertexColor only behind these same two colour-material flags.
bool LightingWithoutColorMaterial(const FfpState& k)
{
    return (k.flags & kFfpLighting) && !(k.flags & (kFfpColorMaterialAmbientDiffuse | kFfpColorMaterialEmission));
}

// The texture-coordinate member of a used unit, in the vertex output and the fragment input alike.
void WriteTexCoordMember(std::ostringstream& o, const FfpState& k, int i)
{
    // Object mode keeps four components because the fragment program divides by w per pixel.
    // Dividing per vertex would interpolate wrongly across a triangle seen in perspective.
    if (k.texGenModes[i] == kTexGenObject)
        o << "\tfloat4 texcoord" << i;
    else if (IsCube(k, i))
        o << "\tfloat3 texcoord" << i;
    else
        o << "\tfloat2 texcoord" << i;
    o << ";\n";
}

// fogVar is the share of the surface colour that remains, and fogColorPreMul the fog colour
// already multiplied by the rest.
const char kFogMembers[] = "    float4 fogColorPreMul;\n    float4 fogVar;\n";
} // namespace

namespace ffp
{
namespace metal
{
bool IsUnitUsed(const FfpState& key, int unit)
{
    // This test guards the two array reads below. It also makes a unit past the key's count unused
    // even if its combiner word names the texture, so callers may ask about all eight units.
    if (unit < 0 || unit >= UnitCount(key))
        return false;
    return ReadsTexture(key.colorCombiners[unit]) || ReadsTexture(key.alphaCombiners[unit]);
}
} // namespace metal

// ---- Vertex generator -----------------------------------------------------------------------------------

namespace
{
// The functions take LightSourceParameters and MaterialParameters, so both structs must already be
// in the stream. Whether the specular term exists is settled here, while the source is written,
// and costs the shader no flag test.
void WriteLightingFunctions(std::ostringstream& o, const FfpState& k)
{
    o << "float3 direction(float4 from, float4 to);\n"
         "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, MaterialParameters mat);\n"
         "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
         "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat);\n"
         "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat);\n";
    // Homogeneous difference, scaled by both w values. An eye position of (1, 2, 3, 1) and a light
    // at (4, 6, 3, 1) give (3, 4, 0). The result is not unit length; the point and spot functions
    // normalise it themselves.
    o << "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * to.w);\n}\n\n";
    o << "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, MaterialParameters mat)\n"
         "{\n"
         "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
         "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
    // The half vector assumes a viewer along (0, 0, 1) in eye space instead of using the vertex's
    // own view direction, so this term needs no eye position. The NdotL test keeps highlights off
    // surfaces turned away from the light.
    if (k.flags & kFfpSpecular)
        o << "\tif (NdotL > 0.0)\n\t{\n"
             "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
             "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
             "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
             "    }\n";
    o << "\treturn color;\n}\n\n";
    // The position serves directly as the direction to the light, so it must arrive with unit
    // length; a longer vector would brighten the diffuse term.
    o << "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n{\n"
         "    float3 dirToLight = light.position.xyz;\n"
         "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
    // Shared by point and spot lights. For the difference (3, 4, 0), distSqr is 25; with atten.z
    // at 0.04 the attenuation is 1 / (1 + 1) = 0.5, and rsqrt gives 0.2, which turns the vector
    // into (0.6, 0.8, 0).
    const char* pointOpening = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                               "    float distSqr = dot(dirToLight, dirToLight);\n"
                               "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                               "    dirToLight *= rsqrt(distSqr);\n";
    o << "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)\n{\n"
      << pointOpening
      << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
    // atten.x is the cosine at which the cone ends and atten.y the slope of the fade inside it.
    // With 0.8 and 10, a rho of 0.85 gives 0.5, and from 0.9 upwards the light is full. With -1
    // and 1 the term is at least 1 before the clamp, so there is no cone at all.
    o << "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, MaterialParameters mat)\n{\n"
      << pointOpening
      << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
         "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
         "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
         "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n";
}

// Cube units are settled first whatever their mode, then sphere map, object mode, the matrix case
// and at last a plain copy. The sphere-map and cube-reflection texts read eyePosition, which
// GenerateVProgBody must have declared by then.
void WriteTexCoordOutput(std::ostringstream& o, const FfpState& k, int i)
{
    // For a sphere map the texture coordinate carries the normal. A point straight ahead whose
    // normal faces the viewer reflects to (0, 0, 1); adding (0, 0, 1) gives (0, 0, 2), m becomes
    // 1/4, and the lookup lands in the middle at (0.5, 0.5).
    const int mode = k.texGenModes[i];
    if (IsCube(k, i))
    {
        // A w of 0 keeps the matrix's translation out, because a cube lookup takes a direction.
        o << "\tmtl_o.texcoord" << i << " = (mtl_u.matrix_texture" << i << " * float4(mtl_i.texcoord" << i
          << ", 0)).xyz;\n";
        // The coordinate just written serves as the normal and is then replaced by the reflected
        // direction, so this statement has to follow the one above.
        if (mode == kTexGenCubeReflect)
            o << "\tmtl_o.texcoord" << i << " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" << i
              << ");\n";
    }
    else if (mode == kTexGenSphereMap)
        o << "{\n"
          << "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" << i << ", 0));\n"
          << "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
          << "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
          << "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
          << "    mtl_o.texcoord" << i << " = (mtl_u.matrix_texture" << i << " * float4(texCoord, 0, 0)).xy;\n"
          << "}\n";
    else if (mode == kTexGenObject)
        o << "    mtl_o.texcoord" << i << " = mtl_u.matrix_texture" << i << " * float4(mtl_i.texcoord" << i
          << ", 1);\n";
    else if ((k.texCoordFlags >> (2 * i)) & 1)
    {
        // Each unit has two bits in texCoordFlags. For unit 3, bit 6 asks for the matrix and bit 7
        // for the divide by w; the second has no effect while the first is clear.
        o << "    float4 tmpTexCoord" << i << " = mtl_u.matrix_texture" << i << " * float4(mtl_i.texcoord" << i
          << ", 1);\n";
        o << "    mtl_o.texcoord" << i << " = tmpTexCoord" << i;
        if ((k.texCoordFlags >> (2 * i + 1)) & 1)
            o << ".xy / tmpTexCoord" << i << ".w;\n";
        else
            o << ".xy;\n";
    }
    else
        o << "\tmtl_o.texcoord" << i << " = mtl_i.texcoord" << i << ".xy;\n";
}

void WriteLightingColor(std::ostringstream& o, const FfpState& k)
{
    // Colour material swaps the vertex colour in for the emission, or for ambient and diffuse
    // together. The choice is made in the generated text, not by a branch in the shader.
    const std::string E = (k.flags & kFfpColorMaterialEmission) ? "vertexColor" : "mtl_u.mat_emission";
    const bool ambientDiffuse = (k.flags & kFfpColorMaterialAmbientDiffuse) != 0;
    const std::string A = ambientDiffuse ? "vertexColor" : "mtl_u.mat_ambient";
    const std::string D = ambientDiffuse ? "vertexColor" : "mtl_u.mat_diffuse";
    o << "\tfloat3 color = " << E << ".rgb + " << A << ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
    const int lights = std::min<int>(k.lightCount, 8);
    // Without normals no light can be evaluated, so such a key keeps just emission and ambient.
    if (lights > 0 && (k.flags & kFfpNormals))
    {
        o << "\tMaterialParameters mat;\n"
          << "\tmat.diffuse = " << D << ";\n"
          << "\tmat.specular = mtl_u.mat_specular;\n"
          << "\tmat.shininess = mtl_u.mat_shininess.x;\n"
          << "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
        for (int l = 0; l < lights; ++l)
        {
            o << "\tLightSourceParameters light" << l << ";\n";
            o << "\tlight" << l << ".diffuse = mtl_u.light" << l << "Diffuse;\n";
            o << "\tlight" << l << ".position = mtl_u.light" << l << "Position;\n";
            o << "\tlight" << l << ".spotDirection = mtl_u.light" << l << "SpotDirection.xyz;\n";
            o << "\tlight" << l << ".atten = mtl_u.light" << l << "Atten;\n";
            // Four bits per light: lightTypes 0x210 makes light 0 a spot, light 1 directional and
            // light 2 a point light. Values other than 0 and 1 count as point lights.
            const uint32_t type = (k.lightTypes >> (4 * l)) & 0xF;
            if (type == 0)
                o << "\tcolor += computeSpotLight(light" << l << ", eyePosition, eyeNormal, mat);\n";
            else if (type == 1)
                o << "\tcolor += computeDirLight(light" << l << ", eyeNormal, mat);\n";
            else
                o << "\tcolor += computePointLight(light" << l << ", eyePosition, eyeNormal, mat);\n";
        }
    }
    // Lights do not touch alpha; it comes from the diffuse colour alone.
    o << "    float alpha = " << D << ".a;\n";
    o << "    mtl_o.v_color = float4(color, alpha);\n";
}

// Reads screen_pos.z, so the position must be written first. When the exponential product is 1,
// half the surface colour remains, as exp2(-1) is 0.5; in the squared mode a product of 2 leaves
// exp2(-4) = 0.0625.
void WriteFogOutput(std::ostringstream& o, int fogMode)
{
    if (fogMode == kFogExp2)
        o << "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * _patchFog;\n";
    else if (fogMode == kFogExp)
        o << "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n";
    if (fogMode == kFogExp2 || fogMode == kFogExp)
        o << "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
    else if (fogMode == kFogLinear)
        o << "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, 1.0));\n";
    // An alpha of 1 in fogVar makes the alpha of fogColorPreMul zero, so fog leaves the pixel's
    // alpha alone; the assignment must therefore come before the product. With fogVar 0.25, fog
    // colour 0.4 and surface 0.8, the fragment program gets 0.2 + 0.3 = 0.5.
    if (fogMode >= kFogLinear && fogMode <= kFogExp2)
        o << "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
}
} // namespace

// Emits structs, helpers and entry function in an order where each name is declared before its
// use. The key selects inputs, outputs and statements, while the uniform struct stays the same. A
// key field that shapes this text, the combiners included through IsUnitUsed, must count in the
// ordering of the vertex cache, or keys needing different programs would share one.
void GenerateVProgBody(std::ostringstream& o, const FfpState& k)
{
    const bool lighting = (k.flags & kFfpLighting) != 0;
    const int units = UnitCount(k);
    bool used[8];
    for (int i = 0; i < 8; ++i)
        used[i] = metal::IsUnitUsed(k, i);

    o << "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n";
    // Indices are handed out without gaps. With colour, normals and units 0 and 2 in use, they get
    // 1, 2, 3 and 4; without the colour, the normal moves to 1. The vertex descriptor has to
    // number its attributes the same way.
    int attribute = 0;
    if (!(k.flags & kFfpNoVertexColor) && !LightingWithoutColorMaterial(k))
        o << "\tfloat4 color [[attribute(" << ++attribute << ")]];\n";
    if (k.flags & kFfpNormals)
        o << "\tfloat3 normal [[attribute(" << ++attribute << ")]];\n";
    for (int i = 0; i < units; ++i)
        if (used[i])
            o << "\tfloat3 texcoord" << i << " [[attribute(" << ++attribute << ")]];\n";
    o << "};\n";

    o << "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int i = 0; i < units; ++i)
        if (used[i])
            WriteTexCoordMember(o, k, i);
    if (HasFog(k))
        o << kFogMembers;
    o << "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    o << "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
         "\tfloat3\tspotDirection;\n};\n";
    o << "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    if (lighting)
        WriteLightingFunctions(o, k);
    WriteUniformStruct(o, "ffpMtlVProgUniform", VertexMembers());

    o << "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant ffpMtlVProgUniform& "
         "mtl_u [[buffer(0)]])\n{\n"
         "\tffpMtlVProgOutput mtl_o;\n\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n\tmtl_o.point_sz = 1.0f;\n";
    // Point and spot lights read eyePosition. kFfpAllDirectional must therefore be set only if
    // each light's type is 1, or the generated call would name a variable that was not declared.
    bool eyePosition = lighting && k.lightCount > 0 && !(k.flags & kFfpAllDirectional);
    for (int i = 0; i < units; ++i)
        eyePosition = eyePosition || k.texGenModes[i] == kTexGenSphereMap || k.texGenModes[i] == kTexGenCubeReflect;
    if (eyePosition)
        o << "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
    for (int i = 0; i < units; ++i)
        if (used[i])
            WriteTexCoordOutput(o, k, i);
    if (!LightingWithoutColorMaterial(k))
        o << ((k.flags & kFfpNoVertexColor) ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                             : "\tfloat4 vertexColor = mtl_i.color;\n");
    if (!lighting)
        o << "    mtl_o.v_color = vertexColor;\n";
    else
        WriteLightingColor(o, k);
    WriteFogOutput(o, k.fogMode);
    o << "\treturn mtl_o;\n};\n";
}

// ---- Fragment generator ---------------------------------------------------------------------------------

namespace
{
// Which part of color one combiner statement writes; it decides the expression's type and its
// swizzles together.
enum Channels
{
    kAllChannels = 0,
    kColorChannels = 1,
    kAlphaChannel = 2
};

// The brackets make the swizzle apply to the whole difference: source 1 with operand 3 for the
// colour channels gives "(float4(1.0) - texture).aaa".
std::string Argument(int source, int operand, int unit, int channels)
{
    std::string out = "(";
    if (operand == 2 || operand == 3)
        out += "float4(1.0) - ";
    switch (source)
    {
    case 0: out += "prev"; break;
    case 1: out += "texture"; break;
    case 2: out += "mtl_u.textureEnvColor" + std::to_string(unit); break;
    case 3: out += "mtl_i.v_color"; break;
    default:
        printf_console("Error: Unsupported combiner source %d\n", source);
        out += "float4(1.0)";
        break;
    }
    out += ")";
    if (operand == 1 || operand == 3)
        out += channels == kAllChannels ? ".aaaa" : channels == kColorChannels ? ".aaa" : ".a";
    else if (operand == 0 || operand == 2)
        out += channels == kAllChannels ? ".rgba" : channels == kColorChannels ? ".rgb" : ".a";
    return out;
}

// The word 0x01010100, written for all channels, becomes "color = (texture).rgba * (prev).rgba;".
// The width of each argument must match T, which is why both follow from channels.
void WriteCombiner(std::ostringstream& o, uint32_t word, int unit, int channels)
{
    const CombinerMetal c = DecodeCombiner(word);
    const char* T = channels == kAllChannels ? "float4" : channels == kColorChannels ? "float3" : "float";
    const char* S = channels == kAllChannels ? "" : channels == kColorChannels ? ".rgb" : ".a";
    auto X = [&](int n, int set) { return Argument(c.sources[n], c.operands[n], unit, set); };
    std::string e;
    // Subtracting 0.5 lets colours stored from 0 to 1 stand for signed vectors. Two inputs of
    // (0.5, 0.5, 1) give 0.25, and the factor 4 brings that to 1. The rgb parts are used even when
    // the statement writes alpha.
    const std::string dot = "dot(" + X(0, kColorChannels) + " - float3(0.5), " + X(1, kColorChannels) +
                            " - float3(0.5))";
    switch (c.operation)
    {
    case 0: e = X(0, channels); break;
    case 1: e = X(0, channels) + " * " + X(1, channels); break;
    case 2: e = "(" + X(0, channels) + " + " + X(1, channels) + ")"; break;
    case 3: e = "(" + X(0, channels) + " + " + X(1, channels) + " - " + T + "(0.5)" + ")"; break;
    case 4: e = "(" + X(0, channels) + " - " + X(1, channels) + ")"; break;
    // mix returns its first argument at 0 and its second at 1, so source 1 goes first: a source 2
    // of 1 selects source 0.
    case 5: e = "mix(" + X(1, channels) + ", " + X(0, channels) + ", " + X(2, kAlphaChannel) + ")"; break;
    case 6:
        // In a single statement this operation keeps the alpha of source 0, while operation 7
        // spreads the dot product over alpha as well.
        if (channels == kAllChannels)
            e = "float4(float3(4.0 * " + dot + "), " + X(0, kAlphaChannel) + ")";
        else
            e = std::string(T) + "(4.0* " + dot + ")";
        break;
    case 7: e = std::string(T) + "(4.0 * " + dot + ")"; break;
    case 8: e = "(" + X(0, channels) + " * " + X(2, channels) + " + " + X(1, channels) + ")"; break;
    case 9: e = "(" + X(0, channels) + " * " + X(2, channels) + " - " + X(1, channels) + ")"; break;
    default:
        ErrorString(Format("Error: Unknown combiner operation %d\n", c.operation));
        e = std::string(T) + "(1.0)";
        break;
    }
    o << "        color" << S << " = " << e;
    if (c.scale != 1)
        o << " * float(" << c.scale << ".0)";
    o << ";\n";
}
} // namespace

// The units form a chain: color starts as the vertex colour, each unit replaces it, then fog and
// the alpha test follow. The input members come from the same writers as the vertex output, so the
// two structs agree.
void GenerateFShaderBody(std::ostringstream& o, const FfpState& k)
{
    const int units = UnitCount(k);
    o << "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int i = 0; i < units; ++i)
        if (metal::IsUnitUsed(k, i))
            WriteTexCoordMember(o, k, i);
    if (HasFog(k))
        o << kFogMembers;
    o << "};\n";
    o << "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    WriteUniformStruct(o, "ffpMtlFShaderUniform", FragmentMembers());

    o << "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    // Units below the count are declared even if they are not sampled, which keeps unit i at
    // texture and sampler slot i.
    for (int i = 0; i < units; ++i)
        o << "\t" << (IsCube(k, i) ? "texturecube<float>" : "texture2d<float>") << " tex" << i << " [[texture(" << i
          << ")]], sampler smp" << i << " [[sampler(" << i << ")]],\n";
    o << "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n";
    o << "{\n\tffpMtlFShaderOutput mtl_o;\n    float4 color = mtl_i.v_color;\n";
    for (int i = 0; i < units; ++i)
    {
        // Each unit gets its own braces, so texture and prev can be declared again for the next
        // one while color lives on outside.
        o << "    {\n        /* Combiner " << i << " */\n";
        if (metal::IsUnitUsed(k, i))
        {
            const bool projective = !IsCube(k, i) && k.texGenModes[i] == kTexGenObject;
            if (projective)
                o << "\tfloat2 texCoord" << i << " = mtl_i.texcoord" << i << ".xy / mtl_i.texcoord" << i << ".w;\n";
            o << "\t\tfloat4 texture = tex" << i << ".sample(smp" << i << ", ";
            if (projective)
                o << "texCoord" << i;
            else
                o << "mtl_i.texcoord" << i;
            o << "." << (IsCube(k, i) ? "xyz" : "xy") << ");\n";
        }
        // prev is copied before color changes. When colour and alpha are written by two
        // statements, the second must still see the previous unit's result, not the new rgb.
        o << "\t\tfloat4 prev = " << (i == 0 ? "mtl_i.v_color" : "color") << ";\n\t\t(void)prev;\n";
        if (k.colorCombiners[i] == k.alphaCombiners[i])
            WriteCombiner(o, k.colorCombiners[i], i, kAllChannels);
        else
        {
            WriteCombiner(o, k.colorCombiners[i], i, kColorChannels);
            WriteCombiner(o, k.alphaCombiners[i], i, kAlphaChannel);
        }
        o << "    }\n";
    }
    if (HasFog(k))
        o << "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // Each entry is the opposite of the test that indexes it, because the shader discards on
    // failure. A less test emits " >= ", so an alpha of 0.5 against a reference of 0.5 is
    // discarded.
    static const char* kFailing[8] = {nullptr, nullptr, " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (k.alphaTest == kFuncNever)
        o << "        discard_fragment();\n";
    else if (k.alphaTest >= kFuncLess && k.alphaTest <= kFuncGEqual)
        o << "    if(color.a" << kFailing[k.alphaTest] << "mtl_u.alphaTestReference.a)\n        discard_fragment();\n";
    o << "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
}

// ---- Sources and parameters -----------------------------------------------------------------------------

namespace metal
{
namespace
{
const char kPreamble[] = "#include <metal_stdlib>\nusing namespace metal;\n";
}

std::string BuildShaderSource(const FfpState& key)
{
    std::ostringstream o;
    // The preamble is written once for both stages. Their struct and entry names differ, so the
    // two bodies can share one source.
    o << kPreamble << "\n\n/* Vertex Program */\n\n";
    GenerateVProgBody(o, key);
    o << "\n\n/* Fragment Shader */\n\n";
    GenerateFShaderBody(o, key);
    return o.str();
}

std::string BuildVProgSource(const FfpState& key)
{
    std::ostringstream o;
    o << kPreamble;
    GenerateVProgBody(o, key);
    return o.str();
}

std::string BuildFShaderSource(const FfpState& key)
{
    std::ostringstream o;
    o << kPreamble;
    GenerateFShaderBody(o, key);
    return o.str();
}

namespace
{
void FillLayout(GpuProgramParameters& params, const char* blockName, const std::vector<UniformMember>& members,
                int size)
{
    // Dropping to zero buffers first clears what an earlier fill left, so repeated calls do not
    // pile up parameters.
    params.SetConstantBufferCount(0);
    params.SetConstantBufferCount(1);
    GpuProgramParameters::ConstantBuffer& cb = params.GetConstantBuffers()[0];
    cb.name = Tintforge::FastPropertyName(blockName).index;
    cb.size = size;
    // Must match the [[buffer(0)]] in both generated entry functions.
    cb.bindIndex = 0;
    // Offsets follow the table: mvp at 0, mv at 64, matrix_texture0 at 256, fogColor at 768. The
    // last sum must come to the size passed in.
    int offset = 0;
    for (const UniformMember& m : members)
    {
        if (m.size == 64)
            params.AddMatrixParam(offset, kShaderParamFloat, m.builtin.c_str(), 4, 4, 0, nullptr);
        else
            params.AddVectorParam(offset, kShaderParamFloat, 4, m.builtin.c_str(), 0, nullptr);
        offset += m.size;
    }
    params.MakeReady();
}
} // namespace

void FillProgramParams(GpuProgramParameters& vertexParams, GpuProgramParameters& fragmentParams)
{
    FillLayout(vertexParams, "ffpMtlVProgUniform", VertexMembers(), kVertexUniformSize);
    FillLayout(fragmentParams, "ffpMtlFShaderUniform", FragmentMembers(), kFragmentUniformSize);
}
} // namespace metal
} // namespace ffp

// ---- Program cache ----------------------------------------------------------------------------------------

FixedFunctionProgramsMetal::FixedFunctionProgramsMetal()
    : m_VertexParams(new GpuProgramParameters()), m_FragmentParams(new GpuProgramParameters())
{
}

FixedFunctionProgramsMetal::~FixedFunctionProgramsMetal()
{
    // Failed keys hold null here, which delete accepts.
    for (auto& entry : m_Vertex)
        delete entry.second;
    for (auto& entry : m_Fragment)
        delete entry.second;
    delete m_VertexParams;
    delete m_FragmentParams;
}

void FixedFunctionProgramsMetal::GetPrograms(const FfpState& key, GpuProgramMetal*& vertex, GpuProgramMetal*& fragment)
{
    // Two separate lookups, since the maps order keys differently and one stage may already be
    // cached. The iterators stay valid through the inserts below, as std::map does not move its
    // nodes.
    auto v = m_Vertex.find(key);
    auto f = m_Fragment.find(key);
    if (v == m_Vertex.end() && f == m_Fragment.end())
    {
        // One library holds both entries, so the pair costs one compile.
        MTLLibrary* library = CreateMTLLibraryFromSource(ffp::metal::BuildShaderSource(key));
        GpuProgramMetal* vs = library != nullptr ? CreateMetalShaderFromLibrary(kShaderVertex, library, "ffpMtlVProgMain")
                                                 : nullptr;
        GpuProgramMetal* fs = library != nullptr
                                  ? CreateMetalShaderFromLibrary(kShaderFragment, library, "ffpMtlFShaderMain")
                                  : nullptr;
        // Drops this function's own reference to the library once both entries have been looked
        // up.
        if (library != nullptr)
            library->release();
        v = m_Vertex.emplace(key, vs).first;
        f = m_Fragment.emplace(key, fs).first;
    }
    else if (v == m_Vertex.end())
        v = m_Vertex.emplace(key, CreateMetalShaderSource(kShaderVertex, ffp::metal::BuildVProgSource(key),
                                                          "ffpMtlVProgMain"))
                .first;
    else if (f == m_Fragment.end())
        f = m_Fragment.emplace(key, CreateMetalShaderSource(kShaderFragment, ffp::metal::BuildFShaderSource(key),
                                                            "ffpMtlFShaderMain"))
                .first;
    // The layouts do not depend on the key, so one fill serves all later calls.
    if (!m_ParamsFilled)
    {
        ffp::metal::FillProgramParams(*m_VertexParams, *m_FragmentParams);
        m_ParamsFilled = true;
    }
    vertex = v->second;
    fragment = f->second;
}

void FixedFunctionProgramsMetal::ApplyPrograms(const FfpState& key, ConstantBuffersMetal& constants,
                                               const BuiltinShaderParamValues& builtins, GpuProgramMetal*& vertex,
                                               GpuProgramMetal*& fragment)
{
    // Has to come first: it also fills the two layouts whose block sizes are read below.
    GetPrograms(key, vertex, fragment);
    constants.BeginAllocConstants();
    constants.AllocConstantSpace(kShaderVertex, m_VertexParams->GetConstantBuffers()[0].size);
    constants.AllocConstantSpace(kShaderFragment, m_FragmentParams->GetConstantBuffers()[0].size);
    constants.EndAllocConstants();
    // The programs write into the ring the context names; this call's ring stands in for it meanwhile.
    ConstantBuffersMetal* previous = metal::g_ConstantBuffers;
    metal::g_ConstantBuffers = &constants;
    if (vertex != nullptr)
        vertex->ApplyFFPGpuProgram(*m_VertexParams, builtins);
    if (fragment != nullptr)
        fragment->ApplyFFPGpuProgram(*m_FragmentParams, builtins);
    metal::g_ConstantBuffers = previous;
}

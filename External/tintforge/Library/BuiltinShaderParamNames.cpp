// Built-in shader parameter name tables (slot order) and their sorted lookups, synonyms included.
#include "External/tintforge/Library/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Maps shader parameter names to slot numbers and back. A name's position in its unsorted list is
// its slot; a second list, sorted by name and extended with synonyms, serves the binary search.
// All lists are built together, on request or at the first lookup, and stay until cleanup. The
// per-object matrices and vector have lists of their own, and BuiltinShaderParamIndices uses those
// slots to file where a program reads each value.
struct NameSlot
{
    std::string name;
    int slot;
};

// The string lists answer slot to name, the NameSlot lists name to slot. Synonyms appear only in
// the latter, so a slot has a single name to return.
struct NameLookups
{
    std::vector<std::string> vectorNames, matrixNames, texEnvNames; // slot order
    std::vector<std::string> instanceMatrixNames, instanceVectorNames;
    std::vector<NameSlot> vectors, matrices, texEnvs; // sorted by name
    std::vector<NameSlot> instanceMatrices, instanceVectors;
};

// Null means not built; the tables are either complete or absent.
std::unique_ptr<NameLookups> s_NameLookups;

// Both ends are included: 0 to 7 appends eight names.
void AddNumbered(std::vector<std::string>& out, const char* prefix, int first, int last)
{
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + std::to_string(i));
}

// The order here is the numbering: a name inserted in the middle shifts the slots of all that
// follow. The total must stay equal to kBuiltinVectorParamCount, 118.
std::vector<std::string> MakeVectorNames()
{
    std::vector<std::string> n;
    // These four blocks of eight start at slots 0, 8, 16 and 24, which the light synonyms rely on.
    AddNumbered(n, "velto_LightColor", 0, 7);
    AddNumbered(n, "velto_LightPosition", 0, 7);
    AddNumbered(n, "velto_SpotDirection", 0, 7);
    AddNumbered(n, "velto_LightAtten", 0, 7);
    for (const char* s : {"glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
                          "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
                          "_LightPositionRange", "velto_Ambient", "velto_LightmapFade"})
        n.push_back(s);
    // The blocks and ten names above fill slots 0 to 41, so _ShadowOffsets0 gets slot 42.
    AddNumbered(n, "_ShadowOffsets", 0, 3);
    for (const char* s : {"_LightShadowData", "velto_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar"})
        n.push_back(s);
    AddNumbered(n, "velto_ShadowSplitSpheres", 0, 3);
    for (const char* s : {"velto_ShadowSplitSqRadii", "velto_ShadowFadeCenterAndType", "velto_SHAr",
                          "velto_SHAg", "velto_SHAb", "velto_SHBr", "velto_SHBg", "velto_SHBb", "velto_SHC",
                          "_Time", "_SinTime", "_CosTime", "_PiTime", "velto_DeltaTime", "velto_4LightPosX0",
                          "velto_4LightPosY0", "velto_4LightPosZ0", "velto_4LightAtten0", "velto_LightmapST",
                          "velto_FogStart", "velto_FogEnd", "velto_FogDensity", "velto_FogColor",
                          "velto_ColorSpaceGrey", "velto_NPOTScale"})
        n.push_back(s);
    AddNumbered(n, "velto_CameraWorldClipPlanes", 0, 5);
    // One size vector per texture name, at slots 85 to 100; the list is longer than the texture
    // table, as it also has _LightTextureB0 and _GUIClipTexture.
    for (const char* s : {"white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump",
                          "lightmap", "velto_Lightmap", "velto_LightmapInd", "velto_LightmapThird",
                          "_LightTextureB0", "_GUIClipTexture", "_DitherMaskLOD", "velto_RandomRotation16"})
        n.push_back(std::string(s) + "_TexelSize");
    n.push_back("_glesFFColor");
    AddNumbered(n, "_glesTextureEnvColor", 0, 7);
    for (const char* s : {"emission", "ambient", "diffuse", "specular", "shininess"})
        n.push_back(std::string("_glesFrontMaterial.") + s);
    for (const char* s : {"_glesAlphaTestReference", "_glesFogColor", "_glesFogParams"})
        n.push_back(s);
    return n;
}

// Slots are taken from the positions before sorting, so the sort moves entries without renumbering
// them. Synonyms bring their own slot and must name an existing one.
std::vector<NameSlot> SortedLookup(const std::vector<std::string>& names, std::vector<NameSlot> synonyms)
{
    std::vector<NameSlot> list;
    for (size_t i = 0; i < names.size(); ++i)
        list.push_back({names[i], static_cast<int>(i)});
    list.insert(list.end(), synonyms.begin(), synonyms.end());
    // Must be the same byte-wise order that Find() searches with, or the binary search would miss
    // names.
    std::sort(list.begin(), list.end(), [](const NameSlot& a, const NameSlot& b) {
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    return list;
}

// On a miss, or for a null name, outSlot is left as it was.
bool Find(const std::vector<NameSlot>& list, const char* name, int* outSlot)
{
    if (!name)
        return false;
    std::vector<NameSlot>::const_iterator it = std::lower_bound(list.begin(), list.end(), name,
        [](const NameSlot& e, const char* n) { return std::strcmp(e.name.c_str(), n) < 0; });
    // The search yields the first entry not below the name, which for an unknown name is merely
    // its neighbour or the end, so equality has to be tested.
    if (it == list.end() || std::strcmp(it->name.c_str(), name) != 0)
        return false;
    if (outSlot)
        *outSlot = it->slot;
    return true;
}

// The returned pointer belongs to the table and lasts until the tables are cleaned up or built
// again.
const char* NameOf(const std::vector<std::string>& names, int slot)
{
    if (slot < 0 || slot >= static_cast<int>(names.size()))
        return nullptr;
    return names[slot].c_str();
}

NameLookups& Lookups()
{
    // Builds the tables on demand, so a lookup after cleanup brings them back.
    if (!s_NameLookups)
        InitializeBuiltinShaderParamNames();
    return *s_NameLookups;
}
} // namespace

void InitializeBuiltinShaderParamNames()
{
    // Filled locally and published in the last step, so the initialized check never reports
    // half-built tables.
    std::unique_ptr<NameLookups> l = std::make_unique<NameLookups>();
    l->vectorNames = MakeVectorNames();
    // _World2Shadow to _World2Shadow3 sit at slots 5 to 8, the numbers the matrix synonyms below
    // use.
    l->matrixNames = {"velto_MatrixV", "glstate_matrix_projection", "velto_MatrixVP", "_WorldToCamera",
                      "_CameraToWorld", "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3",
                      "velto_LightmapMatrix", "_Projector", "_ProjectorDistance", "_ProjectorClip",
                      "_GUIClipTextureMatrix", "_LightMatrix0"};
    l->texEnvNames = {"white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump",
                      "lightmap", "velto_Lightmap", "velto_LightmapInd", "velto_LightmapThird",
                      "_DitherMaskLOD", "velto_RandomRotation16"};

    l->instanceMatrixNames = {"glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World",
                              "_World2Object", "glstate_matrix_transpose_modelview0",
                              "glstate_matrix_invtrans_modelview0"};
    // The six names above take slots 0 to 5, these take 6 to 13, and _glesNormalMatrix gets 14,
    // the last of 15.
    AddNumbered(l->instanceMatrixNames, "glstate_matrix_texture", 0, 7);
    l->instanceMatrixNames.push_back("_glesNormalMatrix");
    l->instanceVectorNames = {"velto_Scale"};

    std::vector<NameSlot> vectorSynonyms;
    // Only the first four of the eight lights have synonyms. For i = 2, glstate_light2_position
    // becomes 8 + 2 = 10, the slot of velto_LightPosition2.
    for (int i = 0; i < 4; ++i)
    {
        const std::string light = "glstate_light" + std::to_string(i);
        vectorSynonyms.push_back({light + "_diffuse", i});
        vectorSynonyms.push_back({light + "_position", 8 + i});
        vectorSynonyms.push_back({light + "_attenuation", 24 + i});
        vectorSynonyms.push_back({light + "_spotDirection", 16 + i});
    }
    // The unnumbered name and the one ending in 0 both lead to slot 5.
    std::vector<NameSlot> matrixSynonyms = {{"velto_World2Shadow", 5}, {"velto_World2Shadow0", 5},
        {"velto_World2Shadow1", 6}, {"velto_World2Shadow2", 7}, {"velto_World2Shadow3", 8}};

    l->vectors = SortedLookup(l->vectorNames, vectorSynonyms);
    l->matrices = SortedLookup(l->matrixNames, matrixSynonyms);
    l->texEnvs = SortedLookup(l->texEnvNames, {});
    l->instanceMatrices = SortedLookup(l->instanceMatrixNames, {});
    l->instanceVectors = SortedLookup(l->instanceVectorNames, {});
    s_NameLookups = std::move(l);
}

void CleanupBuiltinShaderParamNames()
{
    // Names handed out earlier point into these tables and must not be used after this.
    s_NameLookups.reset();
}

bool AreBuiltinShaderParamNamesInitialized()
{
    return s_NameLookups != nullptr;
}

// Accepts synonyms too, so converting back can give another name: glstate_light0_diffuse finds
// slot 0, whose name is velto_LightColor0.
bool IsVectorBuiltinParam(const char* name, int* outSlot) { return Find(Lookups().vectors, name, outSlot); }
bool IsMatrixBuiltinParam(const char* name, int* outSlot) { return Find(Lookups().matrices, name, outSlot); }
bool IsTexEnvBuiltinParam(const char* name, int* outSlot) { return Find(Lookups().texEnvs, name, outSlot); }

const char* GetBuiltinVectorParamName(int slot) { return NameOf(Lookups().vectorNames, slot); }
const char* GetBuiltinMatrixParamName(int slot) { return NameOf(Lookups().matrixNames, slot); }
const char* GetBuiltinTexEnvParamName(int slot) { return NameOf(Lookups().texEnvNames, slot); }
// Per-object slots are numbered apart from the built-in ones: matrix slot 0 is glstate_matrix_mvp
// here but velto_MatrixV in the built-in table.
bool IsShaderInstanceMatrixParam(const char* name, int* outSlot) { return Find(Lookups().instanceMatrices, name, outSlot); }
bool IsShaderInstanceVectorParam(const char* name, int* outSlot) { return Find(Lookups().instanceVectors, name, outSlot); }
const char* GetShaderInstanceMatrixParamName(int slot) { return NameOf(Lookups().instanceMatrixNames, slot); }
const char* GetShaderInstanceVectorParamName(int slot) { return NameOf(Lookups().instanceVectorNames, slot); }

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbIndex)
{
    int slot = -1;
    if (!IsShaderInstanceMatrixParam(name, &slot))
        return false;
    // The slot indexes mat directly, so the name list and kShaderInstanceMatrixParamCount must
    // stay the same length. A name reported again overwrites its entry.
    mat[slot].gpuIndex = gpuIndex;
    // Rows and columns are narrowed to 16 bits for storage.
    mat[slot].rows = static_cast<int16_t>(rows);
    mat[slot].cols = static_cast<int16_t>(cols);
    mat[slot].cbIndex = cbIndex;
    return true;
}

bool BuiltinShaderParamIndices::CheckVectorParam(const char* name, int gpuIndex, int dim, int cbIndex)
{
    int slot = -1;
    // velto_Scale is the single name that matches, so slot is 0 below; other names leave the entry
    // unchanged.
    if (!IsShaderInstanceVectorParam(name, &slot))
        return false;
    vec[slot].gpuIndex = gpuIndex;
    vec[slot].dim = static_cast<int16_t>(dim);
    vec[slot].cbIndex = cbIndex;
    return true;
}

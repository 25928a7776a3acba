// Pass: one drawing step of a subshader: a render state with its programs, the vertex-channel
// bindings, the fixed-function texture stages and the pass tags. Grab passes copy the current target.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureBinding.h"
#include "Runtime/Shaders/ShaderState.h"

class Shader;
class ShaderErrors;

namespace Tintforge
{
struct ParserPass;
struct ParserGrabPass;

enum ShaderPassType
{
    kPassAlways = 0,
    kPassVertex,
    kPassVertexLM,
    kPassVertexLMRGBM,
    kPassForwardBase,
    kPassForwardAdd,
    kPassPrepassBase,
    kPassPrepassFinal,
    kPassShadowCaster,
    kPassShadowCollector,
    kPassTypeCount
};
extern const char* const kPassLightModeTypeNames[kPassTypeCount];

typedef std::map<int, int> ShaderTagMap;

class Pass
{
public:
    enum PassType
    {
        kPassNormal = 0,
        kPassUse = 1,
        kPassGrab = 2
    };

    explicit Pass(PassType type);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    static Pass* CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors, std::vector<int>& stateProperties,
                                      const Shader* shader);
    static Pass* CreateFromParsedPass(const ParserGrabPass& parsed);

    // Readies the device to draw; the channels to bind the mesh with, or null (grab pass, placeholder).
    const ChannelAssigns* ApplyPass(uint32_t stateKey, const PropertySheet* sheet, const Shader* shader);
    bool IsPassSupported(const PropertySheet* sheet, const char* shaderName);
    int SetupPassOptions();
    uint32_t CollectPassChannels(const PropertySheet* sheet);
    uint32_t ComputePassValuesHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet, const Shader* shader);
    void MainThreadCleanup();

    PassType GetPassType() const { return m_Type; }
    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    void SetTags(const ShaderTagMap& tags) { m_Tags = tags; }
    // The value id of a tag, -1 when absent.
    int GetTag(int tag) const;
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    uint32_t GetOptions() const { return m_Options; }
    int GetLightMode() const { return int(m_Options >> 16); }
    const std::vector<TextureBinding>& GetTextureStages() const { return m_Stages; }
    const PropertyNamesSet& GetPropertyNames() const { return m_PropertyNames; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
    uint32_t GetMeshComponents() const { return m_MeshComponents; }

    // Forgets the frame's grab textures without returning them (the pool was emptied as a whole).
    static void DidClearAllTempRenderTextures();

private:
    const ChannelAssigns* ApplyGrabPass();

    PassType m_Type;
    int m_RefCount = 1;
    ShaderState m_State;
    ChannelAssigns m_Channels;
    uint32_t m_MeshComponents = 0;
    std::string m_Name;
    std::vector<TextureBinding> m_Stages;
    TextureCombinersHandle m_Combiners;
    uint32_t m_Options = 0;
    ShaderTagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    PropertyNamesSet m_PropertyNames;
};

// What a grab pass needs of the camera that renders: its pixel rectangle, the device viewport of its
// render rectangle, its projection and whether it renders in HDR. The camera module answers; false (or
// no query) means no camera renders.
struct GrabPassCamera
{
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    int viewport[4] = {0, 0, 0, 0};
    Matrix4x4f projection;
    bool hdr = false;
};
typedef bool (*GrabPassCameraQuery)(GrabPassCamera& out);
void SetGrabPassCameraQuery(GrabPassCameraQuery query);
GrabPassCameraQuery GetGrabPassCameraQuery();

// The light mode of a "LIGHTMODE" value (letter case ignored); -1 when it names none.
int FindLightModeIndex(const char* value);
const TexEnv* GetTexEnvForBinding(const TextureBinding& stage, const PropertySheet* sheet);
void GetTexEnvInfoFromName(FastPropertyName name, int& outDimension, int& outTexGen, const PropertySheet* sheet);
// Returns the frame's grab textures to the pool and empties the frame state.
void ClearGrabPassFrameState();
} // namespace Tintforge

// Programs and sub-programs: the GPU program of one stage with its compiled variants, one per keyword
// set, and the choice of the variant that best fits the keywords of a draw (cached per set).
#pragma once

#include <sparsehash/dense_hash_map>

#include <atomic>
#include <cstdint>
#include <vector>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
class GpuProgramParameters;
class PropertyNamesSet;
class ShaderErrors;
class Shader;

namespace Tintforge
{
class PropertySheet;
struct ParserSubProgram;
struct ParserProgram;
struct ParserBindChannels;

// The channel bindings of a parsed BindChannels block or sub-program.
void ChannelsFromParsed(const ParserBindChannels& parsed, ChannelAssigns& out);

class SubProgram
{
public:
    // Compiles the text on the current device; compile errors replace the list's contents.
    SubProgram(const std::string& text, ShaderErrors& errors, PropertyNamesSet* names);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    static SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                                                  PropertyNamesSet* names);

    void SetPerFogModeParamsEnabled(bool enabled);
    void CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* sheet) const;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The parameter layout of a fog mode (0-3).
    GpuProgramParameters& GetParams(int fogMode) const { return *m_Params[fogMode]; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    bool IsSupported() const;
    // A fog mode whose variant the device could not make: the program draws unfogged under it, and the
    // device (on the threaded client a round trip) is not asked again.
    bool IsFogVariantFailed(int fogMode) const { return (m_FailedFogVariants & (1u << fogMode)) != 0; }
    void MarkFogVariantFailed(int fogMode) { m_FailedFogVariants |= 1u << fogMode; }

private:
    void DeleteParams();

    GpuProgramParameters* m_Params[kFogModeCount] = {};
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    unsigned m_FailedFogVariants = 0;
};

class Program
{
public:
    Program(int expectedVariants, ShaderType stage);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    static Program* CreateFromParsedProgram(const ParserProgram& parsed, ShaderType stage, int gpuProgramID,
                                            ShaderErrors& errors, PropertyNamesSet* names);

    // Keeps a variant the device accepted (or any on the null device); destroys a refused one.
    void AddSubProgram(SubProgram* sub, const ShaderKeywordSet& keywords);
    uint32_t ComputeMeshComponentsAndShadows();
    void ComputeSupportsShadows();
    bool IsSupported(const Shader* shader) const;
    void CollectFragmentChannels(ChannelAssigns& channels, const PropertySheet* sheet) const;
    // The cached best variant for the keyword set (null when the program has none).
    SubProgram* GetMatchingSubProgram(const Shader* shader, const ShaderKeywordSet& keywords, int& outResult);
    SubProgram* FindBestMatchingSubProgram(const ShaderKeywordSet& keywords) const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int i) const { return m_SubPrograms[size_t(i)]; }
    size_t GetCacheSize() const { return m_Cache.size(); }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    bool GetSupportsShadows() const { return m_SupportsShadows; }
    ShaderType GetStage() const { return m_Stage; }

    struct ShaderKeywordHashFunctor
    {
        size_t operator()(const ShaderKeywordSet& k) const;
    };

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    google::dense_hash_map<ShaderKeywordSet, SubProgram*, ShaderKeywordHashFunctor> m_Cache;
    int m_GpuProgramID = -1;
    ShaderType m_Stage;
    bool m_VariantsOffered = false;
    bool m_HasUnsupportedVariant = false;
    bool m_SupportsShadows = false;
    std::atomic<int> m_RefCount{1};
};
} // namespace Tintforge

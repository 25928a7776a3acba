// Memory labels: every heap allocation of the engine names one; the label picks the allocator.
#pragma once

#include <cstdint>

// The labels in value order. Values are stored in data and statistics: append only.
#define VELTO_MEMORY_LABELS(X) \
    X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(Thread) X(PVS) X(Manager) \
    X(DynamicGeometry) X(VertexData) X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) \
    X(Particles) X(Texture) X(Shader) X(TextureCache) X(GfxDevice) X(GfxThread) X(Animation) \
    X(Audio) X(AudioData) X(AudioProcessing) X(FMOD) X(FMODStream) X(FMODSample) X(FMODExtraDSP) \
    X(Font) X(Physics) X(Serialization) X(Input) X(IO) X(IO2) X(ThreadStack) X(TextAsset) \
    X(GarbageCollector) X(GLib) X(GLibImage) X(Mono) X(MonoCode) X(BaseObject) X(Resource) \
    X(Renderer) X(Transform) X(File) X(TempOverflow) X(Network) X(WebCam) X(Profiler) \
    X(MemoryProfiler) X(MemoryProfilerString) X(Culling) X(Skinning) X(Terrain) X(Shadow) X(STL) \
    X(String) X(StaticString) X(DynamicArray) X(UTF16String) X(Utility) X(Curl) X(PoolAlloc) \
    X(Navigation) X(AssetServerCache) X(TypeTree) X(ScriptManager) X(Substance) X(Sprites) \
    X(ClusterRenderer) X(EditorGui) X(EditorUtility) X(VersionControl) X(UndoBuffer) X(Undo) \
    X(AssetDatabase) X(PreviewImage) X(AssetImporter) X(FBXImporter) X(TempAlloc) \
    X(PS3VideoMemory) X(PS3RingBuffers) X(PS3RSXBuffers) X(PS3DelayedRelease) X(PSP2GXMBuffers) \
    X(PSP2GXMVertexData) X(WinRTTLS)

enum MemLabelIdentifier : uint32_t
{
#define VELTO_LABEL_ID(name) kMem##name##Id,
    VELTO_MEMORY_LABELS(VELTO_LABEL_ID)
#undef VELTO_LABEL_ID
    kMemLabelCount // 86: stands for no label and has no allocator
};

struct MemLabelId
{
    MemLabelIdentifier label;
    constexpr bool operator==(const MemLabelId& other) const { return label == other.label; }
};

// kMemDefault, kMemNewDelete, ... : compile-time constants, so no static initialisation order applies.
#define VELTO_LABEL_CONSTANT(name) inline constexpr MemLabelId kMem##name{kMem##name##Id};
VELTO_MEMORY_LABELS(VELTO_LABEL_CONSTANT)
#undef VELTO_LABEL_CONSTANT

inline constexpr MemLabelId kMemLabelNone{kMemLabelCount};

static_assert(kMemNewDeleteId == 2 && kMemManagerId == 6 && kMemBaseObjectId == 39);
static_assert(kMemTempOverflowId == 44 && kMemStringId == 55 && kMemStaticStringId == 56);
static_assert(kMemDynamicArrayId == 57 && kMemPoolAllocId == 61 && kMemTempAllocId == 78);
static_assert(kMemLabelCount == 86);

// The printable name of a label; "Custom" for values above 85.
const char* GetMemLabelName(MemLabelId label);

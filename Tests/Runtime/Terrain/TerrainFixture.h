// Fixture of the terrain tests: the object registry with the engine's classes, the Tree component and a
// probe component that records "OnTerrainChanged"; the capturing null device for textures; helpers for
// heightmaps and textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include <climits>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "External/tintforge/Library/TintforgeRuntime.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Terrain/Tree.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/TestClassIDs.h"

// What the probes heard, as "<game object name>:<flags>".
inline std::vector<std::string>& TerrainMessages()
{
    // A function-local static in an inline function is one list for the whole program, so probes
    // and tests share it. It outlives a test, which is why SetUp and TearDown both clear it.
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

class TerrainUserProbe : public Velto::Component
{
public:
    typedef Velto::Component Super;
    static constexpr ClassIDTableEntry kClassEntry{kTerrainUserProbeClassID, "TerrainUserProbe", kComponentClassID,
                                                   false};
    TerrainUserProbe(ObjectMemLabel label, ObjectCreationMode mode) : Velto::Component(label, mode) {}
    static constexpr int GetClassIDStatic() { return kTerrainUserProbeClassID; }
    int GetClassIDVirtualInternal() const override { return kTerrainUserProbeClassID; }

    static void Handle(Object* receiver, int, MessageData& data)
    {
        // The cast is unchecked. It holds because InitializeClass registers Handle for the probe's
        // own class ID.
        TerrainUserProbe* probe = static_cast<TerrainUserProbe*>(receiver);
        std::string line = std::string(probe->GetGameObject().GetName()) + ":" + std::to_string(data.GetInt());
        // With a watched terrain the line also tells whether its heightmap still had a width when
        // the message arrived: flags 1 on "User" give "User:1:intact", or "User:1:gone" at width
        // 0. Without one the line stays "User:1".
        if (TerrainData* watched = probe->watched)
            line += watched->GetHeightmap().GetWidth() > 0 ? ":intact" : ":gone";
        TerrainMessages().push_back(line);
    }
    static void InitializeClass()
    {
        Velto::GameObject::RegisterMessageHandler(kTerrainUserProbeClassID, kTerrainChanged, &Handle, kMessageInt);
    }
    // Not owned. Handle reads through it, so the terrain must still be allocated whenever a
    // message can arrive.
    TerrainData* watched = nullptr;
};

class TerrainFixture : public TextureFixture
{
protected:
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.maxTextureSize = 4096;
        gGraphicsCaps.npot = 2;
        gGraphicsCaps.npotRestrictedFlag = false;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        StartRegistry([] {
            RegisterClass_Tree();
            RegisterInitializeClassCallback(kTerrainUserProbeClassID, &RegisterClassWithSuper<TerrainUserProbe>,
                                            &TerrainUserProbe::InitializeClass, nullptr, nullptr);
        });
        // Order matters: the identifiers come first, then the class callbacks, among them the
        // probe's InitializeClass, which registers a handler under kTerrainChanged, and
        // InitializeMessageHandlers last, once that registration is in.
        Velto::GameObject::InitializeMessageIdentifiers();
        Object::CallInitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        Tintforge::InitShaderRuntime();
        TerrainMessages().clear();
    }

    void TearDown() override
    {
        // First pass: components, meshes, materials, textures and the like go while the game
        // objects and terrain data still exist.
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            if (!o->IsDerivedFrom(kGameObjectClassID) && !o->IsDerivedFrom(kTerrainDataClassID))
                DestroySingleObject(o);
        all.clear();
        // The first list now holds pointers to destroyed objects, so the survivors are looked up
        // afresh.
        Object::FindObjectsOfType(kObjectClassID, &all, true);
        for (Object* o : all)
            DestroySingleObject(o);
        // From here on process-wide state is reset; strips, messages, global properties and
        // keywords would otherwise carry over into the next test.
        TerrainIndexGenerator::ClearCache();
        TerrainMessages().clear();
        Shader::UnloadDefaultTintforgeShader();
        Shader::ResetDefaultShadersForTests();
        Tintforge::GetGlobalProperties().Clear();
        Tintforge::ClearGrabPassFrameState();
        g_ShaderKeywords.Reset();
        Tintforge::g_GlobalMaximumShaderLOD = INT_MAX;
        TextureFixture::TearDown();
    }

    TerrainData* NewTerrain(int levels = 0, const std::vector<SInt16>& heights = {}, Vector3f scale = Vector3f(1, 1, 1))
    {
        // The number of heights must fit the levels: callers pass 33 x 33 for level 1 and 129 x
        // 129 for level 3, which is (16 << levels) + 1 a side. AwakeFromLoad is left to the
        // caller, who first fills in splats or trees.
        TerrainData* terrain = Create<TerrainData>();
        terrain->GetHeightmap().SetScale(scale);
        terrain->GetHeightmap().SetHeights(levels, heights);
        return terrain;
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = Create<Shader>();
        shader->SetShaderScript(text);
        return shader;
    }

    Velto::GameObject* NewUser(const char* name, TerrainData* watched = nullptr)
    {
        Velto::GameObject* go = CreateGameObject(name, "Transform", "TerrainUserProbe", nullptr);
        static_cast<TerrainUserProbe*>(go->QueryComponentImplementation(kTerrainUserProbeClassID))->watched = watched;
        return go;
    }

    // A "TreePrefab" game object drawing `mesh` with `materials`, as tree and detail prototypes name one.
    Velto::GameObject* MeshPrefab(Mesh* mesh, const std::vector<Velto::Material*>& materials)
    {
        Velto::GameObject* go = CreateGameObject("TreePrefab", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(go->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(go->QueryComponentImplementation(kMeshRendererClassID));
        // The slots are sized first so that material i can go into slot i.
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterial(materials[i], int(i));
        return go;
    }

    // Gives `terrain` one tree prototype: a 1 x 2 x 1 box standing on the ground (one triangle spans it),
    // drawn with a material of `shader`.
    TreeDatabase& SetBoxTreePrototype(TerrainData& terrain, Shader* shader)
    {
        Mesh* mesh = Create<Mesh>();
        // The first two points are opposite corners of the box, so one triangle is enough for
        // bounds from (-0.5, 0, -0.5) to (0.5, 2, 0.5).
        const Vector3f p[3] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 2, 0.5f), Vector3f(0.5f, 0, -0.5f)};
        mesh->SetVertices(p, 3);
        const uint32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        TreeDatabase& trees = terrain.GetTreeDatabase();
        // Prototypes past the first are dropped. The prefab is filled in before RefreshPrototypes
        // runs, so that the refresh sees the new mesh and material.
        trees.GetTreePrototypes().resize(1);
        trees.GetTreePrototypes()[0].prefab = MeshPrefab(mesh, {Velto::Material::CreateMaterial(shader, 0)});
        trees.RefreshPrototypes();
        return trees;
    }

    Texture2D* Solid(int side, uint32_t rgba)
    {
        return MakeTexture(side, side, [rgba](int, int) { return rgba; });
    }

    static PPtr<Texture2D> TextureRef(int instanceID)
    {
        PPtr<Texture2D> p;
        p.SetInstanceID(instanceID);
        return p;
    }

    // An RGBA32 texture of w x h whose texels come from `texel(x, y)`.
    template<class F>
    Texture2D* MakeTexture(int w, int h, F texel, TextureFormat format = kTexFormatRGBA32)
    {
        // The texels go into the texture's raw image data; a caller that draws with the texture
        // calls UpdateImageData itself, as the picture tests do.
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(w, h, format, 0, 1));
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint32_t c = texel(x, y);
                // Four bytes are written per texel whatever `format` is, so it must be a 32-bit
                // format. The low byte goes first: 0x80402010 is stored as 10 20 40 80, which in
                // RGBA32 makes red 0x10.
                for (int i = 0; i < 4; ++i)
                    data[(y * w + x) * 4 + i] = uint8_t(c >> (8 * i));
            }
        return texture;
    }
};

// The tests' seeded generator of heights (the fixture script uses the same).
inline std::vector<SInt16> SeededRandomHeights(int side, uint32_t seed)
{
    std::vector<SInt16> out;
    uint32_t state = seed;
    for (int i = 0; i < side * side; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same heights on all
        // platforms. Seed 1 leads to state 1103527590, whose upper half, 16838, is the first
        // height.
        state = state * 1103515245u + 12345u;
        // Fifteen bits give 0 to 32767, and the cap turns 32767 into 32766, so a height is never
        // negative.
        out.push_back(SInt16(std::min<uint32_t>((state >> 16) & 0x7FFF, 32766)));
    }
    return out;
}

inline std::vector<uint8_t> ReadTerrainFixture(const char* name)
{
    // A file that cannot be opened gives an empty vector, the same result as an empty file; no
    // test failure is raised here.
    std::string path(VELTO_SOURCE_DIR);
    path.append("/Tests/Runtime/Terrain/Data/");
    path.append(name);
    FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (file == nullptr)
        return bytes;
    // An int, because a byte type could not tell a 0xFF byte from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

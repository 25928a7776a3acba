// Sprites in data files: the sample's traced sprite comes back with its mesh and UVs, and damaged sprites
// written by the builder load with an error and no geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/SampleData.h"

namespace
{
// Runs each test against a null graphics device, so textures and sprites can be made and loaded
// without a real one. The device is a member and the previous one is put back in TearDown, before
// the member is destroyed.
class SpriteDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}
    void SetUp() override
    {
        DataFileFixture::SetUp();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The base sweeps up the remaining objects first, while m_Device is still the current
        // device; restoring the previous one earlier would have them destroyed under a device they
        // were not made with.
        DataFileFixture::TearDown();
        SetGfxDevice(m_Previous);
    }

    // The class identifier comes from T itself, which is what makes the static_cast valid. The
    // caller does not delete the object: WriteAndForget destroys it with the others.
    template<class T>
    T* Make(const char* name)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
        object->SetName(name);
        return object;
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(SpriteDataTest, SampleSpriteComesBackWithItsTracedMesh)
{
    {
        DataFileBuilder builder;
        DescribeSampleData(builder);
        WriteAndForget(builder);
    }
    // The sprite follows its texture at the end of the shared assets.
    Sprite* sprite = nullptr;
    SerializedFile* shared = GetPersistentManager().GetSerializedFileInternal("sharedassets0.assets");
    ASSERT_NE(nullptr, shared);
    std::vector<int> ids;
    shared->GetAllFileIDs(ids);
    // The sprite is found by class rather than by a fixed identifier, so assets added to the
    // sample do not break the test. Every object in the file is loaded on the way, and with
    // several sprites the last would be taken.
    for (int id : ids)
        if (Object* object = Load<Object>("sharedassets0.assets", id); object && object->IsDerivedFrom(kSpriteClassID))
            sprite = static_cast<Sprite*>(object);
    ASSERT_NE(nullptr, sprite);
    EXPECT_STREQ("Diamond", sprite->GetName());
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    ASSERT_NE(nullptr, rd.texture.Resolve());
    // Six indices are two triangles, the fewest that can cover a four-cornered diamond.
    ASSERT_GE(rd.indices.size(), 6u);
    EXPECT_EQ(0u, rd.indices.size() % 3);
    EXPECT_FALSE(rd.uvsDirty);
    for (const SpriteVertex& v : rd.vertices)
    {
        // Positions within the half-unit square around the pivot, UVs inside the texture.
        EXPECT_LE(std::fabs(v.pos[0]), 0.5f);
        EXPECT_LE(std::fabs(v.pos[1]), 0.5f);
        EXPECT_GE(v.uv[0], 0.0f);
        EXPECT_LE(v.uv[0], 1.0f);
        // The horizontal UV is the position moved by half a unit: x = -0.5 gives 0, the pivot at 0
        // gives 0.5 and x = 0.5 gives 1.
        EXPECT_NEAR(v.pos[0] + 0.5f, v.uv[0], 1e-6f);
    }
}

TEST_F(SpriteDataTest, DamagedSpritesFromAFileLoadWithoutGeometry)
{
    const char* file = "sprites.assets";
    {
        DataFileBuilder builder;
        Texture2D* texture = Make<Texture2D>("Texels");
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1);
        builder.AddObject(file, *texture, 1);
        // A valid object of the wrong class, for a sprite below to name as its texture.
        Mesh* mesh = Make<Mesh>("Not A Texture");
        builder.AddObject(file, *mesh, 2);
        // Each sprite starts as the same valid triangle over the whole 8 x 8 texture, and damage
        // runs last before the sprite goes to the builder, so a case differs from "Good" by one
        // change only.
        auto addSprite = [&](const char* name, int id, auto damage) {
            Sprite* sprite = Make<Sprite>(name);
            sprite->m_Rect = Rectf(0, 0, 8, 8);
            SpriteRenderData& rd = sprite->GetRenderData();
            rd.texture = texture;
            rd.textureRect = Rectf(0, 0, 8, 8);
            rd.vertices = {SpriteVertex{{0, 0, 0}, {0, 0}}, SpriteVertex{{1, 0, 0}, {0, 0}}, SpriteVertex{{0, 1, 0}, {0, 0}}};
            rd.indices = {0, 1, 2};
            damage(*sprite);
            builder.AddObject(file, *sprite, id);
        };
        addSprite("Good", 3, [](Sprite&) {});
        // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
        addSprite("Index Past The End", 4, [](Sprite& s) { s.GetRenderData().indices[1] = 3; });
        // Going through the instance identifier gets a mesh into a texture reference, which the
        // type system would otherwise refuse.
        addSprite("Mesh As Texture", 5, [mesh](Sprite& s) { s.GetRenderData().texture = PPtr<Texture2D>::FromInstanceID(mesh->GetInstanceID()); });
        // NaN makes every ordered comparison false, so a check that only asks whether x is too
        // small or too large lets it through.
        addSprite("NaN Rectangle", 6, [](Sprite& s) { s.m_Rect.x = std::numeric_limits<float>::quiet_NaN(); });
        addSprite("Rectangle Past The Texture", 7, [](Sprite& s) { s.GetRenderData().textureRect.width = 64; });
        WriteAndForget(builder);
    }
    // Capture starts after writing, and the good sprite is loaded first, so the count of zero is
    // taken before the damaged ones add their errors.
    LogCapture log;
    Sprite* good = Load<Sprite>(file, 3);
    ASSERT_NE(nullptr, good);
    EXPECT_EQ(3u, good->GetRenderDataForPlayMode().indices.size());
    EXPECT_EQ(0u, log.Count()) << log.All();
    // Damage costs a sprite its geometry, not its existence: the object still loads. The log keeps
    // growing through the loop, and the distinct names tie each message to its own sprite.
    for (int id = 4; id <= 7; ++id)
    {
        Sprite* broken = Load<Sprite>(file, id);
        ASSERT_NE(nullptr, broken) << id;
        EXPECT_TRUE(broken->GetRenderDataForPlayMode().indices.empty()) << broken->GetName();
        EXPECT_TRUE(log.Contains(std::string("Sprite '") + broken->GetName() + "' cannot be drawn")) << log.All();
    }
}
} // namespace

// The screen manager's blit texture: made once from code, hidden and never saved, a plain 2D texture
// without data of its own, and made again after cleanup deleted it.
#include <gtest/gtest.h>

#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class BlitTextureTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        std::vector<Object*> all;
        Object::FindObjectsOfType(kObjectClassID, &all, false);
        for (Object* object : all)
            DestroySingleObject(object);
        ObjectModelFixture::TearDown();
    }
};

TEST_F(BlitTextureTest, MadeOnceHiddenAndWithoutDataOfItsOwn)
{
    LowerResBlitTexture* texture = GetScreenManager().GetBlitTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, GetScreenManager().GetBlitTexture());
    EXPECT_EQ(13, texture->GetHideFlags());
    EXPECT_TRUE(texture->IsDerivedFrom(kTextureClassID));
    EXPECT_FALSE(texture->IsPersistent());
    EXPECT_LT(texture->GetInstanceID(), 0);
    EXPECT_EQ(kTexDim2D, texture->GetDimension());
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(1, texture->CountMipmaps());
    EXPECT_EQ(0, texture->GetStorageMemorySize());
    // No size until the blit sets the one of its target.
    EXPECT_EQ(0, texture->GetDataWidth());
    EXPECT_EQ(0, texture->GetDataHeight());

    texture->SetDataSize(640, 1136);
    EXPECT_EQ(640, texture->GetDataWidth());
    EXPECT_EQ(1136, texture->GetDataHeight());
}

TEST_F(BlitTextureTest, DeletedTextureIsMadeAgain)
{
    LowerResBlitTexture* first = GetScreenManager().GetBlitTexture();
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    LowerResBlitTexture* second = GetScreenManager().GetBlitTexture();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstID, second->GetInstanceID());
    EXPECT_EQ(second, Object::IDToPointerNoThreadCheck(second->GetInstanceID()));
}
}  // namespace

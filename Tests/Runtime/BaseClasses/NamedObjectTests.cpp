// Editor extensions and named objects.
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
class NamedObjectTest : public ObjectModelFixture
{
};

TEST_F(NamedObjectTest, NameStartsEmptyAndSettingTheSameNameKeepsItsStorage)
{
    TextAsset* asset = Create<TextAsset>();
    ASSERT_NE(nullptr, asset);
    ASSERT_NE(nullptr, asset->GetName());
    EXPECT_STREQ("", asset->GetName());

    asset->SetName("Text of the first level");
    const char* stored = asset->GetName();
    const std::string copy = "Text of the first level";
    asset->SetName(copy.c_str());
    EXPECT_EQ(stored, asset->GetName());
    asset->SetName(nullptr);
    EXPECT_STREQ("", asset->GetName());
    DestroySingleObject(asset);

    EditorExtension bare(kMemBaseObjectLabel, kCreateOnMainThread);
    bare.SetName("ignored");
    EXPECT_STREQ("", bare.GetName());
}
}  // namespace

// Tags, layers and sorting layers: the built-in names, reading the tag manager's stored names, the
// duplicate rules, writing them back, and sorting-layer values.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class TagsTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        LayerTagManager::StaticDestroy();
        LayerTagManager::StaticInitialize();
        ManagerContextInitializeClasses();
        m_Manager = Create<TagManager>();
        SetManagerPtrInContext(kTagManager, m_Manager);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Manager);
        LayerTagManager::StaticDestroy();
        LayerTagManager::StaticInitialize();
        ObjectModelFixture::TearDown();
    }

    static TagManagerStoredData Stored(std::vector<std::string> tags)
    {
        TagManagerStoredData data;
        data.tags = std::move(tags);
        return data;
    }

    TagManager* m_Manager = nullptr;
};

TEST_F(TagsTest, NothingIsNamedBeforeTheTagManagerIsRead)
{
    EXPECT_EQ(0xFFFFFFFFu, StringToTag("Untagged"));
    EXPECT_EQ("", TagToString(0));
    EXPECT_EQ(-1, StringToLayer("Default"));
}

TEST_F(TagsTest, ReadingRegistersBuiltInAndStoredNames)
{
    TagManagerStoredData data = Stored({"Enemy", ""});
    data.layers[8] = "Ground";
    data.layers[3] = "Ignored";  // built-in layers are not read
    LogCapture cap;
    m_Manager->ApplyStoredData(data);

    struct TagCase
    {
        const char* name;
        uint32_t tag;
    } const tags[] = {{"Untagged", 0}, {"Respawn", 1}, {"Finish", 2},    {"EditorOnly", 3}, {"MainCamera", 5},
                      {"Player", 6},   {"GameController", 7}, {"Enemy", 20000}, {"", 20001},  {"Nobody", 0xFFFFFFFFu}};
    for (const TagCase& c : tags)
    {
        EXPECT_EQ(c.tag, StringToTag(c.name)) << c.name;
        if (c.tag != 0xFFFFFFFFu)
        {
            EXPECT_EQ(c.name, TagToString(c.tag));
        }
    }
    EXPECT_EQ("", TagToString(4));

    struct LayerCase
    {
        const char* name;
        int layer;
    } const layers[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                        {"Ground", 8},  {"Ignored", -1}};
    for (const LayerCase& c : layers)
    {
        EXPECT_EQ(c.layer, StringToLayer(c.name)) << c.name;
        if (c.layer >= 0)
        {
            EXPECT_EQ(c.name, LayerToString(c.layer));
        }
    }
    EXPECT_EQ("", LayerToString(3));
    EXPECT_EQ(0u, cap.Count());

    EXPECT_EQ("", LayerToString(32));
    EXPECT_TRUE(cap.Contains("Layer index out of bounds"));
}

TEST_F(TagsTest, DuplicateNamesKeepTheFirstNumber)
{
    TagManagerStoredData data = Stored({"Player", "Enemy"});
    data.layers[9] = "Water";
    LogCapture cap;
    m_Manager->ApplyStoredData(data);
    EXPECT_EQ(4, StringToLayer("Water"));
    EXPECT_EQ("Water", LayerToString(9));
    EXPECT_TRUE(cap.Contains("Default GameObject BitMask: Water already registered"));
    EXPECT_EQ(6u, StringToTag("Player"));
    EXPECT_EQ("Player", TagToString(20000));
    EXPECT_TRUE(cap.Contains("Default GameObject Tag: Player already registered"));

    cap.Clear();
    RegisterTag(6, "Hero");
    RegisterLayer(4, "Lava");
    EXPECT_TRUE(cap.Contains("Default GameObject Tag for name: Hero already registered"));
    EXPECT_TRUE(cap.Contains("Default GameObject BitMask for name: Lava already registered"));
    EXPECT_EQ("Player", TagToString(6));
    EXPECT_EQ("Water", LayerToString(4));
}

TEST_F(TagsTest, WritingAppendsOneEmptyTagName)
{
    struct Case
    {
        std::vector<std::string> read;
        std::vector<std::string> written;
    } const cases[] = {
        {{"Enemy", ""}, {"Enemy", ""}},
        {{"A", "B"}, {"A", "B", ""}},
        {{}, {""}},
    };
    for (const Case& c : cases)
    {
        TagManagerStoredData data = Stored(c.read);
        data.layers[8] = "Ground";
        data.layers[2] = "Dropped";
        m_Manager->ApplyStoredData(data);
        const TagManagerStoredData written = m_Manager->MakeStoredData();
        EXPECT_EQ(c.written, written.tags);
        EXPECT_EQ("Ground", written.layers[8]);
        EXPECT_EQ("Ignore Raycast", written.layers[2]);
        EXPECT_EQ("", written.layers[31]);
    }
}

TEST_F(TagsTest, SortingLayerValuesCountFromTheDefaultLayer)
{
    TagManagerStoredData data;
    data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
    m_Manager->ApplyStoredData(data);
    EXPECT_EQ(1, m_Manager->GetDefaultSortingLayerIndex());
    struct Case
    {
        uint32_t uniqueID;
        int value;
    } const values[] = {{11, -1}, {12, 1}, {0, 0}, {99, 0}};
    for (const Case& c : values)
        EXPECT_EQ(c.value, GetSortingLayerValueFromUniqueID(c.uniqueID)) << c.uniqueID;
    EXPECT_EQ(7u, GetSortingLayerUserIDFromValue(1));
    EXPECT_EQ(5u, GetSortingLayerUserIDFromValue(-1));
    EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(2));
    EXPECT_EQ(0u, GetSortingLayerUserIDFromValue(-2));

    // Without a userID 0 entry the default goes in front and every stored layer counts upwards.
    data.sortingLayers = {{"Back", 5, 11}, {"Front", 7, 12}};
    m_Manager->ApplyStoredData(data);
    ASSERT_EQ(3u, m_Manager->GetSortingLayers().size());
    EXPECT_EQ("Default", m_Manager->GetSortingLayers()[0].name);
    EXPECT_EQ(0, m_Manager->GetDefaultSortingLayerIndex());
    EXPECT_EQ(1, GetSortingLayerValueFromUniqueID(11));
    EXPECT_EQ(2, GetSortingLayerValueFromUniqueID(12));
}
TEST_F(TagsTest, StoredFormRoundTripsThroughTheTables)
{
    TagManagerStoredData data = Stored({"A", "B"});
    data.layers[8] = "Ground";
    data.layers[31] = "Top";
    data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}};
    m_Manager->ApplyStoredData(data);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Manager, &bytes);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(3, bytes[0]);  // A, B and the appended empty name

    // A fresh manager rebuilds the tables from the stored names alone.
    LayerTagManager::StaticDestroy();
    LayerTagManager::StaticInitialize();
    TagManager* read = Create<TagManager>();
    SetManagerPtrInContext(kTagManager, read);
    ReadObjectFromVector(read, bytes);
    EXPECT_EQ(20000u, StringToTag("A"));
    EXPECT_EQ(20001u, StringToTag("B"));
    EXPECT_EQ(20002u, StringToTag(""));
    EXPECT_EQ(8, StringToLayer("Ground"));
    EXPECT_EQ("Top", LayerToString(31));
    EXPECT_EQ(6u, StringToTag("Player"));
    ASSERT_EQ(2u, read->GetSortingLayers().size());
    EXPECT_EQ("Back", read->GetSortingLayers()[0].name);
    EXPECT_EQ(11u, read->GetSortingLayers()[0].uniqueID);
    EXPECT_EQ(1, read->GetDefaultSortingLayerIndex());

    std::vector<uint8_t> again;
    WriteObjectToVector(*read, &again);
    EXPECT_EQ(bytes, again);
    SetManagerPtrInContext(kTagManager, m_Manager);
    DestroySingleObject(read);

    TypeTree tree;
    GenerateTypeTree(*m_Manager, &tree);
    ASSERT_EQ(34u, tree.m_Children.size());
    std::vector<std::string> some;
    for (const TypeTree& node : tree.m_Children)
        if (node.m_FieldName == "tags" || node.m_FieldName == "Builtin Layer 7" || node.m_FieldName == "User Layer 8" ||
            node.m_FieldName == "m_SortingLayers")
            some.push_back(node.m_FieldName + " " + node.m_TypeName);
    EXPECT_EQ((std::vector<std::string>{"tags vector", "Builtin Layer 7 string", "User Layer 8 string",
                                        "m_SortingLayers vector"}),
              some);
}
}  // namespace

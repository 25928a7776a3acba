// Type trees built by the describing pass: node shapes, sizes, indices, alignment markers, offsets,
// copying and layout comparison.
#include <gtest/gtest.h>

#include <iterator>

#include "Runtime/Serialize/NameConversion.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Serialize/SerializeTestTypes.h"

namespace
{
struct IntAndFloat
{
    SInt32 count = 0;
    float weight = 0;
    std::string label;
    // This switch and debugFirst change what Transfer describes at run time, so one type can give
    // both a fixed and a variable layout, with or without a debug-only field.
    bool withLabel = false;
    bool debugFirst = false;
    DECLARE_SERIALIZE(IntAndFloat)
};
template<class TransferFunction>
void IntAndFloat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(count, "count", debugFirst ? kMetaDebugOnly : kNoTransferFlags);
    transfer.Transfer(weight, "weight");
    if (withLabel)
        transfer.Transfer(label, "label");
}

// No object or object size is given to the pass, so the helper suits checks of shape, size and
// index. Offsets are tested with a real object and its size.
template<class T>
TypeTree Describe(T& value, uint32_t flags = 0)
{
    TypeTree tree;
    ProxyTransfer transfer(tree, flags, nullptr, 0);
    transfer.Transfer(value, "Base");
    return tree;
}

// Walks the children one by one without checking the bounds, so i must be less than the number of
// children.
const TypeTree& Child(const TypeTree& node, size_t i)
{
    auto it = node.m_Children.begin();
    std::advance(it, i);
    return *it;
}
// The overload for non-const nodes lets tests alter a described tree in place.
TypeTree& Child(TypeTree& node, size_t i)
{
    auto it = node.m_Children.begin();
    std::advance(it, i);
    return *it;
}

// Both pointers must belong to the same object; the result is the field's distance in bytes from
// its start.
int OffsetIn(const void* object, const void* field)
{
    return static_cast<int>(static_cast<const char*>(field) - static_cast<const char*>(object));
}

// Visits a node before its children and passes next by reference, so numbering runs on across
// subtrees. A node with index -1 uses up no number, but its children are still checked.
void ExpectPreOrderIndices(const TypeTree& node, int& next)
{
    if (node.m_Index != -1)
    {
        EXPECT_EQ(next++, node.m_Index) << node.m_FieldName;
    }
    for (const TypeTree& child : node.m_Children)
        ExpectPreOrderIndices(child, next);
}

TEST(ProxyTransfer, FixedSizeStructuresSumTheirFieldsAndAStringMakesThemVariable)
{
    IntAndFloat value;
    TypeTree fixed = Describe(value);
    EXPECT_EQ("IntAndFloat", fixed.m_TypeName);
    // Four bytes for the int and four for the float.
    EXPECT_EQ(8, fixed.m_ByteSize);
    ASSERT_EQ(2u, fixed.m_Children.size());
    EXPECT_EQ(0, fixed.m_Index);
    EXPECT_EQ(1, Child(fixed, 0).m_Index);
    EXPECT_EQ(2, Child(fixed, 1).m_Index);
    EXPECT_EQ("int", Child(fixed, 0).m_TypeName);
    EXPECT_EQ("float", Child(fixed, 1).m_TypeName);
    // Neither field is aligned, so the structure carries no mark. The string added below puts
    // kMetaAlignBytes on its inner array, and kMetaAnyChildAligns then appears on the string and
    // on the structure around it.
    EXPECT_EQ(0, fixed.m_MetaFlags & kMetaAnyChildAligns);

    value.withLabel = true;
    TypeTree variable = Describe(value);
    // A size of -1 stands for variable length, and a single variable field is enough to give it to
    // the whole structure.
    EXPECT_EQ(-1, variable.m_ByteSize);
    const TypeTree& label = Child(variable, 2);
    EXPECT_EQ("string", label.m_TypeName);
    // A string is described as a node over one hidden array, which in turn holds a size and one
    // char element.
    const TypeTree& array = Child(label, 0);
    EXPECT_EQ("Array", array.m_FieldName);
    EXPECT_EQ(1, array.m_IsArray);
    EXPECT_EQ(kMetaHidden | kMetaAlignBytes, static_cast<uint32_t>(array.m_MetaFlags));
    EXPECT_EQ("size", Child(array, 0).m_FieldName);
    EXPECT_EQ("char", Child(array, 1).m_TypeName);
    EXPECT_EQ(1, Child(array, 1).m_ByteSize);
    EXPECT_NE(0, label.m_MetaFlags & kMetaAnyChildAligns);
    EXPECT_NE(0, variable.m_MetaFlags & kMetaAnyChildAligns);
}

TEST(ProxyTransfer, DebugOnlyFieldsTakeNoIndexWhenAsked)
{
    IntAndFloat value;
    value.debugFirst = true;
    TypeTree withIndex = Describe(value);
    EXPECT_EQ(1, Child(withIndex, 0).m_Index);
    EXPECT_EQ(2, Child(withIndex, 1).m_Index);

    TypeTree withoutIndex = Describe(value, kNoIndexForDebugFields);
    // The debug-only field gets -1 and does not use up a number, so the field after it moves from
    // index 2 to 1.
    EXPECT_EQ(-1, Child(withoutIndex, 0).m_Index);
    EXPECT_EQ(1, Child(withoutIndex, 1).m_Index);
}

class TypeTreeObjectTest : public ObjectModelFixture
{
};

TEST_F(TypeTreeObjectTest, TheAllFieldsAssetHasTheStatedShape)
{
    AllFieldsAsset* asset = NewTestObject<AllFieldsAsset>();
    asset->m_Values = {1, 2, 3};  // described as one element whatever the container holds
    TypeTree tree;
    // The object's address and size are passed so that fields inside it can be given offsets.
    ProxyTransfer transfer(tree, 0, asset, sizeof(AllFieldsAsset));
    asset->VirtualRedirectTransfer(transfer);

    EXPECT_EQ("Base", tree.m_FieldName);
    EXPECT_EQ("AllFieldsAsset", tree.m_TypeName);
    EXPECT_EQ(-1, tree.m_ByteSize);
    EXPECT_NE(0, tree.m_MetaFlags & kMetaAnyChildAligns);

    struct Expected
    {
        const char* name;
        const char* type;
        int byteSize;
        int isArray;
        uint32_t meta;
    };
    // The rows follow the order in which the asset transfers its fields, since they are matched by
    // position. The checks further down use the same positions, such as 9 for m_Values, 13 for
    // m_Strong and 17 for m_Matrix, so an inserted row shifts them too. A container of strings or
    // of records with strings is marked as having aligned children, while one of plain ints is
    // not.
    const Expected fields[] = {
        {"m_Name", "string", -1, 0, kMetaHidden | kMetaAnyChildAligns},
        {"m_Enabled", "bool", 1, 0, 0},
        {"m_Layer", "UInt8", 1, 0, 0},
        {"m_Order", "SInt16", 2, 0, kMetaAlignBytes},
        {"m_Weight", "float", 4, 0, 0},
        {"m_Precise", "double", 8, 0, 0},
        {"m_Big", "SInt64", 8, 0, 0},
        {"m_Mask", "unsigned int", 4, 0, 0},
        {"m_Title", "string", -1, 0, kMetaAnyChildAligns},
        {"m_Values", "vector", -1, 0, 0},
        {"m_Records", "vector", -1, 0, kMetaAnyChildAligns},
        {"m_Table", "map", -1, 0, kMetaAnyChildAligns},
        {"m_Tags", "set", -1, 0, 0},
        {"m_Strong", "PPtr<Object>", 8, 0, kMetaStrongReference},
        {"m_Weak", "PPtr<Object>", 8, 0, 0},
        {"m_Blob", "TypelessData", -1, 1, kMetaAlignBytes},
        {"m_Position", "Vector3f", 12, 0, kMetaCompactValue},
        {"m_Matrix", "Matrix4x4f", 64, 0, 0},
        {"m_Color", "ColorRGBA", 16, 0, kMetaCompactValue},
    };
    // The loop indexes the table by child position, so a tree with more children than rows has to
    // stop the test here.
    ASSERT_EQ(std::size(fields), tree.m_Children.size());
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        const Expected& e = fields[i++];
        EXPECT_EQ(e.name, child.m_FieldName);
        EXPECT_EQ(e.type, child.m_TypeName) << e.name;
        EXPECT_EQ(e.byteSize, child.m_ByteSize) << e.name;
        EXPECT_EQ(e.isArray, child.m_IsArray) << e.name;
        EXPECT_EQ(e.meta, static_cast<uint32_t>(child.m_MetaFlags)) << e.name;
    }

    // Fields inside the object carry their offsets; array parts and temporaries do not.
    EXPECT_EQ(OffsetIn(asset, &asset->m_Weight), Child(tree, 4).m_ByteOffset);
    EXPECT_EQ(OffsetIn(asset, &asset->m_Position), Child(tree, 16).m_ByteOffset);
    EXPECT_EQ(0, tree.m_ByteOffset);
    // The container's elements are not stored inside the asset, so its array node has no offset,
    // whereas the root above has offset 0.
    EXPECT_EQ(-1, Child(Child(tree, 9), 0).m_ByteOffset);

    // Arrays: "Array" over "size" and one "data" element; maps hold pairs of first and second.
    const TypeTree& values = Child(Child(tree, 9), 0);
    EXPECT_EQ(1, values.m_IsArray);
    ASSERT_EQ(2u, values.m_Children.size());
    EXPECT_EQ("size", Child(values, 0).m_FieldName);
    EXPECT_EQ(4, Child(values, 0).m_ByteSize);
    EXPECT_EQ("data", Child(values, 1).m_FieldName);
    EXPECT_EQ("int", Child(values, 1).m_TypeName);
    // Steps from the map to its array, then past the size at position 0 to the element that
    // describes one entry.
    const TypeTree& pair = Child(Child(Child(tree, 11), 0), 1);
    EXPECT_EQ("pair", pair.m_TypeName);
    EXPECT_EQ("first", Child(pair, 0).m_FieldName);
    EXPECT_EQ("string", Child(pair, 0).m_TypeName);
    EXPECT_EQ("second", Child(pair, 1).m_FieldName);
    const TypeTree& record = Child(Child(Child(tree, 10), 0), 1);
    EXPECT_EQ("NestedRecord", record.m_TypeName);
    // The reference is the record's third field, after the id and the label.
    EXPECT_EQ("PPtr<Object>", Child(record, 2).m_TypeName);

    // References: two hidden words; the strong flag is inherited by them.
    const TypeTree& strong = Child(tree, 13);
    EXPECT_EQ("m_FileID", Child(strong, 0).m_FieldName);
    EXPECT_EQ("m_PathID", Child(strong, 1).m_FieldName);
    EXPECT_EQ(kMetaHidden | kMetaStrongReference, static_cast<uint32_t>(Child(strong, 1).m_MetaFlags));

    // Typeless data: size and one "UInt8" element.
    const TypeTree& blob = Child(tree, 15);
    EXPECT_EQ("UInt8", Child(blob, 1).m_TypeName);
    EXPECT_EQ(1, Child(blob, 1).m_ByteSize);

    // The compact-value mark stays on the vector's node; its components carry their own flags.
    EXPECT_EQ(0, Child(Child(tree, 16), 0).m_MetaFlags);
    // The colour's fourth component has only the hidden flag; the compact-value mark of its parent
    // is not passed on.
    EXPECT_EQ(static_cast<int32_t>(kMetaHidden), Child(Child(tree, 18), 3).m_MetaFlags);

    // The matrix's fields run in row order.
    const TypeTree& matrix = Child(tree, 17);
    EXPECT_EQ("e00", Child(matrix, 0).m_FieldName);
    EXPECT_EQ("e01", Child(matrix, 1).m_FieldName);
    // With four entries to a row, child 4 is row 1, column 0, and child 15 is row 3, column 3.
    EXPECT_EQ("e10", Child(matrix, 4).m_FieldName);
    EXPECT_EQ("e33", Child(matrix, 15).m_FieldName);

    // The root takes index 0, and the numbering must then run through the entire tree without a
    // gap.
    int next = 0;
    ExpectPreOrderIndices(tree, next);
    DestroySingleObject(asset);
}

TEST_F(TypeTreeObjectTest, VersionsAndMaskFlagsOfTheSmallValueTypes)
{
    BitField mask;
    TypeTree bits = Describe(mask);
    EXPECT_EQ(2, bits.m_Version);
    EXPECT_EQ(kMetaEditAsMask | kMetaHidden, static_cast<uint32_t>(Child(bits, 0).m_MetaFlags));
    ColorRGBA32 packed;
    TypeTree color = Describe(packed);
    EXPECT_EQ(2, color.m_Version);
    EXPECT_EQ("rgba", Child(color, 0).m_FieldName);
    AnimationCurve curve;
    TypeTree curveTree = Describe(curve);
    EXPECT_EQ(2, curveTree.m_Version);
    // The three steps lead from the curve to its key list, to the list's array, and past the size
    // to the element.
    EXPECT_EQ("Keyframe", Child(Child(Child(curveTree, 0), 0), 1).m_TypeName);
    GradientNEW gradient;
    TypeTree gradientTree = Describe(gradient);
    // The fields add up to 66 bytes. The padding is not counted here: it is expressed by the align
    // flag on the last child, while the stored form is 68 bytes long.
    EXPECT_EQ(8 * 4 + 8 * 2 + 8 * 2 + 2, gradientTree.m_ByteSize);
    EXPECT_EQ(kMetaHidden | kMetaAlignBytes, static_cast<uint32_t>(gradientTree.m_Children.back().m_MetaFlags));
}

TEST(TypeTree, CopiesReparentAndLeaveRunOnlyFieldsBehind)
{
    IntAndFloat value;
    value.withLabel = true;
    TypeTree original = Describe(value);
    // Set by hand so that the copy has an offset to drop; the check for -1 below would otherwise
    // prove nothing.
    Child(original, 0).m_ByteOffset = 16;
    TypeTree copy = original;
    EXPECT_TRUE(IsStreamedBinaryCompatbile(original, copy));
    // Parent links must point into the copy at each level. A link left on the original would
    // dangle once that tree is destroyed.
    EXPECT_EQ(&copy, Child(copy, 0).m_Parent);
    EXPECT_EQ(&Child(copy, 2), Child(Child(copy, 2), 0).m_Parent);
    EXPECT_EQ(-1, Child(copy, 0).m_ByteOffset);
    EXPECT_EQ(nullptr, Child(copy, 0).m_DirectData);
    // Unlike offsets, indices are carried over to the copy.
    EXPECT_EQ(Child(original, 1).m_Index, Child(copy, 1).m_Index);

    // Assigning a node its own child keeps the child's contents.
    TypeTree self = original;
    // The source lies within the children that the assignment replaces, so its contents must be
    // secured before the old children are released. The result is a root of its own, without a
    // parent.
    self = Child(self, 2);
    EXPECT_EQ("string", self.m_TypeName);
    EXPECT_EQ(nullptr, self.m_Parent);
}

TEST(TypeTree, CompatibilityIgnoresOffsetsAndIndicesButNotNamesSizesOrAlignment)
{
    IntAndFloat value;
    value.withLabel = true;
    const TypeTree base = Describe(value);
    struct Case
    {
        const char* what;
        // Lambdas that capture nothing convert to plain function pointers, so each case can carry
        // its own edit.
        void (*change)(TypeTree&);
        bool compatible;
    };
    // Each edit alters one property, and except for the child count, where the label is dropped,
    // it is applied to the weight field. Alignment is the meta flag that matters here, since it
    // moves the bytes that follow.
    const Case cases[] = {
        {"offset", [](TypeTree& t) { Child(t, 1).m_ByteOffset = 99; }, true},
        {"index", [](TypeTree& t) { Child(t, 1).m_Index = 42; }, true},
        {"other meta flag", [](TypeTree& t) { Child(t, 1).m_MetaFlags |= kMetaStrongReference; }, true},
        {"field name", [](TypeTree& t) { Child(t, 1).m_FieldName = "height"; }, false},
        {"type name", [](TypeTree& t) { Child(t, 1).m_TypeName = "double"; }, false},
        {"byte size", [](TypeTree& t) { Child(t, 1).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { Child(t, 1).m_Version = 2; }, false},
        {"alignment", [](TypeTree& t) { Child(t, 1).m_MetaFlags |= kMetaAlignBytes; }, false},
        {"child count", [](TypeTree& t) { t.m_Children.pop_back(); }, false},
    };
    for (const Case& c : cases)
    {
        // Starts again from the unchanged tree in each case. The edit has to follow the copy,
        // because copying does not carry offsets over.
        TypeTree changed = base;
        c.change(changed);
        EXPECT_EQ(c.compatible, IsStreamedBinaryCompatbile(base, changed)) << c.what;
    }
}

// A stored field under an earlier name reads into the current field only when that rename is registered
// for the enclosing type, in the stored → current direction, and it excuses nothing else.
TEST(TypeTree, RegisteredRenamesOfTheEnclosingTypeKeepALayoutReadable)
{
    IntAndFloat value;
    const TypeTree current = Describe(value);
    TypeTree older = current;
    Child(older, 1).m_FieldName = "mass";
    // The registry keeps its own copies of the names, so it does not depend on strings held by the
    // trees.
    AllowNameConversions renames(true);
    EXPECT_FALSE(IsStreamedBinaryCompatbile(older, current, &renames));
    renames.Register("OtherType", "mass", "weight");
    EXPECT_FALSE(IsStreamedBinaryCompatbile(older, current, &renames)) << "another type's rename";
    // The key is the type that contains the field, here IntAndFloat, and not the float type of the
    // field itself.
    renames.Register(current.m_TypeName.c_str(), "mass", "weight");
    EXPECT_TRUE(IsStreamedBinaryCompatbile(older, current, &renames));
    // The stored layout is the first argument and the current one the second; a rename is looked
    // up only from the old name to the new.
    EXPECT_FALSE(IsStreamedBinaryCompatbile(current, older, &renames)) << "current data is not older data";
    EXPECT_FALSE(IsStreamedBinaryCompatbile(older, current)) << "without the table";
    // An int is also four bytes wide, so the byte size still agrees and the type name alone must
    // cause the refusal.
    Child(older, 1).m_TypeName = "int";
    EXPECT_FALSE(IsStreamedBinaryCompatbile(older, current, &renames)) << "a rename with another type";
}
} // namespace

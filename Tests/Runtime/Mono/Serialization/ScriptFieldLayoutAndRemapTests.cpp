// The layout and reference passes over script fields: golden layout dumps of each field kind, what the
// reference pass visits and writes back, and the engine's users of both (layout comparison before a copy,
// cloning that points references between copied objects at the copies).
#include <gtest/gtest.h>

#include <sstream>

#include <map>

#include "Platform/Zentrix/List.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace layouttest
{
using TransformRef = zx::Ref<api::Transform>;

// A plain serializable class rather than a behaviour, so its fields are laid out inside its owner:
// 4 bytes for f and 8 for link give the 12 bytes an element has in the golden dump of Collections.
class Item : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Item>& b)
    {
        b.Serializable();
        b.Field("f", &Item::f).Public();
        b.Field("link", &Item::link).Public();
    }
    float f;
    TransformRef link;
};

// One field for each simple kind: number, bool, string and object reference. The golden dump lists
// them by these names and in the order of the Field calls, so renaming or moving one changes the
// expected text.
class Four : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Four>& b)
    {
        b.Field("count", &Four::count).Public();
        b.Field("flag", &Four::flag).Public();
        b.Field("label", &Four::label).Public();
        b.Field("target", &Four::target).Public();
    }
    int32_t count;
    bool flag;
    zx::Ref<zx::String> label;
    TransformRef target;
};

// Covers lists and arrays of values, strings, references and nested objects, plus one math struct.
// List and Array fields get the same size-and-data layout, though the list of Item is labelled
// with its element class instead of "vector".
class Collections : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Collections>& b)
    {
        b.Field("points", &Collections::points).Public();
        b.Field("items", &Collections::items).Public();
        b.Field("area", &Collections::area).Public();
        b.Field("bytes", &Collections::bytes).Public();
        b.Field("names", &Collections::names).Public();
        b.Field("targets", &Collections::targets).Public();
    }
    zx::Ref<zx::List<api::Vector3>> points;
    zx::Ref<zx::List<zx::Ref<Item>>> items;
    api::Rect area;
    zx::Ref<zx::Array<uint8_t>> bytes;
    zx::Ref<zx::Array<zx::Ref<zx::String>>> names;
    zx::Ref<zx::Array<TransformRef>> targets;
};

// Holds references directly, in an array, inside nested objects and inside a style. The tests pick
// visits out of the recorded sequence by position, so the order of the Field calls matters here
// too.
class References : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<References>& b)
    {
        b.Field("target", &References::target).Public();
        b.Field("targets", &References::targets).Public();
        b.Field("items", &References::items).Public();
        b.Field("style", &References::style).Public();
        b.Field("count", &References::count).Public(); // holds no reference: not visited
    }
    TransformRef target;
    zx::Ref<zx::Array<TransformRef>> targets;
    zx::Ref<zx::List<zx::Ref<Item>>> items;
    zx::Ref<api::GUIStyle> style;
    int32_t count;
};

class Styles : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Styles>& b) { b.Field("styles", &Styles::styles).Public(); }
    zx::Ref<zx::Array<zx::Ref<api::GUIStyle>>> styles;
};

// Differs from Four in layout, which makes it the mismatched target of a copy and the replacement
// class when a pass changes a behaviour's script.
class OneTarget : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<OneTarget>& b) { b.Field("only", &OneTarget::only).Public(); }
    TransformRef only;
};

// One list shared by all Callbacks instances. SetUp clears it, and within a test it keeps growing
// from pass to pass.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

class Callbacks : public api::DuruZizezodov, public api::ISerializationCallbackReceiver
{
public:
    static void Describe(zx::ClassBuilder<Callbacks>& b)
    {
        // RegisterClass names only the base class, so the interface has to be declared here as
        // well as in the C++ base list.
        b.Implements<api::ISerializationCallbackReceiver>();
        b.Method<&Callbacks::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
        b.Method<&Callbacks::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
    }
    void OnBeforeSerialize() override { Calls().push_back("before"); }
    void OnAfterDeserialize() override { Calls().push_back("after"); }
};

void RegisterClasses()
{
    // SetUp calls this before each test, but the classes are registered just once per process.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    zx::RegisterClass<Item, zx::Object>(image, "LayoutTest", "Item");
    zx::RegisterClass<Four, api::DuruZizezodov>(image, "LayoutTest", "Four");
    zx::RegisterClass<Collections, api::DuruZizezodov>(image, "LayoutTest", "Collections");
    zx::RegisterClass<References, api::DuruZizezodov>(image, "LayoutTest", "References");
    zx::RegisterClass<OneTarget, api::DuruZizezodov>(image, "LayoutTest", "OneTarget");
    zx::RegisterClass<Styles, api::DuruZizezodov>(image, "LayoutTest", "Styles");
    zx::RegisterClass<Callbacks, api::DuruZizezodov>(image, "LayoutTest", "Callbacks");
}

// Records each visited identifier with the flags in force, and maps some identifiers to others.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int GenerateInstanceID(int instanceID, TransferMetaFlags metaFlags) override
    {
        // The identifier is recorded before it is mapped, so seen holds the old values even where
        // a new one is returned. With remap[109] = 209, a visit of 109 records 109 and returns
        // 209; an identifier without an entry comes back unchanged.
        seen.emplace_back(instanceID, uint32_t(metaFlags));
        auto it = remap.find(instanceID);
        return it == remap.end() ? instanceID : it->second;
    }
    std::vector<std::pair<int, uint32_t>> seen;
    std::map<int, int> remap;
};

// One line a node: type, name, byte size, version when not 1, meta flags.
std::string Dump(const TypeTree& node, int level = 0)
{
    // Two spaces per level, so a node at level 2 starts after four spaces. The style array test
    // relies on this indentation to cut out a subtree.
    std::string out(size_t(level) * 2, ' ');
    // A byte size of -1 marks a node whose size varies, such as a string, an array or anything
    // that contains one.
    out += node.m_TypeName + " " + node.m_FieldName + " " + std::to_string(node.m_ByteSize);
    if (node.m_Version != 1)
        out += " v" + std::to_string(node.m_Version);
    out += Format(" %x\n", unsigned(node.m_MetaFlags));
    for (const TypeTree& child : node.m_Children)
        out += Dump(child, level + 1);
    return out;
}

class ScriptFieldLayoutAndRemapTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        RegisterClasses();
        Calls().clear();
    }
    ScriptingClassPtr Klass(const char* name) { return GameClass("LayoutTest", name); }
    template<class T>
    T* InstanceOf(DuruZizezodov* behaviour)
    {
        // The cast is unchecked: T must be the C++ type of the script class the behaviour was
        // given.
        return static_cast<T*>(behaviour->GetInstance());
    }
    // The layout of the class's fields alone, under a root node.
    std::string FieldLayout(const char* className, ScriptingObjectPtr instance = nullptr)
    {
        TypeTree tree;
        ProxyTransfer transfer(tree, 0, nullptr, 0);
        // This call opens the "Fields Base" root that the script fields are added under, and
        // EndTransfer below closes it. The pair has to stay around the transfer.
        transfer.BeginTransfer("Base", "Fields", nullptr, 0);
        // A new instance has null collections, and the layout still describes one element of each,
        // because the description comes from the declared types and not from the contents.
        if (!instance)
            instance = scripting_object_new(Klass(className));
        TransferScriptingObject(transfer, instance, Klass(className), nullptr);
        transfer.EndTransfer();
        return Dump(tree);
    }
    // Runs the reference pass over the script fields alone, without the behaviour's engine data.
    // The functor sees the visited identifiers in both modes; its answers are stored in the fields
    // only when writes is true.
    void Remap(ScriptingObjectPtr instance, const char* className, RecordingFunctor& functor, bool writes)
    {
        RemapPPtrTransfer transfer(0, writes);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptingObject(transfer, instance, Klass(className), nullptr);
    }
    // Script fields hold wrappers rather than native pointers, so a test that sets a reference
    // goes through here, and one that checks it turns the wrapper back with
    // GetCachedPtrFromScriptingWrapper.
    TransformRef WrapperOf(Transform& transform)
    {
        return TransformRef(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&transform)));
    }
};

TEST_F(ScriptFieldLayoutAndRemapTest, ABehaviourDescribesItsEngineDataThenItsFields)
{
    // The script instance must exist before the tree is generated, since the script fields are
    // added after m_Name only when there is one.
    DuruZizezodov* behaviour = AddScript(MakeGameObject("Holder"), Klass("Four"));
    TypeTree tree;
    GenerateTypeTree(*behaviour, &tree);
    EXPECT_EQ("DuruZizezodov Base -1 8000\n"
              "  PPtr<GameObject> m_GameObject 8 10041\n"
              "    int m_FileID 4 10041\n"
              "    int m_PathID 4 10041\n"
              "  UInt8 m_Enabled 1 4101\n"
              "  PPtr<MonoScript> m_Script 8 0\n"
              "    int m_FileID 4 1\n"
              "    int m_PathID 4 1\n"
              "  string m_Name -1 c001\n"
              "    Array Array -1 4001\n"
              "      int size 4 1\n"
              "      char data 1 1\n"
              "  int count 4 800\n"
              "  UInt8 flag 1 4900\n"
              "  string label -1 8800\n"
              "    Array Array -1 4801\n"
              "      int size 4 801\n"
              "      char data 1 801\n"
              "  PPtr<$Transform> target 8 800\n"
              "    int m_FileID 4 801\n"
              "    int m_PathID 4 801\n",
              Dump(tree));

    // Without an instance: the engine part only, whatever class the behaviour had.
    DuruZizezodov* bare = AddComponent<DuruZizezodov>(MakeGameObject("Bare"));
    // The same tree is used again, so the count of four children below also shows that the earlier
    // contents are replaced and not added to.
    GenerateTypeTree(*bare, &tree);
    const std::string bareDump = Dump(tree);
    EXPECT_EQ(std::string::npos, bareDump.find("count"));
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(0u, bareDump.rfind("DuruZizezodov Base", 0));
    EXPECT_NE(std::string::npos, bareDump.find("  string m_Name -1 c001\n"));
    // The four are m_GameObject, m_Enabled, m_Script and m_Name.
    EXPECT_EQ(4u, tree.m_Children.size());
}

TEST_F(ScriptFieldLayoutAndRemapTest, CollectionsAndMathValuesDescribeOneElement)
{
    // Fixed sizes are sums of their parts: three floats make the 12 of Vector3f and four make the
    // 16 of Rectf. The nodes above and including each Array have -1, while the data node keeps its
    // element's own size.
    EXPECT_EQ("Fields Base -1 8000\n"
              "  vector points -1 800\n"
              "    Array Array -1 800\n"
              "      int size 4 800\n"
              "      Vector3f data 12 200800\n"
              "        float x 4 200800\n"
              "        float y 4 200800\n"
              "        float z 4 200800\n"
              "  Item items -1 800\n"
              "    Array Array -1 800\n"
              "      int size 4 800\n"
              "      Generic Mono data 12 800\n"
              "        float f 4 800\n"
              "        PPtr<$Transform> link 8 800\n"
              "          int m_FileID 4 801\n"
              "          int m_PathID 4 801\n"
              "  Rectf area 16 v2 800\n"
              "    float x 4 800\n"
              "    float y 4 800\n"
              "    float width 4 800\n"
              "    float height 4 800\n"
              "  vector bytes -1 c800\n"
              "    Array Array -1 4800\n"
              "      int size 4 800\n"
              "      UInt8 data 1 800\n"
              "  vector names -1 8800\n"
              "    Array Array -1 8800\n"
              "      int size 4 800\n"
              "      string data -1 8800\n"
              "        Array Array -1 4801\n"
              "          int size 4 801\n"
              "          char data 1 801\n"
              "  vector targets -1 800\n"
              "    Array Array -1 800\n"
              "      int size 4 800\n"
              "      PPtr<$Transform> data 8 800\n"
              "        int m_FileID 4 801\n"
              "        int m_PathID 4 801\n",
              FieldLayout("Collections"));
}

// An array of styles describes one element, laid out as a single style field is.
TEST_F(ScriptFieldLayoutAndRemapTest, AStyleArrayDescribesOneElementLikeAStyleField)
{
    // The expected text is built from the layout of the single style field in References, so the
    // test needs no golden copy of the whole style and follows any change to it.
    const std::string array = FieldLayout("Styles");
    const std::string head = "Fields Base -1 8000\n"
                             "  vector styles -1 8800\n"
                             "    Array Array -1 8800\n"
                             "      int size 4 800\n";
    ASSERT_EQ(0u, array.rfind(head, 0)) << array;
    // The single field's subtree, from its own line to the next field at its depth.
    const std::string single = FieldLayout("References");
    const size_t from = single.find("  GUIStyle style ");
    ASSERT_NE(std::string::npos, from) << single;
    // Each match is a line break followed by at least the indentation of a field. If the next
    // character is a space too, the line belongs to a deeper node and the search goes on. It stops
    // at "\n  int count", where the character at to + 3 is 'i'.
    size_t to = single.find("\n  ", from);
    while (to != std::string::npos && single[to + 3] == ' ')
        to = single.find("\n  ", to + 1);
    // The extra 1 keeps the line break that ends the subtree. When no further field follows, the
    // rest of the text is taken.
    std::istringstream lines(single.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from));
    std::string element, line;
    bool first = true;
    while (std::getline(lines, line))
    {
        // Only the subtree's first line carries the field name. The search is case-sensitive, so
        // it passes over "GUIStyle" and finds the lower-case "style", which becomes "data" as in
        // other array elements.
        if (first)
            line.replace(line.find("style"), 5, "data");
        // A field sits at level 1 and an array element at level 3, so each line moves right by two
        // levels, or four spaces.
        element += "    " + line + "\n";
        first = false;
    }
    EXPECT_EQ(head + element, array);
}

TEST_F(ScriptFieldLayoutAndRemapTest, CopyingBetweenBehavioursComparesTheirScriptLayouts)
{
    DuruZizezodov* source = AddScript(MakeGameObject("Source"), Klass("Four"));
    InstanceOf<Four>(source)->count = 12;
    DuruZizezodov* same = AddScript(MakeGameObject("Same"), Klass("Four"));
    DuruZizezodov* other = AddScript(MakeGameObject("Other"), Klass("OneTarget"));
    // Capturing starts after the behaviours are made, so the counts cover the two copies only.
    LogCapture log;
    CopySerialized(*source, *other);
    EXPECT_EQ(1u, log.CountContaining("Source and Destination Types do not match"));
    CopySerialized(*source, *same);
    EXPECT_EQ(12, InstanceOf<Four>(same)->count);
    // Still the one message from the mismatched copy: copying between equal layouts logs nothing.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ScriptFieldLayoutAndRemapTest, AReadOnlyPassKeepsIdentifiersButRewritesEachField)
{
    Velto::GameObject* a = MakeGameObject("A");
    Velto::GameObject* gone = MakeGameObject("Gone");
    zx::Ref<References> refs(static_cast<References*>(scripting_object_new(Klass("References"))));
    refs->target = WrapperOf(a->GetTransform());
    // The second slot stays null but is visited all the same, so the array adds two visits.
    refs->targets = zx::Array<TransformRef>::New(2);
    refs->targets->Data()[0] = WrapperOf(gone->GetTransform());
    // Read the identifier while the object is alive; the native pointer must not be used after the
    // destroy call below.
    const int goneID = gone->GetTransform().GetInstanceID();
    DestroyObjectHighLevel(gone);

    RecordingFunctor functor;
    functor.remap[a->GetTransform().GetInstanceID()] = goneID; // ignored: this pass does not write back
    Remap(refs.Get(), "References", functor, false);
    // target, the two array slots, then the style's eight backgrounds and its font; the null list of items
    // has nothing to visit and stays null.
    ASSERT_EQ(1u + 2u + 9u, functor.seen.size());
    EXPECT_EQ(a->GetTransform().GetInstanceID(), functor.seen[0].first);
    EXPECT_EQ(0x800u, functor.seen[0].second);
    // The wrapper outlives its native object and still yields the old identifier, so the pass can
    // visit it.
    EXPECT_EQ(goneID, functor.seen[1].first);
    // The functor answered with goneID for this field, yet it still leads to the transform of A:
    // the pass dropped the answer and wrote the old identifier back.
    EXPECT_EQ(&a->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper(refs->target.GetObject()));
    // The slot is rewritten with what its identifier names now: nothing.
    EXPECT_TRUE(refs->targets->Data()[0].IsNull());
    EXPECT_TRUE(refs->items.IsNull());
}

TEST_F(ScriptFieldLayoutAndRemapTest, AWritingPassStoresNewIdentifiersAndFillsNullCollections)
{
    Velto::GameObject* a = MakeGameObject("A");
    Velto::GameObject* b = MakeGameObject("B");
    // targets and style are left null on purpose, to see what a writing pass puts in their place.
    zx::Ref<References> refs(static_cast<References*>(scripting_object_new(Klass("References"))));
    refs->target = WrapperOf(a->GetTransform());
    refs->items = zx::New<zx::List<zx::Ref<Item>>>();
    refs->items->Add(zx::New<Item>());
    refs->items->Add(zx::Ref<Item>()); // a null element gets a default instance
    (*refs->items)[0]->link = WrapperOf(a->GetTransform());

    RecordingFunctor functor;
    // A is referenced twice, directly and from within the first list element, so this one entry
    // must take effect at both depths.
    functor.remap[a->GetTransform().GetInstanceID()] = b->GetTransform().GetInstanceID();
    Remap(refs.Get(), "References", functor, true);
    EXPECT_EQ(&b->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper(refs->target.GetObject()));
    ASSERT_FALSE(refs->targets.IsNull());
    // The null array has become an empty one, not an array with a default element.
    EXPECT_EQ(0, refs->targets->GetLength());
    EXPECT_EQ(&b->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper((*refs->items)[0]->link.GetObject()));
    ASSERT_FALSE((*refs->items)[1].IsNull());
    ASSERT_FALSE(refs->style.IsNull()); // the null style was read as a default one and stored
}

TEST_F(ScriptFieldLayoutAndRemapTest, StyleReferencesAreVisitedStateByStateThenTheFont)
{
    zx::Ref<References> refs(static_cast<References*>(scripting_object_new(Klass("References"))));
    refs->style = zx::New<api::GUIStyle>();
    // The script object keeps its native style behind m_Ptr, and the references to be remapped
    // live in that native object.
    GUIStyle& style = *static_cast<GUIStyle*>(refs->style->m_Ptr);
    // This is the expected visiting order, with the four plain states before the four "on" states.
    // The identifiers follow it: m_Normal gets 101, m_OnNormal 105 and m_OnFocused 108, leaving
    // 109 for the font.
    GUIStyleState* states[] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                               &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    for (int i = 0; i < 8; ++i)
        states[i]->m_Background.SetInstanceID(101 + i);
    style.m_Font.SetInstanceID(109);

    RecordingFunctor functor;
    functor.remap[109] = 209;
    Remap(refs.Get(), "References", functor, true);
    std::vector<int> ids;
    // The filter drops the visit of the null target field, which comes with identifier 0.
    for (const auto& visit : functor.seen)
        if (visit.first > 100)
            ids.push_back(visit.first);
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 109}), ids);
    // The new identifier lands in the native style, which shows that the style was written back
    // and not just visited.
    EXPECT_EQ(209, static_cast<GUIStyle*>(refs->style->m_Ptr)->m_Font.GetInstanceID());
}

// An array of styles: each element's references are visited in order and a writing pass stores the new ones
// in that element; a null element is read as a default style.
TEST_F(ScriptFieldLayoutAndRemapTest, EachStyleOfAnArrayHasItsReferencesRemapped)
{
    zx::Ref<Styles> holder(static_cast<Styles*>(scripting_object_new(Klass("Styles"))));
    holder->styles = zx::Array<zx::Ref<api::GUIStyle>>::New(3);
    // Element 1 is skipped and stays null. The others get a background and a font numbered by
    // index: 301 and 311 for element 0, 303 and 313 for element 2.
    for (int32_t i : {0, 2})
    {
        (*holder->styles)[i] = zx::New<api::GUIStyle>();
        GUIStyle& style = *static_cast<GUIStyle*>((*holder->styles)[i]->m_Ptr);
        style.m_Normal.m_Background.SetInstanceID(301 + i);
        style.m_Font.SetInstanceID(311 + i);
    }
    RecordingFunctor functor;
    // One element has its font remapped and the other its background, so an answer stored in the
    // wrong element or the wrong member would show in the checks below.
    functor.remap[311] = 411;
    functor.remap[303] = 403;
    Remap(holder.Get(), "Styles", functor, true);
    std::vector<int> ids;
    // The default style read for the null element has only empty references, which the filter
    // leaves out.
    for (const auto& visit : functor.seen)
        if (visit.first > 300)
            ids.push_back(visit.first);
    // Elements come one after another, each with its background before its font, rather than all
    // backgrounds first.
    EXPECT_EQ((std::vector<int>{301, 311, 303, 313}), ids);
    ASSERT_EQ(3, holder->styles->GetLength());
    const GUIStyle& first = *static_cast<GUIStyle*>((*holder->styles)[0]->m_Ptr);
    const GUIStyle& last = *static_cast<GUIStyle*>((*holder->styles)[2]->m_Ptr);
    EXPECT_EQ(301, first.m_Normal.m_Background.GetInstanceID());
    EXPECT_EQ(411, first.m_Font.GetInstanceID());
    EXPECT_EQ(403, last.m_Normal.m_Background.GetInstanceID());
    EXPECT_EQ(313, last.m_Font.GetInstanceID());
    ASSERT_FALSE((*holder->styles)[1].IsNull());
    // The new default style has no font, hence identifier 0.
    EXPECT_EQ(0, static_cast<GUIStyle*>((*holder->styles)[1]->m_Ptr)->m_Font.GetInstanceID());
}

TEST_F(ScriptFieldLayoutAndRemapTest, OnlyAWritingPassCallsOnAfterDeserialize)
{
    zx::Ref<zx::Object> object(scripting_object_new(Klass("Callbacks")));
    RecordingFunctor functor;
    // Either kind of pass first reads the object's fields, so OnBeforeSerialize runs in both.
    // Calls is not cleared in between, which is why the second expectation begins with the first
    // pass's "before".
    Remap(object.Get(), "Callbacks", functor, false);
    EXPECT_EQ((std::vector<std::string>{"before"}), Calls());
    Remap(object.Get(), "Callbacks", functor, true);
    EXPECT_EQ((std::vector<std::string>{"before", "before", "after"}), Calls());
}

TEST_F(ScriptFieldLayoutAndRemapTest, AWritingPassThatChangesTheScriptRebuildsTheInstanceFirst)
{
    MonoScript* four = MonoScript::CreateMonoScriptFromScriptingType(Klass("Four"));
    MonoScript* one = MonoScript::CreateMonoScriptFromScriptingType(Klass("OneTarget"));
    DuruZizezodov* behaviour = AddComponent<DuruZizezodov>(MakeGameObject("Holder"));
    // Setting the script also creates the instance, which the assertion below confirms before the
    // passes rely on it.
    behaviour->SetScript(PPtr<MonoScript>(four));
    ASSERT_EQ(Klass("Four"), scripting_object_get_class(behaviour->GetInstance()));

    RecordingFunctor functor;
    functor.remap[four->GetInstanceID()] = one->GetInstanceID();
    RemapPPtrTransfer readOnly(0, false);
    readOnly.SetGenerateIDFunctor(&functor);
    // The pass goes through the behaviour itself and not the Remap helper, because the script
    // reference is part of the engine data that the helper leaves out.
    behaviour->VirtualRedirectTransfer(readOnly);
    EXPECT_EQ(four->GetInstanceID(), behaviour->GetScript().GetInstanceID());

    // Drops the read-only pass's visits, so the positions checked below count from the start of
    // the writing pass.
    functor.seen.clear();
    RemapPPtrTransfer writing(0, true);
    writing.SetGenerateIDFunctor(&functor);
    behaviour->VirtualRedirectTransfer(writing);
    EXPECT_EQ(one->GetInstanceID(), behaviour->GetScript().GetInstanceID());
    EXPECT_EQ(Klass("OneTarget"), scripting_object_get_class(behaviour->GetInstance()));
    // The game object, the script, then the new class's one field (null, flags 0x800).
    ASSERT_EQ(3u, functor.seen.size());
    // Four has a single reference field as well, so the number of visits alone would fit both
    // classes; the class check on the instance is what shows the exchange.
    EXPECT_EQ(std::make_pair(0, 0x800u), functor.seen[2]);
}

TEST_F(ScriptFieldLayoutAndRemapTest, AnInstantiatedPrefabPointsAtItsOwnChildAndKeepsOutsideReferences)
{
    Velto::GameObject* root = MakeGameObject("Prefab");
    // Being parented to the root makes this object part of what is cloned. Outside has no such
    // link, so it is not copied.
    Velto::GameObject* child = MakeGameObject("Child", &root->GetTransform());
    Velto::GameObject* outside = MakeGameObject("Outside");
    DuruZizezodov* behaviour = AddScript(root, Klass("References"));
    References* refs = InstanceOf<References>(behaviour);
    refs->target = WrapperOf(child->GetTransform());
    refs->targets = zx::Array<TransformRef>::New(1);
    refs->targets->Data()[0] = WrapperOf(outside->GetTransform());

    auto* copy = static_cast<Velto::GameObject*>(CloneObject(*root));
    ASSERT_NE(nullptr, copy);
    auto* cloneBehaviour = static_cast<DuruZizezodov*>(copy->QueryComponentImplementation(kDuruZizezodovClassID));
    ASSERT_NE(nullptr, cloneBehaviour);
    References* cloned = InstanceOf<References>(cloneBehaviour);
    // The clone must have a script instance of its own; with a shared one, the checks on its
    // references would be reading the source's fields.
    ASSERT_NE(refs, cloned);
    ASSERT_EQ(1, copy->GetTransform().GetChildrenCount());
    // The clone's only child, so it must be the copy of Child that target should now lead to.
    Transform* clonedChild = &copy->GetTransform().GetChild(0);
    EXPECT_NE(&child->GetTransform(), clonedChild);
    EXPECT_EQ(clonedChild, Scripting::GetCachedPtrFromScriptingWrapper(cloned->target.GetObject()));
    // Outside has no copy to point at, so the reference is kept as it was.
    EXPECT_EQ(&outside->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper(cloned->targets->Data()[0].GetObject()));
    // The source keeps its own references.
    EXPECT_EQ(&child->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper(refs->target.GetObject()));
}
} // namespace layouttest

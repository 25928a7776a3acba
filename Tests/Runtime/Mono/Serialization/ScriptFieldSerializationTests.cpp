// Script field serialization: which fields a class stores and in which order, the stored bytes of each
// kind (expected bytes computed with Python's struct), reuse of arrays and lists on reading, nested
// objects, callbacks, and damaged payloads read as zeros and empties without oversized allocations.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Export/ScriptApi/Color.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/SerializationCommandQueue.h"
#include "Runtime/Mono/Serialization/TransferScriptingObject.h"
#include "Runtime/File/File.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/ScriptData.h"

namespace serialtest
{
using Str = zx::Ref<zx::String>;
// The 64-bit underlying type is the point of this enum: the queue builder leaves a field of this
// type out and logs an unsupported enum message, while the 8-bit and 32-bit enums below are
// stored.
enum class LongEnum : int64_t { A };
enum class ByteEnum : uint8_t { A, B };
enum class IntEnum : int32_t { A, B };

class Node : public zx::Object
{
public:
    // One ordinary field beside the self-reference lets the rules test tell two outcomes apart: in
    // the queue for Rules, node is followed by value but not by next, so only the recursive field
    // is dropped and not the whole nested object.
    static void Describe(zx::ClassBuilder<Node>& b)
    {
        b.Serializable();
        b.Field("value", &Node::value).Public();
        b.Field("next", &Node::next).Public(); // a direct self-reference: never stored
    }
    int32_t value;
    zx::Ref<Node> next;
};

class Inner : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Inner>& b)
    {
        b.Serializable();
        b.Field("s", &Inner::s).Public();
    }
    Str s;
};

class Item : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Item>& b)
    {
        b.Serializable();
        b.Field("f", &Item::f).Public();
    }
    // A non-zero default makes an instance created during writing recognisable. When an array slot
    // is null, the test expects 7.5 in the filled slot, which zeroed memory would not give.
    void Ctor() { f = 7.5f; }
    float f;
};

class Loose : public zx::Object // no Serializable attribute
{
public:
    static void Describe(zx::ClassBuilder<Loose>& b) { b.Field("f", &Loose::f).Public(); }
    float f;
};

// Its single field must come out ahead of everything declared in Rules, which shows that inherited
// fields are stored before those of the derived class.
class Base : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Base>& b) { b.Field("baseValue", &Base::baseValue).Public(); }
    int32_t baseValue;
};

using Handler = zx::Callback<void(int32_t)>;

// Every field rule, in declaration order.
class Rules : public Base
{
public:
    static void Describe(zx::ClassBuilder<Rules>& b)
    {
        b.Field("kept", &Rules::kept).Public();
        // Neither public nor marked, so it is left out, whereas marked on the next line is just as
        // private but carries SerializeField and is stored.
        b.Field("hidden", &Rules::hidden);
        b.Field("marked", &Rules::marked).SerializeField();
        b.Static("shared", &Rules::shared);
        b.Field("fixed", &Rules::fixedValue).Public().ReadOnly();
        b.Field("skipped", &Rules::skipped).Public().NonSerialized();
        b.Field("handler", &Rules::handler).Public();
        b.Field("big", &Rules::big).Public();
        b.Field("ubig", &Rules::ubig).Public();
        b.Field("unsignedValue", &Rules::unsignedValue).Public();
        b.Field("small", &Rules::small).Public();
        b.Field("usmall", &Rules::usmall).Public();
        b.Field("letter", &Rules::letter).Public();
        b.Field("bigs", &Rules::bigs).Public();
        b.Field("smalls", &Rules::smalls).Public();
        // Kept, although the plain int64_t field and the int64_t and int16_t arrays around it are
        // left out. The element type alone therefore does not decide: a list and an array of the
        // same type are treated differently here.
        b.Field("bigList", &Rules::bigList).Public();
        b.Field("longEnum", &Rules::longEnum).Public();
        b.Field("byteEnum", &Rules::byteEnum).Public();
        b.Field("intEnum", &Rules::intEnum).Public();
        b.Field("node", &Rules::node).Public();
        b.Field("loose", &Rules::loose).Public();
        b.Field("self", &Rules::self).Public(); // an engine object: stored
    }
    int32_t kept, hidden, marked, fixedValue, skipped;
    static inline int32_t shared;
    zx::Ref<Handler> handler;
    int64_t big;
    uint64_t ubig;
    uint32_t unsignedValue;
    int16_t small;
    uint16_t usmall;
    char16_t letter;
    zx::Ref<zx::Array<int64_t>> bigs;
    zx::Ref<zx::Array<int16_t>> smalls;
    zx::Ref<zx::List<int64_t>> bigList;
    LongEnum longEnum;
    ByteEnum byteEnum;
    IntEnum intEnum;
    zx::Ref<Node> node;
    zx::Ref<Loose> loose;
    zx::Ref<Rules> self;
};

// A class whose one field is private and unmarked, so its command queue must be empty.
class PrivateStore : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<PrivateStore>& b) { b.Field("inner", &PrivateStore::inner); }
    int32_t inner;
};

// The smallest class with both kinds of nesting, a single object and a list of objects. Its queue
// is x, b, s, items, f: five commands, two of which own one nested command each.
class Example : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Example>& b)
    {
        b.Field("x", &Example::x).Public();
        b.Field("b", &Example::b).Public();
        b.Field("items", &Example::items).Public();
    }
    int32_t x;
    zx::Ref<Inner> b;
    zx::Ref<zx::List<zx::Ref<Item>>> items;
};

// Two classes that hold each other; their fields are described once both classes exist.
class CycleB;
class CycleA : public zx::Object
{
public:
    // Only the attribute is set here. The fields wait for DescribeMembers, because CycleB is not
    // yet a complete class at this point and each of the two names the other.
    static void Describe(zx::ClassBuilder<CycleA>& b) { b.Serializable(); }
    static void DescribeMembers(zx::ClassBuilder<CycleA>& b)
    {
        b.Field("other", &CycleA::other).Public();
        b.Field("depth", &CycleA::depth).Public();
    }
    zx::Ref<CycleB> other;
    int32_t depth;
};
class CycleB : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<CycleB>& b) { b.Serializable(); }
    static void DescribeMembers(zx::ClassBuilder<CycleB>& b) { b.Field("back", &CycleB::back).Public(); }
    zx::Ref<CycleA> back;
};
class CycleHolder : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<CycleHolder>& b) { b.Field("start", &CycleHolder::start).Public(); }
    zx::Ref<CycleA> start;
};

// The order of the Field calls is the order of the bytes, and several tests index the payload by
// hand. With the text "ab" and three ints, the offsets are i 0, flag 4, text 8, position 16,
// matrix 28, color 92, ints 96, list 112, target 116, items 124, texts 128 and inner 132, ending
// at 136. Adding, moving or resizing a field means recomputing those numbers.
class Values : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Values>& b)
    {
        b.Field("i", &Values::i).Public();
        b.Field("flag", &Values::flag).Public();
        b.Field("text", &Values::text).Public();
        b.Field("position", &Values::position).Public();
        b.Field("matrix", &Values::matrix).Public();
        b.Field("color", &Values::color).Public();
        b.Field("ints", &Values::ints).Public();
        b.Field("list", &Values::list).Public();
        b.Field("target", &Values::target).Public();
        b.Field("items", &Values::items).Public();
        b.Field("texts", &Values::texts).Public();
        b.Field("inner", &Values::inner).Public();
    }
    int32_t i;
    bool flag;
    Str text;
    api::Vector3 position;
    api::Matrix4x4 matrix;
    api::Color32 color;
    zx::Ref<zx::Array<int32_t>> ints;
    zx::Ref<zx::List<int32_t>> list;
    zx::Ref<api::Transform> target;
    zx::Ref<zx::Array<zx::Ref<Item>>> items;
    zx::Ref<zx::Array<Str>> texts;
    zx::Ref<Inner> inner;
};

// One log shared by all Callbacks instances, so a test can check order across a write and a read.
// The fixture empties it before each test, which keeps entries of an earlier test out of the
// comparison.
std::vector<std::string>& CallbackCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

class Callbacks : public api::DuruZizezodov, public api::ISerializationCallbackReceiver
{
public:
    static void Describe(zx::ClassBuilder<Callbacks>& b)
    {
        b.Implements<api::ISerializationCallbackReceiver>();
        b.Method<&Callbacks::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
        b.Method<&Callbacks::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
        b.Field("value", &Callbacks::value).Public();
    }
    // Recording the value along with the event shows when the call happened relative to the field
    // transfer, not merely that it happened.
    void OnBeforeSerialize() override { CallbackCalls().push_back("before " + std::to_string(value)); }
    void OnAfterDeserialize() override { CallbackCalls().push_back("after " + std::to_string(value)); }
    int32_t value;
};

// The same layout as Values' first fields but a reference typed GameObject.
class WrongTarget : public api::DuruZizezodov
{
public:
    // The field has the same name and position as in RightTarget, and each class has just that one
    // field, so a payload written by one can be read by the other. Only the type of the reference
    // differs.
    static void Describe(zx::ClassBuilder<WrongTarget>& b) { b.Field("target", &WrongTarget::target).Public(); }
    zx::Ref<api::GameObject> target;
};
class RightTarget : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<RightTarget>& b) { b.Field("target", &RightTarget::target).Public(); }
    zx::Ref<api::Transform> target;
};

// Filled by AwakeValues and not emptied by the fixture's SetUp, so a test that compares it has to
// clear it first.
std::vector<std::string>& AwakeSaw()
{
    static std::vector<std::string> s_Saw;
    return s_Saw;
}

// Notes what its fields hold when Awake runs.
class AwakeValues : public Values
{
public:
    // Nothing to describe: the fields are inherited and already described by Values. Describing
    // them again here would put them in the class twice.
    static void Describe(zx::ClassBuilder<AwakeValues>&) {}
    void Awake()
    {
        // Builds one line from a number, a string, a list count and a nested string. Nulls get
        // their own marks ("null" or -1), so an empty list, shown as 0, can be told from one that
        // was never read.
        AwakeSaw().push_back(std::to_string(i) + " " + (text.IsNull() ? "null" : zx::ToUtf8(text)) + " " +
                             std::to_string(list.IsNull() ? -1 : list->Count()) + " " +
                             (inner.IsNull() ? "null" : zx::ToUtf8(inner->s)));
    }
};

// Fields whose data lives in native objects behind script wrappers: one single wrapper, a curve,
// an array of wrappers and a style. As with Values, the declaration order fixes the payload layout
// that the tests add up.
class NativeValues : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<NativeValues>& b)
    {
        b.Field("offset", &NativeValues::offset).Public();
        b.Field("curve", &NativeValues::curve).Public();
        b.Field("offsets", &NativeValues::offsets).Public();
        b.Field("style", &NativeValues::style).Public();
    }
    zx::Ref<api::RectOffset> offset;
    zx::Ref<api::AnimationCurve> curve;
    zx::Ref<zx::Array<zx::Ref<api::RectOffset>>> offsets;
    zx::Ref<api::GUIStyle> style;
};

void RegisterClasses()
{
    // SetUp calls this for every test, but the registrations last for the whole process, so the
    // flag lets them run once.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    // Enums and element classes are registered ahead of the classes that use them, and bases ahead
    // of derived classes: Base before Rules, Values before AwakeValues. Keep that order when
    // adding a class.
    zx::RegisterEnum<LongEnum>(image, "SerialTest", "LongEnum", {{"A", 0}});
    zx::RegisterEnum<ByteEnum>(image, "SerialTest", "ByteEnum", {{"A", 0}, {"B", 1}});
    zx::RegisterEnum<IntEnum>(image, "SerialTest", "IntEnum", {{"A", 0}, {"B", 1}});
    zx::RegisterClass<Node, zx::Object>(image, "SerialTest", "Node");
    zx::RegisterClass<Inner, zx::Object>(image, "SerialTest", "Inner");
    zx::RegisterClass<Item, zx::Object>(image, "SerialTest", "Item");
    zx::RegisterClass<Loose, zx::Object>(image, "SerialTest", "Loose");
    zx::RegisterClass<Base, api::DuruZizezodov>(image, "SerialTest", "Base");
    zx::RegisterClass<Rules, Base>(image, "SerialTest", "Rules");
    zx::RegisterClass<PrivateStore, api::DuruZizezodov>(image, "SerialTest", "PrivateStore");
    zx::RegisterClass<Example, api::DuruZizezodov>(image, "SerialTest", "Example");
    zx::RegisterClass<CycleB, zx::Object>(image, "SerialTest", "CycleB");
    zx::RegisterClass<CycleA, zx::Object>(image, "SerialTest", "CycleA");
    // Both cycle classes are registered by now, so each can be found when the other's field is
    // described. Moving either call up between the two registrations would name a class that does
    // not exist yet.
    api::DescribeMembersOf<CycleA>();
    api::DescribeMembersOf<CycleB>();
    zx::RegisterClass<CycleHolder, api::DuruZizezodov>(image, "SerialTest", "CycleHolder");
    zx::RegisterClass<Values, api::DuruZizezodov>(image, "SerialTest", "Values");
    zx::RegisterClass<Callbacks, api::DuruZizezodov>(image, "SerialTest", "Callbacks");
    zx::RegisterClass<WrongTarget, api::DuruZizezodov>(image, "SerialTest", "WrongTarget");
    zx::RegisterClass<RightTarget, api::DuruZizezodov>(image, "SerialTest", "RightTarget");
    zx::RegisterClass<NativeValues, api::DuruZizezodov>(image, "SerialTest", "NativeValues");
    zx::RegisterClass<AwakeValues, Values>(image, "SerialTest", "AwakeValues");
}

class ScriptFieldSerializationTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        RegisterClasses();
        CallbackCalls().clear();
    }
    // The name must match one given in RegisterClasses, since the lookup goes by namespace and
    // name and not by C++ type.
    ScriptingClassPtr Klass(const char* name) { return GameClass("SerialTest", name); }

    // The field names a pass's queue visits, nested ones as "outer.inner", collections marked "[]".
    std::vector<std::string> QueueNames(const char* className)
    {
        SerializationCommandQueue queue;
        bool depthError = false;
        BuildSerializationCommandQueue(Klass(className), kStreamedBinaryWriteSignature, queue, depthError);
        // One plain entry per command, in queue order. A nested field is simply the next name
        // after its parent, so Example gives x, b, s, items, f.
        std::vector<std::string> names;
        // A command with a valid method is a callback and not a field, so its field name is not
        // used and it is listed under a fixed word.
        for (const SerializationCommand& command : queue)
            names.push_back(command.arguments.method.IsValid() ? "callback" : command.arguments.info.name);
        return names;
    }
    // T and className have to name the same class. The cast is unchecked, so a mismatch would
    // compile and then treat the object's memory as the wrong type.
    template<class T>
    zx::Ref<T> New(const char* className)
    {
        return zx::Ref<T>(static_cast<T*>(scripting_object_new(Klass(className))));
    }
    // Gives just the bytes of the script's fields, without the behaviour's own data around them.
    // Writing can change the instance: a null nested object, or a null slot in an array of them,
    // is replaced by a default instance, so a test that needs the null afterwards must check which
    // kind of field it has.
    std::vector<uint8_t> Write(zx::Object* instance, const char* className)
    {
        std::vector<uint8_t> data;
        MemoryCacheWriter cache(data);
        StreamedBinaryWrite write(0);
        write.GetCachedWriter().InitWrite(cache);
        TransferScriptingObject(write, instance, Klass(className), nullptr);
        // The writer is completed before the vector is returned, because the tests compare the
        // payload's exact size and its last bytes.
        write.GetCachedWriter().CompleteWriting();
        return data;
    }
    // Reads over whatever the instance already holds; nothing is reset first. The reuse tests
    // depend on this, and a test that wants to see only the payload's values has to pass a fresh
    // instance.
    void Read(zx::Object* instance, const char* className, const std::vector<uint8_t>& data)
    {
        MemoryCacheReader cache(data);
        StreamedBinaryRead read(0);
        // The end of the readable range is the vector's real size. The damaged payload test relies
        // on that limit, because its inputs claim more data than they have or stop early.
        read.GetCachedReader().InitRead(cache, 0, data.size());
        TransferScriptingObject(read, instance, Klass(className), nullptr);
        read.GetCachedReader().End();
    }
};

TEST_F(ScriptFieldSerializationTest, FieldRulesChooseAndOrderTheStoredFields)
{
    // The capture has to exist before the queue is built, because the enum message is logged
    // during the build.
    LogCapture log;
    // The nested Node keeps its value but not its reference to its own class.
    EXPECT_EQ((std::vector<std::string>{"baseValue", "kept", "marked", "bigList", "byteEnum", "intEnum", "node", "value",
                                        "self"}),
              QueueNames("Rules"));
    EXPECT_EQ(1u, log.CountContaining("Unsupported enum type 'SerialTest.LongEnum' used for field 'longEnum' in class "
                                      "'Rules'"));
    // An empty queue is a valid result: a class with nothing to store is not an error.
    EXPECT_TRUE(QueueNames("PrivateStore").empty());
    // The nested class's own fields follow its command; the list's element fields follow the list's.
    EXPECT_EQ((std::vector<std::string>{"x", "b", "s", "items", "f"}), QueueNames("Example"));
    SerializationCommandQueue queue;
    bool depthError = false;
    // The same class with the read signature. The number of commands must match the write queue
    // checked above, or reading would not follow the layout that was written.
    BuildSerializationCommandQueue(Klass("Example"), kStreamedBinaryReadSignature, queue, depthError);
    ASSERT_EQ(5u, queue.size());
    // Index 1 is b and index 3 is items. Each count covers the commands that belong to it, here s
    // for b and f for items, which is how a pass knows where the nested part ends.
    EXPECT_EQ(1, queue[1].arguments.info.nestedCommandCount);
    EXPECT_EQ(1, queue[3].arguments.info.nestedCommandCount);
}

TEST_F(ScriptFieldSerializationTest, ACompositionCycleStopsAtDepthEightAndIsReportedOnce)
{
    LogCapture log;
    const std::vector<std::string> names = QueueNames("CycleHolder");
    // The quoted text stops after "Cycle" so that it matches whichever of the two classes the
    // limit is reported for.
    EXPECT_EQ(1u, log.CountContaining("Serialization depth limit exceeded at 'SerialTest::Cycle"));
    EXPECT_EQ(1u, log.CountContaining("There may be an object composition cycle in one or more of your serialized "
                                      "classes."));
    // start, then alternating other/back down to depth 8, each CycleA level keeping its value field.
    EXPECT_EQ(4, std::count(names.begin(), names.end(), "depth"));
    // Eight references are start, four times other and three times back. CycleA is reached through
    // start and the three back fields, which gives the four depth values, so 12 commands in all.
    EXPECT_EQ(8u + 4u, names.size());
}

TEST_F(ScriptFieldSerializationTest, StoredBytesOfEachKind)
{
    zx::Ref<Values> values = New<Values>("Values");
    values->i = 5;
    values->flag = true;
    values->text = zx::Str("ab");
    values->position = api::Vector3(1, 2, 3);
    // Only one off-diagonal element is set, so the layout shows. Stored by rows it is the second
    // float, at byte 32; stored by columns it would be the fifth, at byte 44.
    values->matrix.m01 = 1.0f;
    values->color = api::Color32(1, 2, 3, 4);
    values->ints = zx::Array<int32_t>::New(3);
    for (int32_t k = 0; k < 3; ++k)
        values->ints->Data()[k] = k + 1;
    const std::vector<uint8_t> data = Write(values.Get(), "Values");
    // The int takes four bytes. The bool takes one and is padded with three. The string is its
    // length 2, then two characters and two bytes of padding up to the next multiple of four. The
    // three floats 1, 2 and 3 follow, which makes 4 + 4 + 8 + 12 = 28.
    const std::vector<uint8_t> head = {0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x62,
                                       0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
    // Fails the test at once when the payload is short, because the slices below would otherwise
    // run past the end of the vector.
    ASSERT_GE(data.size(), 28u + 64u + 4u + 16u);
    EXPECT_EQ(head, std::vector<uint8_t>(data.begin(), data.begin() + 28));
    // The matrix row by row: m01 is the second float.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f}), std::vector<uint8_t>(data.begin() + 28, data.begin() + 36));
    // Offset 92 is 28 + 64, right after the matrix. The four channels are single bytes, so the
    // color needs no padding.
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(data.begin() + 92, data.begin() + 96));
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}),
              std::vector<uint8_t>(data.begin() + 96, data.begin() + 112));
    // Then: the null list as count 0, the null reference as two zero words, the null arrays as count 0,
    // and the null nested object filled with a default instance whose null string stores its length only.
    EXPECT_EQ(std::vector<uint8_t>(4 + 8 + 4 + 4 + 4, 0), std::vector<uint8_t>(data.begin() + 112, data.end()));
    // A side effect on the source: writing put a default Inner into the null field, while the null
    // list was written as empty and left null.
    EXPECT_FALSE(values->inner.IsNull());
    EXPECT_TRUE(values->list.IsNull());

    // Read back into a fresh instance: nulls come back empty, not null.
    zx::Ref<Values> copy = New<Values>("Values");
    // Each check below uses a value that differs from a fresh instance's, or a null that must have
    // turned into an empty object. The reference is the exception: two zero words name no object,
    // so it stays null.
    Read(copy.Get(), "Values", data);
    EXPECT_EQ(5, copy->i);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ("ab", zx::ToUtf8(copy->text));
    EXPECT_EQ(2.0f, copy->position.y);
    EXPECT_EQ(1.0f, copy->matrix.m01);
    EXPECT_EQ(3, copy->color.b);
    ASSERT_FALSE(copy->ints.IsNull());
    EXPECT_EQ(3, copy->ints->Data()[2]);
    ASSERT_FALSE(copy->list.IsNull());
    EXPECT_EQ(0, copy->list->Count());
    EXPECT_TRUE(copy->target.IsNull());
    ASSERT_FALSE(copy->items.IsNull());
    EXPECT_EQ(0, copy->items->GetLength());
    EXPECT_EQ("", zx::ToUtf8(copy->inner->s));
}

TEST_F(ScriptFieldSerializationTest, ReadingReusesMatchingArraysAndLists)
{
    zx::Ref<Values> source = New<Values>("Values");
    source->ints = zx::Array<int32_t>::New(2);
    source->list = zx::New<zx::List<int32_t>>();
    source->list->Add(10);
    source->list->Add(20);
    source->items = zx::Array<zx::Ref<Item>>::New(3); // three null slots: written as default instances
    const std::vector<uint8_t> two = Write(source.Get(), "Values");
    // The default items went into the source's own array and not just into the payload, and their
    // constructor ran, as the 7.5 shows.
    EXPECT_FALSE(source->items->Data()[1].IsNull());
    EXPECT_EQ(7.5f, source->items->Data()[1]->f);

    zx::Ref<Values> target = New<Values>("Values");
    zx::Ref<zx::Array<int32_t>> ints = zx::Array<int32_t>::New(2);
    target->ints = ints;
    // Room for eight but only two elements, the same count as in the payload. The capacity makes a
    // replaced backing array visible, since a new one would have room for just the elements read.
    target->list = zx::New<zx::List<int32_t>>(8);
    target->list->Add(1);
    target->list->Add(2);
    Read(target.Get(), "Values", two);
    // The array's length matches the stored count of 2, so the same object is refilled and any
    // script that holds it sees the new values.
    EXPECT_EQ(ints.GetObject(), target->ints.GetObject());
    EXPECT_EQ(8, target->list->GetCapacity()); // its backing array kept
    EXPECT_EQ(20, (*target->list)[1]);
    EXPECT_EQ(3, target->items->GetLength());

    // Now the payload has three elements and the list two. The spare room of eight does not save
    // the old backing array: what counts is an equal element count, so a new array of exactly
    // three replaces it and the capacity drops from 8 to 3.
    source->list->Add(30);
    Read(target.Get(), "Values", Write(source.Get(), "Values"));
    EXPECT_EQ(3, target->list->Count());
    EXPECT_EQ(3, target->list->GetCapacity());
    EXPECT_EQ(30, (*target->list)[2]);
}

// Each case starts from one good payload and breaks it in one place. Whatever the damage, the
// string and the array must come back as empty or readable objects and not null, and something
// must be logged.
TEST_F(ScriptFieldSerializationTest, DamagedPayloadsReadAsZerosAndEmpties)
{
    zx::Ref<Values> source = New<Values>("Values");
    source->i = 9;
    source->text = zx::Str("hello");
    const std::vector<uint8_t> full = Write(source.Get(), "Values");
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases = {{"cut after the int", std::vector<uint8_t>(full.begin(), full.begin() + 4)},
                               {"empty", {}}};
    // A string length far beyond the payload, and a negative array count.
    std::vector<uint8_t> hugeLength = full;
    // Bytes 8 to 11 hold the string length, after the int and the padded bool. Lowest byte first
    // they now read 0x7fffffff, about two billion, in a payload of little more than a hundred
    // bytes.
    hugeLength[8] = 0xff, hugeLength[9] = 0xff, hugeLength[10] = 0xff, hugeLength[11] = 0x7f;
    cases.push_back({"huge string length", hugeLength});
    std::vector<uint8_t> negativeCount = full;
    // The 28 is the end of position when the text takes four bytes, as "ab" does. "hello" takes
    // eight with padding, hence the extra 4. Adding 64 for the matrix and 4 for the color gives
    // 100, where the count of ints starts.
    const size_t countAt = 28 + 64 + 4 + 4; // i, flag, text "hello" (4 + 8), position, matrix, color
    // Lowest byte first this is 0xfffffff0, which is -16 as a signed count.
    negativeCount[countAt] = 0xf0, negativeCount[countAt + 1] = 0xff, negativeCount[countAt + 2] = 0xff,
    negativeCount[countAt + 3] = 0xff;
    cases.push_back({"negative count", negativeCount});
    for (const Case& c : cases)
    {
        // A new capture and a new target for each case, so neither a message nor a value from the
        // previous case can satisfy the checks.
        LogCapture log;
        zx::Ref<Values> target = New<Values>("Values");
        Read(target.Get(), "Values", c.data);
        // The int is the first four bytes and is intact in every case but the empty one, so damage
        // further on must not disturb what was read before it.
        EXPECT_TRUE(c.data.empty() || target->i == 9) << c.what;
        EXPECT_FALSE(target->text.IsNull()) << c.what;
        ASSERT_FALSE(target->ints.IsNull()) << c.what;
        EXPECT_EQ(0, target->ints->GetLength()) << c.what;
        EXPECT_GT(log.Count(), 0u) << c.what;
    }
}

TEST_F(ScriptFieldSerializationTest, CallbacksRunBeforeWritingAndAfterReading)
{
    zx::Ref<Callbacks> object = New<Callbacks>("Callbacks");
    object->value = 4;
    const std::vector<uint8_t> data = Write(object.Get(), "Callbacks");
    // Clearing the value between the two passes is what gives "after 4" its meaning: had the
    // callback run before the fields were read, it would have recorded "after 0".
    object->value = 0;
    Read(object.Get(), "Callbacks", data);
    EXPECT_EQ((std::vector<std::string>{"before 4", "after 4"}), CallbackCalls());
}

// Both threads ask the same cache for the same signature at about the same time. Whichever
// finishes building first, both must get the same queue, because other code keeps pointers to it.
TEST_F(ScriptFieldSerializationTest, TwoThreadsBuildingOneCacheLeaveOneRecord)
{
    MonoScriptCache* cache = FindOrCreateMonoScriptCache(Klass("Example"), nullptr);
    ASSERT_NE(nullptr, cache);
    // Each thread writes its own slot, so the array needs no lock. The slots are compared only
    // after the join.
    const SerializationCommandQueue* seen[2] = {};
    std::thread other([&] {
        bool flag = false;
        seen[1] = FindCommandsInCache(cache, kStreamedBinaryWriteSignature, flag);
    });
    bool flag = false;
    seen[0] = FindCommandsInCache(cache, kStreamedBinaryWriteSignature, flag);
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(5u, seen[0]->size());
    // Released last, since the queue pointers compared above come from this cache.
    cache->Release();
}

// Unlike the helpers of the fixture, this goes through the whole behaviour object, so the script
// reference and the fields travel together. The copy already has an instance of the same class,
// which the read fills.
TEST_F(ScriptFieldSerializationTest, ABehaviourStoresItsScriptAndFieldsAndReadsThemBack)
{
    Velto::GameObject* other = MakeGameObject("Other");
    DuruZizezodov* source = AddScript(MakeGameObject("Source"), Klass("Values"));
    zx::Ref<Values> values(static_cast<Values*>(source->GetInstance()));
    values->i = 42;
    values->text = zx::Str("kept");
    values->target = zx::Ref<api::Transform>(static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&other->GetTransform())));
    values->inner = zx::New<Inner>();
    values->inner->s = zx::Str("nested");
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data, 0);

    DuruZizezodov* copy = AddScript(MakeGameObject("Copy"), Klass("Values"));
    ReadObjectFromVector(copy, data, 0);
    zx::Ref<Values> read(static_cast<Values*>(copy->GetInstance()));
    EXPECT_EQ(42, read->i);
    EXPECT_EQ("kept", zx::ToUtf8(read->text));
    // Compares the native transforms behind the wrappers, so the check holds whether or not both
    // sides use the same wrapper object.
    EXPECT_EQ(&other->GetTransform(), Scripting::GetCachedPtrFromScriptingWrapper(read->target.GetObject()));
    EXPECT_EQ("nested", zx::ToUtf8(read->inner->s));

    // A reference to an object of another class than the field's is left empty with a warning.
    DuruZizezodov* right = AddScript(MakeGameObject("Right"), Klass("RightTarget"));
    // The stored reference is valid in itself: it names the Transform of Other, which still
    // exists. It fails only because the reading field wants a GameObject.
    static_cast<RightTarget*>(right->GetInstance())->target = values->target;
    WriteObjectToVector(*right, &data, 0);
    DuruZizezodov* wrong = AddScript(MakeGameObject("Wrong"), Klass("WrongTarget"));
    // Starts after all objects are set up, so the single warning counted below can come only from
    // the read.
    LogCapture log;
    ReadObjectFromVector(wrong, data, 0);
    EXPECT_TRUE(static_cast<WrongTarget*>(wrong->GetInstance())->target.IsNull());
    EXPECT_EQ(1u, log.CountContaining("names an object of class 'Transform', not of 'GameObject'"));
}

TEST_F(ScriptFieldSerializationTest, ABehaviourWhoseScriptHasNoClassLoadsWithoutAnInstance)
{
    MonoScript* missing = Create<MonoScript>();
    // The names are well formed but match no registered class, so the script object exists and can
    // be referenced while its class cannot be found.
    missing->Init("", "NoSuchScript", "SerialTest", "Assembly-CSharp.dll", false);
    DuruZizezodov* source = AddScript(MakeGameObject("Source"), Klass("Values"));
    // The instance was made from Values before the reference is switched, so the object still has
    // fields to write although its script has no class.
    source->SetScriptReference(PPtr<MonoScript>(missing));
    static_cast<Values*>(source->GetInstance())->i = 3;
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, &data, 0);
    // With everything else null, the fields of Values take 120 bytes by themselves, so a write
    // that kept them passes this easily.
    ASSERT_GT(data.size(), 40u);

    // Added without a script, so it has no reference of its own: the one checked below must have
    // come from the payload. The reference survives even though no instance can be made from it.
    DuruZizezodov* target = AddComponent<DuruZizezodov>(MakeGameObject("Target"));
    ReadObjectFromVector(target, data, 0);
    EXPECT_EQ(missing->GetInstanceID(), target->GetScript().GetInstanceID());
    EXPECT_EQ(nullptr, target->GetInstance());
}

TEST_F(ScriptFieldSerializationTest, OnTheLoadingThreadALoadedObjectResolvesWithoutLoading)
{
    FakePersistentObjects files;
    // The access object is process-wide while the fake lives on this test's stack, so the old one
    // is put back before the test returns.
    IPersistentObjectAccess* previous = GetPersistentObjectAccess();
    SetPersistentObjectAccess(&files);
    Velto::GameObject* loaded = MakeGameObject("Loaded");
    Velto::GameObject* onDisk = MakeGameObject("OnDisk");
    // Returns the same object for any id and thereby marks the path taken: this answer can appear
    // only when the lookup went through a read.
    files.onRead = [&](int) -> Object* { return onDisk; };

    // The object is in memory already, so the read counter must still be 0 afterwards. The next
    // lookup, which has to ask the fake, raises it to 1.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(loaded),
              TransferPPtrToMonoObject(loaded->GetInstanceID(), nullptr, kLoadingThreadRead));
    EXPECT_EQ(0, files.threadedReads);
    EXPECT_EQ(Scripting::ScriptingWrapperFor(onDisk), TransferPPtrToMonoObject(1000002, nullptr, kLoadingThreadRead));
    EXPECT_EQ(1, files.threadedReads);
    // Id 0 stands for no object and gives null. The fake would have answered with OnDisk, so the
    // null also shows that no read was tried.
    EXPECT_EQ(nullptr, TransferPPtrToMonoObject(0, nullptr, kLoadingThreadRead));
    SetPersistentObjectAccess(previous);
}

TEST_F(ScriptFieldSerializationTest, OnTheLoadingThreadBehavioursStillBeingReadResolveToTheirInstances)
{
    FakePersistentObjects files;
    IPersistentObjectAccess* previous = GetPersistentObjectAccess();
    SetPersistentObjectAccess(&files);
    // With every read answering null, an instance returned below can only have come from the
    // scopes and not from the files.
    files.onRead = [](int) -> Object* { return nullptr; }; // queued for activation, not read to the end yet
    zx::Ref<Values> outer = New<Values>("Values");
    zx::Ref<Values> inner = New<Values>("Values");
    {
        // For as long as the scope lives, its id leads to the given instance on this thread. This
        // lets fields refer to a behaviour that is still in the middle of being read.
        ScriptInstanceReadScope reading(1000002, outer.Get());
        {
            // Scopes nest, as when reading one behaviour leads to reading another. The inner one
            // adds its id without hiding the outer, so both resolve and no read is needed.
            ScriptInstanceReadScope nested(1000004, inner.Get());
            EXPECT_EQ(outer.Get(), TransferPPtrToMonoObject(1000002, nullptr, kLoadingThreadRead));
            EXPECT_EQ(inner.Get(), TransferPPtrToMonoObject(1000004, nullptr, kLoadingThreadRead));
            EXPECT_EQ(0, files.threadedReads);
        }
        // The inner scope has ended, so its id is unknown again and the lookup falls through to
        // the fake, which counts one read and returns null. The outer scope is still open.
        EXPECT_EQ(nullptr, TransferPPtrToMonoObject(1000004, nullptr, kLoadingThreadRead));
        EXPECT_EQ(1, files.threadedReads);
        // Another thread's reads are its own.
        ScriptingObjectPtr elsewhere = outer.Get();
        // The variable starts as the outer instance, so the null checked afterwards must have been
        // set by the other thread. Joining at once makes the result safe to look at.
        std::thread([&] { elsewhere = TransferPPtrToMonoObject(1000002, nullptr, kLoadingThreadRead); }).join();
        EXPECT_EQ(nullptr, elsewhere);
    }
    EXPECT_EQ(nullptr, TransferPPtrToMonoObject(1000002, nullptr, kLoadingThreadRead));
    SetPersistentObjectAccess(previous);
}

TEST_F(ScriptFieldSerializationTest, NativeValuesGoThroughTheirWrappers)
{
    zx::Ref<NativeValues> source = New<NativeValues>("NativeValues");
    source->offset = zx::New<api::RectOffset>();
    source->offset->set_left(3);
    source->offsets = zx::Array<zx::Ref<api::RectOffset>>::New(2); // null elements store default offsets
    const std::vector<uint8_t> data = Write(source.Get(), "NativeValues");
    // The offset's 16 bytes, the null curve as the default curve's record (no keys, two wrap modes), two
    // default offsets, and the null style as a default style: its empty name, then 308 bytes.
    ASSERT_EQ(16u + 12u + 4u + 32u + 4u + 308u, data.size());
    // Here the default is written without being stored in the field, so the source stays null.
    // This differs from a null nested script object, which writing replaces with an instance.
    EXPECT_TRUE(source->style.IsNull());
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0}), std::vector<uint8_t>(data.begin(), data.begin() + 4));
    EXPECT_TRUE(source->curve.IsNull());

    zx::Ref<NativeValues> target = New<NativeValues>("NativeValues");
    // Kept in a separate variable so the check after the read can compare identity: the values
    // must go into this wrapper and not into a new one.
    zx::Ref<api::RectOffset> existing = zx::New<api::RectOffset>();
    target->offset = existing;
    Read(target.Get(), "NativeValues", data);
    EXPECT_EQ(existing.GetObject(), target->offset.GetObject());
    EXPECT_EQ(3, target->offset->get_left());
    ASSERT_FALSE(target->curve.IsNull());
    // A wrapper alone is not enough: the curve created for the null field also needs a native
    // object behind it, or its methods would have nothing to work on.
    EXPECT_NE(nullptr, target->curve->m_Ptr);
    ASSERT_EQ(2, target->offsets->GetLength());
    EXPECT_EQ(0, target->offsets->Data()[1]->get_left());
    ASSERT_FALSE(target->style.IsNull());

    source->style = zx::New<api::GUIStyle>();
    source->style->set_name(zx::Str("box"));
    // The second read meets the style made by the first, so this also covers a style field that is
    // no longer null.
    Read(target.Get(), "NativeValues", Write(source.Get(), "NativeValues"));
    EXPECT_EQ("box", zx::ToUtf8(target->style->get_name()));
}

// Scripts hold on to a curve they were given: reading the fields refills the curve they already have.
TEST_F(ScriptFieldSerializationTest, ReadingRefillsAnExistingCurveInPlace)
{
    zx::Ref<NativeValues> source = New<NativeValues>("NativeValues");
    zx::Ref<zx::Array<api::Keyframe>> keys = zx::Array<api::Keyframe>::New(2);
    keys->Data()[0] = {0.0f, 2.0f, 0.0f, 0.0f};
    keys->Data()[1] = {1.0f, 4.0f, 0.0f, 0.0f};
    source->curve = zx::New<api::AnimationCurve>(keys);
    const std::vector<uint8_t> data = Write(source.Get(), "NativeValues");

    zx::Ref<NativeValues> target = New<NativeValues>("NativeValues");
    zx::Ref<api::AnimationCurve> existing = zx::New<api::AnimationCurve>();
    // Taken before the read, so the check can tell a refilled native curve from a new one put
    // behind the same wrapper.
    void* native = existing->m_Ptr;
    ASSERT_NE(nullptr, native);
    target->curve = existing;
    Read(target.Get(), "NativeValues", data);
    EXPECT_EQ(existing.GetObject(), target->curve.GetObject());
    EXPECT_EQ(native, target->curve->m_Ptr);
    EXPECT_FLOAT_EQ(2.0f, existing->Evaluate(0.0f));
    EXPECT_FLOAT_EQ(4.0f, existing->Evaluate(1.0f));
    // The two keys alone fix the values at 0 and 1. The midpoint also depends on how the curve
    // runs between them, so it is compared with the source and not with a constant.
    EXPECT_FLOAT_EQ(source->curve->Evaluate(0.5f), existing->Evaluate(0.5f));
}

TEST_F(ScriptFieldSerializationTest, ABuilderMadeLevelLoadsItsBehaviourWithItsFields)
{
    TemporaryFolder folder;
    // The current directory is changed for the whole process because the data files are looked up
    // by bare name. It is saved here and restored at the end, so later tests do not look inside
    // the temporary folder.
    const std::string previousDirectory = File::GetCurrentDirectory();
    IPersistentObjectAccess* previousAccess = GetPersistentObjectAccess();
    File::SetCurrentDirectory(folder.Path());
    {
        DataFileBuilder builder;
        MonoScript* script = Create<MonoScript>();
        script->Init(Klass("AwakeValues"));
        // The first object in this file, so it gets file id 1, which the load below asks for.
        builder.AddObject("sharedassets0.assets", *script);
        Velto::GameObject* holder = MakeGameObject("Holder");
        Velto::GameObject* other = MakeGameObject("Other");
        // These four take the file ids 1 to 4 of level0, and the behaviour added next takes 5. The
        // lookup below depends on that number, so adding an object ahead of the behaviour changes
        // it.
        for (Object* object : {static_cast<Object*>(holder), static_cast<Object*>(&holder->GetTransform()),
                               static_cast<Object*>(other), static_cast<Object*>(&other->GetTransform())})
            builder.AddObject("level0", *object);
        DuruZizezodov* behaviour = AddScriptBehaviour(builder, "level0", holder->GetTransform(), *script);
        // The instance is really an AwakeValues, the class the script was given. Casting to the
        // base is enough, since all the fields are declared there.
        zx::Ref<Values> values(static_cast<Values*>(behaviour->GetInstance()));
        ASSERT_FALSE(values.IsNull());
        values->i = 17;
        values->text = zx::Str("from the builder");
        values->position = api::Vector3(4, 5, 6);
        values->list = zx::New<zx::List<int32_t>>();
        values->list->Add(8);
        values->target = zx::Ref<api::Transform>(
            static_cast<api::Transform*>(Scripting::ScriptingWrapperFor(&other->GetTransform())));
        values->inner = zx::New<Inner>();
        values->inner->s = zx::Str("deep");
        ASSERT_TRUE(builder.WriteAll(folder.Path()));
        // Everything built in memory is destroyed after the files are written, so what the test
        // finds later must have been loaded from disk.
        for (Object* object : {static_cast<Object*>(behaviour), static_cast<Object*>(&holder->GetTransform()),
                               static_cast<Object*>(&other->GetTransform()), static_cast<Object*>(holder),
                               static_cast<Object*>(other), static_cast<Object*>(script)})
            DestroySingleObject(object);
    }
    // Set up only after the builder is finished and its objects are gone, so the loading side
    // starts with nothing but the files.
    InitPathNamePersistentManager();
    // Scripts are loaded before the level that uses them, as a level load preloads its shared assets.
    ASSERT_NE(nullptr, PPtrToObject(GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets0.assets", 1)));
    // Only the behaviour is asked for by id. The transform it points to, and the object that
    // transform belongs to, must arrive through the references.
    const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID("level0", 5);
    DuruZizezodov* loaded = static_cast<DuruZizezodov*>(PPtrToObjectOfClass(id, kDuruZizezodovClassID));
    ASSERT_NE(nullptr, loaded);
    zx::Ref<Values> read(static_cast<Values*>(loaded->GetInstance()));
    ASSERT_FALSE(read.IsNull());
    EXPECT_EQ(6.0f, read->position.z);
    ASSERT_FALSE(read->target.IsNull());
    Transform* target = static_cast<Transform*>(Scripting::GetCachedPtrFromScriptingWrapper(read->target.GetObject()));
    ASSERT_NE(nullptr, target);
    // The original is gone, so there is no pointer to compare with. The name shows that the
    // reference led to the right one of the two transforms in the level.
    EXPECT_EQ(std::string("Other"), target->GetGameObject().GetName());
    // Drops anything recorded earlier, so the exact comparison below sees just the call on the
    // next line.
    AwakeSaw().clear();
    loaded->CallAwake();
    // One entry in all, made of i, the text, a list count of 1 and the nested string. The fields
    // therefore held their stored values by the time Awake ran.
    EXPECT_EQ(std::vector<std::string>{"17 from the builder 1 deep"}, AwakeSaw());

    // The manager is cleaned up first, while the folder and its files are still there. The saved
    // access object and directory are then put back before the temporary folder goes out of scope.
    CleanupPersistentManager();
    SetPersistentObjectAccess(previousAccess);
    File::SetCurrentDirectory(previousDirectory);
}
} // namespace serialtest

// Classes, fields, methods and types as the engine's scripting backend reads them.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Runtime.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks what the zentrix_ functions report about the test scripts: field tables, offsets,
// attributes, method signatures, override lookup, arrays and type objects. The fixture registers
// the scripts, opens the game assembly and looks up TestScript, and the tests share the resulting
// m_Game and m_Script. The expected field rows and method names follow declaration order, so
// adding, removing or moving a member of TestScript means changing them as well. The last test
// works on a scratch class instead and reads the log.
class ZentrixMetadata : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes first, because the two lookups below find the image and the class
        // through it.
        ztest::RegisterTestScripts();
        m_Game = zentrix_domain_assembly_open(zentrix_domain_get(), "Assembly-CSharp.dll");
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them again.
        ASSERT_NE(m_Game, nullptr);
        m_Script = zentrix_class_from_name(m_Game, "", "TestScript");
        ASSERT_NE(m_Script, nullptr);
    }
    ZentrixImage* m_Game = nullptr;
    ZentrixClass* m_Script = nullptr;
};

// Copies the name into a std::string and gives the returned buffer back through zentrix_free,
// since the caller owns it. A null name becomes an empty string, so it shows up as a failed
// comparison instead of a crash in the std::string constructor.
std::string TypeNameOf(ZentrixType* type)
{
    char* name = zentrix_type_get_name(type);
    std::string result = name ? name : "";
    zentrix_free(name);
    return result;
}
} // namespace

TEST_F(ZentrixMetadata, FieldsComeInDeclarationOrderWithTypeCodesFlagsAndOffsets)
{
    // One expected field. The type code alone does not identify a type: 0x1D goes with both
    // "System.Int32[]" and "System.String[]", and 0x11 with both a struct and an enum, so the full
    // type name is compared too.
    struct Row
    {
        const char* name;
        int code;
        const char* typeName;
        uint32_t flags;
    };
    const uint32_t kPub = zx::kFieldPublic;
    // Attributes and access are separate matters here: m_Hidden carries an inspector attribute,
    // checked in a later test, yet its flags stay plain public, while m_Cache has its
    // not-serialized mark in the flags themselves.
    const Row rows[] = {
        {"flag", 0x02, "System.Boolean", kPub}, {"letter", 0x03, "System.Char", kPub},
        {"i1", 0x04, "System.SByte", kPub}, {"u1", 0x05, "System.Byte", kPub},
        {"i2", 0x06, "System.Int16", kPub}, {"u2", 0x07, "System.UInt16", kPub},
        {"i4", 0x08, "System.Int32", kPub}, {"u4", 0x09, "System.UInt32", kPub},
        {"i8", 0x0A, "System.Int64", kPub}, {"u8", 0x0B, "System.UInt64", kPub},
        {"r4", 0x0C, "System.Single", kPub}, {"r8", 0x0D, "System.Double", kPub},
        {"text", 0x0E, "System.String", kPub}, {"nested", 0x11, "NestedValue", kPub},
        {"anything", 0x1C, "System.Object", kPub}, {"other", 0x12, "TestBase", kPub},
        {"numbers", 0x1D, "System.Int32[]", kPub}, {"words", 0x1D, "System.String[]", kPub},
        {"weights", 0x15, "System.Collections.Generic.List`1<System.Single>", kPub},
        {"mood", 0x11, "Mood", kPub}, {"handle", 0x18, "System.IntPtr", kPub},
        {"m_Secret", 0x08, "System.Int32", zx::kFieldPrivate}, {"m_Hidden", 0x08, "System.Int32", kPub},
        {"m_Cache", 0x08, "System.Int32", kPub | zx::kFieldNotSerialized},
        {"updates", 0x08, "System.Int32", zx::kFieldPrivate},
        {"s_Shared", 0x0E, "System.String", zx::kFieldPrivate | zx::kFieldStatic},
        {"kLimit", 0x08, "System.Int32", kPub | zx::kFieldStatic | zx::kFieldLiteral | zx::kFieldHasDefault},
    };
    // Must start as null: the call keeps its position in this variable, hands out one field per
    // call and returns null after the last.
    void* iterator = nullptr;
    size_t i = 0;
    uint32_t lastOffset = 0;
    while (ZentrixField* field = zentrix_class_get_fields(m_Script, &iterator))
    {
        // Fatal on purpose: with more fields than rows, the next line would read past the end of
        // the table.
        ASSERT_LT(i, std::size(rows));
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(zentrix_field_get_name(field), rows[i].name);
        EXPECT_EQ(zentrix_type_get_type(zentrix_field_get_type(field)), rows[i].code);
        EXPECT_EQ(TypeNameOf(zentrix_field_get_type(field)), rows[i].typeName);
        EXPECT_EQ(zentrix_field_get_flags(field), rows[i].flags);
        EXPECT_EQ(zentrix_field_get_parent(field), m_Script);
        // Statics do not live in the instance, so their offsets take no part in the rising order.
        // The others must grow strictly, which also rules out two fields sharing an offset.
        if (!(rows[i].flags & zx::kFieldStatic))
        {
            EXPECT_GT(zentrix_field_get_offset(field), lastOffset); // after the base's field
            lastOffset = zentrix_field_get_offset(field);
        }
        ++i;
    }
    // Catches the opposite case from the check inside the loop: a class that reports fewer fields
    // than the table has.
    EXPECT_EQ(i, std::size(rows));
    // The base's own field comes right after the 16-byte header.
    ZentrixClass* base = zentrix_class_get_parent(m_Script);
    EXPECT_EQ(zentrix_field_get_offset(zentrix_class_get_field_from_name(base, "baseValue")), 16u);
}

TEST_F(ZentrixMetadata, FieldOffsetsAddressTheCppMembers)
{
    // Values are written through the C++ members and read back through the registered offsets, so
    // a field registered with the wrong offset shows up as a wrong value.
    ZentrixObject* object = zentrix_object_new(m_Script);
    auto* script = static_cast<ztest::TestScript*>(object);
    script->i4 = 123456;
    script->r8 = 2.5;
    script->nested.weight = 1.25f;
    script->text = zx::Str("x");
    // Offsets count from the start of the object, header included, so they are added to the
    // object's own address in bytes.
    auto at = [&](const char* name) {
        return reinterpret_cast<char*>(object) + zentrix_field_get_offset(zentrix_class_get_field_from_name(m_Script, name));
    };
    EXPECT_EQ(*reinterpret_cast<int32_t*>(at("i4")), 123456);
    EXPECT_EQ(*reinterpret_cast<double*>(at("r8")), 2.5);
    // A reference field holds nothing but the object pointer, so reading it as a plain pointer
    // must give what GetObject gives.
    EXPECT_EQ(*reinterpret_cast<zx::Object**>(at("text")), script->text.GetObject());
    // A nested struct's field: the struct's address plus the field offset minus the header size.
    ZentrixClass* nested = zentrix_class_from_type(zentrix_field_get_type(zentrix_class_get_field_from_name(m_Script, "nested")));
    const uint32_t weightOffset = zentrix_field_get_offset(zentrix_class_get_field_from_name(nested, "weight"));
    // A struct's field offsets are counted as if it were boxed. A member 4 bytes into the struct
    // would report 20, and taking off the 16 header bytes leaves 4, its place inside the embedded
    // value.
    EXPECT_EQ(*reinterpret_cast<float*>(at("nested") + weightOffset - 16), 1.25f);
    // The instance size counts the header of a boxed value; the array element size does not,
    // because array elements are stored one after another without headers.
    EXPECT_EQ(zentrix_class_instance_size(nested), static_cast<int32_t>(16 + sizeof(ztest::NestedValue)));
    EXPECT_EQ(zentrix_class_array_element_size(nested), static_cast<int32_t>(sizeof(ztest::NestedValue)));
}

TEST_F(ZentrixMetadata, AttributesAndClassProperties)
{
    const zx::CoreClasses& core = zx::Core();
    ZentrixField* secret = zentrix_class_get_field_from_name(m_Script, "m_Secret");
    EXPECT_TRUE(zentrix_field_has_attribute(secret, core.serializeField));
    EXPECT_FALSE(zentrix_field_has_attribute(secret, core.hideInInspector));
    // Asks for the text given to the attribute, not just whether the attribute is there.
    EXPECT_STREQ(zentrix_field_get_attribute_argument(secret, core.formerlySerializedAs), "secret");
    EXPECT_TRUE(zentrix_field_has_attribute(zentrix_class_get_field_from_name(m_Script, "m_Hidden"), core.hideInInspector));
    EXPECT_EQ(zentrix_class_get_field_from_name(m_Script, "missing"), nullptr);

    EXPECT_STREQ(zentrix_class_get_name(m_Script), "TestScript");
    EXPECT_STREQ(zentrix_class_get_namespace(m_Script), "");
    // The assembly name comes back without the ".dll" that was used to open it.
    EXPECT_STREQ(zentrix_class_get_assemblyname(m_Script), "Assembly-CSharp");
    EXPECT_EQ(zentrix_class_get_image(m_Script), m_Game);
    EXPECT_TRUE(zentrix_class_get_flags(m_Script) & zx::kClassSerializable);
    EXPECT_FALSE(zentrix_class_is_valuetype(m_Script));

    ZentrixClass* mood = zentrix_class_from_name(m_Game, "", "Mood");
    ASSERT_NE(mood, nullptr);
    // An enum counts as a value type too, so code that treats the two differently has to test for
    // the enum first.
    EXPECT_TRUE(zentrix_class_is_enum(mood) && zentrix_class_is_valuetype(mood));
    EXPECT_EQ(zentrix_class_enum_basetype(mood), core.int32);

    ZentrixClass* counter = zentrix_class_from_name(m_Game, "Demo", "Counter");
    ZentrixImage* corlib = zentrix_get_corlib();
    ZentrixClass* enumerator = zentrix_class_from_name(corlib, "System.Collections", "IEnumerator");
    EXPECT_TRUE(zentrix_class_is_interface(enumerator));
    // The last argument decides whether interfaces count: the same pair gives true with 1 and
    // false with 0.
    EXPECT_TRUE(zentrix_class_is_subclass_of(counter, enumerator, 1));
    EXPECT_FALSE(zentrix_class_is_subclass_of(counter, enumerator, 0));
    EXPECT_TRUE(zentrix_class_is_subclass_of(m_Script, zentrix_class_get_parent(m_Script), 1));
    // The relation runs one way only: a parent is not a subclass of its child.
    EXPECT_FALSE(zentrix_class_is_subclass_of(zentrix_class_get_parent(m_Script), m_Script, 1));
    // System.Object is the root, so a walk up the parents ends in null here.
    EXPECT_EQ(zentrix_class_get_parent(core.object), nullptr);

    // Images by file name; unknown files are missing.
    EXPECT_EQ(zentrix_domain_assembly_open(zentrix_domain_get(), "Data/Managed/Assembly-CSharp.dll"), m_Game);
    EXPECT_EQ(zentrix_domain_assembly_open(zentrix_domain_get(), "Other.dll"), nullptr);
    EXPECT_EQ(zentrix_class_from_name(corlib, "System", "Int32"), core.int32);
    EXPECT_EQ(zentrix_class_from_name(corlib, "System", "Nope"), nullptr);
}

TEST_F(ZentrixMetadata, MethodsWithParameterAndReturnTypes)
{
    // One expected method. An empty params list means that the method takes no arguments, and
    // instance is false for a static one.
    struct Row
    {
        const char* name;
        std::vector<std::string> params;
        std::string result;
        bool instance;
    };
    // The "&" after a type name marks a parameter passed by reference, as in Store. Twice is the
    // only static method among these rows.
    const Row rows[] = {
        {"Add", {"System.Int32", "System.Int32"}, "System.Int32", true},
        {"Greet", {"System.String"}, "System.String", true},
        {"Weigh", {"NestedValue", "System.Single"}, "System.Single", true},
        {"Store", {"System.Int32&", "System.String&"}, "System.Void", true},
        {"Twice", {"System.Int32"}, "System.Int32", false},
        {"GetMood", {}, "Mood", true},
        {"Self", {}, "TestBase", true},
        {"Update", {}, "System.Void", true},
        {"OnPress", {"System.Boolean"}, "System.Void", true},
        {".ctor", {}, "System.Void", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Asked of the class directly by name; the parts of the signature are then read through
        // the API.
        ZentrixMethod* method = m_Script->FindMethod(row.name);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(zentrix_method_get_class(method), m_Script);
        // Fatal, because the loop below asks for parameters by index and must not go beyond those
        // the method has.
        ASSERT_EQ(zentrix_method_get_param_count(method), static_cast<int>(row.params.size()));
        for (size_t i = 0; i < row.params.size(); ++i)
            EXPECT_EQ(TypeNameOf(zentrix_method_get_param(method, static_cast<int>(i))), row.params[i]);
        EXPECT_EQ(TypeNameOf(zentrix_method_get_return_type(method)), row.result);
        // The API answers with an integer, so it is turned into a bool before it is compared with
        // the row.
        EXPECT_EQ(zentrix_method_is_instance(method) != 0, row.instance);
    }
    // Declared methods only, in declaration order; messages follow the listed ones.
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (ZentrixMethod* m = zentrix_class_get_methods(m_Script, &iterator))
        names.push_back(zentrix_method_get_name(m));
    // This list is complete, unlike the rows above, which leave out Speak and Fail among others. A
    // method added to TestScript therefore fails here even if no row mentions it.
    const std::vector<std::string> expected = {"Speak", "Shared", "Add", "Greet", "Weigh", "Fail", "RaiseFromNative",
                                               "Store", "Crash", "Half", "Twice", "GetMood", "Self", "Update", "OnPress", ".ctor"};
    EXPECT_EQ(names, expected);
}

TEST_F(ZentrixMetadata, VirtualOverrideLookup)
{
    ZentrixClass* base = zentrix_class_get_parent(m_Script);
    // The same base method is looked up on two objects. The object's own class decides: the
    // TestScript object leads to the override, the base object back to speak itself.
    ZentrixMethod* speak = base->FindMethod("Speak", 1);
    ZentrixObject* script = zentrix_object_new(m_Script);
    ZentrixObject* plain = zentrix_object_new(base);
    EXPECT_EQ(zentrix_object_get_virtual_method(script, speak), m_Script->FindMethod("Speak", 1));
    EXPECT_EQ(zentrix_object_get_virtual_method(plain, speak), speak);
    // A non-virtual method is its own answer even when a derived class reuses the name.
    ZentrixMethod* shared = base->FindMethod("Shared", 0);
    EXPECT_EQ(zentrix_object_get_virtual_method(script, shared), shared);
    // An interface method resolves to the implementing class's method.
    ZentrixClass* enumerator = zentrix_class_from_name(zentrix_get_corlib(), "System.Collections", "IEnumerator");
    ZentrixClass* counter = zentrix_class_from_name(m_Game, "Demo", "Counter");
    ZentrixObject* counting = zentrix_object_new(counter);
    EXPECT_EQ(zentrix_object_get_virtual_method(counting, enumerator->FindMethod("MoveNext")), counter->FindMethod("MoveNext"));
}

TEST_F(ZentrixMetadata, TypesArraysAndTypeObjects)
{
    const zx::CoreClasses& core = zx::Core();
    ZentrixClass* intArray = zentrix_array_class_get(core.int32, 1);
    // Asking again for the same element class and rank must give the same pointer, so array
    // classes can be compared by address.
    EXPECT_EQ(zentrix_array_class_get(core.int32, 1), intArray);
    EXPECT_EQ(zentrix_type_get_type(zentrix_class_get_type(intArray)), 0x1D);
    // One function with two meanings: for an array type it gives the element class, for another
    // type such as TestScript the class itself.
    EXPECT_EQ(zentrix_type_get_class_or_element_class(zentrix_class_get_type(intArray)), core.int32);
    EXPECT_EQ(zentrix_type_get_class_or_element_class(zentrix_class_get_type(m_Script)), m_Script);
    EXPECT_EQ(zentrix_array_element_size(intArray), 4);
    // Strings are references, so an element is an 8-byte pointer however long the text is.
    EXPECT_EQ(zentrix_array_element_size(zentrix_array_class_get(core.string, 1)), 8);
    // Rank 2 puts one comma between the brackets.
    EXPECT_EQ(TypeNameOf(zentrix_class_get_type(zentrix_array_class_get(core.single, 2))), "System.Single[,]");

    ZentrixObject* typeObject = zentrix_type_get_object(zentrix_class_get_type(m_Script));
    ASSERT_NE(typeObject, nullptr);
    // The type object is made once per type, so scripts can compare types by reference.
    EXPECT_EQ(zentrix_type_get_object(zentrix_class_get_type(m_Script)), typeObject);
    EXPECT_EQ(zentrix_class_from_system_type(typeObject), m_Script);
    EXPECT_EQ(zentrix_class_from_system_type(nullptr), nullptr);
    // An object that is not a type object gives null, just as a null argument does, instead of
    // being read as if it were one.
    EXPECT_EQ(zentrix_class_from_system_type(zentrix_object_new(m_Script)), nullptr);
    EXPECT_EQ(zentrix_class_from_type(zentrix_class_get_type(m_Script)), m_Script);
}

TEST_F(ZentrixMetadata, GenericListDeclaresItsFieldsInOrder)
{
    ZentrixClass* list = zx::ClassOf<zx::List<float>>();
    EXPECT_STREQ(zentrix_class_get_name(list), "List`1");
    EXPECT_STREQ(zentrix_class_get_namespace(list), "System.Collections.Generic");
    EXPECT_EQ(zentrix_class_get_image(list), zentrix_get_corlib());
    // Looking the name up gives the open definition, not the instance for float that list points
    // to.
    EXPECT_EQ(zentrix_class_from_name(zentrix_get_corlib(), "System.Collections.Generic", "List`1")->m_IsGenericDefinition, true);
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (ZentrixField* f = zentrix_class_get_fields(list, &iterator))
        names.push_back(zentrix_field_get_name(f));
    EXPECT_EQ(names, (std::vector<std::string>{"DefaultCapacity", "_items", "_size", "_version"}));
    // The engine writes the second declared field as the backing array.
    iterator = nullptr;
    // The first result is dropped on purpose: it is DefaultCapacity, and stepping past it makes
    // the next call return _items. A field declared between the two would break this.
    zentrix_class_get_fields(list, &iterator);
    ZentrixField* items = zentrix_class_get_fields(list, &iterator);
    EXPECT_EQ(zentrix_type_get_type(zentrix_field_get_type(items)), 0x1D);
    EXPECT_EQ(zentrix_type_get_class_or_element_class(zentrix_field_get_type(items)), zx::Core().single);

    zx::Ref<zx::List<float>> values = zx::New<zx::List<float>>();
    values->Add(1.5f);
    auto* raw = reinterpret_cast<char*>(values.GetObject());
    // The field holds a reference, so the offset leads to a pointer, which is read to reach the
    // array object.
    auto* array = *reinterpret_cast<zx::ArrayBase**>(raw + zentrix_field_get_offset(items));
    // Element data begins 32 bytes into the array object, so index 0, the 1.5 just added, is found
    // there.
    EXPECT_EQ(*reinterpret_cast<float*>(reinterpret_cast<char*>(array) + 32), 1.5f);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(raw + zentrix_field_get_offset(zentrix_class_get_field_from_name(list, "_size"))), 1);
}

TEST_F(ZentrixMetadata, OnlyArrayClassesHaveAnElementSize)
{
    const zx::CoreClasses& core = zx::Core();
    EXPECT_EQ(zentrix_array_element_size(nullptr), 0);
    // Int32 values take 4 bytes, yet the class itself is no array and gives 0; only its array
    // class gives 4. A null class gives 0 as well.
    EXPECT_EQ(zentrix_array_element_size(core.int32), 0);
    EXPECT_EQ(zentrix_array_element_size(m_Script), 0);
    EXPECT_EQ(zentrix_array_element_size(zentrix_array_class_get(core.int32, 1)), 4);
}

// Naming a class that is no interface, or none, as implemented is reported when the class is described.
TEST_F(ZentrixMetadata, OnlyAnInterfaceIsTakenQuietlyAsImplemented)
{
    // A local class takes the wrong declarations, so no registered class is changed by them.
    zx::Class scratch;
    zx::ClassBuilderBase builder(&scratch, 0);
    // Opened after the builder is made, so only messages from the Implements calls are counted.
    LogCapture log;
    builder.Implements(zx::ClassOf<zx::IEnumerator>());
    EXPECT_EQ(0u, log.Count()) << log.All();
    builder.Implements(zx::ClassOf<ztest::Counter>());
    EXPECT_EQ(1u, log.CountContaining("Assertion failed")) << log.All();
    builder.Implements(nullptr);
    // The log is not cleared between calls, so 2 means one report for Counter and one for null.
    EXPECT_EQ(2u, log.CountContaining("Assertion failed")) << log.All();
}

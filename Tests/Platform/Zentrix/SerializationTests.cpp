// Serialization records and the serialization constructor of exceptions.
#include <gtest/gtest.h>

#include "Platform/Zentrix/Serialization.h"
#include "Platform/Zentrix/SystemType.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"

using zx::Ref;
using zx::Str;

namespace
{
// Writes exceptions into SerializationInfo records, rebuilds them through the constructor that
// takes a record, and checks which records that constructor refuses. InfoFor makes an empty record
// for the script type of T, which is where the full type name comes from; GetObjectData or the
// test itself then adds the named values. Refusals are compared as text through ErrorOf, so both
// the exception class and the exact message count.
template <class T> Ref<zx::SerializationInfo> InfoFor()
{
    return zx::New<zx::SerializationInfo>(Ref<zx::Object>(zx::SystemType::For(zx::ClassOf<T>())));
}
} // namespace

TEST(ZentrixSerialization, ExceptionsRoundTripThroughTheirSerializationConstructor)
{
    Ref<zx::ArgumentException> original = zx::New<zx::ArgumentException>(Str("bad value"), zx::New<zx::Exception>(Str("cause")));
    // This exception is never thrown, so the trace is set by hand to give the copy something to
    // carry over.
    original->_stackTraceString = Str("  at Somewhere ()");
    original->_HResult = -2147024809;
    Ref<zx::SerializationInfo> info = InfoFor<zx::ArgumentException>();
    original->GetObjectData(info, zx::StreamingContext{});
    EXPECT_EQ(zx::ToUtf8(info->GetFullTypeName()), "System.ArgumentException");
    EXPECT_EQ(zx::ToUtf8(info->GetString(Str("ClassName"))), "System.ArgumentException");

    Ref<zx::ArgumentException> copy = zx::New<zx::ArgumentException>(info, zx::StreamingContext{});
    EXPECT_EQ(zx::ToUtf8(copy->_message), "bad value");
    EXPECT_EQ(copy->GetInnerException(), original->GetInnerException());
    EXPECT_EQ(zx::ToUtf8(copy->GetStackTrace()), "  at Somewhere ()");
    EXPECT_EQ(copy->GetHResult(), -2147024809);
    EXPECT_EQ(zx::New<zx::Exception>()->GetHResult(), zx::Exception::kResult);
}

TEST(ZentrixSerialization, MissingOrWrongStateIsRefused)
{
    Ref<zx::SerializationInfo> info = InfoFor<zx::Exception>();
    info->AddValue(Str("ClassName"), Str("System.Exception"));
    // The name alone decides: a second ClassName is refused even though its value is null and
    // differs from the first.
    EXPECT_EQ(ErrorOf([&] { info->AddValue(Str("ClassName"), nullptr); }),
              "SerializationException: Cannot add the same member twice to a SerializationInfo object.");
    // InnerException is absent too, but the error names Message, so Message is looked up first.
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::Exception>(info, zx::StreamingContext{}); }),
              "SerializationException: Member 'Message' was not found.");
    // A null value still counts as present, so Message no longer fails and the string stored as
    // InnerException becomes the fault.
    info->AddValue(Str("Message"), nullptr);
    info->AddValue(Str("InnerException"), Str("not an exception"));
    info->AddValue(Str("StackTraceString"), nullptr);
    info->AddInt32(Str("HResult"), 0);
    // HResult is 0 here as well, yet the cast error comes out, so the cast fails before a zero
    // code is refused.
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::Exception>(info, zx::StreamingContext{}); }), "InvalidCastException: Specified cast is not valid.");

    Ref<zx::SerializationInfo> noCode = InfoFor<zx::Exception>();
    zx::New<zx::Exception>(Str("m"))->GetObjectData(noCode, zx::StreamingContext{});
    // Names and values are parallel lists, so the index of a name is the slot of its value.
    // Overwriting the slot avoids the duplicate-name error that adding HResult again would raise.
    noCode->_values->Set(noCode->_names->IndexOf(Str("HResult")), zx::Box(int32_t(0)));
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::Exception>(noCode, zx::StreamingContext{}); }),
              "SerializationException: Insufficient state to deserialize the object. More information is needed.");
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::Exception>(Ref<zx::SerializationInfo>(), zx::StreamingContext{}); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: info");
    EXPECT_EQ(ErrorOf([&] { zx::New<zx::SerializationInfo>(Ref<zx::Object>()); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: type");
}

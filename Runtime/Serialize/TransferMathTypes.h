// Stored forms of the math, colour, curve, gradient and bit-mask value types. They live here as
// SerializeTraits so that the math library needs nothing of serialization.
#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A value type whose routine is a plain function of (value, transfer).
template<class T>
struct SerializeTraitsValue
{
    // Makes the read pass assume a smallest stored size of one byte per element, not sizeof(T),
    // when it checks an array count, unless the container's traits state kMinElementBytes.
    static constexpr bool kIsBasicType = false;
};

template<>
struct SerializeTraits<Vector2f> : SerializeTraitsValue<Vector2f>
{
    static const char* GetTypeString(const void*) { return "Vector2f"; }
    template<class TransferFunction>
    static void Transfer(Vector2f& data, TransferFunction& transfer)
    {
        // The order of these calls is the stored format: the binary passes ignore the names, so
        // swapping two lines would swap the values in existing data.
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        // Marks the node only: its components keep their own flags.
        transfer.AddMetaFlag(kMetaCompactValue);
    }
};

template<>
struct SerializeTraits<Vector3f> : SerializeTraitsValue<Vector3f>
{
    static const char* GetTypeString(const void*) { return "Vector3f"; }
    template<class TransferFunction>
    static void Transfer(Vector3f& data, TransferFunction& transfer)
    {
        // Three separate transfers, not one block copy, so a describing pass sees each component
        // as a named child.
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        // Marks the node only: its components keep their own flags.
        transfer.AddMetaFlag(kMetaCompactValue);
    }
};

template<>
struct SerializeTraits<Vector4f> : SerializeTraitsValue<Vector4f>
{
    static const char* GetTypeString(const void*) { return "Vector4f"; }
    template<class TransferFunction>
    static void Transfer(Vector4f& data, TransferFunction& transfer)
    {
        // This type adds no kMetaCompactValue, unlike Vector3f and Quaternionf. Adding it would
        // leave the bytes alone but change the flags recorded for the node in a layout.
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
    }
};

template<>
struct SerializeTraits<Quaternionf> : SerializeTraitsValue<Quaternionf>
{
    static const char* GetTypeString(const void*) { return "Quaternionf"; }
    template<class TransferFunction>
    static void Transfer(Quaternionf& data, TransferFunction& transfer)
    {
        // The components are stored raw with w last, and nothing here normalizes them after a
        // read.
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.z, "z");
        transfer.Transfer(data.w, "w");
        // Marks the node only: its components keep their own flags.
        transfer.AddMetaFlag(kMetaCompactValue);
    }
};

// Stored in row order (e00, e01, e02, e03, e10 ...): transposed against the column-major memory.
template<>
struct SerializeTraits<Matrix4x4f> : SerializeTraitsValue<Matrix4x4f>
{
    static const char* GetTypeString(const void*) { return "Matrix4x4f"; }
    template<class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        // The name index follows the same row order as the loops: row 1, column 2 gives 1 * 4 + 2
        // = 6, which is "e12". Swapping the loops would keep each name with its element but change
        // the order of the bytes.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
    }
};

// A rectangle is stored as its corner, then its size.
template<>
struct SerializeTraits<Rectf> : SerializeTraitsValue<Rectf>
{
    static const char* GetTypeString(const void*) { return "Rectf"; }
    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        // Has an effect only in a pass that records versions; in the binary passes it is the empty
        // TransferBase function and no version number reaches the stream.
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        // The size is stored, not the opposite corner: a rectangle from (10, 20) to (40, 60) is
        // written as 10, 20, 30, 40.
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template<>
struct SerializeTraits<ColorRGBAf> : SerializeTraitsValue<ColorRGBAf>
{
    // ColorRGBA32 reports the same type string with a different stored form, so the type name
    // alone does not tell the two apart. The children do: four components here, a single "rgba"
    // word there.
    static const char* GetTypeString(const void*) { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r", kMetaHidden);
        transfer.Transfer(data.g, "g", kMetaHidden);
        transfer.Transfer(data.b, "b", kMetaHidden);
        transfer.Transfer(data.a, "a", kMetaHidden);
        // Marks the node only: its components keep their own flags.
        transfer.AddMetaFlag(kMetaCompactValue);
    }
};

// One little-endian word: the bytes r, g, b, a.
template<>
struct SerializeTraits<ColorRGBA32> : SerializeTraitsValue<ColorRGBA32>
{
    static const char* GetTypeString(const void*) { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The local word lets one body serve both directions. A read replaces it before the colour
        // is rebuilt; a write rebuilds the colour from its own word. With r, g, b, a = 1, 2, 3, 4
        // the word is 0x04030201.
        UInt32 rgba = data.GetUInt32();
        transfer.Transfer(rgba, "rgba", kMetaHidden);
        data = ColorRGBA32(rgba);
    }
};

template<>
struct SerializeTraits<BitField> : SerializeTraitsValue<BitField>
{
    static const char* GetTypeString(const void*) { return "BitField"; }
    template<class TransferFunction>
    static void Transfer(BitField& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The two flags are joined into one value, 0x400000 | 0x1 = 0x400001, and apply to the
        // child that holds the bits, not to the BitField node.
        transfer.Transfer(data.m_Bits, "m_Bits", kMetaEditAsMask | kMetaHidden);
    }
};

template<>
struct SerializeTraits<AABB> : SerializeTraitsValue<AABB>
{
    static const char* GetTypeString(const void*) { return "AABB"; }
    template<class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        // The centre goes first, then the extent. Each passes through its own type's traits, so a
        // change to that type's stored form changes this one too.
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// The value and both slopes take the stored form of T while the type string stays "Keyframe". A
// float curve stores four numbers per key; a Vector3f curve stores ten, one for the time and three
// times three.
template<class T>
struct SerializeTraits<KeyframeTpl<T>> : SerializeTraitsValue<KeyframeTpl<T>>
{
    static const char* GetTypeString(const void*) { return "Keyframe"; }
    template<class TransferFunction>
    static void Transfer(KeyframeTpl<T>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// Keys, then the two wrap modes; taking the keys for writing invalidates both caches.
template<class T>
struct SerializeTraits<AnimationCurveTpl<T>> : SerializeTraitsValue<AnimationCurveTpl<T>>
{
    static const char* GetTypeString(const void*) { return "AnimationCurve"; }
    template<class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // This call is made in every pass, not just when reading, so writing or describing a curve
        // also invalidates its caches.
        transfer.Transfer(data.GetKeysForWriting(), "m_Curve", kMetaHidden);
        // The modes are reached through getters and setters, so they travel in 32-bit locals that
        // fix their stored width.
        SInt32 preInfinity = data.GetPreInfinity();
        SInt32 postInfinity = data.GetPostInfinity();
        transfer.Transfer(preInfinity, "m_PreInfinity", kMetaHidden);
        transfer.Transfer(postInfinity, "m_PostInfinity", kMetaHidden);
        // Only a reading pass changes the locals, so only it hands them back; for other passes
        // this branch is not compiled in.
        if constexpr (TransferFunction::IsReading())
        {
            data.SetPreInfinity(preInfinity);
            data.SetPostInfinity(postInfinity);
        }
    }
};

// Eight colour keys, their times, the alpha times, the two counts, then alignment.
template<>
struct SerializeTraits<GradientNEW> : SerializeTraitsValue<GradientNEW>
{
    static const char* GetTypeString(const void*) { return "Gradient"; }
    template<class TransferFunction>
    static void Transfer(GradientNEW& data, TransferFunction& transfer)
    {
        static const char* const kKeys[8] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimes[8] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                   "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimes[8] = {"atime0", "atime1", "atime2", "atime3",
                                                   "atime4", "atime5", "atime6", "atime7"};
        // Every slot is stored, used or not, which keeps the number of entries constant. The name
        // tables hold eight entries, so raising kMaxKeys means extending them, and it changes the
        // stored format.
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_Keys[i], kKeys[i], kMetaHidden);
        // The times form their own runs after all the keys and are not interleaved with them: key0
        // to key7, then ctime0 to ctime7, then atime0 to atime7.
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_ColorTimes[i], kColorTimes[i], kMetaHidden);
        for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
            transfer.Transfer(data.m_AlphaTimes[i], kAlphaTimes[i], kMetaHidden);
        transfer.Transfer(data.m_NumColorKeys, "m_NumColorKeys", kMetaHidden);
        transfer.Transfer(data.m_NumAlphaKeys, "m_NumAlphaKeys", kMetaHidden);
        // Pads the stream so that the next field starts on a four-byte boundary. Reading and
        // writing must both do this at the same point or all later fields shift.
        transfer.Align();
        // The counts are taken from the stream as they are, so the check can run only after both
        // have been read.
        if constexpr (TransferFunction::IsReading())
            data.ValidateKeyCounts();
    }
};

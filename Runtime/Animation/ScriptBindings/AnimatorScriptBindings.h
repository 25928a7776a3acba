// Native forms of the script value types SkeletonBone and HumanBone (strings as UTF-8 C strings) and their
// marshalling; no internal call takes them, the avatar set-up code does.
#pragma once

#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingBackend.h"

struct MonoSkeletonBone
{
    ScriptingStringPtr name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    int32_t transformModified;
};

struct SkeletonBoneNative
{
    char* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    int32_t transformModified;
};

struct HumanLimitNative
{
    Vector3f m_Min;
    Vector3f m_Max;
    Vector3f m_Center;
    float m_AxisLength;
    int32_t m_UseDefaultValues;
};

struct MonoHumanBone
{
    ScriptingStringPtr m_BoneName;
    ScriptingStringPtr m_HumanName;
    HumanLimitNative limit;
};

struct HumanBoneNative
{
    char* m_BoneName;
    char* m_HumanName;
    HumanLimitNative limit;
};

// To native: every string a newly allocated C string (null stays null); back: new script strings.
void SkeletonBoneToNative(const MonoSkeletonBone& source, SkeletonBoneNative& destination);
void SkeletonBoneFromNative(const SkeletonBoneNative& source, MonoSkeletonBone& destination);
// Frees each C string and sets its pointer to null.
void SkeletonBoneCleanup(SkeletonBoneNative& bone);
void HumanBoneToNative(const MonoHumanBone& source, HumanBoneNative& destination);
void HumanBoneFromNative(const HumanBoneNative& source, MonoHumanBone& destination);
void HumanBoneCleanup(HumanBoneNative& bone);

// `VeltoEngine.Handheld` (the loading spinner from script) and `VeltoEngine.iPhone` (the device's
// generation), static members over internal calls, with their enumerations.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
enum class iOSActivityIndicatorStyle : int32_t
{
    DontShow = -1,
    WhiteLarge = 0,
    White = 1,
    Gray = 2,
};

// The device models' numbers (iPhoneGeneration); its names are registered with the enumeration.
enum class iPhoneGeneration : int32_t
{
    Unknown = 0,
};

class Handheld : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Handheld>& b);
    // Takes effect at the next start.
    static void SetActivityIndicatorStyle(iOSActivityIndicatorStyle style);
    static void SetActivityIndicatorStyleImpl(int32_t style);
    static void StartActivityIndicator();
    static void StopActivityIndicator();
};

class iPhone : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<iPhone>& b);
    static iPhoneGeneration get_generation();
};

void RegisterScriptClasses_Handheld();
} // namespace api

// The script-facing Handheld and iPhone classes.
#include "PlatformDependent/iPhonePlayer/ScriptApi/Handheld.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Forwards the activity indicator and device generation script calls to the engine through
// signature-keyed ScriptCall objects, then registers the classes and enums scripts use with them.
// The wrappers hold no state of their own; enums cross the boundary as 32-bit integers.
ScriptCall s_HandheldSetStyle("VeltoEngine.Handheld::SetActivityIndicatorStyleImpl(System.Int32)");
ScriptCall s_HandheldStart("VeltoEngine.Handheld::StartActivityIndicator()");
ScriptCall s_HandheldStop("VeltoEngine.Handheld::StopActivityIndicator()");
ScriptCall s_iPhoneGeneration("VeltoEngine.iPhone::get_generation()");
} // namespace

// Scripts see this typed method, while the Impl method it calls is registered as private. The
// signed cast matters because DontShow is -1 and has to arrive as -1.
void Handheld::SetActivityIndicatorStyle(iOSActivityIndicatorStyle style)
{
    SetActivityIndicatorStyleImpl(static_cast<int32_t>(style));
}
void Handheld::SetActivityIndicatorStyleImpl(int32_t style) { s_HandheldSetStyle.Get<void (*)(int32_t)>()(style); }
void Handheld::StartActivityIndicator() { s_HandheldStart.Get<void (*)()>()(); }
void Handheld::StopActivityIndicator() { s_HandheldStop.Get<void (*)()>()(); }

void Handheld::Describe(zx::ClassBuilder<Handheld>& b)
{
    b.Sealed();
    b.Method<&Handheld::SetActivityIndicatorStyle>("SetActivityIndicatorStyle");
    b.Method<&Handheld::SetActivityIndicatorStyleImpl>("SetActivityIndicatorStyleImpl").Private();
    b.Method<&Handheld::StartActivityIndicator>("StartActivityIndicator");
    b.Method<&Handheld::StopActivityIndicator>("StopActivityIndicator");
}

// The integer is converted without a range check, so a number missing from the registered table
// still comes back as an iPhoneGeneration value that has no name.
iPhoneGeneration iPhone::get_generation() { return iPhoneGeneration(s_iPhoneGeneration.Get<int32_t (*)()>()()); }

void iPhone::Describe(zx::ClassBuilder<iPhone>& b)
{
    b.Sealed();
    b.Method<&iPhone::get_generation>("get_generation");
}

void RegisterScriptClasses_Handheld()
{
    const char* image = zx::kEngineImageName;
    // These numbers are what SetActivityIndicatorStyle sends to the engine, so they have to match
    // the C++ enum; Gray, for instance, arrives as 2.
    zx::RegisterEnum<iOSActivityIndicatorStyle>(image, kEngineNamespace, "iOSActivityIndicatorStyle",
                                                {{"DontShow", -1}, {"WhiteLarge", 0}, {"White", 1}, {"Gray", 2}});
    // Known generations run without gaps from 0 to 24, and the unknown models of each family sit
    // apart from 10001 to 10003. Code that indexes an array by generation therefore can't assume a
    // dense range. Unknown, 0, is separate from those three.
    zx::RegisterEnum<iPhoneGeneration>(
        image, kEngineNamespace, "iPhoneGeneration",
        {{"Unknown", 0},          {"iPhone", 1},           {"iPhone3G", 2},       {"iPhone3GS", 3},
         {"iPodTouch1Gen", 4},    {"iPodTouch2Gen", 5},    {"iPodTouch3Gen", 6},  {"iPad1Gen", 7},
         {"iPhone4", 8},          {"iPodTouch4Gen", 9},    {"iPad2Gen", 10},      {"iPhone4S", 11},
         {"iPad3Gen", 12},        {"iPhone5", 13},         {"iPodTouch5Gen", 14}, {"iPadMini1Gen", 15},
         {"iPad4Gen", 16},        {"iPhone5C", 17},        {"iPhone5S", 18},      {"iPad5Gen", 19},
         {"iPadMini2Gen", 20},    {"iPhone6", 21},         {"iPhone6Plus", 22},   {"iPadMini3Gen", 23},
         {"iPadAir2", 24},        {"iPhoneUnknown", 10001}, {"iPadUnknown", 10002}, {"iPodTouchUnknown", 10003}});
    zx::RegisterClass<Handheld, zx::Object>(image, kEngineNamespace, "Handheld");
    zx::RegisterClass<iPhone, zx::Object>(image, kEngineNamespace, "iPhone");
}
} // namespace api

// Fuzz target: the localization table over any bytes, loaded as the table file, merged into itself and
// read in the older one-language form, with each known language selected and looked up.
// fuzz-link: velto_engine velto_widgetkit
// fuzz-seeds: Tests/WidgetKit/Data
#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/WidgetKitImage.h"

namespace
{
void StartLocalizationScripts()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    FuzzStartObjectRegistry();
    Object::CallInitializeClass();
    VeltoStartScripting();
    // The language preference goes to a store of this process's own.
    SetApplicationHomeFolder(FuzzScratchFolder());
}

zx::Ref<zx::Array<uint8_t>> s_FuzzBytes;
zx::Ref<zx::Array<uint8_t>> ServeFuzzBytes(zx::Ref<zx::String>)
{
    return s_FuzzBytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    StartLocalizationScripts();
    kit::ResetWidgetKitStatics();
    {
        s_FuzzBytes = zx::Array<uint8_t>::New(static_cast<int32_t>(size));
        for (size_t i = 0; i < size; ++i)
            s_FuzzBytes->Data()[i] = data[i];
        kit::Localization::loadFunction = kit::Localization::LoadFunction::Bind<&ServeFuzzBytes>();
        kit::Localization::LoadCSV(s_FuzzBytes, true);
        kit::Localization::LoadCSV(s_FuzzBytes, true);
        if (zx::Ref<zx::Array<zx::Ref<zx::String>>> known = kit::Localization::get_knownLanguages())
            for (int32_t i = 0; i < known->GetLength() && i < 8; ++i)
            {
                kit::Localization::set_language(known->Data()[i]);
                kit::Localization::Get(zx::Str("KEY"));
                kit::Localization::Exists(known->Data()[i]);
            }
        kit::Localization::Set(zx::Str("Fuzz"), s_FuzzBytes);
        kit::Localization::Get(zx::Str("KEY"));
        s_FuzzBytes = nullptr;
    }
    kit::ResetWidgetKitStatics();
    zx::Collector::Collect();
    return 0;
}

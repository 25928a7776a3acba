// Fuzz target: the kit's text asset reader over any bytes: every row as comma-separated values, then the
// key-value form and plain lines from the start again.
// fuzz-link: velto_engine velto_widgetkit
// fuzz-seeds: Tests/WidgetKit/Data
#include "Platform/Zentrix/Collector.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Tests/Fuzz/Support/FuzzEngine.h"
#include "WidgetKit/WidgetKitImage.h"
#include "WidgetKit/Widgets/ByteReader.h"

namespace
{
void StartByteReaderScripts()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    FuzzStartObjectRegistry();
    Object::CallInitializeClass();
    VeltoStartScripting();
    kit::ResetWidgetKitStatics();
}

zx::Ref<kit::ByteReader> NewReader(const uint8_t* data, size_t size)
{
    auto bytes = zx::Array<uint8_t>::New(static_cast<int32_t>(size));
    for (size_t i = 0; i < size; ++i)
        bytes->Data()[i] = data[i];
    return zx::New<kit::ByteReader>(bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    StartByteReaderScripts();
    {
        zx::Ref<kit::ByteReader> reader = NewReader(data, size);
        // Every call moves forward or ends, so the row count is bounded by the byte count.
        for (size_t rows = 0; rows <= size && reader->get_canRead(); ++rows)
            if (reader->ReadCSV().IsNull())
                break;
        NewReader(data, size)->ReadDictionary();
        reader = NewReader(data, size);
        for (size_t lines = 0; lines <= size && reader->get_canRead(); ++lines)
            reader->ReadLine(lines % 2 == 0);
    }
    zx::Collector::Collect();
    return 0;
}

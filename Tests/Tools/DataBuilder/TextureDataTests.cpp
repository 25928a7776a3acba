// The sample's textures through the loading thread: read there, queued, and uploaded once by the main
// thread's step; and textures from image files.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/TextureData.h"

namespace
{
class TextureDataTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}
};

TEST_F(TextureDataTest, SampleTextureIsReadOnTheLoadingThreadAndUploadedOnTheMainThread)
{
    DataFileBuilder builder;
    DescribeSampleData(builder);
    WriteAndForget(builder);

    NullGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    SetGfxDevice(&device);
    // File identifier 7 is the checker texture; ids receives the matching instance identifiers,
    // which the lookup below needs.
    std::vector<int> locals{7}, ids;
    std::thread loader([&] {
        GetPersistentManager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, ids, 1, false, nullptr);
    });
    // Joining before anything else means ids is complete and no upload can race the count of zero,
    // which shows that the loading thread itself uploaded nothing.
    loader.join();
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(0, device.CountCalls("UploadTexture2D"));

    Texture2D::IntegrateLoadedImmediately();
    ASSERT_EQ(1, device.CountCalls("UploadTexture2D"));
    // Only after this step is the object looked up by its instance identifier; the upload has
    // already happened by then.
    GetPersistentManager().IntegrateAllThreadedObjects();
    Texture2D* checker = static_cast<Texture2D*>(Object::IDToPointerNoThreadCheck(ids[0]));
    ASSERT_NE(nullptr, checker);
    EXPECT_STREQ("Checker", checker->GetName());
    EXPECT_TRUE(checker->IsUploaded());
    // The awake after integration does not upload a second time.
    EXPECT_EQ(1, device.CountCalls("UploadTexture2D"));
    // The device is a local of this test, so the texture must go while it is still current and
    // alive.
    DestroyAllObjects();
    SetGfxDevice(previous);
}

TEST_F(TextureDataTest, TexturesFromImageFiles)
{
    const std::vector<uint8_t> png = MakeCheckerPNG();
    const std::string path = m_Folder.Path() + "/checker.png";
    {
        // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends, and the
        // scope closes the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    Texture2D* texture = MakeTextureFromImageFile("file", path);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(32, texture->GetDataWidth());
    // Capturing from here on ties the message to the missing file, not to the successful read
    // above.
    LogCapture capture;
    EXPECT_EQ(nullptr, MakeTextureFromImageFile("missing", m_Folder.Path() + "/missing.png"));
    EXPECT_TRUE(capture.Contains("Could not read the image file"));
}
} // namespace

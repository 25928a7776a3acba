// The toolbox's services: the saved interface volume and interface sounds, files in the persistent data
// folder with refused names, the clipboard, colour shortcuts and the closed random range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace
{
using kit::ZUDATools;

// Adds a capturing audio manager and a separate home for preferences and files to the kit's
// fixture. The toolbox keeps its volume and listener in static fields, so the tests reset these
// themselves where they need a fresh start.
class ZUDAToolsServicesTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_Audio = audiotest::StartCaptureManager(Create<AudioManager>(), false);
    }
    void TearDown() override
    {
        // The clips are destroyed first, while the audio manager is still in place. Its pointer is
        // cleared last, so that a later test cannot reach this test's manager through the context.
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        KitFixture::TearDown();
        SetManagerPtrInContext(kAudioManager, nullptr);
    }
    // Loads a native clip from a WAV built in memory and returns its script wrapper. TearDown
    // destroys the native clip, so the wrapper must not be used beyond the test.
    zx::Ref<api::AudioClip> Clip()
    {
        const std::vector<uint8_t> wav = audiotest::SourceWav(44100, 440.0f);
        AudioClip* clip = Create<AudioClip>();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 0, false, 0, 0));
        return zx::Ref<api::AudioClip>(static_cast<api::AudioClip*>(Scripting::ScriptingWrapperFor(clip)));
    }
    // Gives access to the priority, pitch and running one-shots, which are read from the native
    // source.
    static ::AudioSource& Native(const zx::Ref<api::AudioSource>& source)
    {
        return *static_cast<::AudioSource*>(Scripting::GetCachedPtrFromScriptingWrapper(source.GetObject()));
    }
    // A new run: the volume is read from the preferences again.
    static void NextRun()
    {
        // Clearing the flag makes the next access read the preferences; without it the value in
        // memory would be returned. The stored preferences are left as they are.
        ZUDATools::mLoaded = false;
        ZUDATools::mGlobalVolume = 1.0f;
    }

    // As a member it exists before SetUp runs and lasts until after TearDown.
    UserDefaultsTestHome m_Home;
    AudioManager* m_Audio = nullptr;
};

TEST_F(ZUDAToolsServicesTest, TheVolumeIsSavedUnderSoundAndReadOncePerRun)
{
    EXPECT_EQ(1.0f, ZUDATools::get_soundVolume());
    ZUDATools::set_soundVolume(0.4f);
    EXPECT_EQ(0.4f, api::PlayerPrefs::GetFloat(zx::Str("Sound")));
    NextRun();
    EXPECT_EQ(0.4f, ZUDATools::get_soundVolume());

    // Setting 1 before the first read, over a stored 0.5, is kept: the stored value is read first.
    api::PlayerPrefs::SetFloat(zx::Str("Sound"), 0.5f);
    NextRun();
    // The value 1 matters because NextRun puts the same number in memory. A setter that compared
    // against it without loading first would see no change and leave 0.5 stored.
    ZUDATools::set_soundVolume(1.0f);
    EXPECT_EQ(1.0f, api::PlayerPrefs::GetFloat(zx::Str("Sound")));
    NextRun();
    EXPECT_EQ(1.0f, ZUDATools::get_soundVolume());
}

TEST_F(ZUDAToolsServicesTest, SoundsPlayAboveTheThresholdThroughOneSourceOnTheListener)
{
    zx::Ref<api::Camera> cam = NewCamera("Main");
    MarkMainCamera(cam);
    zx::Ref<api::GameObject> hidden = NewObject("Hidden");
    hidden->AddComponent<api::AudioListener>();
    hidden->SetActive(false);
    zx::Ref<api::AudioClip> clip = Clip();

    EXPECT_TRUE(ZUDATools::PlaySound(nullptr).IsNull());
    // The interface volume multiplies the volume of the call: 0.02 × 0.5 = 0.01, which just fails
    // the threshold.
    ZUDATools::set_soundVolume(0.02f);
    EXPECT_TRUE(ZUDATools::PlaySound(clip, 0.5f).IsNull()) << "0.01 is not above 0.01";

    // Now 0.03 × 0.5 = 0.015 passes, and the same product is expected as the one-shot's volume
    // scale below.
    ZUDATools::set_soundVolume(0.03f);
    zx::Ref<api::AudioSource> first = ZUDATools::PlaySound(clip, 0.5f, 1.5f);
    ASSERT_FALSE(first.IsNull());
    // The only listener was switched off, so the main camera got one and plays.
    EXPECT_EQ(cam->get_gameObject().Get(), first->get_gameObject().Get());
    EXPECT_TRUE(cam->get_gameObject()->GetComponent<api::AudioListener>());
    EXPECT_EQ(50, Native(first).GetPriority());
    EXPECT_FLOAT_EQ(1.5f, Native(first).GetPitch());
    ASSERT_EQ(1u, Native(first).GetOneShots().size());
    EXPECT_NEAR(0.015f, Native(first).GetOneShots().front()->volumeScale, 1e-6f);

    zx::Ref<api::AudioSource> second = ZUDATools::PlaySound(clip);
    // The source on the listener's object is reused, so repeated sounds do not pile up components.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(2u, Native(first).GetOneShots().size()) << "the second sound overlaps the first";

    // Once that listener is switched off too and no camera is left, nothing plays, and the old
    // listener is not kept.
    cam->get_gameObject()->SetActive(false);
    EXPECT_TRUE(ZUDATools::PlaySound(clip).IsNull());
    // A usable listener exists again, so the search finds it and the sound plays from its object
    // instead of the camera's.
    hidden->SetActive(true);
    zx::Ref<api::AudioSource> back = ZUDATools::PlaySound(clip);
    ASSERT_FALSE(back.IsNull());
    EXPECT_EQ(hidden.Get(), back->get_gameObject().Get());
}

// Listeners switched off on objects that are on are found and passed over: the sound goes to a listener the
// main camera gets.
TEST_F(ZUDAToolsServicesTest, SwitchedOffListenersArePassedOverForTheMainCamera)
{
    zx::Ref<api::Camera> cam = NewCamera("Main");
    MarkMainCamera(cam);
    for (const char* name : {"Off 1", "Off 2"})
        NewObject(name)->AddComponent<api::AudioListener>()->set_enabled(false);
    // Forgets a listener kept from earlier calls, so that the search itself is tested.
    ZUDATools::mListener = nullptr;
    zx::Ref<api::AudioSource> source = ZUDATools::PlaySound(Clip());
    ASSERT_FALSE(source.IsNull());
    EXPECT_EQ(cam->get_gameObject().Get(), source->get_gameObject().Get());
    // The listener added to the camera is also remembered for later sounds.
    ASSERT_TRUE(ZUDATools::mListener);
    EXPECT_EQ(cam->get_gameObject().Get(), ZUDATools::mListener->get_gameObject().Get());
}

TEST_F(ZUDAToolsServicesTest, FilesRoundTripInsideTheDataFolderAndUnsafeNamesAreRefused)
{
    // The bytes run from 0 to 200 in steps of 50, so zero and values above 127 are both covered.
    zx::Ref<zx::Array<uint8_t>> bytes = zx::Array<uint8_t>::New(5);
    for (int i = 0; i < 5; ++i)
        bytes->Data()[i] = static_cast<uint8_t>(i * 50);
    EXPECT_TRUE(ZUDATools::get_fileAccess());
    // Saving null means deleting, and deleting a file that does not exist still counts as success.
    EXPECT_TRUE(ZUDATools::Save(zx::Str("missing.bin"), nullptr));
    ASSERT_TRUE(ZUDATools::Save(zx::Str("kit.bin"), bytes));
    zx::Ref<zx::Array<uint8_t>> read = ZUDATools::Load(zx::Str("kit.bin"));
    ASSERT_FALSE(read.IsNull());
    EXPECT_EQ(std::vector<uint8_t>(bytes->Data(), bytes->Data() + 5), std::vector<uint8_t>(read->Data(), read->Data() + 5));
    EXPECT_TRUE(ZUDATools::Save(zx::Str("kit.bin"), nullptr));
    EXPECT_TRUE(ZUDATools::Load(zx::Str("kit.bin")).IsNull());

    // A file another program wrote loads as its bytes.
    const std::string documents = m_Home.Folder().Path() + "/Documents";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it.
    std::ofstream(documents + "/other.txt", std::ios::binary) << "plain\ntext";
    read = ZUDATools::Load(zx::Str("other.txt"));
    ASSERT_FALSE(read.IsNull());
    // The length is passed because the loaded array holds just the file's bytes, with no
    // terminator to rely on: 5 + 1 + 4 = 10.
    EXPECT_EQ("plain\ntext", std::string(reinterpret_cast<const char*>(read->Data()), 10));

    // The length of 3 is given explicitly; without it the string would end at the NUL and the name
    // would be a plain "a".
    const std::u16string withNul(u"a\0b", 3);
    // Among these are names that climb out of the folder directly or after a subfolder, an
    // absolute path, an embedded NUL and a null string.
    for (zx::Ref<zx::String> name : {zx::Str("../x"), zx::Str("a/../../x"), zx::Str("/tmp/x"), zx::Str(""),
                                     zx::String::FromUtf16(std::u16string_view(withNul.data(), 3)), zx::Ref<zx::String>()})
    {
        LogCapture log;
        EXPECT_FALSE(ZUDATools::Save(name, bytes));
        EXPECT_TRUE(ZUDATools::Load(name).IsNull());
        // The capture is new for each name, so 2 means one message from Save and one from Load.
        EXPECT_EQ(2u, log.CountContaining("refused the file name"));
    }
    // Both climbing names would resolve to x one level above Documents, which is this path.
    EXPECT_FALSE(std::filesystem::exists(m_Home.Folder().Path() + "/x"));

    // A folder in the file's place cannot be written (logged, false) and is no file to load.
    std::filesystem::create_directories(documents + "/taken");
    LogCapture log;
    EXPECT_FALSE(ZUDATools::Save(zx::Str("taken"), bytes));
    EXPECT_TRUE(ZUDATools::Load(zx::Str("taken")).IsNull());
    // The single message comes from the failed Save; Load returns null without logging.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(ZUDAToolsServicesTest, ClipboardColoursAndTheClosedRange)
{
    api::GUIUtility::set_systemCopyBuffer(zx::Str(""));
    EXPECT_EQ("", zx::ToUtf8(ZUDATools::get_clipboard()));
    ZUDATools::set_clipboard(zx::Str("copied"));
    EXPECT_EQ("copied", zx::ToUtf8(ZUDATools::get_clipboard()));
    ZUDATools::set_clipboard(zx::Str(""));
    EXPECT_EQ("copied", zx::ToUtf8(ZUDATools::get_clipboard()));

    // Each colour channel is multiplied by the alpha, 1 × 0.5 = 0.5, and the alpha itself is kept.
    // With an alpha of 1 the colour comes back unchanged.
    EXPECT_EQ(api::Color(0.5f, 0.5f, 0.5f, 0.5f), ZUDATools::ApplyPMA(api::Color(1, 1, 1, 0.5f)));
    EXPECT_EQ(api::Color(0.2f, 0.4f, 0.6f, 1), ZUDATools::ApplyPMA(api::Color(0.2f, 0.4f, 0.6f, 1)));
    // The alpha of 0.3 is dropped, and 0.5 becomes the byte 80.
    EXPECT_EQ("8000FF", zx::ToUtf8(ZUDATools::EncodeColor(api::Color(0.5f, 0, 1, 0.3f))));
    EXPECT_EQ("FFFFFF", zx::ToUtf8(ZUDATools::EncodeColor(api::Color(1, 1, 1, 1))));

    // Both ends belong to the range, so equal ends have one possible result.
    EXPECT_EQ(3, ZUDATools::RandomRange(3, 3));
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i)
    {
        const int32_t v = ZUDATools::RandomRange(0, 1);
        // This has to stop the test before the next line, which uses v as an index into an array
        // of two.
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
        // At the top of the int32 range, adding 1 to the upper end to include it would overflow,
        // so this pair checks that the range still holds there.
        const int32_t top = ZUDATools::RandomRange(INT32_MAX - 1, INT32_MAX);
        ASSERT_TRUE(top == INT32_MAX - 1 || top == INT32_MAX);
    }
    // With even odds, 200 draws miss one of the two values with a chance of about 1 in 2^199, so
    // the check does not fail by bad luck.
    EXPECT_TRUE(seen[0] && seen[1]);
}
} // namespace

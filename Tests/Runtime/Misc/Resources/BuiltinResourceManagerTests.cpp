// Built-in resources: the table's order and classes, lookup by exact name and class through a built-in
// resource file written by the builder, the errors for missing or mistyped objects and for a file that cannot
// be read, and the script call.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "Platform/Zentrix/Exception.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/ErrorShaderStandIn.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

namespace
{
const char* const kFileName = "velto default resources";

class BuiltinResourceManagerTest : public DataFileFixture
{
protected:
    void RegisterTestAssetClasses() override {}

    void SetUp() override
    {
        DataFileFixture::SetUp();
        GetPersistentManager().SetPathRemap(kResourcePath, m_Folder.Path() + "/" + kFileName);
    }

    template<class T>
    void Add(DataFileBuilder& builder, const char* name, int localIdentifier)
    {
        T* object = Create<T>();
        object->SetName(name);
        builder.AddObject(kFileName, *object, localIdentifier);
    }

    // Arial's font and material where the table expects them; at the texture's identifier a material.
    void WriteResourceFile()
    {
        DataFileBuilder builder;
        Add<Velto::Material>(builder, "Font Material", 10100);
        Add<Font>(builder, "Arial", 10102);
        Add<Velto::Material>(builder, "not a texture", 10103);
        WriteAndForget(builder);
        m_Manager.InitializeResources();
    }

    BuiltinResourceManager m_Manager;
};

TEST_F(BuiltinResourceManagerTest, TableIsSortedByNameThenClassAndEveryClassIsKnown)
{
    m_Manager.InitializeResources();
    const std::vector<BuiltinResourceManager::Resource>& resources = m_Manager.GetResources();
    ASSERT_EQ(80u, resources.size());
    EXPECT_EQ(kResourcePath, m_Manager.GetResourcePath());
    for (size_t i = 0; i < resources.size(); ++i)
    {
        EXPECT_NE(-1, resources[i].classID) << resources[i].name;
        EXPECT_NE(0, resources[i].instanceID) << resources[i].name;
        if (i == 0)
            continue;
        const int byName = std::strcmp(resources[i - 1].name, resources[i].name);
        EXPECT_TRUE(byName < 0 || (byName == 0 && resources[i - 1].classID < resources[i].classID)) << i;
    }
    // "Arial.ttf" three times, by class: Material (21), Texture2D (28), Font (128).
    const BuiltinResourceManager::Resource* arial = nullptr;
    for (const BuiltinResourceManager::Resource& r : resources)
        if (!arial && std::strcmp(r.name, "Arial.ttf") == 0)
            arial = &r;
    ASSERT_NE(nullptr, arial);
    EXPECT_EQ(kMaterialClassID, arial[0].classID);
    EXPECT_EQ(kTexture2DClassID, arial[1].classID);
    EXPECT_EQ(kFontClassID, arial[2].classID);
    EXPECT_EQ(10102, arial[2].fileID);
    // Nothing is loaded by filling the table.
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(arial[2].instanceID));
}

TEST_F(BuiltinResourceManagerTest, SameNameAsFontAndAsMaterialGivesTwoObjects)
{
    WriteResourceFile();
    // Shader-less materials load against a stand-in error shader, not the engine's built-in resources.
    ErrorShaderStandIn errorShader;
    LogCapture capture;
    Font* font = m_Manager.GetResource<Font>("Arial.ttf");
    Velto::Material* material = m_Manager.GetResource<Velto::Material>("Arial.ttf");
    ASSERT_NE(nullptr, font);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Arial", font->GetName());
    EXPECT_STREQ("Font Material", material->GetName());
    EXPECT_EQ(font, m_Manager.GetResource(kFontClassID, "Arial.ttf"));
    EXPECT_EQ(0u, capture.Count()) << capture.All();
}

TEST_F(BuiltinResourceManagerTest, NamesOutsideTheTableGiveNullSilently)
{
    WriteResourceFile();
    LogCapture capture;
    for (const char* name : {"arial.ttf", "ARIAL.TTF", "Arial", "", "Verdana.ttf"})
        EXPECT_EQ(nullptr, m_Manager.GetResource<Font>(name)) << name;
    // A listed name asked as a class it is not listed under.
    EXPECT_EQ(nullptr, m_Manager.GetResource(kMeshClassID, "Arial.ttf"));
    EXPECT_EQ(0u, capture.Count());
}

TEST_F(BuiltinResourceManagerTest, MissingOrMistypedObjectGivesNullWithError)
{
    WriteResourceFile();
    struct Case
    {
        int classID;
        const char* name;
    } cases[] = {
        {kTexture2DClassID, "Arial.ttf"},  // the file holds a material there
        {kTexture2DClassID, "Soft.psd"},   // the file holds nothing there
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, m_Manager.GetResource(c.classID, c.name)) << c.name;
        EXPECT_TRUE(capture.Contains(std::string("The resource ") + c.name +
                                     " could not be loaded from the resource file!"))
            << c.name;
    }
}

// A resource file that cannot be read at all gives one error naming the file and why, however many
// lookups fail on it; every lookup gives null.
TEST_F(BuiltinResourceManagerTest, UnreadableFileIsNamedOnceWithItsReason)
{
    WriteResourceFile();
    const std::string path = m_Folder / kFileName;
    const std::string written = TemporaryFolder::ReadFile(path);
    ASSERT_GT(written.size(), 64u);
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    struct Case
    {
        const char* what;
        std::string contents;  // empty: the file is taken away
        const char* reason;
    } cases[] = {
        {"cut to half", written.substr(0, written.size() / 2), "': it is cut short ("},
        {"cut inside the header", written.substr(0, 10), "': it is 10 bytes long, shorter than a data file's header"},
        {"random bytes", noise, "': it is no data file ("},
        {"missing", "", "', which is missing."},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(path);
        if (!c.contents.empty())
            m_Folder.WriteFile(kFileName, c.contents);
        m_Manager.InitializeResources();
        LogCapture capture;
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(nullptr, m_Manager.GetResource<Font>("Arial.ttf")) << c.what;
            EXPECT_EQ(nullptr, m_Manager.GetResource<Velto::Material>("Arial.ttf")) << c.what;
            EXPECT_EQ(nullptr, m_Manager.GetResource<Texture2D>("Soft.psd")) << c.what;
        }
        EXPECT_EQ(1u, capture.Count()) << c.what << ":\n" << capture.All();
        EXPECT_TRUE(capture.Contains("The built-in resources cannot be loaded from '" + path + c.reason))
            << c.what << ":\n" << capture.All();
        EXPECT_TRUE(m_Manager.HasReportedUnreadableFile()) << c.what;
    }
}

TEST_F(BuiltinResourceManagerTest, ScriptCallRefusesAnEmptyPath)
{
    VeltoStartScripting();
    m_Manager.InitializeResources();
    std::string message;
    bool argumentException = false;
    try
    {
        GetScriptingBuiltinResourceFromManager(m_Manager, nullptr, "");
    }
    catch (const zx::ScriptException& e)
    {
        message = e.Message();
        argumentException = e.Is<zx::ArgumentException>();
    }
    EXPECT_TRUE(argumentException);
    EXPECT_NE(std::string::npos, message.find("Invalid path")) << message;
}
}  // namespace

// Files written by the builder reopen: every stored field round-trips, references across files load
// lazily, and the sample Data folder holds what the player expects.
#include <gtest/gtest.h>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <cmath>
#include <csignal>
#include <iterator>
#include <limits>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Filters/Mesh/Mesh.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tools/DataBuilder/BuiltinResourcesData.h"
#include "Tools/DataBuilder/RecipeObjects.h"
#include "Tools/DataBuilder/SampleData.h"
#include "Tools/DataBuilder/ScriptData.h"
#include "Platform/Zentrix/Runtime.h"
#include "Tools/SampleScripts/SampleScripts.h"

#include <filesystem>

#include <sys/resource.h>

namespace
{
// Describes objects to a DataFileBuilder, writes them to a temporary folder and reads them back
// through the persistent manager by file name and local identifier. Identifiers follow the order
// in which objects are added, so the numbers given to Load are tied to the order of the calls here
// or in the sample's recipe. Log lines are part of what is checked: a LogCapture counts from its
// construction on, so it is made just before the step whose messages matter. The last test uses no
// fixture, because it drives the building of a whole folder itself.
class DataFileBuilderTest : public DataFileFixture
{
};

TEST_F(DataFileBuilderTest, ObjectsRoundTripAndCrossFileReferencesLoadLazily)
{
    AllFieldsAsset* asset = Create<AllFieldsAsset>();
    asset->SetName("hero");
    asset->m_Enabled = true;
    asset->m_Layer = 7;
    asset->m_Order = -3;
    asset->m_Weight = 0.25f;
    // Far beyond the range of a float, so a double that passed through one would come back as
    // infinity.
    asset->m_Precise = 1e100;
    // Needs more than 32 bits: cut down to its low half, the value would read back as 0.
    asset->m_Big = -(1ll << 40);
    asset->m_Mask = 0xDEADBEEF;
    // Ten characters, no multiple of four, so the fields after it come back right only if writer
    // and reader agree on where the text ends. The blob of five bytes does the same further on.
    asset->m_Title = "odd length";
    asset->m_Values = {1, -2, 3};
    asset->m_Table = {{"a", 1.5f}, {"b", -2.0f}};
    asset->m_Tags = {5, 9};
    asset->m_Blob = {1, 2, 3, 4, 5};
    asset->m_Position = Vector3f(1, 2, 3);
    asset->m_Color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    OtherAsset* other = Create<OtherAsset>();
    other->SetName("shared");
    other->m_Count = 42;
    AllFieldsAsset* sibling = Create<AllFieldsAsset>();
    // This reference leaves the file, while the record's target below stays inside it; the two are
    // stored and resolved differently.
    asset->m_Strong = PPtr<Object>(other);
    NestedRecord record;
    record.id = 11;
    record.label = "sibling";
    record.target = PPtr<Object>(sibling);
    asset->m_Records = {record};

    DataFileBuilder builder;
    // Without a given identifier the objects are numbered from 1 in the order they are added. A
    // given one, such as 5 below, is used as it is, and 0 means the object was not placed.
    EXPECT_EQ(1, builder.AddObject("sharedassets0.assets", *asset));
    EXPECT_EQ(2, builder.AddObject("sharedassets0.assets", *sibling));
    EXPECT_EQ(5, builder.AddObject("sharedassets1.assets", *other, 5));
    EXPECT_EQ(0, builder.AddObject("sharedassets1.assets", *other));  // already placed
    WriteAndForget(builder);
    // The sibling is referred to as well, but it lies in the same file and so adds no entry to the
    // list.
    EXPECT_EQ(std::vector<std::string>{"sharedassets1.assets"}, builder.GetExternalReferences("sharedassets0.assets"));

    AllFieldsAsset* loaded = Load<AllFieldsAsset>("sharedassets0.assets", 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_STREQ("hero", loaded->GetName());
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(kDidLoadFromDisk, loaded->lastAwakeMode);
    EXPECT_TRUE(loaded->m_Enabled);
    EXPECT_EQ(7, loaded->m_Layer);
    EXPECT_EQ(-3, loaded->m_Order);
    EXPECT_EQ(0.25f, loaded->m_Weight);
    EXPECT_EQ(1e100, loaded->m_Precise);
    EXPECT_EQ(-(1ll << 40), loaded->m_Big);
    EXPECT_EQ(0xDEADBEEFu, loaded->m_Mask);
    EXPECT_EQ("odd length", loaded->m_Title);
    EXPECT_EQ((std::vector<SInt32>{1, -2, 3}), loaded->m_Values);
    EXPECT_EQ((std::map<std::string, float>{{"a", 1.5f}, {"b", -2.0f}}), loaded->m_Table);
    EXPECT_EQ((std::set<SInt32>{5, 9}), loaded->m_Tags);
    EXPECT_EQ((std::vector<UInt8>{1, 2, 3, 4, 5}), loaded->m_Blob);
    EXPECT_EQ(Vector3f(1, 2, 3), loaded->m_Position);
    EXPECT_EQ(0.4f, loaded->m_Color.a);
    ASSERT_EQ(1u, loaded->m_Records.size());
    EXPECT_EQ("sibling", loaded->m_Records[0].label);

    // Referenced objects get identifiers at once but are read only when dereferenced.
    const int otherID = loaded->m_Strong.GetInstanceID();
    const int siblingID = loaded->m_Records[0].target.GetInstanceID();
    ASSERT_GT(otherID, 0);
    ASSERT_GT(siblingID, 0);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(otherID));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("sharedassets1.assets"));
    // The first dereference opens the second file and reads the object from it.
    OtherAsset* loadedOther = static_cast<OtherAsset*>(loaded->m_Strong.Resolve());
    ASSERT_NE(nullptr, loadedOther);
    EXPECT_EQ(42, loadedOther->m_Count);
    EXPECT_STREQ("shared", loadedOther->GetName());
    // The identifier handed out before the load is the one the manager keeps for this path and
    // local identifier, so references from other files meet the same object.
    EXPECT_EQ(otherID, GetPersistentManager().GetInstanceIDFromPathAndFileID("sharedassets1.assets", 5));
    EXPECT_NE(nullptr, loaded->m_Records[0].target.Resolve());
}

TEST_F(DataFileBuilderTest, ObjectsStartFourByteAlignedAfterTheHeaderAndMetadata)
{
    OtherAsset* a = Create<OtherAsset>();
    // With the 4-byte count after it, an unpadded name would make 11 bytes and end off a four-byte
    // boundary; padded, the object takes 12.
    a->SetName("abc");  // 4 + 3 bytes, padded
    OtherAsset* b = Create<OtherAsset>();
    DataFileBuilder builder;
    builder.AddObject("level0", *a);
    builder.AddObject("level0", *b);
    WriteAndForget(builder);

    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal("level0");
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(2u, file->GetObjects().size());
    // The first object starts after a header and metadata of whatever length, the second after the
    // first one's bytes, so both kinds of padding are covered.
    for (const auto& entry : file->GetObjects())
        EXPECT_EQ(0, entry.second.byteStart % 4);
    // No options were set for this file, so these are the builder's defaults.
    EXPECT_EQ(kVeltoEngineVersion, file->GetEngineVersion());
    EXPECT_EQ(9, file->GetTargetPlatform());
}

// A file's own options are written for that file alone: another engine version text or another build
// target makes the player refuse that file, naming the value given, while the file beside it opens.
TEST_F(DataFileBuilderTest, AFilesEngineVersionAndBuildTargetAreItsOwn)
{
    // The three files hold the same kind of object, so a refusal can come only from the options
    // set below.
    DataFileBuilder builder;
    builder.AddObject("level0", *Create<OtherAsset>());
    builder.AddObject("versioned", *Create<OtherAsset>());
    builder.AddObject("foreign", *Create<OtherAsset>());
    // Changes one field and leaves the other at its default, so each refused file has a single
    // reason to be refused.
    DataFileBuilder::FileOptions versioned;
    versioned.engineVersion = "3.5.7f6";
    builder.SetFileOptions("versioned", versioned);
    DataFileBuilder::FileOptions foreign;
    foreign.targetPlatform = 5;
    builder.SetFileOptions("foreign", foreign);
    WriteAndForget(builder);

    // Made after the writing, so the counts below cover the messages of opening the files and
    // nothing earlier.
    LogCapture log;
    SerializedFile* level = GetPersistentManager().GetSerializedFileInternal("level0");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(kVeltoEngineVersion, level->GetEngineVersion());
    EXPECT_EQ(9, level->GetTargetPlatform());
    // A refused file gives a null pointer, and its reason is logged once.
    EXPECT_EQ(nullptr, GetPersistentManager().GetSerializedFileInternal("versioned"));
    EXPECT_EQ(1u, log.CountContaining("Actual version: 3.5.7f6"));
    EXPECT_EQ(nullptr, GetPersistentManager().GetSerializedFileInternal("foreign"));
    EXPECT_EQ(1u, log.CountContaining("File's Build target is: 5"));
}

// An identifier already taken in a file refuses the second object: the first keeps its place.
TEST_F(DataFileBuilderTest, ASecondObjectAtATakenIdentifierIsRefusedAndTheFirstKept)
{
    OtherAsset* first = Create<OtherAsset>();
    first->SetName("first");
    OtherAsset* second = Create<OtherAsset>();
    second->SetName("second");
    DataFileBuilder builder;
    // Takes 5 in an otherwise empty file, leaving 1 to 4 free.
    EXPECT_EQ(5, builder.AddObject("a", *first, 5));
    // Refused because of the number, not the object: the second object has no place yet and can
    // still be added on the next line.
    EXPECT_EQ(0, builder.AddObject("a", *second, 5));
    // The automatic number goes on from the highest one taken, giving 6, and does not fill the gap
    // at 1.
    EXPECT_EQ(6, builder.AddObject("a", *second));
    WriteAndForget(builder);
    OtherAsset* five = Load<OtherAsset>("a", 5);
    ASSERT_NE(nullptr, five);
    EXPECT_STREQ("first", five->GetName());
    OtherAsset* six = Load<OtherAsset>("a", 6);
    ASSERT_NE(nullptr, six);
    EXPECT_STREQ("second", six->GetName());
}

// The last identifier a file can hold is taken; one past it is refused naming the object, and the builder then
// writes nothing rather than a file the player would refuse whole.
TEST_F(DataFileBuilderTest, AnObjectPastTheLastIdentifierAFileHoldsIsRefusedByName)
{
    OtherAsset* last = Create<OtherAsset>();
    last->SetName("last");
    OtherAsset* beyond = Create<OtherAsset>();
    beyond->SetName("beyond");
    DataFileBuilder builder;
    // The highest number is itself allowed, which is why the builder is not yet refused on the
    // next line.
    EXPECT_EQ(int(kMaxLocalIdentifier), builder.AddObject("a", *last, int(kMaxLocalIdentifier)));
    EXPECT_FALSE(builder.IsRefused());
    LogCapture capture;
    // With the last number taken, the automatic one would lie past the limit. Unlike a clash over
    // one identifier, this marks the builder as refused.
    EXPECT_EQ(0, builder.AddObject("a", *beyond));
    EXPECT_TRUE(builder.IsRefused());
    EXPECT_TRUE(capture.Contains("cannot hold the object 'beyond'")) << capture.All();
    // The refusal stays with the builder, so even the object that was placed correctly is not
    // written.
    EXPECT_FALSE(builder.WriteAll(m_Folder.Path()));
}

// A written file is as long as its header says, whatever it held before: a file rebuilt smaller keeps no
// tail of the larger one; a file of no objects still opens.
TEST_F(DataFileBuilderTest, AFileIsAsLongAsItsHeaderSaysAndOneOfNoObjectsOpens)
{
    // Returns the length stated in the header and the length measured on disk, so a test can
    // compare the two.
    const auto headerSize = [&](const char* name) {
        std::vector<uint8_t> bytes(16);
        FILE* f = std::fopen((m_Folder / name).c_str(), "rb");
        EXPECT_NE(nullptr, f);
        // The two values differ on purpose: a file that cannot be opened then also fails the
        // comparison of stated and real length.
        if (!f)
            return std::pair<long, long>(-1, -2);
        EXPECT_EQ(16u, std::fread(bytes.data(), 1, 16, f));
        // Seeking to the end and asking for the position gives the real length in bytes.
        std::fseek(f, 0, SEEK_END);
        const long length = std::ftell(f);
        std::fclose(f);
        // The length is stored big-endian in bytes 4 to 7: the bytes 0, 0, 1, 44 mean 1 * 256 + 44
        // = 300.
        const long stated = long(bytes[4]) << 24 | long(bytes[5]) << 16 | long(bytes[6]) << 8 | long(bytes[7]);
        return std::pair<long, long>(stated, length);
    };
    {
        DataFileBuilder builder;
        // Forty names of 200 characters put more than 8000 bytes into the first version of the
        // file, far more than the second one needs.
        const std::string name(200, 'x');
        for (int i = 0; i < 40; ++i)
        {
            OtherAsset* asset = Create<OtherAsset>();
            asset->SetName(name.c_str());
            builder.AddObject("level0", *asset);
        }
        // Setting options for a name is enough to have that file written, even though no object is
        // ever added to it.
        builder.SetFileOptions("empty", DataFileBuilder::FileOptions());
        WriteAndForget(builder);
        const auto [stated, length] = headerSize("level0");
        EXPECT_EQ(stated, length);
        EXPECT_GT(length, 40 * 200);
    }
    {
        // A new builder writes to the same path in the same folder. Were the old file overwritten
        // without being cut, its real length would stay above 8000 while the header stated the new
        // one.
        DataFileBuilder builder;
        builder.AddObject("level0", *Create<OtherAsset>());
        WriteAndForget(builder);
        const auto [stated, length] = headerSize("level0");
        EXPECT_EQ(stated, length);
        // One unnamed object with header and metadata stays below the length of a single name of
        // the first version.
        EXPECT_LT(length, 200);
    }
    // Written by the first builder and left alone by the second, which was never told of it.
    SerializedFile* empty = GetPersistentManager().GetSerializedFileInternal("empty");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->GetObjects().empty());
}

TEST_F(DataFileBuilderTest, ResourceImagesAreWrittenBesideTheFileAndAttachedWhenItOpens)
{
    DataFileBuilder builder;
    builder.AddObject("sharedassets0.assets", *Create<OtherAsset>());
    // Two of the image kinds are set and the GPU one is left out, to tell a missing image from one
    // that is present.
    builder.SetResourceImage("sharedassets0.assets", kResourceImageDefault, {9, 8, 7});
    builder.SetResourceImage("sharedassets0.assets", kResourceImageStreamed, {1});
    WriteAndForget(builder);

    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal("sharedassets0.assets");
    ASSERT_NE(nullptr, file);
    const ResourceImageGroup& images = file->GetResourceImages();
    // A kind that was never set has no image object at all.
    EXPECT_EQ(nullptr, images.resourceImages[kResourceImageGPU]);
    ASSERT_NE(nullptr, images.resourceImages[kResourceImageDefault]);
    EXPECT_EQ(3u, images.resourceImages[kResourceImageDefault]->size);
    // The default image is held in memory with its bytes in order: index 1 of {9, 8, 7} is 8.
    EXPECT_EQ(8, images.resourceImages[kResourceImageDefault]->data[1]);
    ASSERT_NE(nullptr, images.resourceImages[kResourceImageStreamed]);
    // The streamed image is attached as a path without data: its bytes stay on disk until
    // something reads them.
    EXPECT_EQ(nullptr, images.resourceImages[kResourceImageStreamed]->data);
    EXPECT_EQ(m_Folder / "sharedassets0.assets.resS", images.resourceImages[kResourceImageStreamed]->path);
}

TEST_F(DataFileBuilderTest, ReferencesToObjectsInNoFileAreStoredAsNull)
{
    AllFieldsAsset* asset = Create<AllFieldsAsset>();
    asset->m_Strong = PPtr<Object>(Create<OtherAsset>());  // never added to a file
    DataFileBuilder builder;
    builder.AddObject("a", *asset);
    // The missing target is noticed during writing, when references are turned into file and
    // identifier, so the capture must stand before that.
    LogCapture cap;
    WriteAndForget(builder);
    EXPECT_TRUE(cap.Contains("refers to an object that is in no data file"));
    AllFieldsAsset* loaded = Load<AllFieldsAsset>("a", 1);
    ASSERT_NE(nullptr, loaded);
    // Instance identifier 0 is the null reference. The rest of the object is stored and loads as
    // usual.
    EXPECT_EQ(0, loaded->m_Strong.GetInstanceID());
    EXPECT_TRUE(builder.GetExternalReferences("a").empty());
}

// A place that is no number and a collider nothing can meet were written without a word, and the player's bodies
// fell through or vanished: each is named once as the content is written, which is written as it is.
TEST_F(DataFileBuilderTest, ValuesAndCollidersThatCannotWorkAreWarnedOfOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DataFileBuilder builder;
    Transform* lost = recipe::AddGameObject(builder, "level0", "Lost", nullptr);
    // The box added next has a proper size, so the position is the one thing to warn about on this
    // object.
    lost->SetLocalPositionOnCompareWithoutNotification(Vector3f(nan, 0, 0));
    recipe::AddComponent<BoxCollider>(builder, "level0", *lost)->SetSize(Vector3f(1, 1, 1));
    Transform* huge = recipe::AddGameObject(builder, "level0", "Huge", nullptr);
    // A single infinite axis is enough for the warning. The object has no collider, so no second
    // line can come from it.
    huge->SetLocalScaleOnCompareWithoutNotification(Vector3f(1, inf, 1));
    Transform* point = recipe::AddGameObject(builder, "level0", "Point", nullptr);
    point->SetLocalScaleOnCompareWithoutNotification(Vector3f(0, 0, 0));
    // The radius is fine by itself; the zero scale of the transform brings the product to 0.
    recipe::AddComponent<SphereCollider>(builder, "level0", *point)->SetRadius(1);
    Transform* rod = recipe::AddGameObject(builder, "level0", "Rod", nullptr);
    // Zero on two axes leaves a line, which has neither volume nor surface. The button below is
    // zero on one axis and keeps a face of 2 x 1, so it draws no warning.
    recipe::AddComponent<BoxCollider>(builder, "level0", *rod)->SetSize(Vector3f(4, 0, 0));
    // A flat box is a surface rays hit, as a button's is.
    Transform* button = recipe::AddGameObject(builder, "level0", "Button", nullptr);
    recipe::AddComponent<BoxCollider>(builder, "level0", *button)->SetSize(Vector3f(2, 1, 0));
    Transform* floor = recipe::AddGameObject(builder, "level0", "Floor", nullptr);
    // The mesh gets a name, as the warning quotes it, but no triangles; it is added to the file so
    // that the collider's reference has somewhere to point.
    Mesh* empty = Create<Mesh>();
    empty->SetName("Empty");
    builder.AddObject("level0", *empty);
    recipe::AddComponent<MeshCollider>(builder, "level0", *floor)->SetSharedMesh(empty);
    // Components of no game object: the place is named by its class; a collider without one has no scale.
    Transform* loose = recipe::Make<Transform>("");
    loose->SetLocalPositionOnCompareWithoutNotification(Vector3f(0, inf, 0));
    builder.AddObject("level0", *loose);
    BoxCollider* looseBox = recipe::Make<BoxCollider>("");
    // Zero on three axes, yet no line is expected for it: without a game object there is no
    // transform to take a scale from.
    looseBox->SetSize(Vector3f(0, 0, 0));
    builder.AddObject("level0", *looseBox);
    LogCapture capture;
    WriteAndForget(builder);
    // The expected lines, one for each faulty object; the button and the loose box are absent from
    // the list.
    const char* said[] = {
        "level0: the position of 'Transform' is not a finite number (infinity or NaN): the player cannot place the object",
        "level0: the position of 'Lost' is not a finite number (infinity or NaN): the player cannot place the object",
        "level0: the scale of 'Huge' is not a finite number (infinity or NaN): the player cannot place the object",
        "level0: the SphereCollider of 'Point' cannot collide: its radius times its scale is 0",
        ("level0: the BoxCollider of 'Rod' cannot collide: it has no size (its size 4 x 0 x 0 times its scale is 0 on "
         "two axes or more)"),
        "level0: the MeshCollider of 'Floor' cannot collide: its mesh 'Empty' has no triangles",
    };
    for (const char* line : said)
        EXPECT_EQ(1u, capture.CountContaining(line)) << line << "\n" << capture.All();
    // Comparing the total as well shows that nothing else was said, which the search for single
    // lines cannot show.
    EXPECT_EQ(std::size(said), capture.Count()) << capture.All();
    // The warnings do not stop the writing: identifier 1 is the game object 'Lost', the first one
    // added.
    EXPECT_NE(nullptr, Load<Velto::GameObject>("level0", 1));
}

// "Could not write the data file" alone hid a full disk: the system's reason follows it.
TEST_F(DataFileBuilderTest, AFileThatCannotBeWrittenSaysWhy)
{
    DataFileBuilder builder;
    // Sixty-four game objects with their transforms take far more than the 512 bytes allowed
    // below.
    for (int i = 0; i < 64; ++i)
        recipe::AddGameObject(builder, "level0", "Filler", nullptr);
    struct rlimit before = {};
    // The old limit is kept so that it can be put back. Only the soft limit is lowered, because an
    // ordinary process may raise it again up to the unchanged hard limit.
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 512; // a disk that fills after half a kilobyte
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call fails with an error instead, and the builder can report it.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture capture;
    const bool written = builder.WriteAll(m_Folder.Path());
    // Limit and signal handler belong to the whole process, so they are restored before the
    // checks: a failing check may write output of its own, and later tests need to write larger
    // files.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    // The text after the colon is the system's message for the error that the exceeded limit
    // gives.
    EXPECT_TRUE(capture.Contains("Could not write the data file '" + m_Folder.Path() + "/level0': File too large"))
        << capture.All();
}

TEST_F(DataFileBuilderTest, AStoredLayoutLongerThanTheClassReadsIsReportedAndTheObjectKept)
{
    MonoScript* stored = Create<MonoScript>();  // name, order, hash, three names and a flag: 29 bytes
    stored->SetName("mesh");
    DataFileBuilder builder;
    builder.AddObject("a", *stored);
    WriteAndForget(builder);

    SerializedFile* file = GetPersistentManager().GetSerializedFileInternal("a");
    ASSERT_NE(nullptr, file);
    // An object of another class than the stored one stands in for a class that has become
    // shorter. Its layout starts with the name too, so the first field still matches.
    Object* shorter = Create<OtherAsset>();  // reads the name and a 4-byte count
    LogCapture cap;
    // Reads straight from the file into the object passed in, since loading through the manager
    // would make an object of the stored class.
    file->ReadObject(1, shorter->GetInstanceID(), kCreateOnMainThread, true, nullptr, nullptr, &shorter);
    // The 12 bytes are the name's length (4), the text 'mesh' (4) and the count (4). The reader
    // compares this with the 29 bytes stored for the object.
    EXPECT_TRUE(
        cap.Contains("Mismatched serialization in the builtin class 'MonoScript'. (Read 12 bytes but expected 29 bytes)"))
        << cap.All();
    // The name was read before the layouts part, so it is right in spite of the report.
    EXPECT_STREQ("mesh", shorter->GetName());
}

TEST_F(DataFileBuilderTest, GlobalManagersOfTheMainDataFileAreFoundAndBoundAtStartUp)
{
    DataFileBuilder builder;
    // An ordinary asset comes first, so the manager is object 2 and the search has to pass over
    // something that is no manager.
    builder.AddObject("mainData", *Create<OtherAsset>());
    builder.AddObject("mainData", *Create<TagManager>());
    WriteAndForget(builder);

    const int tagManagerID = GetPersistentManager().GetInstanceIDFromPathAndFileID("mainData", 2);
    // The result maps a class to the instance identifier of its manager; the ordinary asset at
    // identifier 1 does not appear in it.
    EXPECT_EQ((std::map<int, int>{{kTagManagerClassID, tagManagerID}}), ExtractGlobalManagersFromFile("mainData"));
    LogCapture cap;
    // A file that does not exist yields an empty map rather than a failure.
    EXPECT_TRUE(ExtractGlobalManagersFromFile("no such file").empty());

    // The start-up road reads them through the manager context.
    ManagerContextInitializeClasses();
    // The context is global, so a manager left from elsewhere could pass for a loaded one.
    // Clearing the slots makes the check below depend on this load.
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    Object* tags = GetManagerFromContext(kTagManager);
    ASSERT_NE(nullptr, tags);
    EXPECT_EQ(tagManagerID, tags->GetInstanceID());
    EXPECT_TRUE(tags->IsPersistent());
    // Cleared again so that no later test finds this test's managers in the global context.
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
}

TEST_F(DataFileBuilderTest, SampleDataFolderHoldsItsFilesObjectsAndHierarchy)
{
    DataFileBuilder builder;
    DescribeSampleData(builder);
    WriteAndForget(builder);

    // The number of objects in each file. Adding an object to the sample's recipe changes the
    // count here and may shift the local identifiers used further down.
    struct Case
    {
        const char* file;
        size_t objects;
    } const cases[] = {{"mainData", 45}, {"level0", 48}, {"level1", 26}, {"level2", 40}, {"level3", 63},
                       {"sharedassets0.assets", 20}, {"sharedassets1.assets", 1},
                       {"level4", 100}, {"level5", 145}, {"level6", 28},
                       {"level7", 23}, {"sharedassets7.assets", 14}, {"sharedassets8.assets", 1}};
    for (const Case& c : cases)
    {
        SerializedFile* file = GetPersistentManager().GetSerializedFileInternal(c.file);
        ASSERT_NE(nullptr, file) << c.file;
        std::vector<int> ids;
        file->GetAllFileIDs(ids);
        EXPECT_EQ(c.objects, ids.size()) << c.file;
    }
    MonoScript* script = Load<MonoScript>("sharedassets0.assets", 1);
    ASSERT_NE(nullptr, script);
    EXPECT_STREQ("PlayerController", script->GetName());
    // The shadow level: its three lights cast hard shadows; the floor takes shadows and casts none.
    const int lightKinds[3][2] = {{14, kLightDirectional}, {17, kLightSpot}, {20, kLightPoint}};
    for (const auto& entry : lightKinds)
    {
        Light* light = Load<Light>("level6", entry[0]);
        ASSERT_NE(nullptr, light) << entry[0];
        EXPECT_EQ(entry[1], light->GetType());
        EXPECT_EQ(1, light->GetShadows().m_Type);
    }
    MeshRenderer* floorRenderer = Load<MeshRenderer>("level6", 7);
    ASSERT_NE(nullptr, floorRenderer);
    EXPECT_FALSE(floorRenderer->GetCastShadows());
    // The object at identifier 11 in the same level does cast, so the floor's setting is its own
    // and not a default of the level.
    EXPECT_TRUE(Load<MeshRenderer>("level6", 11)->GetCastShadows());
    AudioClip* tone = Load<AudioClip>("sharedassets0.assets", 5);
    ASSERT_NE(nullptr, tone);
    EXPECT_STREQ("Tone", tone->GetName());
    EXPECT_EQ(20, tone->GetType());
    EXPECT_EQ(44u + 44100u, tone->GetAudioData().size());
    // The cube is stored compressed and comes back within its quantisation.
    Mesh* cube = Load<Mesh>("sharedassets0.assets", 6);
    ASSERT_NE(nullptr, cube);
    EXPECT_STREQ("Cube", cube->GetName());
    EXPECT_EQ(2, cube->GetMeshCompression());
    // Four corners for each of six faces, not shared between faces, give 24 vertices; two
    // triangles a face give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(24u, cube->GetVertexCount());
    EXPECT_EQ(36u, cube->GetTotalndexCount());
    std::vector<Vector3f> corners(24);
    cube->ExtractVertexArray(corners.data());
    // Each coordinate is -0.5 or 0.5, so the absolute value serves every corner. The edge is 1
    // long, and the tolerance is one step of a 16-bit division of it.
    for (const Vector3f& p : corners)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(0.5f, std::fabs(p[k]), 1.0f / 65535.0f);
    // The textures after the cube: a checker board decoded from PNG, a cubemap and a volume.
    Texture2D* checker = Load<Texture2D>("sharedassets0.assets", 7);
    ASSERT_NE(nullptr, checker);
    EXPECT_STREQ("Checker", checker->GetName());
    ASSERT_EQ(32, checker->GetDataWidth());
    EXPECT_EQ(kTexFormatARGB32, checker->GetTextureFormat());
    ASSERT_NE(nullptr, checker->GetRawImageData());
    EXPECT_EQ(40, checker->GetRawImageData()[1]);  // bottom-left texel: the dark square, red 40
    Cubemap* axisCube = Load<Cubemap>("sharedassets0.assets", 8);
    ASSERT_NE(nullptr, axisCube);
    EXPECT_EQ(6, axisCube->GetImageCount());
    EXPECT_EQ(255, axisCube->GetRawImageData(2)[1]);  // +Y is green
    Texture3D* volume = Load<Texture3D>("sharedassets0.assets", 9);
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ(8, volume->GetDepth());
    ASSERT_NE(nullptr, volume->GetImageDataPointer());
    // The last texel of the 8 x 8 x 8 volume has index 7 * 64 + 7 * 8 + 7 = 511, so the byte read
    // is 511 * 4 + 2 = 2046 and its value should be 224. A volume cut short or stored in another
    // order would miss it.
    EXPECT_EQ(7 * 32, volume->GetImageDataPointer()[(7 * 64 + 7 * 8 + 7) * 4 + 2]);
    // The render target after the textures: its stored settings, no surfaces.
    RenderTexture* target = Load<RenderTexture>("sharedassets0.assets", 10);
    ASSERT_NE(nullptr, target);
    EXPECT_STREQ("Share Target", target->GetName());
    EXPECT_EQ(256, target->GetWidth());
    EXPECT_EQ(128, target->GetHeight());
    EXPECT_EQ(kDepthFormat16, target->GetDepthFormat());
    EXPECT_EQ(2, target->GetAntiAliasing());
    EXPECT_FALSE(target->IsCreated());
    // The sample shader after the render target, stored baked, and found by name through the registry
    // the main data carries.
    Shader* shader = Load<Shader>("sharedassets0.assets", 11);
    ASSERT_NE(nullptr, shader);
    EXPECT_STREQ("Sample/Unlit Color", shader->GetName());
    EXPECT_TRUE(shader->GetShaderIsBaked());
    ScriptMapper* registry = Load<ScriptMapper>("mainData", 15);
    ASSERT_NE(nullptr, registry);
    // Comparing pointers shows that the registry's reference leads to the object already loaded
    // and not to a second copy.
    EXPECT_EQ(shader, registry->FindShader("Sample/Unlit Color"));
    // The engine's own shaders are listed too: its effects find them by name in a built player, where the
    // built-in resource path leads to the written file.
    GetPersistentManager().SetPathRemap(kResourcePath, m_Folder.Path() + "/" + kBuiltinResourcesFileName);
    size_t builtinShaders = 0;
    BuiltinResourceManager table;
    table.InitializeResources();
    // The comparison adds 1 for a shader and 0 for anything else, so the expected number follows
    // the built-in table and needs no change here when a shader is added to it.
    for (const BuiltinResourceManager::Resource& resource : table.GetResources())
        builtinShaders += resource.classID == kShaderClassID;
    // The one on top is the sample's own unlit shader, checked above.
    EXPECT_EQ(1u + builtinShaders, registry->GetShaders().GetCount());
    struct Listed
    {
        const char* name;
        int localIdentifier;
    } const listed[] = {{"Hidden/BlitCopy", 66}, {"Hidden/Camera-DepthTexture", 61}, {"Hidden/Internal-Halo", 105},
                        {"Hidden/InternalErrorShader", 17}};
    for (const Listed& l : listed)
    {
        Shader* builtin = registry->FindShader(l.name);
        ASSERT_NE(nullptr, builtin) << l.name;
        // The shader found by name and the one loaded by identifier must be the same object, which
        // also pins these identifiers.
        EXPECT_EQ(builtin, Load<Shader>(kResourcePath, l.localIdentifier)) << l.name;
    }

    // Every scene game object comes back with its transform as its first component.
    struct Scene
    {
        const char* file;
        int localIdentifier;
        const char* name;
    } const sceneObjects[] = {{"mainData", 1, "Game Root"}, {"mainData", 3, "Main Camera"},
                              {"mainData", 5, "Directional Light"}, {"level0", 1, "Player"}, {"level0", 3, "Ground"}};
    for (const Scene& s : sceneObjects)
    {
        Velto::GameObject* gameObject = Load<Velto::GameObject>(s.file, s.localIdentifier);
        ASSERT_NE(nullptr, gameObject) << s.name;
        EXPECT_STREQ(s.name, gameObject->GetName());
        // The level's player and ground carry their physics components after the transform, then their
        // mesh filter and renderer. The camera carries the listener and the camera, the light its light.
        const bool physics = std::string(s.file) == "level0";
        const bool listener = std::string(s.name) == "Main Camera";
        const bool light = std::string(s.name) == "Directional Light";
        // The player has transform, body, sphere, filter and renderer (5), the ground has a box in
        // place of body and sphere (4), the camera adds listener and camera (3), the light its
        // light (2), and the root has its transform alone (1).
        ASSERT_EQ(physics ? (s.localIdentifier == 1 ? 5 : 4) : listener ? 3 : light ? 2 : 1,
                  gameObject->GetComponentCount())
            << s.name;
        if (light)
        {
            Object* component = gameObject->QueryComponentImplementation(kLightClassID);
            ASSERT_NE(nullptr, component);
            EXPECT_EQ(int(kLightDirectional), static_cast<Light*>(component)->GetType());
        }
        if (listener)
        {
            EXPECT_EQ(5, gameObject->GetTag()) << "MainCamera";
            EXPECT_NE(nullptr, gameObject->QueryComponentImplementation(kCameraClassID));
        }
        Transform* transform = gameObject->QueryComponentTransform();
        ASSERT_NE(nullptr, transform) << s.name;
        // The transform found through the game object and the one loaded by identifier must be one
        // object, and the next line checks the link back.
        EXPECT_EQ(transform, Load<Transform>(s.file, s.localIdentifier + 1)) << s.name;
        EXPECT_EQ(gameObject, transform->GetGameObjectPtr()) << s.name;
        EXPECT_TRUE(gameObject->IsSelfActive()) << s.name;
    }

    // The camera hangs under the game root; the others are roots.
    Transform* root = Load<Transform>("mainData", 2);
    Transform* camera = Load<Transform>("mainData", 4);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(nullptr, root->GetParent());
    ASSERT_EQ(1, root->GetChildrenCount());
    // Parent and child each store a reference to the other, so both directions are checked: one
    // side alone could be right while the hierarchy is broken.
    EXPECT_EQ(camera, &root->GetChild(0));
    EXPECT_EQ(root, camera->GetParent());
    EXPECT_EQ(0, camera->GetChildrenCount());
    EXPECT_EQ(Vector3f(0, 1, -10), camera->GetLocalPosition());
    // Entries 2 to 4 are the light, the player and the ground. The game root and its camera are
    // left out, having a link to each other.
    for (const Scene& s : {sceneObjects[2], sceneObjects[3], sceneObjects[4]})
    {
        Transform* transform = Load<Transform>(s.file, s.localIdentifier + 1);
        ASSERT_NE(nullptr, transform) << s.name;
        EXPECT_EQ(nullptr, transform->GetParent()) << s.name;
        EXPECT_EQ(0, transform->GetChildrenCount()) << s.name;
    }

    // The ball's body and sphere and the floor's box with its material from the shared assets.
    Rigidbody* body = Load<Rigidbody>("level0", 5);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(1.0f, body->GetMass());
    ASSERT_NE(nullptr, Load<SphereCollider>("level0", 6));
    BoxCollider* floor = Load<BoxCollider>("level0", 7);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(Vector3f(20, 1, 20), floor->GetSize());
    // The material lies in another file, so this dereference crosses from the level to the shared
    // assets.
    PhysicMaterial* material = floor->GetMaterial().Resolve();
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Ground", material->GetName());
    EXPECT_FLOAT_EQ(0.6f, material->dynamicFriction);

    // The avatar scene's hero: an animator over the humanoid avatar whose controller reference names an
    // object no file holds, so it loads without ever evaluating.
    Animator* hero = Load<Animator>("level1", 10);
    ASSERT_NE(nullptr, hero);
    ASSERT_NE(nullptr, hero->GetAvatar());
    EXPECT_STREQ("Humanoid Rig", hero->GetAvatar()->GetName());
    EXPECT_TRUE(hero->IsValid());
    // The dangling reference reads as null instead of failing the load. The avatar above is found,
    // so the animator is valid, but Prepare returns false without a controller.
    EXPECT_EQ(nullptr, hero->GetRuntimeAnimatorController());
    EXPECT_FALSE(hero->Prepare());

    PlayerSettings* player = Load<PlayerSettings>("mainData", 7);
    ASSERT_NE(nullptr, player);
    EXPECT_EQ("Sample", player->productName);
    EXPECT_NE(nullptr, Load<TimeManager>("mainData", 8));
    QualitySettings* quality = Load<QualitySettings>("mainData", 9);
    ASSERT_NE(nullptr, quality);
    EXPECT_EQ(6, quality->GetQualitySettingsCount());
    BuildSettings* build = Load<BuildSettings>("mainData", 10);
    ASSERT_NE(nullptr, build);
    // The order counts: the main data is entry 0 and file levelN is entry N + 1. Level1 with the
    // avatars is entry 2, and level6 with the shadows is entry 7.
    EXPECT_EQ((std::vector<std::string>{"Assets/Main.scene", "Assets/Level.scene", "Assets/Avatars.scene",
                                        "Assets/Navigation.scene", "Assets/NavigationLinks.scene",
                                        "Assets/SoftBody2D.scene", "Assets/SoftBody.scene",
                                        "Assets/Shadows.scene", "Assets/TerrainDrop.scene", "Assets/Lit.scene",
                                        "Assets/LitPrePass.scene", "Assets/Occlusion.scene",
                                        "Assets/OcclusionOff.scene", "Assets/OcclusionClosed.scene",
                                        "Assets/OcclusionDamaged.scene", "Assets/ShadowsSoft.scene",
                                        "Assets/ShadowsPrePass.scene", "Assets/ShadowsSoftPrePass.scene"}),
              build->levels);
    // Checks two of the main data's objects by base class alone; the first of them is looked at
    // more closely as the input manager below.
    for (int localIdentifier : {11, 12})
        EXPECT_TRUE(Load<Object>("mainData", localIdentifier)->IsDerivedFrom(kGlobalGameManagerClassID));
    // The input manager carries the default axes.
    InputManager* input = Load<InputManager>("mainData", 11);
    ASSERT_NE(nullptr, input);
    ASSERT_EQ(18u, input->GetAxes().size());
    EXPECT_EQ("Horizontal", input->GetAxes()[0].m_Name);
    // Compared through the same name lookup that key names go through, so the test does not depend
    // on the key's number.
    EXPECT_EQ(StringToKey("right"), input->GetAxes()[0].positiveKey);
    // The last of the 18 axes; with the first one checked above, this shows that the list kept its
    // order and its end.
    EXPECT_EQ("Cancel", input->GetAxes()[17].m_Name);
}
TEST_F(DataFileBuilderTest, SampleLevelHoldsA2DCornerAndTheMainDataThe2DSettings)
{
    DataFileBuilder builder;
    DescribeSampleData(builder);
    WriteAndForget(builder);

    Velto::GameObject* crate = Load<Velto::GameObject>("level0", 8);
    ASSERT_NE(nullptr, crate);
    EXPECT_STREQ("Crate", crate->GetName());
    // Its transform, body and box, then the filter and renderer that draw it.
    ASSERT_EQ(5, crate->GetComponentCount());
    // The crate is object 8 and its transform 9, so its body follows at 10 and its box at 11.
    Rigidbody2D* body = Load<Rigidbody2D>("level0", 10);
    ASSERT_NE(nullptr, body);
    EXPECT_FLOAT_EQ(2.0f, body->GetMass());
    BoxCollider2D* box = Load<BoxCollider2D>("level0", 11);
    ASSERT_NE(nullptr, box);
    // The box refers to its material, and GetMaterial already gives the loaded object, unlike the
    // 3D collider's reference, which is resolved by the caller.
    PhysicsMaterial2D* material = box->GetMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Bouncy", material->GetName());
    EXPECT_FLOAT_EQ(0.5f, material->GetBounciness());
    BoxCollider2D* floor = Load<BoxCollider2D>("level0", 14);
    ASSERT_NE(nullptr, floor);
    EXPECT_EQ(Vector2f(20, 1), floor->GetSize());

    Physics2DSettings* settings = Load<Physics2DSettings>("mainData", 21);
    ASSERT_NE(nullptr, settings);
    EXPECT_FLOAT_EQ(-9.81f, settings->GetGravity().y);
    // One entry for each of the 32 layers.
    EXPECT_EQ(32u, settings->GetLayerCollisionMatrix().size());

    // The hook after the level's other objects holds the crate on a spring.
    SpringJoint2D* spring = Load<SpringJoint2D>("level0", 19);
    ASSERT_NE(nullptr, spring);
    // The spring's reference must lead to the body loaded above, so that it pulls the crate that
    // is drawn and not another instance.
    EXPECT_EQ(body, static_cast<Rigidbody2D*>(spring->m_ConnectedRigidBody));
    EXPECT_FLOAT_EQ(2.5f, spring->GetDistance());
    EXPECT_FLOAT_EQ(2.0f, spring->GetFrequency());
    Rigidbody2D* hook = Load<Rigidbody2D>("level0", 18);
    ASSERT_NE(nullptr, hook);
    // A kinematic body is not moved by forces, so the hook stays where it is while the spring acts
    // on the crate.
    EXPECT_TRUE(hook->m_IsKinematic);
    // Its transform, body and spring, then its look's filter and renderer.
    EXPECT_EQ(5, spring->GetGameObject().GetComponentCount());

    // The 2D corner uses only the 2D classes the player registers: no edge or polygon collider, no hinge or
    // distance joint.
    for (const char* file : {"mainData", "level0"})
    {
        SerializedFile* stored = GetPersistentManager().GetSerializedFileInternal(file);
        ASSERT_NE(nullptr, stored) << file;
        // Goes through the identifiers in the file and asks for their classes without loading the
        // objects. An object of an unregistered class would otherwise be hard to find, as it could
        // not be made.
        std::vector<int> ids;
        stored->GetAllFileIDs(ids);
        for (int id : ids)
        {
            const int classID = stored->GetClassID(id);
            // A 2D class added to the sample has to be registered by the player first; until then
            // its identifier belongs in this list.
            for (int unlisted : {int(kEdgeCollider2DClassID), int(kPolygonCollider2DClassID), int(kHingeJoint2DClassID),
                                 int(kDistanceJoint2DClassID), int(kSliderJoint2DClassID), int(kWheelJoint2DClassID)})
                EXPECT_NE(unlisted, classID) << file << " object " << id;
        }
    }
}

// The 2D shapes and joints outside the player's class list, written by a test's own recipe into a level of a
// registry that holds them: a valley of edges (its third point too close to the second to count), an L-shaped
// ledge, a flap hinged within -30..45 degrees and a weight at most 1.5 from the flap.
class Unlisted2DDataTest : public DataFileFixture
{
protected:
    // Adds the four classes to the registry before the tests make objects of them; without this
    // neither the recipe nor the loading could produce them.
    void RegisterTestAssetClasses() override
    {
        RegisterClass_EdgeCollider2D();
        RegisterClass_PolygonCollider2D();
        RegisterClass_DistanceJoint2D();
        RegisterClass_HingeJoint2D();
    }

    // Makes a component, attaches it and places it in level0, in that order. The builder numbers
    // it with the next free identifier, so the order of these calls decides the numbers loaded
    // later. The caller may go on setting fields on the returned component until the files are
    // written.
    template<class T>
    T* AddTo(DataFileBuilder& builder, Transform& transform)
    {
        T* component = recipe::Produce<T>();
        // Gives the component its default values first, so fields that a test does not set are
        // still defined when they are written.
        component->Reset();
        // The component has to know its game object before it is used, and the game object lists
        // it after its transform.
        Velto::GameObject::AddComponentInternal(transform.GetGameObject(), *component);
        builder.AddObject("level0", *component);
        return component;
    }
};

TEST_F(Unlisted2DDataTest, EdgesPolygonsHingesAndRopesRoundTripThroughTheBuilder)
{
    {
        DataFileBuilder builder;
        Transform* valley = recipe::AddGameObject(builder, "level0", "Valley", nullptr);  // 1-3
        // The third point lies 0.0005 from the second. It is still one of the five stored points,
        // so the count checked after loading stays 5.
        const Vector2f points[] = {Vector2f(-4, 2), Vector2f(-1, 0), Vector2f(-1.0005f, 0), Vector2f(1, 0),
                                   Vector2f(4, 2)};
        ASSERT_TRUE(AddTo<EdgeCollider2D>(builder, *valley)->SetPoints(points, 5));
        Transform* ledge = recipe::AddGameObject(builder, "level0", "Ledge", nullptr);  // 4-6
        Polygon2D outline;
        // Six corners in one path; the inner corner at (1, 1) makes the outline concave.
        outline.m_Paths = {{Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2)}};
        AddTo<PolygonCollider2D>(builder, *ledge)->SetPoly(outline);
        Transform* flap = recipe::AddGameObject(builder, "level0", "Flap", nullptr);  // 7-10
        Rigidbody2D* flapBody = AddTo<Rigidbody2D>(builder, *flap);
        HingeJoint2D* hinge = AddTo<HingeJoint2D>(builder, *flap);
        // The anchor is in the flap's own space, so the hinge sits to the left of its centre.
        hinge->SetAnchor(Vector2f(-1, 0));
        hinge->m_UseLimits = true;
        hinge->m_AngleLimits.m_LowerAngle = -30.0f;
        hinge->m_AngleLimits.m_UpperAngle = 45.0f;
        Transform* weight = recipe::AddGameObject(builder, "level0", "Weight", nullptr);  // 11-14
        AddTo<Rigidbody2D>(builder, *weight);
        DistanceJoint2D* rope = AddTo<DistanceJoint2D>(builder, *weight);
        // Points to a body on another game object, so the reference has to survive as a link
        // between two components of the file: from the rope at 14 to the flap's body at 9.
        rope->m_ConnectedRigidBody = PPtr<Rigidbody2D>(flapBody);
        rope->m_Distance = 1.5f;
        // Makes the distance an upper bound: the weight may come nearer to the flap than 1.5 but
        // not go further away.
        rope->m_MaxDistanceOnly = true;
        WriteAndForget(builder);
    }

    // Every stored point of the valley kept, and the ledge's one path.
    EdgeCollider2D* valley = Load<EdgeCollider2D>("level0", 3);
    ASSERT_NE(nullptr, valley);
    ASSERT_EQ(5u, valley->GetPoints().size());
    // The last point has the highest index, so it also shows that the near-double at index 2 did
    // not shift the ones after it.
    EXPECT_EQ(Vector2f(4, 2), valley->GetPoints()[4]);
    PolygonCollider2D* ledge = Load<PolygonCollider2D>("level0", 6);
    ASSERT_NE(nullptr, ledge);
    ASSERT_EQ(1u, ledge->GetPoly().GetPathCount());
    EXPECT_EQ(6u, ledge->GetPoly().GetPath(0).size());
    // Index 4 is the fifth corner, past the concave one, so the order of the path is kept around
    // the bend.
    EXPECT_EQ(Vector2f(1, 2), ledge->GetPoly().GetPath(0)[4]);

    HingeJoint2D* hinge = Load<HingeJoint2D>("level0", 10);
    ASSERT_NE(nullptr, hinge);
    EXPECT_EQ(Vector2f(-1, 0), hinge->GetAnchor());
    EXPECT_TRUE(hinge->m_UseLimits);
    EXPECT_FLOAT_EQ(-30.0f, hinge->m_AngleLimits.m_LowerAngle);
    EXPECT_FLOAT_EQ(45.0f, hinge->m_AngleLimits.m_UpperAngle);
    DistanceJoint2D* rope = Load<DistanceJoint2D>("level0", 14);
    ASSERT_NE(nullptr, rope);
    // The flap is object 7, its transform 8, its body 9 and its hinge 10. Loading 9 directly must
    // give the very body that the rope refers to.
    EXPECT_EQ(Load<Rigidbody2D>("level0", 9), static_cast<Rigidbody2D*>(rope->m_ConnectedRigidBody));
    EXPECT_TRUE(rope->m_MaxDistanceOnly);
    EXPECT_FLOAT_EQ(1.5f, rope->m_Distance);
}
// A recipe that asks for what the player cannot make refuses its whole folder: one error line that names the
// file, the object and the class (or the missing script class), and no folder or file written.
TEST(DataFolderRefusal, AnUnregisteredClassOrAMissingScriptClassWritesNothing)
{
    struct Case
    {
        // A plain function pointer is enough, because the recipes below capture nothing.
        void (*describe)(DataFileBuilder&);
        const char* error;
    };
    const Case cases[] = {
        {[](DataFileBuilder& builder) {
             Transform* cube = recipe::AddGameObject(builder, "level0", "Cube", nullptr);
             // The recipe goes on using the component after asking for an unlisted class, so the
             // request still has to return an object; the refusal shows in the result of the
             // build.
             recipe::AddComponent<CharacterController>(builder, "level0", *cube)->Reset();
         },
         "level0: the object 'Cube' has a CharacterController, which is not in this player's class list"},
        {[](DataFileBuilder&) { recipe::Make<EdgeCollider2D>("Ledge"); },
         "the object 'Ledge' is an EdgeCollider2D, which is not in this player's class list"},
        {[](DataFileBuilder& builder) {
             Transform* cube = recipe::AddGameObject(builder, "level0", "Cube", nullptr);
             // Making the script asset is not yet an error: the class name is looked up in the
             // game image, and the text 'test level' given to the next call reappears in the
             // message.
             MonoScript* script = AddScriptAsset(builder, "level0", "NoSuchSpinner", sample::kSampleScriptNamespace,
                                                 zx::kGameImageName);
             AddScriptInstance(builder, "level0", *cube, *script, "test level");
         },
         "The test level's script class NoSuchSpinner could not be found"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder bundle;
        // A subfolder that does not exist yet, so the last check can tell whether the build
        // created it; the temporary folder itself is there from the start.
        const std::string data = bundle.Path() + "/Data";
        LogCapture log;
        // The last argument registers the classes of the sample's player, and it is against this
        // list that the recipes' classes are judged.
        EXPECT_FALSE(BuildDataFolder(data, c.describe, &RegisterSampleDataClasses)) << c.error;
        // Exactly one line for the cause and one for the outcome: the same fault must not be
        // reported again by a later stage of the build.
        EXPECT_EQ(1u, log.CountContaining(c.error)) << log.All();
        EXPECT_EQ(1u, log.CountContaining("Nothing was written to '" + data + "'")) << log.All();
        EXPECT_FALSE(std::filesystem::exists(data)) << c.error;
    }
}
} // namespace

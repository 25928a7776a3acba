// The data-file reader: each header and metadata check against files written by an independent script
// (DataFiles/make_data_files.py), the object table operations and single-object reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Opens prepared data files straight through SerializedFile, with no persistent manager between,
// and checks what the reader reports. A table of files covers opening, comparing the result, the
// log and the kept failure reason for each. The remaining tests open a file first and then look at
// its object table, its externals or the objects read from it. Where log messages matter, a
// LogCapture is made before the call under test, so that it sees what that call logs.
std::string DataFile(const std::string& name)
{
    return std::string(VELTO_SOURCE_DIR) + "/Tests/Runtime/Serialize/DataFiles/" + name;
}

class SerializedFileTest : public ObjectModelFixture
{
protected:
    // Returns whether the file was accepted; after false, the reason is in the file's
    // GetReadFailure(). The tests vary only the name and the options, and the default of 0 leaves
    // the version check on.
    bool Open(SerializedFile& file, const std::string& name, uint32_t options = 0)
    {
        return file.InitializeRead(DataFile(name), ResourceImageGroup(), 7168, 2, options);
    }
};

TEST_F(SerializedFileTest, EachCheckFailsOrPassesWithItsMessageAndKeepsWhy)
{
    // This is the tail of the reader's general message. Most damaged files are matched by it
    // alone, while object_past_end.bin spells out the whole line with the path.
    const std::string corrupted = "because it is corrupted.";
    struct Case
    {
        const char* file;
        bool opens;
        std::vector<std::string> messages;  // empty: nothing may be logged
        std::string failure;                // the reason kept for the caller (empty when it opens)
    } const cases[] = {
        {"valid.bin", true, {}, ""},
        {"empty_at_end.bin", true, {}, ""},
        {"bundle_version.bin", true, {}, ""},
        {"legacy_v8.bin", true, {}, ""},
        {"type_count.bin", true,
         {"Serialized file contains typetrees but the target can't use them. Will ignore typetrees."}, ""},
        {"short.bin", false, {}, "it is 6 bytes long, shorter than a data file's header"},
        {"invalid_size.bin", false, {}, "it is no data file (its header gives format version 9)"},
        {"version_1.bin", false, {}, "it is no data file (its header gives format version 1)"},
        {"version_10.bin", false, {}, "it is no data file (its header gives format version 10)"},
        {"file_size_past_end.bin", false, {}, "it is cut short (its header gives "},
        {"data_offset_past_end.bin", false, {}, "its header is damaged (its tables lie outside the file)"},
        {"endianness_2.bin", false, {}, "its header is damaged (byte order 2)"},
        {"big_endian.bin", false, {"big-endian"}, "it is big-endian"},
        {"target_5.bin", false,
         {"The file can not be loaded because it was created for another build target that is not compatible with "
          "this platform.\nPlease make sure to build asset bundles using the build target platform that it is used "
          "by.\nFile's Build target is: 5\n",
          corrupted},
         "it is corrupted"},
        {"engine_version.bin", false,
         {"Invalid serialized file version. File: \"" + DataFile("engine_version.bin") +
              "\". Expected version: 1.0.0f1. Actual version: 0.9.0f1.",
          corrupted},
         "it is corrupted"},
        {"bundle_version_2.bin", false, {"Invalid serialized file version.", corrupted}, "it is corrupted"},
        {"object_past_end.bin", false, {"Failed to read file '" + DataFile("object_past_end.bin") + "' " + corrupted},
         "it is corrupted"},
        {"unterminated_text.bin", false, {corrupted}, "it is corrupted"},
        {"huge_object_count.bin", false, {corrupted}, "it is corrupted"},
        {"huge_external_count.bin", false, {corrupted}, "it is corrupted"},
        // Metadata ending inside an external, at each of its fields, or before its closing text.
        {"external_text_cut.bin", false, {corrupted}, "it is corrupted"},
        {"external_guid_cut.bin", false, {corrupted}, "it is corrupted"},
        {"external_type_cut.bin", false, {corrupted}, "it is corrupted"},
        {"external_path_cut.bin", false, {corrupted}, "it is corrupted"},
        {"no_trailing_text.bin", false, {corrupted}, "it is corrupted"},
        {"no_trailing_text_v5.bin", false, {corrupted}, "it is corrupted"},
        // Lookups search the object table by halves and identifiers become instance identifiers by doubling.
        {"empty_metadata.bin", false, {corrupted}, "it is corrupted"},
        {"unsorted_ids.bin", false, {corrupted}, "it is corrupted"},
        {"duplicate_ids.bin", false, {corrupted}, "it is corrupted"},
        {"zero_id.bin", false, {corrupted}, "it is corrupted"},
        {"huge_id.bin", false, {corrupted}, "it is corrupted"},
    };
    for (const Case& c : cases)
    {
        // A new capture and a new file for each row keep messages and failure reasons from
        // carrying over into the next one.
        LogCapture cap;
        SerializedFile file;
        EXPECT_EQ(c.opens, Open(file, c.file)) << c.file;
        // A row without messages demands complete silence. A row with messages only demands that
        // each one appears, so further lines in the log do not fail it.
        if (c.messages.empty())
        {
            EXPECT_EQ(0u, cap.Count()) << c.file << ": " << cap.All();
        }
        for (const std::string& message : c.messages)
            EXPECT_TRUE(cap.Contains(message)) << c.file << " lacks: " << message << "\nlogged: " << cap.All();
        // The reason is kept for whoever asked for the file; it logs it unless the file already said why.
        EXPECT_EQ(0u, file.GetReadFailure().rfind(c.failure, 0)) << c.file << ": " << file.GetReadFailure();
        // The check above compares only the start of the reason, since some reasons go on with
        // sizes that the table leaves out. An empty expectation is the start of any text, so this
        // line is what proves that an opened file keeps no reason.
        EXPECT_EQ(c.failure.empty(), file.GetReadFailure().empty()) << c.file << ": " << file.GetReadFailure();
        // The flag needs both a failure and a message. big_endian.bin has both and gives true;
        // short.bin fails silently and type_count.bin logs but opens, so both give false.
        EXPECT_EQ(!c.opens && !c.messages.empty(), file.IsReadFailureLogged()) << c.file;
    }
}

TEST_F(SerializedFileTest, BuiltinResourceFilesSkipTheVersionCheck)
{
    LogCapture cap;
    SerializedFile file;
    // The same file is refused in the table above, where it is opened without this option.
    EXPECT_TRUE(Open(file, "engine_version.bin", kBuiltinResourceFile));
    EXPECT_EQ(0u, cap.Count()) << cap.All();
}

TEST_F(SerializedFileTest, ObjectTableKeepsLowIdentifierBitsMapsClass1012AndHonoursDestroyedEntries)
{
    SerializedFile big;
    ASSERT_TRUE(Open(big, "big_ids.bin"));
    EXPECT_TRUE(big.IsAvailable(5));
    EXPECT_EQ(5, big.GetHighestID());

    SerializedFile mapped;
    ASSERT_TRUE(Open(mapped, "class_1012.bin"));
    EXPECT_EQ(1011, mapped.GetClassID(2));
    // The entry itself holds the mapped class, so code that walks the table and code that calls
    // GetClassID() see the same number.
    EXPECT_EQ(1011u, mapped.GetObjects()[0].second.typeId);

    SerializedFile destroyed;
    ASSERT_TRUE(Open(destroyed, "destroyed_only.bin"));
    // The entry is in the table but marked destroyed, so it is neither available nor listed among
    // the file's identifiers.
    EXPECT_FALSE(destroyed.IsAvailable(3));
    std::vector<int> ids;
    destroyed.GetAllFileIDs(ids);
    EXPECT_TRUE(ids.empty());

    // An object of a class this build cannot make is left out of a whole-file load, said once per class.
    LogCapture cap;
    // Two passes are needed: the count of exactly 1 below shows that the second call skips the
    // object again without repeating the message.
    for (int i = 0; i < 2; ++i)
    {
        ids.clear();
        mapped.GetAllFileIDs(ids);
        EXPECT_TRUE(ids.empty());
    }
    EXPECT_EQ(1u, cap.CountContaining("1 stored object of an unknown class (class ID 1011) skipped, this player does "
                                      "not register the class (file IDs 2)."))
        << cap.All();

    SerializedFile valid;
    ASSERT_TRUE(Open(valid, "valid.bin"));
    // The false result only says that there was no such object. The call still changes the table,
    // which is why the file is dirty afterwards.
    EXPECT_FALSE(valid.DestroyObject(7));  // not in the table: inserted as destroyed
    EXPECT_FALSE(valid.IsAvailable(7));
    EXPECT_TRUE(valid.IsDirty());
    EXPECT_TRUE(valid.DestroyObject(1));
    EXPECT_FALSE(valid.IsAvailable(1));
    // Destroying marks an entry and does not erase it. Object 1 keeps its place and the inserted 7
    // follows it, so the table holds two entries, in identifier order, with neither available.
    ASSERT_EQ(2u, valid.GetObjects().size());
    EXPECT_EQ(7, valid.GetObjects()[1].first);
}

TEST_F(SerializedFileTest, ExternalPathsOutsideTheDataFolderAreRefused)
{
    LogCapture cap;
    SerializedFile file;
    ASSERT_TRUE(Open(file, "unsafe_externals.bin"));
    const std::vector<FileIdentifier>& externals = file.GetExternalRefs();
    ASSERT_EQ(3u, externals.size());
    // A refused external keeps its place with an empty path. Stored references name externals by
    // position, so dropping the first two would make a reference to the third one point at
    // nothing.
    EXPECT_EQ("", externals[0].pathName);
    EXPECT_EQ("", externals[1].pathName);
    EXPECT_EQ("sharedassets0.assets", externals[2].pathName);
    EXPECT_EQ(2u, cap.CountContaining("the reference is ignored"));
}

// Each layout of the externals table: a path alone before version 5, a GUID and a type before it from 5, and
// a text before those from 6.
TEST_F(SerializedFileTest, ExternalsOfEveryLayoutVersion)
{
    for (const char* name : {"externals_v4.bin", "externals_v5.bin", "externals_v6.bin", "externals_v9.bin"})
    {
        LogCapture cap;
        SerializedFile file;
        ASSERT_TRUE(Open(file, name)) << name << ": " << cap.All();
        const std::vector<FileIdentifier>& externals = file.GetExternalRefs();
        ASSERT_EQ(2u, externals.size()) << name;
        EXPECT_EQ("sharedassets0.assets", externals[0].pathName) << name;
        EXPECT_EQ("level1", externals[1].pathName) << name;
        // The std::string makes this a comparison of text; two plain character pointers would be
        // compared by address.
        const bool guid = name != std::string("externals_v4.bin");
        const uint8_t second[4] = {0x22, 0x22, 0x22, 0x22};
        EXPECT_EQ(guid ? 3 : 0, externals[1].type) << name;
        // This must hold in both directions: the bytes match from version 5 on, and they must
        // differ for version 4, which stores no GUID.
        EXPECT_EQ(guid, std::memcmp(externals[1].guid + 4, second, 4) == 0) << name;
    }
}

TEST_F(SerializedFileTest, ReadObjectProducesTheStoredClassAsAPersistentObject)
{
    SerializedFile file;
    ASSERT_TRUE(Open(file, "valid.bin"));
    Object* object = nullptr;
    // Starts as true so that the false expected below proves that ReadObject() wrote to it.
    bool changed = true;
    // The file's identifier 1 and the instance identifier 1000 are independent here: the caller
    // picks the second, and the object is then found under it in the object map.
    file.ReadObject(1, 1000, kCreateOnMainThread, true, nullptr, &changed, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(kEditorExtensionClassID, object->GetClassID());
    EXPECT_EQ(1000, object->GetInstanceID());
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_FALSE(changed);
    EXPECT_EQ(object, Object::IDToPointerNoThreadCheck(1000));
    DestroySingleObject(object);

    Object* missing = nullptr;
    // Identifier 99 is not in the table. The read leaves the result null and makes no object, so
    // there is nothing to destroy.
    file.ReadObject(99, 1002, kCreateOnMainThread, true, nullptr, &changed, &missing);
    EXPECT_EQ(nullptr, missing);

    SerializedFile builtin;
    ASSERT_TRUE(Open(builtin, "valid.bin", kBuiltinResourceFile));
    Object* hidden = nullptr;
    builtin.ReadObject(1, 1004, kCreateOnMainThread, true, nullptr, &changed, &hidden);
    ASSERT_NE(nullptr, hidden);
    // The file is the same valid.bin as above, so the hide flags come from the built-in option it
    // was opened with.
    EXPECT_EQ(0xF, hidden->GetHideFlags());
    DestroySingleObject(hidden);
}

TEST_F(SerializedFileTest, UnknownClassIsReported)
{
    SerializedFile file;
    ASSERT_TRUE(Open(file, "class_1012.bin"));
    // Made after the open, so it holds only what the read logs. An unknown class does not stop the
    // file from opening; it shows when the object is read.
    LogCapture cap;
    Object* object = nullptr;
    file.ReadObject(2, 1000, kCreateOnMainThread, true, nullptr, nullptr, &object);
    EXPECT_EQ(nullptr, object);
    // The message gives 1011, the class after mapping, and not the 1012 of the file's name.
    EXPECT_TRUE(cap.Contains("Could not produce class with ID 1011"));
}
} // namespace

// System.IO for scripts: a file stream's round trip and its refusals, and the file statics the save code
// moves, replaces and reads files with.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "Platform/Zentrix/FileStream.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"
#include "Tests/Runtime/File/TemporaryFolder.h"

using zx::Ref;
using zx::Str;

namespace
{
using Bytes = zx::Array<uint8_t>;

// Reads through the standard library, not through the classes under test, so what a stream wrote
// is judged independently. Binary mode keeps line-ending translation out of the comparison. A file
// that cannot be opened reads as an empty string, just like an empty one.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces its content. The temporary stream is destroyed at the end of the
// statement, which flushes and closes it, so the code under test sees the whole text straight
// away.
void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Lets the constructor's script exception pass through to the caller. The refusal table below
// relies on that to collect its error texts.
Ref<zx::FileStream> Stream(const std::string& path, zx::FileMode mode)
{
    return zx::New<zx::FileStream>(Str(path.c_str()), mode);
}

TEST(ZentrixFiles, AStreamWritesPartOfABufferAndReadsItBackToItsEnd)
{
    // Declared first and therefore destroyed last, after the stream references that point into the
    // folder.
    const TemporaryFolder folder;
    const std::string path = folder / "save.dat";
    Ref<zx::FileStream> out = Stream(path, zx::FileMode::Create);
    EXPECT_TRUE(out->CanWrite());
    EXPECT_FALSE(out->CanRead());
    // The outer bytes are guards. Offset 1 with count 3 selects a, b and c; if the offset were
    // ignored, the file would start with x.
    Ref<Bytes> data = Bytes::From({'x', 'a', 'b', 'c', 'y'});
    out->Write(data, 1, 3);
    // Offset 5 equals the length of this five-byte buffer, and 5 + 0 does not pass the end, so the
    // call is legal and the position stays at 3.
    out->Write(data, 5, 0); // nothing, at the end of the buffer
    EXPECT_EQ(3, out->GetPosition());
    EXPECT_EQ(3, out->GetLength());
    out->Flush(true);
    out->Close();
    out->Close(); // a second close does nothing
    // The capability query still answers on a closed stream, with false, whereas Read and
    // GetLength throw once the stream is closed.
    EXPECT_FALSE(out->CanWrite());
    EXPECT_EQ("abc", Contents(path));

    Ref<zx::FileStream> in = Stream(path, zx::FileMode::Open);
    EXPECT_TRUE(in->CanRead());
    EXPECT_EQ(Str(path.c_str())->ToUtf8(), in->GetName()->ToUtf8());
    Ref<Bytes> buffer = Bytes::New(8);
    // Offset 6 plus count 2 is exactly the buffer's length of 8, the largest range allowed from
    // that offset. It takes two of the file's three bytes.
    EXPECT_EQ(2, in->Read(buffer, 6, 2));
    EXPECT_EQ('a', (*buffer)[6]);
    EXPECT_EQ('b', (*buffer)[7]);
    EXPECT_EQ(1, in->Read(buffer, 0, 8)); // only what is left
    EXPECT_EQ('c', (*buffer)[0]);
    // The end of the file is reported as a count of zero, not as an exception, and the position
    // stays at 3.
    EXPECT_EQ(0, in->Read(buffer, 0, 8));
    EXPECT_EQ(3, in->GetPosition());
    in->Close();
    // The buffer and range are valid here, so the closed state is the one reason left for the
    // refusal.
    EXPECT_EQ("ObjectDisposedException: Cannot access a closed file.", ErrorOf([&] { in->Read(buffer, 0, 1); }));
    EXPECT_EQ("ObjectDisposedException: Cannot access a closed file.", ErrorOf([&] { in->GetLength(); }));

    // Create empties a file that is there.
    Stream(path, zx::FileMode::Create)->Close();
    EXPECT_EQ("", Contents(path));
}

// Errors are compared as whole texts, so the exception's type, its message and the parameter line
// are all part of what script code can depend on.
TEST(ZentrixFiles, AStreamRefusesBadPathsModesDirectionsAndRanges)
{
    const TemporaryFolder folder;
    const std::string missing = folder / "missing.dat";
    const std::string nowhere = folder / "no_folder/x.dat";
    // A std::function lets lambdas with different captures share one table, and the label is
    // printed on a mismatch to show which row failed.
    struct Case
    {
        const char* what;
        std::function<void()> run;
        std::string error;
    };
    // Opening an absent file and creating one in an absent folder fail differently: the first is a
    // FileNotFoundException, the second an IOException that carries the system's own reason. The
    // append row also names an absent file, yet the unsupported mode is what gets reported.
    const Case opening[] = {
        {"null path", [] { zx::New<zx::FileStream>(Ref<zx::String>(), zx::FileMode::Open); },
         "ArgumentNullException: Value cannot be null.\nParameter name: path"},
        {"empty path", [] { Stream("", zx::FileMode::Open); },
         "ArgumentException: Empty path name is not legal.\nParameter name: path"},
        {"missing file", [&] { Stream(missing, zx::FileMode::Open); },
         "FileNotFoundException: Could not find file \"" + missing + "\"."},
        {"missing folder", [&] { Stream(nowhere, zx::FileMode::Create); },
         "IOException: Could not open \"" + nowhere + "\": No such file or directory"},
        {"append", [&] { Stream(missing, zx::FileMode::Append); },
         "NotSupportedException: Only the Create and Open file modes are supported."},
    };
    for (const Case& c : opening)
        EXPECT_EQ(c.error, ErrorOf(c.run)) << c.what;

    const std::string path = folder / "a.dat";
    Put(path, "abcd");
    // Both streams stay open through the whole table, so each row is refused for its arguments or
    // its direction and not for a closed file.
    Ref<zx::FileStream> in = Stream(path, zx::FileMode::Open);
    Ref<zx::FileStream> out = Stream(folder / "b.dat", zx::FileMode::Create);
    Ref<Bytes> four = Bytes::New(4);
    // One text serves all the range rows. It names offset even when the count is the bad value.
    const std::string range = "ArgumentOutOfRangeException: Offset and length were out of bounds for the array.\nParameter name: offset";
    // The ranges are judged against a four-byte buffer: 2 + 3 = 5 passes its end, and offset 5
    // lies beyond it even with a count of 0. The name ends in an underscore because the plain word
    // is a C++ keyword.
    const Case using_[] = {
        {"read from a written file", [&] { out->Read(four, 0, 1); }, "NotSupportedException: Stream does not support reading."},
        {"write to a read file", [&] { in->Write(four, 0, 1); }, "NotSupportedException: Stream does not support writing."},
        {"null buffer", [&] { in->Read(Ref<Bytes>(), 0, 1); }, "ArgumentNullException: Value cannot be null.\nParameter name: array"},
        {"past the end", [&] { in->Read(four, 2, 3); }, range},
        {"negative offset", [&] { in->Read(four, -1, 1); }, range},
        {"negative count", [&] { out->Write(four, 0, -1); }, range},
        {"offset past the end", [&] { out->Write(four, 5, 0); }, range},
    };
    for (const Case& c : using_)
        EXPECT_EQ(c.error, ErrorOf(c.run)) << c.what;
    // Nothing was read or written by the refused calls.
    EXPECT_EQ(0, in->GetPosition());
    // The output stream was refused a read and two writes, and its length must still be zero.
    EXPECT_EQ(0, out->GetLength());
    in->Close();
    out->Close();
}

// The steps form a chain in which each starts from the files the previous one left, so reordering
// them or dropping one changes the later expectations.
TEST(ZentrixFiles, FilesAreMovedReplacedWithABackupAndReadWhole)
{
    const TemporaryFolder folder;
    const std::string a = folder / "a.dat", b = folder / "b.dat", c = folder / "c.dat", old = folder / "old.dat";
    Put(a, "new");
    Put(b, "previous");
    EXPECT_TRUE(zx::FileStatics::Exists(Str(a.c_str())));
    EXPECT_FALSE(zx::FileStatics::Exists(Str(c.c_str())));
    EXPECT_FALSE(zx::FileStatics::Exists(Str(folder.Path().c_str()))); // a folder is no file
    // Null and empty names simply do not exist here, while Delete refuses a null name and Move an
    // empty one with an exception.
    EXPECT_FALSE(zx::FileStatics::Exists(Ref<zx::String>()));
    EXPECT_FALSE(zx::FileStatics::Exists(Str("")));

    // Replace swaps the new content in and keeps the old one under the backup name.
    zx::FileStatics::Replace(Str(a.c_str()), Str(b.c_str()), Str(old.c_str()));
    EXPECT_EQ("new", Contents(b));
    EXPECT_EQ("previous", Contents(old));
    EXPECT_FALSE(zx::FileStatics::Exists(Str(a.c_str())));
    // Without a backup name the old content goes; a second backup replaces the first.
    Put(a, "newer");
    zx::FileStatics::Replace(Str(a.c_str()), Str(b.c_str()), Ref<zx::String>());
    EXPECT_EQ("newer", Contents(b));
    Put(a, "newest");
    // Before this call the target holds "newer" and the source "newest". Afterwards the backup
    // holds "newer", which overwrites the earlier "previous", and the target holds "newest".
    zx::FileStatics::Replace(Str(a.c_str()), Str(b.c_str()), Str(old.c_str()));
    EXPECT_EQ("newer", Contents(old));

    zx::FileStatics::Move(Str(b.c_str()), Str(c.c_str()));
    EXPECT_EQ("newest", Contents(c));
    EXPECT_FALSE(zx::FileStatics::Exists(Str(b.c_str())));
    Ref<Bytes> bytes = zx::FileStatics::ReadAllBytes(Str(c.c_str()));
    // An assertion that stops the test, because the next lines index bytes 0 and 5 and need all
    // six to be there.
    ASSERT_EQ(6, bytes->GetLength());
    EXPECT_EQ('n', (*bytes)[0]);
    EXPECT_EQ('t', (*bytes)[5]);
    Put(a, "");
    // An empty file gives an array of length zero, not a null reference.
    EXPECT_EQ(0, zx::FileStatics::ReadAllBytes(Str(a.c_str()))->GetLength());

    zx::FileStatics::Delete(Str(a.c_str()));
    zx::FileStatics::Delete(Str(a.c_str())); // gone already: nothing to do
    EXPECT_FALSE(zx::FileStatics::Exists(Str(a.c_str())));
}

// Checks refusals together with their lack of side effects: both files are read again after the
// table has run.
TEST(ZentrixFiles, FileStaticsRefuseMissingSourcesTakenNamesAndFolders)
{
    const TemporaryFolder folder;
    const std::string a = folder / "a.dat", b = folder / "b.dat", missing = folder / "missing.dat";
    Put(a, "a");
    Put(b, "b");
    // The first row has two faults, an absent source and a name that is taken, and expects the
    // absent source to be reported. That fixes the order of the checks in Move.
    const struct
    {
        const char* what;
        std::function<void()> run;
        std::string error;
    } cases[] = {
        {"move a missing file", [&] { zx::FileStatics::Move(Str(missing.c_str()), Str(b.c_str())); },
         "FileNotFoundException: Could not find file \"" + missing + "\"."},
        {"move onto a file", [&] { zx::FileStatics::Move(Str(a.c_str()), Str(b.c_str())); },
         "IOException: Cannot create \"" + b + "\" because a file with the same name already exists."},
        {"replace from a missing file", [&] { zx::FileStatics::Replace(Str(missing.c_str()), Str(b.c_str()), Ref<zx::String>()); },
         "FileNotFoundException: Could not find file \"" + missing + "\"."},
        {"read a missing file", [&] { zx::FileStatics::ReadAllBytes(Str(missing.c_str())); },
         "FileNotFoundException: Could not find file \"" + missing + "\"."},
        {"read a folder", [&] { zx::FileStatics::ReadAllBytes(Str(folder.Path().c_str())); },
         "IOException: Could not read \"" + folder.Path() + "\": Is a directory"},
        {"delete with no name", [] { zx::FileStatics::Delete(Ref<zx::String>()); },
         "ArgumentNullException: Value cannot be null.\nParameter name: path"},
        {"move to an empty name", [&] { zx::FileStatics::Move(Str(a.c_str()), Str("")); },
         "ArgumentException: Empty path name is not legal.\nParameter name: path"},
    };
    // The row type has no name, so the loop has to deduce it.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, ErrorOf(c.run)) << c.what;
    // The refused calls left both files as they were.
    EXPECT_EQ("a", Contents(a));
    EXPECT_EQ("b", Contents(b));
}
} // namespace

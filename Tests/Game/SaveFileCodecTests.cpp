// The save codec: round trips, files laid out by an independent Python script, and bad input.
#include "Tests/Game/SaveFileTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Platform/Zentrix/String.h"

using zx::Ref;
using zx::Str;

namespace
{
using Strings = zx::Array<Ref<zx::String>>;

Ref<zx::Object> Key(const char* s) { return Ref<zx::Object>(Str(s)); }
Ref<zx::Object> Names(std::initializer_list<const char*> names)
{
    // An empty list still gives an array object, of length zero, not null. The "empty" entry in
    // ScriptEntries depends on that difference.
    Ref<Strings> a = Strings::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (const char* n : names)
        (*a)[i++] = Str(n);
    return Ref<zx::Object>(a);
}

Ref<zx::Hashtable> Read(const std::vector<uint8_t>& bytes)
{
    zx::HashtableReadResult r = zx::ReadHashtableRecords(bytes.data(), bytes.size());
    // EXPECT rather than ASSERT because this helper returns a value, and a fatal assertion can
    // only be used in a function returning void. After a failed read the handle may be null, so a
    // test that goes on to use the table checks it first.
    EXPECT_TRUE(r.error.empty()) << r.error << " at byte " << r.errorOffset;
    return r.table;
}

std::vector<std::string> StringsOf(const Ref<zx::Object>& o)
{
    std::vector<std::string> out;
    // A null array comes back as an empty vector, just like an array without elements. A test that
    // has to tell the two apart checks the array handle itself as well.
    Ref<Strings> a = zx::As<Strings>(o);
    for (int32_t i = 0; a.GetObject() && i < a->GetLength(); ++i)
        out.push_back(zx::ToUtf8((*a)[i]));
    return out;
}

// The six entries the Python script lays out, set as the game would set them.
Ref<zx::Hashtable> ScriptEntries()
{
    // The order of the calls matters: ExpectScriptEntries looks up entries 0 and 5 by position,
    // and the written bytes are compared with the script's file. The number of calls counts too,
    // as each raises the stored version by one.
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    t->Set(Key("clkt"), zx::Box(int32_t(100)));
    t->Set(Key("rklm"), zx::Box(true));
    t->Set(Key("anlt_avrg_scr"), zx::Box(12.5f));
    t->Set(Key("avlsk"), Names({"Cube", "Star"}));
    t->Set(Key("empty"), Names({}));
    // The one entry whose key is not a string and whose value is null. It must stay last, at index
    // 5.
    t->Set(zx::Box(int64_t(1234567890123)), nullptr);
    return t;
}

void ExpectScriptEntries(const Ref<zx::Hashtable>& t)
{
    // A failed ASSERT leaves only this helper; the calling test carries on after the call.
    ASSERT_TRUE(t.GetObject());
    ASSERT_EQ(t->Count(), 6);
    EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(t->KeyAt(0))), "clkt");
    EXPECT_EQ(zx::Unbox<int32_t>(t->Get(Key("clkt"))), 100);
    EXPECT_TRUE(zx::Unbox<bool>(t->Get(Key("rklm"))));
    EXPECT_EQ(zx::Unbox<float>(t->Get(Key("anlt_avrg_scr"))), 12.5f);
    EXPECT_EQ(StringsOf(t->Get(Key("avlsk"))), (std::vector<std::string>{"Cube", "Star"}));
    // StringsOf alone would also accept a missing or null value here, so the array's existence is
    // checked before its emptiness.
    EXPECT_TRUE(zx::As<Strings>(t->Get(Key("empty"))).GetObject());
    EXPECT_TRUE(StringsOf(t->Get(Key("empty"))).empty());
    EXPECT_EQ(zx::Unbox<int64_t>(t->KeyAt(5)), 1234567890123);
    // Looked up by position, so the null is known to belong to an entry that is really in the
    // table.
    EXPECT_TRUE(t->ValueAt(5).IsNull());
}
} // namespace

using SaveFileCodec = SaveRuntimeTest;

TEST_F(SaveFileCodec, EveryKindRoundTripsAndAnUnchangedTableIsWrittenByteForByte)
{
    // 200 is above 127, the largest length that fits in a one-byte prefix, so this string makes
    // the writer use two.
    const std::string longName(200, 'n');
    zx::DateTime when{0x48d2f3a1b2c3d4e5ull};
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    t->Set(Key("min"), zx::Box(int32_t(-1)));
    t->Set(Key("zero"), zx::Box(int32_t(0)));
    t->Set(Key("max"), zx::Box(int32_t(2147483647)));
    t->Set(Key("yes"), zx::Box(true));
    t->Set(Key("no"), zx::Box(false));
    // 0.1 has no exact binary form, so a detour through text or another precision could change its
    // last bits.
    t->Set(Key("tenth"), zx::Box(0.1f));
    t->Set(Key("none"), Names({}));
    t->Set(Key("long"), Names({longName.c_str()}));
    t->Set(Key("accents"), Names({"Ünï"}));
    t->Set(Key("text"), Key("plain"));
    t->Set(zx::Box(int64_t(-5000000000)), zx::Box(int32_t(7)));
    t->Set(zx::Box(2.5), zx::Box(int64_t(1) << 40));
    // Negative zero compares equal to plain zero, so only its sign bit can show whether it
    // survived. This entry is the thirteenth, index 12, and the 2.5 key before it is index 11; the
    // checks by position below rely on that.
    t->Set(Ref<zx::Object>(zx::BoxRaw(zx::ClassOf<zx::DateTime>(), &when)), zx::Box(-0.0));

    const std::vector<uint8_t> bytes = zx::WriteHashtableRecords(*t);
    // The 200-byte name has a two-byte length prefix (200 = 0xC8 0x01).
    std::vector<uint8_t> prefixed = {0xC8, 0x01};
    // 200 is 1 * 128 + 72. The low seven bits go first with the top bit set, 72 + 0x80 = 0xC8, and
    // the remaining 1 follows. Joining the prefix to the text makes the search below prove that
    // they are adjacent.
    prefixed.insert(prefixed.end(), longName.begin(), longName.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), prefixed.begin(), prefixed.end()), bytes.end());

    Ref<zx::Hashtable> back = Read(bytes);
    ASSERT_TRUE(back.GetObject());
    ASSERT_EQ(back->Count(), t->Count());
    // Walking both tables by index checks that the entry order survives as well as the keys. The
    // class is compared separately so that a key coming back as another boxed type, such as a
    // 64-bit integer narrowed to 32 bits, is caught whatever Equals makes of it.
    for (int32_t i = 0; i < t->Count(); ++i)
    {
        EXPECT_TRUE(back->KeyAt(i)->Equals(t->KeyAt(i))) << i;
        EXPECT_EQ(back->KeyAt(i)->GetClass(), t->KeyAt(i)->GetClass()) << i;
    }
    EXPECT_EQ(zx::Unbox<int32_t>(back->Get(Key("min"))), -1);
    EXPECT_EQ(zx::Unbox<int32_t>(back->Get(Key("zero"))), 0);
    EXPECT_EQ(zx::Unbox<int32_t>(back->Get(Key("max"))), 2147483647);
    EXPECT_TRUE(zx::Unbox<bool>(back->Get(Key("yes"))));
    EXPECT_FALSE(zx::Unbox<bool>(back->Get(Key("no"))));
    const float tenth = zx::Unbox<float>(back->Get(Key("tenth")));
    // Compares the bits, not the values. The cast to a const reference turns the literal into a
    // temporary whose address can be taken; it lives until the end of the full expression, long
    // enough for memcmp.
    EXPECT_EQ(std::memcmp(&tenth, &static_cast<const float&>(0.1f), 4), 0);
    EXPECT_TRUE(StringsOf(back->Get(Key("none"))).empty());
    EXPECT_EQ(StringsOf(back->Get(Key("long"))), std::vector<std::string>{longName});
    EXPECT_EQ(StringsOf(back->Get(Key("accents"))), std::vector<std::string>{"Ünï"});
    EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(back->Get(Key("text")))), "plain");
    EXPECT_EQ(zx::Unbox<int64_t>(back->ValueAt(11)), int64_t(1) << 40);
    EXPECT_TRUE(std::signbit(zx::Unbox<double>(back->ValueAt(12))));
    // Version and bucket count are stored in the file, so they have to match the source table and
    // not merely be plausible for its entries.
    EXPECT_EQ(back->GetVersion(), t->GetVersion());
    EXPECT_EQ(back->GetHashSize(), t->GetHashSize());

    // Writing the table that was read must give the same bytes, so anything the writer records and
    // the reader drops or reorders shows up here, even without a check of its own above.
    EXPECT_EQ(zx::WriteHashtableRecords(*back), bytes);
}

TEST_F(SaveFileCodec, StringLengthsTakeOneMoreByteAtEachSeventhBitAndReadBackEqual)
{
    struct Case
    {
        size_t length;
        std::vector<uint8_t> prefix; // seven bits a byte, low first, the top bit set while more follow
    };
    // The lengths sit on both sides of each step: 127 is the last to fit in seven bits and 16383
    // the last in fourteen. 16384 is 1 shifted left by 14, so its two low groups are zero and give
    // 0x80 0x80, and the final 1 gives 0x01.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
    };
    for (const Case& c : cases)
    {
        // The text ends in a mark so that a prefix one byte short cannot still find it.
        std::string text(c.length, 's');
        // back() is undefined on an empty string, and the zero-length case comes through here.
        if (!text.empty())
            text.back() = 'z';
        Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
        t->Set(Key("k"), Key(text.c_str()));
        const std::vector<uint8_t> bytes = zx::WriteHashtableRecords(*t);
        // A string record: type 06, a four-byte id, the length prefix, the bytes.
        std::vector<uint8_t> prefixed = c.prefix;
        prefixed.insert(prefixed.end(), text.begin(), text.end());
        bool found = false;
        // The prefix and text may also turn up by chance, above all for length 0, where the
        // pattern is a single zero byte. A match without a string record in front of it is
        // therefore passed over and the search resumes one byte later.
        for (auto at = bytes.begin(); !found && at != bytes.end(); ++at)
        {
            at = std::search(at, bytes.end(), prefixed.begin(), prefixed.end());
            // Without this break the loop's ++at would step past the end iterator.
            if (at == bytes.end())
                break;
            // With the match at the length prefix, the four id bytes are at -4 to -1 and the
            // record type at -5. The distance is tested first so that at[-5] stays inside the
            // buffer.
            found = at - bytes.begin() >= 5 && at[-5] == 0x06;
        }
        EXPECT_TRUE(found) << c.length << " bytes";
        // Calls the reader directly instead of through Read, so that a failure message can name
        // the length being tried.
        zx::HashtableReadResult r = zx::ReadHashtableRecords(bytes.data(), bytes.size());
        ASSERT_TRUE(r.table.GetObject()) << c.length << " bytes: " << r.error << " at byte " << r.errorOffset;
        ASSERT_EQ(r.table->Count(), 1) << c.length << " bytes";
        EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(r.table->Get(Key("k")))), text) << c.length << " bytes";
    }
}

TEST_F(SaveFileCodec, VersionAndBucketsFollowTheChangesAndStayAsReadFromAFile)
{
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    // An empty table starts with 3 buckets; the inserts below make it grow.
    EXPECT_EQ(t->GetHashSize(), 3);
    for (int32_t i = 0; i < 20; ++i)
        t->Set(zx::Box(i), nullptr);
    t->Set(zx::Box(int32_t(0)), zx::Box(true));
    // Twenty inserts and one replacement of an existing key: replacing a value counts as a change
    // too.
    EXPECT_EQ(t->GetVersion(), 21);
    const int32_t buckets = t->GetHashSize();
    // The buckets must allow for 20 entries at a load of 72 percent, in integer arithmetic. 27
    // buckets would give 1944 / 100 = 19 and fail, while 28 give 2016 / 100 = 20 and pass.
    EXPECT_GT(buckets * 72 / 100, 19);
    // HashtablePrime has to leave a size already in use unchanged.
    EXPECT_EQ(zx::HashtablePrime(buckets), buckets);

    // Done after the last Set, since another one would raise the version again. The 21 changes
    // made above would not lead to 1234, so a reader that counted its own inserts instead of
    // taking the stored number would fail.
    t->RestoreStoredState(0.75f, 1234, 97);
    Ref<zx::Hashtable> back = Read(zx::WriteHashtableRecords(*t));
    EXPECT_EQ(back->GetVersion(), 1234);
    EXPECT_EQ(back->GetHashSize(), 97);
}

TEST_F(SaveFileCodec, ValuesOutsideTheCodecAreRefusedWhenWriting)
{
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    // Set accepts a table as a value; the refusal comes only when the records are written.
    t->Set(Key("nested"), Ref<zx::Object>(zx::New<zx::Hashtable>()));
    EXPECT_THROW(zx::WriteHashtableRecords(*t), zx::ScriptException);
}

#ifdef VELTO_GAME_SAVE_FILES
TEST_F(SaveFileCodec, TheScriptsFileOfTheGamesMemberSetIsWhatOurWriterWrites)
{
    // The path is built by joining adjacent string literals, so the macro has to be defined as a
    // quoted string.
    const std::vector<uint8_t> python = ReadWholeFile(VELTO_GAME_SAVE_FILES "/current.dat");
    ASSERT_FALSE(python.empty());
    Ref<zx::Hashtable> ours = ScriptEntries();
    // Six Set calls give version 6, and the table has grown from 3 buckets to 17. Both numbers are
    // part of the file, so they are checked first: a mismatch here explains a mismatch of the
    // bytes below.
    EXPECT_EQ(ours->GetVersion(), 6);
    EXPECT_EQ(ours->GetHashSize(), 17);
    EXPECT_EQ(zx::WriteHashtableRecords(*ours), python);
    // Reads the script's bytes, not our own, so an error that the writer and reader share cannot
    // cancel itself out.
    ExpectScriptEntries(Read(python));
    // Our file, which the Python reader checks and the fuzz target starts from, is the same.
    EXPECT_EQ(ReadWholeFile(VELTO_SOURCE_DIR "/Tests/Fuzz/Seeds/SaveFile/ours.dat"), python);
}

TEST_F(SaveFileCodec, TheScriptsFileOfALaterMemberSetLoadsWithTheSameValues)
{
    Ref<zx::Hashtable> later = Read(ReadWholeFile(VELTO_GAME_SAVE_FILES "/later.dat"));
    ExpectScriptEntries(later);
    // Setting these same six entries afresh gives version 6 and 17 buckets, as the test above
    // shows. Getting 9 and 23 here means that the numbers came from the file.
    EXPECT_EQ(later->GetVersion(), 9);
    EXPECT_EQ(later->GetHashSize(), 23);
    EXPECT_EQ(later->GetLoadFactor(), 0.72f);
}
#endif

TEST_F(SaveFileCodec, EveryCutOfAValidFileIsRefused)
{
    const std::vector<uint8_t> bytes = zx::WriteHashtableRecords(*ScriptEntries());
    // Starts at 0, the empty input, and stops one short of the full size, which is valid. The last
    // cut lacks a single byte, so the reader cannot accept a message just because all its entries
    // have arrived.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        // The same buffer is passed each time with a smaller length, so the bytes after the cut
        // are still in memory and the reader has to go by n alone.
        zx::HashtableReadResult r = zx::ReadHashtableRecords(bytes.data(), n);
        EXPECT_TRUE(r.table.IsNull()) << n;
        EXPECT_FALSE(r.error.empty()) << n;
        // The offset may equal n, which is the place where the data ran out.
        EXPECT_LE(r.errorOffset, n) << n;
    }
}

TEST_F(SaveFileCodec, BadRecordsAreRefusedWithTheirReason)
{
    // Starts a table record and stops after the member count. The caller appends member names,
    // then type bytes, to reach the checks on the member list.
    const auto table = [](int32_t members) {
        Records r;
        r.Header().U8(0x04).I32(1).Text("System.Collections.Hashtable").I32(members);
        return r;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Compared as a whole, so rewording a message in the reader means changing it here as
        // well.
        std::string error;
    };
    // Each input is meant to break one rule, and the exact message shows that this rule refused it
    // and not another. Many stop right at the bad record, because the reader gives up there. For
    // the length beyond the data, 0xFF 0x7F decodes to 127 + 127 * 128 = 16383 with a single byte
    // left. In the case after it, five bytes carry 35 set bits, more than a 32-bit length can
    // hold.
    const Case cases[] = {
        {"empty", {}, "unexpected end of data"},
        {"no header", Records().U8(0x0B).Bytes(), "no serialization header"},
        {"version", Records().U8(0).I32(1).I32(-1).I32(2).I32(0).End().Bytes(), "format version 2.0"},
        {"string length beyond the data", Records().Header().U8(0x06).I32(4).U8(0xff).U8(0x7f).U8('a').Bytes(),
         "string length 16383 beyond the data"},
        {"string length of six bytes", Records().Header().U8(0x06).I32(4).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x7f).Bytes(),
         "string length out of range"},
        {"negative array length", Records().Header().ObjectArray(2, -1).Bytes(), "negative array length -1"},
        {"huge array length", Records().Header().ObjectArray(2, 0x7fffffff).Bytes(), "array length 2147483647 beyond the limit"},
        {"primitive array beyond the data", Records().Header().U8(0x0F).I32(2).I32(1000).U8(8).Bytes(),
         "array length 1000 beyond the data"},
        {"null run beyond the array", Records().Header().ObjectArray(2, 2).U8(0x0E).I32(3).Bytes(), "null run of 3 beyond the array"},
        {"negative null run", Records().Header().ObjectArray(2, 2).U8(0x0E).I32(-3).Bytes(), "null run of -3 beyond the array"},
        {"id not positive", Records().Header().String(0, "a").Bytes(), "object id 0 is not positive"},
        {"negative id", Records().Header().String(-4, "a").Bytes(), "object id -4 is not positive"},
        {"id repeated", Records().Header().String(4, "a").String(4, "b").Bytes(), "object id 4 repeated"},
        {"negative member count", Records().Header().U8(0x04).I32(1).Text("System.Collections.Hashtable").I32(-2).Bytes(),
         "negative member count -2"},
        {"missing reference", Records::OneEntry([](Records& r) { r.Ref(99); }), "reference to missing object id 99"},
        {"reference cycle to the table", Records::OneEntry([](Records& r) { r.Ref(1); }), "reference cycle"},
        {"reference cycle to the values", Records::OneEntry([](Records& r) { r.Ref(3); }), "reference cycle"},
        {"root other than the table", Records().Header(4).String(4, "root").End().Bytes(), "root is not a hash table"},
        {"missing root", Records().Header(7).End().Bytes(), "root object 7 missing"},
        {"other class", Records().Header().Table(1, 2, 3, "System.IO.FileInfo").Bytes(), "class \"System.IO.FileInfo\" not accepted"},
        {"ClassWithId", Records().Header().U8(0x01).I32(5).I32(1).Bytes(), "record ClassWithId not accepted"},
        {"BinaryLibrary", Records().Header().U8(0x0C).I32(2).Text("evil, Version=1.0").Bytes(), "record BinaryLibrary not accepted"},
        {"ClassWithMembersAndTypes value", Records::OneEntry([](Records& r) { r.U8(0x05).I32(9); }),
         "record ClassWithMembersAndTypes not accepted"},
        {"nested too deeply",
         [] {
             Records r;
             r.Header();
             // Each array announces one element, which is the next array, so the twelve end up
             // inside one another. The ids run from 10 to 21 because a repeated id would be
             // refused for a different reason.
             for (int i = 0; i < 12; ++i)
                 r.ObjectArray(10 + i, 1);
             return r.Null().Bytes();
         }(),
         "records nested too deeply"},
        {"duplicate key", Records().Header().Table().ObjectArray(2, 2).String(4, "k").Ref(4).ObjectArray(3, 2).Null().Null().End().Bytes(),
         "key \"k\" repeated"},
        {"null key", Records().Header().Table().ObjectArray(2, 1).Null().ObjectArray(3, 1).Null().End().Bytes(), "null key"},
        {"lengths differ", Records().Header().Table().ObjectArray(2, 0).ObjectArray(3, 1).Null().End().Bytes(),
         "Keys and Values differ in length"},
        {"bad boolean", Records::OneEntry([](Records& r) { r.U8(0x08).U8(1).U8(2); }), "boolean byte 2"},
        {"primitive kind 17", Records::OneEntry([](Records& r) { r.U8(0x08).U8(17); }), "primitive type 17 not accepted"},
        {"data after the end", [] { std::vector<uint8_t> b = Records::OneEntry([](Records& r) { r.Null(); }); b.push_back(0); return b; }(),
         "data after the end of the message"},
        {"four-byte character", Records::OneEntry([](Records& r) { r.U8(0x08).U8(3).U8(0xF0).U8(0x9F).U8(0x98).U8(0x80); }),
         "character beyond one UTF-16 unit"},
        {"lone continuation byte", Records::OneEntry([](Records& r) { r.U8(0x08).U8(3).U8(0x80); }),
         "character beyond one UTF-16 unit"},
        {"bad continuation", Records::OneEntry([](Records& r) { r.U8(0x08).U8(3).U8(0xC3).U8(0x28); }), "bad UTF-8 character"},
        {"too many members", table(65).Bytes(), "member count 65 out of range"},
        {"member type 8", table(1).Text("X").U8(8).Bytes(), "member type 8"},
        {"member of a library class", table(1).Text("X").U8(4).Text("Evil").I32(2).Bytes(),
         "member of a library class not accepted"},
        {"a second table", Records::OneEntry([](Records& r) { r.U8(0x04).I32(9).Text("System.Collections.Hashtable"); }),
         "a second hash table"},
        {"primitive in a string array",
         Records().Header().Table().ObjectArray(2, 1).String(4, "k").StringArray(3, 1).Int(1).End().Bytes(),
         "primitive in a string array"},
        {"array in a string array",
         Records().Header().Table().ObjectArray(2, 1).String(4, "k").StringArray(3, 1).ObjectArray(5, 0).End().Bytes(),
         "object in a string array"},
    };
    for (const Case& c : cases)
    {
        // For the empty case data() may be a null pointer, passed with size 0; the reader has to
        // report the end of data without touching it.
        zx::HashtableReadResult r = zx::ReadHashtableRecords(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(r.table.IsNull()) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_LE(r.errorOffset, c.bytes.size()) << c.what;
    }
}

TEST_F(SaveFileCodec, DecimalsAreStoredAsTheirTextAndReadBackExactly)
{
    // A decimal is a 96-bit integer and a scale of 0 to 28; the file holds it as plain text.
    struct Case
    {
        const char* text;
        uint32_t flags; // sign in bit 31, scale in bits 16-23
        uint32_t lo, mid, hi;
    };
    // The digits without the point form the integer, and the scale counts the digits after it:
    // "-12.50" is 1250 with scale 2 and the sign bit, so flags are 0x80020000 and the trailing
    // zero is kept. 4294967296 is 2^32, the first value to reach mid, and the longest whole number
    // is 2^96 - 1, with every bit set. Zero keeps its sign.
    const Case good[] = {
        {"0", 0, 0, 0, 0},
        {"-12.50", 0x80020000u, 1250, 0, 0},
        {".5", 0x00010000u, 5, 0, 0},
        {"7.", 0, 7, 0, 0},
        {"0.05", 0x00020000u, 5, 0, 0},
        {"-0", 0x80000000u, 0, 0, 0},
        {"4294967296", 0, 0, 1, 0},
        {"79228162514264337593543950335", 0, 0xffffffffu, 0xffffffffu, 0xffffffffu},
        {"0.0000000000000000000000000001", 0x001c0000u, 1, 0, 0},
    };
    for (const Case& c : good)
    {
        // Record type 0x08 with kind 5 is a decimal, and Text puts a length prefix before the
        // characters.
        Ref<zx::Hashtable> t = Read(Records::OneEntry([&](Records& r) { r.U8(0x08).U8(5).Text(c.text); }));
        ASSERT_TRUE(t.GetObject()) << c.text;
        const zx::Decimal d = zx::Unbox<zx::Decimal>(t->Get(Key("k")));
        EXPECT_EQ(static_cast<uint32_t>(d.flags), c.flags) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(d.lo), c.lo) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(d.mid), c.mid) << c.text;
        EXPECT_EQ(static_cast<uint32_t>(d.hi), c.hi) << c.text;
    }

    // Past 96 bits, past scale 28, no digit, a second point, a sign other than a leading minus, an exponent.
    for (const char* text : {"", "-", ".", "-.", "79228162514264337593543950336", "0.00000000000000000000000000001",
                             "1.2.3", "+1", "--1", "1-", " 1", "1e5", "12a"})
    {
        const std::vector<uint8_t> bytes = Records::OneEntry([&](Records& r) { r.U8(0x08).U8(5).Text(text); });
        zx::HashtableReadResult r = zx::ReadHashtableRecords(bytes.data(), bytes.size());
        EXPECT_TRUE(r.table.IsNull()) << text;
        EXPECT_EQ(r.error, std::string("bad decimal \"") + text + "\"");
        // The offset names the decimal's text, right after the record type and the kind.
        EXPECT_EQ(r.errorOffset, bytes.size() - 1 - 1 - std::strlen(text)) << text;
    }

    // The writer gives the same text back: leading zeros up to the scale, the sign, every bit of the 96.
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    // The low word is the third field in these initialisers, not the second as in Case above. -1
    // sets all 32 bits of a word, so the third value is 2^96 - 1. The second value, 5 with scale
    // 3, needs two zeros put in after the point to become "0.005".
    const zx::Decimal values[] = {
        {static_cast<int32_t>(0x80020000u), 0, 1250, 0},
        {0x00030000, 0, 5, 0},
        {0, -1, -1, -1},
        {0x001c0000, 0, 1, 0},
    };
    for (int32_t i = 0; i < 4; ++i)
        t->Set(zx::Box(i), zx::Box(values[i]));
    const std::vector<uint8_t> bytes = zx::WriteHashtableRecords(*t);
    for (const char* text : {"-12.50", "0.005", "79228162514264337593543950335", "0.0000000000000000000000000001"})
    {
        // The length fits in one byte only because these texts are shorter than 128. Searching for
        // type, kind and length along with the text rules out a match inside a longer number.
        std::vector<uint8_t> record = {0x08, 0x05, static_cast<uint8_t>(std::strlen(text))};
        record.insert(record.end(), text, text + std::strlen(text));
        EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end()) << text;
    }
    Ref<zx::Hashtable> back = Read(bytes);
    ASSERT_TRUE(back.GetObject());
    for (int32_t i = 0; i < 4; ++i)
    {
        const zx::Decimal d = zx::Unbox<zx::Decimal>(back->Get(zx::Box(i)));
        // Compares the representation, not the numeric value: 1250 with scale 2 coming back as 125
        // with scale 1 would be the same number but fails here.
        EXPECT_EQ(std::memcmp(&d, &values[i], sizeof d), 0) << i;
    }
}

TEST_F(SaveFileCodec, EveryPrimitiveKindAndPrimitiveArrayRoundTrips)
{
    // Characters of one, two and three UTF-8 bytes (a lone surrogate keeps its three), each integer size of both
    // signs at its ends, and arrays of the kinds the writer stores element by element.
    Ref<zx::Hashtable> t = zx::New<zx::Hashtable>();
    const char16_t chars[] = {u'A', u'\u00E9', u'\u20AC', char16_t(0xD800)};
    for (int32_t i = 0; i < 4; ++i)
        t->Set(zx::Box(int32_t(100 + i)), zx::Box(chars[i]));
    t->Set(Key("sbyte"), zx::Box(int8_t(-128)));
    t->Set(Key("byte"), zx::Box(uint8_t(255)));
    t->Set(Key("short"), zx::Box(int16_t(-32768)));
    t->Set(Key("ushort"), zx::Box(uint16_t(65535)));
    t->Set(Key("uint"), zx::Box(uint32_t(4294967295u)));
    t->Set(Key("ulong"), zx::Box(uint64_t(18446744073709551615ull)));
    // Far outside the range of a float, so narrowing on the way would turn it into infinity.
    t->Set(Key("double"), zx::Box(-1e300));
    // The count does not fit in 32 bits and is negative, so both the width and the sign are put to
    // the test.
    zx::TimeSpan span{-36000000000};
    t->Set(Key("span"), Ref<zx::Object>(zx::BoxRaw(zx::ClassOf<zx::TimeSpan>(), &span)));
    t->Set(Key("shorts"), Ref<zx::Object>(zx::Array<int16_t>::From({-1, 0, 32767})));
    t->Set(Key("chars"), Ref<zx::Object>(zx::Array<char16_t>::From({u'x', u'\u00E9', u'\u20AC'})));
    t->Set(Key("doubles"), Ref<zx::Object>(zx::Array<double>::From({0.5, -0.0})));
    t->Set(Key("flags"), Ref<zx::Object>(zx::Array<bool>::From({true, false})));
    // The second slot is cleared on the next line through a handle fetched from the table, which
    // refers to the stored array itself. The written array thus holds a null, which must not come
    // back as an empty string.
    t->Set(Key("names"), Names({"a", "b"}));
    (*zx::As<Strings>(t->Get(Key("names"))))[1] = nullptr;

    Ref<zx::Hashtable> back = Read(zx::WriteHashtableRecords(*t));
    ASSERT_TRUE(back.GetObject());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(chars[i], zx::Unbox<char16_t>(back->Get(zx::Box(int32_t(100 + i))))) << i;
    EXPECT_EQ(-128, zx::Unbox<int8_t>(back->Get(Key("sbyte"))));
    EXPECT_EQ(255, zx::Unbox<uint8_t>(back->Get(Key("byte"))));
    EXPECT_EQ(-32768, zx::Unbox<int16_t>(back->Get(Key("short"))));
    EXPECT_EQ(65535, zx::Unbox<uint16_t>(back->Get(Key("ushort"))));
    EXPECT_EQ(4294967295u, zx::Unbox<uint32_t>(back->Get(Key("uint"))));
    EXPECT_EQ(18446744073709551615ull, zx::Unbox<uint64_t>(back->Get(Key("ulong"))));
    EXPECT_EQ(-1e300, zx::Unbox<double>(back->Get(Key("double"))));
    EXPECT_EQ(-36000000000, zx::Unbox<zx::TimeSpan>(back->Get(Key("span")))._ticks);
    Ref<zx::Array<int16_t>> shorts = zx::As<zx::Array<int16_t>>(back->Get(Key("shorts")));
    ASSERT_TRUE(shorts.GetObject());
    EXPECT_EQ((std::vector<int16_t>{-1, 0, 32767}), std::vector<int16_t>(shorts->Data(), shorts->Data() + 3));
    Ref<zx::Array<char16_t>> letters = zx::As<zx::Array<char16_t>>(back->Get(Key("chars")));
    ASSERT_TRUE(letters.GetObject());
    EXPECT_EQ(u"x\u00E9\u20AC", std::u16string(letters->Data(), 3));
    Ref<zx::Array<double>> doubles = zx::As<zx::Array<double>>(back->Get(Key("doubles")));
    ASSERT_TRUE(doubles.GetObject());
    EXPECT_EQ(0.5, (*doubles)[0]);
    // -0.0 equals 0.0, so an ordinary comparison would miss a lost sign.
    EXPECT_TRUE(std::signbit((*doubles)[1]));
    Ref<zx::Array<bool>> flags = zx::As<zx::Array<bool>>(back->Get(Key("flags")));
    ASSERT_TRUE(flags.GetObject());
    EXPECT_TRUE((*flags)[0]);
    EXPECT_FALSE((*flags)[1]);
    Ref<Strings> names = zx::As<Strings>(back->Get(Key("names")));
    ASSERT_TRUE(names.GetObject());
    EXPECT_EQ("a", zx::ToUtf8((*names)[0]));
    EXPECT_TRUE((*names)[1].IsNull());
}

TEST_F(SaveFileCodec, TheReaderTakesWhatALaterWriterMayWrite)
{
    // Members by name with an unknown one, string values, a primitive array, null runs, a forward string
    // reference, every fixed-size primitive.
    Records r;
    // Five members follow in an order of their own, with "Extra" among them, so the reader has to
    // match them by name and not by position.
    r.Header().U8(0x04).I32(1).Text("System.Collections.Hashtable").I32(5);
    r.Text("Values").Text("Extra").Text("Keys").Text("HashSize").Text("Version");
    // One type byte for each member in the order of the names: 5 for the two object arrays, 1 for
    // the string, 0 for the two primitives. The last two bytes give the kind of each primitive, 8
    // for a 32-bit integer.
    r.U8(5).U8(1).U8(5).U8(0).U8(0).U8(8).U8(8);
    // The member values in that same order. The string for "Extra" has to be read, though nothing
    // uses it, or HashSize and Version would be taken from the wrong bytes.
    r.Ref(3).String(9, "ignored").Ref(2).I32(11).I32(5);
    // Adds up to the five elements announced: a reference to id 20, an array of two 16-bit
    // integers stored low byte first, a run of two nulls whose count takes one byte (0x0D, where
    // 0x0E has four), and the character C3 A9.
    r.ObjectArray(3, 5).Ref(20).U8(0x0F).I32(21).I32(2).U8(7).U8(1).U8(0).U8(2).U8(0).U8(0x0D).U8(2).U8(0x08).U8(3).U8(0xC3).U8(0xA9);
    r.ObjectArray(2, 5).String(4, "a").String(5, "b").String(6, "c").String(7, "d").Ref(20);
    // Id 20 is defined only now, after a value and a key have referred to it. References therefore
    // have to be resolved once the records are in, and before the entries go into the table,
    // because one key is itself such a reference.
    r.String(20, "forward").End();
    Ref<zx::Hashtable> t = Read(r.Bytes());
    ASSERT_TRUE(t.GetObject());
    EXPECT_EQ(t->GetHashSize(), 11);
    EXPECT_EQ(t->GetVersion(), 5);
    // The reference used as a value, found under the first key; the last check of this test uses
    // the same string as a key.
    EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(t->Get(Key("a")))), "forward");
    Ref<zx::Array<int16_t>> shorts = zx::As<zx::Array<int16_t>>(t->Get(Key("b")));
    ASSERT_TRUE(shorts.GetObject());
    EXPECT_EQ((*shorts)[0], 1);
    EXPECT_EQ((*shorts)[1], 2);
    // The third and fourth elements come from the null run, and the entry after them is found only
    // if the run advanced by exactly two.
    EXPECT_TRUE(t->Get(Key("c")).IsNull());
    EXPECT_TRUE(t->Get(Key("d")).IsNull());
    EXPECT_EQ(zx::Unbox<char16_t>(t->Get(Key("forward"))), u'é');
}

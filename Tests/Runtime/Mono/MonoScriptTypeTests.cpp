// Script kinds and the key hash of script classes.
#include <gtest/gtest.h>

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Mono/MonoScriptType.h"

namespace
{
// The kinds are written as plain numbers, so renumbering them breaks the test. The last two cases,
// -8 and 3, lie just outside the known range and are invalid with no text. Empty text alone
// therefore does not mean that a kind is usable.
TEST(MonoScriptTypeTest, OnlyTheThreeUsableKindsAreValidAndTheOthersExplainThemselves)
{
    struct Case
    {
        int kind;
        bool valid;
        const char* text;
    };
    const Case cases[] = {
        {0, true, ""},
        {1, true, ""},
        {2, true, ""},
        {-1, false, "The class named 'Mover' is not yet initialized!"},
        {-2, false, "The class named 'Mover' is not derived from DuruZizezodov or ScriptableObject!"},
        {-3, false, "The class named 'Mover' does not exist!"},
        {-4, false, "The class named 'Mover' is abstract. The script class can't be abstract!"},
        {-5, false, "The class named 'Mover' is an interface. The script can't be an interface!"},
        {-6, false, "The class named 'Mover' is generic. Generic DuruZizezodovs are not supported!"},
        {-7, false, "The referenced script on this Behaviour is missing!"},
        {-8, false, ""},
        {3, false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.valid, IsValidScriptType(c.kind)) << c.kind;
        EXPECT_EQ(c.text, FormatScriptTypeError(c.kind, "Mover")) << c.kind;
    }
    // An empty class name is shown as 'Unknown' in the message.
    EXPECT_EQ("The class named 'Unknown' does not exist!", FormatScriptTypeError(-3, ""));
}

TEST(MonoScriptTypeTest, KeyHashUsesTheKeyBytesWithoutTheTerminatorAndTheFixedSeed)
{
    const std::string key = "Assembly-CSharp:Game:Mover";
    EXPECT_EQ(MurmurHash2A(key.data(), key.size(), 0xD00DD00Du), ScriptClassKeyHash(key));
    // One added zero byte must change the hash, which would not happen if hashing stopped at the
    // terminator.
    EXPECT_NE(ScriptClassKeyHash(key), ScriptClassKeyHash(key + '\0'));
    // A null class is hashed as the key "ClassNotFound", so all missing classes share one key.
    EXPECT_EQ(ScriptClassKeyHash(std::string("ClassNotFound")), ScriptClassKeyHash(static_cast<ScriptingClassPtr>(nullptr)));
}
}  // namespace

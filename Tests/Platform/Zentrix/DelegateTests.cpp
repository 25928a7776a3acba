// Delegates: combining, removing by identity, invocation order, Target and Method.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/MemoryScripts.h"

using mtest::Node;
using Handler = zx::Callback<int32_t(int32_t)>;

namespace
{
// Delegate chains are written as words, one letter per binding, and checked by the word their
// calls write. Static and the nodes append to this shared log; Run clears it, invokes the chain
// and returns the text. The fixture points Node::s_CallLog here for the length of a test, so
// bindings must be invoked between SetUp and TearDown to be recorded.
std::string g_Calls;

// The result differs from that of a node, which adds its letter's code, so the return value tells
// which binding ran last.
int32_t Static(int32_t x)
{
    g_Calls += "s";
    return x + 1000;
}


class ZentrixDelegate : public testing::Test
{
protected:
    void SetUp() override
    {
        mtest::RegisterMemoryScripts();
        Node::s_CallLog = &g_Calls; // nodes write their letter, so the call order reads as a word
        for (char letter : std::string("ab"))
        {
            zx::Ref<Node> n = zx::New<Node>();
            n->value = letter;
            m_Nodes[letter] = n;
            m_Bindings[letter] = Handler::Bind<&Node::Tag>(n);
        }
        // A free function has no target, so there is no entry for 's' in m_Nodes.
        m_Bindings['s'] = Handler::Bind<&Static>();
    }

    // "ab" → Combine(a, b); "" → null.
    zx::Ref<Handler> Chain(const std::string& letters)
    {
        // Starts as null, so the first letter is combined with null and an empty word returns
        // null.
        zx::Ref<Handler> d;
        for (char c : letters)
            d = Handler::Combine(d, m_Bindings[c]);
        return d;
    }
    std::string Run(const zx::Ref<Handler>& d)
    {
        // Cleared on each run, so the text covers this invocation only. A null delegate is not
        // invoked and gives an empty word.
        g_Calls.clear();
        if (!d.IsNull())
            d.Get()->Invoke(1);
        return g_Calls;
    }

    void TearDown() override { Node::s_CallLog = nullptr; }

    std::map<char, zx::Ref<Node>> m_Nodes;
    std::map<char, zx::Ref<Handler>> m_Bindings;
};
} // namespace

TEST_F(ZentrixDelegate, CombineAndRemoveTable)
{
    struct Case
    {
        const char* source;
        const char* removed;
        const char* calls; // what the result calls, in order
    };
    const Case cases[] = {
        {"ab", "", "ab"},     {"abs", "b", "as"},  {"aba", "a", "ab"},  // the last occurrence goes
        {"abs", "bs", "a"},   {"ab", "ab", ""},    {"a", "a", ""},
        {"ab", "s", "ab"},    {"abs", "as", "abs"}, {"ab", "ba", "ab"}, // only a run in order matches
        {"", "a", ""},        {"sas", "s", "sa"},
    };
    // Removal takes out one run of neighbouring bindings. "abs" minus "bs" leaves "a", but "abs"
    // minus "as" changes nothing because b stands between the two.
    for (const Case& c : cases)
    {
        zx::Ref<Handler> source = Chain(c.source);
        zx::Ref<Handler> result = Handler::Remove(source, Chain(c.removed));
        EXPECT_EQ(Run(result), c.calls) << c.source << " - " << c.removed;
        // If the source still calls the expected word, the row removed nothing, as in "ab" minus
        // "s". Then the very same object must come back, not an equal copy.
        if (Run(source) == c.calls)
        {
            EXPECT_EQ(result.GetObject(), source.GetObject()) << "nothing removed leaves the same delegate";
        }
        // Removing everything gives null, not a delegate with an empty list.
        if (*c.calls == '\0')
        {
            EXPECT_TRUE(result.IsNull()) << c.source << " - " << c.removed;
        }
    }
}

TEST_F(ZentrixDelegate, ASecondBindingOfTheSameMemberRemovesTheFirst)
{
    zx::Ref<Handler> chain = Chain("abs");
    // A separate delegate object with the same target and function. Removal has to compare those
    // two, not the addresses of the delegates.
    zx::Ref<Handler> again = Handler::Bind<&Node::Tag>(m_Nodes['a']);
    EXPECT_NE(again.GetObject(), m_Bindings['a'].GetObject());
    EXPECT_TRUE(again->Equals(m_Bindings['a']));
    EXPECT_EQ(Run(Handler::Remove(chain, again)), "bs");
    // Same function, other target: not the same binding.
    EXPECT_EQ(Run(Handler::Remove(chain, Handler::Bind<&Node::Tag>(m_Nodes['b']))), "as");
    // Same target, other function: nothing matches, so the chain stays whole.
    EXPECT_EQ(Run(Handler::Remove(chain, Handler::Bind<&Node::Tag2>(m_Nodes['a']))), "abs");
}

TEST_F(ZentrixDelegate, InvokeReturnsTheLastResultAndTargetReadsTheLastBinding)
{
    zx::Ref<Handler> chain = Chain("as");
    // Both bindings run, but only the last result is returned: 1 + 1000 from the static function.
    EXPECT_EQ(chain->Invoke(1), 1001);
    EXPECT_EQ(Chain("sa")->Invoke(1), 1 + 'a');
    EXPECT_EQ(Chain("sa")->GetTarget().GetObject(), m_Nodes['a'].GetObject());
    // The last binding is the static one, so the target is null although the first binding has
    // one.
    EXPECT_TRUE(chain->GetTarget().IsNull());
    EXPECT_EQ(chain->GetInvocationCount(), 2);
    // The key depends on the function only: nodes a and b give the same one.
    EXPECT_EQ(m_Bindings['a']->GetMethodKey(), Handler::Bind<&Node::Tag>(m_Nodes['b'])->GetMethodKey());
    EXPECT_EQ(m_Bindings['a']->GetMethod(), nullptr); // a native binding has no method record

    // A binding made from a registered method calls it through the runtime and names it.
    zx::Method* method = zx::ClassOf<Node>()->FindMethod("Tag");
    ASSERT_NE(method, nullptr);
    zx::Ref<Handler> fromMethod = Handler::FromMethod(m_Nodes['b'], method);
    EXPECT_EQ(fromMethod->GetMethod(), method);
    EXPECT_EQ(Run(fromMethod), "b");
    EXPECT_EQ(fromMethod->Invoke(2), 2 + 'b');
}

TEST_F(ZentrixDelegate, MisuseRaisesScriptExceptions)
{
    // A member function without a target is refused when it is bound, not when it is called.
    EXPECT_THROW(Handler::Bind<&Node::Tag>(zx::Ref<Node>()), zx::ScriptException);
    using Other = zx::Callback<void()>;
    zx::Ref<Other> other = Other::Bind<&Node::Touch>(m_Nodes['a']);
    try
    {
        // Goes through the base class because the two signatures differ; the mismatch is found at
        // run time.
        zx::Delegate::Combine(m_Bindings['a'], other);
        FAIL() << "combining delegates of two types should throw";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::ArgumentException>());
    }
    EXPECT_TRUE(Handler::Combine(nullptr, nullptr).IsNull());
}

TEST_F(ZentrixDelegate, ADelegateKeepsItsTargetsAlive)
{
    zx::Root<Handler> chain(Chain("ab"));
    // Dropping the test's own references leaves the rooted chain as the only path to the two
    // nodes, so they survive only if bindings are traced.
    m_Nodes.clear();
    m_Bindings.clear();
    ASSERT_TRUE(zx::Collector::Collect());
    EXPECT_EQ(Run(chain.Get()), "ab");
}

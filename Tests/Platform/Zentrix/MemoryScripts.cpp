// Registration of the memory tests' script classes.
#include "Tests/Platform/Zentrix/MemoryScripts.h"

#include "Platform/Zentrix/ClassBuilder.h"

namespace mtest
{

// Gives the runtime the field and method tables of the graph classes, and holds the bodies whose
// effects tests read back through statics such as s_CallLog and s_Runs. RegisterMemoryScripts
// binds the classes to the game image; Leaf is registered with Node as its parent, so a scan for
// Node also matches it.
void Node::Describe(zx::ClassBuilder<Node>& b)
{
    b.Field("value", &Node::value).Public();
    b.Field("next", &Node::next).Public();
    b.Field("other", &Node::other).Public();
    b.Static("s_Root", &Node::s_Root);
    b.Method<&Node::Count>("Count");
    b.Method<&Node::Tag>("Tag");
    b.Method<&Node::Touch>("Touch");
}

int32_t Node::Tag(int32_t x)
{
    // The value is used as a character code: 65 logs "A".
    if (s_CallLog)
        *s_CallLog += static_cast<char>(value);
    return x + value;
}

zx::Routine Node::Count(int32_t limit)
{
    for (int32_t i = 0; i < limit; ++i)
    {
        zx::Ref<Node> kept = zx::New<Node>();
        // With limit 2 the yields are 0 and 1; other becomes a box of 100 only once the routine is
        // resumed.
        kept->value = 100 + i;
        co_yield zx::Box(i);
        other = zx::Box(kept->value); // the frame's node must still be alive here
    }
}

void Holder::Describe(zx::ClassBuilder<Holder>& b) { b.Field("held", &Holder::held); }

void Finalizable::Describe(zx::ClassBuilder<Finalizable>& b)
{
    b.Field("partner", &Finalizable::partner);
    b.Finalizer<&Finalizable::Finalize>();
}

void Finalizable::Finalize()
{
    ++s_Runs;
    s_Thread = std::this_thread::get_id();
    // -1 stands for a null partner.
    s_PartnerValue = partner.IsNull() ? -1 : partner->value; // partner is kept alive for the finalizer
    if (s_Resurrect)
        s_ResurrectHandle = zx::Collector::NewHandle(this);
    if (s_Hook)
        s_Hook();
}

void RegisterMemoryScripts()
{
    // Node's slot answers for all five classes, which are registered together, so repeated SetUp
    // calls stop here.
    if (zx::ClassSlot<Node>::s_Class)
        return;
    zx::RegisterClass<Node, zx::Object>(zx::kGameImageName, "", "MemNode");
    zx::RegisterClass<Leaf, Node>(zx::kGameImageName, "", "MemLeaf");
    zx::RegisterClass<Holder, zx::Object>(zx::kGameImageName, "", "MemHolder");
    zx::RegisterClass<Finalizable, zx::Object>(zx::kGameImageName, "", "MemFinalizable");
    zx::RegisterClass<Hider, zx::Object>(zx::kGameImageName, "", "MemHider");
}

} // namespace mtest

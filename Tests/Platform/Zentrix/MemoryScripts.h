// Script classes the memory tests use: a graph node with a derived leaf, an unrelated holder, a
// class with a finalizer and one that hides a reference from the runtime.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Routine.h"
#include "Platform/Zentrix/String.h"

namespace zx
{
template <class T> class ClassBuilder;
}

namespace mtest
{

class Node : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Node>& b);
    ~Node() override { ++s_Destroyed; }
    // Counts from 0 to limit - 1, holding a node of its own across each yield.
    zx::Routine Count(int32_t limit);
    // Delegate targets: append the value as a letter to the test's call log.
    int32_t Tag(int32_t x);
    int32_t Tag2(int32_t x) { return Tag(x); }
    void Touch() {}
    static inline std::string* s_CallLog;

    int32_t value;
    zx::Ref<Node> next;
    zx::Ref<zx::Object> other;
    static inline zx::Ref<Node> s_Root;
    static inline std::atomic<int> s_Destroyed;
};

class Leaf : public Node
{
public:
    static void Describe(zx::ClassBuilder<Leaf>&) {}
};

// Not a Node: scans with the Node filter pass through it without reporting it.
class Holder : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Holder>& b);
    zx::Ref<zx::Object> held;
};

class Finalizable : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Finalizable>& b);
    void Finalize();

    zx::Ref<Node> partner;
    static inline int s_Runs;
    static inline int32_t s_PartnerValue;
    static inline std::thread::id s_Thread;
    static inline bool s_Resurrect;
    static inline uint32_t s_ResurrectHandle; // the finalizer stores itself here when asked
    static inline void (*s_Hook)();            // runs inside the finalizer when set
};

// Keeps a reference in a member it does not register: the verifier's case.
class Hider : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Hider>&) {}
    zx::Ref<Node> hidden;
};

void RegisterMemoryScripts();

} // namespace mtest

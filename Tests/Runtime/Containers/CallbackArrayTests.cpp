/*
 * Checks callback lists through the letters that their callbacks append to g_Calls, so one string
 * shows both what ran and in which order. The string outlives a test, so it is cleared before a
 * new sequence is recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Containers/CallbackArray.h"

namespace
{
std::string g_Calls;
void A() { g_Calls += 'a'; }
void B() { g_Calls += 'b'; }
void C() { g_Calls += 'c'; }

TEST(CallbackArray, SlotsInOrderDuplicatesAndAFullList)
{
    CallbackArray callbacks;
    g_Calls.clear();
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "");

    callbacks.Register(A);
    callbacks.Register(B);
    callbacks.Register(A);
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "aba");

    g_Calls.clear();
    callbacks.Unregister(A);
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "b");

    // The freed slots are reused; the seventh registration is dropped.
    for (int i = 0; i < 5; ++i)
        callbacks.Register(A);
    // B keeps its slot and the five A entries join it, which makes six, so C finds no room.
    callbacks.Register(C);
    g_Calls.clear();
    callbacks.Invoke();
    EXPECT_EQ(g_Calls, "abaaaa");
}

TEST(CallbackArray, GlobalListsAreOneObject)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    EXPECT_EQ(&callbacks, &GlobalCallbacks::Get());
    g_Calls.clear();
    callbacks.didUnloadScene.Register(C);
    callbacks.didUnloadScene.Invoke();
    // The list is shared by the whole process, so C must not stay registered after the test.
    callbacks.didUnloadScene.Unregister(C);
    callbacks.didUnloadScene.Invoke();
    EXPECT_EQ(g_Calls, "c");
}
} // namespace

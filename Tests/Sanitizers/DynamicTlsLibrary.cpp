// A library loaded at run time with thread-local storage of its own, as the OpenGL driver's LLVM is: the C
// library allocates each thread's block with malloc when the thread first uses it.
thread_local char g_DynamicTlsBlock[24];

extern "C" __attribute__((visibility("default"))) char* DynamicTlsBlock();

extern "C" char* DynamicTlsBlock()
{
    return g_DynamicTlsBlock;
}

// The leak check at exit of an asan program whose loaded library's thread-local block starts 16 bytes past a
// page boundary: the sanitizer runtime's guess at such a block's extent reads its allocator's chunk header,
// and the check's scan of that extent faulted ("Tracer caught signal 11"). Exits 0 when the check runs
// through, 1 when the block could not be placed there (the run would show nothing).
// Usage: sanitizer_dynamic_tls_exit LIBRARY
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void* symbol = library != nullptr ? dlsym(library, "DynamicTlsBlock") : nullptr;
    if (symbol == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto block = reinterpret_cast<char* (*)()>(symbol);

    // Blocks of the library's size come from one run of equal slots; take slots until the next one starts
    // 16 bytes past a page, then let the library's first use take it.
    const size_t kBlockSize = 24;
    std::vector<void*> held;
    held.reserve(4096);
    uintptr_t previous = 0;
    for (int i = 0; i < 4096; ++i)
    {
        uintptr_t slot = reinterpret_cast<uintptr_t>(std::malloc(kBlockSize));
        held.push_back(reinterpret_cast<void*>(slot));
        if (previous != 0 && slot > previous && (slot + (slot - previous)) % 4096 == 16)
            break;
        previous = slot;
    }
    uintptr_t placed = reinterpret_cast<uintptr_t>(block());
    for (void* slot : held)
        std::free(slot);
    if (placed % 4096 != 16)
    {
        std::fprintf(stderr, "the thread-local block landed at 0x%zx, not 16 bytes past a page\n", size_t(placed));
        return 1;
    }
    std::fprintf(stderr, "the thread-local block is at 0x%zx; the leak check runs at exit\n", size_t(placed));
    return 0;
}

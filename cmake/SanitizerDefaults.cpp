// The AddressSanitizer runtime's defaults, linked into every program of the asan and fuzz builds (a
// program's own ASAN_OPTIONS still adds to them).
//
// intercept_tls_get_addr=0: the runtime records each dynamic TLS block a loaded library gets and guesses
// its extent; a block that starts 16 bytes past a page boundary is taken to carry an old C library's
// {size, start} header in the 16 bytes before it. With this runtime's allocator those bytes are its own
// chunk header, so in about one allocation layout of 256 the recorded extent is garbage, and the leak check
// at exit, which scans every recorded block, faults in its tracer thread ("Tracer caught signal 11 ...
// LeakSanitizer has encountered a fatal error") in place of reporting. Our programs' one dynamic TLS block
// is the OpenGL driver's LLVM, allocated at the first shader compile, so which layout a run gets follows
// from everything allocated before it: folder paths, thread timing, load. Without the records the leak
// check scans static TLS and stacks as before and only loses the driver's block, whose allocations the
// suppression list names already.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

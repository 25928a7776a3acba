// The script host fixture's definitions, built into this binary: the support library keeps them in one
// object with the fake camera capture, which would clash with the player host's real one that the kit's
// end-to-end runs link.
#include "Tests/Runtime/Mono/ScriptHostFixture.cpp"

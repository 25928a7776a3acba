// What every fuzz harness shares: the engine's foundation started once per process, console output
// swallowed (an engine assertion aborts: it is a finding), a scratch folder of the process's own and the
// source tree's location.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Starts the memory manager and the runtime's registered singletons once, and routes the console:
// errors, warnings and messages are dropped, an assertion prints and aborts.
void FuzzStartFoundation();

// A folder of this process's own under the temporary folder, made on first use and removed at exit.
const std::string& FuzzScratchFolder();

bool FuzzWriteFile(const std::string& path, const void* data, size_t size);
bool FuzzReadFile(const std::string& path, std::string& bytes);

// The source tree (VELTO_SOURCE_DIR from the environment, else the one this build came from).
std::string FuzzSourceDir();

// The data file's bytes with their file-size word (big-endian, after the metadata size) made to say how long
// they are, when it says more than they hold: the reader refuses such a file at its header, so bytes a
// mutation erased would never reach the rest of it. Empty otherwise (a file that says less is read as far as
// it says).
std::vector<uint8_t> FuzzSealedDataFile(const uint8_t* data, size_t size);

// The bytes with each whole Ogg page's checksum recomputed, so that mutated page bodies reach the codec's
// packets instead of being dropped at the page check. Empty when no page's checksum changed.
std::vector<uint8_t> FuzzSealedOggPages(const uint8_t* data, size_t size);

// The bytes with each whole PNG chunk's checksum recomputed (after the signature, up to the first chunk
// that does not fit), so that mutated chunks reach the decoder's chunk readers. Empty when none changed.
std::vector<uint8_t> FuzzSealedPngChunks(const uint8_t* data, size_t size);

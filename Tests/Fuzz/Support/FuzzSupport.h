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
// they are, so that bytes a mutation inserts or erases reach the reader past its size check; empty when the
// input is shorter than a header or already says its own length.
std::vector<uint8_t> FuzzSealedDataFile(const uint8_t* data, size_t size);

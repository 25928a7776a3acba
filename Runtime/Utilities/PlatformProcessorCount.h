// The number of processors the device offers; the job scheduler sizes its workers with it.
#pragma once

namespace iphone
{
// Processors online, at least 1.
int GetProcessorCount();
} // namespace iphone

namespace systeminfo
{
int GetProcessorCount();
} // namespace systeminfo

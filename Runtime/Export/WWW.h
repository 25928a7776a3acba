// The engine's web request (declared in Runtime/Interfaces/WWW.h) and what the platform request shares:
// the estimate of time left, the header dictionary handed to the shell, and the per-frame wait of
// `CallWhenDone`.
#pragma once

#include "Runtime/Interfaces/WWW.h"

#include <utility>
#include <vector>

// Seconds left at the rate seen so far; the elapsed time counts as at least 0.1 s. 0 when the expected
// size is unknown (0) or nothing arrived yet.
double CalculateEta(int received, int expected, double startTime);

// The headers as the shell takes them: one entry per pair, in the map's order.
typedef std::vector<std::pair<std::string, std::string>> WWWHeaderDict;
WWWHeaderDict CreateDictFromMap(const WWWHeaders& headers);

// The delayed call behind `WWW::CallWhenDone`.
namespace WWWDelayCall
{
struct Record;
void Callback(Object* object, void* userData);
void Cleanup(void* userData);
bool MatchForCancel(void* userData, void* cancelData);
} // namespace WWWDelayCall

// The process-wide copy buffer behind the system copy buffer of scripts.
#pragma once

#include <string>

std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);

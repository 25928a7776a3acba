// Precompiled into every test target: the test framework and the parts of the standard library the
// tests use most. Test files still include what they use; this only saves parsing it again.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cmake/pch/Std.h"

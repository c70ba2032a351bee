// What nearly every test source includes, precompiled once for every test program.
#ifndef TESTS_PRECOMPILED_TEST_PRECOMPILED_H
#define TESTS_PRECOMPILED_TEST_PRECOMPILED_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#endif

#pragma once
// A save stopped between its steps: a test program that links SaveSteps.cpp has fchown,
// fchmod and rename run a chosen function first, so that a test can look at what a save has
// made (as another user would) at every moment in which its files change.

#include <functional>

namespace save_steps {

// From now on Step runs before every fchown, fchmod and rename of the process.
void BeforeEach(std::function<void()> Step);

}  // namespace save_steps

/*
 * Defines fchown, fchmod and rename in the program itself, so that calls bound to these names
 * first run the stored step, then go on to the next definition with the same arguments and return
 * its result.
 */
#include "tests/support/SaveSteps.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

// Built on first use, so even a call made during static initialization finds a constructed, empty
// function.
std::function<void()>& Step() {
  static std::function<void()> step;
  return step;
}

template <typename TFunction>
TFunction System(const char* Name) {
  // RTLD_NEXT skips this object's own definition; finding that one again would recurse without
  // end.
  return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, Name));
}

void RunStep() {
  // Calling an empty std::function throws, which would end the program at the noexcept wrappers.
  if (Step()) Step()();
}

}  // namespace

namespace save_steps {

// The parameter hides the accessor, hence the leading colons; an empty function turns the stops
// off again.
void BeforeEach(std::function<void()> Step) { ::Step() = std::move(Step); }

}  // namespace save_steps

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
  static const auto system = System<int (*)(int, uid_t, gid_t)>("fchown");
  RunStep();
  return system(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  static const auto system = System<int (*)(int, mode_t)>("fchmod");
  RunStep();
  return system(fd, mode);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto system = System<int (*)(const char*, const char*)>("rename");
  RunStep();
  return system(from, to);
}

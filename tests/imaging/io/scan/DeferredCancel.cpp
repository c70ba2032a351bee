// SANE's test backend writes a page from a thread of its own and stops that thread with an
// asynchronous cancellation, which can end it inside the C library while it holds one of
// the library's locks (the allocator's, the locale's): the next user of that lock waits for
// ever. The scan tests make every cancellation deferred instead, so a stopped thread ends
// at its next write, as a cancelled thread normally does. The executables export this
// definition, so that the backend, loaded later, finds it before the C library's.

#include <dlfcn.h>
#include <pthread.h>

extern "C" int pthread_setcanceltype(int, int* Old) {
  using Real = int (*)(int, int*);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  return real(PTHREAD_CANCEL_DEFERRED, Old);
}

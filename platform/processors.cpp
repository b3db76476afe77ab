#include "platform/processors.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

void MoveOffThisProcessor(std::thread::native_handle_type thread) {
#if defined(__linux__)
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return;
  const int here = ::sched_getcpu();
  if (here < 0 || !CPU_ISSET(here, &allowed)) return;
  cpu_set_t elsewhere = allowed;
  CPU_CLR(here, &elsewhere);
  // Moved at once, being allowed only elsewhere; then allowed back here,
  // which moves it no more.
  if (::pthread_setaffinity_np(thread, sizeof elsewhere, &elsewhere) == 0) {
    ::pthread_setaffinity_np(thread, sizeof allowed, &allowed);
  }
#else
  static_cast<void>(thread);
#endif
}

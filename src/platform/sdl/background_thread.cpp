/*
 * On Linux the thread's nice value is raised first, then the idle policy is tried if asked for;
 * elsewhere nothing changes.
 */
#include "platform/sdl/background_thread.h"

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace sdl {

bool lowerThisThread([[maybe_unused]] bool onIdleCores) {
#ifdef __linux__
  constexpr int kBackgroundNice = 10;
  // The kernel's thread id confines the change to the calling thread.
  setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kBackgroundNice);
  const sched_param none{};
  return onIdleCores && sched_setscheduler(0, SCHED_IDLE, &none) == 0;
#else
  return false;
#endif
}

}  // namespace sdl

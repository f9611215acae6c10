// Whether the program may run work beside its main thread: only when the
// processors it may use (its affinity, as taskset or a container sets it)
// are more than one, else a second thread would only take turns with it.
#pragma once

#include <sched.h>

namespace cli {

inline bool spareProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

}  // namespace cli

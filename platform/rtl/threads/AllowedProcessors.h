#pragma once
// How many processors this process may keep busy at once: those its affinity mask allows,
// cut to the CPU time its control group grants where a quota is set (a container limited
// to two processors' worth of time gains nothing from a third thread).

#include <cstdint>
#include <string>

// At least 1. The quota is read once per process; the affinity mask of the calling thread
// on every call, so that a thread pinned to fewer processors gets fewer threads.
std::int32_t AllowedProcessors();

// The same from given parts: Affinity processors in the mask, CgroupRoot where the control
// group file systems are mounted (v2 there or under "unified", v1 under "cpu",
// "cpu,cpuacct" or "cpuacct,cpu") and SelfCgroup the text of /proc/self/cgroup. A quota
// is rounded up to whole processors; the smallest quota on the way from the process's
// group up to the root counts.
std::int32_t AllowedProcessorsFrom(std::int32_t Affinity, const std::string& CgroupRoot, const std::string& SelfCgroup);

#include <cnp/randomsource.h>

#include <cstring>
#include <ctime>

#include <unistd.h>

namespace cnp {

RandomSource::RandomSource(std::uint32_t seed)
{
    // initstate_r reads the old state pointer, so it must start cleared.
    std::memset(&data, 0, sizeof data);
    std::memset(state, 0, sizeof state);
    initstate_r(seed, state, sizeof state, &data);
}

int RandomSource::inRange(int low, int high)
{
    std::int32_t value = 0;
    random_r(&data, &value);
    return low + static_cast<int>(value % (high - low + 1));
}

std::uint32_t seedFromClockAndProcess()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                             static_cast<std::uint64_t>(now.tv_nsec);
    const auto pid = static_cast<std::uint64_t>(getpid());
    const std::uint64_t mixed = (nanoseconds ^ (pid << 32) ^ (pid << 11)) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(mixed >> 32);
}

}  // namespace cnp

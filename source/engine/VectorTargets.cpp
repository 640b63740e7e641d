#include "engine/VectorTargets.h"

#include <hwy/highway.h>
#include <hwy/targets.h>

namespace VectorTargets
{
std::vector<int64_t> available()
{
    // Listed before use() first narrows what the library reports as supported.
    static const auto targets = hwy::SupportedAndGeneratedTargets();
    return targets;
}

std::string name (int64_t target)
{
    return hwy::TargetName (target);
}

void use (int64_t target)
{
    // The kernels look at the chosen target on every call; this resets it, and the next call
    // chooses again among the targets allowed here.
    available();
    hwy::SetSupportedTargetsForTest (target);
}

int64_t current()
{
    const auto targets = hwy::SupportedTargets() & HWY_TARGETS;
    return targets & -targets;
}
} // namespace VectorTargets

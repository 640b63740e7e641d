// libFuzzer target: arbitrary bytes as a saved state (StateFuzzTarget says what is checked). A
// broken check ends the run like a crash, so that libFuzzer keeps the input.

#include "StateFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static StateFuzzTarget target;

    if (target.run (data, size).brokenCheck != nullptr)
        __builtin_trap();

    return 0;
}

#pragma once

#include <cstdint>

/** Lifecycle flags shared by the resamplers and the input FIFO: a stage sets itself up on its
    first use and is marked released when the engine is released. */
struct StageLifecycle
{
    static constexpr int32_t notSetUp = 0;
    static constexpr int32_t setUp = 1;
    static constexpr int32_t releasedState = 2;

    bool isSetUp() const noexcept { return state == setUp; }

    /** Marks the stage released; a stage that was set up goes to the released state. */
    void release() noexcept
    {
        if (! released)
            released = true;

        if (state == setUp)
            state = releasedState;
    }

    bool released = false;
    int32_t state = notSetUp;
};

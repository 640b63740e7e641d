/*
 * Checks how the processor feeds its three display scopes while it processes audio. Each fixture
 * prepares a processor at 48 kHz with 512-frame blocks, attaches the scopes of a vectorscope, a
 * polar-sample and a polar-level container, and switches all three on. A test then runs
 * processBlock and reads back each scope's write index and stored points. The counts follow one
 * rule: a block of n frames hands frames 0, 10, 20 and so on to each attached scope, so 25 frames
 * give 3 pairs and 512 frames give 52. A scope is switched off after an empty block through a
 * request the audio thread leaves, which handlePendingDisplaySwitchOff applies later.
 */
#include "AllocationCounter.h"
#include "displays/DisplayFrames.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
/** A prepared processor with the three scope frames registered and switched on. */
class ProcessorScopes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rate and block size are set before any scope is attached, and every test block fits
        // the 512 frames prepared here.
        processor->prepareToPlay (48000.0, 512);
        // Each setter hands the processor the address of a scope that the fixture's containers
        // still own.
        processor->setVectorscope (&lissajous->getScope());
        processor->setPolarSample (&polarSample->getScope());
        processor->setPolarLevel (&polarLevel->getScope());
        lissajous->getScope().setActive (true);
        polarSample->getScope().setActive (true);
        polarLevel->getScope().setActive (true);
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so the three containers go before
        // the processor. Detaching them here leaves the processor holding no pointer into a
        // destroyed scope.
        processor->setVectorscope (nullptr);
        processor->setPolarSample (nullptr);
        processor->setPolarLevel (nullptr);
    }

    template<typename Sample>
    static juce::AudioBuffer<Sample> noise (int channels, int frames)
    {
        juce::AudioBuffer<Sample> block (channels, frames);
        // The seed is fixed, so every call with the same sizes gives the same samples and any
        // failure repeats.
        std::mt19937 rng (8);
        // Amplitudes within 0.5 keep the processed output well inside plus or minus 1, which the
        // exact point comparison below relies on.
        std::uniform_real_distribution<Sample> dist (-0.5, 0.5);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                block.setSample (c, i, dist (rng));

        return block;
    }

    juce::MidiBuffer midi;
    std::unique_ptr<SorvanePluginAudioProcessor> processor = std::make_unique<SorvanePluginAudioProcessor>();
    std::unique_ptr<VectorscopeContainer> lissajous = std::make_unique<VectorscopeContainer>();
    std::unique_ptr<PolarSampleContainer> polarSample = std::make_unique<PolarSampleContainer>();
    std::unique_ptr<PolarLevelContainer> polarLevel = std::make_unique<PolarLevelContainer>();
};

TEST_F (ProcessorScopes, EachScopeGetsEveryTenthProcessedPair)
{
    // With 25 frames the pairs taken are frames 0, 10 and 20, which gives a write index of 3.
    auto block = noise<double> (2, 25);
    processor->processBlock (block, midi);

    auto& vectorscope = lissajous->getScope();
    EXPECT_EQ (vectorscope.getWriteIndex(), 3);
    EXPECT_EQ (polarSample->getScope().getWriteIndex(), 3);

    for (int k = 0; k < 3; ++k)
    {
        // The processed output at frames 0, 10 and 20, as floats (well inside +-1: unclamped).
        const auto expected = juce::Point<float> (static_cast<float> (block.getSample (0, 10 * k)), static_cast<float> (block.getSample (1, 10 * k)));
        EXPECT_EQ (vectorscope.getPoint (k), expected) << k;
        // The polar-level scope stores the same points as the vectorscope.
        EXPECT_EQ (polarLevel->getScope().getPoint (k), expected) << k;
    }
}

TEST_F (ProcessorScopes, TheFloatEntryFeedsEachPairOnce)
{
    auto block = noise<float> (2, 25);
    // The float overload of processBlock takes the same route. Point 1 is frame 10, and the count
    // of 3 shows that no pair is pushed twice.
    processor->processBlock (block, midi);
    EXPECT_EQ (lissajous->getScope().getWriteIndex(), 3);
    EXPECT_EQ (lissajous->getScope().getPoint (1), juce::Point<float> (block.getSample (0, 10), block.getSample (1, 10)));
}

TEST_F (ProcessorScopes, ADetachedScopeGetsNothing)
{
    // Only the vectorscope is detached. The polar-sample scope still gets 52 pairs from 512
    // frames, frames 0 to 510 in steps of 10.
    processor->setVectorscope (nullptr);
    auto block = noise<double> (2, 512);
    processor->processBlock (block, midi);
    EXPECT_EQ (lissajous->getScope().getWriteIndex(), 0);
    EXPECT_EQ (polarSample->getScope().getWriteIndex(), 52);
}

TEST_F (ProcessorScopes, AOneChannelBlockFeedsTheEnginesOutputForTheMissingChannel)
{
    // Loud left input: the cross feed puts a signal into the scratch right channel.
    juce::AudioBuffer<double> block (1, 400);

    // A sine of amplitude 0.5 fills the only channel for 400 frames, which gives 40 pairs.
    for (int i = 0; i < 400; ++i)
        block.setSample (0, i, 0.5 * std::sin (0.05 * i));

    processor->processBlock (block, midi);
    auto& vectorscope = lissajous->getScope();
    EXPECT_EQ (vectorscope.getWriteIndex(), 40);
    // Point 30 is frame 300, and its x is the processed sample that processBlock left in the
    // block.
    EXPECT_EQ (vectorscope.getPoint (30).x, static_cast<float> (block.getSample (0, 300)));

    auto rightEnergy = 0.0f;

    // Points 10 to 39 cover frames 100 to 390. The block has no right channel, so any y energy
    // comes from the engine's own second output.
    for (int k = 10; k < 40; ++k)
        rightEnergy += std::abs (vectorscope.getPoint (k).y);

    EXPECT_GT (rightEnergy, 0.01f);
}

TEST_F (ProcessorScopes, FeedingTheScopesAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting needs glibc or MinGW-w64, without a sanitizer";

    auto block = noise<double> (2, 512);
    // A block with no channels but 512 frames still feeds the scopes 52 pairs of the engine's
    // output.
    juce::AudioBuffer<double> empty (0, 512);
    // One pass over each kind of block runs before counting, so allocations made on first use fall
    // outside the counted span.
    processor->processBlock (block, midi);
    processor->processBlock (empty, midi);

    for (auto scaling : { false, true })
    {
        lissajous->getScope().rmsScaling = scaling;
        polarSample->getScope().rmsScaling = scaling;
        polarLevel->getScope().rmsScaling = scaling;

        // The counter covers eight blocks for each setting of rmsScaling, from its construction
        // until count() is read.
        const AllocationCounter counter;

        for (int round = 0; round < 4; ++round)
        {
            processor->processBlock (block, midi);
            processor->processBlock (empty, midi);
        }

        EXPECT_EQ (counter.count(), 0) << "RMS scaling " << scaling;
    }

    // Two warm-up blocks plus 2 settings times 4 rounds times 2 blocks give 18 blocks. The empty
    // blocks count too, since they also have 512 frames.
    EXPECT_EQ (lissajous->getScope().getWriteIndex(), 18 * 52); // 18 blocks of 512 frames, 52 pairs each
}

TEST_F (ProcessorScopes, ABlockWithoutChannelsSwitchesThePolarLevelScopeOffOnTheMessageThread)
{
    juce::AudioBuffer<double> empty (0, 64);
    // The zero-channel block is what leaves a switch-off request for the polar-level scope.
    processor->processBlock (empty, midi);

    // The audio thread only noted it; the scopes are still fed the engine's output.
    EXPECT_TRUE (polarLevel->getScope().isActive());
    // With 64 frames, frames 0 to 60 in steps of 10 are taken, giving 7 pairs.
    EXPECT_EQ (lissajous->getScope().getWriteIndex(), 7);

    // This call stands for the message-thread side: it applies the pending request, and only to
    // the polar-level scope.
    processor->handlePendingDisplaySwitchOff();
    EXPECT_FALSE (polarLevel->getScope().isActive());
    EXPECT_TRUE (lissajous->getScope().isActive());
    EXPECT_TRUE (polarSample->getScope().isActive());

    // Nothing pending: a later call changes nothing.
    polarLevel->getScope().setActive (true);
    processor->handlePendingDisplaySwitchOff();
    EXPECT_TRUE (polarLevel->getScope().isActive());

    // A request for a scope detached since reaches no scope.
    processor->processBlock (empty, midi);
    // The block above leaves a request, but the scope is detached before the request is handled,
    // so handling it touches no scope.
    processor->setPolarLevel (nullptr);
    processor->handlePendingDisplaySwitchOff();
    EXPECT_TRUE (polarLevel->getScope().isActive());
}
} // namespace

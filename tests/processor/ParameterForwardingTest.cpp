// From the parameter tree to the engine: the engine index map, which changes reach the engine,
// and that only changes do.

#include "ProcessorTestHelpers.h"
#include "processor/onParamChangeListener.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

using namespace ProcessorTestHelpers;

namespace
{
using case_names::PrintTo; // a case prints as its name

// One row of the engine index map: an ID string and the index parameterIndex must return for it,
// where -1 means the ID must not map to any engine slot.
struct IndexCase
{
    const char* id;
    int index;
};

/** The ID with anything but letters and digits as '_' ("empty" for none). */
std::string caseName (const IndexCase& c)
{
    // Turns an ID into a test-name suffix. The empty ID starts the name as "empty" and the loop
    // then adds nothing. Any other ID keeps its letters and digits and turns every other byte into
    // '_', so "cutoff " becomes "cutoff_". Case is kept, so "regulate" and "Regulate" stay two
    // distinct names.
    const auto id = std::string (c.id);
    std::string name = id.empty() ? "empty" : "";

    // The cast to unsigned char keeps std::isalnum defined for bytes above 127, which a plain char
    // would pass as negative values.
    for (auto ch : id)
        name += std::isalnum (static_cast<unsigned char> (ch)) ? ch : '_';

    return name;
}

class ParameterIndexTable : public ::testing::TestWithParam<IndexCase>
{
};

// The lookup is exact. Case counts ("Regulate" maps to 8, "regulate" to -1; "input" maps to 0,
// "Input" to -1), a trailing blank is not trimmed, and the empty ID maps to nothing.
TEST_P (ParameterIndexTable, MapsTheIdExactly)
{
    EXPECT_EQ (onParamChangeListener::parameterIndex (GetParam().id), GetParam().index);
}

// The engine indices run 0 to 38 in this list's order, which is not the host order checked in
// ParameterTableTest. There, fft_attack is the fourteenth parameter; here it is 35.
INSTANTIATE_TEST_SUITE_P (AllIds,
                          ParameterIndexTable,
                          ::testing::Values (
                              IndexCase { "input", 0 },
                              IndexCase { "cutoff", 1 },
                              IndexCase { "feedback_param_db", 2 },
                              IndexCase { "highshelf", 3 },
                              IndexCase { "boost_db", 4 },
                              IndexCase { "bypass", 5 },
                              IndexCase { "approach", 6 },
                              IndexCase { "enable_fc", 7 },
                              IndexCase { "Regulate", 8 },
                              IndexCase { "focus", 9 },
                              IndexCase { "width", 10 },
                              IndexCase { "output", 11 },
                              IndexCase { "wetdry", 12 },
                              IndexCase { "block_size", 13 },
                              IndexCase { "overlap", 14 },
                              IndexCase { "peak_smoother", 15 },
                              IndexCase { "rms_smoother", 16 },
                              IndexCase { "limiter_release", 17 },
                              IndexCase { "fft_size", 18 },
                              IndexCase { "window_type", 19 },
                              IndexCase { "fft_averaging", 20 },
                              IndexCase { "windowWidth", 21 },
                              IndexCase { "windowHeight", 22 },
                              IndexCase { "party_mode", 23 },
                              IndexCase { "stereoButton", 24 },
                              IndexCase { "leftButton", 25 },
                              IndexCase { "rightButton", 26 },
                              IndexCase { "midButton", 27 },
                              IndexCase { "sidesButton", 28 },
                              IndexCase { "lissajousButton", 29 },
                              IndexCase { "polarSampleButton", 30 },
                              IndexCase { "polarLevelButton", 31 },
                              IndexCase { "spectrumButton", 32 },
                              IndexCase { "settingsButton", 33 },
                              IndexCase { "infoButton", 34 },
                              IndexCase { "fft_attack", 35 },
                              IndexCase { "fft_release", 36 },
                              IndexCase { "fft_hold", 37 },
                              IndexCase { "yAxisRange", 38 },
                              IndexCase { "regulate", -1 },
                              IndexCase { "", -1 },
                              IndexCase { "cutoff ", -1 },
                              IndexCase { "Input", -1 }),
                          case_names::ByName());

//==================================================================================================
bool sameEngineParameters (const FeedEngine::Parameters& a, const FeedEngine::Parameters& b)
{
    // Compares these sixteen engine fields with exact ==. Forwarded values are expected to arrive
    // unchanged, so no tolerance is used. Any field not named here is not compared.
    return a.inputDb == b.inputDb && a.cutoffHz == b.cutoffHz && a.highShelfHz == b.highShelfHz && a.feedbackDb == b.feedbackDb
           && a.bypass == b.bypass && a.approach == b.approach && a.boostDb == b.boostDb && a.enableFc == b.enableFc
           && a.focusDb == b.focusDb && a.widthDb == b.widthDb && a.outputDb == b.outputDb && a.wetDryPercent == b.wetDryPercent
           && a.regulate == b.regulate && a.peakSmoother == b.peakSmoother && a.rmsSmoother == b.rmsSmoother && a.limiterRelease == b.limiterRelease;
}

// One forwarding row: the parameter ID, the plain value to set, and the engine field that must
// take that value.
struct ForwardCase
{
    const char* name;
    const char* id;
    float value;
    // Pointer to a double member of FeedEngine::Parameters, so one test body can read and write
    // whichever field the row names.
    double FeedEngine::Parameters::*field; // null: no engine value may change
    // Compared with exact equality. A float input that is not exact in binary has to be written as
    // the widened float, as the limiter_release row does with static_cast<double> (0.3f).
    double expected;
};

class ForwardingTable : public ::testing::TestWithParam<ForwardCase>
{
};

// Takes an engine snapshot, sets one plain value through the tree, and takes a second snapshot. It
// then checks either that nothing moved, or that exactly the named field moved to the expected
// value.
TEST_P (ForwardingTable, ChangeReachesTheEngineUnderItsIndex)
{
    const auto processor = makeProcessor();
    const auto& c = GetParam();
    // Taken before the change, so the comparison covers only what this one setPlain call forwards.
    const auto before = processor->getEngine().getParameters();

    setPlain (*processor, c.id, c.value);
    const auto after = processor->getEngine().getParameters();

    // A null field marks a parameter with no engine counterpart, such as analyser and view
    // settings. For those rows only the absence of any engine change is checked.
    if (c.field == nullptr)
    {
        EXPECT_TRUE (sameEngineParameters (before, after));
        return;
    }

    EXPECT_EQ (after.*c.field, c.expected);

    // Nothing else moved.
    auto expected = before;
    // Writing the expected value into the before-copy lets one comparison prove that no other
    // field changed.
    expected.*c.field = c.expected;
    EXPECT_TRUE (sameEngineParameters (expected, after));
}

INSTANTIATE_TEST_SUITE_P (Parameters,
                          ForwardingTable,
                          ::testing::Values (
                              ForwardCase { "Cutoff", "cutoff", 1200.0f, &FeedEngine::Parameters::cutoffHz, 1200.0 },
                              ForwardCase { "Input", "input", -3.5f, &FeedEngine::Parameters::inputDb, -3.5 },
                              ForwardCase { "Output", "output", 4.25f, &FeedEngine::Parameters::outputDb, 4.25 },
                              ForwardCase { "WetDry", "wetdry", 40.0f, &FeedEngine::Parameters::wetDryPercent, 40.0 },
                              ForwardCase { "LimiterRelease", "limiter_release", 0.3f, &FeedEngine::Parameters::limiterRelease, static_cast<double> (0.3f) },
                              ForwardCase { "FftSize", "fft_size", 3.0f, nullptr, 0.0 },
                              ForwardCase { "YAxisRange", "yAxisRange", 2.0f, nullptr, 0.0 },
                              ForwardCase { "ViewSwitch", "spectrumButton", 1.0f, nullptr, 0.0 },
                              ForwardCase { "FftAttack", "fft_attack", 5.0f, nullptr, 0.0 },
                              ForwardCase { "WindowWidth", "windowWidth", 900.0f, nullptr, 0.0 }),
                          case_names::ByName());

// Regulate starts at 1 in the tree, so it is set to 0 to make a real change. The other three start
// at 0 and are set to 1. A value equal to the current one would forward nothing, as the last test
// shows.
TEST (Forwarding, SwitchesReachTheEngineFlags)
{
    const auto processor = makeProcessor();
    const auto& engine = processor->getEngine();

    setPlain (*processor, "bypass", 1.0f);
    EXPECT_TRUE (engine.bypass.load());
    setPlain (*processor, "Regulate", 0.0f);
    EXPECT_FALSE (engine.regulate.load());
    setPlain (*processor, "approach", 1.0f);
    EXPECT_TRUE (engine.approach.load());
    setPlain (*processor, "enable_fc", 1.0f);
    EXPECT_TRUE (engine.enableFc.load());
}

// The engine's own start values (0.98 and 0.2) differ from the tree defaults (0.9 and 0.175). This
// shows that building the processor does not push the defaults into the engine; only a change
// does.
TEST (Forwarding, EngineKeepsItsOwnStartValuesUntilTheParametersChange)
{
    const auto processor = makeProcessor();
    const auto& engine = processor->getEngine();

    EXPECT_EQ (engine.rmsSmoother.load(), 0.98);
    EXPECT_EQ (engine.limiterRelease.load(), 0.2);
    EXPECT_FLOAT_EQ (plain (*processor, "rms_smoother"), 0.9f);
    EXPECT_FLOAT_EQ (plain (*processor, "limiter_release"), 0.175f);

    // Restoring a state that holds the tree's own values forwards nothing either.
    restoreState (*processor, saveState (*processor));
    EXPECT_EQ (engine.rmsSmoother.load(), 0.98);
    EXPECT_EQ (engine.limiterRelease.load(), 0.2);

    // Only the changed parameter is forwarded. limiterRelease keeps the engine's own 0.2 even
    // though the tree still holds 0.175.
    setPlain (*processor, "rms_smoother", 0.5f);
    EXPECT_EQ (engine.rmsSmoother.load(), static_cast<double> (0.5f));
    EXPECT_EQ (engine.limiterRelease.load(), 0.2);
}

TEST (Forwarding, RestoringAnIdenticalStateForwardsNothing)
{
    const auto processor = makeProcessor();
    setPlain (*processor, "cutoff", 1500.0f);
    setPlain (*processor, "limiter_release", 0.33f);
    setPlain (*processor, "peak_smoother", 0.84f);
    const auto state = saveState (*processor);

    // Created after the setup calls, so its list of changed IDs covers only the restore that
    // follows.
    NotificationCounter counter (*processor);
    restoreState (*processor, state);
    EXPECT_TRUE (counter.changed.empty());

    // A state that differs in one value forwards exactly that one.
    const auto other = makeProcessor();
    restoreState (*other, state);
    setPlain (*other, "width", 2.5f);
    restoreState (*processor, saveState (*other));
    // ASSERT stops the test before front() could be called on an empty list.
    ASSERT_EQ (counter.changed.size(), 1u);
    EXPECT_EQ (counter.changed.front(), "width");
    EXPECT_EQ (processor->getEngine().widthDb.load(), 2.5);
}

TEST (Forwarding, SettingTheSameValueAgainForwardsNothing)
{
    const auto processor = makeProcessor();
    setPlain (*processor, "focus", 3.0f);

    // The first setPlain has already moved focus to 3. The counter then sees only the repeat,
    // which must not count as a change.
    NotificationCounter counter (*processor);
    setPlain (*processor, "focus", 3.0f);
    EXPECT_TRUE (counter.changed.empty());
}
} // namespace

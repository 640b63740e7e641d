#pragma once

#include "engine/FeedEngine.h"

#include <array>
#include <span>
#include <string_view>

/** The IDs of the 38 parameters: they name the parameters in the tree, the attachments and the
    saved state, so they never change. */
namespace ParameterIds
{
inline constexpr const char* input = "input";
inline constexpr const char* cutoff = "cutoff";
inline constexpr const char* feedback = "feedback_param_db";
inline constexpr const char* highShelf = "highshelf";
inline constexpr const char* boost = "boost_db";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* approach = "approach";
inline constexpr const char* enableFc = "enable_fc";
inline constexpr const char* regulate = "Regulate";
inline constexpr const char* focus = "focus";
inline constexpr const char* width = "width";
inline constexpr const char* output = "output";
inline constexpr const char* wetDry = "wetdry";
inline constexpr const char* fftAttack = "fft_attack";
inline constexpr const char* fftRelease = "fft_release";
inline constexpr const char* blockSize = "block_size";
inline constexpr const char* overlap = "overlap";
inline constexpr const char* peakSmoother = "peak_smoother";
inline constexpr const char* rmsSmoother = "rms_smoother";
inline constexpr const char* limiterRelease = "limiter_release";
inline constexpr const char* fftSize = "fft_size";
inline constexpr const char* windowType = "window_type";
inline constexpr const char* fftAveraging = "fft_averaging";
inline constexpr const char* windowWidth = "windowWidth";
inline constexpr const char* windowHeight = "windowHeight";
inline constexpr const char* partyMode = "party_mode";
inline constexpr const char* stereoButton = "stereoButton";
inline constexpr const char* leftButton = "leftButton";
inline constexpr const char* rightButton = "rightButton";
inline constexpr const char* midButton = "midButton";
inline constexpr const char* sidesButton = "sidesButton";
inline constexpr const char* lissajousButton = "lissajousButton";
inline constexpr const char* polarSampleButton = "polarSampleButton";
inline constexpr const char* polarLevelButton = "polarLevelButton";
inline constexpr const char* spectrumButton = "spectrumButton";
inline constexpr const char* settingsButton = "settingsButton";
inline constexpr const char* infoButton = "infoButton";
inline constexpr const char* yAxisRange = "yAxisRange";

/** An ID that no parameter has; it keeps its place (37) in the engine index order. */
inline constexpr const char* fftHold = "fft_hold";
} // namespace ParameterIds

/** How a parameter's value is turned into text. */
enum class ValueToText
{
    twoDecimals, ///< exactly two decimal places
    threeDecimals, ///< exactly three decimal places
    choice, ///< the entry of the parameter's choice list at round (value)
    onOff, ///< "On" above 0.5, otherwise "Off"
    list, ///< entry number trunc (value) of a fixed list numbered from 1
    fftSize, ///< 1024 * 2^(value - 1)
    blockSizeBuckets, ///< the block size item a value belongs to
    overlapBuckets, ///< the overlap item a value belongs to
    smoothingBuckets, ///< the smoothing item a value belongs to
    framework ///< AudioParameterFloat's own: as many decimals as the interval needs
};

/** How typed text is turned into a value. */
enum class TextToValue
{
    decimal, ///< the leading decimal number (0 when there is none), never NaN or infinite
    choice, ///< index of the equal choice entry, or -1, which the range clamps to the first
    onOff, ///< 1 for exactly "On", otherwise 0
    list, ///< number of the equal entry among the first N - 1, otherwise N
    fftSize, ///< 1024, 2048, 4096 and 8192 give 1 to 4, any other whole number 5
    wholeNumber ///< the leading whole number (0 when there is none)
};

/** The processor's choice list a two-valued switch prints. */
enum class ChoiceList
{
    none,
    bypass,
    approach,
    enableFc,
    regulate
};

/** The fixed lists of the list-valued parameters, entry 1 first. */
namespace ParameterLists
{
inline constexpr std::array<const char*, 8> fftAttack { "1ms", "10ms", "20ms", "30ms", "40ms", "50ms", "75ms", "100ms" };
inline constexpr std::array<const char*, 11> fftRelease { "10ms", "50ms", "100ms", "150ms", "200ms", "250ms", "300ms", "350ms", "400ms", "450ms", "500ms" };
inline constexpr std::array<const char*, 8> windowType { "Rectangular", "Triangular", "Hann", "Hamming", "Blackman", "Blackman-Harris", "Flat Top", "Kaiser" };
inline constexpr std::array<const char*, 8> fftAveraging { "0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0" };
inline constexpr std::array<const char*, 5> yAxisRange { "-20", "-40", "-60", "-80", "-100" };

/** The items of the settings panel's boxes for the parameters whose values are not item numbers:
    each box's attachment maps item k of N to the normalised value (k - 1) / (N - 1). */
inline constexpr std::array<const char*, 5> fftSize { "1024", "2048", "4096", "8192", "16384" };
inline constexpr std::array<const char*, 7> blockSize { "64", "128", "256", "512", "1024", "2048", "4096" };
inline constexpr std::array<const char*, 8> overlap { "16", "32", "64", "128", "256", "512", "1024", "2048" };
inline constexpr std::array<const char*, 12> smoother { "0.20", "0.30", "0.40", "0.50", "0.60", "0.65", "0.70", "0.75", "0.80", "0.85", "0.90", "1.00" };
inline constexpr std::array<const char*, 12> limiterRelease { "50 ms", "65 ms", "100 ms", "125 ms", "150 ms", "175 ms", "225 ms", "280 ms", "335 ms", "390 ms", "450 ms", "500 ms" };
} // namespace ParameterLists

/** What the entries of the spectrum's time lists stand for, in seconds, entry 1 first. */
namespace ParameterSeconds
{
inline constexpr std::array<float, ParameterLists::fftAveraging.size()> fftAveraging { 0.02f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f };
inline constexpr std::array<float, ParameterLists::fftAttack.size()> fftAttack { 0.001f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.075f, 0.1f };
inline constexpr std::array<float, ParameterLists::fftRelease.size()> fftRelease { 0.01f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f };
} // namespace ParameterSeconds

/** One row of the parameter table: everything the processor needs to build one parameter. */
struct ParameterSpec
{
    const char* id;
    const char* name;
    float start, end, interval, skew, defaultValue;
    ValueToText toText;
    TextToValue fromText;
    bool meta;
    bool discrete;
    int engineIndex; ///< the index under which changes reach the engine (only 0 to 17 act)
    ChoiceList choices = ChoiceList::none;
    std::span<const char* const> listEntries = {};
};

/** The 38 parameters in tree order, which is also the host's parameter order. Every parameter is
    automatable; only the six view and panel switches are meta-parameters and only the four
    switches with choice lists are discrete. The choice switches take their end from their list's
    size when they are created (two entries each, so the end is 1). */
inline constexpr std::array<ParameterSpec, 38> parameterTable { {
    // clang-format off
    // id                               name                   start   end     interval skew  default  to text                         from text                  meta   discrete engine
    { ParameterIds::input,             "Input",               -20.0f, 20.0f,   0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 0 },
    { ParameterIds::cutoff,            "LowpassFc",           20.0f,  8000.0f, 0.0f,   1.0f, 700.0f,  ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 1 },
    { ParameterIds::feedback,          "Feedback",            6.0f,   20.0f,   0.0f,   1.0f, 6.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 2 },
    { ParameterIds::highShelf,         "HighShelf",           20.0f,  8000.0f, 0.0f,   1.0f, 950.0f,  ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 3 },
    { ParameterIds::boost,             "HighBoost",           1.0f,   10.0f,   0.0f,   1.0f, 2.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 4 },
    { ParameterIds::bypass,            "Bypass",              0.0f,   1.0f,    1.0f,   1.0f, 0.0f,    ValueToText::choice,           TextToValue::choice,      false, true,  5, ChoiceList::bypass },
    { ParameterIds::approach,          "Approach",            0.0f,   1.0f,    1.0f,   1.0f, 0.0f,    ValueToText::choice,           TextToValue::choice,      false, true,  6, ChoiceList::approach },
    { ParameterIds::enableFc,          "HighFc",              0.0f,   1.0f,    1.0f,   1.0f, 0.0f,    ValueToText::choice,           TextToValue::choice,      false, true,  7, ChoiceList::enableFc },
    { ParameterIds::regulate,          "Regulate",            0.0f,   1.0f,    1.0f,   1.0f, 1.0f,    ValueToText::choice,           TextToValue::choice,      false, true,  8, ChoiceList::regulate },
    { ParameterIds::focus,             "Focus",               0.0f,   6.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 9 },
    { ParameterIds::width,             "Width",               0.0f,   6.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 10 },
    { ParameterIds::output,            "Output",              -20.0f, 20.0f,   0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 11 },
    { ParameterIds::wetDry,            "WetMix",              0.0f,   100.0f,  0.0f,   1.0f, 100.0f,  ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 12 },
    { ParameterIds::fftAttack,         "FFT Attack",          1.0f,   8.0f,    1.0f,   1.0f, 2.0f,    ValueToText::list,             TextToValue::list,        false, false, 35, ChoiceList::none, ParameterLists::fftAttack },
    { ParameterIds::fftRelease,        "FFT Release",         1.0f,   11.0f,   1.0f,   1.0f, 2.0f,    ValueToText::list,             TextToValue::list,        false, false, 36, ChoiceList::none, ParameterLists::fftRelease },
    { ParameterIds::blockSize,         "BlockSize",           64.0f,  4096.0f, 1.0f,   0.3f, 512.0f,  ValueToText::blockSizeBuckets, TextToValue::wholeNumber, false, false, 13 },
    { ParameterIds::overlap,           "Overlap",             16.0f,  2048.0f, 1.0f,   0.3f, 256.0f,  ValueToText::overlapBuckets,   TextToValue::wholeNumber, false, false, 14 },
    { ParameterIds::peakSmoother,      "Peak Smoother",       0.2f,   1.0f,    0.01f,  1.4f, 0.9f,    ValueToText::smoothingBuckets, TextToValue::decimal,     false, false, 15 },
    { ParameterIds::rmsSmoother,       "RMS Smoother",        0.2f,   1.0f,    0.01f,  1.4f, 0.9f,    ValueToText::smoothingBuckets, TextToValue::decimal,     false, false, 16 },
    { ParameterIds::limiterRelease,    "Release",             0.05f,  0.5f,    0.001f, 0.7f, 0.175f,  ValueToText::threeDecimals,    TextToValue::decimal,     false, false, 17 },
    { ParameterIds::fftSize,           "FFT Size",            1.0f,   5.0f,    1.0f,   1.0f, 1.0f,    ValueToText::fftSize,          TextToValue::fftSize,     false, false, 18 },
    { ParameterIds::windowType,        "Window Type",         1.0f,   8.0f,    1.0f,   1.0f, 3.0f,    ValueToText::list,             TextToValue::list,        false, false, 19, ChoiceList::none, ParameterLists::windowType },
    { ParameterIds::fftAveraging,      "FFT Averaging",       1.0f,   8.0f,    1.0f,   1.0f, 2.0f,    ValueToText::list,             TextToValue::list,        false, false, 20, ChoiceList::none, ParameterLists::fftAveraging },
    { ParameterIds::windowWidth,       "Window Width",        760.0f, 1100.0f, 1.0f,   1.0f, 760.0f,  ValueToText::framework,        TextToValue::decimal,     false, false, 21 },
    { ParameterIds::windowHeight,      "Window Height",       650.0f, 800.0f,  1.0f,   1.0f, 650.0f,  ValueToText::framework,        TextToValue::decimal,     false, false, 22 },
    { ParameterIds::partyMode,         "Party Mode",          0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     false, false, 23 },
    { ParameterIds::stereoButton,      "Stereo Button",       0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::onOff,            TextToValue::onOff,       false, false, 24 },
    { ParameterIds::leftButton,        "Left Button",         0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::onOff,            TextToValue::onOff,       false, false, 25 },
    { ParameterIds::rightButton,       "Right Button",        0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::onOff,            TextToValue::onOff,       false, false, 26 },
    { ParameterIds::midButton,         "Mid Button",          0.0f,   1.0f,    0.0f,   1.0f, 1.0f,    ValueToText::onOff,            TextToValue::onOff,       false, false, 27 },
    { ParameterIds::sidesButton,       "Sides Button",        0.0f,   1.0f,    0.0f,   1.0f, 1.0f,    ValueToText::onOff,            TextToValue::onOff,       false, false, 28 },
    { ParameterIds::lissajousButton,   "Lissajous Button",    0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 29 },
    { ParameterIds::polarSampleButton, "Polar Sample Button", 0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 30 },
    { ParameterIds::polarLevelButton,  "Polar Level Button",  0.0f,   1.0f,    0.0f,   1.0f, 1.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 31 },
    { ParameterIds::spectrumButton,    "Spectrum Button",     0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 32 },
    { ParameterIds::settingsButton,    "Settings Button",     0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 33 },
    { ParameterIds::infoButton,        "Info Button",         0.0f,   1.0f,    0.0f,   1.0f, 0.0f,    ValueToText::twoDecimals,      TextToValue::decimal,     true,  false, 34 },
    { ParameterIds::yAxisRange,        "Y-Axis Range",        1.0f,   5.0f,    1.0f,   1.0f, 5.0f,    ValueToText::list,             TextToValue::list,        false, false, 38, ChoiceList::none, ParameterLists::yAxisRange },
    // clang-format on
} };

namespace ParameterTable
{
/** Number of parameters in the tree. */
inline constexpr int parameterCount = static_cast<int> (parameterTable.size());

/** Number of IDs the engine index map knows: the 38 parameter IDs and "fft_hold". */
inline constexpr int engineIndexCount = 39;

/** Engine index of "fft_hold", which no parameter has. */
inline constexpr int fftHoldEngineIndex = 37;

/** Position of an ID in the tree order, or -1. */
constexpr int treeIndexOf (std::string_view id) noexcept
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (id == parameterTable[i].id)
            return static_cast<int> (i);

    return -1;
}

/** The row of a parameter ID; the ID must be one of the table's. */
constexpr const ParameterSpec& rowOf (std::string_view id) noexcept
{
    return parameterTable[static_cast<size_t> (treeIndexOf (id))];
}

/** The engine index of a parameter ID, or -1. */
constexpr int engineIndexOf (std::string_view id) noexcept
{
    const auto row = treeIndexOf (id);
    return row < 0 ? -1 : parameterTable[static_cast<size_t> (row)].engineIndex;
}

/** The 39 IDs of the engine index map, in engine index order. */
constexpr std::array<const char*, engineIndexCount> makeIdsInEngineOrder() noexcept
{
    std::array<const char*, engineIndexCount> ids {};

    for (const auto& row : parameterTable)
        ids[static_cast<size_t> (row.engineIndex)] = row.id;

    ids[fftHoldEngineIndex] = ParameterIds::fftHold;
    return ids;
}

inline constexpr auto idsInEngineOrder = makeIdsInEngineOrder();

/** True when every engine index from 0 to 38 belongs to exactly one ID. */
constexpr bool engineIndicesAreAPermutation() noexcept
{
    std::array<int, engineIndexCount> uses {};

    for (const auto& row : parameterTable)
    {
        if (row.engineIndex < 0 || row.engineIndex >= engineIndexCount || row.engineIndex == fftHoldEngineIndex)
            return false;

        ++uses[static_cast<size_t> (row.engineIndex)];
    }

    ++uses[fftHoldEngineIndex];

    for (auto n : uses)
        if (n != 1)
            return false;

    return true;
}
} // namespace ParameterTable

static_assert (ParameterTable::parameterCount == 38);
static_assert (ParameterTable::engineIndicesAreAPermutation());
static_assert (ParameterTable::treeIndexOf (ParameterIds::input) == 0);
static_assert (ParameterTable::treeIndexOf (ParameterIds::fftAttack) == 13);
static_assert (ParameterTable::treeIndexOf (ParameterIds::blockSize) == 15);
static_assert (ParameterTable::treeIndexOf (ParameterIds::yAxisRange) == 37);

// The first 18 engine indices are the engine's own inputs.
static_assert (ParameterTable::engineIndexOf (ParameterIds::input) == FeedEngine::inputIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::cutoff) == FeedEngine::cutoffIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::feedback) == FeedEngine::feedbackIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::highShelf) == FeedEngine::highShelfIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::boost) == FeedEngine::boostIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::bypass) == FeedEngine::bypassIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::approach) == FeedEngine::approachIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::enableFc) == FeedEngine::enableFcIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::regulate) == FeedEngine::regulateIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::focus) == FeedEngine::focusIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::width) == FeedEngine::widthIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::output) == FeedEngine::outputIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::wetDry) == FeedEngine::wetDryIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::blockSize) == FeedEngine::blockSizeIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::overlap) == FeedEngine::overlapIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::peakSmoother) == FeedEngine::peakSmootherIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::rmsSmoother) == FeedEngine::rmsSmootherIndex);
static_assert (ParameterTable::engineIndexOf (ParameterIds::limiterRelease) == FeedEngine::limiterReleaseIndex);
static_assert (FeedEngine::parameterCount == 18);

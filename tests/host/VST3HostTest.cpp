// The built VST3 bundle loaded through JUCE's own VST3 host, as a DAW loads it: what the host
// sees of the plug-in, what the plug-in plays compared with the processor run in this process,
// its state saved through the wrapper and restored into a second instance, its editor opened and
// closed while audio runs on another thread, and its parameters fuzzed from the message thread
// and the audio thread at once, as a plug-in validator and a host's automation do.

#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include "CaseNames.h"
#include "juce/MessageLoop.h"
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#if JUCE_LINUX || JUCE_BSD
    #include <X11/Xlib.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

/** Prepares the window system for JUCE's windows, before JUCE opens any; returns true.

    X11: a bare X server, such as Xvfb without a window manager, holds none of the window manager's
    atoms until some client creates them, and JUCE's windows look them up without creating them
    and then set WM_PROTOCOLS with whatever they found: None, a fatal X error. A window manager
    creates them; here a connection of the test's own does, and stays open until the program
    ends so that the server keeps them. Without a display (listing the tests) it does nothing.
    Other window systems need nothing. */
bool prepareWindowSystem()
{
#if JUCE_LINUX || JUCE_BSD
    static const struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (display == nullptr)
                return;

            // The atoms JUCE's windows look up without creating them.
            static constexpr std::array names { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" };

            for (const auto* name : names)
                XInternAtom (display, name, False);

            XSync (display, False);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display = XOpenDisplay (nullptr);
    } windowManagerAtoms;
#endif

    return true;
}

[[maybe_unused]] const bool windowSystemPrepared = prepareWindowSystem();

/** The bundle: two folders above the plug-in's binary (Sorvane.vst3/Contents/<architecture>),
    found from this executable's folder as the build placed the two. */
juce::File bundle()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile (SORVANE_VST3_BINARY_DIR_FROM_TEST)
        .getParentDirectory()
        .getParentDirectory();
}

/** What a host finds when it scans the folder the bundle was built into, as a DAW scans its VST3
    folders: the bundle itself on Linux, the plug-in's binary inside it on Windows. */
juce::StringArray pluginFilesFound()
{
    juce::VST3PluginFormat format;
    return format.searchPathsForPlugins (juce::FileSearchPath (bundle().getParentDirectory().getFullPathName()), true, false);
}

juce::OwnedArray<juce::PluginDescription> pluginTypes()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;

    for (const auto& file : pluginFilesFound())
        format.findAllTypesForFile (types, file);

    return types;
}

/** An instance of the bundle's one plug-in, as a host creates it; null if there is none. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize)
{
    const auto types = pluginTypes();

    if (types.size() != 1)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

//==================================================================================================
TEST (HostedVst3, TheBundleHoldsOnePluginTypeNamedSorvane)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
    ASSERT_EQ (pluginFilesFound().size(), 1) << pluginFilesFound().joinIntoString (", ");
    const auto types = pluginTypes();
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Sorvane");
    EXPECT_EQ (types[0]->manufacturerName, "Sorvane");
    EXPECT_EQ (types[0]->pluginFormatName, "VST3");
    EXPECT_FALSE (types[0]->isInstrument);
    EXPECT_EQ (types[0]->numInputChannels, 2);
    EXPECT_EQ (types[0]->numOutputChannels, 2);
}

TEST (HostedVst3, HasOneStereoInputAndOneStereoOutputBus)
{
    const auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

/** The names of the programs in every program list the plug-in publishes through VST3's unit
    interface, where hosts and the VST3 validator read them. */
std::vector<juce::String> publishedProgramNames (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            const Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (client.getIComponentPtr());
            ASSERT_TRUE (units != nullptr);

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info {};
                ASSERT_EQ (units->getProgramListInfo (list, info), Steinberg::kResultOk);

                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    Steinberg::Vst::String128 name {};
                    EXPECT_EQ (units->getProgramName (info.id, program, name), Steinberg::kResultOk);
                    names.emplace_back (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
                }
            }
        }

        std::vector<juce::String> names;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.names;
}

TEST (HostedVst3, EveryProgramHasAName)
{
    const auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    // The one program, in the list JUCE's wrapper publishes.
    EXPECT_EQ (publishedProgramNames (*plugin), std::vector<juce::String> { "Default" });

    // JUCE's host lists programs only for a plug-in with a program-change parameter.
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_TRUE (plugin->getProgramName (i).isNotEmpty()) << "program " << i;
}

TEST (HostedVst3, ShowsTheProcessorsParametersWithTheirNames)
{
    const auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    const auto& own = processor->getParameters();
    const auto& hosted = plugin->getParameters();
    ASSERT_EQ (own.size(), 38);

    // The processor offers hosts no bypass parameter, so JUCE's wrapper adds one of its own after
    // the processor's 38.
    ASSERT_EQ (hosted.size(), own.size() + 1);
    EXPECT_EQ (plugin->getBypassParameter(), hosted.getLast());

    for (int i = 0; i < own.size(); ++i)
    {
        EXPECT_EQ (hosted[i]->getName (128), own[i]->getName (128)) << "parameter " << i;
        EXPECT_FLOAT_EQ (hosted[i]->getValue(), own[i]->getValue()) << own[i]->getName (128);
    }
}

//==================================================================================================
// Noise through the hosted plug-in and through the processor run here, block by block: the same
// samples but for float rounding, in either precision the host may choose.

struct PlayCase
{
    double sampleRate;
    bool doublePrecision;
};

std::string caseName (const PlayCase& c) { return std::to_string (static_cast<int> (c.sampleRate)) + (c.doublePrecision ? "Double" : "Float"); }

class HostedVst3Plays : public ::testing::TestWithParam<PlayCase>
{
protected:
    /** Plays a second of noise through both in blocks of varying size; returns the largest
        difference between their outputs and checks that the plug-in changed the signal. */
    template<typename Sample>
    double largestDifference (juce::AudioPluginInstance& plugin, SorvanePluginAudioProcessor& processor, double sampleRate)
    {
        std::mt19937 rng (44);
        std::uniform_real_distribution<Sample> noise (-0.5, 0.5);
        juce::MidiBuffer midi;
        juce::AudioBuffer<Sample> hosted (2, maxBlockFrames), own (2, maxBlockFrames);
        double largest = 0.0, largestChange = 0.0;

        for (size_t blockIndex = 0, done = 0; done < static_cast<size_t> (sampleRate); ++blockIndex)
        {
            const auto frames = blockFrames[blockIndex % blockFrames.size()];
            hosted.setSize (2, frames, false, false, true);
            own.setSize (2, frames, false, false, true);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    own.setSample (c, i, noise (rng));

            hosted.makeCopyOf (own, true);
            const auto input = own;
            plugin.processBlock (hosted, midi);
            processor.processBlock (own, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                {
                    largest = std::max (largest, std::abs (static_cast<double> (hosted.getSample (c, i)) - own.getSample (c, i)));
                    largestChange = std::max (largestChange, std::abs (static_cast<double> (own.getSample (c, i)) - input.getSample (c, i)));
                }

            done += static_cast<size_t> (frames);
        }

        EXPECT_GT (largestChange, 0.01) << "the comparison needs output that differs from the input";
        return largest;
    }

    static constexpr int maxBlockFrames = 512;
    static constexpr std::array<int, 4> blockFrames { 512, 97, 480, 1 };
};

TEST_P (HostedVst3Plays, WhatTheProcessorPlays)
{
    const auto c = GetParam();
    const auto plugin = loadPlugin (c.sampleRate, maxBlockFrames);
    ASSERT_NE (plugin, nullptr);
    plugin->setProcessingPrecision (c.doublePrecision ? juce::AudioProcessor::doublePrecision : juce::AudioProcessor::singlePrecision);
    plugin->prepareToPlay (c.sampleRate, maxBlockFrames);

    auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    processor->setRateAndBufferSizeDetails (c.sampleRate, maxBlockFrames);
    processor->prepareToPlay (c.sampleRate, maxBlockFrames);

    // Float rounding of samples within +-1 (2^-24 relative), with room for one rounding each way.
    constexpr double floatRounding = 2.0 / (1 << 24);
    const auto difference = c.doublePrecision ? largestDifference<double> (*plugin, *processor, c.sampleRate)
                                              : largestDifference<float> (*plugin, *processor, c.sampleRate);
    EXPECT_LE (difference, floatRounding);

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          HostedVst3Plays,
                          ::testing::Values (PlayCase { 44100.0, false }, PlayCase { 44100.0, true }, PlayCase { 96000.0, false }, PlayCase { 96000.0, true }),
                          case_names::ByName());

//==================================================================================================
TEST (HostedVst3, StateSavedThroughTheWrapperRestoresEveryParameterInASecondInstance)
{
    const auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (48000.0, 512);

    // Every parameter to a value of its own that its range allows.
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    const auto& own = processor->getParameters();
    std::vector<float> wanted;

    for (int i = 0; i < own.size(); ++i)
    {
        const auto& range = dynamic_cast<const juce::RangedAudioParameter&> (*own[i]).getNormalisableRange();
        const auto value = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (static_cast<float> ((i * 37) % 100) / 100.0f)));
        wanted.push_back (value);
        first->getParameters()[i]->setValueNotifyingHost (value);
    }

    // The host hands the changes over with the next block, as a DAW does.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    first->processBlock (block, midi);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    const auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (int i = 0; i < own.size(); ++i)
    {
        const auto name = own[i]->getName (128);
        EXPECT_NEAR (first->getParameters()[i]->getValue(), wanted[static_cast<size_t> (i)], 1.0e-6f) << name;
        EXPECT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << name;
    }

    // The second instance does not just start where the first was set: its defaults differ.
    int atDefault = 0;

    for (int i = 0; i < own.size(); ++i)
        atDefault += wanted[static_cast<size_t> (i)] == own[i]->getDefaultValue() ? 1 : 0;

    EXPECT_LT (atDefault, 10);
    first->releaseResources();
}

//==================================================================================================
/** Plays noise through a plug-in on a thread of its own, as a host's audio thread does: blocks of
    a fixed size at about the pace of the sample rate. A host's automation, if given, runs on the
    thread before each block. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& pluginToPlay,
                          int framesPerBlock = 256,
                          double sampleRate = 48000.0,
                          std::function<void()> automationToRun = {})
        : plugin (pluginToPlay),
          blockFrames (framesPerBlock),
          blockDuration (static_cast<double> (framesPerBlock) / sampleRate),
          automation (std::move (automationToRun))
    {
        thread = std::thread ([this]
                              { run(); });
    }

    ~AudioThread() { stop(); }

    /** Ends the loop after the block in progress and waits for the thread. */
    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    long blocks() const noexcept { return blocksPlayed.load(); }
    bool allFinite() const noexcept { return finite.load(); }

private:
    void run()
    {
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        juce::AudioBuffer<float> block (2, blockFrames);
        juce::MidiBuffer midi;

        while (running)
        {
            if (automation)
                automation();

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, noise (rng));

            plugin.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    if (! std::isfinite (block.getSample (c, i)))
                        finite = false;

            ++blocksPlayed;
            std::this_thread::sleep_for (blockDuration);
        }
    }

    juce::AudioPluginInstance& plugin;
    const int blockFrames;
    const std::chrono::duration<double> blockDuration;
    const std::function<void()> automation;
    std::atomic<bool> running { true };
    std::atomic<long> blocksPlayed { 0 };
    std::atomic<bool> finite { true };
    std::thread thread;
};

TEST (HostedVst3, EditorOpensAndClosesWhileAudioRuns)
{
    const auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (plugin->hasEditor());

    {
        const AudioThread audio (*plugin);

        for (int round = 0; round < 2; ++round)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);

            // On screen in a window of its own, with the message loop running as in a host.
            editor->setOpaque (true);
            editor->addToDesktop (0);
            editor->setVisible (true);
            const auto blocksBefore = audio.blocks();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (800);

            EXPECT_EQ (editor->getWidth(), 760);
            EXPECT_EQ (editor->getHeight(), 650);
            EXPECT_TRUE (runMessageLoopUntil ([&]
                                              { return audio.blocks() > blocksBefore; },
                                              10000))
                << "audio ran while the editor was open";

            editor.reset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        }

        EXPECT_TRUE (audio.allFinite());
    }

    plugin->releaseResources();
}

/** The normalised value the plug-in keeps of a normalised value set through the host: snapped
    to the parameter's range, as the processor's own parameter snaps it. */
float keptValue (const juce::AudioProcessorParameter& own, float set)
{
    const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&> (own);
    return ranged.convertTo0to1 (ranged.convertFrom0to1 (set));
}

/** Restores the plug-in's state, saved through the wrapper, into `reader`: the reader's
    parameters then show the values the plug-in keeps. */
void readStateInto (juce::AudioPluginInstance& plugin, juce::AudioPluginInstance& reader)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    reader.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

/** Whether the editor itself writes a parameter: the window's size when it lays itself out, and
    the six tabs, which switch one another off. */
bool editorWrites (const char* parameterID)
{
    using namespace ParameterIds;

    for (const auto* id : { windowWidth, windowHeight, lissajousButton, polarSampleButton, polarLevelButton, spectrumButton, settingsButton, infoButton })
        if (std::string_view (id) == parameterID)
            return true;

    return false;
}

// Opening the editor in a host changes none of the values the host has set, but for those the
// editor writes itself.
TEST (HostedVst3, OpeningTheEditorLeavesTheValuesTheHostSet)
{
    const auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    const auto reader = loadPlugin (48000.0, 512);
    ASSERT_NE (reader, nullptr);
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    const auto& own = processor->getParameters();

    // Values between a switch's two ends, at the middle that a button reads as on and around it,
    // and between a list's entries, as automation sets them. Of the spectrum's view switches,
    // Right gets 0.5 and Mid 0.8; the Y-axis range an entry other than the one a new display
    // shows.
    constexpr std::array<float, 4> values { 0.5f, 0.8f, 0.3f, 0.25f };
    std::vector<int> checked;

    for (int i = 0; i < own.size(); ++i)
    {
        if (editorWrites (parameterTable[static_cast<size_t> (i)].id))
            continue;

        plugin->getParameters()[i]->setValue (values[static_cast<size_t> (i) % values.size()]);
        checked.push_back (i);
    }

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (block, midi);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    readStateInto (*plugin, *reader);

    for (const auto i : checked)
        EXPECT_NEAR (reader->getParameters()[i]->getValue(), keptValue (*own[i], values[static_cast<size_t> (i) % values.size()]), 1.0e-6f) << own[i]->getName (128);

    plugin->releaseResources();
}

//==================================================================================================
// What a plug-in validator does when it fuzzes the parameters of a plug-in that a host plays:
// random values set from the message thread, with the texts a host shows for them, and from the
// audio thread as a host's automation, while the editor is opened, shown and closed again and
// the host stops the plug-in and prepares it for other sample rates and block sizes. A fault
// that needs the two threads to meet in the plug-in (an editor, a display or a listener used
// after it is gone, a block's buffers changed under the audio thread) shows here as wrong
// values or output, and under AddressSanitizer or ThreadSanitizer as the fault itself.

/** The seed of the fuzzing: SORVANE_FUZZ_SEED when it is set, so that a failing case can be
    repeated, otherwise a fixed one. The values each thread sets follow from it; how the two
    threads interleave does not. */
unsigned fuzzSeed()
{
    if (const auto* text = std::getenv ("SORVANE_FUZZ_SEED"))
        return static_cast<unsigned> (std::strtoul (text, nullptr, 10));

    return 20240611u;
}

struct FuzzRound
{
    double sampleRate;
    int blockFrames;
};

/** The three rates and three block sizes a validator tries, each rate with two of the sizes. */
constexpr std::array<FuzzRound, 6> fuzzRounds { { { 44100.0, 64 }, { 48000.0, 512 }, { 96000.0, 1024 }, { 44100.0, 1024 }, { 48000.0, 64 }, { 96000.0, 512 } } };

TEST (HostedVst3, ParameterFuzzingFromBothThreadsWhileTheEditorComesAndGoes)
{
    const auto seed = fuzzSeed();
    std::cout << "parameter fuzzing seed " << seed << " (SORVANE_FUZZ_SEED=" << seed << " repeats it)" << std::endl;
    RecordProperty ("seed", std::to_string (seed));

    const auto plugin = loadPlugin (fuzzRounds[0].sampleRate, fuzzRounds[0].blockFrames);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // The values the plug-in keeps are read through its state, restored into a second instance.
    const auto reader = loadPlugin (48000.0, 512);
    ASSERT_NE (reader, nullptr);

    // The processor's own parameters give the values the plug-in keeps.
    const auto processor = std::make_unique<SorvanePluginAudioProcessor>();
    const auto& own = processor->getParameters();
    const auto& hosted = plugin->getParameters();
    ASSERT_EQ (hosted.size(), own.size() + 1);

    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    // The editor is opened or closed in the middle of each round, so that it also stays open
    // across every other stop and preparation, as a host may leave it.
    constexpr int slicesPerHalfRound = 5;
    constexpr int changesPerSlice = 4;
    constexpr int sliceMs = 15;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    const auto openOrCloseTheEditor = [&]
    {
        if (editor != nullptr)
        {
            editor.reset();
            EXPECT_EQ (plugin->getActiveEditor(), nullptr);
            return;
        }

        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // On screen in a window of its own, as a host shows it.
        editor->setOpaque (true);
        editor->addToDesktop (0);
        editor->setVisible (true);
    };

    for (size_t roundNumber = 0; roundNumber < fuzzRounds.size(); ++roundNumber)
    {
        const auto round = fuzzRounds[roundNumber];
        SCOPED_TRACE (std::to_string (static_cast<int> (round.sampleRate)) + " Hz, blocks of " + std::to_string (round.blockFrames));

        // Every other parameter is the message thread's, the rest the audio thread's, the other
        // way round in the next round; the wrapper's bypass and the parameters the editor writes
        // are always the audio thread's. What the message thread sets, only the message thread
        // changes, so that its last value is the one the plug-in must keep.
        std::vector<int> messageThreadsParameters, audioThreadsParameters;

        for (int i = 0; i < hosted.size(); ++i)
        {
            const auto audioThreads = i >= own.size() || editorWrites (parameterTable[static_cast<size_t> (i)].id)
                                      || (static_cast<size_t> (i) + roundNumber) % 2 == 1;
            (audioThreads ? audioThreadsParameters : messageThreadsParameters).push_back (i);
        }

        // The host's automation: one parameter to a random value before each block.
        auto automation = [&hosted, &audioThreadsParameters, automationRng = std::mt19937 (seed + 1 + static_cast<unsigned> (roundNumber))]() mutable
        {
            std::uniform_int_distribution<size_t> pick (0, audioThreadsParameters.size() - 1);
            std::uniform_real_distribution<float> automationUnit (0.0f, 1.0f);
            hosted[audioThreadsParameters[pick (automationRng)]]->setValue (automationUnit (automationRng));
        };

        // The message thread sets its parameters in turns, each in an order of its own, so that
        // every one of them is set several times a round.
        std::vector<int> turn;
        std::vector<std::optional<float>> lastSet (static_cast<size_t> (own.size()));

        // A value set as a validator sets it, with the texts a host shows for it and reads back.
        const auto fuzzFromTheMessageThread = [&]
        {
            if (turn.empty())
            {
                turn = messageThreadsParameters;
                std::shuffle (turn.begin(), turn.end(), rng);
            }

            const auto index = turn.back();
            turn.pop_back();
            auto& parameter = *hosted[index];
            const auto value = unit (rng);
            parameter.setValue (value);
            lastSet[static_cast<size_t> (index)] = value;

            const auto text = parameter.getText (value, 1024);
            EXPECT_TRUE (text.isNotEmpty()) << parameter.getName (128) << " at " << value;
            EXPECT_EQ (parameter.getCurrentValueAsText(), text) << parameter.getName (128);
            const auto valueOfText = parameter.getValueForText (text);
            EXPECT_TRUE (valueOfText >= 0.0f && valueOfText <= 1.0f) << parameter.getName (128) << ": " << text;
        };

        plugin->prepareToPlay (round.sampleRate, round.blockFrames);

        {
            AudioThread audio (*plugin, round.blockFrames, round.sampleRate, automation);

            for (int half = 0; half < 2; ++half)
            {
                if (half == 1)
                    openOrCloseTheEditor();

                for (int slice = 0; slice < slicesPerHalfRound; ++slice)
                {
                    for (int i = 0; i < changesPerSlice; ++i)
                        fuzzFromTheMessageThread();

                    juce::MessageManager::getInstance()->runDispatchLoopUntil (sliceMs);
                }
            }

            audio.stop();
            EXPECT_GT (audio.blocks(), 0);
            EXPECT_TRUE (audio.allFinite());
        }

        // The host hands the last changes over with the next block, as a DAW does.
        juce::AudioBuffer<float> block (2, round.blockFrames);
        block.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (block, midi);

        readStateInto (*plugin, *reader);

        for (const auto index : messageThreadsParameters)
        {
            const auto& last = lastSet[static_cast<size_t> (index)];
            ASSERT_TRUE (last.has_value());
            EXPECT_NEAR (reader->getParameters()[index]->getValue(), keptValue (*own[index], *last), 1.0e-6f) << own[index]->getName (128);
        }

        plugin->releaseResources();
    }

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}
} // namespace

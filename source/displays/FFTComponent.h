#pragma once

#include "displays/FrameClock.h"
#include "displays/PixelCanvas.h"
#include "displays/StaticLayer.h"
#include "look/AppDesMenuLookAndFeel.h"
#include "look/PillButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

/** The spectrum analyser: analysis of the processed signal in five channel views, and its display.

    The processor pushes every sample pair on the audio thread. Each pair gives five views (stereo,
    left, right, mid, sides); every hop of new samples the analyser windows the latest N samples of
    each view, takes their magnitude spectrum, maps it onto N/2 points spaced logarithmically from
    20 Hz to 20 kHz and updates one smoothed dB curve per view: a blend with the previous curve
    (averaging), then attack and release smoothing. The display draws the curves of the views whose
    buttons are on over a logarithmic frequency grid and a dB grid down to an adjustable floor.

    Threads: pushSample runs on the audio thread and holds analysisLock while it buffers a pair and
    analyses a completed hop. setFftOrder, setWindowType and setActive run on the message thread and
    hold the same lock only to swap in what they built beforehand (transform, window, cleared
    buffers) and to publish the curves, a copy of at most 5 x 8192 floats; the audio thread never
    waits for an allocation, a deallocation, a transform plan, a window computation or a clearing.
    Each hop publishes its curves through a wait-free triple buffer that paint reads, so a paint
    never holds up the audio thread. The coefficients and the sample rate are atomics, each read
    once per hop.

    At rest (a spectrum at the floor, or any spectrum that no longer moves) the timer finds the
    latest curves equal to those of its last repaint request and asks for no repaint.
*/
class FFTComponent : public juce::Component, public FrameTimer, public juce::Button::Listener, public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numViews = 5;
    static constexpr int minOrder = 10;
    static constexpr int maxOrder = 14;
    static constexpr int maxFftSize = 1 << maxOrder;
    static constexpr int maxPointCount = maxFftSize / 2;

    /** The lowest level a curve can show; also the level of silence. */
    static constexpr float floorDb = -100.0f;

    /** The views, in the order of the curves and buttons. */
    enum View
    {
        stereoView = 0,
        leftView,
        rightView,
        midView,
        sidesView
    };

    /** The parameters the display follows, which the editor names: the switches of the five
        view buttons (in view order), the range box's parameter, and the averaging, attack and
        release parameters, whose values are item numbers (from 1) into the times in seconds
        given beside them. The times must outlive the display. A display made without them follows
        no parameters. */
    struct ParameterBinding
    {
        std::array<const char*, numViews> viewIds;
        const char* rangeId;
        const char* averagingId;
        const char* attackId;
        const char* releaseId;
        std::span<const float> averagingSeconds;
        std::span<const float> attackSeconds;
        std::span<const float> releaseSeconds;
    };

    explicit FFTComponent (ParameterBinding parameters = {});
    ~FFTComponent() override;

    //==============================================================================
    // Analysis

    /** Audio thread: buffers one sample pair; analyses when a hop is complete. */
    void pushSample (float left, float right) noexcept;

    /** Message thread: switches the analysis on or off. A change clears the buffers and curves. */
    void setActive (bool on);

    /** Message thread: clears the buffers and curves of an active analyser whose feed pauses;
        the position within the current hop stays. */
    void forgetSignal();

    /** Audio thread: the analysis moves on as `count` pushed pairs would move it, without their
        samples or the analyses they would have completed (the pairs that went by while the feed
        paused), so that from here on every hop ends where it would have ended. Ignored while
        inactive. */
    void skipSamples (juce::int64 count) noexcept;

    /** Message thread: changes the FFT size to 2^order (order 10 to 14) and the window; does
        nothing when the order is the current one, whatever the window. */
    void setFftOrder (int order, int windowType);

    /** Message thread: changes the window (numbered as juce::dsp::WindowingFunction's methods). */
    void setWindowType (int windowType);

    /** Any thread: the sample rate of the pushed signal. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Any thread: averaging time in seconds; sets the averaging time and its coefficient. */
    void setAveragingTime (float seconds) noexcept;

    /** Any thread: attack and release times in seconds, which set their coefficients. */
    void setAttackTime (float seconds) noexcept;
    void setReleaseTime (float seconds) noexcept;

    /** The smoothing coefficient of a display time t at 60 frames per second:
        1 - exp(-1 / (60 t)), in single precision. */
    static float coefficientForTime (float seconds) noexcept;

    /** The overlap of successive analyses for an FFT size. */
    static float overlapFor (int fftSize) noexcept;

    /** The number of new samples between analyses for an FFT size. */
    static int hopSizeFor (int fftSize) noexcept;

    /** The repaint interval in milliseconds that a size change sets. */
    static int timerIntervalFor (int fftSize) noexcept;

    /** The gain that scales the windowed samples: (N / 1024) N / (1 + overlap)^2 divided by the
        window's energy. */
    static float windowGainFor (const float* windowSamples, int fftSize, float overlap) noexcept;

    /** The frequency of display point l of P: 20 Hz times 1000^(l / P). */
    static float pointFrequency (int point, int pointCount) noexcept;

    //==============================================================================
    /** One published set of curves: pointCount points per view, in dB. */
    struct CurveSnapshot
    {
        int pointCount = 0;
        std::array<std::vector<float>, numViews> curves;
    };

    /** Message thread: the latest published curves (what paint draws). */
    const CurveSnapshot& getPublishedCurves() noexcept;

    // Message-thread views of the analysis state, for the display and for tests.
    int getFftOrder() const noexcept { return fftOrder; }
    int getFftSize() const noexcept { return fftSize; }
    int getPointCount() const noexcept { return pointCount; }
    int getHopSize() const noexcept { return hopSize; }
    int getWindowType() const noexcept { return windowType; }
    bool isActive() const noexcept { return active.load(); }
    bool hasAnalysed (int view) const noexcept { return analysed[(size_t) view].load(); }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    float getAveragingTime() const noexcept { return averaging.load().time; }
    float getAveragingCoefficient() const noexcept { return averaging.load().coefficient; }
    float getAttackCoefficient() const noexcept { return attackCoefficient.load(); }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient.load(); }

    /** How often the audio thread found analysisLock taken and had to wait for it. */
    int getAudioLockWaits() const noexcept { return audioLockWaits.load(); }

    //==============================================================================
    // Display

    /** Binds the view buttons and the range box to the parameters the display was made with
        and listens to its averaging, attack and release parameters. */
    void attachParameters (juce::AudioProcessorValueTreeState& tree);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void resized() override;

    /** Opaque inside a window that lends it its background (StaticLayer). */
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;

    float getMinDb() const noexcept { return minDb; }
    juce::TextButton& getViewButton (int view) noexcept;
    juce::ComboBox& getRangeBox() noexcept { return rangeBox; }

    /** Bounds of the controls for a component size. */
    struct ControlBounds
    {
        juce::Rectangle<int> rangeBox, stereo, left, right, mid, sides;
    };
    static ControlBounds controlBoundsFor (int width, int height) noexcept;

    // Plot geometry: the plot starts 50 pixels from the left and 35 from the top, and is 60
    // pixels narrower and 65 lower than the component.
    static constexpr int plotLeft = 50;
    static constexpr int plotTop = 35;
    static int plotWidthFor (int width) noexcept { return width - 60; }
    static int plotHeightFor (int height) noexcept { return height - 65; }

    /** x of a frequency on the logarithmic axis from 20 Hz to 20 kHz. */
    static float frequencyToX (float frequencyHz, int plotWidth) noexcept;

    /** y of a level between 0 dB (the plot's top) and minDb (its bottom). */
    static float levelToY (float db, float minDb, int plotHeight) noexcept;

    /** The grid label of a frequency: "500", "1k", "20k". */
    static juce::String frequencyLabel (int frequencyHz);

    /** The colour of a view's curve. */
    static juce::Colour viewColour (int view) noexcept;

    //==============================================================================
    /** The range box's look: a pill outline with a chevron, no text; menus as the application's. */
    class ArrowOnlyComboBoxLookAndFeel : public AppDesMenuLookAndFeel
    {
    public:
        void drawComboBox (juce::Graphics&,
                           int width,
                           int height,
                           bool isButtonDown,
                           int buttonX,
                           int buttonY,
                           int buttonW,
                           int buttonH,
                           juce::ComboBox&) override;
    };

private:
    /** The repaint interval while the analysis is on, until a size change sets its own. */
    static constexpr int activeTimerIntervalMs = 16;

    struct AveragingSetting
    {
        float time; // seconds
        float coefficient; // weight of the new spectrum in the blend with the previous curve
    };

    /** A wait-free hand-over of the latest curves from the analysis to the display: the analysis
        fills its back buffer and swaps it with the middle one; the display swaps its front buffer
        with the middle one when that holds something new. No side ever waits for the other. */
    class CurveExchange
    {
    public:
        CurveExchange();

        /** Producer side (under analysisLock): the buffer to fill, then publish(). */
        CurveSnapshot& back() noexcept { return slots[(size_t) backIndex]; }
        void publish() noexcept;

        /** Consumer side (message thread): the latest published buffer. */
        const CurveSnapshot& latest() noexcept;

    private:
        static constexpr int freshBit = 4;
        static constexpr int indexMask = 3;

        std::array<CurveSnapshot, 3> slots;
        int backIndex = 0;
        std::atomic<int> middle { 1 };
        int frontIndex = 2;
    };

    class AudioLockProbe;

    void analyseHop() noexcept;
    void analyseView (int view, float averagingPull, float averagingWeight, float attack, float release) noexcept;
    void publishCurves() noexcept;

    /** Message thread: switches the analysis on or off and swaps cleared input buffers and
        curves in, both under the lock, publishes them, and clears the buffers swapped out; the
        hop starts afresh unless told to keep its position. */
    void swapInClearedBuffers (bool activeAfter, bool keepHopPosition);

    /** Message thread: whether the published curves are those the last repaint request saw, and
        remembering them. */
    bool curvesMatchRequested (const CurveSnapshot& snapshot) const noexcept;
    void rememberRequested (const CurveSnapshot& snapshot);
    static std::vector<float> makeWindow (int size, int type);
    static std::vector<float> makePointFrequencies (int count);

    //==============================================================================
    // Analysis fields. The buffers are allocated once at the largest size; the current size uses
    // their beginning, and entries beyond it are kept at zero (input) and floorDb (curves).
    int fftOrder = 11;
    int fftSize = 1 << 11;
    int pointCount = (1 << 11) / 2;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    float windowGain = 0.0f;
    std::vector<float> pointFrequencies;
    int windowType = juce::dsp::WindowingFunction<float>::hann;
    std::array<std::vector<float>, numViews> inputBuffers;
    std::array<std::vector<float>, numViews> fftBuffers;
    std::array<std::vector<float>, numViews> curves;
    std::array<std::vector<float>, numViews> smoothedCurves;
    std::array<std::atomic<bool>, numViews> analysed {};
    CurveExchange publishedCurves;
    int writeCount = 0;
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<AveragingSetting> averaging { AveragingSetting { 0.05f, 0.3f } };
    std::atomic<float> attackCoefficient;
    std::atomic<float> releaseCoefficient;
    std::atomic<bool> active { false };

    // Cleared buffers that setActive swaps in, so a switch never clears under the lock.
    std::array<std::vector<float>, numViews> spareInputBuffers;
    std::array<std::vector<float>, numViews> spareCurves;
    std::array<std::vector<float>, numViews> spareSmoothedCurves;

    // Audio-thread scratch of the analysis: magnitudes of the current view, and the bin and
    // interpolation weight of every display point for the current hop.
    std::vector<float> magnitudes;
    std::vector<int> pointBins;
    std::vector<float> pointWeights;
    std::vector<float> pointAmplitudes;
    double pointTableRate = -1.0;
    int pointTableSize = 0;
    std::atomic<int> audioLockWaits { 0 };

    //==============================================================================
    // Display fields. The look-and-feels come first so that they outlive the controls using them.
    std::unique_ptr<PillButtonLookAndFeel> pillLookAndFeel;
    std::unique_ptr<ArrowOnlyComboBoxLookAndFeel> arrowLookAndFeel;
    juce::TextButton stereoViewButton, leftViewButton, rightViewButton, midViewButton, sidesViewButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> stereoAttachment, leftAttachment,
        rightAttachment, midAttachment, sidesAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rangeAttachment;
    juce::ComboBox rangeBox;
    float minDb = floorDb;
    juce::AudioProcessorValueTreeState* attachedTree = nullptr;
    const ParameterBinding binding;

    /** The tint, the grids and their labels. */
    void paintGrid (juce::Graphics& g, int width, int height) const;

    // What paint works with, kept between frames so that a frame allocates nothing.
    std::vector<juce::Point<float>> curvePoints;

    /** The curves and analysed views as the last repaint request saw them (message thread). */
    std::array<std::vector<float>, numViews> requestedCurves;
    std::array<bool, numViews> requestedAnalysed {};
    int requestedPointCount = -1;
    StaticLayer staticLayer;
    PixelCanvas canvas;

    int hopSize = hopSizeFor (1 << 11);
    juce::CriticalSection analysisLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTComponent)
};

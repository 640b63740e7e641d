/*
 * Builds the three scope frames and keeps their polarity line and balance strip in step with the
 * scope. Each constructor assembles the children through buildFrame, starts the strip's timer and
 * its own, and sets a starting size; the resized that follows lays the children out from the
 * height alone. On every tick the frame copies the scope's correlation into the polarity line,
 * which is repainted only on a change. It then moves the strip's value one smoothing step towards
 * the balance of the scope's left and right levels, and the strip decides for itself when to
 * repaint.
 */
#include "displays/DisplayFrames.h"
#include "displays/FrameClock.h"

namespace
{

/** Gives the polarity line a new value, and repaints it when the value changed. */
void showCorrelation (PolarityLine& line, float correlation)
{
    // The comparison is exact: any change in the float, however small, repaints, and an unchanged
    // value costs nothing.
    if (correlation == line.value)
        return;

    line.value = correlation;
    RepaintPacer::repaintPaced (line);
}
constexpr int polarityLineWidth = 40;
constexpr int polarityLineGap = 10;
constexpr int stripGap = 10;
constexpr int stripHeight = 30;
constexpr int labelHeight = 20;

/** Width of the polar scopes over their height. */
constexpr double wideAspect = 1.9;

// The two weights sum to 1, so the value never overshoots the target; each step closes 15 % of the
// remaining distance.
constexpr float balanceKeep = 0.85f;
constexpr float balanceTake = 0.15f;

/** Shortest time between two updates of the polar sample frame, in seconds. */
constexpr double minimumUpdateInterval = 0.016;

DisplayFrame::Layout layoutFor (int scopeWidth, int scopeHeight) noexcept
{
    // For a height of 240 the square layout has side 180: the scope is 180 by 180 at the origin,
    // the polarity line sits at x 190 and is 40 wide, the strip is 30 high at y 190, the label is
    // 20 high at y 220 and ends at 240, and the frame width is 180 + 10 + 40 = 230.
    return { { 0, 0, scopeWidth, scopeHeight },
             { scopeWidth + polarityLineGap, 0, polarityLineWidth, scopeHeight },
             { 0, scopeHeight + stripGap, scopeWidth, stripHeight },
             { 0, scopeHeight + stripGap + stripHeight, scopeWidth, labelHeight },
             scopeWidth + polarityLineGap + polarityLineWidth };
}

/** The frames set their own width from their height; the resized() that this causes finds the
    same bounds and changes nothing. */
void applyLayout (juce::Component& frame,
                  const DisplayFrame::Layout& layout,
                  juce::Component& scope,
                  juce::Component& polarityLine,
                  juce::Component& balanceStrip,
                  juce::Component& label)
{
    scope.setBounds (layout.scope);
    polarityLine.setBounds (layout.polarityLine);
    balanceStrip.setBounds (layout.balanceStrip);
    label.setBounds (layout.label);
    frame.setSize (layout.frameWidth, frame.getHeight());
}

/** Construction steps shared by the three frames: children sized, shown and added in order,
    caption set. */
void buildFrame (juce::Component& frame,
                 juce::Component& scope,
                 juce::Component& polarityLine,
                 juce::Component& balanceStrip,
                 juce::Label& label,
                 juce::Point<int> stripSize)
{
    // These sizes hold only until the first resized sets the real bounds, which give the polarity
    // line the scope's height.
    polarityLine.setSize (polarityLineWidth, 200);
    balanceStrip.setSize (stripSize.x, stripSize.y);

    for (auto* child : { &scope, &polarityLine, &balanceStrip, static_cast<juce::Component*> (&label) })
        frame.addAndMakeVisible (child);
}

void setCaption (juce::Label& label, const juce::String& caption)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

DisplayFrame::Layout DisplayFrame::squareLayout (int height) noexcept
{
    // Heights below 60 give a zero-sized scope rather than negative bounds.
    const auto s = std::max (0, height - bottomSpace);
    return layoutFor (s, s);
}

DisplayFrame::Layout DisplayFrame::wideLayout (int height) noexcept
{
    const auto s = std::max (0, height - bottomSpace);
    return layoutFor (static_cast<int> (static_cast<double> (s) * wideAspect), s);
}

float DisplayFrame::balanceTarget (float left, float right) noexcept
{
    if (left == 0.0f && right == 0.0f)
        return 0.0f;

    // Left 0.5 and right 1.0 give 0.5 / 1.5, about 0.33, towards the right; infinite or NaN levels
    // make the quotient non-finite and fall back to the centre.
    const auto target = (right - left) / (right + left);
    return std::isfinite (target) ? target : 0.0f;
}

float DisplayFrame::smoothBalance (float value, float target) noexcept
{
    // Starting from 0 with the target held at 1, the value is about 0.897 after 14 steps, since
    // 0.85 to the 14th power is about 0.103; at 33 ms per step that takes under half a second.
    return balanceKeep * value + balanceTake * target;
}

//==============================================================================
VectorscopeContainer::VectorscopeContainer()
{
    buildFrame (*this, scope, polarityLine, balanceStrip, label, { 200, 30 });
    balanceStrip.startTimer (33);
    startTimer (timerIntervalMs);
    setCaption (label, "Lissajous");
    // setSize triggers resized, which sets the width from the height: at a height of 240 this
    // frame ends up 230 wide, not 250.
    setSize (250, 240);
}

VectorscopeContainer::~VectorscopeContainer() = default;

void VectorscopeContainer::resized()
{
    applyLayout (*this, DisplayFrame::squareLayout (getHeight()), scope, polarityLine, balanceStrip, label);
}

void VectorscopeContainer::timerCallback()
{
    showCorrelation (polarityLine, scope.correlation.load());

    // The strip repaints itself on its own timer.
    const auto target = DisplayFrame::balanceTarget (scope.levelLeft.load(), scope.levelRight.load());
    balanceStrip.value = DisplayFrame::smoothBalance (balanceStrip.value, target);
}

//==============================================================================
PolarSampleContainer::PolarSampleContainer()
{
    buildFrame (*this, scope, polarityLine, balanceStrip, label, { 200, 30 });
    balanceStrip.startTimer (16);
    startTimer (timerIntervalMs);
    setCaption (label, "Polar Sample");
    setSize (350, 240);
}

PolarSampleContainer::~PolarSampleContainer() = default;

void PolarSampleContainer::resized()
{
    applyLayout (*this, DisplayFrame::wideLayout (getHeight()), scope, polarityLine, balanceStrip, label);
}

void PolarSampleContainer::timerCallback()
{
    // The editor hides this frame by clearing its own flag; while hidden the strip keeps its value.
    if (! isVisible())
        return;

    // Limits the rate of updates; with the default clock, lastRepaintMs starts at 0, so the first
    // visible tick is never held back.
    if (static_cast<double> (clock() - lastRepaintMs) * 0.001 < minimumUpdateInterval)
        return;

    showCorrelation (polarityLine, scope.correlation.load());

    const auto target = DisplayFrame::balanceTarget (scope.levelLeft.load(), scope.levelRight.load());
    balanceStrip.value = DisplayFrame::smoothBalance (balanceStrip.value, target);

    // Stamped only after an update, so skipped ticks do not delay the next one.
    lastRepaintMs = clock();
}

//==============================================================================
PolarLevelContainer::PolarLevelContainer()
{
    buildFrame (*this, scope, polarityLine, balanceStrip, label, { 230, 35 });
    balanceStrip.startTimer (33);
    startTimer (timerIntervalMs);
    setCaption (label, "Polar Level");
    setSize (250, 240);
}

PolarLevelContainer::~PolarLevelContainer() = default;

void PolarLevelContainer::resized()
{
    applyLayout (*this, DisplayFrame::wideLayout (getHeight()), scope, polarityLine, balanceStrip, label);
}

void PolarLevelContainer::timerCallback()
{
    showCorrelation (polarityLine, scope.correlation.load());

    // The scope keeps its levels within -60..+6 dB; an inactive scope counts as silence.
    auto left = 0.0f;
    auto right = 0.0f;

    if (scope.isActive())
    {
        // Converts dB back to linear amplitude, 10 to the power dB / 20, because balanceTarget
        // needs linear levels: -6 dB gives about 0.5, +6 dB about 2 and -60 dB gives 0.001.
        right = std::pow (10.0f, 0.05f * scope.levelRightDb.load());
        left = std::pow (10.0f, 0.05f * scope.levelLeftDb.load());
    }

    balanceStrip.value = DisplayFrame::smoothBalance (balanceStrip.value, DisplayFrame::balanceTarget (left, right));
}

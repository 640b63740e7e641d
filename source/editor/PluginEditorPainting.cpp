// The editor's drawing: the backdrop (background colour, brightened background image and
// wordmark), drawn once per size and lent to the displays, and the opening repaints.

#include "editor/PluginEditor.h"

namespace
{
/** The wordmark is drawn at 7 % of its size, this far from the top. */
constexpr float wordmarkScale = 0.07f;
constexpr int wordmarkTop = 10;

/** trunc(x): toward zero, as a float-to-int conversion does. */
int truncToInt (float x) noexcept { return static_cast<int> (x); }
} // namespace

//==================================================================================================
juce::Image SorvanePluginAudioProcessorEditor::brightenedCopy (const juce::Image& source, float factor)
{
    if (! source.isValid())
        return {};

    auto copy = source.createCopy();

    // One bitmap access for the whole image; the colours are read unpremultiplied and written
    // back premultiplied, as getPixelAt and setPixelAt do pixel by pixel.
    juce::Image::BitmapData pixels (copy, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, pixels.getPixelColour (x, y).withMultipliedBrightness (factor));

    return copy;
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::updateBackdrop (const PixelGrid& grid)
{
    // The backdrop (colour, background and wordmark) changes only with the size, so it is drawn
    // once per size, on the device's pixels, and copied from then on: scaling the background
    // anew for every frame of the scopes cost more than the scopes themselves. A backdrop drawn
    // on a near grid serves (the editor's own paint and a display's layer may place the editor
    // differently by a rounding step).
    const auto colour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    BackdropKey key { getWidth(), getHeight(), grid, colour, brightBackground, brightWordmark };

    if (key.grid.isNear (backdropKey.grid))
        key.grid = backdropKey.grid;

    if (key == backdropKey)
        return;

    backdropKey = key;
    ++backdropVersion;
    backdrop.setImage ({});
    const auto size = grid.covering (getLocalBounds()).getBottomRight();

    if (getWidth() > 0 && getHeight() > 0)
    {
        juce::Image image (colour.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
        juce::Graphics backdropGraphics (image);

        if (! grid.isPlain())
            backdropGraphics.addTransform (grid.fromComponent());

        paintBackdrop (backdropGraphics, colour);
        backdrop.setImage (image);
    }
}

void SorvanePluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto frame = PixelGrid::of (g);
    updateBackdrop (frame.grid);

    if (backdrop.getImage().isValid())
    {
        const auto at = frame.grid.offsetFrom (backdropKey.grid);
        backdrop.drawAt (g, frame.grid, at.x, at.y);
    }
}

void SorvanePluginAudioProcessorEditor::drawBackdropUnder (juce::Graphics& g, juce::Component& component)
{
    // g paints the component; the editor's origin lies at minus the component's place in it.
    const auto frame = PixelGrid::of (g);
    const auto editor = frame.grid.moved (-getLocalPoint (&component, juce::Point<int>()));
    updateBackdrop (editor.grid);

    if (backdrop.getImage().isValid())
    {
        const auto at = editor.firstPixel + editor.grid.offsetFrom (backdropKey.grid);
        backdrop.drawAt (g, frame.grid, at.x, at.y);
    }
}

void SorvanePluginAudioProcessorEditor::paintBackdrop (juce::Graphics& g, juce::Colour colour) const
{
    g.fillAll (colour);

    if (brightBackground.isValid())
    {
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (brightBackground, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    }

    if (brightWordmark.isValid())
    {
        // 7 % of the image's size, centred horizontally; x comes from the unrounded width.
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto scaledW = wordmarkScale * static_cast<float> (brightWordmark.getWidth());
        const auto scaledH = wordmarkScale * static_cast<float> (brightWordmark.getHeight());
        g.drawImage (brightWordmark,
                     truncToInt ((static_cast<float> (getWidth()) - scaledW) * 0.5f),
                     wordmarkTop,
                     truncToInt (scaledW),
                     truncToInt (scaledH),
                     0,
                     0,
                     brightWordmark.getWidth(),
                     brightWordmark.getHeight());
    }
}

void SorvanePluginAudioProcessorEditor::lookAndFeelChanged()
{
    setOpaque (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).isOpaque());
}

void SorvanePluginAudioProcessorEditor::requestRepaint (juce::Component& component, juce::Rectangle<int> area)
{
    framePacer.request (component, area);
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::timerCallback()
{
    const auto elapsedSeconds = static_cast<float> ((nowMs() - openingStartMs) / 1000.0);

    if (elapsedSeconds < openingSeconds)
        framePacer.request (getLocalBounds());
    else
        stopTimer();
}

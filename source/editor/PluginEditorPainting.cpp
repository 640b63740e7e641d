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
void SorvanePluginAudioProcessorEditor::updateBackdrop (float scale)
{
    // The backdrop (colour, background and wordmark) changes only with the size, so it is drawn
    // once per size, at the display's pixel scale, and copied from then on: scaling the
    // background anew for every frame of the scopes cost more than the scopes themselves.
    const auto colour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    const BackdropKey key { getWidth(), getHeight(), scale, colour, brightBackground, brightWordmark };

    if (key == backdropKey)
        return;

    backdropKey = key;
    ++backdropVersion;
    backdrop.setImage ({});
    const auto width = juce::roundToInt (static_cast<float> (getWidth()) * scale);
    const auto height = juce::roundToInt (static_cast<float> (getHeight()) * scale);

    if (width > 0 && height > 0)
    {
        juce::Image image (colour.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics backdropGraphics (image);
        backdropGraphics.addTransform (juce::AffineTransform::scale (scale));
        paintBackdrop (backdropGraphics, colour);
        backdrop.setImage (image);
    }
}

void SorvanePluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    updateBackdrop (scale);

    if (! backdrop.getImage().isValid())
        return;

    const juce::Graphics::ScopedSaveState savedState (g);

    if (scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (1.0f / scale));

    backdrop.drawAt (g, 0, 0);
}

void SorvanePluginAudioProcessorEditor::drawBackdropUnder (juce::Graphics& g, juce::Component& component)
{
    updateBackdrop (backdropKey.scale > 0.0f ? backdropKey.scale : 1.0f);

    if (! backdrop.getImage().isValid())
        return;

    const auto scale = backdropKey.scale;
    const auto origin = getLocalPoint (&component, juce::Point<int>());
    g.drawImageTransformed (backdrop.getImage(), juce::AffineTransform::scale (1.0f / scale).translated (static_cast<float> (-origin.x), static_cast<float> (-origin.y)));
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

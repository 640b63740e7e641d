#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

/** An image drawn in strips of rows, only the strips that the graphics' clip reaches.

    Graphics::drawImageAt builds an edge table as tall as the whole image for every draw, whatever
    part of it the clip lets through: for a window-sized image that is a quarter of a megabyte,
    fresh from the system at every frame. Drawn a strip at a time, the tables stay small, and the
    strips outside the clip cost nothing. The strips are sub-images of the image, made once.
*/
class StripedImage
{
public:
    /** Rows per strip. */
    static constexpr int stripRows = 64;

    StripedImage() = default;

    /** Takes an image to draw (the strips refer to its pixels, which may change between draws). */
    void setImage (const juce::Image& newImage)
    {
        if (newImage == image)
            return;

        image = newImage;
        strips.clear();

        for (int y = 0; image.isValid() && y < image.getHeight(); y += stripRows)
            strips.push_back (image.getClippedImage ({ 0, y, image.getWidth(), std::min (stripRows, image.getHeight() - y) }));
    }

    const juce::Image& getImage() const noexcept { return image; }

    /** Draws the image with its top-left corner at (x, y), as Graphics::drawImageAt does. */
    void drawAt (juce::Graphics& g, int x, int y) const
    {
        const auto clip = g.getClipBounds();

        for (size_t i = 0; i < strips.size(); ++i)
        {
            const auto top = y + static_cast<int> (i) * stripRows;

            if (clip.intersects (juce::Rectangle<int> (x, top, image.getWidth(), strips[i].getHeight())))
                g.drawImageAt (strips[i], x, top);
        }
    }

private:
    juce::Image image;
    std::vector<juce::Image> strips;
};

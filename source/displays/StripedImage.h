#pragma once

#include "displays/PixelGrid.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

/** An image drawn in strips of rows, only the strips that the graphics' clip reaches.

    Graphics::drawImageAt builds an edge table as tall as the whole image for every draw, whatever
    part of it the clip lets through: for a window-sized image that is a quarter of a megabyte,
    fresh from the system at every frame. Drawn a strip at a time, the tables stay small, and the
    strips outside the clip cost nothing. The strips are sub-images of the image, made once.

    An image known to be opaque everywhere is drawn through views of its pixels that call them
    RGB: juce then copies each pixel instead of blending it, with the same result for an opaque
    pixel and at a fraction of the cost.
*/
class StripedImage
{
public:
    /** Rows per strip. */
    static constexpr int stripRows = 64;

    StripedImage() = default;

    /** Takes an image to draw (the strips refer to its pixels, which may change between draws).
        `opaque` says that every pixel of an ARGB image has full alpha whenever it is drawn. */
    void setImage (const juce::Image& newImage, bool opaque = false)
    {
        markedOpaque = opaque && newImage.isValid();

        if (newImage == image)
            return;

        image = newImage;
        strips.clear();
        opaqueViews.clear();

        for (int y = 0; image.isValid() && y < image.getHeight(); y += stripRows)
        {
            const juce::Rectangle<int> area (0, y, image.getWidth(), std::min (stripRows, image.getHeight() - y));
            strips.push_back (image.getClippedImage (area));

            if (image.getFormat() == juce::Image::ARGB)
                opaqueViews.push_back (juce::Image (juce::ImagePixelData::Ptr (new OpaqueView (image.getPixelData(), area))));
        }
    }

    const juce::Image& getImage() const noexcept { return image; }

    /** True when every pixel has full alpha: the image has no alpha channel or was given as
        opaque. */
    bool isOpaque() const noexcept { return markedOpaque || (image.isValid() && ! image.hasAlphaChannel()); }

    /** Draws the image with its top-left corner at (x, y), as Graphics::drawImageAt does. With
        `opaque` the caller vouches that every pixel now has full alpha, and an ARGB image is
        copied pixel by pixel (see above); so is one given as opaque. */
    void drawAt (juce::Graphics& g, int x, int y, bool opaque = false) const
    {
        drawAt (g, PixelGrid(), x, y, opaque);
    }

    /** Draws an image given in pixels of the grid, its top-left pixel on grid pixel (x, y), each
        pixel onto its device pixel (PixelGrid::drawImage); on the plain grid, as above. */
    void drawAt (juce::Graphics& g, const PixelGrid& grid, int x, int y, bool opaque = false) const
    {
        const auto clip = grid.covering (g.getClipBounds());
        const auto& images = (opaque || markedOpaque) && ! opaqueViews.empty() ? opaqueViews : strips;

        for (size_t i = 0; i < images.size(); ++i)
        {
            const auto top = y + static_cast<int> (i) * stripRows;

            if (clip.intersects (juce::Rectangle<int> (x, top, image.getWidth(), images[i].getHeight())))
                grid.drawImage (g, images[i], x, top);
        }
    }

private:
    /** A part of an ARGB image whose pixels are all opaque, seen as an RGB image with four bytes
        per pixel: the renderer reads red, green and blue where they lie in the ARGB pixel. */
    class OpaqueView : public juce::ImagePixelData
    {
    public:
        OpaqueView (juce::ImagePixelData::Ptr argbSource, juce::Rectangle<int> viewArea)
            : juce::ImagePixelData (juce::Image::RGB, viewArea.getWidth(), viewArea.getHeight()),
              source (std::move (argbSource)),
              area (viewArea)
        {
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            auto context = source->createLowLevelContext();
            context->clipToRectangle (area);
            context->setOrigin (area.getPosition());
            return context;
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            source->initialiseBitmapData (bitmap, x + area.getX(), y + area.getY(), mode);
            bitmap.pixelFormat = juce::Image::RGB;
        }

        juce::ImagePixelData::Ptr clone() override
        {
            juce::Image copy (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
            {
                juce::Graphics g (copy);
                g.drawImageAt (juce::Image (juce::ImagePixelData::Ptr (this)), 0, 0);
            }
            return copy.getPixelData();
        }

        std::unique_ptr<juce::ImageType> createType() const override { return source->createType(); }

    private:
        const juce::ImagePixelData::Ptr source;
        const juce::Rectangle<int> area;
    };

    juce::Image image;
    std::vector<juce::Image> strips, opaqueViews;
    bool markedOpaque = false;
};

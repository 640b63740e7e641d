#pragma once

#include "displays/StripedImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a window draws behind its children. A window that implements this lets a display draw
    the window's background under itself, so that the display can be opaque: repainting it then
    needs nothing of the window behind it.
*/
class WindowBackdrop
{
public:
    virtual ~WindowBackdrop() = default;

    /** Draws the window's background as it lies under the component (which is inside the window)
        into g, in the component's coordinates, on g's device pixels (PixelGrid): a layer drawn on
        a scaled screen's pixels gets the background at that resolution. */
    virtual void drawBackdropUnder (juce::Graphics& g, juce::Component& component) = 0;

    /** Changes whenever the background does (the window was resized, say). */
    virtual int getBackdropVersion() const noexcept = 0;

    /** True when drawBackdropUnder covers the whole component with opaque pixels. */
    virtual bool isBackdropOpaque() const noexcept { return false; }
};

/** The part of a display's picture that changes only with its size (a grid, a scale, a tint):
    drawn once into an image that every frame starts from. Inside a window with a WindowBackdrop,
    the image also holds the window's background under the display, and the display is opaque;
    elsewhere the image is transparent where nothing is drawn.

    The image lies on the pixels of the grid that the display's paint draws on (PixelGrid), from
    its first pixel, so that a frame's canvas on the same grid starts from it pixel for pixel; on
    a scaled screen it is drawn at the screen's resolution.
*/
class StaticLayer
{
public:
    /** Paints the display's static part into a graphics context of the display's size. */
    using Painter = std::function<void (juce::Graphics&)>;

    /** Makes the component opaque while it lies in a window with a backdrop (call it from the
        component's parentHierarchyChanged). */
    static void updateOpacity (juce::Component& component)
    {
        component.setOpaque (component.findParentComponentOfClass<WindowBackdrop>() != nullptr);
    }

    /** The layer for the component as it stands now, on the grid, drawn again when its size, its
        place in the window, the window's background, the grid or `contentVersion` has changed. */
    const StripedImage& forComponent (juce::Component& component, const PixelGrid& grid, int contentVersion, const Painter& paintStatic)
    {
        auto* backdrop = component.isOpaque() ? component.findParentComponentOfClass<WindowBackdrop>() : nullptr;
        const Key key { component.getWidth(),
                        component.getHeight(),
                        backdrop != nullptr ? dynamic_cast<juce::Component*> (backdrop)->getLocalPoint (&component, juce::Point<int>()) : juce::Point<int>(),
                        backdrop,
                        backdrop != nullptr ? backdrop->getBackdropVersion() : 0,
                        contentVersion,
                        grid };

        if (! (key == drawnFor) || ! layer.getImage().isValid())
        {
            drawnFor = key;

            // The grid pixels that the component touches, from the first.
            const auto size = grid.covering ({ key.width, key.height }).getBottomRight();
            juce::Image image (juce::Image::ARGB, std::max (1, size.x), std::max (1, size.y), true, juce::SoftwareImageType());
            juce::Graphics g (image);

            if (! grid.isPlain())
                g.addTransform (grid.fromComponent());

            if (backdrop != nullptr)
                backdrop->drawBackdropUnder (g, component);

            paintStatic (g);
            layer.setImage (image, backdrop != nullptr && backdrop->isBackdropOpaque());
        }

        return layer;
    }

private:
    struct Key
    {
        int width = 0, height = 0;
        juce::Point<int> position;
        WindowBackdrop* backdrop = nullptr;
        int backdropVersion = 0;
        int contentVersion = 0;
        PixelGrid grid;

        bool operator== (const Key&) const = default;
    };

    Key drawnFor;
    StripedImage layer;
};

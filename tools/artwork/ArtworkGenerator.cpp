// Draws the editor's two images, the background (1520 x 1301) and the white wordmark on a
// transparent ground (1920 x 389), and the application's icon (256 x 256), from which the
// Windows build makes its icon resource. Everything is geometry with fixed values, so the same
// build writes the same pixels every time.
//
//   sorvane_artwork <output folder>
//       Writes background.png, wordmark.png and icon.png into the folder
//       (scripts/make-artwork.sh).
//   sorvane_artwork --check <folder>
//       Draws the images and compares them with the PNG files of that name in the folder (the
//       committed resources/): prints one line per image and exits with 1 when one differs.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr int backgroundWidth = 1520;
constexpr int backgroundHeight = 1301;
constexpr int wordmarkWidth = 1920;
constexpr int wordmarkHeight = 389;
constexpr int iconSize = 256;

/** The background is drawn dark: the editor raises its brightness by half again. */
juce::Image drawBackground()
{
    juce::Image image (juce::Image::ARGB, backgroundWidth, backgroundHeight, true);
    juce::Graphics g (image);
    const auto w = static_cast<float> (backgroundWidth);
    const auto h = static_cast<float> (backgroundHeight);

    // A deep violet-black ground, a little lighter toward the upper middle where the displays sit.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF120A22), w * 0.5f, h * 0.42f, juce::Colour (0xFF05030A), w * 0.5f, h * 1.15f, true));
    g.fillAll();

    // Faint concentric arcs about the display area: the sound field between the two ears.
    const juce::Point<float> centre { w * 0.5f, h * 0.47f };

    for (int ring = 1; ring <= 14; ++ring)
    {
        const auto radius = 70.0f * static_cast<float> (ring);
        const auto alpha = 0.07f * (1.0f - static_cast<float> (ring) / 16.0f);
        g.setColour (juce::Colour (0xFF7A4FD0).withAlpha (alpha));
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        g.strokePath (arc, juce::PathStrokeType (2.0f));
    }

    // Two soft glows where the left and right meters stand.
    for (const auto x : { w * 0.09f, w * 0.91f })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x305B15B6), x, h * 0.12f, juce::Colour (0x005B15B6), x + w * 0.16f, h * 0.12f, true));
        g.fillRect (juce::Rectangle<float> (x - w * 0.16f, 0.0f, w * 0.32f, h * 0.3f));
    }

    // The control deck: a panel behind the knobs along the bottom, with a hairline edge.
    const auto deck = juce::Rectangle<float> (40.0f, h * 0.705f, w - 80.0f, h * 0.265f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF150C28), 0.0f, deck.getY(), juce::Colour (0xFF0A0614), 0.0f, deck.getBottom(), false));
    g.fillRoundedRectangle (deck, 28.0f);
    g.setColour (juce::Colour (0x40A07CE0));
    g.drawRoundedRectangle (deck.reduced (1.0f), 28.0f, 2.0f);

    // A thin divider under the header, fading out to both sides.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00C315FF), 120.0f, 0.0f, juce::Colour (0x00C315FF), w - 120.0f, 0.0f, false));
    juce::ColourGradient divider (juce::Colour (0x00C315FF), 120.0f, 0.0f, juce::Colour (0x00C315FF), w - 120.0f, 0.0f, false);
    divider.addColour (0.5, juce::Colour (0x60C315FF));
    g.setGradientFill (divider);
    g.fillRect (juce::Rectangle<float> (120.0f, h * 0.135f, w - 240.0f, 2.0f));

    // A fine dot grid, fixed spacing, barely visible.
    g.setColour (juce::Colour (0x14FFFFFF));

    for (int y = 40; y < backgroundHeight; y += 40)
        for (int x = 40; x < backgroundWidth; x += 40)
            g.fillRect (x, y, 2, 2);

    return image;
}

/** One letter of the wordmark as strokes in a box 100 units wide and tall (y down). */
juce::Path letter (char c)
{
    juce::Path p;
    constexpr auto pi = juce::MathConstants<float>::pi;

    switch (c)
    {
        case 'S':
            // Two bowls meeting in the middle (arc angles run clockwise from 12 o'clock): the
            // upper one from its right shoulder over the top and down the left to the middle,
            // the lower one on from there round the right to its lower-left shoulder.
            p.addCentredArc (50.0f, 27.5f, 42.0f, 22.5f, 0.0f, pi / 3.0f, -pi, true);
            p.addCentredArc (50.0f, 72.5f, 42.0f, 22.5f, 0.0f, 0.0f, pi * 4.0f / 3.0f, false);
            break;
        case 'O':
            p.addEllipse (5.0f, 5.0f, 90.0f, 90.0f);
            break;
        case 'R':
            p.startNewSubPath (12.0f, 95.0f);
            p.lineTo (12.0f, 5.0f);
            p.lineTo (58.0f, 5.0f);
            p.addCentredArc (58.0f, 29.0f, 24.0f, 24.0f, 0.0f, 0.0f, pi, false);
            p.lineTo (12.0f, 53.0f);
            p.startNewSubPath (48.0f, 53.0f);
            p.lineTo (88.0f, 95.0f);
            break;
        case 'V':
            p.startNewSubPath (5.0f, 5.0f);
            p.lineTo (50.0f, 95.0f);
            p.lineTo (95.0f, 5.0f);
            break;
        case 'A':
            p.startNewSubPath (5.0f, 95.0f);
            p.lineTo (50.0f, 5.0f);
            p.lineTo (95.0f, 95.0f);
            p.startNewSubPath (30.0f, 62.0f);
            p.lineTo (70.0f, 62.0f);
            break;
        case 'N':
            p.startNewSubPath (10.0f, 95.0f);
            p.lineTo (10.0f, 5.0f);
            p.lineTo (90.0f, 95.0f);
            p.lineTo (90.0f, 5.0f);
            break;
        case 'E':
            p.startNewSubPath (88.0f, 5.0f);
            p.lineTo (12.0f, 5.0f);
            p.lineTo (12.0f, 95.0f);
            p.lineTo (88.0f, 95.0f);
            p.startNewSubPath (12.0f, 50.0f);
            p.lineTo (72.0f, 50.0f);
            break;
        default:
            break;
    }

    return p;
}

juce::Image drawWordmark()
{
    juce::Image image (juce::Image::ARGB, wordmarkWidth, wordmarkHeight, true);
    juce::Graphics g (image);

    // Condensed geometric capitals: each letter's 100-unit box is drawn 0.78 times as wide as
    // it is tall.
    const juce::String word ("SORVANE");
    constexpr auto letterHeight = 230.0f;
    constexpr auto scale = letterHeight / 100.0f;
    constexpr auto condense = 0.78f;
    constexpr auto letterWidth = 100.0f * scale * condense;
    constexpr auto gap = 0.28f * letterHeight;
    const auto totalWidth = static_cast<float> (word.length()) * letterWidth + static_cast<float> (word.length() - 1) * gap;
    auto x = (static_cast<float> (wordmarkWidth) - totalWidth) * 0.5f;
    const auto y = (static_cast<float> (wordmarkHeight) - letterHeight) * 0.5f;

    g.setColour (juce::Colours::white);

    for (auto c : word)
    {
        auto path = letter (static_cast<char> (c));
        path.applyTransform (juce::AffineTransform::scale (scale * condense, scale).translated (x, y));
        g.strokePath (path, juce::PathStrokeType (28.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        x += letterWidth + gap;
    }

    return image;
}

/** The icon: the wordmark's first letter in white on a rounded square of the background's
    violet, with the background's arcs about the letter. */
juce::Image drawIcon()
{
    juce::Image image (juce::Image::ARGB, iconSize, iconSize, true);
    juce::Graphics g (image);
    const auto size = static_cast<float> (iconSize);
    const auto tile = juce::Rectangle<float> (size, size).reduced (size * 0.03f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF2A1650), size * 0.5f, size * 0.4f, juce::Colour (0xFF07040E), size * 0.5f, size * 1.1f, true));
    g.fillRoundedRectangle (tile, size * 0.18f);

    const juce::Point<float> centre { size * 0.5f, size * 0.5f };

    for (int ring = 1; ring <= 3; ++ring)
    {
        const auto radius = size * (0.2f + 0.09f * static_cast<float> (ring));
        g.setColour (juce::Colour (0xFF7A4FD0).withAlpha (0.5f - 0.12f * static_cast<float> (ring)));
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        g.strokePath (arc, juce::PathStrokeType (size * 0.02f));
    }

    g.setColour (juce::Colour (0xFFC315FF).withAlpha (0.8f));
    g.drawRoundedRectangle (tile.reduced (size * 0.01f), size * 0.17f, size * 0.015f);

    // The letter in a box of 0.5 of the icon, condensed as in the wordmark.
    constexpr auto condense = 0.78f;
    const auto letterHeight = size * 0.5f;
    const auto letterScale = letterHeight / 100.0f;
    auto path = letter ('S');
    path.applyTransform (juce::AffineTransform::scale (letterScale * condense, letterScale)
                             .translated ((size - 100.0f * letterScale * condense) * 0.5f, (size - letterHeight) * 0.5f));
    g.setColour (juce::Colours::white);
    g.strokePath (path, juce::PathStrokeType (size * 0.07f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** The images, by the names of their files. */
struct Artwork
{
    const char* fileName;
    juce::Image (*draw)();
};

constexpr Artwork artwork[] { { "background.png", drawBackground }, { "wordmark.png", drawWordmark }, { "icon.png", drawIcon } };

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

/** How an image's PNG encoding compares with a committed PNG file. */
struct Comparison
{
    bool sameBytes = false;
    bool sameSize = false; // both decode, to images of the same size
    int largestLevelDifference = 0; // of a channel of a decoded pixel, when sameSize
    juce::Point<int> largestAt;
};

Comparison compare (const juce::MemoryBlock& encoded, const juce::MemoryBlock& committed)
{
    Comparison c;
    c.sameBytes = encoded == committed;

    const auto decode = [] (const juce::MemoryBlock& png)
    {
        return juce::ImageFileFormat::loadFrom (png.getData(), png.getSize()).convertedToFormat (juce::Image::ARGB);
    };

    const auto drawn = decode (encoded);
    const auto fromFile = decode (committed);
    c.sameSize = drawn.isValid() && fromFile.isValid() && drawn.getBounds() == fromFile.getBounds();

    if (! c.sameSize)
        return c;

    const juce::Image::BitmapData a (drawn, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (fromFile, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (a.getPixelPointer (x, y));
            const auto* q = reinterpret_cast<const juce::PixelARGB*> (b.getPixelPointer (x, y));

            for (const auto difference : { p->getAlpha() - q->getAlpha(), p->getRed() - q->getRed(), p->getGreen() - q->getGreen(), p->getBlue() - q->getBlue() })
                if (std::abs (difference) > c.largestLevelDifference)
                {
                    c.largestLevelDifference = std::abs (difference);
                    c.largestAt = { x, y };
                }
        }

    return c;
}

/** True when a drawn image is the committed one. The committed images were drawn on Linux, and
    there their encoding must be the file, byte for byte. A MinGW-w64 build draws a few pixels of
    the background's gradients one level apart: on Windows each channel of each decoded pixel may
    differ by one level. */
bool matchesCommitted (const Comparison& c)
{
#if JUCE_WINDOWS
    return c.sameSize && c.largestLevelDifference <= 1;
#else
    return c.sameBytes;
#endif
}

int writeImages (const juce::File& folder)
{
    folder.createDirectory();

    for (const auto& image : artwork)
    {
        const auto encoded = encodePng (image.draw());
        const auto file = folder.getChildFile (image.fileName);

        if (! file.replaceWithData (encoded.getData(), encoded.getSize()))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}

int checkImages (const juce::File& folder)
{
    auto allMatch = true;

    for (const auto& image : artwork)
    {
        const auto file = folder.getChildFile (image.fileName);
        juce::MemoryBlock committed;

        if (! file.loadFileAsData (committed))
        {
            std::cout << image.fileName << ": cannot read " << file.getFullPathName() << "\n";
            allMatch = false;
            continue;
        }

        const auto c = compare (encodePng (image.draw()), committed);
        const auto matches = matchesCommitted (c);
        allMatch = allMatch && matches;

        std::cout << image.fileName << ": " << (matches ? "matches" : "DIFFERS") << " (" << (c.sameBytes ? "same bytes" : "bytes differ");

        if (! c.sameSize)
            std::cout << ", not the same picture size";
        else if (! c.sameBytes)
            std::cout << ", largest channel difference " << c.largestLevelDifference << " of 255 at " << c.largestAt.x << "," << c.largestAt.y;

        std::cout << ")\n";
    }

    if (! allMatch)
        std::cout << "the images differ from what the generator draws: run scripts/make-artwork.sh\n";

    return allMatch ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (argc == 2)
        return writeImages (cwd.getChildFile (argv[1]));

    if (argc == 3 && juce::String (argv[1]) == "--check")
        return checkImages (cwd.getChildFile (argv[2]));

    std::cerr << "usage: sorvane_artwork <output folder> | sorvane_artwork --check <folder>\n";
    return 2;
}

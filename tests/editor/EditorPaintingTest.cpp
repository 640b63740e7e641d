// How the editor's displays paint inside the editor: opaque over the editor's own background,
// which they draw themselves, and hiding nothing else that lies under them.

#include "editor/LayoutTestHelpers.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using case_names::PrintTo; // a case prints as its name

struct ViewCase
{
    const char* name;
    int width, height;
    int tab; // 0 Lissajous, 1 polar sample, 2 polar level, 3 spectrum
};

class EditorOpaqueDisplays : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P (EditorOpaqueDisplays, DrawTheBackgroundUnderThemAndHideNoOtherChild)
{
    const auto& c = GetParam();
    LayoutTest::OpenEditor open (c.width, c.height);
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);
    editor.tabs()[static_cast<size_t> (c.tab)]->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    juce::Component* displays[] = { &editor.vectorscopeFrame.getScope(), &editor.polarSampleFrame.getScope(), &editor.polarLevelFrame.getScope(), &editor.spectrumDisplay };
    auto* shown = displays[c.tab];
    for (auto* level = shown; level != &editor; level = level->getParentComponent())
        ASSERT_TRUE (level->isVisible());

    ASSERT_TRUE (shown->isOpaque());

    // The child of the editor that holds the display (its frame, or the display itself), and
    // every visible child painted before it that reaches into the display's area.
    auto* holder = shown;

    while (holder->getParentComponent() != &editor)
        holder = holder->getParentComponent();

    const auto area = editor.getLocalArea (shown, shown->getLocalBounds());
    std::vector<std::string> hidden;

    for (auto* child : editor.getChildren())
    {
        if (child == holder)
            break;

        if (child->isVisible() && child->getBounds().intersects (area))
            hidden.push_back (child->getName().toStdString() + " " + child->getBounds().toString().toStdString());
    }

    EXPECT_TRUE (hidden.empty()) << "under the display: " << ::testing::PrintToString (hidden);

    // Painted alone, the display shows what the editor would show behind it, plus its own marks:
    // well away from the marks (the top-left corner), the editor's background itself.
    juce::Image behind (juce::Image::ARGB, c.width, c.height, true);
    {
        juce::Graphics g (behind);
        editor.paint (g);
    }

    juce::Image own (juce::Image::ARGB, shown->getWidth(), shown->getHeight(), true);
    {
        juce::Graphics g (own);
        shown->paint (g);
    }

    const auto corner = area.getTopLeft() + juce::Point<int> (2, 2);
    const auto ownPixel = own.getPixelAt (2, 2);
    EXPECT_EQ (ownPixel.getAlpha(), 255);

    if (c.tab != 3) // the spectrum lays a faint tint over it
    {
        EXPECT_EQ (ownPixel, behind.getPixelAt (corner.x, corner.y));
    }
}

INSTANTIATE_TEST_SUITE_P (Views,
                          EditorOpaqueDisplays,
                          ::testing::Values (ViewCase { "Lissajous760", 760, 650, 0 },
                                             ViewCase { "PolarSample760", 760, 650, 1 },
                                             ViewCase { "PolarLevel760", 760, 650, 2 },
                                             ViewCase { "Spectrum760", 760, 650, 3 },
                                             ViewCase { "Lissajous1100", 1100, 800, 0 },
                                             ViewCase { "PolarSample1100", 1100, 800, 1 },
                                             ViewCase { "PolarLevel1100", 1100, 800, 2 },
                                             ViewCase { "Spectrum1100", 1100, 800, 3 },
                                             ViewCase { "Lissajous1400", 1400, 900, 0 },
                                             ViewCase { "PolarSample1400", 1400, 900, 1 },
                                             ViewCase { "PolarLevel1400", 1400, 900, 2 },
                                             ViewCase { "Spectrum1400", 1400, 900, 3 }),
                          case_names::ByName());

TEST (EditorOpaqueDisplays, OutsideTheEditorTheDisplaysStayTransparent)
{
    VectorscopeComponent scope;
    FFTComponent spectrum;
    EXPECT_FALSE (scope.isOpaque());
    EXPECT_FALSE (spectrum.isOpaque());
}
} // namespace

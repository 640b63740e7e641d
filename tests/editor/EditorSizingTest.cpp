// The editor's sizes: the snap zone, the remembered window size and the Ctrl-click toggle.

#include "editor/LayoutTestHelpers.h"

#include "CaseNames.h"

#include <algorithm>
#include <string>
#include <vector>

using LayoutTest::OpenEditor;
using LayoutTest::plain;
using LayoutTest::setPlain;
using Rect = juce::Rectangle<int>;

using case_names::PrintTo; // a case prints as its name

namespace
{
// Tells the layouts apart only by the caption's exact bounds, so moving or resizing the compact
// caption would make every check built on this report a proportional layout.
bool isCompactLayout (SorvanePluginAudioProcessorEditor& editor)
{
    // The compact input caption is tall and narrow; every proportional one is 110 by 30.
    return editor.inputCaption.getBounds() == Rect (50, 100, 80, 110);
}
} // namespace

//==================================================================================================
// Snap zone: sizes within 3 by 2 pixels of the minimum go back to it and take the compact layout,
// which the minimum itself has too, however the window came to it.

struct SnapCase
{
    const char* name;
    int width, height;
    // True when the requested size should be replaced by 760 by 650 with the compact layout; false
    // when the editor keeps the requested size and a proportional layout.
    bool compact;
};

class SnapZoneTest : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (SnapZoneTest, SizeAndLayoutAfterResize)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;

    // Starting each case from a proportional 900 by 700 shows that the compact layout is taken on
    // the resize itself, not kept from how the editor opened.
    editor.setSize (900, 700);
    ASSERT_FALSE (isCompactLayout (editor));

    editor.setSize (c.width, c.height);

    if (c.compact)
    {
        EXPECT_EQ (editor.getWidth(), 760);
        EXPECT_EQ (editor.getHeight(), 650);
        EXPECT_TRUE (isCompactLayout (editor));
    }
    else
    {
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_FALSE (isCompactLayout (editor));
        // All three sizes just outside the zone put the caption at the same 110 by 30 place, so
        // the proportional layout does not yet move it at these widths.
        EXPECT_EQ (editor.inputCaption.getBounds(), Rect (50, 139, 110, 30));
    }

    // The stored size follows the editor's final size, not the requested one: W762H651 stores 760
    // by 650.
    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowWidth), static_cast<float> (editor.getWidth()));
    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowHeight), static_cast<float> (editor.getHeight()));
}

// The zone is widths 760 to 763 together with heights 650 to 652; one pixel more on either side,
// as in W764H650 or W760H653, leaves the size as asked.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          SnapZoneTest,
                          ::testing::Values (SnapCase { "Exactly760x650", 760, 650, true },
                                             SnapCase { "W761H650", 761, 650, true },
                                             SnapCase { "W762H651", 762, 651, true },
                                             SnapCase { "W763H652", 763, 652, true },
                                             SnapCase { "W763H650", 763, 650, true },
                                             SnapCase { "W761H652", 761, 652, true },
                                             SnapCase { "W760H651", 760, 651, true },
                                             SnapCase { "W760H652", 760, 652, true },
                                             SnapCase { "W764H650", 764, 650, false },
                                             SnapCase { "W760H653", 760, 653, false },
                                             SnapCase { "W764H652", 764, 652, false }),
                          case_names::ByName());

//==================================================================================================
// Window size write-back: every proportional layout stores the size; sizes beyond 1100 by 800
// are stored as their limit, and the listeners never see a normalised value outside 0..1.

struct WriteBackCase
{
    const char* name;
    int width, height;
    // Each side is capped on its own, at 1100 and 800: a 1400 by 700 window stores 1100 by 700,
    // and an 800 by 900 one stores 800 by 800.
    int storedWidth, storedHeight;
};

class WindowSizeWriteBackTest : public ::testing::TestWithParam<WriteBackCase>
{
};

/** Records every normalised value a parameter announces. */
struct AnnouncedValues : juce::AudioProcessorParameter::Listener
{
    // The parameter index is ignored because each listener is attached to a single parameter.
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};

TEST_P (WindowSizeWriteBackTest, StoresSizeWithinRangeAndReopensAtIt)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& processor = *open.processor;
    auto* widthParameter = processor.parameterTree.getParameter (ParameterIds::windowWidth);
    auto* heightParameter = processor.parameterTree.getParameter (ParameterIds::windowHeight);

    AnnouncedValues widthValues, heightValues;
    widthParameter->addListener (&widthValues);
    heightParameter->addListener (&heightValues);

    // The listeners are attached only around this resize, so they record only the values that it
    // announces.
    open.editor->setSize (c.width, c.height);

    widthParameter->removeListener (&widthValues);
    heightParameter->removeListener (&heightValues);

    EXPECT_FLOAT_EQ (plain (processor, ParameterIds::windowWidth), static_cast<float> (c.storedWidth));
    EXPECT_FLOAT_EQ (plain (processor, ParameterIds::windowHeight), static_cast<float> (c.storedHeight));

    // Without at least one announcement, the range loops below would pass having checked nothing.
    ASSERT_FALSE (widthValues.values.empty());
    ASSERT_FALSE (heightValues.values.empty());

    for (auto v : widthValues.values)
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;

    for (auto v : heightValues.values)
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;

    // A fresh editor must open at the stored size, so a 1400 by 900 window comes back at 1100 by
    // 800.
    open.reopen();
    EXPECT_EQ (open.editor->getWidth(), c.storedWidth);
    EXPECT_EQ (open.editor->getHeight(), c.storedHeight);
}

INSTANTIATE_TEST_SUITE_P (Sizes,
                          WindowSizeWriteBackTest,
                          ::testing::Values (WriteBackCase { "W930H725", 930, 725, 930, 725 },
                                             WriteBackCase { "W1100H800", 1100, 800, 1100, 800 },
                                             WriteBackCase { "W1400H900", 1400, 900, 1100, 800 },
                                             WriteBackCase { "W1400H700", 1400, 700, 1100, 700 },
                                             WriteBackCase { "W800H900", 800, 900, 800, 800 },
                                             WriteBackCase { "W764H650", 764, 650, 764, 650 }),
                          case_names::ByName());

TEST (WindowSizeWriteBack, SnappingBackStoresTheMinimum)
{
    // Opening at the largest stored size first makes the later snap a real move down into the
    // zone.
    OpenEditor open (1100, 800);
    ASSERT_EQ (open.editor->getWidth(), 1100);

    // 762 by 651 lies inside the snap zone, so the editor and the stored parameters both become
    // the minimum.
    open.editor->setSize (762, 651);

    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowWidth), 760.0f);
    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowHeight), 650.0f);

    open.reopen();
    EXPECT_EQ (open.editor->getWidth(), 760);
    EXPECT_EQ (open.editor->getHeight(), 650);
}

//==================================================================================================
// Ctrl-click: from 1100 by 800 to the compact 760 by 650, from any other size to 1100 by 800;
// without Ctrl nothing happens.

struct CtrlClickCase
{
    const char* name;
    int width, height;
    // These include the button flags, because the event is built by hand rather than taken from a
    // real mouse.
    juce::ModifierKeys mods;
    int expectedWidth, expectedHeight;
    // Checked both ways, so a click that does nothing must also leave the proportional layout in
    // place.
    bool expectCompact;
};

class CtrlClickTest : public ::testing::TestWithParam<CtrlClickCase>
{
};

TEST_P (CtrlClickTest, TogglesSize)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);
    // With a known top-left, the check below shows that the toggle changes only the size and never
    // moves the window.
    editor.setTopLeftPosition (40, 30);
    const auto boundsBefore = editor.getBounds();

    const auto position = juce::Point<float> (400.0f, 300.0f);
    const auto now = juce::Time::getCurrentTime();
    // Point 400, 300 lies inside even the compact 760 by 650, and the editor is both the event's
    // component and its originator, with a single click.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(),
                                  position,
                                  c.mods,
                                  juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY,
                                  &editor,
                                  &editor,
                                  now,
                                  position,
                                  now,
                                  1,
                                  false);
    // The handler is called directly, so no message loop or hit-testing is involved.
    editor.mouseDown (event);

    EXPECT_EQ (editor.getPosition(), boundsBefore.getPosition());
    EXPECT_EQ (editor.getWidth(), c.expectedWidth);
    EXPECT_EQ (editor.getHeight(), c.expectedHeight);
    EXPECT_EQ (isCompactLayout (editor), c.expectCompact);
    // The cap mirrors the write-back limit; for every listed case the expected size is already
    // within 1100 by 800.
    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowWidth), static_cast<float> (std::min (c.expectedWidth, 1100)));
    EXPECT_FLOAT_EQ (plain (*open.processor, ParameterIds::windowHeight), static_cast<float> (std::min (c.expectedHeight, 800)));
}

namespace
{
// A default-constructed value with no keys and no buttons held.
const juce::ModifierKeys noKeys;
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
// The right button is accepted too: the Ctrl flag alone decides the toggle.
const juce::ModifierKeys ctrlRight (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys plainLeft (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
} // namespace

// Only exactly 1100 by 800 goes compact: 1100 by 801 and the compact 760 by 650 both go to 1100 by
// 800, while a plain or Shift click leaves any size as it was.
INSTANTIATE_TEST_SUITE_P (Clicks,
                          CtrlClickTest,
                          ::testing::Values (CtrlClickCase { "CtrlAt1100x800GoesCompact", 1100, 800, ctrlLeft, 760, 650, true },
                                             CtrlClickCase { "CtrlRightButtonAt1100x800GoesCompact", 1100, 800, ctrlRight, 760, 650, true },
                                             CtrlClickCase { "CtrlAt900x700GoesLarge", 900, 700, ctrlLeft, 1100, 800, false },
                                             CtrlClickCase { "CtrlAt760x650GoesLarge", 760, 650, ctrlLeft, 1100, 800, false },
                                             CtrlClickCase { "CtrlAt1400x900GoesLarge", 1400, 900, ctrlLeft, 1100, 800, false },
                                             CtrlClickCase { "CtrlAt1100x801GoesLarge", 1100, 801, ctrlLeft, 1100, 800, false },
                                             CtrlClickCase { "PlainClickAt1100x800DoesNothing", 1100, 800, plainLeft, 1100, 800, false },
                                             CtrlClickCase { "ShiftClickAt900x700DoesNothing", 900, 700, shiftLeft, 900, 700, false },
                                             CtrlClickCase { "NoModifiersAt900x700DoesNothing", 900, 700, noKeys, 900, 700, false }),
                          case_names::ByName());

// The window's controls take the clicks meant for them: no caption or text lies over a knob, its
// value box, a switch, a tab, a box or a link so as to take its clicks, in any view and at any
// size; a real click on a value box opens it for typing. The two switches named beside the title
// show their names once, drawn by their captions.

#include "editor/LayoutTestHelpers.h"
#include "juce/DesktopWindow.h"
#include "juce/RecordingRenderer.h"

#include "CaseNames.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using LayoutTest::OpenEditor;
using LayoutTest::plain;

namespace
{
using case_names::PrintTo; // a case prints as its name

using Editor = SorvanePluginAudioProcessorEditor;

/** A readable name for a component in failure messages. */
juce::String describe (juce::Component* component)
{
    if (component == nullptr)
        return "nothing";

    if (auto* label = dynamic_cast<juce::Label*> (component))
        return "label \"" + label->getText() + "\"";

    if (auto* button = dynamic_cast<juce::Button*> (component))
        return "button \"" + button->getButtonText() + "\"";

    if (auto* slider = dynamic_cast<juce::Slider*> (component))
        return "slider \"" + slider->getTooltip() + "\"";

    if (auto* box = dynamic_cast<juce::ComboBox*> (component))
        return "combo box \"" + box->getText() + "\"";

    return "component \"" + component->getName() + "\"";
}

/** The controls that are showing: sliders, buttons (tabs, switches, links) and combo boxes,
    looked for inside the frames and displays too. */
void collectControls (juce::Component& parent, std::vector<juce::Component*>& controls)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;

        if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::Button*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            controls.push_back (child);
        else
            collectControls (*child, controls);
    }
}

/** The text box of a slider, if it shows one. */
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child); box != nullptr && box->isVisible())
            return box;

    return nullptr;
}

/** A component's centre in the editor's coordinates. */
juce::Point<int> centreInEditor (Editor& editor, juce::Component& component)
{
    return editor.getLocalArea (&component, component.getLocalBounds()).getCentre();
}

/** An editor at a size (one beyond the stored range opens at 1100 by 800 and is then resized). */
std::unique_ptr<OpenEditor> openAt (int width, int height)
{
    auto open = std::make_unique<OpenEditor> (std::min (width, 1100), std::min (height, 800));
    open->editor->setSize (width, height);
    return open;
}

//==================================================================================================
struct ViewCase
{
    const char* name;
    int width, height;
    juce::TextButton Editor::*tab;
};

class ControlsTakeTheirClicks : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P (ControlsTakeTheirClicks, AtTheirCentreAndAtTheirValueBoxes)
{
    const auto& c = GetParam();
    const auto open = openAt (c.width, c.height);
    auto& editor = *open->editor;
    ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
    LayoutTest::click (editor.*(c.tab));
    editor.setVisible (true); // as its window shows it; hidden components take no clicks

    std::vector<juce::Component*> controls;
    collectControls (editor, controls);

    // The thirteen parameter widgets and the six tabs at least.
    ASSERT_GE (controls.size(), 19u);

    const auto expectTakesClickAt = [&editor] (juce::Component& control, juce::Point<int> point, const char* where)
    {
        auto* hit = editor.getComponentAt (point);
        EXPECT_TRUE (hit == &control || control.isParentOf (hit))
            << describe (&control) << " at its " << where << " " << point.toString() << ": the click goes to " << describe (hit);
    };

    for (auto* control : controls)
    {
        expectTakesClickAt (*control, centreInEditor (editor, *control), "centre");

        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            if (auto* box = valueBoxOf (*slider))
                expectTakesClickAt (*box, centreInEditor (editor, *box), "value box");
    }
}

INSTANTIATE_TEST_SUITE_P (ViewsAndSizes,
                          ControlsTakeTheirClicks,
                          ::testing::Values (ViewCase { "PolarLevelAt760x650", 760, 650, &Editor::polarLevelTab },
                                             ViewCase { "PolarSampleAt760x650", 760, 650, &Editor::polarSampleTab },
                                             ViewCase { "SpectrumAt760x650", 760, 650, &Editor::spectrumTab },
                                             ViewCase { "SettingsAt760x650", 760, 650, &Editor::settingsTab },
                                             ViewCase { "InfoAt760x650", 760, 650, &Editor::infoTab },
                                             ViewCase { "LissajousAt1100x800", 1100, 800, &Editor::lissajousTab },
                                             ViewCase { "SettingsAt1100x800", 1100, 800, &Editor::settingsTab },
                                             ViewCase { "InfoAt1100x800", 1100, 800, &Editor::infoTab },
                                             ViewCase { "SpectrumAt1400x900", 1400, 900, &Editor::spectrumTab },
                                             ViewCase { "InfoAt1400x900", 1400, 900, &Editor::infoTab }),
                          case_names::ByName());

//==================================================================================================
// Real clicks, delivered by the window system's route: the editor on the desktop, the mouse
// pressed and released at a point of its window.

/** An editor at a size, in a window of its own, to be clicked. */
class ClickedEditor
{
public:
    ClickedEditor (int width, int height) : open (openAt (width, height)),
                                            window (*open->editor) {}

    Editor& editor() { return *open->editor; }
    SorvanePluginAudioProcessor& processor() { return *open->processor; }
    void clickAt (juce::Point<int> point) { window.clickAt (point); }

private:
    std::unique_ptr<OpenEditor> open;
    DesktopWindow window;
};

struct ValueBoxCase
{
    const char* name;
    int width, height;
    std::unique_ptr<SliderKnob> Editor::*knob;
    const char* parameterID;
    const char* typed;
    float expected;
};

class ValueBoxClick : public ::testing::TestWithParam<ValueBoxCase>
{
};

TEST_P (ValueBoxClick, OpensTheBoxForTypingAValue)
{
    const auto& c = GetParam();
    ClickedEditor clicked (c.width, c.height);
    auto& editor = clicked.editor();
    auto* box = valueBoxOf ((editor.*(c.knob))->slider);
    ASSERT_NE (box, nullptr);
    ASSERT_FALSE (box->isBeingEdited());

    clicked.clickAt (centreInEditor (editor, *box));
    ASSERT_TRUE (box->isBeingEdited());

    auto* textEditor = box->getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText (c.typed, true);
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the return key arrives as a message

    EXPECT_FALSE (box->isBeingEdited());
    EXPECT_NEAR (plain (clicked.processor(), c.parameterID), c.expected, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Knobs,
                          ValueBoxClick,
                          ::testing::Values (ValueBoxCase { "InputAt760x650", 760, 650, &Editor::inputKnob, "input", "-3.5", -3.5f },
                                             ValueBoxCase { "FeedbackAt760x650", 760, 650, &Editor::feedbackKnob, "feedback_param_db", "12", 12.0f },
                                             ValueBoxCase { "CutoffAt760x650", 760, 650, &Editor::cutoffKnob, "cutoff", "1000", 1000.0f },
                                             ValueBoxCase { "OutputAt760x650", 760, 650, &Editor::outputKnob, "output", "2", 2.0f },
                                             ValueBoxCase { "WidthAt1100x800", 1100, 800, &Editor::widthKnob, "width", "2.5", 2.5f }),
                          case_names::ByName());

//==================================================================================================
// The switches beside the title: a click on the name a caption shows toggles the switch, and the
// name is drawn once, in the caption's white (the switch's own copy of its name used to show as a
// dark double a few pixels to the left).

struct NamedSwitchCase
{
    const char* name;
    int width, height;
    std::unique_ptr<CheckBox> Editor::*box;
    juce::Label Editor::*caption;
    const char* parameterID;
};

class NamedSwitch : public ::testing::TestWithParam<NamedSwitchCase>
{
};

TEST_P (NamedSwitch, AClickOnTheNameTogglesIt)
{
    const auto& c = GetParam();
    ClickedEditor clicked (c.width, c.height);
    auto& editor = clicked.editor();
    auto& caption = editor.*(c.caption);

    // The middle of the caption's text, where a user clicks on the name.
    const auto textWidth = juce::roundToInt (caption.getFont().getStringWidthFloat (caption.getText()));
    const auto textLeft = caption.getX() + caption.getBorderSize().getLeft();
    const juce::Point<int> onTheName (textLeft + textWidth / 2, caption.getBounds().getCentreY());

    const auto before = plain (clicked.processor(), c.parameterID);
    clicked.clickAt (onTheName);
    EXPECT_NE (plain (clicked.processor(), c.parameterID), before);
    EXPECT_EQ ((editor.*(c.box))->button.getToggleState(), plain (clicked.processor(), c.parameterID) >= 0.5f);
}

TEST_P (NamedSwitch, TheNameIsDrawnOnceInWhite)
{
    const auto& c = GetParam();
    const auto open = openAt (c.width, c.height);
    auto& editor = *open->editor;
    auto& caption = editor.*(c.caption);
    auto& button = (editor.*(c.box))->button;

    // Everything the switch and its caption draw, the switch first as it lies below.
    std::vector<RecordingRenderer::Shape> glyphs;

    for (auto* component : { static_cast<juce::Component*> (&button), static_cast<juce::Component*> (&caption) })
    {
        RecordedPaint recorded (component->getWidth(), component->getHeight());
        component->paintEntireComponent (recorded.g, false);

        for (const auto& shape : recorded.renderer.shapes)
            if (shape.kind == RecordingRenderer::Kind::glyph && shape.colour.getAlpha() > 0)
                glyphs.push_back (shape);
    }

    juce::Array<int> nameGlyphs;
    juce::Array<float> offsets;
    caption.getFont().getGlyphPositions (caption.getText(), nameGlyphs, offsets);
    std::vector<int> drawn;
    juce::StringArray colours;

    for (const auto& glyph : glyphs)
    {
        drawn.push_back (glyph.glyphNumber);
        colours.addIfNotAlreadyThere (glyph.colour.toDisplayString (true));
    }

    EXPECT_EQ (drawn, std::vector<int> (nameGlyphs.begin(), nameGlyphs.end()));
    EXPECT_EQ (colours.joinIntoString (" "), juce::Colours::white.toDisplayString (true));
}

INSTANTIATE_TEST_SUITE_P (Switches,
                          NamedSwitch,
                          ::testing::Values (NamedSwitchCase { "RegulateAt760x650", 760, 650, &Editor::regulateBox, &Editor::regulateCaption, "Regulate" },
                                             NamedSwitchCase { "BypassAt760x650", 760, 650, &Editor::bypassBox, &Editor::bypassCaption, "bypass" },
                                             NamedSwitchCase { "RegulateAt1400x900", 1400, 900, &Editor::regulateBox, &Editor::regulateCaption, "Regulate" },
                                             NamedSwitchCase { "BypassAt1100x800", 1100, 800, &Editor::bypassBox, &Editor::bypassCaption, "bypass" }),
                          case_names::ByName());
} // namespace

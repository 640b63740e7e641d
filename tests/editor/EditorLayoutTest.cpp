// The editor's geometry: the places of the main children at 760 by 650 and 1100 by 800, the
// settings panel's columns and the fonts at every size, and layouts that do not depend on the
// sizes the window had before.

#include "editor/LayoutTestHelpers.h"

#include "CaseNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

using LayoutTest::OpenEditor;
using LayoutTest::plain;
using LayoutTest::setPlain;
using Rect = juce::Rectangle<int>;

using case_names::PrintTo; // a case prints as its name

namespace
{
/** Width of a tab text in a plain 12-point font, rounded up, as this machine's fonts draw it. */
int measuredTabText (const char* text)
{
    return static_cast<int> (std::ceil (juce::Font (12.0f).getStringWidthFloat (text)));
}

/** The tab row for a window width: three tabs of equal width (60 % of a fifth of the width less
    60, plus 4), then "FFT", "Settings" and "Info" 30 wider than their texts, 10 apart, centred. */
std::vector<Rect> expectedTabRow (int width, int equalTabWidth)
{
    const auto fft = measuredTabText ("FFT");
    const auto settings = measuredTabText ("Settings");
    const auto info = measuredTabText ("Info");
    const auto rowWidth = 3 * equalTabWidth + fft + settings + info + 140;
    auto x = (width - rowWidth) / 2;

    std::vector<Rect> tabs;

    for (auto tabWidth : { equalTabWidth, equalTabWidth, equalTabWidth, fft + 30, settings + 30, info + 30 })
    {
        tabs.emplace_back (x, 80, tabWidth, 28);
        x += tabWidth + 10;
    }

    return tabs;
}
} // namespace

//==================================================================================================
// Key geometry. At 760 by 650 the editor opens with the proportional places of the tabs, headers,
// displays and panels and the compact places of the knobs, meters and captions. At 1100 by 800
// everything takes its proportional place (the growth g is 1, so every offset kn is n).

struct GeometryCase
{
    const char* name;
    int width, height;
    int equalTabWidth;
    Rect header;
    Rect inputKnob, outputKnob, feedbackKnob, cutoffKnob, highShelfKnob;
    Rect inputCaption, outputCaption, feedbackCaption;
    Rect approachBox, enableFcBox, bypassBox;
    Rect inputPeakMeterL, inputPeakMeterR, outputPeakMeterL, outputPeakMeterR, inputScale, outputScale;
    Rect inputRmsReadoutL, outputRmsReadoutR;
    Rect vectorscopeFrame, polarFrames, spectrumDisplay; // the frames' widths follow their heights
    Rect presetsLabel, velishButton, fftLabel, autoGainLabel, gainReleaseBox, versionLabel;
    Rect aboutLabel, aboutHeadingLabel, productsIntroLabel, homeLink, iosLink, productLink;
};

class KeyGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        open = std::make_unique<OpenEditor> (c.width, c.height);
        ASSERT_EQ (open->editor->getWidth(), c.width);
        ASSERT_EQ (open->editor->getHeight(), c.height);
    }

    std::unique_ptr<OpenEditor> open;
};

TEST_P (KeyGeometryTest, TabsAndHeaders)
{
    const auto& c = GetParam();
    auto& editor = *open->editor;
    const auto expected = expectedTabRow (c.width, c.equalTabWidth);
    const auto tabs = editor.tabs();

    // This machine's text widths, for the record (the row's figures depend on them).
    RecordProperty ("textWidthFft", measuredTabText ("FFT"));
    RecordProperty ("textWidthSettings", measuredTabText ("Settings"));
    RecordProperty ("textWidthInfo", measuredTabText ("Info"));

    for (size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ (tabs[i]->getBounds(), expected[i]) << tabs[i]->getButtonText();

    // The row is centred.
    const auto rowLeft = expected.front().getX();
    const auto rowRight = expected.back().getRight();
    EXPECT_LE (std::abs ((rowLeft) - (c.width - rowRight)), 1);

    for (auto& header : editor.viewHeaders)
        EXPECT_EQ (header.getBounds(), c.header);
}

TEST_P (KeyGeometryTest, KnobsSwitchesAndCaptions)
{
    const auto& c = GetParam();
    auto& editor = *open->editor;

    ASSERT_NE (editor.inputKnob, nullptr);
    EXPECT_EQ (editor.inputKnob->slider.getBounds(), c.inputKnob);
    EXPECT_EQ (editor.outputKnob->slider.getBounds(), c.outputKnob);
    EXPECT_EQ (editor.feedbackKnob->slider.getBounds(), c.feedbackKnob);
    EXPECT_EQ (editor.cutoffKnob->slider.getBounds(), c.cutoffKnob);
    EXPECT_EQ (editor.highShelfKnob->slider.getBounds(), c.highShelfKnob);
    EXPECT_EQ (editor.inputCaption.getBounds(), c.inputCaption);
    EXPECT_EQ (editor.outputCaption.getBounds(), c.outputCaption);
    EXPECT_EQ (editor.feedbackCaption.getBounds(), c.feedbackCaption);
    EXPECT_EQ (editor.approachBox->button.getBounds(), c.approachBox);
    EXPECT_EQ (editor.enableFcBox->button.getBounds(), c.enableFcBox);
    EXPECT_EQ (editor.bypassBox->button.getBounds(), c.bypassBox);
}

TEST_P (KeyGeometryTest, MetersScalesAndReadouts)
{
    const auto& c = GetParam();
    auto& editor = *open->editor;

    for (auto* meter : { &editor.inputPeakMeterL, &editor.inputRmsMeterL, &editor.inputPeakHoldL })
        EXPECT_EQ (meter->getBounds(), c.inputPeakMeterL);

    for (auto* meter : { &editor.inputPeakMeterR, &editor.inputRmsMeterR, &editor.inputPeakHoldR })
        EXPECT_EQ (meter->getBounds(), c.inputPeakMeterR);

    for (auto* meter : { &editor.outputPeakMeterL, &editor.outputRmsMeterL, &editor.outputPeakHoldL })
        EXPECT_EQ (meter->getBounds(), c.outputPeakMeterL);

    for (auto* meter : { &editor.outputPeakMeterR, &editor.outputRmsMeterR, &editor.outputPeakHoldR })
        EXPECT_EQ (meter->getBounds(), c.outputPeakMeterR);

    EXPECT_EQ (editor.inputScale.getBounds(), c.inputScale);
    EXPECT_EQ (editor.outputScale.getBounds(), c.outputScale);
    EXPECT_EQ (editor.inputRmsReadoutL.getBounds(), c.inputRmsReadoutL);
    EXPECT_EQ (editor.outputRmsReadoutR.getBounds(), c.outputRmsReadoutR);
}

TEST_P (KeyGeometryTest, DisplayFramesAndSpectrum)
{
    const auto& c = GetParam();
    auto& editor = *open->editor;

    // Position and height as laid out; the width is the one each frame sets from its height.
    const auto squareWidth = DisplayFrame::squareLayout (c.vectorscopeFrame.getHeight()).frameWidth;
    const auto wideWidth = DisplayFrame::wideLayout (c.polarFrames.getHeight()).frameWidth;
    EXPECT_EQ (editor.vectorscopeFrame.getBounds(), c.vectorscopeFrame.withWidth (squareWidth));
    EXPECT_EQ (editor.polarSampleFrame.getBounds(), c.polarFrames.withWidth (wideWidth));
    EXPECT_EQ (editor.polarLevelFrame.getBounds(), c.polarFrames.withWidth (wideWidth));
    EXPECT_EQ (editor.spectrumDisplay.getBounds(), c.spectrumDisplay);
}

TEST_P (KeyGeometryTest, SettingsAndInfoPanels)
{
    const auto& c = GetParam();
    auto& editor = *open->editor;

    // The settings tab places its panel at the compact bounds, then at the proportional ones
    // beyond 765 by 655.
    LayoutTest::click (editor.settingsTab);
    EXPECT_EQ (editor.presetsLabel.getBounds(), c.presetsLabel);
    EXPECT_EQ (editor.velishButton.getBounds(), c.velishButton);
    EXPECT_EQ (editor.fftLabel.getBounds(), c.fftLabel);
    EXPECT_EQ (editor.autoGainLabel.getBounds(), c.autoGainLabel);
    EXPECT_EQ (editor.gainReleaseBox.getBounds(), c.gainReleaseBox);
    EXPECT_EQ (editor.versionLabel.getBounds(), c.versionLabel);

    LayoutTest::click (editor.infoTab);
    EXPECT_EQ (editor.aboutLabel.getBounds(), c.aboutLabel);
    EXPECT_EQ (editor.aboutHeadingLabel.getBounds(), c.aboutHeadingLabel);
    EXPECT_EQ (editor.productsIntroLabel.getBounds(), c.productsIntroLabel);
    EXPECT_EQ (editor.homeLink.getBounds(), c.homeLink);
    EXPECT_EQ (editor.iosLink.getBounds(), c.iosLink);
    EXPECT_EQ (editor.productLink.getBounds(), c.productLink);
}

INSTANTIATE_TEST_SUITE_P (
    Sizes,
    KeyGeometryTest,
    ::testing::Values (
        GeometryCase {
            "W760H650",
            760,
            650,
            88, // trunc((700 div 5) x 0.6 + 4)
            { 280, 125, 200, 20 },
            // knobs (compact)
            { 30, 56, 80, 80 },
            { 655, 56, 80, 80 },
            { 140, 465, 100, 100 },
            { 55, 530, 80, 80 },
            { 625, 530, 80, 80 },
            // captions (compact)
            { 50, 100, 80, 110 },
            { 667, 138, 110, 30 },
            { 155, 530, 100, 100 },
            // switches (compact)
            { 55, 475, 110, 30 },
            { 625, 475, 110, 30 },
            { 655, 25, 110, 30 },
            // meters, scales and read-outs (compact)
            { 30, 180, 30, 223 },
            { 75, 180, 30, 223 },
            { 655, 180, 30, 223 },
            { 700, 180, 30, 223 },
            { 47, 180, 30, 223 },
            { 672, 180, 30, 223 },
            { 28, 398, 30, 20 },
            { 698, 400, 30, 20 },
            // displays: a = 223, b = 273, m = 267, fy = 165
            { 267, 165, 273, 283 },
            { 167, 165, 273, 283 },
            { 127, 150, 493, 303 },
            // settings panel (cx = 0)
            { 160, 153, 100, 20 },
            { 139, 190, 100, 28 },
            { 430, 153, 100, 20 },
            { 540, 153, 100, 20 },
            { 525, 390, 100, 28 },
            { 130, 405, 180, 20 },
            // info panel: G = 250, lx = 139, rx = 391, F = 20
            { 139, 165, 250, 132 },
            { 139, 281, 250, 22 },
            { 391, 165, 380, 88 },
            { 391, 223, 140, 44 },
            { 366, 313, 100, 22 },
            { 396, 393, 100, 22 } },
        GeometryCase {
            "W1100H800",
            1100,
            800,
            128, // trunc((1040 div 5) x 0.6 + 4)
            { 427, 125, 246, 24 },
            // knobs: top knobs 100, bottom row 120 and 100, base 40, cx = 170
            { 30, 56, 100, 100 },
            { 983, 56, 100, 100 },
            { 300, 640, 120, 120 },
            { 215, 660, 100, 100 },
            { 785, 660, 100, 100 },
            // captions
            { 55, 159, 110, 30 },
            { 1001, 158, 110, 30 },
            { 320, 760, 110, 20 },
            // switches: yb = 635
            { 223, 635, 110, 30 },
            { 795, 635, 110, 30 },
            { 995, 25, 110, 30 },
            // meters: 565 high at y = 210, inset o = 12
            { 42, 210, 30, 565 },
            { 94, 210, 30, 565 },
            { 981, 210, 30, 565 },
            { 1031, 210, 30, 565 },
            { 78, 210, 15, 565 },
            { 1012, 210, 20, 565 },
            { 40, 775, 30, 20 },
            { 1029, 775, 30, 20 },
            // displays
            { 367, 173, 423, 425 },
            { 203, 173, 423, 425 },
            { 153, 151, 741, 445 },
            // settings panel (cx = 170)
            { 327, 153, 100, 20 },
            { 309, 190, 100, 28 },
            { 599, 153, 100, 20 },
            { 705, 153, 100, 20 },
            { 695, 390, 100, 28 },
            { 300, 405, 180, 20 },
            // info panel: G = 361, lx = 238, rx = 601, F = 40
            { 238, 165, 361, 132 },
            { 238, 311, 361, 22 },
            { 601, 165, 380, 88 },
            { 601, 237, 140, 44 },
            { 576, 333, 100, 22 },
            { 606, 417, 100, 22 } }),
    case_names::ByName());

//==================================================================================================
// The settings panel's columns at every size: the compact places moved right by cx = (W - 760)
// div 2, with the column headings moved left by their growth offsets (k3 for the presets and
// vectorscope headings, k1 for the FFT heading, k5 for the auto-gain heading).

struct SettingsShiftCase
{
    const char* name;
    int width, height;
    int cx, leftHeadingsDrift, fftHeadingDrift, autoGainHeadingDrift;
};

class SettingsPanelShiftTest : public ::testing::TestWithParam<SettingsShiftCase>
{
};

TEST_P (SettingsPanelShiftTest, EveryColumnWidgetIsTheCompactOneMoved)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);
    ASSERT_EQ (editor.getBounds(), Rect (0, 0, c.width, c.height));

    // The four text lines below the columns are laid out on their own.
    auto columns = editor.settingsPanelComponents();
    const juce::Component* const textLines[] = { &editor.versionLabel, &editor.noticeLabel, &editor.vstNoticeLabel, &editor.asioNoticeLabel };
    columns.erase (std::remove_if (columns.begin(), columns.end(), [&] (const juce::Component* component)
                                   { return std::find (std::begin (textLines), std::end (textLines), component) != std::end (textLines); }),
                   columns.end());
    ASSERT_EQ (columns.size(), 32u);

    editor.applySettingsPanelCompactBounds();
    std::vector<Rect> compact;

    for (auto* component : columns)
        compact.push_back (component->getBounds());

    editor.resized();

    const auto headingDrift = [&] (const juce::Component* component)
    {
        if (component == &editor.presetsLabel || component == &editor.vectorscopesLabel)
            return c.leftHeadingsDrift;
        if (component == &editor.fftLabel)
            return c.fftHeadingDrift;
        if (component == &editor.autoGainLabel)
            return c.autoGainHeadingDrift;
        return 0;
    };

    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ (columns[i]->getBounds(), compact[i].translated (c.cx - headingDrift (columns[i]), 0))
            << "settings panel widget " << i << " (compact " << compact[i].toString() << ")";
}

// g = 0.4609929 hn + 0.53900707 wn with wn = (W - 760) / 340 and hn = (H - 650) / 150.
INSTANTIATE_TEST_SUITE_P (Sizes,
                          SettingsPanelShiftTest,
                          ::testing::Values (SettingsShiftCase { "W900H700", 900, 700, 70, 1, 0, 1 }, // g = 0.3756
                                             SettingsShiftCase { "W1100H800", 1100, 800, 170, 3, 1, 5 }, // g = 1
                                             SettingsShiftCase { "W1400H900", 1400, 900, 320, 5, 1, 8 }), // g = 1.7829
                          case_names::ByName());

//==================================================================================================
// Fonts: every proportional layout gives the scaled elements plain fonts of their base heights
// times M = min(H / 650, W / 760).

struct FontCase
{
    const char* name;
    int width, height;
    float scale;
};

class FontScaleTest : public ::testing::TestWithParam<FontCase>
{
};

TEST_P (FontScaleTest, PlainFontsOfScaledBaseHeights)
{
    const auto& c = GetParam();
    OpenEditor open;
    auto& editor = *open.editor;
    editor.setSize (c.width, c.height);

    EXPECT_NEAR (editor.titleLabel.getFont().getHeight(), 28.0f * c.scale, 1e-3f);
    EXPECT_FALSE (editor.titleLabel.getFont().isBold());
    EXPECT_FALSE (editor.presetsLabel.getFont().isBold());
    EXPECT_NEAR (editor.feedbackCaption.getFont().getHeight(), 14.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.outputCaption.getFont().getHeight(), 14.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.productsIntroLabel.getFont().getHeight(), 18.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.aboutHeadingLabel.getFont().getHeight(), 16.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.attackLabel.getFont().getHeight(), 12.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.gainReleaseLabel.getFont().getHeight(), 14.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.viewHeaders[3].getFont().getHeight(), 14.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.appLookAndFeel.textButtonFont.getHeight(), 12.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.appLookAndFeel.readoutFont.getHeight(), 12.0f * c.scale, 1e-3f);
    EXPECT_NEAR (editor.appLookAndFeel.scaleFont.getHeight(), 10.0f * c.scale, 1e-3f);

    // The tabs, the scales and the read-outs draw with the application's look.
    EXPECT_EQ (&editor.lissajousTab.getLookAndFeel(), &editor.appLookAndFeel);
    EXPECT_EQ (&editor.inputScale.getLookAndFeel(), &editor.appLookAndFeel);
    EXPECT_EQ (&editor.outputRmsReadoutR.getLookAndFeel(), &editor.appLookAndFeel);
    EXPECT_EQ (&editor.attackBox.getLookAndFeel(), &editor.appLookAndFeel);
}

INSTANTIATE_TEST_SUITE_P (Sizes,
                          FontScaleTest,
                          ::testing::Values (FontCase { "W900H650", 900, 650, 1.0f },
                                             FontCase { "W1100H800", 1100, 800, 800.0f / 650.0f },
                                             FontCase { "W1400H900", 1400, 900, 900.0f / 650.0f },
                                             FontCase { "W800H900", 800, 900, 800.0f / 760.0f }),
                          case_names::ByName());

//==================================================================================================
// The layout of a size is the same whatever sizes the window had before: every child's bounds,
// visibility and (for labels) font, and the fonts of the application's look-and-feel, equal
// those of an editor freshly opened at that size.

namespace
{
/** One line per child, in child order, depth first: where it is in the tree, and how it is laid
    out. */
std::vector<std::pair<juce::String, juce::String>> layoutOf (SorvanePluginAudioProcessorEditor& editor)
{
    const auto describeFont = [] (const juce::Font& font)
    {
        return font.getTypefaceName() + " " + font.getTypefaceStyle() + " " + juce::String (font.getHeight(), 3)
               + " scale " + juce::String (font.getHorizontalScale(), 3) + " kerning " + juce::String (font.getExtraKerningFactor(), 3);
    };

    std::vector<std::pair<juce::String, juce::String>> lines;

    std::function<void (juce::Component&, const juce::String&)> visit = [&] (juce::Component& component, const juce::String& path)
    {
        auto description = component.getBounds().toString() + (component.isVisible() ? " shown" : " hidden");

        if (auto* label = dynamic_cast<juce::Label*> (&component))
            description << " font " << describeFont (label->getFont());

        lines.emplace_back (path, description);

        for (int i = 0; i < component.getNumChildComponents(); ++i)
        {
            auto* child = component.getChildComponent (i);
            auto name = child->getName();

            if (auto* label = dynamic_cast<juce::Label*> (child))
                name = "label \"" + label->getText() + "\"";
            else if (auto* button = dynamic_cast<juce::Button*> (child))
                name = "button \"" + button->getButtonText() + "\"";

            visit (*child, path + "/" + juce::String (i) + " " + name);
        }
    };

    visit (editor, "editor");

    lines.emplace_back ("textButtonFont", describeFont (editor.appLookAndFeel.textButtonFont));
    lines.emplace_back ("readoutFont", describeFont (editor.appLookAndFeel.readoutFont));
    lines.emplace_back ("scaleFont", describeFont (editor.appLookAndFeel.scaleFont));
    return lines;
}
} // namespace

struct SizePathCase
{
    const char* name;
    std::vector<juce::Point<int>> sizes; // the size the editor opens at, then each size it is given
    juce::Point<int> finalSize; // where the last one leaves it (the snap zone goes back to 760 by 650)
};

class SizePathTest : public ::testing::TestWithParam<SizePathCase>
{
};

TEST_P (SizePathTest, LayoutEqualsThatOfAnEditorOpenedAtTheFinalSize)
{
    const auto& c = GetParam();
    OpenEditor resizedOne (c.sizes.front().x, c.sizes.front().y);

    for (auto size = std::next (c.sizes.begin()); size != c.sizes.end(); ++size)
        resizedOne.editor->setSize (size->x, size->y);

    ASSERT_EQ (resizedOne.editor->getBounds().getBottomRight(), c.finalSize);

    OpenEditor freshOne (c.finalSize.x, c.finalSize.y);
    ASSERT_EQ (freshOne.editor->getBounds().getBottomRight(), c.finalSize);

    const auto resized = layoutOf (*resizedOne.editor);
    const auto fresh = layoutOf (*freshOne.editor);
    ASSERT_EQ (resized.size(), fresh.size());

    juce::StringArray differences;

    for (size_t i = 0; i < resized.size(); ++i)
        if (resized[i] != fresh[i])
            differences.add (fresh[i].first + ": opened " + fresh[i].second + ", resized " + resized[i].second);

    EXPECT_TRUE (differences.isEmpty()) << differences.size() << " differences:\n"
                                        << differences.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (
    Paths,
    SizePathTest,
    ::testing::Values (SizePathCase { "From1400x900Via1100x800To760x650", { { 1100, 800 }, { 1400, 900 }, { 1100, 800 }, { 760, 650 } }, { 760, 650 } },
                       SizePathCase { "From1100x800To760x650", { { 1100, 800 }, { 760, 650 } }, { 760, 650 } },
                       SizePathCase { "SnapBackFrom930x725", { { 930, 725 }, { 762, 651 } }, { 760, 650 } },
                       SizePathCase { "From760x650To1100x800", { { 760, 650 }, { 1100, 800 } }, { 1100, 800 } },
                       SizePathCase { "From760x650Via1400x900To930x725", { { 760, 650 }, { 1400, 900 }, { 930, 725 } }, { 930, 725 } },
                       SizePathCase { "From930x725Via760x650To1100x800", { { 930, 725 }, { 760, 650 }, { 1100, 800 } }, { 1100, 800 } }),
    case_names::ByName());

// The editor's geometry: the snap zone, the proportional layout of every size but the compact
// one, and the Ctrl-click toggle.

#include "editor/PluginEditor.h"
#include "editor/WindowSize.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
/** The size that a Ctrl-click toggles to. */
constexpr int largeWidth = 1100;
constexpr int largeHeight = 800;

/** Sizes up to this far beyond the minimum snap back to it (the snap zone). */
constexpr int snapWidth = 763;
constexpr int snapHeight = 652;

/** Font scale limits of the proportional layout. */
constexpr float minFontScale = 0.8f;
constexpr float maxFontScale = 1.5f;

/** trunc(x): toward zero, as a float-to-int conversion does. */
int truncToInt (float x) noexcept { return static_cast<int> (x); }
int truncToInt (double x) noexcept { return static_cast<int> (x); }

/** Width of a tab text in the tabs' plain 12-point font, rounded up. */
int tabTextWidth (const juce::String& text)
{
    return static_cast<int> (std::ceil (juce::Font (Fonts::Fixed::tabText).getStringWidthFloat (text)));
}

void placeKnob (std::unique_ptr<SliderKnob>& knob, juce::Rectangle<int> bounds)
{
    if (knob != nullptr)
        knob->slider.setBounds (bounds);
}

void placeBox (std::unique_ptr<CheckBox>& box, juce::Rectangle<int> bounds)
{
    if (box != nullptr)
        box->button.setBounds (bounds);
}

/** Sets one window-size parameter to a normalised value, if the tree has it. */
void writeWindowSize (juce::AudioProcessorValueTreeState& tree, const char* parameterID, float normalised)
{
    if (auto* parameter = tree.getParameter (parameterID))
        parameter->setValueNotifyingHost (normalised);
}
} // namespace

//==================================================================================================
void SorvanePluginAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A size dragged to within a few pixels of the minimum is set back to it.
    const bool inSnapZone = w <= snapWidth && h <= snapHeight && ! (w == minWidth && h == minHeight);

    if (inSnapZone)
    {
        applyCompactLayout();
        return;
    }

    applyProportionalLayout();

    // The compact size has one layout, whichever way the window came to it: opened at it, dragged
    // to it exactly, snapped back to it or toggled to it with a Ctrl-click.
    if (w == minWidth && h == minHeight)
        applyCompactBoundsAndFonts();
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::applyProportionalLayout()
{
    const auto W = getWidth();
    const auto H = getHeight();
    const auto wf = static_cast<float> (W);
    const auto hf = static_cast<float> (H);

    // Growth beyond the minimum: wn and hn run from 0 at 760 by 650 to 1 at 1100 by 800, ws and hs
    // are the plain scale factors. g mixes the two growths into one, 0 at the minimum and 1 at
    // 1100 by 800; kn = trunc(n g) are the growths of the individual offsets.
    const auto wn = std::max (0.0f, (wf - static_cast<float> (minWidth)) / WindowSize::widthSpan);
    const auto hn = std::max (0.0f, (hf - static_cast<float> (minHeight)) / WindowSize::heightSpan);
    const auto ws = wf / static_cast<float> (minWidth);
    const auto hs = hf / static_cast<float> (minHeight);
    const auto g = 0.4609929f * hn + 0.53900707f * wn;
    const auto k = [g] (int n)
    { return truncToInt (static_cast<float> (n) * g); };
    const auto k1 = k (1), k2 = k (2), k3 = k (3), k5 = k (5), k10 = k (10), k14 = k (14), k15 = k (15);
    const auto k20 = k (20), k24 = k (24), k30 = k (30), k40 = k (40);

    // Shift that keeps the middle columns centred.
    const auto cx = (W - minWidth) / 2;

    // 1. Remember the size. Sizes beyond 1100 by 800 are stored as 1100 by 800.
    const auto stored = WindowSize::toParameterValues ({ W, H });
    writeWindowSize (*valueTreeState, ParameterIds::windowWidth, stored.x);
    writeWindowSize (*valueTreeState, ParameterIds::windowHeight, stored.y);

    // 2. Title.
    titleLabel.setBounds (20, 35, W - 40, 40);

    // 3. Tab row, centred: three equal tabs, then three tabs fitted to their texts, 10 apart.
    {
        const auto textFft = tabTextWidth ("FFT");
        const auto textSettings = tabTextWidth ("Settings");
        const auto textInfo = tabTextWidth ("Info");
        const auto tabW = truncToInt (static_cast<double> ((W - 60) / 5) * 0.6 + 4.0);
        const auto x0 = (W - textInfo - 3 * tabW - textSettings - textFft - 140) / 2;
        constexpr int tabY = 80, tabH = 28;

        lissajousTab.setBounds (x0, tabY, tabW, tabH);
        polarSampleTab.setBounds (x0 + tabW + 10, tabY, tabW, tabH);
        polarLevelTab.setBounds (x0 + 2 * (tabW + 10), tabY, tabW, tabH);
        spectrumTab.setBounds (x0 + 3 * (tabW + 10), tabY, textFft + 30, tabH);
        settingsTab.setBounds (x0 + 3 * tabW + textFft + 70, tabY, textSettings + 30, tabH);
        infoTab.setBounds (x0 + 3 * tabW + textFft + textSettings + 110, tabY, textInfo + 30, tabH);
    }

    // 4. View headers.
    {
        const auto headerW = truncToInt (200.0f * hs);
        const juce::Rectangle<int> bounds ((W - headerW) / 2, 125, headerW, truncToInt (20.0f * hs));

        for (auto& header : viewHeaders)
            header.setBounds (bounds);
    }

    // 5. Top knobs and switches.
    {
        const auto s = 80 + k20;
        placeKnob (outputKnob, { W - s - 15 - k2, 56, s, s });
        outputCaption.setBounds (W - s - 15 + k5 + 11, 138 + k20, 110, 30);
        placeKnob (inputKnob, { 30, 56, s, s });
        inputCaption.setBounds (50 + k5, 139 + k20, 110, 30);
        placeBox (bypassBox, { W - 105, 25, 110, 30 });
        bypassCaption.setBounds (W - 80, 25, 110, 30);
        placeBox (regulateBox, { 30, 25, 110, 30 });
        regulateCaption.setBounds (60, 25, 110, 30);
    }

    // 6. Bottom row. The row rises by up to 50 pixels over the first 50 pixels of extra height,
    //    slowly at first (an ease-in with exponent 1.7); its captions stand `base` above the
    //    bottom edge.
    {
        const auto lift = 50.0f * std::pow (std::min (1.0f, std::max (0.0f, (hf - static_cast<float> (minHeight)) / 50.0f)), 1.7f);
        const auto base = 90 - truncToInt (lift);
        const auto bigS = 100 + k20;
        const auto smallS = 80 + k20;

        const auto placeBottom = [&] (std::unique_ptr<SliderKnob>& knob, int s, int x, juce::Label& caption, int captionX)
        {
            placeKnob (knob, { cx - k10 + x, H - s - base, s, s });
            caption.setBounds (cx + captionX, H - base, 110, 20);
        };

        placeBottom (feedbackKnob, bigS, 140, feedbackCaption, 155 - k5);
        placeBottom (wetDryKnob, bigS, 330, wetDryCaption, 350 - k3);
        placeBottom (boostKnob, bigS, 520, boostCaption, 545 + k2);
        placeBottom (cutoffKnob, smallS, 55, cutoffCaption, 70 - k3);
        placeBottom (focusKnob, smallS, 245, focusCaption, 260);
        placeBottom (widthKnob, smallS, 435, widthCaption, 450);
        placeBottom (highShelfKnob, smallS, 625, highShelfCaption, 635 - k10);

        const auto yb = H - k20 - base - 105;
        placeBox (approachBox, { cx + 53, yb, 110, 30 });
        approachCaption.setBounds (cx + k5 + 83, yb, 80, 30);
        placeBox (enableFcBox, { cx + 625, yb, 110, 30 });
        enableFcCaption.setBounds (cx + k5 + 653, yb, 80, 30);
    }

    // 7. Meters. They grow with the width up to about 896 pixels (mw reaches 1) and with the
    //    height beyond 443 pixels; o insets them from the window's edges as it widens.
    {
        const auto mw = std::min (1.0f, 1.4f * std::max (0.0f, (wf - static_cast<float> (minWidth)) / 190.0f));
        const auto mh = truncToInt ((hf - 443.0f) * mw) + 223;
        const auto meterH = mh - k15;
        const auto meterY = truncToInt (15.0f * mw) + k15 + 180;
        const auto o = truncToInt (15.0f * std::min (0.84f, wn));

        const auto inputLeftX = o + 30;
        const auto inputRightX = o + k5 + 77;
        const auto outputRightX = W - 2 * o - 50 + k5;
        const auto outputLeftX = W - 2 * o - 95;

        for (auto* meter : { &inputPeakMeterL, &inputRmsMeterL, &inputPeakHoldL })
            meter->setBounds (inputLeftX, meterY, 30, meterH);

        for (auto* meter : { &inputPeakMeterR, &inputRmsMeterR, &inputPeakHoldR })
            meter->setBounds (inputRightX, meterY, 30, meterH);

        inputScale.setBounds (o + k5 + 61, meterY, 15, meterH);

        for (auto* meter : { &outputPeakMeterR, &outputRmsMeterR, &outputPeakHoldR })
            meter->setBounds (outputRightX, meterY, 30, meterH);

        outputScale.setBounds (W - 2 * o - 69 + k5, meterY, 20, meterH);

        for (auto* meter : { &outputPeakMeterL, &outputRmsMeterL, &outputPeakHoldL })
            meter->setBounds (outputLeftX, meterY, 30, meterH);

        const auto readoutY = meterY + meterH;
        inputRmsReadoutL.setBounds (inputLeftX - 2, readoutY, 30, 20);
        inputRmsReadoutR.setBounds (inputRightX - 2, readoutY, 30, 20);
        outputRmsReadoutL.setBounds (outputLeftX - 2, readoutY, 30, 20);
        outputRmsReadoutR.setBounds (outputRightX - 2, readoutY, 30, 20);
    }

    // 8. Displays. The frames set their own width from their height afterwards.
    {
        const auto a = truncToInt (223.0f * ws);
        const auto fh = truncToInt (static_cast<float> (k30) + 60.0f * hs + static_cast<float> (a));
        const auto b = a + truncToInt (40.0f * ws) + truncToInt (10.0f * ws);
        const auto fw = b + k30;
        const auto c = 1.0f - 0.2f * (ws - 1.0f);
        const auto m = truncToInt (static_cast<float> ((W - b) / 2) + 24.0f * c);
        const auto fy = truncToInt (165.0f * hs - static_cast<float> (k30));
        const auto mf = static_cast<float> (m);
        const auto k30f = static_cast<float> (k30);
        const auto k15f = static_cast<float> (k15);

        vectorscopeFrame.setBounds (truncToInt (20.0f * (ws - 1.0f) + mf - k15f), fy, fw, fh);

        const auto polarX = truncToInt (-110.0f * (ws - 1.0f) + mf - 100.0f * c - k30f);
        polarSampleFrame.setBounds (polarX, fy, fw, fh);
        polarLevelFrame.setBounds (polarX, fy, fw, fh);

        spectrumDisplay.setBounds (truncToInt (-140.0f * (ws - 1.0f) + mf - 140.0f * c - k30f),
                                   truncToInt (135.0f * hs + 15.0f - k30f),
                                   truncToInt (220.0f * ws + static_cast<float> (b) + k30f),
                                   truncToInt (60.0f * hs + static_cast<float> (a) + 20.0f + k30f));
    }

    // 9. Settings panel: the compact positions shifted right by cx; the column headings move
    //    slightly left as the window grows.
    {
        versionLabel.setBounds (cx + 130, 405, 180, 20);
        noticeLabel.setBounds (cx + 130, 420, 720, 20);
        vstNoticeLabel.setBounds (cx + 130, 435, 720, 20);
        asioNoticeLabel.setBounds (cx + 130, 450, 720, 20);

        applySettingsPanelBounds (cx, k3, k1, k5);
    }

    // 10. Info panel: two columns of width G, centred, drifting right as the window grows.
    {
        const auto G = std::max (250, truncToInt (250.0f * ws));
        const auto lx = (W - 2 * G - 2) / 2 + k40 + 10;
        const auto rx = lx + G + 2;
        const auto F = 20 + k20;

        aboutLabel.setBounds (lx, 165, G, 132);
        aboutHeadingLabel.setBounds (lx, F + 2 * k5 + 261, G, 22);
        aboutBullet1Label.setBounds (lx, F + 3 * k5 + 293, G, 66);
        aboutBullet2Label.setBounds (lx, F + 4 * k5 + 347, G, 66);
        aboutBullet3Label.setBounds (lx, F + 5 * k5 + 401, G, 66);
        aboutSpare1Label.setBounds (lx, 2 * F + 5 * k5 + 445, G, 22);
        aboutSpare2Label.setBounds (lx, 2 * F + 6 * k5 + 477, G, 66);

        productsIntroLabel.setBounds (rx, 165, std::max (380, truncToInt (380.0f * wn)), 88);
        productLine1Label.setBounds (rx, 267 + k20, G, 66);
        homeLink.setBounds (rx, 223 + k14, 140, 44);
        iosLink.setBounds (rx - 25, 313 + k20, 100, 22);
        androidLink.setBounds (rx + 60, 313 + k20, 100, 22);
        productLine2Label.setBounds (rx, 347 + k24, G, 44);
        productLink.setBounds (rx + 5, 393 + k24, 100, 22);
    }

    // 11. Fonts: plain fonts of their base heights times M.
    {
        const auto M = juce::jlimit (minFontScale, maxFontScale, std::min (hf / static_cast<float> (minHeight), wf / static_cast<float> (minWidth)));
        const auto scaled = [M] (float baseHeight)
        { return juce::Font (M * baseHeight); };

        const auto setFonts = [&scaled] (float baseHeight, std::initializer_list<juce::Label*> labels)
        {
            for (auto* label : labels)
                label->setFont (scaled (baseHeight));
        };

        setFonts (fontSizes.title, { &titleLabel });
        setFonts (fontSizes.caption, { &feedbackCaption, &wetDryCaption, &boostCaption, &cutoffCaption, &focusCaption, &widthCaption, &highShelfCaption, &approachCaption, &enableFcCaption, &regulateCaption, &bypassCaption, &inputCaption, &outputCaption });
        setFonts (fontSizes.panelHeading, { &presetsLabel, &vectorscopesLabel, &fftLabel, &autoGainLabel });
        setFonts (fontSizes.columnLabel, { &peakDetectionLabel, &rmsDetectionLabel, &fftSizeLabel, &windowLabel, &averageLabel, &attackLabel, &releaseLabel, &blockSizeLabel, &overlapLabel });
        setFonts (fontSizes.smoothingLabel, { &peakSmoothLabel, &rmsSmoothLabel, &gainReleaseLabel });
        setFonts (fontSizes.infoText, { &aboutLabel, &aboutBullet1Label, &aboutBullet2Label, &aboutBullet3Label, &aboutSpare2Label, &productLine1Label });
        setFonts (fontSizes.infoHeading, { &aboutHeadingLabel, &aboutSpare1Label, &productLine2Label });
        setFonts (fontSizes.infoIntro, { &productsIntroLabel });

        for (auto& header : viewHeaders)
            header.setFont (scaled (fontSizes.viewHeader));

        appLookAndFeel.textButtonFont = scaled (fontSizes.button);
        appLookAndFeel.readoutFont = scaled (fontSizes.readout);
        appLookAndFeel.scaleFont = scaled (fontSizes.scale);
    }

    fitInfoTexts();

    // 12. The children drawn with the application's look. Setting the look-and-feel a component
    //     already has changes nothing.
    {
        juce::Component* const users[] = {
            &inputScale,
            &outputScale,
            &lissajousTab,
            &polarSampleTab,
            &polarLevelTab,
            &spectrumTab,
            &settingsTab,
            &infoTab,
            &velishButton,
            &naturalButton,
            &tbdAButton,
            &tbdBButton,
            &fftSizeBox,
            &blockSizeBox,
            &overlapBox,
            &windowBox,
            &averageBox,
            &attackLabel,
            &releaseLabel,
            &attackBox,
            &releaseBox,
            &inputRmsReadoutL,
            &inputRmsReadoutR,
            &outputRmsReadoutL,
            &outputRmsReadoutR,
            &inputPeakHoldL,
            &inputPeakHoldR,
            &outputPeakHoldL,
            &outputPeakHoldR
        };

        for (auto* component : users)
            component->setLookAndFeel (&appLookAndFeel);
    }
}

//==================================================================================================
void SorvanePluginAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isCtrlDown())
        return;

    if (getWidth() == largeWidth && getHeight() == largeHeight)
    {
        setSize (minWidth, minHeight);
        resized();
        applyCompactLayout();
    }
    else
    {
        setSize (largeWidth, largeHeight);
        resized();
    }
}

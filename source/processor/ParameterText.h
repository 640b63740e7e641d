#pragma once

#include <juce_core/juce_core.h>

#include <span>

/** The small conversions between parameter values (in their own units) and the texts shown to
    and typed by the user. They keep no state, so hosts may call them from any thread. */
namespace ParameterText
{
/** The value with exactly two decimal places. */
juce::String twoDecimals (float value);

/** The value with exactly three decimal places. */
juce::String threeDecimals (float value);

/** The entry at trunc (value + 0.5), or an empty text outside the list. */
juce::String choiceText (const juce::StringArray& choices, float value);

/** The index of the first entry equal to the text, or -1. */
float choiceValue (const juce::StringArray& choices, const juce::String& text);

/** "On" above 0.5, otherwise "Off". */
juce::String onOffText (float value);

/** 1 for exactly "On", 0 for any other text. */
float onOffValue (const juce::String& text);

/** Entry number trunc (value) of a list numbered from 1, or an empty text outside the list. */
juce::String listText (std::span<const char* const> entries, float value);

/** The number of the first of entries 1 to N - 1 equal to the text; any other text gives N. */
float listValue (std::span<const char* const> entries, const juce::String& text);

/** The FFT size 1024 * 2^(value - 1) for the values 1 to 5, otherwise an empty text. */
juce::String fftSizeText (float value);

/** 1024, 2048, 4096 and 8192 give 1 to 4; every other leading whole number, or none, gives 5. */
float fftSizeValue (const juce::String& text);

/** The block-size item label: inclusive bounds 64, 128, 256, 512, 2047 and 4095. */
juce::String blockSizeText (float value);

/** The overlap item label: exclusive bounds 18, 40, 100, 255, 511, 1023 and 2047. */
juce::String overlapText (float value);

/** The smoothing item label: exclusive bounds compared in single precision. */
juce::String smoothingText (float value);

/** Steps past the blanks a number may be written after: ASCII white space (space, tab, line
    feed, vertical tab, form feed, carriage return). Unlike juce::String's trimming, which asks
    the C library about characters beyond ASCII, it reads alike on every platform. */
juce::String::CharPointerType skipBlanks (juce::String::CharPointerType text) noexcept;

/** The leading whole number (blanks skipped, an optional sign, decimal digits), 0 when there is
    none. Runs of digits too long for an int saturate instead of overflowing. */
float wholeNumberValue (const juce::String& text);

/** The leading decimal number of a text, read as juce::String::getDoubleValue reads it (blanks
    skipped, an optional sign, "nan", "inf", digits with a decimal point and an exponent; 0 when
    no number leads the text), correctly rounded and without integer overflow however long the
    exponent: numbers beyond the double range give an infinity, numbers below it 0. */
double readDecimal (const juce::String& text);

/** The leading decimal number (readDecimal) as a parameter value, always finite: "nan" gives 0
    and infinite or out-of-range numbers give the largest float of their sign, which every
    parameter range clamps to its end. */
float decimalValue (const juce::String& text);
} // namespace ParameterText

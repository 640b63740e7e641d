/*
 * Converts parameter values to the texts shown to the user and reads typed texts back into values.
 * Values become texts either through fixed decimals or by mapping them onto a list or a ladder of
 * bounds. Texts become values by reading a leading whole or decimal number after skipBlanks has
 * stepped past ASCII white space. readDecimal parses with std::from_chars and turns to a
 * "C"-locale strtod only to tell overflow from underflow, and decimalValue then clamps the result
 * to a finite float.
 */
#include "processor/ParameterText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace ParameterText
{
namespace
{
    /** strtod in the "C" locale, whatever locale the program runs in: a decimal point is always
        '.'. */
    double strtodInCLocale (const char* text)
    {
#if JUCE_WINDOWS
        // Created on the first call and kept in a function-local static, so later calls reuse the
        // one locale.
        static const auto cLocale = _create_locale (LC_ALL, "C");
        return _strtod_l (text, nullptr, cLocale);
#else
        static const auto cLocale = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
        return strtod_l (text, nullptr, cLocale);
#endif
    }

    /** The leading whole number of a text, saturated to +-1e9 (far outside every range). */
    int64_t readLeadingWholeNumber (const juce::String& text)
    {
        // Capping each step keeps magnitude * 10 + digit well inside int64_t: "12345678901" reads
        // as 1000000000.
        constexpr int64_t saturation = 1000000000;

        auto p = skipBlanks (text.getCharPointer());

        bool negative = false;

        // Only one sign is taken: in "--5" the second '-' is no digit, so the result is 0.
        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }

        int64_t magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            magnitude = std::min (saturation, magnitude * 10 + static_cast<int64_t> (*p - '0'));

        return negative ? -magnitude : magnitude;
    }
} // namespace

juce::String twoDecimals (float value)
{
    return juce::String (value, 2);
}

juce::String threeDecimals (float value)
{
    return juce::String (value, 3);
}

juce::String choiceText (const juce::StringArray& choices, float value)
{
    // Adding 0.5 rounds non-negative values to the nearest index: 0.6 gives 1.1 and entry 1, while
    // -0.7 gives -0.2, which truncates to entry 0. The negated check also sends NaN to the empty
    // text.
    const auto position = static_cast<double> (value) + 0.5;

    // trunc (position) lies in the list only for positions in (-1, size).
    if (! (position > -1.0 && position < static_cast<double> (choices.size())))
        return {};

    return choices[static_cast<int> (position)];
}

float choiceValue (const juce::StringArray& choices, const juce::String& text)
{
    return static_cast<float> (choices.indexOf (text));
}

juce::String onOffText (float value)
{
    return value > 0.5f ? "On" : "Off";
}

float onOffValue (const juce::String& text)
{
    return text == "On" ? 1.0f : 0.0f;
}

juce::String listText (std::span<const char* const> entries, float value)
{
    // NaN fails both comparisons and gives an empty text; with three entries, 2.9 truncates to 2
    // and shows entries[1].
    if (! (value >= 1.0f && value < static_cast<float> (entries.size()) + 1.0f))
        return {};

    return entries[static_cast<size_t> (value) - 1];
}

float listValue (std::span<const char* const> entries, const juce::String& text)
{
    // The last entry is never compared, because it is the fallback: with three entries, "x" gives
    // 3.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        if (text == entries[i])
            return static_cast<float> (i + 1);

    return static_cast<float> (entries.size());
}

juce::String fftSizeText (float value)
{
    if (! (value >= 1.0f && value < 6.0f))
        return {};

    constexpr int smallestSize = 1024;
    // For example, 3.7 truncates to 3, and 1024 << 2 gives "4096".
    return juce::String (smallestSize << (static_cast<int> (value) - 1));
}

float fftSizeValue (const juce::String& text)
{
    // Text after the digits is ignored, so "4096 samples" gives 3, while "abc" reads as 0 and
    // gives 5.
    switch (readLeadingWholeNumber (text))
    {
        case 1024: return 1.0f;
        case 2048: return 2.0f;
        case 4096: return 3.0f;
        case 8192: return 4.0f;
        default: return 5.0f;
    }
}

juce::String blockSizeText (float value)
{
    if (value <= 64.0f)
        return "64";
    if (value <= 128.0f)
        return "128";
    if (value <= 256.0f)
        return "256";
    if (value <= 512.0f)
        return "512";
    // Everything above 512 up to 2047 shows "1024": 700 gives "1024".
    if (value <= 2047.0f)
        return "1024";
    if (value <= 4095.0f)
        return "2048";
    return "4096";
}

juce::String overlapText (float value)
{
    // Each label covers the values up to its bound: 30 gives "32".
    if (value < 18.0f)
        return "16";
    if (value < 40.0f)
        return "32";
    if (value < 100.0f)
        return "64";
    if (value < 255.0f)
        return "128";
    if (value < 511.0f)
        return "256";
    if (value < 1023.0f)
        return "512";
    if (value < 2047.0f)
        return "1024";
    return "2048";
}

juce::String smoothingText (float value)
{
    // Each bound is the single-precision constant, so 0.84f itself already prints "0.85".
    if (value < 0.25f)
        return "0.20";
    if (value < 0.4f)
        return "0.30";
    if (value < 0.49f)
        return "0.40";
    if (value < 0.59f)
        return "0.50";
    if (value < 0.64f)
        return "0.60";
    if (value < 0.69f)
        return "0.65";
    if (value < 0.74f)
        return "0.70";
    if (value < 0.79f)
        return "0.75";
    if (value < 0.84f)
        return "0.80";
    if (value < 0.89f)
        return "0.85";
    if (value < 0.99f)
        return "0.90";
    return "1.00";
}

juce::String::CharPointerType skipBlanks (juce::String::CharPointerType text) noexcept
{
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;

    return text;
}

float wholeNumberValue (const juce::String& text)
{
    return static_cast<float> (readLeadingWholeNumber (text));
}

double readDecimal (const juce::String& text)
{
    // The copy gives from_chars and strtod a null-terminated buffer.
    const std::string utf8 (skipBlanks (text.getCharPointer()).getAddress());
    const auto* p = utf8.data();
    const auto* const end = p + utf8.size();
    auto negative = false;

    if (p != end && (*p == '-' || *p == '+'))
    {
        negative = (*p == '-');
        ++p;
    }

    // from_chars takes a minus sign of its own, which a second sign must not become.
    if (p == end || *p == '-' || *p == '+')
        return 0.0;

    auto value = 0.0;
    // A text with no number gives invalid_argument, which is handled below as 0.
    const auto [numberEnd, error] = std::from_chars (p, end, value, std::chars_format::general);

    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: strtod in the "C" locale tells which (an infinity
        // or 0), as it does for juce::String, whose own reading overflows an int on exponents
        // with ten or more digits.
        const std::string number (p, numberEnd);
        value = strtodInCLocale (number.c_str());
    }
    else if (error != std::errc())
    {
        value = 0.0;
    }

    // The sign is applied last, so "-1e400" gives negative infinity.
    return negative ? -value : value;
}

float decimalValue (const juce::String& text)
{
    const auto value = readDecimal (text);

    // std::clamp would pass NaN through unchanged, so it is caught first.
    if (std::isnan (value))
        return 0.0f;

    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    // For example, 1e40 gives the largest float and -inf gives its negative.
    return static_cast<float> (std::clamp (value, -largest, largest));
}
} // namespace ParameterText

/*
 * Turns each row of the parameter table into a framework parameter object: it picks the row's
 * choice list, derives the range and wraps the row's two text conversion kinds in function
 * objects. createParameterLayout walks the table and adds one parameter per row. Choice lambdas
 * hold a reference to the list from SwitchChoices, which must therefore outlive the parameters,
 * while list lambdas hold their own copy of the span into the fixed lists.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterText.h"

#include <functional>

namespace
{
using ValueToTextFunction = std::function<juce::String (float, int)>;
using TextToValueFunction = std::function<float (const juce::String&)>;

/** The value-to-text function of a table row; empty for the framework's own. The choice
    functions refer to the switch's list and read it when they are called. */
ValueToTextFunction makeValueToText (const ParameterSpec& spec, const juce::StringArray& choices)
{
    // The span is copied so that the list lambda captures it by value and does not depend on the
    // caller's spec.
    const auto entries = spec.listEntries;

    switch (spec.toText)
    {
        case ValueToText::twoDecimals:
            return [] (float v, int)
            { return ParameterText::twoDecimals (v); };
        case ValueToText::threeDecimals:
            return [] (float v, int)
            { return ParameterText::threeDecimals (v); };
        case ValueToText::choice:
            // The reference is to the caller's list, found through choicesFor, so a later change
            // to that list shows in the text.
            return [&choices] (float v, int)
            { return ParameterText::choiceText (choices, v); };
        case ValueToText::onOff:
            return [] (float v, int)
            { return ParameterText::onOffText (v); };
        case ValueToText::list:
            return [entries] (float v, int)
            { return ParameterText::listText (entries, v); };
        case ValueToText::fftSize:
            return [] (float v, int)
            { return ParameterText::fftSizeText (v); };
        case ValueToText::blockSizeBuckets:
            return [] (float v, int)
            { return ParameterText::blockSizeText (v); };
        case ValueToText::overlapBuckets:
            return [] (float v, int)
            { return ParameterText::overlapText (v); };
        case ValueToText::smoothingBuckets:
            return [] (float v, int)
            { return ParameterText::smoothingText (v); };
        // Framework rows fall through to the empty function; createParameter tests for it and
        // keeps the framework's own formatting.
        case ValueToText::framework:
            break;
    }

    return {};
}

/** The text-to-value function of a table row. */
TextToValueFunction makeTextToValue (const ParameterSpec& spec, const juce::StringArray& choices)
{
    const auto entries = spec.listEntries;

    switch (spec.fromText)
    {
        case TextToValue::decimal:
            return [] (const juce::String& t)
            { return ParameterText::decimalValue (t); };
        case TextToValue::choice:
            return [&choices] (const juce::String& t)
            { return ParameterText::choiceValue (choices, t); };
        case TextToValue::onOff:
            return [] (const juce::String& t)
            { return ParameterText::onOffValue (t); };
        case TextToValue::list:
            return [entries] (const juce::String& t)
            { return ParameterText::listValue (entries, t); };
        case TextToValue::fftSize:
            return [] (const juce::String& t)
            { return ParameterText::fftSizeValue (t); };
        case TextToValue::wholeNumber:
            return [] (const juce::String& t)
            { return ParameterText::wholeNumberValue (t); };
    }

    // Each TextToValue kind has its own case, so only a value outside the enumeration reaches here
    // and gets an empty function.
    return {};
}
} // namespace

const juce::StringArray& ParameterLayout::SwitchChoices::choicesFor (ChoiceList list) const noexcept
{
    switch (list)
    {
        case ChoiceList::bypass: return bypass;
        case ChoiceList::approach: return approach;
        case ChoiceList::enableFc: return enableFc;
        case ChoiceList::regulate: return regulate;
        case ChoiceList::none: break;
    }

    // Static, so the returned reference stays valid for rows without a list; choice lambdas are
    // built only for rows that have one.
    static const juce::StringArray noChoices;
    return noChoices;
}

std::unique_ptr<juce::RangedAudioParameter> ParameterLayout::createParameter (const ParameterSpec& spec, const SwitchChoices& switchChoices)
{
    const auto& choices = switchChoices.choicesFor (spec.choices);
    const auto isChoice = spec.choices != ChoiceList::none;

    // A switch's range ends at its last choice.
    const auto end = isChoice ? static_cast<float> (choices.size() - 1) : spec.end;
    // For a choice row, end is the list's size minus one: two entries give the range 0 to 1 in
    // steps of 1.
    const juce::NormalisableRange<float> range (spec.start, end, spec.interval, spec.skew);

    auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                          .withMeta (spec.meta)
                          .withAutomatable (true)
                          .withDiscrete (spec.discrete)
                          .withValueFromStringFunction (makeTextToValue (spec, choices));

    // Only a non-empty function replaces the framework's value-to-text conversion.
    if (auto toText = makeValueToText (spec, choices))
        attributes = attributes.withStringFromValueFunction (std::move (toText));

    // The parameter ID carries version hint 0.
    return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (juce::ParameterID { spec.id, 0 }, spec.name, range, spec.defaultValue, attributes);
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterLayout::createParameterLayout (const SwitchChoices& choices)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Table order becomes tree order, which the host also uses as its parameter order.
    for (const auto& spec : parameterTable)
        layout.add (createParameter (spec, choices));

    return layout;
}

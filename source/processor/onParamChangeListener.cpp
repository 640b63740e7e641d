/*
 * Turns each parameter change into an engine call: the ID is looked up in ParameterTable's engine
 * order, and its position there becomes the engine index.
 */
#include "processor/onParamChangeListener.h"

#include "processor/ParameterTable.h"

onParamChangeListener::onParamChangeListener (FeedEngine*& engineHandleToUse) noexcept
    : engineHandle (engineHandleToUse)
{
}

void onParamChangeListener::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Reads the handle on every call, so a change made while it is still null is dropped.
    if (auto* engine = engineHandle)
        engine->setParameter (parameterIndex (parameterID), static_cast<double> (newValue));
}

int onParamChangeListener::parameterIndex (const juce::String& parameterID) noexcept
{
    // Compares in place against the constant IDs, so nothing is copied or allocated.
    for (int index = 0; index < ParameterTable::engineIndexCount; ++index)
        if (parameterID == ParameterTable::idsInEngineOrder[static_cast<size_t> (index)])
            return index;

    return -1;
}

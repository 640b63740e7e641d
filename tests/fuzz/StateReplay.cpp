// Replays inputs of the state fuzzer without libFuzzer, in the plain build of any platform: each
// file goes through the fuzzer's own code (StateFuzzTarget), in the order of the files' names,
// and one line per file says what the processor did with it, so that the listings of two builds
// (Linux and Windows, say) over the same corpus can be compared line by line.
//
//   sorvane_state_replay [--values] <file or folder>...
//
// A folder stands for the files directly in it. The files are sorted by name, compared byte by
// byte as UTF-8 (equal names by their full paths), and each gives one line:
//
//   <file name> accepted              the processor took the state (StateFuzzTarget::Decision)
//   <file name> refused               the processor kept its parameters as they were
//   <file name> <decision> BROKEN: <check>   one of the fuzzer's checks failed
//   <file name> unreadable
//
// With --values, the decision is followed by the parameters' normalised values after the input,
// each as the eight hexadecimal digits of its bits (so that two builds' listings compare exactly,
// whatever their C libraries make of printing a float), separated by commas.
//
// Exits with 0 when every file was read and every check held, with 1 otherwise, and with 2 on a
// usage error (no argument, or one that names neither a file nor a folder).

#include "StateFuzzTarget.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
/** The files that the arguments name, sorted by name; false when an argument names nothing. */
bool collectFiles (int firstArgument, int argc, char** argv, std::vector<juce::File>& files)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = firstArgument; i < argc; ++i)
    {
        const auto path = cwd.getChildFile (juce::String::fromUTF8 (argv[i]));

        if (path.isDirectory())
        {
            for (const auto& file : path.findChildFiles (juce::File::findFiles, false, "*"))
                files.push_back (file);
        }
        else if (path.existsAsFile())
        {
            files.push_back (path);
        }
        else
        {
            std::cerr << "sorvane_state_replay: no such file or folder: " << path.getFullPathName() << std::endl;
            return false;
        }
    }

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               {
                   const auto nameA = a.getFileName().toStdString();
                   const auto nameB = b.getFileName().toStdString();
                   return nameA != nameB ? nameA < nameB : a.getFullPathName().toStdString() < b.getFullPathName().toStdString(); });
    return true;
}

const char* decisionText (StateFuzzTarget::Decision decision)
{
    return decision == StateFuzzTarget::Decision::accepted ? "accepted" : "refused";
}

/** The values as the listing prints them with --values. */
std::string valuesText (const std::vector<float>& values)
{
    std::string text;

    for (auto value : values)
    {
        char bits[9];
        std::snprintf (bits, sizeof (bits), "%08" PRIx32, std::bit_cast<std::uint32_t> (value));
        text += text.empty() ? "" : ",";
        text += bits;
    }

    return text;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<juce::File> files;

    const auto printValues = argc > 1 && std::string_view (argv[1]) == "--values";
    const auto firstFile = printValues ? 2 : 1;

    if (argc <= firstFile || ! collectFiles (firstFile, argc, argv, files))
    {
        std::cerr << "usage: sorvane_state_replay [--values] <file or folder>..." << std::endl;
        return 2;
    }

    StateFuzzTarget target;
    auto allHeld = true;

    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
        {
            std::cout << name << " unreadable" << std::endl;
            allHeld = false;
            continue;
        }

        // libFuzzer hands even an empty input over with a valid pointer.
        static const std::uint8_t noBytes = 0;
        const auto* data = bytes.isEmpty() ? &noBytes : static_cast<const std::uint8_t*> (bytes.getData());
        const auto result = target.run (data, bytes.getSize());

        std::cout << name << " " << decisionText (result.decision);

        if (printValues)
            std::cout << " " << valuesText (target.parameterValues());

        if (result.brokenCheck != nullptr)
        {
            std::cout << " BROKEN: " << result.brokenCheck;
            allHeld = false;
        }

        std::cout << std::endl;
    }

    return allHeld ? 0 : 1;
}

#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <random>
#include <system_error>
#include <unistd.h>

/** A folder in the system's temporary folder that belongs to one test process: its name holds the
    process id and a random part, and it is created only if no file or folder of that name exists
    (a name another process took is never shared, whenever the two start). Removed, with what it
    holds, when the object goes. */
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix)
    {
        const std::filesystem::path temporary (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString());
        std::random_device entropy;
        std::mt19937_64 random ((static_cast<std::uint64_t> (entropy()) << 32) ^ entropy());

        for (int attempt = 0; attempt < 100 && path.isEmpty(); ++attempt)
        {
            const auto name = prefix + "-" + juce::String (static_cast<juce::int64> (::getpid())) + "-"
                              + juce::String::toHexString (static_cast<juce::int64> (random()));
            const auto candidate = temporary / name.toStdString();
            std::error_code error;

            // create_directory is true only for a folder it made itself.
            if (std::filesystem::create_directory (candidate, error))
                path = juce::String (candidate.string());
        }
    }

    ~ScratchFolder()
    {
        if (path.isNotEmpty())
            juce::File (path).deleteRecursively();
    }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    /** The folder; an empty path if none could be made (which the folder's users then fail on). */
    juce::File folder() const { return path.isNotEmpty() ? juce::File (path) : juce::File(); }

private:
    juce::String path;
};

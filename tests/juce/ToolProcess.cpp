#include "juce/ToolProcess.h"

namespace
{
/** How long a tool may take. */
constexpr int timeoutMs = 60000;
} // namespace

juce::File ToolProcess::sibling (const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
#if JUCE_WINDOWS
    return folder.getChildFile (name + ".exe");
#else
    return folder.getChildFile (name);
#endif
}

ToolProcess::Result ToolProcess::run (const juce::File& program, const juce::StringArray& arguments, Stream stream)
{
    juce::StringArray command { program.getFullPathName() };
    command.addArray (arguments);

    juce::ChildProcess child;
    Result result;

    if (! child.start (command, stream == Stream::standardOutput ? juce::ChildProcess::wantStdOut : juce::ChildProcess::wantStdErr))
        return result;

    result.output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (timeoutMs))
    {
        child.kill();
        return result;
    }

    // On Windows the reading above stops when the pipe is found empty and the program then found
    // ended: what it wrote between the two looks is still in the pipe. Now that it has ended, all
    // it wrote is there.
    result.output += child.readAllProcessOutput();

    result.finished = true;
    result.exitCode = static_cast<int> (child.getExitCode());
    return result;
}

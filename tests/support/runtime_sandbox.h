// A temporary working directory that sees the runtime tree's pictures,
// sounds, questions and fonts through links, so that a run's own files
// (data, logs) stay out of build/run.
#pragma once
#include <string>

class RuntimeSandbox
{
public:
    // bEnter: make it the working directory until destroyed.
    explicit RuntimeSandbox(bool bEnter = true);
    ~RuntimeSandbox();
    const std::string& Path() const { return szDir; }
    bool HasRuntimeTree() const { return bHasRuntime; }

private:
    std::string szDir;
    std::string szOldDir;
    bool bEntered = false;
    bool bHasRuntime = false;
};

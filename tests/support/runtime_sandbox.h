// A temporary working directory that sees the runtime tree's pictures,
// sounds, questions and fonts through links, so that a run's own files
// (data, logs) stay out of build/run.
#pragma once
#include <string>

#include "tests/support/temp_directory.h"

class RuntimeSandbox
{
public:
    // bEnter: make it the working directory until destroyed.
    explicit RuntimeSandbox(bool bEnter = true);
    const std::string& Path() const { return dir.Path(); }
    bool HasRuntimeTree() const { return bHasRuntime; }

private:
    TempDirectory dir;
    bool bHasRuntime = false;
};

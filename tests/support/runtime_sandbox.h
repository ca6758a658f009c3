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
    // Makes the file at szRelPath (from the sandbox) the sandbox's own copy,
    // so that a test may change or remove it without touching the runtime
    // tree: each folder on the way becomes a folder of links. False when the
    // file is not there.
    bool OwnCopyOf(const std::string& szRelPath);

private:
    TempDirectory dir;
    bool bHasRuntime = false;
};

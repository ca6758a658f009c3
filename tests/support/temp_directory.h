// A fresh temporary folder, made the working directory for the test's
// life and removed afterwards (write permission restored first).
#pragma once
#include <string>

class TempDirectory
{
public:
    explicit TempDirectory(bool bEnter = true, const std::string& szParent = "/tmp");
    ~TempDirectory();
    const std::string& Path() const { return szDir; }

private:
    std::string szDir;
    std::string szOldDir;
};

// A folder in memory (tmpfs) where the system has one, else "/tmp": for a
// test that rewrites files thousands of times and need not wait for a
// disk's syncs.
std::string FindMemoryFolder();

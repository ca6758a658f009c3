// A fresh temporary folder, made the working directory for the test's
// life and removed afterwards (write permission restored first).
#pragma once
#include <string>

class TempDirectory
{
public:
    explicit TempDirectory(bool bEnter = true);
    ~TempDirectory();
    const std::string& Path() const { return szDir; }

private:
    std::string szDir;
    std::string szOldDir;
};

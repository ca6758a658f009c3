#include "tests/support/temp_directory.h"

#include <unistd.h>

#include <cstdlib>

TempDirectory::TempDirectory(bool bEnter)
{
    char tmpl[] = "/tmp/quiz-test-XXXXXX";
    szDir = mkdtemp(tmpl);
    char buf[4096];
    if (bEnter && getcwd(buf, sizeof buf) && chdir(szDir.c_str()) == 0)
        szOldDir = buf;
}

TempDirectory::~TempDirectory()
{
    if (!szOldDir.empty() && chdir(szOldDir.c_str()) != 0) {
    }
    std::string cmd = "chmod -R u+w '" + szDir + "' 2>/dev/null; rm -rf '" + szDir + "'";
    if (system(cmd.c_str()) != 0) {
    }
}

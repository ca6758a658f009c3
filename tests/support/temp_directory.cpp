#include "tests/support/temp_directory.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>

TempDirectory::TempDirectory(bool bEnter, const std::string& szParent)
{
    std::string tmpl = szParent + "/quiz-test-XXXXXX";
    szDir = mkdtemp(tmpl.data());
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

std::string FindMemoryFolder()
{
    struct statfs fs;
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

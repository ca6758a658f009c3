#include "tests/support/temp_directory.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// A test that cannot make or enter its folder must not go on in the
// caller's directory, where the machine would write into the build tree.
[[noreturn]] void StopTheTest(const char* szWhat, const std::string& szPath)
{
    perror(("temporary folder: " + std::string(szWhat) + " " + szPath).c_str());
    abort();
}

}  // namespace

TempDirectory::TempDirectory(bool bEnter, const std::string& szParent)
{
    std::string tmpl = szParent + "/quiz-test-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        StopTheTest("cannot make", tmpl);
    szDir = tmpl;
    if (!bEnter)
        return;
    char buf[4096];
    if (!getcwd(buf, sizeof buf))
        StopTheTest("cannot read the working directory before entering", szDir);
    if (chdir(szDir.c_str()) != 0)
        StopTheTest("cannot enter", szDir);
    szOldDir = buf;
}

TempDirectory::~TempDirectory()
{
    namespace fs = std::filesystem;
    std::error_code err;
    if (!szOldDir.empty())
        fs::current_path(szOldDir, err);
    fs::permissions(szDir, fs::perms::owner_all, fs::perm_options::add, err);
    // Tests take write permission away to provoke failures; give it back
    // so that everything below can go.
    for (auto it = fs::recursive_directory_iterator(szDir, err); !err && it != fs::recursive_directory_iterator();
         it.increment(err)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(szDir, err);
}

std::string FindMemoryFolder()
{
    struct statfs fs;
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

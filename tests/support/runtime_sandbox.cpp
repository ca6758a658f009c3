#include "tests/support/runtime_sandbox.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#ifndef QUIZ_RUNTIME_DIR
#define QUIZ_RUNTIME_DIR "build/run"
#endif

RuntimeSandbox::RuntimeSandbox(bool bEnter) : dir(bEnter)
{
    DIR* d = opendir(QUIZ_RUNTIME_DIR);
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name == "data" || name == "~system" || name == "quizzer")
            continue;
        std::string from = std::string(QUIZ_RUNTIME_DIR) + "/" + name, to = Path() + "/" + name;
        if (symlink(from.c_str(), to.c_str()) == 0)
            bHasRuntime = true;
    }
    closedir(d);
}

namespace {

// Replaces a link to a folder by a folder of links to its entries.
bool OpenUpFolder(const std::string& szPath)
{
    struct stat st;
    if (lstat(szPath.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode))
        return S_ISDIR(st.st_mode);
    char szTarget[4096];
    ssize_t n = readlink(szPath.c_str(), szTarget, sizeof szTarget - 1);
    if (n <= 0)
        return false;
    szTarget[n] = '\0';
    std::string target = szTarget;
    if (target[0] != '/') {
        std::string szParent = szPath.substr(0, szPath.rfind('/') + 1);
        target = szParent + target;
    }
    DIR* d = opendir(target.c_str());
    if (!d || unlink(szPath.c_str()) != 0 || mkdir(szPath.c_str(), 0755) != 0) {
        if (d)
            closedir(d);
        return false;
    }
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != ".." && symlink((target + "/" + name).c_str(), (szPath + "/" + name).c_str()) != 0) {
            closedir(d);
            return false;
        }
    }
    closedir(d);
    return true;
}

}  // namespace

bool RuntimeSandbox::OwnCopyOf(const std::string& szRelPath)
{
    std::string szPath = Path();
    size_t nFrom = 0;
    for (size_t nSlash; (nSlash = szRelPath.find('/', nFrom)) != std::string::npos; nFrom = nSlash + 1) {
        szPath += "/" + szRelPath.substr(nFrom, nSlash - nFrom);
        if (!OpenUpFolder(szPath))
            return false;
    }
    szPath += "/" + szRelPath.substr(nFrom);
    struct stat st;
    if (lstat(szPath.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode))
        return S_ISREG(st.st_mode);
    char* szReal = realpath(szPath.c_str(), nullptr);
    if (!szReal)
        return false;
    std::string cmd =
        "cp '" + std::string(szReal) + "' '" + szPath + ".copy' && mv '" + szPath + ".copy' '" + szPath + "'";
    free(szReal);
    return system(cmd.c_str()) == 0;
}

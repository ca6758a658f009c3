#include "tests/support/runtime_sandbox.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

#ifndef QUIZ_RUNTIME_DIR
#define QUIZ_RUNTIME_DIR "build/run"
#endif

RuntimeSandbox::RuntimeSandbox(bool bEnter)
{
    char tmpl[] = "/tmp/quiz-run-XXXXXX";
    szDir = mkdtemp(tmpl);
    if (DIR* d = opendir(QUIZ_RUNTIME_DIR)) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name == "data" || name == "~system" || name == "quizzer")
                continue;
            std::string from = std::string(QUIZ_RUNTIME_DIR) + "/" + name, to = szDir + "/" + name;
            if (symlink(from.c_str(), to.c_str()) == 0)
                bHasRuntime = true;
        }
        closedir(d);
    }
    if (bEnter) {
        char buf[4096];
        if (getcwd(buf, sizeof buf))
            szOldDir = buf;
        bEntered = chdir(szDir.c_str()) == 0;
    }
}

RuntimeSandbox::~RuntimeSandbox()
{
    if (bEntered && !szOldDir.empty() && chdir(szOldDir.c_str()) != 0) {
    }
    std::string cmd = "chmod -R u+w '" + szDir + "' 2>/dev/null; rm -rf '" + szDir + "'";
    if (system(cmd.c_str()) != 0) {
    }
}

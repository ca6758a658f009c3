#include "tests/support/runtime_sandbox.h"

#include <dirent.h>
#include <unistd.h>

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

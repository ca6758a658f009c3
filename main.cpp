// The quiz machine's entry point. It reads no command line, environment
// variable or configuration file.
#include "spine/machine.h"

int main()
{
    return RunMachine();
}

// main() of the client tests that need a display: one Xvfb for the program.
#include "XvfbDisplay.h"

int main(int argc, char** argv)
{
    return runTestsOnXvfb(argc, argv);
}

#include <cstdio>

int main(int, char**)
{
    std::printf("--------------------\n");
    std::printf("Kelvane v%s\n", KELVANE_VERSION);
    std::printf("--------------------\n");
    // TODO: construct the engine object, initialise, run and shut it down.
    return 0;
}

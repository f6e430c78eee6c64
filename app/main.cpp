// The program unit: everything happens in the start-up sequence.
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return tarvik::startProgram(argc, argv);
}

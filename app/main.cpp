// The program unit: everything happens in the start-up sequence.
#include "app/CommandLine.h"
#include "app/Startup.h"

int main(int argc, char** argv)
{
    if (const int answered = tarvik::answerCommandLine(argc, argv); answered >= 0)
        return answered;
    return tarvik::startProgram(argc, argv);
}

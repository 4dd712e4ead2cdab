/*
 * Starts the program by handing RunProgram a factory for the TForm1 window.
 */
#include "MainU.h"
#include "platform/Application.h"

int main(int, char** argv)
{
    return RunProgram(argv[0], [] { return new TForm1; });
}

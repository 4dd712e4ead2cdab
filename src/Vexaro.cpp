#include "MainU.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [] { return new TForm1; });
}

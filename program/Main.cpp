// The program: everything it does at start lives in its start-up function,
// which the end-to-end display test calls the same way.

#include "program/ProgramStart.h"

int main(int argc, char** argv) { return RunPellorySafe(argc, argv); }

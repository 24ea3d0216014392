// The program entry. The only argument read is the headless PDF print:
//   trelvix --print-to-pdf OUT.pdf [FILE]

#include "ui/Startup.h"

int main(int argc, char** argv) { return TrelvixMain(argc, argv); }

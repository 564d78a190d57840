// pbrain-quarn: a brain for gomoku managers, speaking the protocol on
// standard input and output.
#include <cstdio>

#include "pbrainquarn/commandloop.h"

int main() { return quarn::RunCommandLoop(stdin, stdout); }

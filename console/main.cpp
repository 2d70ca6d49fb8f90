#include "console/commands.hpp"

int main() { vanto::RODUZADO(); }

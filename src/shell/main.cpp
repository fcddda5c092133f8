// Program entry of classbook (placeholder until the terminal lands).
#include <cstdio>

#include "shell.hpp"

int main() { return 0; }

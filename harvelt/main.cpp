#include "harvelt/run_state.hpp"
int main() { return 0; }

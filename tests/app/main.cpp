// The GUI tests need one QApplication before any widget exists; they never show a window on a
// screen.

#include "support/offscreen_main.hpp"

int main(int argc, char** argv) { return test_support::run_offscreen_tests(argc, argv); }

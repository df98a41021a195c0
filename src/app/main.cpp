#include "app/window.h"

int main() { return WinMain(nullptr, nullptr, nullptr, 0); }

// Loads the same shared objects as any program, and does nothing.

int main() {}

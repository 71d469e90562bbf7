// The baseline of a whole run: a C++ program that does nothing, and loads only the C++ run-time.

int main() {}

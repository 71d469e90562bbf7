// The baseline of a whole run: a C++ program that does nothing. It is linked as any C++ program is, so it loads the
// C++ run-time and what that needs, and starts and ends it.

int main() {}

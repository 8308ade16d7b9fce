// Placeholder until the program's screens land.
int main() { return 0; }

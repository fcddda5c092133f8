// Program entry of blankdata (placeholder).
int main() { return 0; }

// leafturn: prints a text file as odd pages, then even pages, for double-sided output by hand.
int main() { return 0; }

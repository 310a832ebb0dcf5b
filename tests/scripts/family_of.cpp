// Prints, for each calendar second given, the family the program picks when
// its first frame comes in that second: srand(second), then rand() % 3, as
// CDemo::InitDemo does. The scripts compute the same without the program.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        std::srand(static_cast<unsigned>(std::strtoull(argv[i], nullptr, 10)));
        std::printf("%s %d\n", argv[i], std::rand() % 3);
    }
    return 0;
}

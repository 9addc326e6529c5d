// Writes Tromvelix's default kit, every sample synthesised here, into a kit library folder:
//   tromvelix_kit_generator DEST    ->  DEST/Morrowcast/Kit01.xml and DEST/Morrowcast/Kit01/*.wav
// The output is the same, byte for byte, on every run.

#include "tools/kit_generator/kit_writer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DEST\n", argc > 0 ? argv[0] : "tromvelix_kit_generator");
        return 2;
    }
    const auto failure = kitgen::writeKit(argv[1]);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// hostile_inputs DIR NAME...   writes the bytes of each named table entry to DIR/NAME
// hostile_inputs --list        prints every name, one a line
// The end-to-end script reads the table through this, so shell and unit tests share one source.
#include "hostileinputs.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const HostileInput& input : HostileInputs()) {
            std::cout << input.name << '\n';
        }
        return 0;
    }
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " DIR NAME... | --list\n";
        return 2;
    }
    const std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        try {
            const HostileInput& input = HostileInputNamed(argv[i]);
            std::ofstream file(dir + "/" + input.name, std::ios::binary | std::ios::trunc);
            file.write(input.bytes.data(), static_cast<std::streamsize>(input.bytes.size()));
            if (!file.flush()) {
                std::cerr << "cannot write " << dir << "/" << input.name << '\n';
                return 1;
            }
        } catch (const std::out_of_range& error) {
            std::cerr << error.what() << '\n';
            return 2;
        }
    }
    return 0;
}

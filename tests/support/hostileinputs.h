// SPDX-License-Identifier: MIT
// Texts a user, a paste or a damaged configuration may hand the program: lengths at the edges of common
// buffers, characters beyond ASCII, controls and NUL, shell and command-line syntax, odd address schemes.
// One table for every suite that feeds them in (unit tests, the end-to-end script through hostile_inputs).
#pragma once

#include <string>
#include <vector>

struct HostileInput
{
    // Short, unique, printable ASCII without blanks, usable as a test row and a file name.
    std::string name;
    // The raw bytes; may hold NUL and byte sequences that are not UTF-8.
    std::string bytes;
};

const std::vector<HostileInput>& HostileInputs();

// The entry with this name; throws std::out_of_range for a name not in the table.
const HostileInput& HostileInputNamed(const std::string& name);

#pragma once
// Files as the tests look at them.
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace test_support

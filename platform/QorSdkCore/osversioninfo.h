#pragma once

namespace QOR {

class OSVersionInfo
{
public:
    enum Platform { Unknown = 0, Windows10 = 1 };
    // Answers whether the program runs on the given platform; tests may pretend one.
    static bool isPlatform(int platform);
    static void setPlatformForTests(int platform);   // -1: the real one
};

} // namespace QOR

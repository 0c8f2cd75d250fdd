// Prints a path's 8.3 name, as Windows (or Wine) makes it:
//   short_name <path>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: short_name <path>\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const std::wstring widePath(path.begin(), path.end());  // ASCII
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(widePath.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::printf("no short name: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("%ls\n", shortPath);
    return 0;
}

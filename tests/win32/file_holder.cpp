// Holds a file open so that no other process may open it at all (sharing
// nothing), as a virus scanner or a backup program may:
//   file_holder <file>
// Says "held" on stdout once it has the file, and keeps it until its stdin
// closes or it is killed.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: file_holder <file>\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const std::wstring widePath(path.begin(), path.end());  // ASCII
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("not held: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char rest[64];
    while (std::fgets(rest, sizeof rest, stdin)) {
    }
    CloseHandle(file);
    return 0;
}

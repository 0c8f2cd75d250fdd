// Holds files open so that no other process may open them at all (sharing
// nothing), as a virus scanner or a backup program may:
//   file_holder <file> [--when <trigger> <file>...]
// With --when, it first says "waiting", then waits for the trigger file to
// appear and takes each file, in order, as soon as it can: to catch a setup
// program between two steps. Says "held" on stdout once it has them all,
// and keeps them until its stdin closes or it is killed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring widen(const char* text)
{
    const std::string narrow = text;
    return std::wstring(narrow.begin(), narrow.end());  // ASCII
}

}  // namespace

int main(int argc, char** argv)
{
    const bool triggered = argc >= 5 && std::string(argv[2]) == "--when";
    if (argc != 2 && !triggered) {
        std::fputs("usage: file_holder <file> [--when <trigger> <file>...]\n", stderr);
        return 2;
    }
    std::vector<std::wstring> paths{widen(argv[1])};
    ULONGLONG deadline = GetTickCount64();
    if (triggered) {
        for (int i = 4; i < argc; ++i)
            paths.push_back(widen(argv[i]));
        const std::wstring trigger = widen(argv[3]);
        std::puts("waiting");
        std::fflush(stdout);
        // Busy: a setup's next step follows within milliseconds.
        deadline += 120000;
        while (GetFileAttributesW(trigger.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline) {
        }
    }
    std::vector<HANDLE> files;
    for (const std::wstring& path : paths) {
        HANDLE file = INVALID_HANDLE_VALUE;
        do
            file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        while (file == INVALID_HANDLE_VALUE && GetTickCount64() < deadline);
        if (file == INVALID_HANDLE_VALUE) {
            std::printf("not held: %ls, error %lu\n", path.c_str(), GetLastError());
            return 1;
        }
        files.push_back(file);
    }
    std::puts("held");
    std::fflush(stdout);
    char rest[64];
    while (std::fgets(rest, sizeof rest, stdin)) {
    }
    for (const HANDLE file : files)
        CloseHandle(file);
    return 0;
}

// On Windows the arguments arrive as UTF-16 (wmain, linked with -municode)
// and are passed on as UTF-8, which the file layer turns back into UTF-16
// for the system, so that any file name works.
#include <string>
#include <vector>

#include <windows.h>

#include "entry/entry.hpp"

namespace {

std::string utf8(const wchar_t* wide)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero, which std::string keeps anyway
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** wargv)
{
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(utf8(wargv[i]));
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return program_main(argc, argv.data());
}
